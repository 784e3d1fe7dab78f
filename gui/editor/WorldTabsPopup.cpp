#include "gui/editor/WorldTabsPopup.h"

#include "gui/BaseScene.h"
#include "gui/InterfaceSounds.h"
#include "gui/MainMenuLink.h"
#include "gui/ScreenEvents.h"
#include "gui/ScreenFactory.h"
#include "gui/online/WorldsGallery.h"
#include "modes/GameMode.h"
#include "render/KRVASpectRatio.h"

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

void WorldTabsPopup::onExit()
{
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
    if (menu == nullptr) return;
    Director::getInstance()->replaceScene(TransitionFadeTR::create(1.0f, menu));
    leaving = true;
}
