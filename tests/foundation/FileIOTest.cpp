/*
 * Checks FileIO as a forward reader over a block of bytes, which may come from memory, the bundle
 * or storage. A read that fits returns its value and advances the position; one that does not fit
 * logs, returns a neutral value and leaves the position alone. The value tests use literal bytes,
 * the bounds tests run off the end, and the file tests go through a TempStorage.
 */
#include <gtest/gtest.h>

#include "support/LogCapture.h"
#include "support/TempStorage.h"
#include "foundation/FileIO.h"

namespace {

using testsupport::LogCapture;
using testsupport::TempStorage;

// Taking unsigned char lets the lists hold values above 0x7F without a narrowing error. The string
// is built from a range, so zero bytes inside the data are kept.
std::unique_ptr<FileIO> readerOver(std::initializer_list<unsigned char> bytes)
{
    return FileIO::createFromData(std::string(bytes.begin(), bytes.end()));
}

TEST(FileIOValues, LittleEndianNumbersAndSignedBytes)
{
    auto reader = readerOver(
        {0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x80, 0x3F, 0x78, 0x56, 0x34, 0x12, 0x80, 0x7F});
    EXPECT_EQ(reader->readInt(), 1);
    EXPECT_EQ(reader->readInt(), -1);
    // 00 00 80 3F read lowest byte first is 0x3F800000, the IEEE form of 1.0.
    EXPECT_EQ(reader->readFloat(), 1.0f);
    EXPECT_EQ(reader->readInt(), 0x12345678);
    // 0x80 has to come back as -128 even where plain char is unsigned.
    EXPECT_EQ(reader->readChar(), -128);
    EXPECT_EQ(reader->readChar(), 127);
    EXPECT_EQ(reader->getRemaining(), 0);
}

TEST(FileIOValues, Strings)
{
    auto reader = readerOver({'A', 'B', 0x00, 'C', 0x00, 0x00, 0xC3, 0xA9, 0x00});
    EXPECT_EQ(reader->readString(), "AB");
    EXPECT_EQ(reader->readString(), "C");
    // "AB" takes three bytes and "C" two, since the terminating zero is consumed as well.
    EXPECT_EQ(reader->getPosition(), 5);
    // A lone zero byte is a valid empty string and moves the position by one. A failed read also
    // gives "", but does not move it.
    EXPECT_EQ(reader->readString(), "");
    EXPECT_EQ(reader->getPosition(), 6);
    EXPECT_EQ(reader->readString(), "\xC3\xA9");
}

// Every read kind stops at the end of the data: it logs, gives its neutral value and leaves
// the position where it was.
TEST(FileIOBounds, EveryReadStopsAtTheEnd)
{
    struct Case {
        const char* name;
        std::function<bool(FileIO&)> readGivesNeutral;
        const char* message;
    };
    const Case cases[] = {
        {"char", [](FileIO& f) { return f.readChar() == 0; }, "Trying to read char out of a FileIO bounds!"},
        {"int", [](FileIO& f) { return f.readInt() == 0; }, "Trying to read int out of a FileIO bounds!"},
        {"float", [](FileIO& f) { return f.readFloat() == 0.0f; }, "Trying to read float out of a FileIO bounds!"},
        {"string", [](FileIO& f) { return f.readString().empty(); }, "Trying to read string out of a FileIO bounds!"},
    };
    for (const Case& c : cases) {
        // An empty file, and a file with nothing left after one full read.
        for (const std::string& data : {std::string(), std::string("\x07\0\0\0", 4)}) {
            auto reader = FileIO::createFromData(data);
            if (!data.empty()) {
                // Uses up all four bytes, so the reads that follow start exactly at the end.
                ASSERT_EQ(reader->readInt(), 7);
            }
            const int32_t before = reader->getPosition();
            LogCapture log;
            EXPECT_TRUE(c.readGivesNeutral(*reader)) << c.name;
            // Repeating the read shows that a failure is reported afresh each time: two calls, two
            // log lines.
            EXPECT_TRUE(c.readGivesNeutral(*reader)) << c.name;
            EXPECT_EQ(log.count(c.message), 2) << c.name;
            EXPECT_EQ(reader->getPosition(), before) << c.name;
        }
    }
}

TEST(FileIOBounds, ATruncatedValueLeavesTheRestReadable)
{
    auto reader = readerOver({0x2A, 0x01, 0x02});
    LogCapture log;
    // Three bytes remain where four are needed. Neither the int nor the float consumes any of
    // them, so readChar below still gets 0x2A.
    EXPECT_EQ(reader->readInt(), 0);
    EXPECT_EQ(reader->readFloat(), 0.0f);
    EXPECT_EQ(reader->getPosition(), 0);
    EXPECT_EQ(reader->readChar(), 0x2A);

    // A string without its terminator before the end yields nothing and consumes nothing.
    EXPECT_EQ(reader->readString(), "");
    EXPECT_EQ(reader->getPosition(), 1);
    EXPECT_EQ(log.count("Trying to read string out of a FileIO bounds!"), 1);
    EXPECT_EQ(reader->readChar(), 1);
}

TEST(FileIOFiles, BundleAndStorageFiles)
{
    TempStorage temp;
    // The length is given because the text contains zeros: four bytes for the int, then "hi" and
    // its terminator, seven in all.
    temp.writeBundleFile("GameResources/Story/level.script", std::string("\x02\0\0\0hi\0", 7));
    temp.writeStorageFile("Story/level.script", std::string("\x03\0\0\0", 4));

    LogCapture log;
    auto bundle = FileIO::createFromBundle("GameResources/Story/level.script");
    ASSERT_NE(bundle, nullptr);
    EXPECT_TRUE(log.contains("Loaded GameResources/Story/level.script succesfully!"));
    EXPECT_EQ(bundle->readInt(), 2);
    EXPECT_EQ(bundle->readString(), "hi");

    auto storage = FileIO::createFromStorage("Story/level.script");
    ASSERT_NE(storage, nullptr);
    EXPECT_EQ(storage->readInt(), 3);

    EXPECT_TRUE(FileIO::existsInBundle("GameResources/Story/level.script"));
    // The folder is there, but only a file counts as existing.
    EXPECT_FALSE(FileIO::existsInBundle("GameResources/Story"));
    EXPECT_TRUE(FileIO::existsInStorage("Story/level.script"));

    // A missing file gives null and not an empty reader, so callers must check before reading.
    // Each failed attempt logs one line.
    EXPECT_EQ(FileIO::createFromBundle("GameResources/missing.script"), nullptr);
    EXPECT_EQ(FileIO::createFromStorage("missing.script"), nullptr);
    EXPECT_EQ(log.count("Error while opening file "), 2);
}

} // namespace
