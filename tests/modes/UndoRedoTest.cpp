// Undo and redo with the one backup board, the reload of a world read from its file, the
// restores of the play modes and what a failed backup does.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "WorldFilesFixture.h"
#include "modes/GameModePlay.h"
#include "progress/Profile.h"
#include "render/KRVCamera.h"
#include "support/EventRecorder.h"
#include "support/LogCapture.h"

using namespace modetest;

namespace {

// The cases build their own modes, since editor, puzzle, platformer and story differ in how they
// go back to a checkpoint.
class UndoRedoTest : public WorldFilesFixture {
protected:
    void TearDown() override
    {
        // The budget and the current profile are global, so both are reset here. Otherwise the
        // 1024 set by one case could make the boards of the next one fail.
        GameBoard::setMemoryBudget(0);
        ProfileManager::getInstance().setCurrentProfile(nullptr);
        WorldFilesFixture::TearDown();
    }

    testsupport::EventRecorder events{{"game_state_saved"}};
};

TEST_F(UndoRedoTest, UndoGoesBackToTheCheckpointAndASecondUndoIsTheRedo)
{
    auto editor = editorWith(worldNamed("Strokes"), 20, 20);
    put(*editor->getBoard(), 2, 2, "Rock");
    // The checkpoint holds Rock but not Sand, which is put afterwards. The cell at 3,3 therefore
    // tells which of the two boards is in play.
    editor->makeBackup("game_state_saved", qz::tools::Any());
    GameBoard* backup = editor->getBackupBoard();
    ASSERT_NE(backup, nullptr);
    put(*editor->getBoard(), 3, 3, "Sand");

    // Each undo exchanges the boards: the first puts the one with only Rock in play, the second
    // the one with Rock and Sand. Repeating the pair shows that neither board is altered by the
    // exchange.
    for (int round = 0; round < 3; ++round) {
        editor->undo();
        EXPECT_EQ(typeAt(*editor->getBoard(), 2, 2), "Rock");
        EXPECT_EQ(typeAt(*editor->getBoard(), 3, 3), "") << "before the stroke";
        editor->undo();
        EXPECT_EQ(typeAt(*editor->getBoard(), 3, 3), "Sand") << "the stroke is back";
    }
    // The two boards take turns; no third one is made.
    EXPECT_TRUE(editor->getBackupBoard() == backup || editor->getBoard() == backup);
    // The board an undo displaced may still have code on the stack until the step ends; a
    // backup made after that step reuses it.
    editor->update(1.0f / 60.0f);
    editor->makeBackup("game_state_saved", qz::tools::Any());
    EXPECT_TRUE(editor->getBackupBoard() == backup || editor->getBoard() == backup) << "the backup is reused";

    events.dispatch();
    // The two makeBackup() calls account for both events. The six undos in between announced
    // nothing under this name.
    EXPECT_EQ(events.count("game_state_saved"), 2) << "posted, one per checkpoint";
    EXPECT_TRUE(editor->isModifiedSinceSave());
    EXPECT_EQ(editor->getBoard()->getCamera(), editor->getCamera()) << "the board in play is seen through the camera";
}

// Playing the world is no change of it: its checkpoint is taken for undo, but a world with nothing
// unsaved still has nothing unsaved, and an edited one stays edited.
TEST_F(UndoRedoTest, APlayCheckpointLeavesTheWorldsUnsavedStateAsItWas)
{
    auto editor = editorWith(worldNamed("Played"), 12, 12);
    put(*editor->getBoard(), 2, 2, "Rock");
    // Writing into the grid does not mark the world as modified; the mark comes with an edit's
    // checkpoint. Without this check, the false expected after the play checkpoint would prove
    // little.
    ASSERT_FALSE(editor->isModifiedSinceSave());
    editor->makePlayCheckpoint();
    ASSERT_NE(editor->getBackupBoard(), nullptr) << "undo has the world of the play's start";
    EXPECT_FALSE(editor->isModifiedSinceSave()) << "only played";
    events.dispatch();
    // The play checkpoint posts the same event as an edit's, so only the unsaved mark tells the
    // two apart.
    EXPECT_EQ(events.count("game_state_saved"), 1);
    put(*editor->getBoard(), 3, 3, "Sand");
    editor->undo();
    EXPECT_EQ(typeAt(*editor->getBoard(), 3, 3), "") << "back to the play's start";

    editor->makeBackup("game_state_saved", qz::tools::Any());
    ASSERT_TRUE(editor->isModifiedSinceSave()) << "an edit's checkpoint";
    // The play checkpoint neither sets nor clears the mark: it stayed false above, and here it has
    // to stay true.
    editor->makePlayCheckpoint();
    EXPECT_TRUE(editor->isModifiedSinceSave()) << "played after an edit, the edit is still unsaved";
}

TEST_F(UndoRedoTest, TheUndoEventRunsUndoOnTheMode)
{
    auto editor = editorWith(worldNamed("Event"), 10, 10);
    editor->makeBackup("game_state_saved", qz::tools::Any());
    put(*editor->getBoard(), 4, 4, "Rock");
    // The mode listens for this event itself, and sendEvent runs the undo before it returns, so
    // the cell can be checked at once.
    qz::tools::GlobalNotifier::getInstance().sendEvent(GameMode::UNDO_REDO_EVENT);
    EXPECT_EQ(typeAt(*editor->getBoard(), 4, 4), "");
}

TEST_F(UndoRedoTest, AfterALoadTheFirstUndoReadsTheFileAgainAndLeavesNoBackup)
{
    auto saved = editorWith(worldNamed("From file", "fromfile.map"), 16, 12);
    put(*saved->getBoard(), 5, 5, "Rock");
    saved->save("Worlds", false);

    GameModePuzzle mode;
    // The board starts at 1 x 1, where cell 5,5 does not exist. The Rock found there later can
    // only come from the file.
    ASSERT_TRUE(mode.createGameBoard(1, 1));
    ASSERT_TRUE(mode.load(worldNamed("From file", "fromfile.map")));
    EXPECT_EQ(mode.getBackupBoard(), nullptr);
    put(*mode.getBoard(), 8, 8, "Sand");
    mode.getBoard()->getGrid()->removeParticleAt(5, 5);

    // There is no backup after the load, so this undo reads the file again. Both edits go: the
    // removed Rock returns and the added Sand disappears. No backup is left either, so there is no
    // edited board for a second undo to bring back.
    mode.undo();
    EXPECT_EQ(typeAt(*mode.getBoard(), 5, 5), "Rock");
    EXPECT_EQ(typeAt(*mode.getBoard(), 8, 8), "");
    EXPECT_EQ(mode.getBackupBoard(), nullptr);
    EXPECT_TRUE(mode.getBoard()->loaded);

    // A world that never came from a file: nothing to go back to.
    auto fresh = editorWith(worldNamed("New"), 6, 6);
    put(*fresh->getBoard(), 1, 1, "Rock");
    // With neither a backup nor a file behind the world, undo has to leave the board as it is and
    // not clear it.
    fresh->undo();
    EXPECT_EQ(typeAt(*fresh->getBoard(), 1, 1), "Rock");
}

TEST_F(UndoRedoTest, ABackupThatCannotBeMadeIsLoggedOnceAndAnnouncesNothing)
{
    auto editor = editorWith(worldNamed("Big"), 64, 64);
    // Set only after the editor has its board, which must still be created. The board has 64 x 64
    // = 4096 cells, so a second one exceeds 1024 even at one unit per cell.
    GameBoard::setMemoryBudget(1024);
    testsupport::LogCapture log;
    editor->makeBackup("game_state_saved", qz::tools::Any());
    EXPECT_EQ(log.count("[GameMode::init] Failed to create a backup world. UNDO/REDO functionality is going to be "
                        "disabled"),
              1);
    EXPECT_EQ(editor->getBackupBoard(), nullptr);
    // The unsaved mark and the event belong to a backup that succeeded. After a failure neither
    // may appear, or listeners would count on a checkpoint that does not exist.
    EXPECT_FALSE(editor->isModifiedSinceSave());
    events.dispatch();
    EXPECT_EQ(events.count("game_state_saved"), 0);
    put(*editor->getBoard(), 3, 3, "Rock");
    editor->undo();
    EXPECT_EQ(typeAt(*editor->getBoard(), 3, 3), "Rock") << "nothing to undo to";
}

TEST_F(UndoRedoTest, UndoBringsBackTheCheckpointsLookAndTheScoreRestoreFollowsTheCheckpoint)
{
    auto profile = std::make_shared<Profile>();
    ProfileManager::getInstance().setCurrentProfile(profile);
    GameModePuzzle mode;
    ASSERT_TRUE(mode.createGameBoard(12, 12));
    profile->addScore(40);
    const std::string original = mode.getBoard()->getBackground().name;
    // If the board already had this name, the checks below could not tell the checkpoint's look
    // from the changed one.
    ASSERT_NE(original, "Night");
    // Taken at a score of 40. The 50 added next makes 90, and the restore has to bring it back to
    // 40.
    mode.makeBackup("game_state_saved", qz::tools::Any());
    profile->addScore(50);
    mode.getBoard()->getBackground().name = "Night";
    // Cleared by hand, so that the true expected at the end can only have been set by the undo.
    mode.getBoard()->getBackground().changed = false;

    mode.restoreCheckpoint();
    EXPECT_EQ(profile->getScore(), 40);
    EXPECT_EQ(mode.getBoard()->getBackground().name, original);
    // The restore exchanged the boards, so the one named Night became the backup and this undo
    // brings it back. Had the restore copied the checkpoint over the board, Night would have been
    // lost.
    mode.undo();
    EXPECT_EQ(mode.getBoard()->getBackground().name, "Night");
    EXPECT_TRUE(mode.getBoard()->getBackground().changed) << "the render layer rebuilds the background";
}

TEST_F(UndoRedoTest, PlayAgainCopiesTheCheckpointBackAndKeepsIt)
{
    GameModePlatformer mode;
    ASSERT_TRUE(mode.createGameBoard(10, 10));
    put(*mode.getBoard(), 1, 1, "Rock");
    mode.makeBackup("game_state_saved", qz::tools::Any());
    // Kept to tell a copy from an exchange: after play_again the same board object has to be in
    // play, with the checkpoint's content.
    GameBoard* board = mode.getBoard();
    // The second round works only if the first restart left the checkpoint untouched.
    for (int round = 0; round < 2; ++round) {
        mode.getBoard()->getGrid()->removeParticleAt(1, 1);
        put(*mode.getBoard(), 6, 6, "Sand");
        qz::tools::GlobalNotifier::getInstance().sendEvent("play_again");
        EXPECT_EQ(typeAt(*mode.getBoard(), 1, 1), "Rock") << round;
        EXPECT_EQ(typeAt(*mode.getBoard(), 6, 6), "") << round;
        EXPECT_EQ(mode.getBoard(), board) << "copied back, not exchanged";
        EXPECT_EQ(typeAt(*mode.getBackupBoard(), 1, 1), "Rock") << "the checkpoint stays for the next restart";
    }
}

TEST_F(UndoRedoTest, RestartEventsOfTheStoryAndThePuzzle)
{
    GameModeStory story;
    ASSERT_TRUE(story.createGameBoard(10, 10));
    // Both restart events arrive before there is a checkpoint. They must be ignored and must not
    // create one.
    qz::tools::GlobalNotifier::getInstance().sendEvent("undo_defeat_world");
    qz::tools::GlobalNotifier::getInstance().sendEvent("play_again");
    EXPECT_EQ(story.getBackupBoard(), nullptr) << "without a checkpoint nothing happens";
    put(*story.getBoard(), 2, 2, "Rock");
    story.makeBackup("game_state_saved", qz::tools::Any());
    put(*story.getBoard(), 3, 3, "Sand");
    // For the story this event goes back to the checkpoint: the Sand put after it disappears and
    // the Rock from before it stays.
    qz::tools::GlobalNotifier::getInstance().sendEvent("undo_defeat_world");
    EXPECT_EQ(typeAt(*story.getBoard(), 3, 3), "");
    EXPECT_EQ(typeAt(*story.getBoard(), 2, 2), "Rock");

    GameModePuzzle puzzle;
    ASSERT_TRUE(puzzle.createGameBoard(10, 10));
    puzzle.makeBackup("game_state_saved", qz::tools::Any());
    put(*puzzle.getBoard(), 3, 3, "Sand");
    // The board in play before the undo has to be the backup after it, which shows an exchange of
    // pointers and not a copy.
    GameBoard* before = puzzle.getBoard();
    qz::tools::GlobalNotifier::getInstance().sendEvent(GameMode::UNDO_REDO_EVENT);
    EXPECT_EQ(typeAt(*puzzle.getBoard(), 3, 3), "");
    EXPECT_EQ(puzzle.getBackupBoard(), before) << "the puzzle exchanges the boards";
}

TEST_F(UndoRedoTest, APlatformerWithABackupIsDestroyedCleanly)
{
    for (int i = 0; i < 3; ++i) {
        auto mode = std::make_unique<GameModePlatformer>();
        ASSERT_TRUE(mode->createGameBoard(30, 20));
        mode->makeBackup("game_state_saved", qz::tools::Any());
        mode->undo();
        // No update() runs between the undo and this backup, so the mode is destroyed before the
        // step that displaced a board has ended. The case checks no values: it passes if
        // destroying the mode in this state does not crash.
        mode->makeBackup("game_state_saved", qz::tools::Any());
        mode.reset();
    }
}

} // namespace
