// Opening worlds from the lists and the gallery with the game's own mode starts: edit or play
// by the play-only mark, the campaign extras, the script of each play mode, worlds that cannot
// be read, and gallery records in the storage folder "Online".
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/CompositionRoot.h"
#include "app/Game.h"
#include "entities/EntityManager.h"
#include "foundation/Compression.h"
#include "foundation/GlobalNotifier.h"
#include "gui/online/WorldsGallery.h"
#include "modes/GameMode.h"
#include "story/StoryManager.h"
#include "support/LogCapture.h"
#include "support/TempStorage.h"
#include "support/TestModeHost.h"
#include "world/GameBoard.h"
#include "world/WorldModel.h"

namespace {

class WorldOpeningTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The running mode, the campaign and the notifier belong to singletons that outlive each
        // test, so they are cleared on both sides of it.
        qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
        Game::getInstance()->destroyGameMode();
        StoryManager::getInstance().stopCampaign();
        // Has to run before the two replacements below: it fills the gallery's shared services,
        // and running it afterwards could put the game's own functions back over the counting
        // ones.
        installWorldOpening();
        // The modes start their worlds' campaigns through the story runtime, as at launch.
        installStoryRunner();
        WorldsGallery::Services& services = WorldsGallery::services();
        // Counts the requests and hands back no scene. The worlds still have to open, so the tests
        // need no renderer and can tell a start from the menu from one inside a running game.
        services.createGameplayScene = [this]() -> cocos2d::Scene* {
            ++scenesAsked;
            return nullptr;
        };
        services.tellMissions = [this](const std::string& name) { missionEvents.push_back(name); };
    }
    void TearDown() override
    {
        Game::getInstance()->destroyGameMode();
        StoryManager::getInstance().stopCampaign();
        // The two functions set in SetUp capture this fixture, which is destroyed after the test.
        // Leaving them in the shared services would let a later call reach a dead object.
        WorldsGallery::services() = WorldsGallery::Services();
        qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
    }

    // A world record whose map of width x height cells lies in the storage.
    WorldModel worldWithMap(const std::string& tag, bool playOnly, uint32_t width = 30, uint32_t height = 20)
    {
        WorldModel world;
        world.setTitle("World " + tag);
        // The tag goes into the file name so that worlds of one test do not share a map: "laser"
        // gives map_laser.map, and an empty tag gives map_plain.map and leaves the world without
        // tags.
        world.setMapFile("map_" + (tag.empty() ? std::string("plain") : tag) + ".map");
        world.setThumbnail("thumb.png");
        if (!tag.empty()) world.addTag(tag);
        world.setPlayOnly(playOnly);
        // The smallest document these tests need, a board with only its size. The three closing
        // braces end the size, the board and the document. It is stored compressed, as openWorld
        // expects it.
        const std::string document = R"({"GameBoard": {"size": {"width": )" + std::to_string(width) +
                                     R"(, "height": )" + std::to_string(height) + "}}}";
        storage.writeStorageFile("Worlds/" + world.getMapFile(), qz::tools::strings::compress(document));
        return world;
    }

    static std::string campaignScript()
    {
        // The placeholder makes a missing campaign show up as a readable mismatch instead of a
        // null access.
        const StoryCampaign* campaign = StoryManager::getInstance().getCurrentCampaign();
        return campaign != nullptr ? campaign->getScriptPath() : std::string("<none>");
    }

    testsupport::TempStorage storage;
    testsupport::TestModeHost host;
    int scenesAsked = 0;
    std::vector<std::string> missionEvents;
};

TEST_F(WorldOpeningTest, ALaserWorldOpenedForEditingRunsItsLoaderAndUnlocksEverything)
{
    // 44 x 22 differs from the helper's default of 30 x 20, so the width checked below can only
    // come from this call's map.
    const WorldModel world = worldWithMap("laser", false, 44, 22);
    ASSERT_TRUE(WorldsGallery::openWorld(world));
    GameMode* mode = GameMode::getCurrent();
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->getModeId(), GameMode::CREATE);
    EXPECT_EQ(mode->getBoard()->getWidth(), 44u);
    // A world opened for editing has no restart point; the play-only test expects the opposite.
    EXPECT_EQ(mode->getBackupBoard(), nullptr);
    EXPECT_EQ(mode->getCampaignType(), GameMode::CAMPAIGN_LASER);
    EXPECT_EQ(campaignScript(), "GeneralScripts/Laser.script");
    EXPECT_TRUE(mode->isUnlocked("Bucket"));
    EXPECT_EQ(scenesAsked, 1) << "opened from the menu: the gameplay scene comes up";
    // Missions hear only about play-only worlds.
    EXPECT_TRUE(missionEvents.empty());
}

TEST_F(WorldOpeningTest, PlayOnlyWorldsStartThePlayModeOfTheirCampaignType)
{
    struct Case {
        const char* tag;
        int32_t mode;
        const char* script;
        bool runner;
    };
    // The tag chooses both mode and script. The runner world and the untagged one share a mode and
    // a script, and only the entity manager's runnerMode tells them apart.
    const Case cases[] = {
        {"laser", GameMode::PUZZLE, "GeneralScripts/LaserPuzzle.script", false},
        {"jobs", GameMode::PUZZLE, "GeneralScripts/HumanJobs.script", false},
        {"runner", GameMode::PLATFORMER, "GeneralScripts/Platformer.script", true},
        {"", GameMode::PLATFORMER, "GeneralScripts/Platformer.script", false},
    };
    for (const Case& c : cases) {
        // Each row must start from the menu with nothing running, and with no mission event left
        // from the row before.
        Game::getInstance()->destroyGameMode();
        missionEvents.clear();
        const WorldModel world = worldWithMap(c.tag, true, 26, 14);
        ASSERT_TRUE(WorldsGallery::openWorld(world)) << c.tag;
        GameMode* mode = GameMode::getCurrent();
        ASSERT_NE(mode, nullptr) << c.tag;
        EXPECT_EQ(mode->getModeId(), c.mode) << c.tag;
        EXPECT_EQ(campaignScript(), c.script) << c.tag;
        ASSERT_NE(mode->getBoard(), nullptr) << c.tag;
        EXPECT_EQ(mode->getBoard()->getWidth(), 26u) << "the world is loaded " << c.tag;
        EXPECT_EQ(mode->getBoard()->getEntityManager()->runnerMode, c.runner) << c.tag;
        EXPECT_NE(mode->getBackupBoard(), nullptr) << "a restart point " << c.tag;
        EXPECT_EQ(missionEvents, std::vector<std::string>{"open_online_playonly"}) << c.tag;
    }
}

TEST_F(WorldOpeningTest, AMissingMapIsLoggedWithItsPathAndLeavesNoModeFromTheMenu)
{
    WorldModel world;
    world.setTitle("Gone");
    world.setMapFile("gone.map");
    world.setThumbnail("gone.png");
    testsupport::LogCapture log;
    // The world is given to each opener directly, so the edit way and the play way are both shown
    // to fail without leaving a half-started mode behind.
    EXPECT_FALSE(WorldsGallery::loadWorldInEditMode(world));
    EXPECT_TRUE(log.contains("[WorldsGallery::loadWorldInEditMode] Failed to load world named \"Worlds/gone.map\""));
    EXPECT_EQ(GameMode::getCurrent(), nullptr);
    EXPECT_FALSE(WorldsGallery::openPlayOnlyWorld(world, false));
    EXPECT_EQ(GameMode::getCurrent(), nullptr);
    // The map is read before the gameplay scene is requested, so a failure never gets that far.
    EXPECT_EQ(scenesAsked, 0);
}

TEST_F(WorldOpeningTest, FromARunningGameARefusedWorldChangesNothingAndAGoodOneKeepsTheScene)
{
    Game::getInstance()->startCreateMode(32, 24);
    GameMode* running = GameMode::getCurrent();
    GameBoard* board = running->getBoard();

    // Unlike the missing map of the previous test, this file exists but cannot be read as a world.
    // The length is passed explicitly because the content is raw bytes and not text.
    storage.writeStorageFile("Worlds/broken.map", std::string("\x78\xDA\x01\x02", 4));
    WorldModel broken;
    broken.setTitle("Broken");
    broken.setMapFile("broken.map");
    broken.setThumbnail("broken.png");
    testsupport::LogCapture log;
    EXPECT_FALSE(WorldsGallery::openWorld(broken));
    EXPECT_EQ(log.count("[WorldsGallery::loadWorldInEditMode] Failed to load world named"), 1);
    // Comparing both pointers shows that the player's game was neither replaced nor given a new
    // board: the new world has to be read completely before the running one is given up.
    EXPECT_EQ(GameMode::getCurrent(), running);
    EXPECT_EQ(running->getBoard(), board);

    ASSERT_TRUE(WorldsGallery::openWorld(worldWithMap("music", false, 18, 18)));
    EXPECT_NE(GameMode::getCurrent(), nullptr);
    EXPECT_EQ(GameMode::getCurrent()->getBoard()->getWidth(), 18u);
    EXPECT_EQ(GameMode::getCurrent()->getCampaignType(), GameMode::CAMPAIGN_MUSIC);
    EXPECT_EQ(scenesAsked, 0) << "the popups close instead";
}

TEST_F(WorldOpeningTest, GalleryRecordsAreReadAsUntrustedData)
{
    struct Case {
        const char* id;
        const char* record; // null: no file
        bool accepted;
    };
    // One complete record, then one defect per row: an id that climbs out of the folder, no file,
    // text that is not JSON, an array in place of an object, no map name, and tags given as a text
    // instead of a list.
    const Case cases[] = {
        {"w-1", R"j({"version": "1.0(1)", "title": "Far", "blob": "w-1.map", "image": "w-1.png"})j", true},
        {"../w", R"j({"version": "1.0(1)", "title": "Far", "blob": "w.map", "image": "w.png"})j", false},
        {"w-2", nullptr, false},
        {"w-3", "not json", false},
        {"w-4", "[1]", false},
        {"w-5", R"j({"version": "1.0(1)", "title": "No map", "image": "w.png"})j", false},
        {"w-6", R"j({"version": "1.0(1)", "title": "T", "blob": "w.map", "image": "w.png", "tags": "laser"})j", false},
    };
    for (const Case& c : cases) {
        // For the id "../w" the file lands beside the Online folder, so a well-formed record does
        // exist there and the refusal must come from the id itself.
        if (c.record != nullptr) storage.writeStorageFile(std::string("Online/") + c.id + ".meta", c.record);
        WorldModel world;
        EXPECT_EQ(WorldsGallery::readGalleryWorld(c.id, world), c.accepted) << c.id;
        if (c.accepted) {
            // Records of the gallery look for their map in "Online", while the player's own worlds
            // use "Worlds".
            EXPECT_EQ(world.getMapPath(), "Online/w-1.map");
        }
    }

    // A gallery world whose map is a bomb is refused like any damaged map.
    WorldModel far;
    ASSERT_TRUE(WorldsGallery::readGalleryWorld("w-1", far));
    // 64 << 20 is 67,108,864 spaces, which pack into a file a small fraction of that size. The
    // size on disk therefore says nothing about what unpacking would need.
    storage.writeStorageFile("Online/w-1.map", qz::tools::strings::compress(std::string(std::size_t(64) << 20, ' ')));
    EXPECT_FALSE(WorldsGallery::openWorld(far));
    EXPECT_EQ(GameMode::getCurrent(), nullptr);
}

} // namespace
