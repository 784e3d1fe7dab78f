#include "app/GameModeHost.h"

#include "app/KeyboardLighting.h"
#include "app/NavigationHost.h"
#include "gui/BaseScene.h"

GameModeHost& GameModeHost::getInstance()
{
    static GameModeHost host;
    return host;
}

bool GameModeHost::isGameplayRunning() const
{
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
    categoryMode = name;
    categorySubSelection.clear();
}
