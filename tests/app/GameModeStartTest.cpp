/*
 * Drives the create, platformer, puzzle and story starts of the game singleton and checks what
 * they leave behind: the current mode, its board, the profile's score, the log lines and the start
 * event. The game, the notifier, the managers and the particle depot are process-wide, so the
 * fixture brings them to a known state before a test and drops the mode, profile and campaign
 * afterwards. A listener built with the fixture counts the announcements and notes which mode was
 * current on delivery. Failed starts get their own tests, because they differ in whether a
 * half-made mode stays current.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/Game.h"
#include "entities/EntityManager.h"
#include "foundation/GlobalNotifier.h"
#include "modes/GameMode.h"
#include "progress/Profile.h"
#include "render/KRVCamera.h"
#include "story/StoryManager.h"
#include "support/LogCapture.h"
#include "support/ParticleTestElements.h"
#include "support/TempStorage.h"
#include "support/TestModeHost.h"
#include "world/GameBoard.h"
#include "world/ParticleDescriptor.h"
#include "world/WorldModel.h"

namespace {

// Hears "start_game_mode" and notes what the game looked like at that moment.
class StartListener : public qz::tools::GlobalListener {
public:
    // Subscribes while the fixture is being built, which is before SetUp runs. GoogleTest builds a
    // new fixture for each test, so the count starts at 0 again.
    StartListener() { notifier().addListener(this, Game::START_GAME_MODE_EVENT); }
    void onEvent(const std::string&, const qz::tools::Any&) override
    {
        ++heard;
        GameMode* mode = Game::getCurrentMode();
        // Read during delivery, so a test can tell that the new mode is already current when
        // listeners hear of it; 0 stands for no mode.
        modeAtEvent = mode != nullptr ? mode->getModeId() : 0;
    }
    int heard = 0;
    int32_t modeAtEvent = 0;
};

class GameModeStartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Events still queued by an earlier test are delivered now, not in the middle of this one.
        qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
        Game::getInstance()->destroyGameMode();
        profile = std::make_shared<Profile>();
        // A score other than 0 lets the tests tell a start that resets the score from one that
        // keeps it.
        profile->addScore(250);
        ProfileManager::getInstance().setCurrentProfile(profile);
        // A depot holding only the test elements: every start must replace them.
        testsupport::useTestElements();
        // Precondition of depotsWereReloaded: a missing "Faller" proves a reload only if it was
        // there before the start.
        ASSERT_NE(ParticleDescriptorDepot::getInstance()->getDescriptor("Faller"), nullptr);
    }
    void TearDown() override
    {
        // The singletons outlive the fixture, so whatever stayed in them would reach the next
        // test.
        Game::getInstance()->destroyGameMode();
        ProfileManager::getInstance().setCurrentProfile(nullptr);
        StoryManager::getInstance().setCurrentCampaign(nullptr);
    }
    // Looks for the test element that SetUp put in: a start that reloads the descriptors wipes it
    // out. The answer is meaningful only after a start, and only once per SetUp.
    static bool depotsWereReloaded()
    {
        return ParticleDescriptorDepot::getInstance()->getDescriptor("Faller") == nullptr;
    }

    // A world record whose small map lies in the storage.
    WorldModel playableWorld(const std::string& title)
    {
        WorldModel world;
        world.setTitle(title);
        world.setMapFile("start.map");
        world.setThumbnail("start.png");
        // The record names only "start.map"; the file itself lies under "Worlds/". Its size of 12
        // by 8 is what a test can recognise on the board afterwards.
        storage.writeStorageFile("Worlds/start.map", R"({"GameBoard": {"size": {"width": 12, "height": 8}}})");
        return world;
    }

    testsupport::TempStorage storage;
    std::shared_ptr<Profile> profile;
    // The gameplay scene runs: the modes step their worlds.
    testsupport::TestModeHost host;
    StartListener listener;
    Game* game = Game::getInstance();
};

TEST_F(GameModeStartTest, CreateModeStartsOnANewBoardAndAnnouncesItAtOnce)
{
    // Width and height differ, so swapped arguments would show.
    game->startCreateMode(240, 160);
    EXPECT_TRUE(depotsWereReloaded());
    ASSERT_NE(game->getGameMode(), nullptr);
    EXPECT_EQ(game->getGameMode()->getModeId(), GameMode::CREATE);
    ASSERT_NE(game->getGameMode()->getBoard(), nullptr);
    EXPECT_EQ(game->getGameMode()->getBoard()->getWidth(), 240u);
    EXPECT_EQ(game->getGameMode()->getBoard()->getHeight(), 160u);
    // Nothing dispatches the queue between the start and this check, so a count of 1 means the
    // event was delivered inside startCreateMode.
    EXPECT_EQ(listener.heard, 1) << "sent, not queued";
    EXPECT_EQ(listener.modeAtEvent, GameMode::CREATE);
    EXPECT_EQ(profile->getScore(), 250) << "the editor keeps the score";
}

TEST_F(GameModeStartTest, AFailedCreateStartLogsAndKeepsTheModeWithoutAnnouncingIt)
{
    testsupport::LogCapture log;
    game->startCreateMode(0, 0);
    // The descriptors are replaced even though the start then fails, so a failed start is not free
    // of side effects.
    EXPECT_TRUE(depotsWereReloaded());
    EXPECT_TRUE(log.contains("[GameMode::init] Failed to create gameboard (0, 0)"));
    EXPECT_TRUE(log.contains("[Game::startCreateMode] Failed to initialize Game Mode CREATE"));
    ASSERT_NE(game->getGameMode(), nullptr);
    EXPECT_EQ(game->getGameMode()->getBoard(), nullptr);
    EXPECT_EQ(listener.heard, 0);
    // The half-made mode is stepped harmlessly.
    game->getGameMode()->update(1.0f / 22.0f);
    game->getGameMode()->updateHR(1.0f / 60.0f);
}

TEST_F(GameModeStartTest, PlatformerStartPreparesScoreRunnerFlagPlayTimeAndCountdown)
{
    for (const bool runner : {true, false}) {
        game->destroyGameMode();
        // The start resets the score, so without new points the second round would find 0 whatever
        // the start did. The rounds begin with 500 and 250 points.
        profile->addScore(250);
        // A campaign is already set, so finding the title "Hills" later shows that the start
        // replaced it.
        auto campaign = std::make_unique<StoryCampaign>("Earlier");
        StoryManager::getInstance().setCurrentCampaign(std::move(campaign));
        WorldModel world = playableWorld("Hills");
        if (runner) {
            world.addTag("Runner");
        }
        game->startPlatformerMode(world, "GeneralScripts/Platformer.script", false, true);
        GameMode* mode = game->getGameMode();
        ASSERT_NE(mode, nullptr);
        EXPECT_EQ(mode->getModeId(), GameMode::PLATFORMER);
        EXPECT_EQ(mode->getBoard()->getEntityManager()->runnerMode, runner);
        EXPECT_EQ(profile->getScore(), 0);
        EXPECT_EQ(mode->playTime, 0.0f);
        // The tag goes in as "Runner" and is asked for as "runner": the lookup must not depend on
        // upper or lower case.
        EXPECT_TRUE(mode->getBoard()->getWorldModel().hasTag("runner") == runner);
        EXPECT_FALSE(mode->getBoard()->getIsCountdownTimerRunning()) << "a world without a countdown stays idle";
        EXPECT_EQ(mode->getBoard()->getWidth(), 12u) << "the world is read into the board";
        EXPECT_NE(mode->getBackupBoard(), nullptr) << "with a checkpoint to restart from";
        ASSERT_NE(StoryManager::getInstance().getCurrentCampaign(), nullptr);
        EXPECT_EQ(StoryManager::getInstance().getCurrentCampaign()->getWorldModel().getTitle(), "Hills");
    }
    // One announcement for each of the two rounds.
    EXPECT_EQ(listener.heard, 2);
}

TEST_F(GameModeStartTest, AFailedPuzzleStartLeavesNoModeAndSendsNothing)
{
    testsupport::LogCapture log;
    WorldModel world;
    game->startPuzzleMode(world, "../../outside", false);
    EXPECT_TRUE(depotsWereReloaded());
    EXPECT_TRUE(log.contains("[Game::startPuzzleMode] Failed to initialize Game Mode PUZZLE"));
    // Unlike a failed create, platformer or story start, a failed puzzle start leaves no current
    // mode, so code that follows must expect null here.
    EXPECT_EQ(game->getGameMode(), nullptr);
    EXPECT_EQ(listener.heard, 0);
}

TEST_F(GameModeStartTest, PuzzleStartRunsItsScript)
{
    game->startPuzzleMode(playableWorld("Mirrors"), "LaserPuzzle", false);
    ASSERT_NE(game->getGameMode(), nullptr);
    EXPECT_EQ(game->getGameMode()->getModeId(), GameMode::PUZZLE);
    EXPECT_EQ(profile->getScore(), 0);
    EXPECT_EQ(listener.heard, 1);
    EXPECT_EQ(listener.modeAtEvent, GameMode::PUZZLE);
}

TEST_F(GameModeStartTest, APlatformerWhoseWorldCannotBeReadStaysWithoutBoard)
{
    WorldModel world;
    world.setTitle("Nowhere");
    // No such file is written to the storage, so the world cannot be read into a board.
    world.setMapFile("nowhere.map");
    testsupport::LogCapture log;
    game->startPlatformerMode(world, "GeneralScripts/Platformer.script", false, true);
    EXPECT_TRUE(log.contains("[Game::startPlatformerMode] Failed to initialize Game Mode PLATFORMER"));
    ASSERT_NE(game->getGameMode(), nullptr) << "the half-made mode stays current";
    EXPECT_EQ(game->getGameMode()->getBoard(), nullptr);
    EXPECT_EQ(listener.heard, 0);
    // The mode stays current and can still be stepped, so update must cope with a null board.
    game->getGameMode()->update(1.0f / 22.0f);
}

TEST_F(GameModeStartTest, StoryStartAndItsFailure)
{
    game->startStoryMode("1 - Campaign", 2);
    ASSERT_NE(game->getGameMode(), nullptr);
    EXPECT_EQ(game->getGameMode()->getModeId(), GameMode::STORY);
    EXPECT_EQ(profile->getScore(), 0);
    EXPECT_EQ(listener.heard, 1);

    // Removed first, so that the mode found after the second start can only come from that start.
    game->destroyGameMode();
    testsupport::LogCapture log;
    game->startStoryMode("", 0);
    EXPECT_TRUE(log.contains("[Game::startStoryMode] Failed to initialize Game Mode STORY"));
    ASSERT_NE(game->getGameMode(), nullptr) << "the half-made story mode stays current";
    // Still the 1 from the successful start above; the failed one adds nothing.
    EXPECT_EQ(listener.heard, 1);
}

TEST_F(GameModeStartTest, AModeStepsItsBoardAndTheCurrentModesPauseHoldsTheBoard)
{
    game->startCreateMode(30, 30);
    GameMode* mode = game->getGameMode();
    GameBoard* board = mode->getBoard();
    const float before = board->getClock().getTimeAcc();
    mode->update(1.0f);
    EXPECT_GT(board->getClock().getTimeAcc(), before);
    // Compared after a step, by which time the board must hold the mode's own camera.
    EXPECT_EQ(board->getCamera(), mode->getCamera());
    EXPECT_EQ(mode->playTime, 1.0f);
    mode->pause();
    const float paused = board->getClock().getTimeAcc();
    // The mode is still stepped while paused; the board's clock must stand still all the same.
    mode->update(1.0f);
    EXPECT_EQ(board->getClock().getTimeAcc(), paused);
}

} // namespace
