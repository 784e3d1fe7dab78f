/*
 * Runs the screen after a lost story level: restart, level list, hints, skip, or a continue paid
 * in karma. The price list and the level's countdown decide which continues are offered. A
 * continue goes through a form pushed over this screen, and its answer either returns here or
 * closes this screen and resumes the level. A restart is only noted at the tap and carried out in
 * onExit(), so closing for another reason must leave restartOnExit false.
 */
#include "gui/campaign/DefeatScreen.h"

#include <algorithm>
#include <cmath>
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
#include "gui/campaign/LoadingScreen.h"
#include "modes/GameMode.h"
#include "online/ConfigVariables.h"
#include "store/Store.h"
#include "store/StoreItem.h"
#include "story/StoryHost.h"
#include "world/GameBoard.h"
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
    // Sets the visibility, price and callback of the two continue buttons, which is why they are
    // not wired above.
    setupContinues();
}

namespace {

// The karma price of a continue from the price list; -1 when it is not sold for karma (the offer
// forms take karma only).
int defeatContinuePrice(const char* itemId)
{
    const StoreItem* item = Store::getInstance()->getItem(itemId);
    // An item missing from the price list counts as not offered.
    if (item == nullptr) return -1;
    if (item->getPriceCurrency() != PurchaseType::Karma) {
        qz::tools::log("[DefeatScreen] %s is not priced in karma; it is not offered", itemId);
        return -1;
    }
    // A negative price becomes 0, so it can't be mistaken for the -1 of an item not offered.
    // Fractions are cut: 9.9 gives 9.
    return int(std::max(0.0f, item->getPrice()));
}

StoryLevel* defeatLevel()
{
    StoryCampaign* campaign = StoryManager::getInstance().getCurrentCampaign();
    return campaign != nullptr ? campaign->getCurrentLevel() : nullptr;
}

} // namespace

int DefeatScreen::extraTimeSeconds()
{
    GameMode* mode = GameMode::getCurrent();
    const GameBoard* board = mode != nullptr ? mode->getBoard() : nullptr;
    const float total = board != nullptr ? board->getCountdownTotalTime() : 0.0f;
    // Written as a negation so that NaN also ends here. A level without a countdown gives 0, which
    // hides the extra time offer.
    if (!(total > 0.0f)) return 0;
    const int percent = ConfigVariables::getInteger("EXTRA_TIME_PERCENT", 20);
    // Rounded up to whole seconds: a countdown of 64 at 20 percent is 12.8 and gives 13. A
    // negative percentage counts as 0.
    return int(std::ceil(total * float(std::max(percent, 0)) / 100.0f));
}

void DefeatScreen::setupContinues()
{
    const bool story = defeatLevel() != nullptr;
    for (const bool extraTime : {false, true}) {
        const std::string button = extraTime ? "center/MainPanel/ButtonExtraTime" : "center/MainPanel/ButtonExtraLife";
        const int price = defeatContinuePrice(extraTime ? EXTRA_TIME_ITEM : EXTRA_LIFE_ITEM);
        // Price 0 still counts as offered; only -1 rules an item out. Extra time also needs at
        // least one second to give.
        const bool offered = story && price >= 0 && (!extraTime || extraTimeSeconds() > 0);
        if (cocos2d::Node* node = getControl(button)) {
            node->setVisible(offered);
            setText(getControl(button + "/LabelPrice"), std::to_string(std::max(price, 0)));
        }
        if (offered) {
            addTouchCallbackByName(
                button, [this, extraTime] { offerContinue(extraTime); }, audio::getButtonSound());
        }
    }
}

void DefeatScreen::offerContinue(bool extraTime)
{
    // Worked out again at the tap, not kept from setup(), so the form gets the price as it stands
    // now.
    const int price = defeatContinuePrice(extraTime ? EXTRA_TIME_ITEM : EXTRA_LIFE_ITEM);
    BaseScene* scene = BaseScene::getCurrent();
    if (price < 0 || scene == nullptr) return;
    // Stays 0 for an extra life; the answer below passes the same number to the campaign.
    const int seconds = extraTime ? extraTimeSeconds() : 0;
    const int timeout = ConfigVariables::getInteger(extraTime ? "EXTRA_TIME_TIMEOUT" : "EXTRA_LIFE_TIMEOUT", 10);
    LoadingScreen* form = extraTime ? LoadingScreen::createExtraTime(seconds, price, timeout)
                                    : LoadingScreen::createExtraLife(price, timeout);
    if (form == nullptr) return;
    StoryHost& host = StoryHost::get();
    form->showAvatarFor(host.getControlledCharacterType());
    // The form has taken the karma when it answers true; a countdown that ran out answers false.
    form->setOnContinueResult(scope().guard([this, form, seconds](bool paid) {
        // The form answers from its own code: it goes at the end of the frame, not at once.
        form->retain();
        form->close();
        form->autorelease();
        if (!paid) return;
        // Looked up afresh, because the answer comes some time after the form was opened.
        StoryCampaign* campaign = StoryManager::getInstance().getCurrentCampaign();
        StoryLevel* level = defeatLevel();
        if (campaign == nullptr || level == nullptr) return;
        // Set before continueAfterDefeat(), so the extra seconds are in place when the level
        // resumes.
        campaign->setExtraCountdownSeconds(uint32_t(seconds));
        qz::tools::log("[DefeatScreen] the lost level continues (%d extra seconds)", seconds);
        // restartOnExit is still false here, so leaving does not restart the level. After this
        // call only the local level is used, nothing of this screen.
        close();
        level->continueAfterDefeat(true);
    }));
    scene->getPopupStack().push(form);
}

void DefeatScreen::onRestart()
{
    // Must be set before close(), because onExit() reads it.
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
        // Cleared before the restart, so that another onExit() can't restart the level a second
        // time.
        restartOnExit = false;
        if (StoryCampaign* campaign = StoryManager::getInstance().getCurrentCampaign()) campaign->restartLevel(false);
    }
    BasePopup::onExit();
}

void DefeatScreen::onListLevels()
{
    GameplayHost::get().destroyGameMode();
    // Set before the menu is created, so it already holds while the menu is being built.
    MainMenu::openPlayMenuRequested = true;
    if (cocos2d::Scene* menu = mainmenu::create())
        cocos2d::Director::getInstance()->replaceScene(cocos2d::TransitionFadeTR::create(1.0f, menu));
}

void skipCurrentLevel()
{
    StoryCampaign* campaign = StoryManager::getInstance().getCurrentCampaign();
    StoryLevel* level = campaign != nullptr ? campaign->getCurrentLevel() : nullptr;
    // A level found here also means campaign is not null, which the code below relies on.
    if (level == nullptr) {
        qz::tools::log("[skipCurrentLevel] no story level is being played");
        return;
    }
    // A single world or a daily quest has no campaign progress: its skip is always paid.
    const std::shared_ptr<Profile> profile = ProfileManager::getInstance().getCurrentProfile();
    // Without a profile the progress is -1, so every level from index 0 on leads to the offer.
    const int32_t progress = profile != nullptr ? profile->getCampaignProgress(campaign->getName()) : -1;
    // With progress 3, level 4 and later ones open the offer, while levels 0 to 3 have been passed
    // before and end at once without payment.
    if (level->getIndex() >= progress + 1) {
        BaseScene* scene = BaseScene::getCurrent();
        // Named by its class, as the gameplay scene names the screens it opens.
        BasePopup* offer = scene != nullptr ? screens::open(*scene, "SkipLevelScreen") : nullptr;
        if (offer != nullptr) offer->setName("SkipLevelScreen");
        return;
    }
    level->onLevelEnd(true);
}
