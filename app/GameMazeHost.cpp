/*
 * Answers the maze game's questions about the running mode and keeps its world tips under integer
 * handles. Showing a tip retains it and stores it in the map; removing it undoes both.
 */
#include "app/GameMazeHost.h"

#include "2d/Scene.h"
#include "base/Director.h"
#include "gui/widgets/WorldOverlays.h"
#include "modes/GameMode.h"

namespace {

cocos2d::Node* mazeSceneLayer()
{
    cocos2d::Scene* scene = cocos2d::Director::getInstance()->getRunningScene();
    return scene != nullptr ? scene->getChildByName("Layer") : nullptr;
}

} // namespace

GameMazeHost& GameMazeHost::getInstance()
{
    static GameMazeHost host;
    return host;
}

bool GameMazeHost::isCreateMode() const
{
    const GameMode* mode = GameMode::getCurrent();
    return mode != nullptr && mode->getModeId() == GameMode::CREATE;
}

void GameMazeHost::restoreCheckpoint()
{
    if (GameMode* mode = GameMode::getCurrent()) mode->restoreCheckpoint();
}

int GameMazeHost::showWorldTip(float x, float y, const std::string& tipName, const std::string& arrowName)
{
    cocos2d::Node* layer = mazeSceneLayer();
    // Handles start at 1, so 0 can mean that no tip was shown.
    if (layer == nullptr) return 0;
    WorldTip* tip = WorldTip::create();
    if (tip == nullptr) return 0;
    tip->setTips(tipName, arrowName);
    tip->setWorldPosition(cocos2d::Vec2(x, y));
    layer->addChild(tip);
    tip->retain();
    tips[++lastHandle] = tip;
    return lastHandle;
}

bool GameMazeHost::removeWorldTip(int handle)
{
    auto it = tips.find(handle);
    // An unknown or already removed handle counts as success. False means there is no layer now:
    // the tip stays retained and listed, so the caller can try again.
    if (it == tips.end()) return true;
    if (mazeSceneLayer() == nullptr) return false;
    it->second->removeFromParentAndCleanup(true);
    it->second->release();
    tips.erase(it);
    return true;
}
