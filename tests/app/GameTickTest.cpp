// The game's two main-loop steps: the order of work in "tick", the step values, the clock
// events and the start-up chain of events that ends with the player's profile.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/CompositionRoot.h"
#include "app/Game.h"
#include "foundation/GameEvents.h"
#include "foundation/GlobalNotifier.h"
#include "foundation/audio/SoundEngine.h"
#include "modes/GameMode.h"
#include "online/OnlineManager.h"
#include "platform/steam/SteamStub.h"
#include "progress/Profile.h"
#include "support/EventRecorder.h"
#include "support/TempStorage.h"

namespace {

using Trace = std::vector<std::string>;

// Counted by the mission tracker for each second the clock completes, with or without a mode. The
// second name below is added only while the create mode runs.
const StringHash kClockSeconds("clockSeconds");
const StringHash kClockSecondsCreate("clockSeconds_create");

// What the online step saw of the steps before it.
struct OnlineView {
    // Overwritten at each online step, so after several ticks only the last one can be read here.
    int controllerFrames = 0;
    float frameFactor = 0.0f;
    int clockSeconds = 0;
};

// Takes the place of the online step. Its update records what the tick has already done by then,
// which is how the tests prove the order of steps that leave no trace entry of their own.
class FakeOnline : public OnlineManager {
public:
    explicit FakeOnline(Trace& trace) : trace(trace) {}
    void update(float) override
    {
        trace.push_back("online");
        const Game* game = Game::getInstance();
        seen.controllerFrames = steamstub::state().runFrameCalls;
        seen.frameFactor = Game::frameFactor;
        // The cast is needed because getMissionTracking is not a const method and the pointer
        // above is const.
        seen.clockSeconds = const_cast<Game*>(game)->getMissionTracking().getEventCount(kClockSeconds);
        // Posted and not sent, so it must wait in the queue until the tick delivers its events.
        qz::tools::GlobalNotifier::getInstance().postEvent("probe_from_online");
    }
    void startSocial() override { ++socialStarts; }
    Trace& trace;
    OnlineView seen;
    int socialStarts = 0;
};

// Replaces the profile step without calling the base class, so no real profile work runs during a
// tick. The noted update count shows whether the missions were stepped before it.
class FakeProfiles : public ProfileManager {
public:
    explicit FakeProfiles(Trace& trace) : trace(trace) {}
    void update(float) override
    {
        trace.push_back("profile");
        missionUpdatesSeen = Game::getInstance()->getMissionTracking().getUpdateCount();
    }
    Trace& trace;
    int missionUpdatesSeen = 0;
};

// A mode without a board. Neither override calls GameMode, so a step does nothing but leave its
// mark and the values the tests compare.
class FakeMode : public GameMode {
public:
    FakeMode(int32_t id, Trace& trace) : GameMode(id), trace(trace) {}
    void update(float) override
    {
        trace.push_back("mode");
        missionUpdatesSeen = Game::getInstance()->getMissionTracking().getUpdateCount();
    }
    void updateHR(float dt) override
    {
        trace.push_back("modeHR");
        stepHR = dt;
    }
    Trace& trace;
    int missionUpdatesSeen = 0;
    float stepHR = 0.0f;
};

// Notes in the trace when a probe posted during the tick is delivered.
class ProbeListener : public qz::tools::GlobalListener {
public:
    // Listens to both probes: the one the online step posts and the one that is posted in answer
    // to it during delivery.
    explicit ProbeListener(Trace& trace) : trace(trace)
    {
        notifier().addListener(this, "probe_from_online");
        notifier().addListener(this, "probe_from_delivery");
    }
    void onEvent(const std::string& name, const qz::tools::Any&) override
    {
        trace.push_back(name);
        // Only the first probe is answered. Answering the second as well would keep the queue
        // filled for good.
        if (name == "probe_from_online") {
            notifier().postEvent("probe_from_delivery");
        }
    }
    Trace& trace;
};

class GameTickTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        game = Game::getInstance();
        game->destroyGameMode();
        // Flushed before the fakes are installed, so leftovers from other tests are not delivered
        // while the fakes stand in.
        qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
        // The managers get plain pointers to members of this fixture, so TearDown has to take them
        // back before the fixture is destroyed.
        OnlineManager::setInstance(&online);
        ProfileManager::setInstance(&profiles);
    }
    void TearDown() override
    {
        // The mode goes first: a FakeMode holds a reference to the fixture's trace and must not
        // outlive it.
        game->destroyGameMode();
        OnlineManager::setInstance(nullptr);
        ProfileManager::setInstance(nullptr);
        // Probes can still be queued here, for example the answer posted by the last delivery of a
        // test. They are used up now, so they do not turn up in a later one.
        qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
    }

    FakeMode* startFakeMode(int32_t id)
    {
        // There is no delete here: the game takes the mode over, and destroyGameMode ends it.
        auto* mode = new FakeMode(id, trace);
        game->setGameMode(mode);
        return mode;
    }

    // Must stay declared before the two fakes, which bind to it when they are built. Members are
    // built in order of declaration and destroyed in reverse, so the trace also outlives them.
    Trace trace;
    FakeOnline online{trace};
    FakeProfiles profiles{trace};
    Game* game = nullptr;
};

TEST_F(GameTickTest, TickPollsFirstThenSetsTheFactorAndDeliversTheQueuedEventsLast)
{
    ProbeListener probes(trace);
    FakeMode* mode = startFakeMode(GameMode::CREATE);
    // Both counters run on for the whole process, so the starting values are kept and only the
    // differences compared.
    const int framesBefore = steamstub::state().runFrameCalls;
    const int missionUpdatesBefore = game->getMissionTracking().getUpdateCount();

    game->tick(0.05f);

    EXPECT_EQ(trace, (Trace{"online", "profile", "mode", "probe_from_online"}));
    EXPECT_EQ(online.seen.controllerFrames, framesBefore + 1) << "the controller is polled before the online step";
    // The factor is the step times 24: 0.05 s gives 1.2, which is below the upper limit of 2. The
    // online step already sees the new value.
    EXPECT_FLOAT_EQ(online.seen.frameFactor, 0.05f * 24.0f);
    EXPECT_FLOAT_EQ(Game::deltaTime, 0.05f);
    // The profile step still sees the old count and the mode step sees one more, so the missions
    // are stepped between the two.
    EXPECT_EQ(profiles.missionUpdatesSeen, missionUpdatesBefore) << "missions step after the profile";
    EXPECT_EQ(mode->missionUpdatesSeen, missionUpdatesBefore + 1) << "missions step before the mode";

    // What the delivery itself posts waits for the next tick.
    trace.clear();
    game->tick(0.05f);
    // The answer posted during the first tick's delivery stands ahead in the queue, so it arrives
    // before the probe posted in this tick.
    EXPECT_EQ(trace, (Trace{"online", "profile", "mode", "probe_from_delivery", "probe_from_online"}));
}

TEST_F(GameTickTest, ClockSecondsReachTheMissionsBeforeTheOnlineStepAndTheCreateSecondsOnlyInCreateMode)
{
    MissionTracking& missions = game->getMissionTracking();
    startFakeMode(GameMode::CREATE);
    const int seconds = missions.getEventCount(kClockSeconds);
    const int createSeconds = missions.getEventCount(kClockSecondsCreate);

    // A whole second per tick always completes one.
    game->tick(1.0f);
    // The online step's own snapshot already holds the new second, so the clock event is counted
    // earlier in the same tick.
    EXPECT_EQ(online.seen.clockSeconds, seconds + 1);
    EXPECT_EQ(missions.getEventCount(kClockSecondsCreate), createSeconds + 1);

    game->destroyGameMode();
    startFakeMode(GameMode::PLATFORMER);
    game->tick(1.0f);
    EXPECT_EQ(missions.getEventCount(kClockSeconds), seconds + 2);
    // The platformer's second raised the general count to 2 above the start, but the create count
    // stays where the create mode left it.
    EXPECT_EQ(missions.getEventCount(kClockSecondsCreate), createSeconds + 1);

    game->destroyGameMode();
    trace.clear();
    game->tick(1.0f);
    EXPECT_EQ(missions.getEventCount(kClockSeconds), seconds + 3) << "the clock runs without a mode";
    EXPECT_EQ(trace, (Trace{"online", "profile"}));
}

TEST_F(GameTickTest, HighRateTickSetsTheStepValuesAndStepsOnlyTheMode)
{
    FakeMode* mode = startFakeMode(GameMode::PLATFORMER);
    game->tickHR(1.0f / 60.0f);
    // Neither the online step nor the profile step runs at the high rate.
    EXPECT_EQ(trace, (Trace{"modeHR"}));
    EXPECT_FLOAT_EQ(mode->stepHR, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(Game::deltaTime, 1.0f / 60.0f);
    // 1/60 s times 24 gives 0.4. Both kinds of tick write the same two static values, so a reader
    // sees those of whichever ran last.
    EXPECT_FLOAT_EQ(Game::frameFactor, 0.4f);

    // A step of 1/12 s or longer gives exactly 2.
    game->tickHR(0.25f);
    // 0.25 s times 24 would be 6 and is held at 2. In the next check 1/12 s times 24 reaches 2
    // just at the limit.
    EXPECT_EQ(Game::frameFactor, 2.0f);
    game->tick(1.0f / 12.0f);
    EXPECT_EQ(Game::frameFactor, 2.0f);

    game->destroyGameMode();
    trace.clear();
    // The step values are set even when there is no mode to step: 0.02 s times 24 gives 0.48.
    game->tickHR(0.02f);
    EXPECT_TRUE(trace.empty());
    EXPECT_FLOAT_EQ(Game::frameFactor, 0.48f);
}

TEST(SecondsClockTest, ALongStepSpreadsItsSecondsOverTheFollowingTicks)
{
    struct Step {
        float dt;
        bool second;
        float left;
    };
    // At most one second is reported per call. 2.5 reports one and leaves 1.5; the next call adds
    // nothing, reports one and leaves 0.5; the third has less than a second and reports none. Then
    // 0.5 + 0.25 = 0.75 is still short, and another 0.25 reaches exactly 1, which counts and
    // leaves 0. These numbers are exact in binary, so rounding plays no part.
    const Step steps[] = {
        {2.5f, true, 1.5f}, {0.0f, true, 0.5f}, {0.0f, false, 0.5f}, {0.25f, false, 0.75f}, {0.25f, true, 0.0f},
    };
    SecondsClock clock;
    for (const Step& step : steps) {
        EXPECT_EQ(clock.advance(step.dt), step.second) << "dt " << step.dt;
        EXPECT_FLOAT_EQ(clock.getAccumulated(), step.left);
    }
}

TEST_F(GameTickTest, ModePauseOperationsAnswerWhetherAModeExists)
{
    EXPECT_FALSE(game->pauseGameMode());
    EXPECT_FALSE(game->resumeGameMode());
    // Pause and resume answer false when there is no mode, so the result of togglePause cannot be
    // used to find out whether one exists.
    EXPECT_TRUE(game->togglePause()) << "true also without a mode";

    FakeMode* mode = startFakeMode(GameMode::CREATE);
    EXPECT_TRUE(game->togglePause());
    EXPECT_TRUE(mode->isPaused());
    EXPECT_TRUE(game->togglePause());
    EXPECT_FALSE(mode->isPaused());
    EXPECT_TRUE(game->pauseGameMode());
    EXPECT_TRUE(mode->isPaused());
    EXPECT_TRUE(game->resumeGameMode());
    EXPECT_FALSE(mode->isPaused());
}

// The real profile manager stands behind the chain, so only the online step is faked here.
class StartUpChainTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The profile manager reads and writes its saves here; the game's level table comes along.
        const std::string levels = testsupport::TempStorage::readAll("GameResources/Config/levels.json");
        // The level table has to be read before this line and written back after it, because the
        // storage takes over the paths from here on.
        storage = std::make_unique<testsupport::TempStorage>();
        storage->writeBundleFile("GameResources/Config/levels.json", levels);
        game = Game::getInstance();
        game->destroyGameMode();
        // The online stand-in reports its login once per run; let that chain end first.
        OnlineManager::getInstance()->update(0.0f);
        // What a delivery posts waits for the next round, so one dispatch would stop partway
        // through the market, store and profile chain.
        for (int i = 0; i < 3; ++i) {
            qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
        }
        // Drops the profile that the chain just flushed may have brought up.
        ProfileManager::getInstance().setCurrentProfile(nullptr);
    }
    void TearDown() override
    {
        ProfileManager::getInstance().setCurrentProfile(nullptr);
        // Done while the storage still exists; the fixture's members are destroyed only after
        // TearDown.
        qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
    }
    Game* game = nullptr;
    // Held by pointer so that SetUp decides when it begins; a plain member would exist before the
    // level table could be read.
    std::unique_ptr<testsupport::TempStorage> storage;
};

TEST_F(StartUpChainTest, LoginResultBringsUpTheMarketTheStoreThenTheProfileOneTickApart)
{
    testsupport::EventRecorder events({"store_initialized", "profile_created", "profile_loaded"});
    // A successful login, a failed one and the loaded main menu must each start the same chain, so
    // the game also gets its profile offline.
    for (const char* login : {"online_logged_in", "online_logged_error", "main_menu_loaded"}) {
        SCOPED_TRACE(login);
        events.clear();
        ProfileManager::getInstance().setCurrentProfile(nullptr);
        // Posted, so it is delivered at the end of the first tick. The second tick delivers the
        // market's answer, the third "store_initialized" and the fourth the profile's event.
        qz::tools::GlobalNotifier::getInstance().postEvent(login);

        game->tick(0.045f);
        EXPECT_EQ(events.received().size(), 0u) << "the market's answer waits for the next tick";
        game->tick(0.045f);
        EXPECT_EQ(events.received().size(), 0u) << "and the store's for the one after";
        game->tick(0.045f);
        ASSERT_EQ(events.received().size(), 1u);
        EXPECT_EQ(events.received()[0].name, "store_initialized");
        game->tick(0.045f);
        ASSERT_EQ(events.received().size(), 2u);
        // The first start of the run makes and saves the first profile; later ones load it.
        EXPECT_TRUE(events.received()[1].name == "profile_created" || events.received()[1].name == "profile_loaded")
            << events.received()[1].name;
        EXPECT_TRUE(ProfileManager::getInstance().isProfileLoaded());
    }
}

TEST_F(StartUpChainTest, AFirstProfileNeedsTheMissionsOfTheFirstLevel)
{
    // This test does not run composeGame, so it installs the profile host itself before a default
    // profile is made.
    installProfileHost();
    MissionTracking& tracking = game->getMissionTracking();
    tracking.loadMissionsToLevelTable();
    ASSERT_GT(tracking.getLevelCount(), 0u) << "the game's level table";
    EXPECT_EQ(Profile::createDefault()->getMissionsToNextLevel(), tracking.getMissionsToLevel(0));
    // If the table held the same number as the record's default, the comparison above would pass
    // without the table being used.
    EXPECT_NE(tracking.getMissionsToLevel(0), Profile::DEFAULT_MISSIONS_TO_NEXT_LEVEL)
        << "the table, not the record's default, decides";
}

TEST_F(StartUpChainTest, ProfileEventsSetTheVolumesAndOnlyTheFirstCountsTheSession)
{
    auto profile = std::make_shared<Profile>();
    ProfileManager::getInstance().setCurrentProfile(profile);
    auto& sound = qz::tools::SoundEngine::getInstance();

    profile->setSfxVolume(0.5f);
    profile->setMusicVolume(0.75f);
    // Sent and not posted, so the volumes can be checked on the next line without a tick.
    qz::tools::GlobalNotifier::getInstance().sendEvent("profile_loaded");
    EXPECT_FLOAT_EQ(sound.getCategoryVolume("sfx"), 0.5f);
    EXPECT_FLOAT_EQ(sound.getCategoryVolume("music"), 0.75f);
    const int launches = profile->getLaunchCount();
    // The exact number depends on whether an earlier test in this process has already had its
    // session counted, so only an upper limit can be checked.
    EXPECT_LE(launches, 2) << "one session per process at most";

    // Differs from the 0.5 set before, so the check shows that the second event applied the
    // volumes again.
    profile->setSfxVolume(0.125f);
    qz::tools::GlobalNotifier::getInstance().sendEvent("profile_created");
    EXPECT_FLOAT_EQ(sound.getCategoryVolume("sfx"), 0.125f);
    EXPECT_EQ(profile->getLaunchCount(), launches) << "a second profile event only sets the volumes";
    EXPECT_TRUE(OnlineManager::getInstance()->isSocialStarted());
}

} // namespace

namespace {

TEST(GameMissionEvents, TheMissionTrackerCountsEveryGameEventPostedToTheOutbox)
{
    MissionTracking& missions = Game::getInstance()->getMissionTracking();
    const StringHash opened("open_SettingsPopup");
    const int before = missions.getEventCount(opened);
    postGameEvent(opened);
    postGameEvent(opened);
    // No tick and no dispatch happens in between, so the outbox hands events to the tracker at
    // once, and two equal events count as two.
    EXPECT_EQ(missions.getEventCount(opened), before + 2);
}

} // namespace
