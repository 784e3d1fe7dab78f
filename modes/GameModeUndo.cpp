// Undo and redo, and the checkpoint the play modes restart from: one backup board beside
// the current one, allocated at the first checkpoint and reused by every later one. Undo
// exchanges the two boards, so a second undo is the redo.
//
// A board that stops being used while code of its own may still be running (a component
// that asked for the undo, a script step that loads a world) is retired: it is deleted at the
// start of the next step, not at once.
#include <memory>
#include <string>
#include <utility>

#include "entities/EntityManager.h"
#include "foundation/Log.h"
#include "modes/GameMode.h"
#include "modes/tools/GameBoardTool.h"
#include "progress/Profile.h"
#include "render/GameRender.h"
#include "render/KRVCamera.h"
#include "world/GameBoard.h"
#include "world/ParticleGrid.h"

namespace {

void clearRenderedLasers()
{
    if (GameRender::current != nullptr) {
        GameRender::current->clearLasers();
    }
}

} // namespace

// ---------------------------------------------------------------- boards in and out

void GameMode::retireBoard(std::unique_ptr<GameBoard> old)
{
    if (old) {
        old->setHost(nullptr);
        old->setCamera(nullptr);
        retiredBoards.push_back(std::move(old));
    }
}

void GameMode::releaseRetiredBoards()
{
    retiredBoards.clear();
    backupDisplaced = false;
}

void GameMode::replaceBoard(std::unique_ptr<GameBoard> next)
{
    dropTouchTargets();
    if (board) {
        board->notifySwappedOut();
    }
    retireBoard(std::move(board));
    board = std::move(next);
    board->setHost(this);
    board->setCamera(camera.get());
}

void GameMode::exchangeWithBackup()
{
    std::swap(board, backupBoard);
    // The backup stays silent: no sounds, no level ends, no unlocks asked of the player.
    backupBoard->setHost(nullptr);
    backupBoard->setCamera(nullptr);
    board->setHost(this);
    board->setCamera(camera.get());
    if (camera) {
        camera->setBoard(*board);
    }
}

// ---------------------------------------------------------------- score checkpoint

void GameMode::saveScoreCheckpoint()
{
    if (const std::shared_ptr<Profile> profile = ProfileManager::getInstance().getCurrentProfile()) {
        profile->saveScoreCheckpoint();
    }
}

void GameMode::restoreScore()
{
    if (const std::shared_ptr<Profile> profile = ProfileManager::getInstance().getCurrentProfile()) {
        profile->restoreScore();
    }
}

// ---------------------------------------------------------------- checkpoints

void GameMode::makeBackup(const std::string& eventName, const qz::tools::Any& payload)
{
    if (!board) {
        return;
    }
    const uint32_t width = board->getGrid()->getWidth();
    const uint32_t height = board->getGrid()->getHeight();
    if (backupDisplaced && backupBoard) {
        retireBoard(std::move(backupBoard));
        backupDisplaced = false;
    }
    if (!backupBoard || backupBoard->getWidth() != width || backupBoard->getHeight() != height) {
        auto made = backupBoard ? std::move(backupBoard) : std::make_unique<GameBoard>();
        if (!made->resize(width, height)) {
            retireBoard(std::move(made));
            qz::tools::log("[GameMode::init] Failed to create a backup world. UNDO/REDO functionality is going to "
                           "be disabled");
            return;
        }
        backupBoard = std::move(made);
    }
    saveScoreCheckpoint();
    board->copyTo(*backupBoard);
    notifier().postEvent(eventName, payload);
    modifiedSinceSave = true;
}

void GameMode::makePlayCheckpoint()
{
    const bool changed = modifiedSinceSave;
    makeBackup(GAME_STATE_SAVED_EVENT, qz::tools::Any(nullptr));
    modifiedSinceSave = changed;
}

void GameMode::dropBackup()
{
    retireBoard(std::move(backupBoard));
    clearRenderedLasers();
    dropTouchTargets();
}

// ---------------------------------------------------------------- undo and restore

void GameMode::undo()
{
    if (tool) {
        tool->cancel();
    }
    if (backupBoard && board) {
        exchangeWithBackup();
        backupDisplaced = true;
        clearRenderedLasers();
        board->getEntityManager()->broadcastLasersCleared();
        backupBoard->notifySwappedOut();
        board->notifyBoardCopied();
    } else if (board && board->loaded) {
        // No checkpoint yet: back to the world as its file holds it. The load leaves no
        // backup.
        const WorldModel world = board->getWorldModel();
        load(world);
    }
    if (backupBoard && board) {
        refreshLookAfterExchange();
    }
}

void GameMode::refreshLookAfterExchange()
{
    // The board carries its own copy of the description it took from the depot: the render
    // layer only has to build it again.
    if (board->getBackground().name != backupBoard->getBackground().name) {
        board->getBackground().changed = true;
    }
}

void GameMode::restoreCheckpoint()
{
    if (!backupBoard || !board) {
        return;
    }
    exchangeWithBackup();
    backupDisplaced = true;
    clearRenderedLasers();
    board->getEntityManager()->broadcastLasersCleared();
    backupBoard->notifySwappedOut();
    board->notifyBoardCopied();
    restoreScore();
    dropTouchTargets();
}

void GameMode::copyBackBackup()
{
    if (!backupBoard || !board) {
        return;
    }
    dropTouchTargets();
    backupBoard->copyTo(*board);
    board->notifyBoardCopied();
}

void GameMode::restartFromBackup()
{
    if (!backupBoard || !board) {
        return;
    }
    copyBackBackup();
    board->getEntityManager()->controlFirstControllable();
    restoreScore();
    dropTouchTargets();
}
