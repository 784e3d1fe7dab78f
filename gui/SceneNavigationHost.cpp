/*
 * Answers every question from the scene that is current at the moment of the call, and keeps no
 * state of its own between calls. Most answers go through topPopup(), which gives null both
 * without a scene and on an empty stack; the names are then empty, the checks false, and forwarded
 * input is dropped.
 */
#include "gui/SceneNavigationHost.h"

#include "gui/BasePopup.h"
#include "gui/BaseScene.h"
#include "gui/gameplay/arcade/ControllersScreen.h"

namespace {

BasePopup* topPopup()
{
    BaseScene* scene = BaseScene::getCurrent();
    return scene != nullptr ? scene->getPopupStack().getTop() : nullptr;
}

} // namespace

void SceneNavigationHost::install()
{
    static SceneNavigationHost host;
    // The cast also matches a derived host, so a more specific one stays in place; a null host or
    // one of another type is replaced. The static object lives until the program ends, which keeps
    // the pointer valid.
    if (dynamic_cast<SceneNavigationHost*>(getNavigationHost()) == nullptr) setNavigationHost(&host);
}

int SceneNavigationHost::popupCount() const
{
    // This can be 0 while topPopupName() still gives a name, when the one open popup lets play
    // through.
    BaseScene* scene = BaseScene::getCurrent();
    // A notice that lets play through is no popup for the pointer and the keys.
    return scene != nullptr ? static_cast<int>(scene->getPopupStack().holdingCount()) : 0;
}

bool SceneNavigationHost::isOnPopupOverPlay(const cocos2d::Vec2& scenePoint) const
{
    BaseScene* scene = BaseScene::getCurrent();
    if (scene == nullptr) return false;
    // Walks the whole stack, since such a popup may lie under another one.
    for (BasePopup* popup : scene->getPopupStack().getPopups())
        if (popup->letsPlayThrough() && popup->takesPoint(scenePoint)) return true;
    return false;
}

std::string SceneNavigationHost::topPopupName() const
{
    BasePopup* popup = topPopup();
    return popup != nullptr ? popup->layoutName() : std::string();
}

bool SceneNavigationHost::isTopPopupLoadingScreen() const
{
    return topPopupName() == "LoadingScreen";
}

bool SceneNavigationHost::isTopPopupControllersScreen() const
{
    return topPopupName() == "Controllers";
}

void SceneNavigationHost::showControllersPage(int delta)
{
    // Only the sign of delta counts: -3 turns one page back, and 0 turns one forward.
    if (auto* help = dynamic_cast<ControllersScreen*>(topPopup())) help->stepPage(delta < 0 ? -1 : +1);
}

void SceneNavigationHost::onBack()
{
    if (BaseScene* scene = BaseScene::getCurrent()) scene->onBack();
}

void SceneNavigationHost::notifyTopPopupFocusChanged(cocos2d::ui::Widget* widget)
{
    if (BasePopup* popup = topPopup(); popup != nullptr && widget != nullptr) popup->onFocusChanged(widget);
}

void SceneNavigationHost::sendMouseToTopPopup(cocos2d::EventMouse* event)
{
    if (BasePopup* popup = topPopup()) popup->onMouseEvent(event);
}
