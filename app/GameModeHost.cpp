/*
 * Serves the game modes with scene state, scene controls, element icons, keyboard lighting, music
 * and banner messages. Calls are handed on to the navigation host, the current scene or a static
 * service, and those that need a scene do nothing or return null without one.
 */
#include "app/GameModeHost.h"

#include "app/KeyboardLighting.h"
#include "gui/Audio.h"
#include "gui/BaseScene.h"
#include "gui/editor/ElementScreen.h"
#include "gui/input/NavigationHost.h"
#include "gui/widgets/ElementIcon.h"
#include "gui/widgets/MessageWidget.h"
#include "gui/gameplay/scene/Gameplay.h"

GameModeHost& GameModeHost::getInstance()
{
    static GameModeHost host;
    return host;
}

bool GameModeHost::isGameplayRunning() const
{
    // The navigation host is used without a null check, here and in the popup query, so it has to
    // be in place before a mode asks.
    return getNavigationHost()->isGameplayScene();
}

bool GameModeHost::isGamePausedByPopup() const
{
    return getNavigationHost()->isGamePausedByPopup();
}

cocos2d::Node* GameModeHost::getSceneControl(const std::string& path) const
{
    BaseScene* scene = BaseScene::getCurrent();
    return scene != nullptr ? scene->getControl(path) : nullptr;
}

cocos2d::Node* GameModeHost::createElementIcon(const StringHash& element) const
{
    return ElementIcon::create(element);
}

void GameModeHost::showGameplayKeys(bool platformer)
{
    if (platformer) {
        KeyboardLighting::getInstance()->showPlatformerKeys();
    } else {
        KeyboardLighting::getInstance()->showGameplayKeys();
    }
}

void GameModeHost::setCategoryMode(const std::string& name)
{
    ElementScreen::setCategoryMode(name);
}

void GameModeHost::showPlaytestExitIcon()
{
    if (Gameplay* scene = Gameplay::getCurrent()) scene->showPlaytestExitIcon();
}

void GameModeHost::endPlaytestHud()
{
    Gameplay::endPlaytestHud();
}

void GameModeHost::startCreateMusic()
{
    // If the audio already has a current mode, that one is played; the create-mode music is only
    // the fallback.
    if (audio::ReproductionMode* playing = audio::getCurrentMode()) {
        audio::playMusic(playing);
    } else {
        audio::playCreateModeMusic();
    }
}

void GameModeHost::showBannerMessage(const std::string& text, float seconds, const std::string& id)
{
    Gameplay* scene = Gameplay::getCurrent();
    // A missing scene and a scene without a message widget end the same way: the message is
    // dropped, not kept for later.
    MessageWidget* banner = scene != nullptr ? scene->getMessageWidget() : nullptr;
    if (banner != nullptr) {
        banner->pushMessage(MessageWidget::Message(text, seconds, id));
    }
}
