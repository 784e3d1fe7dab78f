/*
 * Routes the gameplay scene's requests to the game object, the focus manager, the recorder, the
 * mission tracker, the editor mode, the laser emitters and the analytics. Nothing is cached: mode,
 * board and tracker are looked up for the call at hand, and the requests that need them are
 * dropped when they are missing. Play-test calls act only while the current mode is the editor's.
 */
#include "app/GameGameplayHost.h"

#include "app/Analytics.h"
#include "gui/input/FocusManager.h"
#include "app/Game.h"
#include "components/laser/Component_LaserEmitter.h"
#include "components/workers/Component_LemmingPlaytestCoordinator.h"
#include "entities/EntityManager.h"
#include "world/GameBoard.h"
#include "gui/KRVRecordingManager.h"
#include "modes/GameModeCreate.h"
#include "progress/MissionTracking.h"
#include "world/GameBoard.h"

GameGameplayHost& GameGameplayHost::getInstance()
{
    static GameGameplayHost host;
    return host;
}

void GameGameplayHost::destroyGameMode()
{
    Game::getInstance()->destroyGameMode();
}

void GameGameplayHost::clearFocusSelection()
{
    FocusManager::getInstance()->clearHighlight();
}

void GameGameplayHost::resumeRecording()
{
    KRVRecordingManager::getInstance()->startAutoRecording();
}

void GameGameplayHost::stopRecording()
{
    KRVRecordingManager::getInstance()->stopRecording();
}

void GameGameplayHost::restartRecording()
{
    KRVRecordingManager::getInstance()->restartRecording();
}

void GameGameplayHost::startMissionScripts()
{
    if (MissionTracking* tracker = Game::getCurrentMissionTracking()) tracker->startMissionScripts();
}

void GameGameplayHost::stopMissionScripts()
{
    if (MissionTracking* tracker = Game::getCurrentMissionTracking()) tracker->stopMissionScripts();
}

bool GameGameplayHost::isPlaytesting() const
{
    // The cast gives null both for no mode and for a mode of another kind, so one check covers the
    // two cases.
    const auto* editor = dynamic_cast<const GameModeCreate*>(Game::getCurrentMode());
    return editor != nullptr && editor->isPlaytesting();
}

void GameGameplayHost::stopPlaytest()
{
    if (auto* editor = dynamic_cast<GameModeCreate*>(Game::getCurrentMode())) editor->stopPlaytest();
}

bool GameGameplayHost::isLaserControlActive() const
{
    return Component_LaserEmitter::isLaserControlRunning();
}

void GameGameplayHost::stopLaserControl(bool check)
{
    Component_LaserEmitter::stopLaserControl(check);
}

void GameGameplayHost::startLaserControl()
{
    GameMode* mode = Game::getCurrentMode();
    GameBoard* board = mode != nullptr ? mode->getBoard() : nullptr;
    // Starting goes through the board's entity manager, while stopping and the running state are
    // static calls on the emitter component. Without a board the puzzle is not started.
    if (board != nullptr) board->getEntityManager()->activateLaserEmitter();
}

void GameGameplayHost::startJobsPlaytest()
{
    GameMode* mode = Game::getCurrentMode();
    GameBoard* board = mode != nullptr ? mode->getBoard() : nullptr;
    // A missing mode or board travels down as null, and the coordinator lookup still runs with
    // that null manager. The play test starts only if the lookup yields a coordinator.
    EntityManager* entities = board != nullptr ? board->getEntityManager() : nullptr;
    if (Component_LemmingPlaytestCoordinator* coordinator = Component_LemmingPlaytestCoordinator::get(entities))
        coordinator->startPlaytest();
}

void GameGameplayHost::logCampaignId(const std::string& campaignId)
{
    Analytics::logCampaignId(campaignId);
}

void GameGameplayHost::logScreenFrom(const std::string& id, const std::string& from)
{
    Analytics::logScreenFrom(id, from);
}
