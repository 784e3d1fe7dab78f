// The story's host in the game: what a story level learns from and does to the running game.

#include <gtest/gtest.h>

#include <memory>

#include "app/CompositionRoot.h"
#include "app/Game.h"
#include "app/GameStoryHost.h"
#include "foundation/GlobalNotifier.h"
#include "modes/GameMode.h"
#include "progress/Profile.h"
#include "render/KRVCamera.h"
#include "support/ParticleTestElements.h"
#include "world/GameBoard.h"
#include "world/ParticleGrid.h"

namespace {

// One host object serves a whole test while modes come and go, so it has to look up the running
// mode at each call and cannot keep one from its construction.
class GameStoryHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
        testsupport::useTestElements();
        game->destroyGameMode();
    }
    void TearDown() override
    {
        game->destroyGameMode();
        ProfileManager::getInstance().setCurrentProfile(nullptr);
    }

    Game* game = Game::getInstance();
    GameStoryHost host;
};

TEST_F(GameStoryHostTest, TheLaunchInstallsIt)
{
    composeGame();
    // The pointer form of dynamic_cast gives null for a host of another type, so this checks the
    // installed type and not merely that some host exists.
    EXPECT_NE(dynamic_cast<GameStoryHost*>(&StoryHost::get()), nullptr);
}

TEST_F(GameStoryHostTest, AnswersFromTheRunningModeAndItsBoard)
{
    EXPECT_EQ(host.getModeId(), 0) << "no mode";
    EXPECT_FALSE(host.isPlayPaused());
    // Without a mode the ownership question is answered with yes, while the pause question above
    // is answered with no.
    EXPECT_TRUE(host.isWorldOwnedByCurrentUser());
    host.stopCountdown(); // nothing to stop

    game->startCreateMode(20, 10);
    ASSERT_NE(game->getGameMode(), nullptr);
    EXPECT_EQ(host.getModeId(), GameMode::CREATE);
    game->pauseGameMode();
    EXPECT_TRUE(host.isPlayPaused());
    game->resumeGameMode();
    EXPECT_FALSE(host.isPlayPaused());

    GameBoard* board = game->getGameMode()->getBoard();
    board->getWorldModel().setPlayOnly(true);
    EXPECT_TRUE(host.isPlayOnlyWorld());
    board->setCountdownTotalTime(30.0f);
    // The reset comes after the total is set, so that the remaining time starts from 30. Adding 5
    // gives 35 exactly, as no step runs in between to use up time.
    board->resetCountdownTimer();
    board->startCountdownTimer();
    host.addCountdownSeconds(5.0f);
    EXPECT_EQ(board->getCountdownRemainingTime(), 35.0f);
    host.stopCountdown();
    EXPECT_FALSE(board->getIsCountdownTimerRunning());
}

TEST_F(GameStoryHostTest, TheCameraGoesBackToTheLevelsHomeViewOnlyWhenOneWasKept)
{
    game->startCreateMode(200, 100);
    KRVCamera* camera = game->getGameMode()->getCamera();
    // No step has run yet, so the test gives the camera its board itself before placing it.
    camera->setBoard(*game->getGameMode()->getBoard());
    camera->setPosition(cocos2d::Vec2(3.0f, 4.0f));
    const cocos2d::Vec2 before = camera->getTarget();
    host.resetCameraToLevelStart();
    EXPECT_EQ(camera->getTarget(), before) << "no home view kept yet";
    // Makes sure the position really took effect; an unchanged target would otherwise say little
    // about the reset.
    ASSERT_EQ(before, cocos2d::Vec2(3.0f, 4.0f));

    // The first two numbers come back as the camera's target after the reset.
    camera->storedView = KRVCamera::StoredView{-2.0f, 1.0f, 1.0f};
    host.resetCameraToLevelStart();
    EXPECT_EQ(camera->getTarget(), cocos2d::Vec2(-2.0f, 1.0f));
}

TEST_F(GameStoryHostTest, ProfileFlagsAndTheMissionTracker)
{
    EXPECT_TRUE(host.getProfileFlag("FTUE_MAIN_MENU_PLAY_DONE", true)) << "no profile: the default";
    auto profile = std::make_shared<Profile>();
    // Stored as the opposite of the default passed below, so the answer shows whether it came from
    // the profile.
    profile->getFlags().setBool("FTUE_MAIN_MENU_PLAY_DONE", false);
    ProfileManager::getInstance().setCurrentProfile(profile);
    EXPECT_FALSE(host.getProfileFlag("FTUE_MAIN_MENU_PLAY_DONE", true));

    const StringHash won("level_won (Hills) (2)");
    // The tracker belongs to the game and keeps its counts between tests, so only the difference
    // is checked.
    const int before = game->getMissionTracking().getEventCount(won);
    host.tellMissionTracker(won);
    EXPECT_EQ(game->getMissionTracking().getEventCount(won), before + 1);
}

// What a level's defeat and restart ask of the running mode: its campaign type and world
// difficulty, its controlled character, its locks and its return to the checkpoint.
TEST_F(GameStoryHostTest, TheLevelsQuestionsAndRequestsReachTheRunningMode)
{
    EXPECT_EQ(host.getCampaignType(), 0) << "no mode";
    EXPECT_EQ(host.getWorldDifficulty(), "default");
    EXPECT_EQ(host.getControlledCharacterType(), "");
    // Both requests are made without a mode and must simply do nothing.
    host.unlockAll();          // nothing to unlock
    host.restoreWorldBackup(); // nothing to restore

    game->startCreateMode(20, 10);
    GameMode* mode = game->getGameMode();
    ASSERT_NE(mode, nullptr);
    mode->setCampaignType(GameMode::CAMPAIGN_RUNNER);
    EXPECT_EQ(host.getCampaignType(), GameMode::CAMPAIGN_RUNNER);

    // Everything is locked first; otherwise the single unlock of "Brush" could not be told from a
    // tool that was open anyway. "Line" shows that the others stay locked until unlockAll.
    mode->lockAll();
    EXPECT_FALSE(mode->isUnlocked("Brush"));
    host.unlock("Brush");
    EXPECT_TRUE(mode->isUnlocked("Brush"));
    EXPECT_FALSE(mode->isUnlocked("Line"));
    host.unlockAll();
    EXPECT_TRUE(mode->isUnlocked("Line"));

    // The checkpoint comes back: a cell painted after it is gone again.
    GameBoard* board = mode->getBoard();
    // The backup is made by a direct call with the event's name and an empty payload, and it must
    // come before the cell is painted.
    mode->makeBackup(GameMode::GAME_STATE_SAVED_EVENT, qz::tools::Any());
    ASSERT_NE(board->getGrid()->addParticle(5, 5, StringHash("Sand")), nullptr);
    host.restoreWorldBackup();
    // The board is fetched from the mode again, so the check does not rely on the earlier pointer
    // surviving the restore.
    ASSERT_NE(mode->getBoard(), nullptr);
    EXPECT_EQ(mode->getBoard()->getGrid()->getParticle(5, 5), nullptr);
}

} // namespace
