/*
 * Shows the story campaigns as a scrolling gallery of cards and opens the map of an unlocked
 * campaign or the detail page of one that is not. The store's price document names the campaigns,
 * listCampaigns filters and sorts them, and setupCampaignButton fills one card from the campaign's
 * own meta file, the profile and the store. The cards are rebuilt whenever the screen becomes
 * active again, so pointers into them last only until then. Profile flags steer the first-run
 * guide: they decide whether the player can leave, scroll or tap, and where the tutorial finger
 * appears.
 */
#include "gui/campaign/PlayModeScreen.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "foundation/FileSystem.h"
#include "foundation/JSONNode.h"
#include "foundation/Localization.h"
#include "foundation/Log.h"
#include "foundation/StringHash.h"
#include "foundation/Strings.h"
#include "gui/BaseScene.h"
#include "gui/InterfaceSounds.h"
#include "gui/MainMenuLink.h"
#include "gui/PopupStack.h"
#include "gui/ScreenFactory.h"
#include "gui/campaign/CampaignMap.h"
#include "gui/campaign/CampaignServices.h"
#include "gui/campaign/CampaignTexts.h"
#include "gui/campaign/DialogScreen.h"
#include "gui/gameplay/scene/GameplayHost.h"
#include "online/OnlineManager.h"
#include "progress/Profile.h"
#include "progress/ProfileManager.h"
#include "render/KRVASpectRatio.h"
#include "store/Store.h"
#include "store/StoreHost.h"
#include "store/StoreItem.h"
#include "story/StoryHost.h"
#include "2d/Sprite.h"
#include "2d/Transition.h"
#include "base/Director.h"
#include "renderer/Texture2D.h"
#include "ui/UILoadingBar.h"
#include "ui/UILayout.h"

using qz::tools::JSONNode;

namespace {

const std::string kPlayModeLayout = "CampaignGallery1";
const char* const kPlayModePrices = "campaigns.campaigns_prices";
// While this flag is unset the Back and shop buttons, the scrolling and the cards do not react;
// playDone reads it.
const char* const kPlayModePlayDone = "FTUE_MAIN_MENU_PLAY_DONE";
const char* const kPlayModeWorldDone = "FLAG_FTUE_MAIN_MENU_WORLD_DONE";
const char* const kPlayModeDialogWorlds = "FLAG_FTUE_DIALOG_WORLDS";
const char* const kPlayModeShowFinish = "FLAG_FTUE_MAIN_MENU_SHOW_FINISH";

std::shared_ptr<Profile> playModeProfile()
{
    return ProfileManager::getInstance().getCurrentProfile();
}

// The fallback also stands in for a missing profile, and callers choose it on purpose: playDone
// treats an unset flag as not done, while onShown asks for the same flag with true and so takes
// the first-visit branch only if it is stored as false.
bool playModeFlag(const char* name, bool fallback)
{
    std::shared_ptr<Profile> profile = playModeProfile();
    return profile ? profile->getFlags().getBool(name, fallback) : fallback;
}

cocos2d::Node* playModeChild(cocos2d::Node* parent, const std::string& name)
{
    return parent != nullptr ? parent->getChildByName(name) : nullptr;
}

void playModeShow(cocos2d::Node* node, bool visible)
{
    if (node != nullptr) node->setVisible(visible);
}

} // namespace

PlayModeScreen* PlayModeScreen::create(int32_t mode)
{
    return BasePopup::createPopup<PlayModeScreen>(mode);
}

// The mode decides where Back leads: 0 means the screen stands in for a scene and returns to the
// main menu, any other value closes just the popup.
PlayModeScreen::PlayModeScreen(int32_t openingMode) : mode(openingMode) {}

PlayModeScreen::~PlayModeScreen()
{
    // The notifier was given this screen's address in setup. Removing it here as well covers a
    // screen that is destroyed without having passed through onClosed.
    qz::tools::GlobalNotifier::getInstance().removeListenerFromAllEvents(this);
}

const std::string& PlayModeScreen::layoutName()
{
    return kPlayModeLayout;
}

bool PlayModeScreen::playDone() const
{
    return playModeFlag(kPlayModePlayDone, false);
}

void PlayModeScreen::setup()
{
    dimOpacity = 0.75f;
    // The layout's name ends in the calculated aspect ratio, so there must be a top bar layout for
    // every ratio the calculation can return. It is added before the paths under "top" are looked
    // up below.
    addCocosNode(getControl("top"), "TopBars/TopBarPlay" + std::to_string(KRVASpectRatio().calculateRatio()),
                 "TopBarPlay");
    if (playDone()) {
        addTouchCallbackByName(
            "top/Node/ButtonBack", [this] { onBack(); }, audio::getCloseSound());
        addTouchCallbackByName(
            "top/Node/Level",
            [] {
                if (BaseScene* scene = BaseScene::getCurrent()) screens::open(*scene, "MissionTrackerPopup");
            },
            audio::getButtonSound());
        levelButton.setButton(getControl("top/Node/Level"), "LabellevelValue");
    } else {
        // During the first visit the bar stays visible but dead. onBackKey checks the same flag,
        // so the hardware key is no way around the disabled button.
        for (const char* path : {"top/Node/ButtonBack", "top/Node/Shop"}) {
            if (auto* widget = dynamic_cast<cocos2d::ui::Widget*>(getControl(path))) widget->setTouchEnabled(false);
        }
    }
    refreshCurrencyLabels();
    populateCampaigns();
    qz::tools::GlobalNotifier::getInstance().addListener(this, store_events::CURRENCY_BALANCE_CHANGED);
}

// Works purely on the text and the two questions it is given, so it touches neither the profile
// nor the storage itself. Text that cannot be parsed, or whose root is not an object, gives an
// empty list. An empty exists function keeps every entry; an empty unlocked function drops all
// deprecated ones.
std::vector<PlayModeScreen::CampaignEntry>
PlayModeScreen::listCampaigns(const std::string& pricesText, const std::function<bool(const std::string&)>& unlocked,
                              const std::function<bool(const std::string&)>& exists)
{
    std::vector<CampaignEntry> entries;
    bool error = false;
    std::unique_ptr<JSONNode> root(JSONNode::parse(pricesText, &error));
    if (error || root == nullptr) {
        qz::tools::log("[PlayModeScreen::populateCampaigns] an error occured during the parsing operation");
        return entries;
    }
    if (!root->isObject()) return entries;
    for (const auto& [name, value] : qz::tools::json::sortedMembers(root.get())) {
        if (value == nullptr || !value->isObject()) continue;
        const JSONNode* deprecated = value->get("deprecated");
        // A deprecated campaign disappears for new players but stays listed for those who have
        // already unlocked it.
        if (deprecated != nullptr && deprecated->as_bool() && !(unlocked && unlocked(name))) {
            continue;
        }
        const JSONNode* priority = value->get("priority");
        // The fraction is cut off towards zero: 2.9 becomes 2 and -0.5 becomes 0. A missing or
        // non-numeric priority counts as 0.
        const double number = priority != nullptr && priority->isNumber() ? priority->as_double() : 0.0;
        entries.push_back({int32_t(std::trunc(number)), name});
    }
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [&](const CampaignEntry& entry) { return exists && !exists(entry.name); }),
                  entries.end());
    // Lower priorities come first and the name settles ties, which std::sort would otherwise leave
    // in an unspecified order. Priorities 1 "b", 0 "z" and 1 "a" come out as z, a, b.
    std::sort(entries.begin(), entries.end(), [](const CampaignEntry& a, const CampaignEntry& b) {
        if (a.priority != b.priority) return a.priority < b.priority;
        return a.name < b.name;
    });
    return entries;
}

// Progress is the zero-based index of the last finished level, hence the + 1: progress 4 of 10
// levels gives 50, and -1 gives 0. The clamp covers a campaign that now has fewer levels than the
// player once finished.
float PlayModeScreen::progressPercent(int32_t progress, int32_t levelCount)
{
    if (levelCount <= 0) return 0.0f;
    const float percent = float(progress + 1) / float(levelCount) * 100.0f;
    return std::clamp(percent, 0.0f, 100.0f);
}

void PlayModeScreen::populateCampaigns()
{
    auto* view = dynamic_cast<cocos2d::ui::ScrollView*>(getControl("center/ScrollCampaign"));
    if (view != nullptr) {
        if (cocos2d::Node* corner = getControl("bottom_left")) {
            // Removing the view from its parent drops the parent's reference, which may be the
            // last one. The extra retain keeps the view alive until the corner holds it, and
            // release then gives that reference back.
            view->retain();
            view->removeFromParent();
            corner->addChild(view);
            view->release();
        }
        view->setAnchorPoint(cocos2d::Vec2(0, 0));
        view->setPosition(cocos2d::Vec2(0, 0));
    } else {
        view = dynamic_cast<cocos2d::ui::ScrollView*>(getControl("left/ScrollCampaign"));
    }
    // Both point at children of the view that removeAllChildren is about to release. Cleared
    // first, they cannot be left dangling by one of the early returns below.
    cards.clear();
    firstCampaignButton = nullptr;
    if (view == nullptr) return;
    view->removeAllChildren();
    view->setBounceEnabled(false);
    dragCancel = true;
    if (!playDone()) view->setDirection(cocos2d::ui::ScrollView::Direction::NONE);

    bool failed = false;
    const std::string text = StoreHost::get().readDocument(kPlayModePrices, failed);
    if (failed) {
        qz::tools::log("[PlayModeScreen::populateCampaigns] an error occured during the file reading operation");
        return;
    }
    std::shared_ptr<Profile> profile = playModeProfile();
    // The two questions are answered here: unlocked comes from the profile, and a campaign exists
    // if its meta file is in the storage. Without a profile nothing counts as unlocked.
    const std::vector<CampaignEntry> entries = listCampaigns(
        text, [&](const std::string& name) { return profile && profile->isCampaignUnlocked(name); },
        [](const std::string& name) { return fs::existsInStorage("Story/" + name + "/campaign.meta"); });
    const int count = int(entries.size());
    if (count == 0) return;
    // Two rows, with the columns rounded up: 5 campaigns need 3 columns and leave a remainder of
    // 2. The return above guarantees at least one campaign, so columns is at least 1 and the
    // modulo is defined.
    const int columns = (count + 1) / 2;
    cards = fillScrollView(view, "CampaignGallery1/ButtonCampaign", "CampaignGallery1", 0, 0, 5, 5, columns, 2,
                           count % columns, false);
    for (cocos2d::Node* card : cards) card->setVisible(false);
    // Fetched before the loop, because setupCampaignButton renames a card's button to its
    // campaign, after which "ButtonCampaign" would no longer be found.
    if (!cards.empty()) firstCampaignButton = cards.front()->getChildByName("ButtonCampaign");
    size_t index = 0;
    for (const CampaignEntry& entry : entries) {
        if (index >= cards.size()) break;
        // The index moves on only when a card was filled. If the second of three campaigns cannot
        // be read, the third takes its card, and the spare card at the end stays hidden instead of
        // leaving a hole.
        if (setupCampaignButton(cards[index], entry.name)) ++index;
    }
}

// Fills one card and returns whether it was used. The failing returns all come before the card is
// changed, so populateCampaigns can offer the same card to the next campaign.
bool PlayModeScreen::setupCampaignButton(cocos2d::Node* card, const std::string& name)
{
    if (card == nullptr) return false;
    bool failed = false;
    const std::string text = fs::readFileFromStorage("Story/" + name + "/campaign.meta", failed);
    if (failed) return false;
    bool error = false;
    std::unique_ptr<JSONNode> root(JSONNode::parse(text, &error));
    if (error || root == nullptr) return false;
    const JSONNode* campaign = root->get("campaign");
    card->setVisible(true);
    Localization& texts = Localization::getInstance();
    const std::string title = campaigntexts::localisedName(campaign);
    std::shared_ptr<Profile> profile = playModeProfile();
    // The profile counts levels from zero, while unlockLevel is compared with the number counted
    // from one. A stored level of 3 is player level 4, still short of an unlockLevel of 5.
    const int32_t playerLevel = (profile ? profile->getLevel() : 0) + 1;
    const JSONNode* unlockNode = campaign != nullptr ? campaign->get("unlockLevel") : nullptr;
    const int32_t unlockLevel = unlockNode != nullptr && unlockNode->isNumber() ? unlockNode->as_int() : 0;
    const JSONNode* levels = campaign != nullptr ? campaign->get("levels") : nullptr;
    const int32_t levelCount = levels != nullptr && levels->isArray() ? int32_t(levels->as_array().size()) : 0;

    auto* button = dynamic_cast<cocos2d::ui::Widget*>(playModeChild(card, "ButtonCampaign"));
    // Lets a touch that begins on the button travel on to the nodes beneath, so that the gallery
    // can also be dragged by its cards.
    if (button != nullptr) button->setSwallowTouches(false);
    cocos2d::Node* container = playModeChild(card, "Container");
    cocos2d::Node* reward = playModeChild(container, "Reward");
    cocos2d::Node* progressBlock = playModeChild(reward, "ProgressBar");
    if (cocos2d::Node* thumbnail = playModeChild(container, "Thumbnail")) {
        thumbnail->removeAllChildren();
        if (auto* picture = cocos2d::Sprite::create(fs::getStoragePath("Story/" + name + "/thumbnail.png"))) {
            // Switches the texture to nearest-pixel sampling, so a scaled thumbnail keeps hard
            // pixel edges instead of blurring.
            picture->getTexture()->setAliasTexParameters();
            thumbnail->addChild(picture);
        }
    }
    setText(playModeChild(card, "LabelTitle"), title);

    const int32_t progress = profile ? profile->getCampaignProgress(name) : -1;
    if (auto* bar = dynamic_cast<cocos2d::ui::LoadingBar*>(playModeChild(progressBlock, "Progress"))) {
        bar->setPercent(progressPercent(progress, levelCount));
    }
    // Capped like the bar: progress 4 of 10 reads "5/10", and progress 11 of 10 reads "10/10".
    setText(playModeChild(progressBlock, "LabelProgress"),
            std::to_string(std::min(progress + 1, levelCount)) + "/" + std::to_string(levelCount));

    cocos2d::Node* costMoney = playModeChild(container, "CostMoney");
    cocos2d::Node* costCurrency = playModeChild(container, "CostCurrency");
    bool reacts = true;
    // Finished means the last index has been reached: progress 9 of 10 levels. A campaign without
    // levels also lands here, since -1 >= -1, so the loop over the levels below is not reached for
    // it at that progress.
    if (progress >= levelCount - 1) {
        playModeShow(playModeChild(card, "IconFinished"), true);
        for (const char* label : {"LabelGet", "LabelMana", "LabelKarma"}) {
            playModeShow(playModeChild(reward, label), false);
        }
        playModeShow(costMoney, false);
        playModeShow(costCurrency, false);
    } else {
        playModeShow(playModeChild(card, "IconFinished"), false);
        uint32_t mana = 0;
        OnlineManager* online = OnlineManager::getInstance();
        // Adds up what is still to be earned, starting after the last finished level: progress 4
        // of 10 sums the levels with index 4 + 1 to 9. A level without a difficulty is counted as
        // "default".
        for (int32_t index = progress + 1; index < levelCount; ++index) {
            const JSONNode* level = levels->getAt(unsigned(index));
            if (level == nullptr || level->isNull() || online == nullptr) continue;
            mana += online->getCampaignRewardInMana(
                qz::tools::json::getStringOrDefault(level->get("difficulty"), "default"));
        }
        cocos2d::Node* manaLabel = playModeChild(reward, "LabelMana");
        setText(manaLabel, std::to_string(mana));
        playModeShow(manaLabel, mana > 0);
        // "Earn" goes with its amount: levels that give nothing leave the line empty.
        playModeShow(playModeChild(reward, "LabelGet"), mana > 0);
        playModeShow(playModeChild(reward, "LabelKarma"), false);
        playModeShow(playModeChild(card, "IconNew"), false);

        // Asked before the level requirement, so a campaign that has been unlocked stays playable
        // even if its unlockLevel is above the player's level.
        const bool unlocked = profile && profile->isCampaignUnlocked(name);
        if (unlocked) {
            // An opened (or started) campaign keeps its PLAY label in the price's place.
            playModeShow(costMoney, true);
            setText(playModeChild(costMoney, "LabelMoney"), texts.get("Generic/PLAY"));
            playModeShow(costCurrency, false);
        } else if (playerLevel < unlockLevel) {
            // Colour cascading is turned off first, so the grey tints the button itself and is not
            // passed on to its children.
            if (button != nullptr) {
                button->setCascadeColorEnabled(false);
                button->setColor(cocos2d::Color3B(128, 128, 128));
            }
            playModeShow(playModeChild(container, "IconElementDisabled"), true);
            cocos2d::Node* levelBox = playModeChild(container, "ContainerLevel");
            playModeShow(levelBox, true);
            setText(playModeChild(levelBox, "LabelValue"), std::to_string(unlockLevel));
            // Keeps the block at the end from giving the button a callback, so a campaign above
            // the player's level cannot be opened from here.
            reacts = false;
        } else {
            StoreItem* item = Store::getInstance() != nullptr ? Store::getInstance()->getItem(name) : nullptr;
            cocos2d::Node* currencyLabel = playModeChild(costCurrency, "LabelCurrency");
            // The default label. It stays for a campaign without a store item and for one priced
            // at 0 mana or karma, which would look odd with a currency icon beside a zero.
            std::string moneyText = texts.get("Generic/PLAY");
            bool currency = false;
            if (item != nullptr) {
                std::string priceText = item->getPriceText();
                if (priceText.empty()) priceText = qz::tools::strings::Formatter("$#1").format(item->getPrice());
                const PurchaseType type = item->getPriceCurrency();
                // Market prices are shown as text in the money box, mana and karma in the currency
                // box with their icon, and campaigns sold in a pack name the pack instead of a
                // price. Exactly one of the two boxes is made visible afterwards.
                if (type == PurchaseType::Market) {
                    moneyText = priceText;
                } else if ((type == PurchaseType::Mana || type == PurchaseType::Karma) && item->getPrice() > 0) {
                    currency = true;
                    setText(currencyLabel, priceText);
                    playModeShow(playModeChild(currencyLabel, "Mana"), type == PurchaseType::Mana);
                    playModeShow(playModeChild(currencyLabel, "Karma"), type == PurchaseType::Karma);
                } else if (type == PurchaseType::Pack) {
                    moneyText = texts.get("Generic/PACK");
                }
            }
            playModeShow(costMoney, !currency);
            playModeShow(costCurrency, currency);
            if (!currency) setText(playModeChild(costMoney, "LabelMoney"), moneyText);
        }
    }
    if (reacts && button != nullptr) {
        if (playDone()) {
            // The button takes the campaign's name, which is the kind of name defaultFocus passes
            // to selectFocusButton. The callback copies the name, since the reference belongs to a
            // list that is gone once populateCampaigns returns.
            button->setName(name);
            addTouchCallback(
                button, [this, name] { openCampaign(name); }, audio::getButtonSound());
        } else {
            button->setTouchEnabled(false);
        }
    }
    const std::string difficulty =
        qz::tools::json::getStringOrDefault(campaign != nullptr ? campaign->get("difficulty") : nullptr, "");
    campaigntexts::showDifficultyBadge(playModeChild(container, "Difficult"), difficulty);
    return true;
}

void PlayModeScreen::openCampaign(const std::string& name)
{
    BaseScene* scene = BaseScene::getCurrent();
    if (scene == nullptr) return;
    std::shared_ptr<Profile> profile = playModeProfile();
    // Asked at the moment of the tap and not remembered from when the card was built, so a
    // campaign unlocked in between goes straight to its map.
    if (profile && profile->isCampaignUnlocked(name)) {
        CampaignMap::campaignName = name;
        screens::open(*scene, "CampaignMap", qz::tools::Any(name));
    } else {
        screens::open(*scene, "CampaignDetail", qz::tools::Any(name));
    }
}

void PlayModeScreen::onBack()
{
    if (mode != 0) {
        close();
        return;
    }
    cocos2d::Scene* menu = mainmenu::create();
    if (menu == nullptr) return;
    // Set only once there is a menu to go to. It blocks onBackKey during the one-second fade, so a
    // second press starts no second transition, and it tells onExit to end the game mode.
    exitToMainMenu = true;
    cocos2d::Director::getInstance()->replaceScene(cocos2d::TransitionFadeTR::create(1.0f, menu));
}

void PlayModeScreen::onBackKey()
{
    if (playDone() && !exitToMainMenu) onBack();
}

void PlayModeScreen::onClosed()
{
    qz::tools::GlobalNotifier::getInstance().removeListenerFromAllEvents(this);
}

void PlayModeScreen::onExit()
{
    BasePopup::onExit();
    // The game mode ends once the play menu has left its gameplay scene, not before.
    if (exitToMainMenu) {
        // Cleared before the call, so the game mode is destroyed once for one departure.
        exitToMainMenu = false;
        GameplayHost::get().destroyGameMode();
    }
}

// Picks one step of the first-run guide by the stored flags. While the world step is open it shows
// either the finger, if the dialog flag is already set, or the closing dialog. Once that step is
// done, the finger appears as long as the show-finish flag is set.
void PlayModeScreen::onShown()
{
    campaignservices::logPreviousLocation(campaignservices::currentLocation());
    if (!playModeFlag(kPlayModePlayDone, true)) {
        // No step of the first visit names a target yet: without one there is nothing to point at.
        if (tutorialTarget != nullptr && tutorialTarget->getParent() != nullptr) {
            addTutorialArrow(tutorialTarget->getParent(), "GameResources/Graphics/Tips/TutorialArrowU.png", 0, -60, 0,
                             4, 1.0f);
        }
    } else if (!playModeFlag(kPlayModeWorldDone, false)) {
        if (playModeFlag(kPlayModeDialogWorlds, false)) {
            showTutorialFinger();
            // Returns here so that the check at the end does not add a second finger to the same
            // card.
            return;
        }
        BaseScene* scene = BaseScene::getCurrent();
        DialogScreen* dialog = scene != nullptr ? DialogScreen::create() : nullptr;
        if (dialog == nullptr) return;
        dialog->setDimOpacityTarget(0.8f);
        scene->getPopupStack().push(dialog);
        // A tap after the line ends the guide (nothing else would close it).
        dialog->setOnContinue([dialog] { dialog->end(); });
        // The tutorial's flags are written when the dialog has closed, not when it opens. If the
        // game is quit during the line, the world step is still open and the dialog can come
        // again.
        dialog->setOnClosed(scope().guard([this] { finishTutorial(); }));
        dialog->say(false, "GaiaExplaining", Localization::getInstance().get("FTUE/Menu_Finish"));
        return;
    }
    if (playModeFlag(kPlayModeShowFinish, false)) showTutorialFinger();
}

void PlayModeScreen::showTutorialFinger()
{
    // The button pointer is null when no campaign could be listed, and then no finger is shown.
    cocos2d::Node* card = firstCampaignButton != nullptr ? firstCampaignButton->getParent() : nullptr;
    if (card == nullptr) return;
    addTutorialArrow(card, "GameResources/Graphics/Tips/TutorialFingerL.png", card->getContentSize().width / 2, 0, 4, 0,
                     1.0f);
    // Raises the card above its neighbours, which would otherwise be drawn over the part of the
    // finger that reaches beyond the card.
    card->setLocalZOrder(card->getLocalZOrder() + 1);
}

// Closes the world step and the whole first-run guide. The finger appears even without a profile;
// everything after it needs one.
void PlayModeScreen::finishTutorial()
{
    showTutorialFinger();
    std::shared_ptr<Profile> profile = playModeProfile();
    if (!profile) return;
    ProfileFlags& flags = profile->getFlags();
    // Stays set after the tutorial, which is why later openings and setActive go on showing the
    // finger on the first card.
    flags.setBool(kPlayModeShowFinish, true);
    for (const char* name : {"FLAG_FTUE_DIALOG_CREATE", "FLAG_FTUE_DIALOG_PLAY", kPlayModeDialogWorlds}) {
        flags.remove(name);
    }
    flags.setBool(kPlayModeWorldDone, true);
    flags.setBool("FLAG_FTUE_FINISHED", true);
    campaignservices::logTutorialCompleted();
    // Requested after the last flag is changed, so the save holds the finished state as a whole.
    profile->requestSave();
    // Only the mission tracker hears it, not the story's wait lists.
    StoryHost::get().tellMissionTracker(StringHash("finished_FTUE"));
}

// Rebuilds the gallery on return, since a campaign may have been unlocked or played further in the
// meantime. The button list is updated after that because the old buttons no longer exist, and the
// finger comes last because it needs the new first card.
void PlayModeScreen::setActive(bool active)
{
    if (!active) return;
    populateCampaigns();
    updateButtonList();
    if (playModeFlag(kPlayModeShowFinish, false)) showTutorialFinger();
}

void PlayModeScreen::defaultFocus()
{
    selectFocusButton("1 - Tutorial");
}

void PlayModeScreen::onEvent(const std::string& name, const qz::tools::Any& /*data*/)
{
    // The cards are not rebuilt here: a changed balance alters the labels in the top bar, not the
    // prices.
    if (name == store_events::CURRENCY_BALANCE_CHANGED) refreshCurrencyLabels();
}
