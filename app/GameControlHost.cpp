/*
 * Carries out what a controllable entity asks of the running game. Mode and camera requests fetch
 * the current mode again on each call and are dropped when there is none; the queries then answer
 * null or not paused. Camera requests share one helper that goes from mode to camera, so a missing
 * mode and a missing camera look the same to them. Script and music requests go straight to their
 * own services and need no mode here.
 */
#include "app/GameControlHost.h"

#include "gui/Audio.h"
#include "gui/gameplay/scene/Gameplay.h"
#include "modes/GameMode.h"
#include "render/KRVCamera.h"
#include "story/StoryManager.h"

namespace {

KRVCamera* currentCamera()
{
    GameMode* mode = GameMode::getCurrent();
    return mode != nullptr ? mode->getCamera() : nullptr;
}

} // namespace

GameControlHost& GameControlHost::getInstance()
{
    static GameControlHost host;
    return host;
}

PlayerControl* GameControlHost::getPlayerControl()
{
    GameMode* mode = GameMode::getCurrent();
    return mode != nullptr ? mode->getPlayerControl() : nullptr;
}

bool GameControlHost::isPaused() const
{
    const GameMode* mode = GameMode::getCurrent();
    return mode != nullptr && mode->isPaused();
}

void GameControlHost::unpause()
{
    // What the game's pause toggle does to a paused mode.
    GameMode* mode = GameMode::getCurrent();
    // resume() runs only on a paused mode, but the icons are refreshed either way, and after the
    // resume so that they can show the new state.
    if (mode != nullptr && mode->isPaused()) mode->resume();
    if (Gameplay* scene = Gameplay::getCurrent()) scene->refreshPauseIcons();
}

void GameControlHost::refreshControlledMusic()
{
    audio::playControlledEntityMusic();
}

void GameControlHost::resetPlayTime()
{
    if (GameMode* mode = GameMode::getCurrent()) mode->playTime = 0.0f;
}

void GameControlHost::saveUndoState()
{
    if (GameMode* mode = GameMode::getCurrent()) mode->makePlayCheckpoint();
}

void GameControlHost::storeCameraView()
{
    KRVCamera* camera = currentCamera();
    if (camera == nullptr) return;
    // The kept point includes the shake of the moment: a target of (10, 5) with a shake offset of
    // (0.5, -0.25) is stored as (10.5, 4.75), together with the zoom.
    const cocos2d::Vec2 at = camera->getTarget() + camera->shake.offset;
    camera->storedView = KRVCamera::StoredView{at.x, at.y, camera->getZoom()};
}

void GameControlHost::lock(const std::string& name)
{
    if (GameMode* mode = GameMode::getCurrent()) mode->lock(name);
}

void GameControlHost::unlockAll()
{
    if (GameMode* mode = GameMode::getCurrent()) mode->unlockAll();
}

void GameControlHost::startScript(const std::string& path)
{
    StoryManager::getInstance().startScript(path);
}

void GameControlHost::cameraFollow(Entity* entity, float offsetX, float offsetY, bool fixedX)
{
    if (KRVCamera* camera = currentCamera()) camera->follow(entity, offsetX, offsetY, fixedX);
}

void GameControlHost::cameraSetSpeed(float speed)
{
    if (KRVCamera* camera = currentCamera()) camera->setSpeed(speed);
}

void GameControlHost::cameraZoomToWidth(float cells, float seconds)
{
    if (KRVCamera* camera = currentCamera()) camera->zoomToWidth(cells, seconds);
}

void GameControlHost::cameraStopMotion()
{
    if (KRVCamera* camera = currentCamera()) camera->stopMotion();
}

void GameControlHost::cameraSetFollowOffset(float x, float y)
{
    KRVCamera* camera = currentCamera();
    // The offsets are changed by following the same entity again with the same x snapping. With
    // nothing followed, the call has no effect.
    if (camera != nullptr && camera->getFollowTarget() != nullptr)
        camera->follow(camera->getFollowTarget(), x, y, camera->isFollowSnapX());
}
