// Damaged and hostile copies of the files the game's loaders read, each kept in
// tests/outside/data: every one loads or is refused with a log line, without ending the
// program, and costs only what it holds.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <limits>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../elements/ElementBoardFixture.h"
#include "OutsideData.h"
#include "cocos2d.h"
#include "elements/FluidBehaviours.h"
#include "elements/ElectroField.h"
#include "elements/WiringBehaviours.h"
#include "foundation/ConfigManager.h"
#include "foundation/JSONNode.h"
#include "foundation/audio/SoundFile.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"
#include "support/SoundTestFiles.h"
#include "support/TempStorage.h"

namespace {

namespace stdfs = std::filesystem;
using namespace cocos2d;
using outside::dataPath;
using outside::dataText;
using qz::tools::JSONNode;
using testsupport::LogCapture;

// ---- pictures and sounds

TEST(PictureFiles, AFewBytesDeclaringAGigabyteOfPixelsAreRefusedBeforeDecoding)
{
    const std::string bytes = dataText("huge-header.png");
    ASSERT_LT(bytes.size(), 1024u);
    LogCapture log;
    Image image;
    EXPECT_FALSE(image.initWithImageData(reinterpret_cast<const unsigned char*>(bytes.data()), ssize_t(bytes.size())));
    // Both sides are 2^14, so at four bytes a pixel the decoded picture would take 2^14 * 2^14 * 4
    // = 2^30 bytes. The expected line names the size, which shows that the refusal came from the
    // header and not from a decoder running out of data.
    EXPECT_TRUE(log.contains("PNG size 16384x16384 refused"));
    EXPECT_EQ(image.getDataLen(), 0);
    EXPECT_FALSE(image.initWithImageFile(dataPath("huge-header.png")));
}

// Every case is the same valid picture with only its header rewritten, so the declared size is the
// one thing that can decide the outcome.
TEST(PictureFiles, SizesBeyondTheLimitsOrTheBytesAreRefusedAndSmallPicturesStillRead)
{
    // One tiny picture whose header (and its check sum) says other sizes.
    std::vector<unsigned char> rgba(4 * 4 * 4, 120);
    const std::vector<unsigned char> small = Image::encodePNG(rgba.data(), 4, 4, true);
    struct Case {
        uint32_t width, height;
        const char* log; // null: accepted
    };
    // The expected lines tell two checks apart: "PNG size" refuses the declared size itself, while
    // "in only" refuses a size that passed the first check but that the byte count cannot support.
    // 0xFFFFFFFF must be logged as 4294967295, so the width has to be handled as unsigned; as a
    // signed number it would read as -1.
    for (const Case& c :
         {Case{4, 4, nullptr}, Case{0, 4, "PNG size 0x4 refused"}, Case{4, 0, "PNG size 4x0 refused"},
          Case{16385, 1, "PNG size 16385x1 refused"}, Case{1, 16385, "PNG size 1x16385 refused"},
          Case{16384, 16384, "PNG size 16384x16384 refused"}, Case{0xFFFFFFFFu, 1, "PNG size 4294967295x1 refused"},
          // Within the limits, but more rows than the few bytes can inflate to.
          Case{8192, 8192, "PNG of 8192x8192 pixels in only "}, Case{1024, 64, "PNG of 1024x64 pixels in only "}}) {
        std::vector<unsigned char> png = small;
        // PNG stores numbers with the highest byte first. After the 8-byte signature, the 4-byte
        // chunk length and the 4-byte type, the width lies at 16..19 and the height at 20..23; a
        // width of 1024 becomes 00 00 04 00.
        for (int i = 0; i < 4; ++i) {
            png[16 + i] = static_cast<unsigned char>(c.width >> (24 - 8 * i));
            png[20 + i] = static_cast<unsigned char>(c.height >> (24 - 8 * i));
        }
        // The sum covers bytes 12..28, so it is stored from byte 29 on. With the old sum left in
        // place, a picture could be refused for its check sum and the case would say nothing about
        // its size.
        const uLong crc = crc32(0, png.data() + 12, 17); // "IHDR" and its 13 bytes
        for (int i = 0; i < 4; ++i) png[29 + i] = static_cast<unsigned char>(crc >> (24 - 8 * i));
        LogCapture log;
        Image image;
        // The 4x4 case writes back the values that were already there and must load, which shows
        // that the patching itself does no damage.
        EXPECT_EQ(image.initWithImageData(png.data(), ssize_t(png.size())), c.log == nullptr)
            << c.width << "x" << c.height;
        if (c.log != nullptr) {
            EXPECT_TRUE(log.contains(c.log)) << log.raw();
        }
    }
}

// Only the four rate bytes differ between the refused and the accepted sound, so nothing else in
// the file can be the cause. The second open uses the same object, which therefore has to stay
// usable after a refusal.
TEST(SoundFiles, AnEnormousSampleRateIsRefusedAtOpen)
{
    const std::string bytes = dataText("huge-sample-rate.wav");
    LogCapture log;
    qz::tools::WAVSoundFile wav;
    qz::tools::SoundFileInfo info;
    EXPECT_FALSE(wav.openMemory(bytes.data(), bytes.size(), info));
    EXPECT_TRUE(log.contains("[WAVSoundFile::open] Error: memory is not a usable WAV file (sample rate out of range)"));

    // The same file at a real rate opens.
    std::string fixed = bytes;
    const uint32_t rate = 44100;
    // WAV stores numbers with the lowest byte first, and the rate sits at bytes 24..27 here: 44100
    // is 0xAC44, written as 44 AC 00 00.
    for (int i = 0; i < 4; ++i) fixed[24 + i] = static_cast<char>((rate >> (8 * i)) & 0xFF);
    EXPECT_TRUE(wav.openMemory(fixed.data(), fixed.size(), info));
    EXPECT_EQ(info.sampleRate, 44100);
}

TEST(SoundFiles, OggStreamsWithMoreChannelsThanTheEngineHasAreRefused)
{
    std::vector<float> samples(3 * 800, 0.25f);
    const std::vector<uint8_t> three = testsupport::makeOgg(3, 8000, samples);
    LogCapture log;
    qz::tools::OGGSoundFile ogg;
    qz::tools::SoundFileInfo info;
    EXPECT_FALSE(ogg.openMemory(three.data(), three.size(), info));
    EXPECT_TRUE(log.contains("[OGGSoundFile::open] Error: memory has no usable stream"));
    // Made by the same helper with the same 800 samples per channel and the same value, so the
    // channel count is what separates it from the refused stream.
    const std::vector<uint8_t> stereo = testsupport::makeOgg(2, 8000, std::vector<float>(2 * 800, 0.25f));
    EXPECT_TRUE(ogg.openMemory(stereo.data(), stereo.size(), info));
}

// ---- layouts, sprite sheets and particle emitters

class EngineFiles : public testsupport::EngineFixture {
protected:
    // FileUtils is dropped before the temporary folders are made, so that an instance a loader
    // asks for afterwards starts out with those folders and not with paths of an earlier test.
    void SetUp() override
    {
        EngineFixture::SetUp();
        FileUtils::destroyInstance();
        storage = std::make_unique<testsupport::TempStorage>();
        std::vector<unsigned char> rgba(16 * 8 * 4, 200);
        const std::vector<unsigned char> png = Image::encodePNG(rgba.data(), 16, 8, true);
        testsupport::TempStorage::writeAll(storage->bundle() + "/Sheet.png", std::string(png.begin(), png.end()));
        // A real folder with something in it, standing where the layouts of these tests name a
        // picture, a sheet or another layout.
        stdfs::create_directories(storage->bundle() + "/Folder/inside");
    }
    // The frame and texture caches outlive a test, and an entry left in them could be found by
    // name in the next test without its file being read. The storage goes last, after the
    // FileUtils instance that worked with it.
    void TearDown() override
    {
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        TextureCache::getInstance()->removeAllTextures();
        EngineFixture::TearDown();
        FileUtils::destroyInstance();
        storage.reset();
    }
    // Copies a data file into the bundle (the working folder) under its own name.
    std::string bundled(const std::string& name)
    {
        testsupport::TempStorage::writeAll(storage->bundle() + "/" + name, dataText(name));
        return name;
    }

    // Held by pointer so that SetUp and TearDown decide when the folders appear and vanish
    // relative to the FileUtils instance.
    std::unique_ptr<testsupport::TempStorage> storage;
};

TEST_F(EngineFiles, LayoutNumbersOutsideTheIntegerRangeAreClampedNotFatal)
{
    const std::string name = bundled("numbers-out-of-range.csb");
    Node* root = CSLoader::createNode(name);
    ASSERT_NE(root, nullptr);
    // Converting a floating-point number that does not fit an integer is undefined in C++, so the
    // value has to be limited before the conversion. Too large a tag or order ends at INT32_MAX.
    EXPECT_EQ(root->getTag(), INT32_MAX);
    EXPECT_EQ(root->getLocalZOrder(), INT32_MAX);
    EXPECT_EQ(root->getOpacity(), 0);
    // Each channel is limited on its own to 0..255, and the result shows both ends of the range
    // within one colour.
    EXPECT_EQ(root->getColor(), Color3B(255, 0, 255));
    // A number out of range must not cost a node: all four children are still there, and the field
    // and the slider keep their own types.
    ASSERT_EQ(root->getChildrenCount(), 4);
    auto* field = dynamic_cast<ui::TextField*>(root->getChildByName("Field"));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->getMaxLength(), INT32_MAX);
    auto* slider = dynamic_cast<ui::Slider*>(root->getChildByName("Slider"));
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->getPercent(), 0);
    // The timeline is a second reading of the same file through another entry point, so it has to
    // cope with the damaged numbers as well.
    EXPECT_NE(CSLoader::createTimeline(name), nullptr);
}

TEST_F(EngineFiles, PicturesSheetsFontsAndNestedLayoutsThatNameFoldersAreLeftEmpty)
{
    const std::string name = bundled("pictures-are-folders.csb");
    LogCapture log;
    Node* root = CSLoader::createNode(name);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getChildrenCount(), 6) << "every node is still made";
    // The log names the layout, and for a picture also the path of the node, so that a damaged
    // file can be traced to the exact place.
    EXPECT_TRUE(log.contains("layout \"pictures-are-folders.csb\": sprite sheet \"Folder\" could not be loaded"));
    EXPECT_TRUE(
        log.contains("layout \"pictures-are-folders.csb\": node \"Root/Sprite\": picture \"Folder\" not found"));
    // The same folder given straight to the picture reader, without a layout around it, is refused
    // too.
    EXPECT_EQ(Image().initWithImageFile("Folder"), false);
}

TEST_F(EngineFiles, ASpriteFrameWhoseRotatedIsNotTrueOrFalseIsSkipped)
{
    const std::string name = bundled("rotated-not-boolean.json");
    LogCapture log;
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    // A bad frame is dropped by itself: the sheet still counts as loaded, and the two good frames
    // further down remain usable.
    ASSERT_TRUE(cache->addSpriteFramesWithFile(name));
    for (const char* skipped : {"text.png", "list.png", "object.png"}) {
        EXPECT_EQ(cache->getSpriteFrameByName(skipped), nullptr) << skipped;
        // The search includes the frame's name, so each skipped frame needs its own line; one
        // general warning for the sheet would not do.
        EXPECT_NE(log.raw().find(std::string("frame \"") + skipped + "\" has a \"rotated\" that is not true or false"),
                  std::string::npos)
            << skipped;
    }
    ASSERT_NE(cache->getSpriteFrameByName("plain.png"), nullptr);
    EXPECT_FALSE(cache->getSpriteFrameByName("plain.png")->isRotated());
    // Together with the plain frame this shows that both legal values are still read as they
    // stand, and that the check does not simply turn everything into false.
    ASSERT_NE(cache->getSpriteFrameByName("turned.png"), nullptr);
    EXPECT_TRUE(cache->getSpriteFrameByName("turned.png")->isRotated());
}

// A count that makes no sense refuses the whole emitter, whereas a blend factor that makes no
// sense is replaced and the emitter is kept.
TEST_F(EngineFiles, EmitterNumbersAreRangeCheckedBeforeTheyBecomeIntegers)
{
    LogCapture log;
    EXPECT_EQ(ParticleSystemQuad::create(bundled("emitter-huge-count.plist")), nullptr);
    EXPECT_TRUE(log.contains("particle emitter with 1e+30 particles refused"));
    EXPECT_EQ(ParticleSystemQuad::create(bundled("emitter-negative-count.plist")), nullptr);
    // Numbers near -2^31 = -2147483648 print like this with six digits, so the range check needs a
    // lower end as well as an upper one.
    EXPECT_TRUE(log.contains("particle emitter with -2.14748e+09 particles refused"));

    ParticleSystemQuad* emitter = ParticleSystemQuad::create(bundled("emitter-bad-blend.plist"));
    ASSERT_NE(emitter, nullptr);
    // The emitter falls back to ordinary alpha blending, and its other settings, such as the 20
    // particles, are still taken from the file.
    EXPECT_EQ(emitter->getBlendFunc().src, blend::SRC_ALPHA);
    EXPECT_EQ(emitter->getBlendFunc().dst, blend::ONE_MINUS_SRC_ALPHA);
    EXPECT_TRUE(log.contains("particle emitter: blend factor -1 is not one the engine knows"));
    EXPECT_EQ(emitter->getTotalParticles(), 20);
}

// ---- worlds

class WorldFiles : public elementtest::ElementBoard {
protected:
    // Reads a world of tests/outside/data into the fixture's board.
    void loadWorld(const std::string& name)
    {
        bool error = false;
        std::unique_ptr<JSONNode> document(JSONNode::parse(dataText(name), &error));
        ASSERT_FALSE(error) << name;
        ASSERT_TRUE(board->deserialize(document.get())) << name;
        // Taken again after every load, so that the tests look at the grid and the temperatures of
        // the world just read. The parsed document is freed when this function returns, so the
        // board must not need it any longer.
        grid = board->getGrid();
        field = board->getTemperature();
    }
};

TEST_F(WorldFiles, ASavedResistanceCountAtTheTopOfTheRangePassesTheNextHeadOn)
{
    loadWorld("resistance-count-overflow.json");
    Particle* resistance = grid->getParticle(5, 5);
    ASSERT_NE(resistance, nullptr);
    // Whatever the file holds, all eight counts have to come out as 1, the value from which the
    // next head is let through.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(dynamic_cast<ResistanceBehaviour*>(resistance->getBehaviour())->count[i], 1) << i;
    }
    // A head arriving from the left leaves on the right at once, as after any count of 1.
    for (uint32_t x : {4u, 6u, 7u}) put(x, 5, "Metal");
    ElectroField* electro = board->getElectroField();
    // The far cell must be a plain conductor beforehand; otherwise the head found there after the
    // step would prove nothing.
    ASSERT_EQ(electro->getCell(7, 5), ElectroCell::Conductor);
    electro->setCell(4, 5, ElectroCell::Head);
    step(resistance);
    EXPECT_EQ(electro->getCell(7, 5), ElectroCell::Head);
    // Passing the head on uses up the count of this direction, index 3, which goes from 1 to 0.
    EXPECT_EQ(dynamic_cast<ResistanceBehaviour*>(resistance->getBehaviour())->count[3], 0);
}

TEST_F(WorldFiles, DirtyWaterWithALifetimeFarAboveItsTotalTakesTheCleanWaterColour)
{
    loadWorld("dirty-water-lifetime.json");
    for (uint32_t x : {3u, 6u}) {
        Particle* water = grid->getParticle(x, 3);
        ASSERT_NE(water, nullptr) << x;
        // Checked before the step, so that the colour below is known to come from a particle that
        // was read as dirty water.
        ASSERT_EQ(water->getType(), StringHash("DirtyWater"));
        step(water);
        // The three channels are compared exactly: a blend carried beyond its end by the oversized
        // lifetime would give other numbers.
        EXPECT_EQ(water->color.r, 23) << x;
        EXPECT_EQ(water->color.g, 78) << x;
        EXPECT_EQ(water->color.b, 119) << x;
    }
}

// ---- boards holding what the game never makes

// Every cell temperature of the board is a number inside the board's limits.
void expectTemperaturesInLimits(const TemperatureBehaviour& field, const char* when)
{
    for (uint32_t y = 0; y < field.getHeight(); ++y) {
        for (uint32_t x = 0; x < field.getWidth(); ++x) {
            const float t = field.get(x, y);
            // Written so that a NaN fails: every comparison with NaN is false, so t >= minTemp is
            // false too. Testing for t < minTemp or t > maxTemp instead would let it through. The
            // assertion leaves at the first bad cell, which keeps the output to one message.
            ASSERT_TRUE(t >= field.minTemp && t <= field.maxTemp) << when << " (" << x << ", " << y << ") " << t;
        }
    }
}

// Walking a speed of 1e20 cell by cell would practically never end, so the watchdog turns such a
// step into a failure.
TEST_F(WorldFiles, AParticleFasterThanAnythingTheRulesMakeIsSlowedAndTheStepEnds)
{
    outside::Watchdog watchdog(60);
    loadWorld("board/velocity-1e20.json");
    // Twenty-two steps of 1/22 second make one second of board time.
    for (int i = 0; i < 22; ++i) board->update(1.0f / 22.0f);
    int sand = 0;
    for (uint32_t y = 0; y < grid->getHeight(); ++y) {
        for (uint32_t x = 0; x < grid->getWidth(); ++x) {
            const Particle* p = grid->getParticle(x, y);
            if (p == nullptr) continue;
            sand += p->getType() == StringHash("Sand") ? 1 : 0;
            EXPECT_LE(std::fabs(p->velocity.x), 65536.0f);
            EXPECT_LE(std::fabs(p->velocity.y), 65536.0f);
        }
    }
    // The count runs over the whole grid, so the fast particle must be neither lost nor doubled on
    // its way.
    EXPECT_EQ(sand, 1);
    // The same cap wherever a speed comes from; a speed that is no number stops.
    Particle* p = put(2, 2, "Sand");
    p->setVelocity(std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(p->velocity.x, 0.0f);
    // Minus infinity has a direction and ends at the cap on its side, while NaN has none and
    // becomes 0. Each component is treated alone: below, 3.5 passes unchanged next to a capped
    // -70000.
    EXPECT_EQ(p->velocity.y, -65536.0f);
    p->setVelocity(3.5f, -70000.0f);
    EXPECT_EQ(p->velocity.x, 3.5f);
    EXPECT_EQ(p->velocity.y, -65536.0f);
}

TEST_F(WorldFiles, EmptyWorldsHoldNoParticleRecordsAndThoseTooBigForTheMachineAreRefusedFirst)
{
    outside::Watchdog watchdog(60);
    loadWorld("board/empty-1024x1024.json");
    EXPECT_EQ(grid->getWidth(), 1024u);
    // The board has 1024 * 1024 = 1048576 cells, yet loading it empty makes no records. The first
    // particle may bring a batch of up to 1024 with it, but never one record per cell.
    EXPECT_EQ(grid->getPool().getCreated(), 0u);
    put(10, 10, "Sand");
    EXPECT_LE(grid->getPool().getCreated(), 1024u);

    // Worlds far larger than any the game makes are refused by their size, and a budget below
    // what a world needs refuses it (half the machine's memory by default): either before
    // anything is allocated, and the board stays as it was.
    EXPECT_GT(GameBoard::getMemoryBudget(), 0u);
    // Half of what a 1024x1024 world needs, so the very file that loaded above is now refused. It
    // passes the size check in deserialize and stops in reset, hence its different log line; the
    // other two do not get that far.
    GameBoard::setMemoryBudget(GameBoard::bytesForSize(1024, 1024) / 2);
    const std::pair<const char*, const char*> refused[] = {
        {"board/empty-16384x1024.json", "[GameBoard::deserialize] invalid size"},
        {"board/empty-4096x4096.json", "[GameBoard::deserialize] invalid size"},
        {"board/empty-1024x1024.json", "[GameBoard::reset] a "},
    };
    for (const auto& [name, line] : refused) {
        LogCapture log;
        bool error = false;
        std::unique_ptr<JSONNode> document(JSONNode::parse(dataText(name), &error));
        ASSERT_FALSE(error);
        EXPECT_FALSE(board->deserialize(document.get())) << name;
        EXPECT_TRUE(log.contains(line)) << name;
        // The same grid pointer, the old width and the sand placed earlier show together that a
        // refused load replaced nothing.
        EXPECT_EQ(board->getGrid(), grid) << name;
        EXPECT_EQ(board->getWidth(), 1024u) << name;
        EXPECT_EQ(grid->getParticle(10, 10)->getType(), StringHash("Sand"));
    }
    // The budget belongs to the class and not to this board, so the halved value must not reach
    // later tests.
    GameBoard::setMemoryBudget(0);
    // 80 * 2^20 bytes over 2^20 cells means that an empty world of this size has to cost less than
    // 80 bytes per cell.
    EXPECT_LT(GameBoard::bytesForSize(1024, 1024), uint64_t(80) << 20);
}

TEST_F(WorldFiles, TemperaturesThatAreNoFiniteNumberAreReplacedAndTransitionsGoOn)
{
    struct Case {
        const char* file;
        float cell; // what the damaged cell (3, 0) holds after reading
        const char* logged;
    };
    // NaN has no side to be limited to and becomes 20, the same as the room temperature; infinity
    // ends at the upper limit, 2000. In the third file the room temperature is the damaged number:
    // 1e300 is finite as a double but far beyond what a float can hold.
    const Case cases[] = {
        {"board/temperature-nan.json", 20.0f, "1 cell temperatures were no finite number"},
        {"board/temperature-inf.json", 2000.0f, "1 cell temperatures were no finite number"},
        {"board/room-temperature-1e300.json", 20.0f, "room temperature 1e+300 is outside -200..2000; kept 20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        LogCapture log;
        loadWorld(c.file);
        EXPECT_TRUE(log.contains(std::string("[TemperatureBehaviour::deserialize] ") + c.logged));
        // Looked at before any step, because the steps that follow would change the cell.
        EXPECT_EQ(field->get(3, 0), c.cell);
        EXPECT_EQ(field->roomTemp, 20.0f);
        for (int i = 0; i < 50; ++i) board->update(1.0f / 22.0f);
        expectTemperaturesInLimits(*field, "after 50 steps");
        // A rule's arithmetic that makes no number is caught by the next clamp as well.
        field->set(5, 5, std::numeric_limits<float>::quiet_NaN());
        // A single step has to be enough. The check then covers the whole board, so a NaN that had
        // spread to neighbouring cells would be found as well.
        board->update(1.0f / 22.0f);
        expectTemperaturesInLimits(*field, "after a rule wrote no number");
        // Transitions still happen: water in a hot cell boils.
        uint32_t x = 0;
        while (x < grid->getWidth() && grid->getParticle(x, 0) != nullptr) ++x;
        // The search stops at the first free cell of row 0; without one, x equals the width and
        // there would be no place for the water.
        ASSERT_LT(x, grid->getWidth());
        Particle* water = put(x, 0, "Water");
        ASSERT_NE(water, nullptr);
        // The water may move and its cell may cool, so the heat is set again before each step at
        // the place where it is now. The transition changes the type of this same particle, which
        // is why the pointer can still be asked afterwards. Ten tries bound the loop if it never
        // boils.
        for (int i = 0; i < 10 && water->getType() == StringHash("Water"); ++i) {
            field->set(water->cell.x, water->cell.y, 1500.0f);
            board->update(1.0f / 22.0f);
        }
        EXPECT_EQ(water->getType(), StringHash("Steam"));
    }
}

TEST_F(WorldFiles, ASpatialCellWidthBeyondAnyBoardFromTheConfigurationTakesTheDefault)
{
    LogCapture log;
    ConfigManager::clearForTesting();
    ASSERT_TRUE(ConfigManager::LoadConfigManagerFile(dataText("board/config-huge-cell-width.json"), "game"));
    GameBoard wide;
    // The result is kept and asserted only after the configuration has been cleared; an assertion
    // here would return at once and leave the damaged settings to later tests.
    const bool made = wide.reset(64, 64);
    ConfigManager::clearForTesting();
    ASSERT_TRUE(made);
    EXPECT_TRUE(log.contains(
        "[GridSettings::fromConfig] game/spatialHash/hashCellWidth is not a number in 1..16384; using 20"));
    ParticleGrid* wideGrid = wide.getGrid();
    EXPECT_EQ(wideGrid->getSettings().hashCellWidth, 20u);
    // 64 cells at 20 per column give 3.2, rounded up to 4, so the last column is only partly
    // filled.
    EXPECT_EQ(wideGrid->getHashColumns(), 4u);
    // Ten particles along the diagonal, from (0, 63) to (63, 0), so that the outermost spatial
    // cells are used too. Each must be registered in the cell that the index function gives for
    // its position.
    for (uint32_t x = 0; x < 64; x += 7) {
        Particle* p = wideGrid->addParticle(x, 63 - x, "Sand");
        ASSERT_NE(p, nullptr) << x;
        EXPECT_EQ(p->getSpatialCell(), &wideGrid->getSpatialCell(wideGrid->spatialCellIndex(x, 63 - x)));
    }
    wide.update(1.0f / 22.0f);

    // A grid given such settings directly keeps them inside the largest board side.
    GridSettings huge;
    huge.hashCellWidth = UINT32_MAX;
    huge.hashHorizontalAdjacency = UINT32_MAX;
    ParticleGrid direct(64, 64, huge);
    // Even after limiting, one spatial cell is wider than the 64 cells of the board, so a single
    // column covers it all, including the particle at its right edge below.
    EXPECT_EQ(direct.getHashColumns(), 1u);
    EXPECT_NE(direct.addParticle(63, 0, "Sand"), nullptr);
}

} // namespace
