#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/CompositionRoot.h"
#include "app/Game.h"
#include "foundation/Random.h"
#include "modes/GameMode.h"
#include "modes/GameModePlay.h"
#include "render/RenderHost.h"
#include "story/StoryManager.h"
#include "support/LogCapture.h"
#include "support/TempStorage.h"
#include "world/BackgroundDepot.h"

namespace {

const char* const kForest = R"({
  "name": "Forest",
  "layers": [
    {"path": "Forest_back", "depth": 0.8, "horizonOffset": 4, "scaleX": 0.5, "scaleY": 2},
    {"path": "Forest_front", "lights": "Forest_lights", "depth": 0.1, "horizonOffset": 0, "scaleX": 1, "scaleY": 1,
     "verticalRepeat": true, "pixelPerfect": true}
  ],
  "ground-color": [10, 20, 30, 40],
  "sky-color": [50, 60, 70, 80],
  "interpolation-point": 0.7,
  "interpolation-lower-offset": 0.1,
  "sun-moon-layer": 1,
  "clouds-enabled": false
})";

class Depot : public ::testing::Test {
protected:
    void SetUp() override
    {
        Game::getInstance()->destroyGameMode();
        StoryManager::getInstance().stopCampaign();
        BackgroundDepot::getInstance().clear();
        installGameRenderHost();
        // A story mode's layer folder names the campaign its story runtime runs.
        installStoryRunner();
    }
    void TearDown() override
    {
        BackgroundDepot::getInstance().clear();
        Game::getInstance()->destroyGameMode();
        StoryManager::getInstance().stopCampaign();
        RenderHost::install(nullptr);
    }

    BackgroundDepot& depot = BackgroundDepot::getInstance();
    testsupport::TempStorage storage;
};

TEST_F(Depot, ADescriptionIsReadWithItsDefaultsAndPicturePaths)
{
    storage.writeStorageFile("Backgrounds/Forest.json", kForest);
    const BackgroundDescription& forest = depot.get(StringHash("Forest"));
    EXPECT_EQ(forest.key, "Forest");
    EXPECT_EQ(forest.name, "Forest");
    ASSERT_EQ(forest.layers.size(), 2u);
    const BackgroundDescription::Layer& back = forest.layers[0];
    EXPECT_EQ(back.path, "Backgrounds/Forest_back.png");
    EXPECT_EQ(back.lights, "");
    EXPECT_FLOAT_EQ(back.depth, 0.8f);
    EXPECT_FLOAT_EQ(back.horizonOffset, 4.0f);
    EXPECT_FLOAT_EQ(back.scaleX, 0.5f);
    EXPECT_FLOAT_EQ(back.scaleY, 2.0f);
    EXPECT_FALSE(back.verticalRepeat) << "absent: a normal layer";
    EXPECT_FALSE(back.pixelPerfect);
    const BackgroundDescription::Layer& front = forest.layers[1];
    EXPECT_EQ(front.lights, "Backgrounds/Forest_lights.png");
    EXPECT_TRUE(front.verticalRepeat);
    EXPECT_TRUE(front.pixelPerfect);
    EXPECT_EQ(forest.groundColor.g, 20);
    EXPECT_EQ(forest.skyColor.a, 80);
    EXPECT_FLOAT_EQ(forest.interpolationPoint, 0.7f);
    EXPECT_EQ(forest.sunMoonLayer, 1);
    EXPECT_FALSE(forest.cloudsEnabled);
    EXPECT_TRUE(forest.skyEnabled) << "absent: on";
    EXPECT_TRUE(forest.sunMoonEnabled);
    EXPECT_FALSE(forest.changed);

    // Asked again: the file is not read again (a changed file makes no difference).
    storage.writeStorageFile("Backgrounds/Forest.json", R"({"name": "Changed", "layers": []})");
    EXPECT_EQ(depot.get(StringHash("Forest")).name, "Forest");
}

TEST_F(Depot, BrokenMissingOrUnsafeNamesGiveAnEmptyBackgroundAndALogLine)
{
    storage.writeStorageFile("Backgrounds/Broken.json", "{ not json");
    storage.writeStorageFile("secret.json", kForest);
    struct Case {
        const char* name;
        const char* logged;
    };
    const Case cases[] = {
        {"Broken", "[BackgroundDepot::retrieve] an error occured during the parsing operation"},
        {"Missing", "[BackgroundDepot::retrieve] an error occured during the file reading operation"},
        {"../secret", "[BackgroundDepot::retrieve] refused background name"},
        {"/etc/passwd", "[BackgroundDepot::retrieve] refused background name"},
    };
    for (const Case& c : cases) {
        testsupport::LogCapture log;
        const BackgroundDescription& description = depot.get(StringHash(c.name));
        EXPECT_TRUE(description.layers.empty()) << c.name;
        EXPECT_EQ(description.key, c.name);
        EXPECT_TRUE(log.contains(c.logged)) << c.name << ": " << log.raw();
    }
}

TEST_F(Depot, AStoryLevelUsesItsCampaignsLayersAndFallsBackToTheCommonOnes)
{
    storage.writeStorageFile("Backgrounds/Forest.json", kForest);
    storage.writeStorageFile("Backgrounds/Shore.json", R"({"name": "Common shore", "layers": []})");
    storage.writeStorageFile("Story/Islands/layers/Shore.json",
                             R"({"name": "Island shore", "layers": [{"path": "Sand", "depth": 0}]})");
    Game::getInstance()->setGameMode(new GameModeStory());
    StoryManager::getInstance().startCampaign("Islands");
    ASSERT_NE(StoryManager::getInstance().getCurrentCampaign(), nullptr);

    const BackgroundDescription& shore = depot.get(StringHash("Shore"));
    EXPECT_EQ(shore.name, "Island shore");
    ASSERT_EQ(shore.layers.size(), 1u);
    EXPECT_EQ(shore.layers[0].path, "Story/Islands/layers/Sand.png");

    testsupport::LogCapture log;
    EXPECT_EQ(depot.get(StringHash("Forest")).name, "Forest") << "none in the campaign: the common one";
    EXPECT_TRUE(log.contains("[BackgroundDepot::retrieve] an error occured during the file reading operation"));
}

TEST_F(Depot, NamesAreTheJsonFilesOfTheBackgroundsFolder)
{
    EXPECT_TRUE(depot.getAllNames().empty()) << "no folder yet";
    storage.writeStorageFile("Backgrounds/Forest.json", kForest);
    storage.writeStorageFile("Backgrounds/Desert.json", R"({"name": "Desert", "layers": []})");
    storage.writeStorageFile("Backgrounds/readme.txt", "not a background");
    storage.writeStorageFile("Backgrounds/Forest_back.png", "");
    std::vector<std::string> names = depot.getAllNames();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Desert", "Forest"}));

    depot.preload();
    storage.writeStorageFile("Backgrounds/Forest.json", "{ broken now");
    EXPECT_EQ(depot.get(StringHash("Forest")).layers.size(), 2u) << "read by the preload";
}

TEST_F(Depot, ExceptionsDeprecatedAndPresetsComeFromTheirFile)
{
    storage.writeBundleFile(BackgroundDepot::EXCEPTIONS_FILE, R"({
      "deprecated": ["Old"],
      "exceptions": ["Cave", "Space"],
      "enabled_for_preset": [{"preset": "Pixelart", "backgrounds": ["City", "Castle"]}]
    })");
    EXPECT_EQ(depot.getDeprecated(), (std::vector<std::string>{"Old"}));
    EXPECT_EQ(depot.getExceptions(), (std::vector<std::string>{"Cave", "Space"}));
    EXPECT_TRUE(depot.hasPreset("Pixelart"));
    EXPECT_FALSE(depot.hasPreset("Free"));
    EXPECT_EQ(depot.getEnabledForPreset("Pixelart"), (std::vector<std::string>{"City", "Castle"}));
    EXPECT_TRUE(depot.getEnabledForPreset("Free").empty());

    qz::tools::srand(5);
    for (int i = 0; i < 8; ++i) {
        const std::string picked = depot.pickRandom("Pixelart");
        EXPECT_TRUE(picked == "City" || picked == "Castle") << picked;
    }
}

TEST_F(Depot, TheRandomPickSkipsExceptionsAndEndsWithNothingWhenOnlyTheyAreLeft)
{
    storage.writeBundleFile(BackgroundDepot::EXCEPTIONS_FILE, R"({"exceptions": ["Cave", "Space"]})");
    EXPECT_EQ(depot.pickRandom(), "") << "no backgrounds at all";
    for (const char* name : {"Cave", "Space"}) {
        storage.writeStorageFile(std::string("Backgrounds/") + name + ".json", R"({"layers": []})");
    }
    EXPECT_EQ(depot.pickRandom(), "") << "only exceptions";

    storage.writeStorageFile("Backgrounds/Forest.json", kForest);
    qz::tools::srand(9);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(depot.pickRandom(), "Forest");
}

TEST_F(Depot, AMissingOrBrokenExceptionsFileLeavesTheListsEmpty)
{
    {
        testsupport::LogCapture log;
        EXPECT_TRUE(depot.getExceptions().empty());
        EXPECT_TRUE(
            log.contains("[BackgroundDepot::getExceptions] an error occured during the file reading operation"));
    }
    storage.writeBundleFile(BackgroundDepot::EXCEPTIONS_FILE, "[oops");
    testsupport::LogCapture log;
    EXPECT_TRUE(depot.getDeprecated().empty());
    EXPECT_TRUE(log.contains("[BackgroundDepot::getDeprecated] an error occured during the parsing operation"));
}

} // namespace
