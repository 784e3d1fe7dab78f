// Sprite sheets read from ".pfg" files: frame tables, picture orientation, run-length coding,
// premultiplication, and the refusal of sheets that lie about their sizes.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>

#include "pictures/DataTexture.h"
#include "pictures/PFG.h"
#include "support/LogCapture.h"
#include "support/PfgWriter.h"
#include "support/TempStorage.h"

namespace {

using testsupport::ByteWriter;
using testsupport::LogCapture;
using testsupport::PfgWriter;

constexpr uint32_t kRed = DataTexture::rgba(255, 0, 0, 255);
constexpr uint32_t kBlue = DataTexture::rgba(0, 0, 255, 255);

bool load(PFG& sheet, const PfgWriter& writer)
{
    // Goes through the in-memory entry point, so these tests need no file. The name given here is
    // what getPath() returns.
    return sheet.loadFromData(writer.bytes(), "test.pfg");
}

TEST(PFGFrames, TableRectanglesTurnBottomUpAndOffsetsFollowTheVersion)
{
    PfgWriter v2(32, 64);
    // Arguments are name, x, y, width, height and then the offsets, with y and the vertical offset
    // measured downward from the top as the file stores them.
    v2.addFrame("idle", 0, 0, 16, 16, 3, 5).addFrame("walk", 16, 8, 16, 24, -2, 30);
    PFG sheet;
    ASSERT_TRUE(load(sheet, v2));
    ASSERT_EQ(sheet.getFrames().size(), 2u);
    const PFGFrame* idle = sheet.getFrame("idle");
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(idle->name, "idle");
    EXPECT_EQ(idle->x, 0);
    EXPECT_EQ(idle->y, 48); // 64 - 0 - 16
    EXPECT_EQ(idle->width, 16);
    EXPECT_EQ(idle->height, 16);
    EXPECT_EQ(idle->offsetX, 3);
    EXPECT_EQ(idle->offsetY, 11); // 16 - 5: measured upward
    // Frames hold no pixels of their own; each of these refers to the sheet's one texture.
    EXPECT_EQ(idle->texture, sheet.getTexture());
    const PFGFrame* walk = sheet.getFrame("walk");
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->y, 32); // 64 - 8 - 24
    EXPECT_EQ(walk->offsetX, -2);
    // 24 - 30: an anchor below the frame's bottom edge gives a negative offset, which is kept and
    // not clamped.
    EXPECT_EQ(walk->offsetY, -6);
    EXPECT_EQ(sheet.getFrames()[0].get(), idle) << "file order";

    // Version 1 has no offsets in its records: both read as 0 and then turn bottom-up.
    PfgWriter v1 = v2;
    // The same frames written in the older layout. With a stored offset of 0 the flip gives height
    // - 0, so 16 for "idle" and 24 for "walk".
    v1.version = 1;
    PFG old;
    ASSERT_TRUE(load(old, v1));
    ASSERT_EQ(old.getFrames().size(), 2u);
    for (const auto& frame : old.getFrames()) {
        EXPECT_EQ(frame->offsetX, 0) << frame->name;
        EXPECT_EQ(frame->offsetY, frame->height) << frame->name;
    }
    EXPECT_EQ(old.getFrame("walk")->y, 32);
}

TEST(PFGFrames, OneFrameCoversTheWholePictureWithoutATable)
{
    // With no addFrame() call the loader supplies a single frame under the empty name, so callers
    // can treat a plain picture like a sheet.
    PfgWriter writer(5, 3);
    PFG sheet;
    ASSERT_TRUE(load(sheet, writer));
    ASSERT_EQ(sheet.getFrames().size(), 1u);
    const PFGFrame* whole = sheet.getFrame("");
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->x, 0);
    EXPECT_EQ(whole->y, 0);
    EXPECT_EQ(whole->width, 5);
    EXPECT_EQ(whole->height, 3);
    EXPECT_EQ(whole->offsetX, 0);
    EXPECT_EQ(sheet.getTexture()->getWidth(), 5);
    EXPECT_EQ(sheet.getTexture()->getHeight(), 3);
    EXPECT_EQ(sheet.getPath(), "test.pfg");
}

TEST(PFGFrames, RectanglesAreClippedToThePicture)
{
    PfgWriter writer(8, 8);
    // Clipping comes before the vertical flip. "wide" spans -4 to 96 and is cut to 0 to 8, with y
    // = 8 - 2 - 3 = 3. "below" keeps rows 6 and 7, so its y is 8 - 6 - 2 = 0; flipping with the
    // stored height of 50 would put it far below the picture. "gone" lies wholly outside and stays
    // in the sheet as an empty frame, so a lookup still finds it.
    writer.addFrame("wide", -4, 2, 100, 3).addFrame("below", 2, 6, 4, 50).addFrame("gone", 20, 20, 5, 5);
    PFG sheet;
    ASSERT_TRUE(load(sheet, writer));
    const PFGFrame* wide = sheet.getFrame("wide");
    EXPECT_EQ(wide->x, 0);
    EXPECT_EQ(wide->width, 8);
    EXPECT_EQ(wide->height, 3);
    EXPECT_EQ(wide->y, 3);
    const PFGFrame* below = sheet.getFrame("below");
    EXPECT_EQ(below->height, 2);
    EXPECT_EQ(below->y, 0);
    const PFGFrame* gone = sheet.getFrame("gone");
    EXPECT_EQ(gone->width, 0);
    EXPECT_EQ(gone->height, 0);
}

TEST(PFGFrames, ALaterFrameOfTheSameNameTakesTheLookup)
{
    PfgWriter writer(8, 8);
    // Both records stay in the frame list; only the lookup by name moves to the later one, at x =
    // 4.
    writer.addFrame("a", 0, 0, 2, 2).addFrame("a", 4, 4, 2, 2);
    PFG sheet;
    ASSERT_TRUE(load(sheet, writer));
    EXPECT_EQ(sheet.getFrames().size(), 2u);
    EXPECT_EQ(sheet.getFrame("a")->x, 4);
}

TEST(PFGFrames, MissingNamePrintsTheSheetsFramesAndNumberedRunsEndAtTheFirstGap)
{
    PfgWriter writer(8, 8);
    for (const char* name : {"Melt0", "Melt1", "Melt2", "Melt4", "Burn1"}) writer.addFrame(name, 0, 0, 1, 1);
    PFG sheet;
    ASSERT_TRUE(load(sheet, writer));

    // A failed getFrame() reports on standard output and not through the log, so the output is
    // captured here. The names are expected in file order, not sorted.
    testing::internal::CaptureStdout();
    EXPECT_EQ(sheet.getFrame("Melt3"), nullptr);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("Frame \"Melt3\" not found!"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Existing frames:\nMelt0\nMelt1\nMelt2\nMelt4\nBurn1\n"), std::string::npos) << printed;
    EXPECT_FALSE(sheet.hasFrame("Melt3"));
    EXPECT_TRUE(sheet.hasFrame("Melt4"));

    // The search counts up from 0 and stops at the first missing number: 0, 1 and 2 exist and 3
    // does not, so the answer is 2 even though Melt4 is there. A run without a frame 0 counts as
    // no run, which gives -1.
    EXPECT_EQ(sheet.lastFrameIndex("Melt"), 2);
    EXPECT_EQ(sheet.lastFrameIndex("Burn"), -1) << "no Burn0";
    EXPECT_EQ(sheet.lastFrameIndex("Nothing"), -1);
}

TEST(PFGPixels, TheFirstRowOfTheFileIsTheTopOfThePicture)
{
    PfgWriter writer(4, 2);
    // Marked as already multiplied so that the loader leaves the colour bytes as written.
    writer.premultiplied = true;
    writer.pixel(0, 0) = {255, 0, 0, 255};
    writer.pixel(0, 1) = {0, 0, 255, 255};
    writer.pixel(3, 1) = {1, 2, 3, 255};
    // Both encodings must produce the same picture. In the texture row 0 is the bottom, so the
    // file's row 0 is read back at y = 1 of this two-row picture.
    for (bool rle : {false, true}) {
        writer.runLength = rle;
        PFG sheet;
        ASSERT_TRUE(load(sheet, writer)) << rle;
        const DataTexture& t = *sheet.getTexture();
        EXPECT_EQ(t.at(0, 1), kRed) << "first pixel of the file";
        EXPECT_EQ(t.at(0, 0), kBlue) << "fifth pixel of the file";
        EXPECT_EQ(t.at(3, 0), DataTexture::rgba(1, 2, 3, 255));
        EXPECT_EQ(t.at(1, 1), DataTexture::rgba(0, 0, 0, 255));
    }
}

TEST(PFGPixels, RunsRepeatTheirColourAndStopAtTheLastPixel)
{
    ByteWriter file;
    // Written by hand because the test needs runs of chosen lengths. The order is version, flags,
    // frame count, width, height. Each run after that is a length byte followed by red, green,
    // blue and alpha.
    file.i32(2).i32(2 | 1).i32(1).i32(5).i32(1);
    file.u8(3).u8(255).u8(0).u8(0).u8(255);   // three opaque red pixels
    file.u8(0).u8(9).u8(9).u8(9).u8(9);       // an empty run writes nothing
    // Three pixels are already placed, so only 5 - 3 = 2 of these 200 fit. The reader must cut the
    // run at the picture's end or it would write past the buffer.
    file.u8(200).u8(0).u8(0).u8(255).u8(255); // reaches past the end: two are used
    PFG sheet;
    ASSERT_TRUE(sheet.loadFromData(file.data, "runs.pfg"));
    const DataTexture& t = *sheet.getTexture();
    for (int x = 0; x < 3; ++x) EXPECT_EQ(t.at(x, 0), kRed) << x;
    EXPECT_EQ(t.at(3, 0), kBlue);
    EXPECT_EQ(t.at(4, 0), kBlue);
    EXPECT_FALSE(sheet.hasPartialAlpha()) << "the empty run's alpha 9 is never drawn";
}

TEST(PFGPixels, ColoursArePremultipliedUnlessTheFileSaysTheyAre)
{
    struct Case {
        bool premultiplied;
        uint32_t expected;
    };
    // The same four bytes are stored both times and only the flag differs. Scaling a picture that
    // is already multiplied would darken it a second time, from 100 to about 50.
    for (const Case& c :
         {Case{false, DataTexture::rgba(100, 50, 25, 128)}, Case{true, DataTexture::rgba(200, 100, 50, 128)}}) {
        PfgWriter writer(1, 1);
        writer.pixel(0, 0) = {200, 100, 50, 128};
        writer.premultiplied = c.premultiplied;
        PFG sheet;
        ASSERT_TRUE(load(sheet, writer));
        EXPECT_EQ(sheet.getTexture()->at(0, 0), c.expected) << c.premultiplied;
        EXPECT_TRUE(sheet.getTexture()->isDirty()) << "uploaded on first use";
    }
}

TEST(PFGPixels, PartialAlphaOnlyForAlphasOtherThanZeroAndFull)
{
    // One writer and one sheet serve all three loads, so each load differs from the previous by a
    // single pixel. The first pixel keeps alpha 0 throughout, which must not count as partial.
    PfgWriter writer(3, 1);
    writer.pixel(0, 0) = {9, 9, 9, 0};
    PFG sheet;
    ASSERT_TRUE(load(sheet, writer));
    EXPECT_FALSE(sheet.hasPartialAlpha());
    // 254 is the value closest to full, so a test for "nearly opaque" in the loader would miss it.
    writer.pixel(2, 0) = {9, 9, 9, 254};
    ASSERT_TRUE(load(sheet, writer));
    EXPECT_TRUE(sheet.hasPartialAlpha());
    writer.pixel(2, 0) = {9, 9, 9, 255};
    ASSERT_TRUE(load(sheet, writer));
    EXPECT_FALSE(sheet.hasPartialAlpha()) << "a reload starts again";
}

// Every sheet below is refused with its log line and leaves the sheet empty.
TEST(PFGRefusal, SheetsThatLieAboutThemselves)
{
    // Builds the first 12 bytes shared by these sheets. Each case adds its own table or picture
    // size, or stops early.
    auto header = [](int32_t version, int32_t flags, int32_t count) {
        return ByteWriter().i32(version).i32(flags).i32(count);
    };
    const std::string plain4x4 = PfgWriter(4, 4).bytes();
    PfgWriter rle(64, 64);
    rle.runLength = true;
    const std::string rle64 = rle.bytes();
    // Two records of 41 + 24 bytes: long enough that a cut inside the second one still
    // leaves room for the frame count.
    PfgWriter table(8, 8);
    // With the 12-byte header, the first record ends at byte 77 and the second begins there. The
    // cuts further down are counted from these two places.
    table.addFrame(std::string(40, 'a'), 0, 0, 4, 4).addFrame(std::string(40, 'b'), 4, 4, 4, 4);
    const std::string tableBytes = table.bytes();

    struct Case {
        const char* what;
        std::string bytes;
        const char* line;
    };
    // Each case reaches a different check. 30 bytes after the header cannot hold two records with
    // 24 bytes of numbers each, so the count is refused. Cuts at 65 + 20 and 65 + 45 leave enough
    // for that check and fail while reading the second record, in its name and in its numbers. A
    // width of 8193 is refused while 8192 is allowed, so the largest picture passes the size check
    // and then fails because one run fills at most 255 of its 67,108,864 pixels.
    const Case cases[] = {
        {"version 3", PfgWriter(2, 2).bytes().replace(0, 4, ByteWriter().i32(3).data),
         "[PFG::loadFromFile] PFG version (3) not supported?"},
        {"no frames", header(2, 0, 0).i32(1).i32(1).i32(0).data,
         "[PFG::loadFromFile] PFG framecount (0) is invalid or not supported"},
        {"negative frame count", header(2, 0, -5).data,
         "[PFG::loadFromFile] PFG framecount (-5) is invalid or not supported"},
        {"frame count beyond the bytes", header(2, 0, INT_MAX).str("a").i32(0).i32(0).i32(1).i32(1).data,
         "[PFG::loadFromFile] PFG framecount (2147483647) is invalid or not supported"},
        {"empty file", "", "[PFG::loadFromFile] PFG file bad.pfg is truncated"},
        {"header cut short", header(2, 0, 1).data.substr(0, 7), "[PFG::loadFromFile] PFG file bad.pfg is truncated"},
        {"no picture size", header(2, 0, 1).data, "[PFG::loadFromFile] PFG file bad.pfg is truncated"},
        {"zero width", header(2, 0, 1).i32(0).i32(4).data,
         "[PFG::loadFromFile] PFG picture size (0 x 4) is invalid or not supported"},
        {"negative height", header(2, 0, 1).i32(4).i32(-4).data,
         "[PFG::loadFromFile] PFG picture size (4 x -4) is invalid or not supported"},
        {"too wide", header(2, 0, 1).i32(8193).i32(1).data,
         "[PFG::loadFromFile] PFG picture size (8193 x 1) is invalid or not supported"},
        {"huge", header(2, 0, 1).i32(INT_MAX).i32(INT_MAX).data,
         "[PFG::loadFromFile] PFG picture size (2147483647 x 2147483647) is invalid or not supported"},
        {"pixels cut short", plain4x4.substr(0, plain4x4.size() - 1),
         "[PFG::loadFromFile] PFG file bad.pfg is truncated"},
        {"runs cut short", rle64.substr(0, rle64.size() - 5), "[PFG::loadFromFile] PFG file bad.pfg is truncated"},
        {"largest picture from one run", header(2, 2, 1).i32(8192).i32(8192).u8(255).u8(1).u8(1).u8(1).u8(1).data,
         "[PFG::loadFromFile] PFG file bad.pfg is truncated"},
        {"frame table with no room for its count", tableBytes.substr(0, 12 + 30),
         "[PFG::loadFromFile] PFG framecount (2) is invalid or not supported"},
        {"frame table cut inside a name", tableBytes.substr(0, 12 + 65 + 20),
         "[PFG::loadFromFile] PFG file bad.pfg is truncated"},
        {"frame table cut inside a record", tableBytes.substr(0, 12 + 65 + 45),
         "[PFG::loadFromFile] PFG file bad.pfg is truncated"},
    };
    for (const Case& c : cases) {
        // A new capture for each case: several share the same "truncated" line, and an older one
        // would otherwise satisfy a later check.
        LogCapture log;
        PFG sheet;
        EXPECT_FALSE(sheet.loadFromData(c.bytes, "bad.pfg")) << c.what;
        EXPECT_TRUE(log.contains(c.line)) << c.what << ": " << log.raw();
        // A refused sheet must look like one that was not loaded, so callers can test the frames
        // or the texture without remembering the result.
        EXPECT_TRUE(sheet.getFrames().empty()) << c.what;
        EXPECT_EQ(sheet.getTexture(), nullptr) << c.what;
        EXPECT_FALSE(sheet.hasFrame("")) << c.what;
    }
}

TEST(PFGRefusal, AFailedReloadEmptiesAGoodSheet)
{
    PFG sheet;
    // The good load comes first so that there are frames and a texture to lose. Keeping them would
    // leave a caller showing the old picture after a failed reload.
    ASSERT_TRUE(load(sheet, PfgWriter(2, 2)));
    PfgWriter bad(2, 2);
    bad.version = 7;
    EXPECT_FALSE(load(sheet, bad));
    EXPECT_TRUE(sheet.getFrames().empty());
    EXPECT_EQ(sheet.getTexture(), nullptr);
}

TEST(PFGFile, LoadsFromTheBundleAndLogsAMissingFile)
{
    testsupport::TempStorage storage;
    PfgWriter writer(6, 4);
    writer.runLength = true;
    writer.addFrame("left", 0, 0, 3, 4).addFrame("right", 3, 0, 3, 4, 1, 2);
    // The loader is given this same relative path and finds the file under the temporary bundle
    // folder.
    storage.writeBundleFile("GameResources/Graphics/Entities/Test.pfg", writer.bytes());

    PFG sheet;
    ASSERT_TRUE(sheet.loadFromFile("GameResources/Graphics/Entities/Test.pfg"));
    EXPECT_EQ(sheet.getPath(), "GameResources/Graphics/Entities/Test.pfg");
    EXPECT_EQ(sheet.getFrame("right")->x, 3);

    // Started after the good load, so only the missing file's messages are examined.
    LogCapture log;
    PFG missing;
    EXPECT_FALSE(missing.loadFromFile("GameResources/Graphics/Entities/Nope.pfg"));
    EXPECT_TRUE(
        log.contains("[PFG::loadFromFile] Failed to load PFG from file GameResources/Graphics/Entities/Nope.pfg"))
        << log.raw();
    EXPECT_EQ(missing.getTexture(), nullptr);
}

} // namespace

// The art generator's sheet writer and this reader agree: frames packed by the writer come back
// at their places with their anchors measured upward. Skipped where Python is missing.
TEST(PFGFile, SheetsPackedByTheArtGeneratorLoad)
{
    // A non-zero exit status means the interpreter could not be run. GTEST_SKIP returns from the
    // test, so nothing below it runs then.
    if (std::system("python3 -c pass > /dev/null 2>&1") != 0) {
        GTEST_SKIP() << "no python3 here";
    }
    // Tests run from the repository's root.
    const std::string tools = std::filesystem::current_path().string() + "/tools";
    testsupport::TempStorage storage;
    // Placed in the bundle folder so that loadFromFile() can find it by its bare name.
    const std::string target = storage.bundle() + "/Packed.pfg";
    // The sheet width of 13 is exactly 6 + 1 + 6, so both Walk frames fit on the first shelf and
    // Jump has to start a second one. Anchors are given from each frame's top left corner.
    const std::string script =
        "import sys; sys.path.insert(0, '" + tools +
        "')\n"
        "from artgen.pfg import Sheet\n"
        "s = Sheet(max_width=13)\n"
        "s.add('Walk0', 6, 4, lambda x, y: (255, 0, 0, 255) if y == 0 else (0, 0, 255, 128), anchor=(3, 4))\n"
        "s.add('Walk1', 6, 4, lambda x, y: (0, 255, 0, 255), anchor=(1, 0))\n"
        "s.add('Jump', 3, 2, lambda x, y: (9, 9, 9, 255))\n"
        "open('" +
        target + "', 'wb').write(s.bytes())\n";
    const std::string scriptPath = storage.root() + "/pack.py";
    testsupport::TempStorage::writeAll(scriptPath, script);
    // Checked with ASSERT because without a packed file every later check would fail for the wrong
    // reason.
    ASSERT_EQ(std::system(("python3 " + scriptPath).c_str()), 0);

    PFG sheet;
    ASSERT_TRUE(sheet.loadFromFile("Packed.pfg"));
    EXPECT_EQ(sheet.lastFrameIndex("Walk"), 1);
    const PFGFrame* walk0 = sheet.getFrame("Walk0");
    const PFGFrame* walk1 = sheet.getFrame("Walk1");
    const PFGFrame* jump = sheet.getFrame("Jump");
    // The frames are dereferenced below, so a missing one has to end the test here.
    ASSERT_TRUE(walk0 && walk1 && jump);
    // Shelves: Walk0 and Walk1 side by side (one clear pixel apart), Jump below them.
    EXPECT_EQ(sheet.getTexture()->getWidth(), 13);
    // Two shelves with a clear row between them: 4 + 1 + 2 = 7. Measured upward, Walk0 starts at 7
    // - 0 - 4 = 3 and Jump at 7 - 5 - 2 = 0.
    EXPECT_EQ(sheet.getTexture()->getHeight(), 7);
    EXPECT_EQ(walk0->x, 0);
    EXPECT_EQ(walk1->x, 7);
    EXPECT_EQ(walk0->y, 3);
    EXPECT_EQ(jump->y, 0);
    EXPECT_EQ(walk0->offsetX, 3);
    // Height minus the stored anchor: 4 - 4 = 0 here, and 4 - 0 = 4 for Walk1.
    EXPECT_EQ(walk0->offsetY, 0) << "anchored at its bottom edge";
    EXPECT_EQ(walk1->offsetY, 4) << "anchored at its top edge";
    // The top row of Walk0 is red; its other rows half-transparent blue, premultiplied on load.
    EXPECT_EQ(sheet.getTexture()->at(0, walk0->y + walk0->height - 1), kRed);
    // The frame's y is its lowest row, which the script painted blue with alpha 128: 255 * 128 /
    // 255 = 128.
    EXPECT_EQ(sheet.getTexture()->at(0, walk0->y), DataTexture::rgba(0, 0, 128, 128));
    EXPECT_TRUE(sheet.hasPartialAlpha());
}
