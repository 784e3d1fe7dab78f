#include "gui/campaign/DefeatScreen.h"

#include <memory>

#include "foundation/Log.h"
#include "gui/Audio.h"
#include "gui/BaseScene.h"
#include "gui/InterfaceSounds.h"
#include "gui/MainMenuLink.h"
#include "gui/ScreenFactory.h"
#include "gui/gameplay/popups/HintScreen.h"
#include "gui/gameplay/scene/GameplayHost.h"
#include "gui/menu/MainMenu.h"
#include "progress/Profile.h"
#include "progress/ProfileManager.h"
#include "story/StoryCampaign.h"
#include "story/StoryLevel.h"
#include "story/StoryManager.h"
#include "2d/Transition.h"
#include "base/Director.h"

namespace {

const std::string kDefeatLayout = "DefeatScreen";
const char* const kDefeatTune = "m_end_fail.ogg";

} // namespace

DefeatScreen* DefeatScreen::create()
{
    return BasePopup::createPopup<DefeatScreen>();
}

const std::string& DefeatScreen::layoutName()
{
    return kDefeatLayout;
}

void DefeatScreen::setup()
{
    dimOpacity = 0.5f;
    addTouchCallbackByName(
        "center/MainPanel/ButtonListLevels", [this] { onListLevels(); }, audio::getButtonSound());
    addTouchCallbackByName(
        "center/MainPanel/ButtonRestart", [this] { onRestart(); }, audio::getButtonSound());
    addTouchCallbackByName(
        "center/MainPanel/ButtonSkip", [] { skipCurrentLevel(); }, audio::getButtonSound());
    addTouchCallbackByName(
        "center/MainPanel/ButtonHints", [this] { onHints(); }, audio::getButtonSound());
    audio::fadeOutMusic(1.0f);
    audio::playJingle(kDefeatTune);
    restartOnExit = false;
}

void DefeatScreen::onRestart()
{
    restartOnExit = true;
    close();
}

void DefeatScreen::onHints()
{
    // Over this screen: closing the list comes back to the offers.
    BaseScene* scene = BaseScene::getCurrent();
    if (scene == nullptr) return;
    if (HintScreen* hints = HintScreen::create()) scene->getPopupStack().push(hints);
}

void DefeatScreen::onExit()
{
    if (restartOnExit) {
        restartOnExit = false;
        if (StoryCampaign* campaign = StoryManager::getInstance().getCurrentCampaign()) campaign->restartLevel(false);
    }
    BasePopup::onExit();
}

void DefeatScreen::onListLevels()
{
    GameplayHost::get().destroyGameMode();
    MainMenu::openPlayMenuRequested = true;
    if (cocos2d::Scene* menu = mainmenu::create())
        cocos2d::Director::getInstance()->replaceScene(cocos2d::TransitionFadeTR::create(1.0f, menu));
}

void skipCurrentLevel()
{
    StoryCampaign* campaign = StoryManager::getInstance().getCurrentCampaign();
    StoryLevel* level = campaign != nullptr ? campaign->getCurrentLevel() : nullptr;
    if (level == nullptr) {
        qz::tools::log("[skipCurrentLevel] no story level is being played");
        return;
    }
    // A single world or a daily quest has no campaign progress: its skip is always paid.
    const std::shared_ptr<Profile> profile = ProfileManager::getInstance().getCurrentProfile();
    const int32_t progress = profile != nullptr ? profile->getCampaignProgress(campaign->getName()) : -1;
    if (level->getIndex() >= progress + 1) {
        BaseScene* scene = BaseScene::getCurrent();
        // Named by its class, as the gameplay scene names the screens it opens.
        BasePopup* offer = scene != nullptr ? screens::open(*scene, "SkipLevelScreen") : nullptr;
        if (offer != nullptr) offer->setName("SkipLevelScreen");
        return;
    }
    level->onLevelEnd(true);
}
