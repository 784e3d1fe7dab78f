// The whole launch without a window: the delegate's launch handler against a temporary
// resource tree and storage folder, the loading scene's start callback 0.1 s later, the two
// main-loop timers and the start-up chain that ends with the hand-over.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <filesystem>
#include <string>
#include <vector>

#include "FakeChroma.h"
#include "app/App.h"
#include "app/CompositionRoot.h"
#include "app/Game.h"
#include "app/GameEntityHost.h"
#include "app/GameGameplayHost.h"
#include "app/GamePlayFlow.h"
#include "app/GameProfileHost.h"
#include "app/LoadingScene.h"
#include "entities/ComponentRegistry.h"
#include "gui/input/EngineFocusWidgets.h"
#include "gui/input/FocusWidgets.h"
#include "gui/menu/MainMenu.h"
#include "cocos2d.h"
#include "components/pathfinding/PlatfinderCartographer.h"
#include "elements/ParticleBehaviourRegistry.h"
#include "elements/ParticlePredicates.h"
#include "entities/Component.h"
#include "foundation/ConfigManager.h"
#include "foundation/Device.h"
#include "foundation/GlobalNotifier.h"
#include "foundation/JSONNode.h"
#include "foundation/Localization.h"
#include "modes/GameMode.h"
#include "online/ConfigVariables.h"
#include "online/OnlineManager.h"
#include "platform/sdk/AnalyticsSink.h"
#include "platform/steam/SteamStub.h"
#include "progress/Profile.h"
#include "support/EventRecorder.h"
#include "story/StoryStep.h"
#include "support/LogCapture.h"
#include "support/TempStorage.h"
#include "world/ForegroundImage.h"
#include "world/GlobalBehaviour.h"

namespace {

namespace stdfs = std::filesystem;

// Runs the real launch on a bundle and a storage folder made for each test, then steps the
// director by hand in fixed frames, so that a test can say after which frame something must have
// happened. Launch fills process-wide singletons, and the fixture therefore resets them both
// before and after a test. Some tests look at the state right after launch returns; others step on
// until the main menu runs. Results are read from stored files, the scheduler, recorded events,
// the log and the registries.
constexpr float kFrame = 1.0f / 60.0f;

// The online stand-in as it is at the start of a run: its login is still to be reported.
class FreshOnline : public OnlineManager {};

// Counts the high-rate steps the game gives its mode.
class CountingMode : public GameMode {
public:
    CountingMode() : GameMode(PLATFORMER) {}
    // Neither override calls the base class, so a tick does nothing but count and the mode needs
    // no board.
    void update(float) override { ++updates; }
    void updateHR(float) override { ++updatesHR; }
    int updates = 0;
    int updatesHR = 0;
};

// Holds the surroundings of one launch. The order in SetUp and TearDown matters: the mode goes
// before the director, and the storage folder goes only after the last events are delivered.
class LaunchSequenceTest : public ::testing::Test {
protected:
    static void copyFromRepository(const stdfs::path& repository, const std::string& relative,
                                   const std::string& bundle)
    {
        // Copying does not create missing parent folders, so they are made first: for
        // GameResources/GUI that is GameResources in the bundle. These calls throw on failure,
        // which fails the test during SetUp.
        stdfs::create_directories(stdfs::path(bundle + "/" + relative).parent_path());
        stdfs::copy(repository / relative, bundle + "/" + relative, stdfs::copy_options::recursive);
    }

    void SetUp() override
    {
        // The tests must be started from the repository root, since the real GUI and localization
        // folders are copied from the working directory.
        repository = stdfs::current_path();
        storage = std::make_unique<testsupport::TempStorage>("5678");
        const std::string& bundle = storage->bundle();
        copyFromRepository(repository, "GameResources/GUI", bundle);
        copyFromRepository(repository, "GameResources/Localization", bundle);
        // The marker and the zoom value below are there to be recognised: tests look for them in
        // the loaded configuration and in the files written back.
        storage->writeBundleFile("GameResources/Config/config_game.json", R"({"marker":"launch"})");
        storage->writeBundleFile("GameResources/Config/config_ui.json", "{}");
        storage->writeBundleFile("GameResources/Config/config_rendering.json", "{}");
        storage->writeBundleFile("GameResources/Config/config_rendering_user.json", R"({"zoom":2})");
        storage->writeBundleFile("GameResources/Story/Tutorial/level1.script", "story");
        storage->writeBundleFile("GameResources/GeneralScripts/Platformer.script", "script");
        storage->writeBundleFile("GameResources/Missions/mission1.json", "{}");
        // The launch is expected to copy this to Backgrounds/sky.json in the storage, without the
        // Graphics folder in between.
        storage->writeBundleFile("GameResources/Graphics/Backgrounds/sky.json", "{}");

        ::setenv("QZ_GL_BACKEND", "null", 1);
        // The size the device helpers start from, so the first tick sees the window as new.
        device::setScreenSizeInPixels(960.0f, 640.0f);
        steamstub::reset();
        // The same id as the one given to the temporary storage above, because the launch names
        // its storage folder after it.
        steamstub::state().steamId = 5678;
        ConfigManager::clearForTesting();
        ProfileManager::getInstance().setCurrentProfile(nullptr);
        OnlineManager::setInstance(&online);
        Game::getInstance()->destroyGameMode();
        setFocusWidgets(nullptr);
        // Destroying the director drops the scenes and timers of an earlier test; the next call
        // creates a new one, so the pointer is valid for this test only.
        cocos2d::Director::destroyInstance();
        director = cocos2d::Director::getInstance();
    }

    void TearDown() override
    {
        // The start-up chain goes on by posted events (the market's answer, the store's, the
        // profile's): let it end here, or its tail reaches the next test's launch first.
        qz::tools::GlobalNotifier& notifier = qz::tools::GlobalNotifier::getInstance();
        // A handler may post further events, so one pass is not enough. The limit of 20 rounds
        // keeps a chain that feeds itself from hanging the run.
        for (int round = 0; round < 20 && notifier.pendingCount() > 0; ++round) notifier.dispatchPendingEvents();
        Game::getInstance()->destroyGameMode();
        cocos2d::Director::destroyInstance();
        // Objects autoreleased during the teardown are still held by the current pool, and no
        // further frame will come to empty it.
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        ::unsetenv("QZ_GL_BACKEND");
        ConfigManager::clearForTesting();
        ProfileManager::getInstance().setCurrentProfile(nullptr);
        OnlineManager::setInstance(nullptr);
        ConfigVariables::clear();
        // The resets above may have posted events of their own; they are delivered here, while the
        // storage folder still exists.
        qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
        storage.reset();
        steamstub::reset();
    }

    // The path is appended directly, so it starts without a slash and relies on the storage path
    // ending in one.
    bool stored(const std::string& path) const { return stdfs::exists(storage->storage() + path); }

    // Runs frames until the hand-over or the limit; the number of frames run.
    int stepUntilHandOver(int limit)
    {
        for (int frame = 1; frame <= limit; ++frame) {
            director->stepFrame(kFrame);
            // Checked after the step, since a replaced scene becomes the running one within a
            // frame. The cast also gives null while no scene runs.
            if (dynamic_cast<MainMenu*>(director->getRunningScene()) != nullptr) {
                return frame;
            }
        }
        // One more than the limit means the menu was not reached: with a limit of 60 the result is
        // 61, and the callers' check for at most 60 fails.
        return limit + 1;
    }

    stdfs::path repository;
    std::unique_ptr<testsupport::TempStorage> storage;
    cocos2d::Director* director = nullptr;
    FreshOnline online;
    // Declared last, the app is destroyed first of the members, but only after TearDown has
    // already destroyed the director.
    App app;
};

TEST_F(LaunchSequenceTest, LaunchOpensTheViewRunsTheLoadingSceneAndStartsTheTimersAfterTheCopies)
{
    ConfigVariables::clear();
    // Set before the launch, so that the check further down can tell defaults that fill gaps from
    // defaults that overwrite.
    ConfigVariables::set("FTUEVersion", qz::tools::Any(std::string("None")));
    ASSERT_TRUE(app.launch());

    cocos2d::GLView* view = director->getOpenGLView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getFrameSize().width, 1152.0f);
    EXPECT_EQ(view->getFrameSize().height, 648.0f);
    EXPECT_EQ(view->getDesignResolutionSize().width, 1152.0f);
    EXPECT_EQ(view->getDesignResolutionSize().height, 648.0f);
    // This policy keeps the design height and derives the width from the window's shape: 648 *
    // 1152 / 648 gives 1152, so design and frame size agree here.
    EXPECT_EQ(view->getResolutionPolicy(), cocos2d::ResolutionPolicy::FIXED_HEIGHT);
    EXPECT_FLOAT_EQ(director->getAnimationInterval(), 1.0f / 60.0f);
    const auto& paths = cocos2d::FileUtils::getInstance()->getSearchPaths();
    EXPECT_NE(std::find(paths.begin(), paths.end(), "GameResources/GUI/"), paths.end());
    // Focus navigation sees the engine's widgets from the first screen on.
    EXPECT_EQ(getFocusWidgets(), &engineFocusWidgets());

    // Launch itself: storage named after the Steam id, configuration, story and scripts.
    EXPECT_TRUE(stdfs::is_directory(storage->storage() + "Quests"));
    EXPECT_TRUE(stored("Story/Tutorial/level1.script"));
    EXPECT_TRUE(stored("GeneralScripts/Platformer.script"));
    EXPECT_EQ(ConfigManager::getString("game/marker"), "launch");
    EXPECT_FALSE(Localization::getInstance().getCurrentLanguage().empty());
    // The balance values with their defaults, a value delivered before the launch kept.
    EXPECT_EQ(ConfigVariables::getInteger("GAMEOVER_RUNNER_DEATHS", 0), 2);
    EXPECT_EQ(ConfigVariables::getInteger("DAILYQUEST_RENEW_TIME", 0), 7200);
    // The typed access gives null when the value is held as another type, so this checks that a
    // float is stored and guards the dereference below.
    ASSERT_NE(ConfigVariables::get("LOCKED_MULTIPLIER").getIf<float>(), nullptr);
    EXPECT_EQ(*ConfigVariables::get("LOCKED_MULTIPLIER").getIf<float>(), 1.5f);
    EXPECT_EQ(ConfigVariables::getText("FTUEVersion", ""), "None") << "the delivered value stays";
    EXPECT_EQ(ConfigVariables::getText("promoCorner.actions", ""),
              R"([{"action":"open_menu", "value":"quests", "chance":1.0}])");

    // The scene handed to the director during launch becomes the running one only with a frame.
    director->stepFrame(kFrame);
    auto* loading = dynamic_cast<LoadingScene*>(director->getRunningScene());
    ASSERT_NE(loading, nullptr);
    EXPECT_NE(loading->getControl("center/GodLoading2_1"), nullptr);
    cocos2d::Scheduler* scheduler = director->getScheduler();

    // Nothing of the start callback before 0.1 s.
    for (int frame = 0; frame < 4; ++frame) {
        // Checked before each step: on the last pass four frames have run, about 0.067 s, which is
        // still too early for the callback.
        EXPECT_FALSE(scheduler->isScheduled("tick", &app));
        EXPECT_FALSE(stored("Missions/mission1.json"));
        director->stepFrame(kFrame);
    }
    // Five frames have run by now; these two make seven, about 0.117 s, and so pass the 0.1 s
    // mark.
    director->stepFrame(kFrame);
    director->stepFrame(kFrame);
    EXPECT_TRUE(stored("Missions/mission1.json"));
    EXPECT_TRUE(stored("Backgrounds/sky.json"));
    EXPECT_TRUE(scheduler->isScheduled("tick", &app));
    EXPECT_TRUE(scheduler->isScheduled("tickHR", &app));
}

TEST_F(LaunchSequenceTest, StartUpEventsArriveInOrderAndTheLoadingSceneHandsOver)
{
    // Two of the names, online_logged_in and profile_loaded, are recorded so that their absence
    // can be checked. The recorder has to exist before the launch, which may already send events.
    testsupport::EventRecorder events({"network_enabled_event", "mission_files_copied", "screen_resized",
                                       "online_logged_in", "online_logged_error", "store_initialized",
                                       "profile_created", "profile_loaded"});
    testsupport::LogCapture log;
    ASSERT_TRUE(app.launch());
    // One second is plenty: 0.1 s to start, then one tick per link of the chain.
    EXPECT_LE(stepUntilHandOver(60), 60);

    std::vector<std::string> names;
    for (const auto& received : events.received()) {
        names.push_back(received.name);
    }
    // Comparing the whole list checks the order and also that no recorded event came twice or
    // unexpectedly.
    EXPECT_EQ(names, (std::vector<std::string>{"network_enabled_event", "mission_files_copied", "screen_resized",
                                               "online_logged_error", "store_initialized", "profile_created"}));
    ASSERT_NE(dynamic_cast<MainMenu*>(director->getRunningScene()), nullptr);
    EXPECT_TRUE(log.contains("[LoadingScene] handing over to the main menu"));
    const std::shared_ptr<Profile> profile = ProfileManager::getInstance().getCurrentProfile();
    ASSERT_NE(profile, nullptr);
    // The first profile of a player.
    EXPECT_TRUE(profile->isValid());
    EXPECT_TRUE(profile->isElementUnlocked("Water"));
    EXPECT_TRUE(profile->isElementUnlocked("Mud"));
    EXPECT_FALSE(profile->isElementUnlocked("Lava"));

    // Leaving the loading scene wrote the user's configuration back.
    EXPECT_NE(
        storage->readAll(storage->storage() + "GameResources/Config/config_rendering_user.json").find("\"zoom\":2"),
        std::string::npos);
}

TEST_F(LaunchSequenceTest, TimersRun22TicksAnd60HighRateTicksASecond)
{
    ASSERT_TRUE(app.launch());
    // Past the start callback and the hand-over: entering, the main menu ends any game mode.
    ASSERT_LE(stepUntilHandOver(60), 60);
    // The counting mode is set only after these frames, because a mode set before the menu has
    // entered would be ended by it and leave the pointer below dangling.
    director->stepFrames(2, kFrame);
    ASSERT_TRUE(director->getScheduler()->isScheduled("tick", &app));
    // Handed to the game and not deleted here; TearDown ends it through destroyGameMode.
    auto* mode = new CountingMode();
    Game::getInstance()->setGameMode(mode);

    director->stepFrames(180, kFrame); // three seconds
    // 180 frames of 1/60 s are 3 s, and 3 * 22 gives 66 ticks. The tolerance of one covers
    // rounding when the frame times are summed.
    EXPECT_NEAR(mode->updates, 66, 1);
    EXPECT_NEAR(mode->updatesHR, 180, 1);

    // A slower display: the high-rate timer cannot run more often than frames come.
    mode->updates = 0;
    mode->updatesHR = 0;
    // Again 3 s, so the slow timer still reaches 66. The high-rate timer gets one tick a frame, 90
    // and not 180: missed ticks are not made up.
    director->stepFrames(90, 1.0f / 30.0f);
    EXPECT_NEAR(mode->updates, 66, 1);
    EXPECT_NEAR(mode->updatesHR, 90, 1);
}

TEST_F(LaunchSequenceTest, AGameUpdateWithANewerVersionIsRemembered)
{
    ASSERT_TRUE(app.launch());
    // The loading scene must be running before the events are sent, since it is the one that
    // remembers the update.
    director->stepFrame(kFrame);
    auto* loading = dynamic_cast<LoadingScene*>(director->getRunningScene());
    ASSERT_NE(loading, nullptr);
    auto& bus = qz::tools::GlobalNotifier::getInstance();
    // The payload is a pair of versions, and two equal ones mean nothing new. The event is sent at
    // once, so the result can be read without a dispatch.
    bus.sendEvent("game_updated_ok", std::make_pair(std::string("1.2"), std::string("1.2")));
    EXPECT_FALSE(loading->isUpdateAvailable());
    // A payload of another type must be ignored and not break the handler.
    bus.sendEvent("game_updated_ok", std::string("not a pair"));
    EXPECT_FALSE(loading->isUpdateAvailable());
    bus.sendEvent("game_updated_ok", std::make_pair(std::string("1.2"), std::string("1.3")));
    EXPECT_TRUE(loading->isUpdateAvailable());
    bus.sendEvent("game_updated_ok", std::make_pair(std::string("1.3"), std::string("1.3")));
    EXPECT_TRUE(loading->isUpdateAvailable()) << "once set it stays set";
}

} // namespace

namespace {

TEST_F(LaunchSequenceTest, BackgroundSavesTheUserConfigurationAndPausesUntilTheForeground)
{
    ASSERT_TRUE(app.launch());
    auto profile = std::make_shared<Profile>();
    profile->temporaryUnlocks.insert(StringHash("Lava"));
    ProfileManager::getInstance().setCurrentProfile(profile);
    const std::string stored = storage->storage() + "GameResources/Config/";
    // Removed so that the check below proves a write by the background handler; a copy left by the
    // launch would satisfy it too. Removing a file that is not there is no error.
    stdfs::remove(stored + "config_game.json");

    app.applicationDidEnterBackground();
    EXPECT_TRUE(director->isPaused());
    EXPECT_TRUE(profile->temporaryUnlocks.empty()) << "run-only unlocks end with the background";
    EXPECT_NE(storage->readAll(stored + "config_game.json").find("\"marker\":\"launch\""), std::string::npos);
    EXPECT_NE(storage->readAll(stored + "config_rendering_user.json").find("\"zoom\":2"), std::string::npos);

    app.applicationWillEnterForeground();
    EXPECT_FALSE(director->isPaused());
}

TEST_F(LaunchSequenceTest, LaunchReportsTheOpeningAndLightsTheDefaultsUntilTheBackground)
{
    struct OpenedFrom : qz::sdk::AnalyticsSink {
        void logEvent(const char* name, const qz::sdk::AnalyticsParameters& parameters) override
        {
            for (const auto& parameter : parameters) {
                // Only entries logged without an event name count; the same key under a named
                // event is passed over.
                if (name == nullptr && std::string(parameter.key) == "openFrom") {
                    // Throws when the value is not held as a string, so the parameter's type is
                    // checked along with its content.
                    values.push_back(std::get<std::string>(parameter.value));
                }
            }
        }
        std::vector<std::string> values;
    } sink;
    // Both the sink and the fake lighting library must be in place before the launch, because the
    // launch itself uses them.
    qz::sdk::setAnalyticsSink(&sink);
    fakechroma::Installed lighting;

    ASSERT_TRUE(app.launch());
    // Withdrawn right after the launch: the sink is a local object, and the list should hold only
    // what the launch logged.
    qz::sdk::setAnalyticsSink(nullptr);
    EXPECT_EQ(sink.values, (std::vector<std::string>{""}));
    using Journal = std::vector<std::string>;
    EXPECT_EQ(fakechroma::library().journal,
              (Journal{"load RzChromaSDK.dll", "Init", "keyboard", "mouse", "mousepad", "headset"}));

    // Emptied so that the next comparison sees the background's calls alone. It is not emptied
    // again before the foreground, so an unchanged journal there proves that no call was added.
    fakechroma::library().journal.clear();
    app.applicationDidEnterBackground();
    EXPECT_EQ(fakechroma::library().journal, (Journal{"UnInit", "release"}));
    app.applicationWillEnterForeground();
    EXPECT_EQ(fakechroma::library().journal, (Journal{"UnInit", "release"}))
        << "the lighting waits for the window to come back";
}

TEST_F(LaunchSequenceTest, LaunchGivesEveryElementABehaviour)
{
    // Every element the game describes, and the grid's wall.
    std::unique_ptr<qz::tools::JSONNode> file(
        qz::tools::JSONNode::parse(storage->readAll(repository / "GameResources/Config/element_descriptors.json")));
    // Read from the repository, since the fixture puts no descriptor file of its own into the
    // bundle.
    ASSERT_NE(file, nullptr);
    testsupport::LogCapture log;
    ASSERT_TRUE(app.launch());
    EXPECT_EQ(log.count("[composeGame] factories: "), 1) << log.raw();
    EXPECT_TRUE(StoryStepRegistry::getInstance().has(StringHash("script/delay"))) << "script commands too";

    const qz::tools::JSONNode* descriptors = file->get("descriptors");
    ASSERT_NE(descriptors, nullptr);
    // A set, so a type that is described twice is looked up once.
    std::set<std::string> names{"Outside"};
    for (const qz::tools::JSONNode* descriptor : descriptors->as_array()) {
        names.insert(descriptor->get("type")->as_string());
    }
    // Guards the loop below, which would pass without checking anything if the descriptors were
    // read as an empty list.
    ASSERT_GT(names.size(), 100u);
    const ParticleBehaviourRegistry* behaviours = ParticleBehaviourRegistry::getInstance();
    std::vector<std::string> withoutBehaviour;
    for (const std::string& name : names) {
        // Collects the names instead of stopping at the first, so one failure shows the full list
        // of elements to register.
        if (!behaviours->isRegistered(name)) withoutBehaviour.push_back(name);
    }
    EXPECT_TRUE(withoutBehaviour.empty())
        << "described but without a behaviour: " << ::testing::PrintToString(withoutBehaviour);

    // The other families, each registered once.
    EXPECT_TRUE(ComponentRegistry::getInstance().isRegistered("Activator"));
    EXPECT_TRUE(ComponentRegistry::getInstance().isRegistered("LightningRod"));
    // An exact count: adding or removing a predicate has to change this number as well.
    EXPECT_EQ(ParticlePredicateRegistry::getInstance().count(), 8u);
    EXPECT_TRUE(GlobalBehaviourRegistry::getInstance().isRegistered("Platfinder"));
    // The log has been captured since before the launch, so a complaint from any registration
    // during it would be counted.
    EXPECT_EQ(log.count("[Registry]"), 0) << "nothing was registered twice:\n" << log.raw();

    // The hosts the lower layers are told through are the game's.
    EXPECT_EQ(&EntityHost::get(), &GameEntityHost::getInstance());
    EXPECT_EQ(&ProfileHost::get(), &GameProfileHost::getInstance());
    EXPECT_EQ(&GameplayHost::get(), &GameGameplayHost::getInstance());
    EXPECT_EQ(&PlayFlow::get(), &GamePlayFlow::getInstance());
    const ForegroundImageLoader& loader = getForegroundImageLoader();
    // The loader is a callable that may be unset, so it is checked before it is called.
    ASSERT_TRUE(loader);
    // Two pixels of four bytes with alpha last: the left one ends in 0 and the right one in 255,
    // the values expected from alphaAt at x 0 and x 1.
    const unsigned char pixels[8] = {1, 2, 3, 0, 5, 6, 7, 255};
    const std::vector<unsigned char> png = cocos2d::Image::encodePNG(pixels, 2, 1, true);
    // Encoded and written as a real file, so the loader is tested through its whole path from disk
    // to alpha values.
    storage->writeStorageFile("Backgrounds/Cave_FG.png", std::string(png.begin(), png.end()));
    ForegroundImage image;
    ASSERT_TRUE(loader(storage->storage() + "Backgrounds/Cave_FG.png", image));
    EXPECT_EQ(image.width, 2u);
    EXPECT_EQ(image.height, 1u);
    EXPECT_EQ(image.alphaAt(0, 0), 0);
    EXPECT_EQ(image.alphaAt(1, 0), 255);
}

} // namespace
