/*
 * Fills a purchase popup from a campaign's description file and store item, and turns the buy
 * press and the store's events into an opened map. setup subscribes to the events; setCampaign
 * writes the texts, price button, cover and bonus. onBuy claims at once, starts a store purchase
 * or offers karma in place of mana. A started purchase comes back through onEvent, which checks
 * payload and item id before it calls claimCampaign. With a bonus, claimCampaign shows a reward
 * popup whose closing posts an event that leads through onEvent to openMap.
 */
#include "gui/campaign/CampaignDetail.h"

#include <cmath>
#include <memory>

#include "foundation/Device.h"
#include "foundation/FileSystem.h"
#include "foundation/JSONNode.h"
#include "foundation/Localization.h"
#include "foundation/Log.h"
#include "foundation/StringHash.h"
#include "gui/BaseScene.h"
#include "gui/InterfaceSounds.h"
#include "gui/PopupStack.h"
#include "gui/ScreenEvents.h"
#include "gui/ScreenFactory.h"
#include "gui/campaign/CampaignMap.h"
#include "gui/campaign/CampaignServices.h"
#include "gui/campaign/CampaignTexts.h"
#include "gui/campaign/LoadingScreen.h"
#include "gui/dialogs/GenericDialogs.h"
#include "gui/dialogs/GenericPopup4.h"
#include "gui/store/NotEnoughCurrencyScreens.h"
#include "gui/widgets/ElementIcon.h"
#include "online/OnlineManager.h"
#include "progress/Profile.h"
#include "progress/ProfileManager.h"
#include "render/KRVASpectRatio.h"
#include "store/Store.h"
#include "store/StoreItem.h"
#include "2d/Sprite.h"
#include "renderer/Texture2D.h"

using qz::tools::JSONNode;

namespace {

const std::string kCampaignDetailLayout = "CampaignDetail";
// Travels with the purchases started here and is compared again in onEvent, so both sides must use
// this same constant.
const char* const kCampaignDetailPayload = "campaign";
const char* const kDetailPanel = "center/MainPanel/";
const char* const kDetailDescription = "center/MainPanel/ContainerDescription/";
const char* const kDetailReward = "center/MainPanel/ContainerReward/Reward/";

// setup subscribes to these, and onEvent has a branch for each; a name added here does nothing
// until it gets one there.
const char* const kCampaignDetailEvents[] = {
    store_events::CURRENCY_BALANCE_CHANGED,  store_events::MARKET_PURCHASE_STARTED,
    store_events::MARKET_PURCHASE_CANCELED,  store_events::MARKET_PURCHASE_DEFERRED,
    store_events::MARKET_PURCHASE_COMPLETED, store_events::ITEM_PURCHASE_COMPLETED,
    store_events::UNEXPECTED_ERROR,          screen_events::CAMPAIGN_PURCHASED_AND_REWARD_CLAIMED,
};

// Null without a store, for an unknown id, and for an item that is not a campaign. Callers read
// null as "not sold": setCampaign shows the free text and onBuy claims directly.
StoreItemCampaign* campaignItem(const std::string& id)
{
    Store* store = Store::getInstance();
    return store != nullptr ? dynamic_cast<StoreItemCampaign*>(store->getItem(id)) : nullptr;
}

std::shared_ptr<Profile> detailProfile()
{
    return ProfileManager::getInstance().getCurrentProfile();
}

// A text of a purchase's details map; empty when absent.
std::string detailOf(const qz::tools::Any& data, const std::string& key)
{
    // Two lookups can miss: the data may hold no details map, and the value under the key may not
    // be a string. Both count as absent.
    const Store::Details* details = data.getIf<Store::Details>();
    if (details == nullptr) return {};
    auto found = details->find(key);
    if (found == details->end()) return {};
    const std::string* text = found->second.getIf<std::string>();
    return text != nullptr ? *text : std::string();
}

// A free function, so the karma offer can keep it as its purchase step without holding on to the
// popup.
void buyCampaignItem(const std::string& id)
{
    if (Store* store = Store::getInstance()) store->buyItem(id, kCampaignDetailPayload);
}

} // namespace

// The purchase goes in as a callback instead of following the exchange, so a refused exchange
// cannot reach it. The lambda refers to this offer, which must therefore stay alive during the
// call.
bool ManaConversionOffer::run() const
{
    return NotEnoughManaUseKarmaScreen::exchange(int(mana), int(karma), [this] {
        // Calling an empty std::function throws, so an offer without a purchase step stops after
        // the exchange.
        if (buy) buy(itemId);
    });
}

CampaignDetail* CampaignDetail::create()
{
    return BasePopup::createPopup<CampaignDetail>();
}

// The notifier still holds the pointer that setup registered; leaving it there would let a later
// event call a destroyed popup.
CampaignDetail::~CampaignDetail()
{
    qz::tools::GlobalNotifier::getInstance().removeListenerFromAllEvents(this);
}

const std::string& CampaignDetail::layoutName()
{
    return kCampaignDetailLayout;
}

void CampaignDetail::setup()
{
    dimOpacity = 0.75f;
    dragCancel = true;
    dragThreshold = 32.0f;
    if (cocos2d::Node* close = getControl(std::string(kDetailPanel) + "ButtonClose")) close->setVisible(true);
    addTouchCallbackByName(
        std::string(kDetailPanel) + "ButtonClose", [this] { this->close(); }, audio::getCloseSound());
    addCocosNode(getControl("top"), "TopBars/TopBarPlay" + std::to_string(KRVASpectRatio().calculateRatio()),
                 "TopBarPlay");
    if (cocos2d::Node* bar = getControl("top/Node")) bar->setVisible(false);
    addTouchCallbackByName(
        "top/Node/ButtonBack", [this] { this->close(); }, audio::getCloseSound());
    // The scene is looked up at the moment of the touch, so the callback keeps no pointer to one
    // that may have been replaced.
    addTouchCallbackByName(
        "top/Node/Level",
        [] {
            if (BaseScene* scene = BaseScene::getCurrent()) screens::open(*scene, "MissionTrackerPopup");
        },
        audio::getButtonSound());
    levelButton.setButton(getControl("top/Node/Level"), "LabellevelValue");
    qz::tools::GlobalNotifier& bus = qz::tools::GlobalNotifier::getInstance();
    for (const char* name : kCampaignDetailEvents) bus.addListener(this, name);
}

// The name serves as folder under Story, as store item id and as progress key in the profile, so
// all three must agree. The description and level nodes point into the parsed tree and are valid
// only while meta lives, which is until this method returns.
void CampaignDetail::setCampaign(const std::string& name)
{
    campaignName = name;
    const std::string folder = "Story/" + name + "/";
    bool failed = false;
    const std::string text = fs::readFileFromStorage(folder + "campaign.meta", failed);
    std::unique_ptr<JSONNode> meta(failed ? nullptr : JSONNode::parse(text));
    const JSONNode* description = meta != nullptr ? meta->get("campaign") : nullptr;
    // A missing or malformed description does not stop the popup: the level count and the mana
    // stay 0, while price, cover and bonus are still filled in below.
    if (description == nullptr || !description->isObject()) {
        qz::tools::log("[CampaignDetail::setCampaign] no campaign description in %scampaign.meta", folder.c_str());
        description = nullptr;
    }
    Localization& texts = Localization::getInstance();
    const std::string descriptionPath = kDetailDescription;
    displayName = campaigntexts::localisedName(description);
    setText(getControl(descriptionPath + "LabelName"), displayName);
    setText(getControl(descriptionPath + "Label"), campaigntexts::localisedText(description, "description"));

    // The levels not yet won: the one after the last won, and those behind it.
    const JSONNode* levels = description != nullptr ? description->get("levels") : nullptr;
    const size_t levelCount = levels != nullptr && levels->isArray() ? levels->as_array().size() : 0;
    std::shared_ptr<Profile> profile = detailProfile();
    // Progress is the index of the last level won, -1 for none. Without a profile the levels all
    // count as not yet won.
    const int32_t progress = profile != nullptr ? profile->getCampaignProgress(name) : -1;
    int64_t manaSum = 0;
    int64_t karmaSum = 0;
    OnlineManager* online = OnlineManager::getInstance();
    // With 10 levels and progress 3 the sum runs over indices 4 to 9; with progress -1 it starts
    // at 0. The lower bound of 0 keeps a negative value from wrapping to a huge size_t.
    for (size_t i = size_t(std::max(0, progress + 1)); i < levelCount; ++i) {
        const JSONNode* level = levels->getAt(unsigned(i));
        if (level == nullptr || level->isNull()) continue;
        const std::string difficulty = qz::tools::json::getStringOrDefault(level->get("difficulty"), "default");
        if (online != nullptr) manaSum += online->getCampaignRewardInMana(difficulty);
        // Levels give no karma on this platform.
    }
    setText(getControl(descriptionPath + "LabelLevel"),
            texts.formatCounted("CampaignDetail/CampaignInfo1", levelCount, levelCount));
    Store* store = Store::getInstance();
    const int32_t rate = store != nullptr ? store->getManaPerKarma() : 0;
    // Karma would be converted at the store's rate and rounded down. As karmaSum stays 0, the
    // result here is manaSum alone.
    manaToEarn = int64_t(std::floor(double(rate) * double(karmaSum))) + manaSum;
    if (cocos2d::Node* mana = getControl(descriptionPath + "LabelMana")) {
        setText(mana, texts.format("CampaignDetail/CampaignInfo2", manaToEarn));
        // At 0 the label is not touched, so it keeps the visibility the layout gave it.
        if (manaToEarn > 0) mana->setVisible(true);
    }
    if (cocos2d::Node* karma = getControl(descriptionPath + "LabelKarma")) karma->setVisible(false);

    // One buy button, by the item's price.
    const std::string panel = kDetailPanel;
    // All three are hidden first, so that only the button chosen by price is visible at the end.
    for (const char* button : {"ButtonBuyKarma", "ButtonBuyMana", "ButtonBuyMarket"}) {
        if (cocos2d::Node* node = getControl(panel + button)) node->setVisible(false);
    }
    // These defaults stand when no store item exists: the market button, with the free text in its
    // cost label.
    std::string chosen = "ButtonBuyMarket";
    std::string cost = texts.get("Generic/FREE");
    bool free = false;
    StoreItemCampaign* item = campaignItem(name);
    if (item != nullptr) {
        std::string priceText = item->getPriceText();
        // The store may have no ready price text yet; the item's own number with a dollar sign
        // stands in.
        if (priceText.empty()) priceText = "$" + StoreItem::formatPrice(item->getPrice());
        const PurchaseType currency = item->getPriceCurrency();
        const float price = item->getPrice();
        cost = priceText;
        // A mana or karma price must be above 0 to get its own button. A mana item priced 0 fails
        // this test, matches none of the later currencies and ends up free. A market item stays on
        // the market button whatever its price.
        if (currency == PurchaseType::Mana && price > 0.0f) {
            chosen = "ButtonBuyMana";
        } else if (currency == PurchaseType::Karma && price > 0.0f) {
            chosen = "ButtonBuyKarma";
        } else if (currency == PurchaseType::Market) {
            chosen = "ButtonBuyMarket";
        } else if (currency == PurchaseType::Pack) {
            // An item sold in a pack has no price of its own to show, so the text replaces it on
            // the default market button.
            cost = texts.get("Generic/PACK");
        } else {
            free = true;
        }
    }
    const std::string buyPath = panel + chosen;
    // The free look swaps labels inside the same button: LabelFree appears, and the cost and its
    // caption make room.
    if (free) {
        if (cocos2d::Node* label = getControl(buyPath + "/LabelFree")) {
            label->setVisible(true);
            setText(label, texts.get("Generic/PLAY_NOW"));
        }
        for (const char* child : {"/LabelCost", "/Label"}) {
            if (cocos2d::Node* hidden = getControl(buyPath + child)) hidden->setVisible(false);
        }
    } else {
        setText(getControl(buyPath + "/LabelCost"), cost);
    }
    if (cocos2d::Node* buy = getControl(buyPath)) buy->setVisible(true);
    // Only the chosen button gets the action. onBuy looks the store item up again, so nothing
    // about the price is captured here.
    addTouchCallbackByName(
        buyPath, [this] { onBuy(); }, audio::getButtonSound());

    // The cover, drawn with sharp pixels.
    if (cocos2d::Node* holder = getControl(panel + "ContainerThumbnailCampaign/ThumbnailCampaign")) {
        // A cover that cannot be loaded gives null, which is logged, and the popup stays usable
        // without a picture. On success the holder retains the sprite.
        if (auto* cover = cocos2d::Sprite::create(fs::getStoragePath(folder + "cover.png"))) {
            if (cocos2d::Texture2D* texture = cover->getTexture()) texture->setAliasTexParameters();
            holder->addChild(cover);
        } else {
            qz::tools::log("[CampaignDetail::setCampaign] no cover in %s", folder.c_str());
        }
    }
    refreshCurrencyLabels();
    levelButton.setButton(getControl("top/Node/Level"), "LabellevelValue");
    campaignservices::logShowCampaignInfos(name, "false", campaignservices::currentLocation());

    // The bonus reward that comes with the campaign.
    const std::string reward = kDetailReward;
    // Without a store item the reward is empty, which hides both the reward and its info box.
    const Reward bonus = item != nullptr ? item->getBonusReward() : Reward();
    if (bonus.isEmpty()) {
        for (const char* path : {"center/MainPanel/ContainerReward", "center/MainPanel/ContainerInfo"}) {
            if (cocos2d::Node* node = getControl(path)) node->setVisible(false);
        }
    }
    const std::string& type = bonus.getType();
    // Mana and karma share one container and differ in caption and icon. A type that is neither of
    // these nor an element leaves the reward box as the layout has it.
    if (!bonus.isEmpty() && (type == "mana" || type == "karma")) {
        const bool mana = type == "mana";
        setText(getControl(reward + "Label"),
                texts.get(mana ? "VictoryScreenV76/ManaReward" : "VictoryScreenV76/KarmaReward"));
        const std::string currency = reward + "ContainerReward/ContainerCurrency";
        if (cocos2d::Node* node = getControl(currency)) node->setVisible(true);
        if (cocos2d::Node* icon = getControl(currency + (mana ? "/Mana" : "/Karma"))) icon->setVisible(true);
        // Cut to a whole number before printing: an amount of 150 appears as "150", where a
        // floating value would be written with six decimals.
        setText(getControl(currency + "/LabelCurrencyValue"), std::to_string(int64_t(bonus.getAmount())));
    } else if (!bonus.isEmpty() && type == "element") {
        setText(getControl(reward + "Label"), texts.get("VictoryScreenV76/ElementReward"));
        const std::string element = reward + "ContainerReward/ContainerElement";
        if (cocos2d::Node* node = getControl(element)) node->setVisible(true);
        if (cocos2d::Node* icon = getControl(element + "/Element/Icon")) {
            icon->setVisible(true);
            icon->setScale(2.0f);
            if (ElementIcon* picture = ElementIcon::create(StringHash(bonus.getExtraName()))) icon->addChild(picture);
        }
        setText(getControl(element + "/LabelScore"), texts.get("ElementName/" + bonus.getExtraName()));
    }
    // Comes last, when it is settled which buttons are visible.
    updateButtonList();
}

// Decides by what the player can pay. No store or item: claim now. Affordable: buy, and let the
// completion event claim. Mana short: offer karma if there is enough of it. In the remaining cases
// the press has no effect.
void CampaignDetail::onBuy()
{
    Store* store = Store::getInstance();
    StoreItemCampaign* item = campaignItem(campaignName);
    if (store == nullptr || item == nullptr) {
        claimCampaign();
        return;
    }
    const std::string id = item->getId();
    if (store->canAffordItem(id)) {
        // NotAvailable is handled as a campaign that needs no purchase. The unlock happens here
        // because claimCampaign unlocks only when there is no bonus. After any other result this
        // method just returns, and claiming is left to onEvent.
        if (store->buyItem(id, kCampaignDetailPayload) == Store::PurchaseErrorCode::NotAvailable) {
            if (std::shared_ptr<Profile> profile = detailProfile()) profile->unlockCampaign(campaignName, true);
            claimCampaign();
        }
        return;
    }
    std::shared_ptr<Profile> profile = detailProfile();
    if (profile == nullptr) return;
    switch (item->getPriceCurrency()) {
    case PurchaseType::Mana: {
        // The fraction is dropped and negatives become 0 before the unsigned cast, where -1 would
        // turn into 4294967295.
        const auto price = uint32_t(std::max(0, int32_t(item->getPrice())));
        if (profile->getMana() >= price) {
            buyCampaignItem(id);
            return;
        }
        // The cost is for the whole price, not the shortfall: with 200 mana and a price of 500,
        // karma for 500 is asked.
        const int32_t karmaNeeded = store->karmaCostForMana(price);
        // Compared in 64 bits, so that neither the balance nor the cost changes its sign.
        if (int64_t(profile->getKarma()) < int64_t(karmaNeeded)) return;
        // The button callback owns a copy of the offer. It captures neither this popup nor a local
        // by reference, so it stays valid after onBuy returns.
        const ManaConversionOffer offer(uint32_t(karmaNeeded), price, id, buyCampaignItem);
        auto* useKarma = NotEnoughManaUseKarmaScreen::create(int(price), karmaNeeded, [offer] { offer.run(); });
        campaignservices::logOffer(id, "mana");
        if (useKarma != nullptr) {
            if (BaseScene* scene = BaseScene::getCurrent()) scene->getPopupStack().push(useKarma);
        }
        return;
    }
    case PurchaseType::Karma:
        if (float(profile->getKarma()) >= item->getPrice()) buyCampaignItem(id);
        return;
    default:
        return;
    }
}

// The bonus decides the way. Without one the campaign is unlocked and its map opens now; with one,
// the map waits until the reward popup closes. An item that exists but carries no bonus takes the
// first way too.
void CampaignDetail::claimCampaign()
{
    StoreItemCampaign* item = campaignItem(campaignName);
    const Reward bonus = item != nullptr ? item->getBonusReward() : Reward();
    if (bonus.isEmpty()) {
        // Without a store item the campaign is free: it opens at once.
        if (std::shared_ptr<Profile> profile = detailProfile()) profile->unlockCampaign(campaignName, true);
        openMap();
        return;
    }
    // One purchase can report both an item and a market completion, and each leads here. The flag
    // keeps the second from pushing another reward popup.
    if (claimed) return;
    GenericPopup4* popup = GenericPopup4::create();
    BaseScene* scene = BaseScene::getCurrent();
    if (popup == nullptr || scene == nullptr) return;
    // Set only after popup and scene are known to exist, so a failed attempt leaves the claim open
    // for another call.
    claimed = true;
    Localization& texts = Localization::getInstance();
    popup->setSingleReward(bonus, texts.get("VideoAds/SingleReward.Title"), texts.get("VideoAds/SingleReward.Text"),
                           texts.get("VideoAds/SingleReward.ButtonDismiss"));
    popup->grantOnPress = true;
    // The callback captures nothing and goes through the notifier: if this popup is gone by then,
    // its destructor has unsubscribed it and no dead pointer is used.
    popup->setCloseCallback([] {
        qz::tools::GlobalNotifier::getInstance().postEvent(screen_events::CAMPAIGN_PURCHASED_AND_REWARD_CLAIMED,
                                                           qz::tools::Any());
    });
    scene->getPopupStack().push(popup);
}

// The static name must be set before the screen opens, because CampaignMap::setup reads it. The
// local copy is there for the lines after close(), which touch no member.
void CampaignDetail::openMap()
{
    CampaignMap::campaignName = campaignName;
    const std::string name = campaignName;
    close();
    if (BaseScene* scene = BaseScene::getCurrent()) screens::open(*scene, "CampaignMap", qz::tools::Any(name));
}

// Pops only when the loading screen is on top; another popup that has come to lie there is left
// alone, as is the stack when no loading screen was shown.
void CampaignDetail::popLoadingScreen()
{
    BaseScene* scene = BaseScene::getCurrent();
    if (scene == nullptr) return;
    BasePopup* top = scene->getPopupStack().getTop();
    if (top != nullptr && top->layoutName() == "LoadingScreen") scene->getPopupStack().pop(false);
}

void CampaignDetail::showPurchaseError(const qz::tools::Any& data)
{
    BaseScene* scene = BaseScene::getCurrent();
    OnlineErrorScreen* error = scene != nullptr ? OnlineErrorScreen::create() : nullptr;
    if (error == nullptr) return;
    Localization& texts = Localization::getInstance();
    setText(error->getControl("center/MainPanel/LabelTitle"), texts.get("Shop/ErrorTitle"));
    const Store::Details* details = data.getIf<Store::Details>();
    auto code = details != nullptr ? details->find("errorCode") : Store::Details::const_iterator();
    // Without details the iterator is never compared or read, since the first condition already
    // ends the expression in null.
    const int32_t* number = details != nullptr && code != details->end() ? code->second.getIf<int32_t>() : nullptr;
    static const char* const kErrorInfo[] = {"Shop/GeneralError", "Shop/VerificationTimeout", "Shop/VerificationError",
                                             "Shop/PurchaseFailed"};
    // Code 2, for example, gives "Shop/VerificationError". A missing code or one outside 0 to 3
    // keeps the text the screen came with.
    if (number != nullptr && *number >= 0 && *number < 4) error->setInfo(texts.get(kErrorInfo[*number]));
    // Runs after the code's text and overwrites it, so a lost connection is what the player reads.
    if (!network::isNetworkAvailable()) error->setInfo(texts.get("Shop/OnlineError"));
    scene->getPopupStack().push(error);
}

void CampaignDetail::onEvent(const std::string& name, const qz::tools::Any& data)
{
    if (name == screen_events::CAMPAIGN_PURCHASED_AND_REWARD_CLAIMED) {
        openMap();
    } else if (name == store_events::CURRENCY_BALANCE_CHANGED) {
        refreshCurrencyLabels();
    } else if (name == store_events::MARKET_PURCHASE_STARTED) {
        LoadingScreen* waiting = LoadingScreen::create();
        BaseScene* scene = BaseScene::getCurrent();
        if (waiting == nullptr || scene == nullptr) return;
        waiting->setText(Localization::getInstance().get("ShopScreen/PurchaseInProgress"));
        scene->getPopupStack().push(waiting);
    } else if (name == store_events::MARKET_PURCHASE_CANCELED) {
        popLoadingScreen();
    } else if (name == store_events::ITEM_PURCHASE_COMPLETED || name == store_events::MARKET_PURCHASE_COMPLETED ||
               name == store_events::MARKET_PURCHASE_DEFERRED) {
        // The waiting screen goes before the payload is checked, because it was put up for
        // whichever market purchase started.
        popLoadingScreen();
        // Only this popup's own purchase claims the campaign (another screen's completion, or a
        // mana or karma pack bought meanwhile, does not).
        const std::string itemId = detailOf(data, "itemId");
        // An event with this payload and no item id is accepted; one that names another item is
        // not, even if the payload matches.
        if (detailOf(data, "payload") == kCampaignDetailPayload && (itemId.empty() || itemId == campaignName))
            claimCampaign();
    } else if (name == store_events::UNEXPECTED_ERROR) {
        popLoadingScreen();
        showPurchaseError(data);
    }
}
