/*
 * Answers the presentation components from the music functions, the running gameplay scene and the
 * current mode's camera. Scene and mode are looked up anew on each call and nothing is stored
 * here, so the answers follow every change of scene or mode.
 */
#include "app/GamePresentationHost.h"

#include "foundation/audio/StreamedSound.h"
#include "gui/Audio.h"
#include "gui/gameplay/scene/Gameplay.h"
#include "gui/widgets/WorldOverlays.h"
#include "modes/GameMode.h"
#include "render/KRVCamera.h"

GamePresentationHost& GamePresentationHost::getInstance()
{
    static GamePresentationHost host;
    return host;
}

void GamePresentationHost::fadeOutMusic(float seconds)
{
    audio::fadeOutMusic(seconds);
}

qz::tools::Sound* GamePresentationHost::createMusicSound(const std::string& base)
{
    return audio::createJingle(base);
}

void GamePresentationHost::restartMusic()
{
    audio::restartMusic();
}

bool GamePresentationHost::isGameplayRunning() const
{
    return Gameplay::getCurrent() != nullptr;
}

cocos2d::Node* GamePresentationHost::getGameplayLayer() const
{
    Gameplay* scene = Gameplay::getCurrent();
    return scene != nullptr ? scene->getChildByName("Layer") : nullptr;
}

bool GamePresentationHost::boardToLayout(const cocos2d::Vec2& board, cocos2d::Vec2& layout) const
{
    return worldPointToLayout(board, layout);
}

// Without a mode or a camera the zoom is 1, so a caller that multiplies by it changes nothing.
float GamePresentationHost::getCameraZoom() const
{
    GameMode* mode = GameMode::getCurrent();
    KRVCamera* camera = mode != nullptr ? mode->getCamera() : nullptr;
    return camera != nullptr ? camera->getZoom() : 1.0f;
}
