/*
 * Sets up the three play modes and routes their events, steps and restarts to the shared GameMode
 * code. Each constructor adds the recognisers and subscribes to its events; onEvent handles the
 * mode's own names and passes the rest to the base. Each update runs the base step before the
 * story tick. Restarts copy from backupBoard and do nothing until a checkpoint has made one.
 */
#include "modes/GameModePlay.h"

#include "modes/tools/GameBoardTool.h"
#include "world/GameBoard.h"

namespace {

const char* const kPlayAgainEvent = "play_again";
const char* const kUndoDefeatEvent = "undo_defeat_world";

} // namespace

// ---------------------------------------------------------------- platformer

GameModePlatformer::GameModePlatformer() : GameMode(PLATFORMER)
{
    // No press recogniser here, unlike in the puzzle and story modes.
    addRecognizers(false);
    notifier().addListener(this, kPlayAgainEvent);
}

GameModePlatformer::~GameModePlatformer()
{
    // Deleted here once; the base finds no backup left.
    backupBoard.reset();
}

void GameModePlatformer::onEvent(const std::string& name, const qz::tools::Any& data)
{
    if (name == kPlayAgainEvent) {
        copyBackBackup();
    } else {
        GameMode::onEvent(name, data);
    }
}

void GameModePlatformer::update(float dt)
{
    GameMode::update(dt);
    tickStory(dt);
}

void GameModePlatformer::undo()
{
    if (tool) {
        // A stroke in progress is cancelled while the board it works on is still the current one.
        tool->cancel();
    }
    if (backupBoard && board) {
        exchangeWithBackup();
        // After the exchange backupBoard is the board just left, so it gets the swapped-out notice
        // and the restored one the copied notice. A second undo exchanges them back.
        backupBoard->notifySwappedOut();
        board->notifyBoardCopied();
    }
}

void GameModePlatformer::restoreCheckpoint()
{
    restartFromBackup();
}

// ---------------------------------------------------------------- puzzle

GameModePuzzle::GameModePuzzle() : GameMode(PUZZLE)
{
    addRecognizers(true);
    notifier().addListener(this, kPlayAgainEvent);
    // Not handled in onEvent below: it reaches the base class through the else branch.
    notifier().addListener(this, UNDO_REDO_EVENT);
}

void GameModePuzzle::onEvent(const std::string& name, const qz::tools::Any& data)
{
    if (name == kPlayAgainEvent) {
        copyBackBackup();
    } else {
        GameMode::onEvent(name, data);
    }
}

void GameModePuzzle::update(float dt)
{
    GameMode::update(dt);
    tickStory(dt);
}

// ---------------------------------------------------------------- story

GameModeStory::GameModeStory() : GameMode(STORY)
{
    addRecognizers(true);
    notifier().addListener(this, kPlayAgainEvent);
    notifier().addListener(this, kUndoDefeatEvent);
}

GameModeStory::~GameModeStory()
{
    // Runs before the base destructor, while the members of GameMode still exist.
    stopStoryCampaign();
}

void GameModeStory::onEvent(const std::string& name, const qz::tools::Any& data)
{
    if (name == kPlayAgainEvent) {
        copyBackBackup();
    } else if (name == kUndoDefeatEvent) {
        // The board only: the level's script goes on where it is.
        if (backupBoard && board) {
            backupBoard->copyTo(*board);
        }
    } else {
        GameMode::onEvent(name, data);
    }
}

void GameModeStory::update(float dt)
{
    GameMode::update(dt);
    tickStory(dt);
}

void GameModeStory::lockAll()
{
    GameMode::lockAll();
    // Has to follow the base call, which would otherwise lock drawing again.
    unlock("Draw_Input");
}

void GameModeStory::restoreCheckpoint()
{
    restartFromBackup();
}
