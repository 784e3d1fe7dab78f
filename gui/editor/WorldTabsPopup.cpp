/*
 * Hides the scene's own top-right corner while screens with the tabbed bar are up, and carries out
 * the way back to the main menu. The corner is guarded by a file-wide count and one retained
 * pointer, which onEnter and onExit change in pairs. onBack starts the fade and sets leaving;
 * onExit later reads that flag and ends the game mode.
 */
#include "gui/editor/WorldTabsPopup.h"

#include "gui/BaseScene.h"
#include "gui/InterfaceSounds.h"
#include "gui/MainMenuLink.h"
#include "gui/ScreenEvents.h"
#include "gui/ScreenFactory.h"
#include "gui/online/WorldsGallery.h"
#include "modes/GameMode.h"
#include "render/KRVASpectRatio.h"
#include "2d/Transition.h"
#include "base/Director.h"

using namespace cocos2d;

WorldTabsPopup::~WorldTabsPopup()
{
    notifier().removeListenerFromAllEvents(this);
}

void WorldTabsPopup::addTabsBar(const std::string& ownTab)
{
    addCocosNode(getControl("top"), "TopBars/TopBarTabs" + std::to_string(KRVASpectRatio().calculateRatio()),
                 "TopBarTabs");
    if (auto* tab = getControl<ui::Widget>("top/Node/Tabs/" + ownTab)) {
        tab->setTouchEnabled(false);
        if (Node* selected = tab->getChildByName("Selected")) selected->setVisible(true);
    }
}

void WorldTabsPopup::bindLevelButton()
{
    addTouchCallbackByName(
        "top/Node/Level",
        [] {
            if (BaseScene* scene = BaseScene::getCurrent()) screens::open(*scene, "MissionTrackerPopup");
        },
        audio::getButtonSound());
    levelButton.setButton(getControl("top/Node/Level"), "LabellevelValue");
}

namespace {

// The scene's top-right corner while screens with the tabbed bar hide it (retained), and how
// many of them are on the scene.
Node* hiddenCorner = nullptr;
int cornerHiders = 0;

} // namespace

void WorldTabsPopup::onEnter()
{
    BasePopup::onEnter();
    // A screen counts once, even if onEnter runs again before its onExit; a double count would
    // keep the corner hidden for good.
    if (hidingCorner) return;
    hidingCorner = true;
    ++cornerHiders;
    BaseScene* scene = BaseScene::getCurrent();
    Node* root = scene != nullptr ? scene->getRoot() : nullptr;
    Node* corner = root != nullptr ? root->getChildByName("top_right") : nullptr;
    // A corner that something else has already hidden is not remembered, so onExit will not show
    // what was not hidden here.
    if (hiddenCorner != nullptr || corner == nullptr || !corner->isVisible()) return;
    corner->setVisible(false);
    corner->retain();
    hiddenCorner = corner;
}

void WorldTabsPopup::onExit()
{
    if (hidingCorner) {
        hidingCorner = false;
        // A handover between two tabs takes the count 1, 2, 1 and the corner stays hidden; the
        // step to 0 shows it and gives back the reference from onEnter.
        if (--cornerHiders == 0 && hiddenCorner != nullptr) {
            hiddenCorner->setVisible(true);
            hiddenCorner->release();
            hiddenCorner = nullptr;
        }
    }
    BasePopup::onExit();
    if (leaving) {
        const WorldsGallery::Services& game = WorldsGallery::services();
        if (GameMode::getCurrent() != nullptr && game.destroyGameMode) game.destroyGameMode();
    }
}

void WorldTabsPopup::onEvent(const std::string& name, const qz::tools::Any&)
{
    if (name == screen_events::CURRENCY_CHANGED) refreshCurrencyLabels();
}

void WorldTabsPopup::onBack()
{
    if (closeOnBack != 0) {
        close();
        return;
    }
    Scene* menu = mainmenu::create();
    // Without a menu scene leaving stays false, so Back can be tried again.
    if (menu == nullptr) return;
    Director::getInstance()->replaceScene(TransitionFadeTR::create(1.0f, menu));
    leaving = true;
}

void WorldTabsPopup::onBackKey()
{
    if (!leaving) onBack();
}
