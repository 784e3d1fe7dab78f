/*
 * Shows the offer popups for packs and carries a pack purchase from the button press to the
 * thank-you popup. A press goes to store_offer::buyPromoPack(), which either runs the caller's
 * purchase function or puts up a popup about the missing currency. The purchase passes a shared
 * payload to the store, and the completion event that brings it back makes the offer popup leave
 * and report to its owner. The popups keep the item's id and look the item up again when needed,
 * so a lookup that finds nothing has to be handled at those points. Listeners are added in setup()
 * and removed in the destructors.
 */
#include "gui/store/PackScreens.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <sstream>

#include "foundation/Device.h"
#include "foundation/FileSystem.h"
#include "foundation/Localization.h"
#include "foundation/Log.h"
#include "foundation/StringHash.h"
#include "foundation/Strings.h"
#include "gui/BaseScene.h"
#include "gui/InterfaceSounds.h"
#include "gui/PopupStack.h"
#include "gui/store/ElementOfferScreens.h"
#include "gui/store/NotEnoughCurrencyScreens.h"
#include "gui/store/PurchaseNotices.h"
#include "gui/widgets/ElementIcon.h"
#include "online/OnlineManager.h"
#include "progress/Profile.h"
#include "progress/ProfileManager.h"
#include "store/Store.h"
#include "store/StoreItem.h"
#include "store/StoreItemPromoPack.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"
#include "renderer/Texture2D.h"
#include "ui/UILayout.h"
#include "ui/UIText.h"

namespace {

const std::string kBuyPromoLayout = "BuyAllElementsPackScreen";
const std::string kBuyPromoConfirmationLayout = "BuyAllElementsPackConfirmation";
const std::string kPromoPackLayout = "PromoPackScreen";
// Passed to buyItem() by both offer screens and compared in their onEvent(), so purchases started
// with another payload are not taken for a pack bought here. Sending and checking must use the
// same text.
const char* const kPromoPayload = "promo_pack";
// The sheet of the pack cards' currency pictures ("zThumbnails/...").
const char* const kPromoPackSheet = "GameResources/GUI/ShopThumbnails.json";

// A path the layout does not have is skipped, so callers can name controls without checking for
// them first.
void packScreenShow(BasePopup& popup, const std::string& path, bool visible)
{
    if (cocos2d::Node* node = popup.getControl(path)) node->setVisible(visible);
}

// A picture file drawn pixel-sharp below parent; null (nothing added) when it does not load.
cocos2d::Sprite* packScreenPicture(cocos2d::Node* parent, const std::string& file)
{
    if (parent == nullptr || !fs::exists(file)) return nullptr;
    cocos2d::Sprite* sprite = cocos2d::Sprite::create(file);
    if (sprite == nullptr) return nullptr;
    // The filter belongs to the texture, which cocos2d caches by file, so other sprites drawn from
    // the same picture turn pixel-sharp too.
    if (sprite->getTexture() != nullptr) sprite->getTexture()->setAliasTexParameters();
    parent->addChild(sprite);
    return sprite;
}

// A frame of a sprite sheet drawn pixel-sharp below parent; the pack's sheet is loaded when the
// frame is not known yet. Null (nothing added) when the frame is missing.
cocos2d::Sprite* packScreenFrame(cocos2d::Node* parent, const std::string& frame)
{
    if (parent == nullptr) return nullptr;
    cocos2d::SpriteFrameCache* frames = cocos2d::SpriteFrameCache::getInstance();
    // The sheet is loaded on the first miss, and the second lookup then tells a frame that was
    // merely not loaded from one the sheet lacks. Later calls find the frame at once and skip the
    // load.
    if (frames->getSpriteFrameByName(frame) == nullptr) frames->addSpriteFramesWithFile(kPromoPackSheet);
    if (frames->getSpriteFrameByName(frame) == nullptr) {
        qz::tools::log("[PromoPackScreen] no picture '%s'", frame.c_str());
        return nullptr;
    }
    cocos2d::Sprite* sprite = cocos2d::Sprite::createWithSpriteFrameName(frame);
    if (sprite == nullptr) return nullptr;
    // The texture is the whole sheet, so this sets the filter for its other frames as well.
    if (sprite->getTexture() != nullptr) sprite->getTexture()->setAliasTexParameters();
    parent->addChild(sprite);
    return sprite;
}

// The item's price text; a money price without one in the price list reads as 0 in money.
std::string packScreenPriceText(const StoreItem& item)
{
    std::string text = item.getPriceText();
    return text.empty() && item.isMoneyOffer() ? StoreItem::formatMoney(0.0f) : text;
}

// The waiting screen of a market purchase, shown when it starts and dropped when the market
// cancels it; true when the event was one of those two.
bool packScreenWaiting(const std::string& name)
{
    // Callers return at once on true, so these two events never reach their completion handling.
    if (name == store_events::MARKET_PURCHASE_STARTED) {
        store_offer::showWaitingScreen();
        return true;
    }
    if (name == store_events::MARKET_PURCHASE_CANCELED) {
        store_offer::dropWaitingScreen();
        return true;
    }
    return false;
}

// Whole days are dropped: 90061 seconds is one day, one hour, one minute and one second, leaves
// 3661 after the remainder and reads "01:01:01". Callers pass zero or more, as a negative count
// would put minus signs in the text.
std::string packScreenClock(int64_t seconds)
{
    // Hours within one day, as "%H:%M:%S" counts them.
    const int64_t s = seconds % 86400;
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", int(s / 3600), int(s / 60 % 60), int(s % 60));
    return text;
}

// Takes seconds since the epoch and writes them in the device's time zone, while the comparisons
// that lead here work on the raw seconds.
std::string packScreenDate(int64_t seconds)
{
    const std::time_t when = std::time_t(seconds);
    std::tm local{};
    localtime_r(&when, &local);
    char text[64];
    std::strftime(text, sizeof text, "%a %d %B %H:%M", &local);
    return text;
}

} // namespace

// ---- bundle offer ------------------------------------------------------------------------------

std::function<int64_t()>& BuyPromoScreen::clock()
{
    // Returned by reference from a function-local static, so assigning to clock() replaces the
    // time source for every BuyPromoScreen. The default prefers the server's time and falls back
    // to the device clock when there is no OnlineManager.
    static std::function<int64_t()> now = [] {
        OnlineManager* online = OnlineManager::getInstance();
        return online != nullptr ? online->getServerTime() : int64_t(std::time(nullptr));
    };
    return now;
}

BuyPromoScreen* BuyPromoScreen::create(const StoreItem& item)
{
    // The popup gets the id and not the item, so it holds no pointer into the store while it is
    // open.
    return BasePopup::createPopup<BuyPromoScreen>(item.getId());
}

BuyPromoScreen* BuyPromoScreen::createWithItemId(const std::string& itemId)
{
    const StoreItem* item = Store::getInstance()->getItem(itemId);
    return item != nullptr ? create(*item) : nullptr;
}

bool BuyPromoScreen::isBundlePack(const std::string& itemId)
{
    for (const char* id : {store_packs::ALL_ELEMENTS_PACK, store_packs::ALL_MANA_ELEMENTS_PACK,
                           store_packs::ALL_CAMPAIGNS_PACK, store_packs::ALL_SKINS_PACK, store_packs::HEROES_PACK}) {
        // itemId is a std::string, so this compares the text and not the pointers.
        if (itemId == id) return true;
    }
    return false;
}

// The notifier was given a raw pointer to this popup, so it has to be removed before the object is
// gone, or a later store event would call into freed memory.
BuyPromoScreen::~BuyPromoScreen()
{
    unscheduleUpdate();
    onPurchased = nullptr;
    onClosed = nullptr;
    qz::tools::GlobalNotifier::getInstance().removeListenerFromAllEvents(this);
}

const std::string& BuyPromoScreen::layoutName()
{
    return kBuyPromoLayout;
}

// The two flags are independent. An offer without a running countdown loses the box and LabelB but
// can still be bought, while an offer that has ended loses the buy button and keeps the box with
// its zeros.
void BuyPromoScreen::hideCountdown(bool buyButton, bool countdownBox)
{
    if (buyButton) packScreenShow(*this, "center/MainPanel/ButtonBuy", false);
    if (countdownBox) {
        packScreenShow(*this, "center/MainPanel/ContainerCount", false);
        packScreenShow(*this, "center/MainPanel/LabelB", false);
    }
}

// Besides wiring the buttons, this settles which of four states the countdown starts in: no
// promotion timer, timer running, timer over with the offer still open, or offer over.
// countdownLabel stays set only in the running state, and update() uses that as its sign to keep
// ticking.
void BuyPromoScreen::setup()
{
    qz::tools::GlobalNotifier& bus = qz::tools::GlobalNotifier::getInstance();
    for (const char* event : {store_events::MARKET_PURCHASE_STARTED, store_events::MARKET_PURCHASE_CANCELED,
                              store_events::MARKET_PURCHASE_COMPLETED, store_events::ITEM_PURCHASE_COMPLETED})
        bus.addListener(this, event);
    dimOpacity = 0.75f;
    addTouchCallbackByName(
        "center/MainPanel/ButtonBuy", [this] { buy(); }, audio::getButtonSound());
    addTouchCallbackByName(
        "center/MainPanel/ButtonClose",
        [this] {
            // close() can drop the last reference to the popup, so it is kept alive until onClosed
            // has been read and run. The callback is copied first, which keeps the running
            // function intact even if it assigns a new onClosed.
            retain();
            close();
            std::function<void()> closed = onClosed;
            if (closed) closed();
            release();
        },
        audio::getCloseSound());
    // The cast gives null both for an unknown id and for an item that is not a promo pack. The
    // plain item is fetched as well, so that the title works for either kind.
    auto* pack = dynamic_cast<StoreItemPromoPack*>(Store::getInstance()->getItem(itemId));
    const StoreItem* item = Store::getInstance()->getItem(itemId);
    if (item != nullptr) setText(getControl("center/MainPanel/LabelTitle"), item->getName());
    if (cocos2d::Node* thumbnail = getControl("center/MainPanel/ContainerPromo/Thumbnail")) {
        thumbnail->removeAllChildren();
        packScreenPicture(thumbnail, "GameResources/Shop/" + itemId + "/thumbnail.png");
    }
    countdownLabel = dynamic_cast<cocos2d::ui::Text*>(getControl("center/MainPanel/ContainerCount/Label"));
    promotionEnd = pack != nullptr ? pack->getPromotionTimerEnd() : -1;
    // A negative end means there is no timer, and that includes the case where pack is null. Past
    // this return pack is known to be set, which the getEndTime() call below relies on.
    if (promotionEnd < 0) {
        hideCountdown(false, true);
        countdownLabel = nullptr;
        return;
    }
    const int64_t now = clock()();
    const int64_t remaining = int64_t(promotionEnd) - now;
    // Zero still counts as running, so with an end of 1000 and a clock of 1000 the label shows
    // "00:00:00" and update() takes the next step a second later.
    if (remaining >= 0) {
        setText(countdownLabel, packScreenClock(remaining));
        return;
    }
    setText(countdownLabel, "00:00:00");
    // The promotion timer and the offer have separate ends. With the timer over, an end below 1
    // means the offer has none, an end at or before now closes it, and a later one is shown as a
    // date in place of the countdown.
    const int32_t offerEnd = pack->getEndTime();
    if (offerEnd < 1) {
        hideCountdown(false, true);
    } else if (int64_t(offerEnd) - now < 1) {
        hideCountdown(true, false);
    } else {
        setText(countdownLabel, packScreenDate(offerEnd));
    }
    // Clearing the pointer stops update() from writing over the date or the zeros just set. The
    // label itself stays in the layout.
    countdownLabel = nullptr;
}

// Runs on top of what setup() wrote: the title set there from the item's name is replaced for
// packs whose row brings a title of its own. An unknown item returns early, and then update() is
// never scheduled.
void BuyPromoScreen::onShown()
{
    const StoreItem* item = Store::getInstance()->getItem(itemId);
    if (item == nullptr) return;
    Localization& texts = Localization::getInstance();
    if (cocos2d::Node* label = getControl("center/MainPanel/ButtonBuy/Label")) {
        setText(label,
                texts.format("BuyAllElementsPackScreen/center.MainPanel.ButtonBuy.Label", packScreenPriceText(*item)));
        label->setVisible(true);
    }
    // A null field leaves the control as it is, so the layout's own text or the item's name stays.
    // label must not be null, as it is formatted without a check, and it receives the pack's
    // content count.
    struct Texts {
        const char* id;
        const char* title;
        const char* label;
        const char* label0;
        const char* label1;
    };
    static const Texts table[] = {
        {"all_elements_pack", nullptr, "BuyAllElementsPackScreen/center.MainPanel.Container.Label", nullptr, nullptr},
        {"all_skins_pack", "BuyAllElementsPackScreen/allskins.title",
         "BuyAllElementsPackScreen/allskins.Container.Label", "BuyAllElementsPackScreen/allskins.Container.Label_0",
         "BuyAllElementsPackScreen/allskins.Container.Label_1"},
        {"all_mana_elements_pack", nullptr, "BuyAllElementsPackScreen/ManaElements.Label",
         "BuyAllElementsPackScreen/ManaElements.Label_0", nullptr},
        {"all_campaigns_pack", "BuyAllElementsPackScreen/allcampaigns.title",
         "BuyAllElementsPackScreen/allcampaigns.Container.Label",
         "BuyAllElementsPackScreen/allcampaigns.Container.Label_0",
         "BuyAllElementsPackScreen/allcampaigns.Container.Label_1"},
        {"heroes_pack", "BuyAllElementsPackScreen/heroes_pack.title",
         "BuyAllElementsPackScreen/heroes_pack.Container.Label",
         "BuyAllElementsPackScreen/heroes_pack.Container.Label_0",
         "BuyAllElementsPackScreen/heroes_pack.Container.Label_1"},
    };
    for (const Texts& row : table) {
        if (itemId != row.id) continue;
        if (row.title != nullptr) setText(getControl("center/MainPanel/LabelTitle"), texts.get(row.title));
        setText(getControl("center/MainPanel/Container/Label"), texts.format(row.label, int(item->getContentCount())));
        if (row.label0 != nullptr) setText(getControl("center/MainPanel/Container/Label_0"), texts.get(row.label0));
        if (row.label1 != nullptr) setText(getControl("center/MainPanel/Container/Label_1"), texts.get(row.label1));
    }
    scheduleUpdate();
}

void BuyPromoScreen::update(float dt)
{
    // One accumulator for every offer, as only one is ever open.
    static float elapsed = 0.0f;
    elapsed += dt;
    // The label is checked before any work, so a popup without a running countdown does nothing
    // here. Frames add up until a full second has passed, and the text is rewritten about once a
    // second.
    if (elapsed < 1.0f || countdownLabel == nullptr) return;
    if (promotionEnd > 0) {
        const int64_t now = clock()();
        const int64_t remaining = int64_t(promotionEnd) - now;
        // The timer ran out while the popup was open. The label is cleared at once so that this
        // branch runs a single time, and the offer's own end then decides whether the buy button
        // goes, the countdown goes with LabelB, or just the box goes.
        if (remaining < 0) {
            setText(countdownLabel, "00:00:00");
            countdownLabel = nullptr;
            auto* pack = dynamic_cast<StoreItemPromoPack*>(Store::getInstance()->getItem(itemId));
            const int32_t offerEnd = pack != nullptr ? pack->getEndTime() : -1;
            if (offerEnd <= 0) {
                hideCountdown(false, true);
            } else if (int64_t(offerEnd) - now <= 0) {
                hideCountdown(true, false);
            } else {
                packScreenShow(*this, "center/MainPanel/ContainerCount", false);
            }
        } else {
            setText(countdownLabel, packScreenClock(remaining));
        }
    }
    // Subtracting one second instead of resetting to zero keeps the remainder: at 1.02 the next
    // second starts from 0.02, so the ticks do not drift with the frame rate.
    elapsed -= 1.0f;
}

void BuyPromoScreen::buy()
{
    retain();
    // The purchase function may be stored in the karma popup and run long after buy() has
    // returned. It uses this popup, which is why it is wrapped by scope().guard() and not passed
    // as a bare lambda.
    store_offer::buyPromoPack(itemId, scope().guard([this](const std::string& id) { purchaseAction(id); }));
    release();
}

// Runs purchase at most once: right away when the price can be paid, or later from the karma popup
// when the player accepts the exchange. Otherwise it shows a failure or a popup that leads to the
// shop, and purchase is not called. It takes no currency itself.
void store_offer::buyPromoPack(const std::string& itemId, const std::function<void(const std::string&)>& purchase)
{
    Store* store = Store::getInstance();
    const StoreItem* item = store->getItem(itemId);
    std::shared_ptr<Profile> profile = ProfileManager::getInstance().getCurrentProfile();
    BaseScene* scene = BaseScene::getCurrent();
    if (item == nullptr || !profile) {
        purchase_notices::showFailure(Store::PurchaseErrorCode::ItemNotFound);
        return;
    }
    if (store->canAffordItem(itemId)) {
        purchase(itemId);
        return;
    }
    const int price = int(item->getPrice());
    BasePopup* offer = nullptr;
    switch (item->getPriceCurrency()) {
    case PurchaseType::Mana:
        // canAffordItem() has already said no, and the balance is read again here to find out what
        // is missing. When the mana does cover the price after all, the purchase goes ahead and
        // buyItem() has the last word.
        if (int64_t(profile->getMana()) < price) {
            // Rounded up so that the karma always covers the price: at 30 mana per karma a price
            // of 500 gives 16.67 and costs 17 karma. The division is done in float, as whole
            // numbers would cut the fraction off before ceil() sees it.
            const int karma = int(std::ceil(float(price) / float(store->getManaPerKarma())));
            if (int64_t(profile->getKarma()) >= karma) {
                // The lambda below runs when the player accepts, after this function has returned,
                // so it takes the amounts, the id and the purchase function by value.
                const std::string id = itemId;
                // The whole price is paid in karma: the karma goes first, and only then the mana
                // and the purchase; without the karma nothing changes.
                offer = NotEnoughManaUseKarmaScreen::create(price, karma, [price, karma, id, purchase] {
                    NotEnoughManaUseKarmaScreen::exchange(price, karma, [id, purchase] { purchase(id); });
                });
            } else {
                // The popup gets the shortfall and not the price: with 120 mana against a price of
                // 500 it says 380. The karma case below does the same.
                offer = NotEnoughManaOpenShopScreen::create(price - int(profile->getMana()));
            }
        } else {
            purchase(itemId);
        }
        break;
    case PurchaseType::Karma:
        if (int64_t(profile->getKarma()) < price)
            offer = NotEnoughKarmaOpenShopScreen::create(price - int(profile->getKarma()));
        else
            purchase(itemId);
        break;
    // For other currencies there is no balance here to compare and no popup to offer, so the call
    // ends without a purchase.
    default:
        break;
    }
    // Without a current scene there is no popup stack to push to, and the offer is not shown.
    if (offer != nullptr && scene != nullptr) scene->getPopupStack().push(offer);
}

void BuyPromoScreen::purchaseAction(const std::string& id)
{
    qz::tools::GlobalNotifier::getInstance().addListener(this, store_events::ITEM_PURCHASE_COMPLETED);
    // The result goes to showFailure() whatever it is, success included, so telling the two apart
    // is left to that function. Success is handled later, when the completion event reaches
    // onEvent().
    purchase_notices::showFailure(Store::getInstance()->buyItem(id, kPromoPayload));
}

void BuyPromoScreen::onEvent(const std::string& name, const qz::tools::Any& data)
{
    if (packScreenWaiting(name)) return;
    if (name != store_events::MARKET_PURCHASE_COMPLETED && name != store_events::ITEM_PURCHASE_COMPLETED) return;
    // Dropped before the payload is looked at, so a purchase completed for something else also
    // clears the waiting screen.
    store_offer::dropWaitingScreen();
    std::string completedId, payload;
    store_offer::readCompletion(data, completedId, payload);
    if (payload != kPromoPayload) return;
    // Both the owner's callback and the pop below can release the popup, and the code after them
    // still reads showConfirmation, so a reference is held to the end.
    retain();
    std::function<void()> purchased = onPurchased;
    if (purchased) purchased();
    BaseScene* scene = BaseScene::getCurrent();
    // onPurchased may have closed this popup or opened another one, so the top is popped only if
    // it is still a BuyPromoScreen. This keeps an unrelated popup from being removed.
    if (scene != nullptr && dynamic_cast<BuyPromoScreen*>(scene->getPopupStack().getTop()) != nullptr)
        scene->getPopupStack().pop(false);
    const StoreItem* bought = Store::getInstance()->getItem(completedId);
    // The cast of a null item is null too, so this one test covers an unknown id and an item that
    // is no promo pack, and *bought can be used below.
    if (showConfirmation && scene != nullptr && dynamic_cast<const StoreItemPromoPack*>(bought) != nullptr) {
        if (BuyPromoConfirmation* thanks = BuyPromoConfirmation::create()) {
            thanks->setItem(*bought);
            scene->getPopupStack().push(thanks);
        }
    }
    release();
}

// ---- thank-you popup ---------------------------------------------------------------------------

BuyPromoConfirmation* BuyPromoConfirmation::create()
{
    return BasePopup::createPopup<BuyPromoConfirmation>();
}

// Copies the name and the id, so the item need not outlive the call. It has to be called before
// the popup is pushed, as onShown() builds its texts and the icon path from these two.
void BuyPromoConfirmation::setItem(const StoreItem& item)
{
    itemName = item.getName();
    itemId = item.getId();
}

const std::string& BuyPromoConfirmation::layoutName()
{
    return kBuyPromoConfirmationLayout;
}

void BuyPromoConfirmation::onShown()
{
    Localization& texts = Localization::getInstance();
    // Stays empty except for the two packs below. With a title, it goes into both the heading and
    // the info text; without one, the info text uses the item's name and the heading keeps the
    // layout's text.
    std::string title;
    if (itemId == store_packs::ALL_CAMPAIGNS_PACK) title = texts.get("BuyAllElementsPackScreen/allcampaigns.title");
    if (itemId == store_packs::ALL_SKINS_PACK) title = texts.get("BuyAllElementsPackScreen/allskins.title");
    setText(
        getControl("center/MainPanel/LabelInfo"),
        texts.format("BuyAllElementsPackConfirmation/center.MainPanel.LabelInfo", title.empty() ? itemName : title));
    if (!title.empty()) setText(getControl("center/MainPanel/LabelTitle"), title);
    const std::string iconFile = "GameResources/Shop/" + itemId + "/icon.png";
    cocos2d::Node* holder = getControl("center/MainPanel/ContainerPromo/Thumbnail/Container/Container/Icon");
    // The file is checked before the holder is emptied, so a pack without an icon keeps whatever
    // picture the layout has there.
    if (holder != nullptr && fs::exists(iconFile)) {
        holder->removeAllChildren();
        packScreenPicture(holder, iconFile);
    }
    addTouchCallbackByName(
        "center/MainPanel/ButtonAwesome", [this] { close(); }, nullptr);
}

// ---- pack contents -----------------------------------------------------------------------------

PromoPackScreen* PromoPackScreen::create(const StoreItem& item)
{
    return BasePopup::createPopup<PromoPackScreen>(item.getId());
}

PromoPackScreen* PromoPackScreen::createWithItemId(const std::string& itemId)
{
    const StoreItem* item = Store::getInstance()->getItem(itemId);
    return item != nullptr ? create(*item) : nullptr;
}

PromoPackScreen::~PromoPackScreen()
{
    onPurchased = nullptr;
    onClosed = nullptr;
    qz::tools::GlobalNotifier::getInstance().removeListenerFromAllEvents(this);
}

const std::string& PromoPackScreen::layoutName()
{
    return kPromoPackLayout;
}

void PromoPackScreen::setup()
{
    dimOpacity = 0.75f;
    qz::tools::GlobalNotifier& bus = qz::tools::GlobalNotifier::getInstance();
    for (const char* event : {store_events::MARKET_PURCHASE_STARTED, store_events::MARKET_PURCHASE_CANCELED,
                              store_events::ITEM_PURCHASE_COMPLETED})
        bus.addListener(this, event);
    addTouchCallbackByName(
        "center/ButtonPurchase", [this] { buy(); }, audio::getButtonSound());
    // Which panel is shown is decided later, in fillContents(), so the close button is wired on
    // all three.
    for (const char* panel : {"center/MainPanel1", "center/MainPanel2", "center/MainPanel3"}) {
        addTouchCallbackByName(
            std::string(panel) + "/ButtonClose",
            [this] {
                retain();
                close();
                std::function<void()> closed = onClosed;
                if (closed) closed();
                release();
            },
            nullptr);
    }
    const StoreItem* item = Store::getInstance()->getItem(itemId);
    if (item == nullptr) return;
    setText(getControl("center/LabelTitle"), item->getName());
    // Starts as the money label. For a mana or karma price the money label is hidden and the
    // pointer moves to the label of that currency, so one block below fills and shows whichever
    // applies.
    cocos2d::Node* price = getControl("center/ButtonPurchase/LabelCash");
    if (item->getPriceCurrency() == PurchaseType::Mana || item->getPriceCurrency() == PurchaseType::Karma) {
        if (price != nullptr) price->setVisible(false);
        price = getControl(item->getPriceCurrency() == PurchaseType::Mana ? "center/ButtonPurchase/LabelMana"
                                                                          : "center/ButtonPurchase/LabelKarma");
    }
    if (price != nullptr) {
        setText(price, packScreenPriceText(*item));
        price->setVisible(true);
    }
    fillContents();
}

void PromoPackScreen::buy()
{
    // Unlike the lambda in BuyPromoScreen::buy(), this one captures nothing and calls the store
    // directly.
    store_offer::buyPromoPack(itemId, scope().guard([](const std::string& id) {
        purchase_notices::showFailure(Store::getInstance()->buyItem(id, kPromoPayload));
    }));
}

void PromoPackScreen::onEvent(const std::string& name, const qz::tools::Any& data)
{
    if (packScreenWaiting(name)) return;
    std::string completedId, payload;
    store_offer::readCompletion(data, completedId, payload);
    // Payload and id must both match, so a pack bought from another offer with the same payload
    // does not close this one. The waiting screen is dropped only after this test.
    if (name != store_events::ITEM_PURCHASE_COMPLETED || completedId != itemId || payload != kPromoPayload) return;
    store_offer::dropWaitingScreen();
    retain();
    std::function<void()> purchased = onPurchased;
    // Closes before the owner is told, so onPurchased runs with this popup already on its way out
    // and anything it opens is not closed by mistake. The reference taken above keeps the object
    // valid until the thank-you popup is pushed.
    close();
    if (purchased) purchased();
    BaseScene* scene = BaseScene::getCurrent();
    const StoreItem* bought = Store::getInstance()->getItem(completedId);
    BuyPromoConfirmation* thanks = scene != nullptr && bought != nullptr ? BuyPromoConfirmation::create() : nullptr;
    if (thanks != nullptr) {
        thanks->setItem(*bought);
        scene->getPopupStack().push(thanks);
    }
    release();
}

// Cards come from one template, so all five amount labels are hidden first and only the matching
// ones shown again. Mana 500 with karma 20 fills the paired labels ending in 2, mana 500 alone
// fills LabelAmountMana, and money counts only when both are below 1. With no worth at all the
// whole container is hidden.
void PromoPackScreen::showValue(cocos2d::Node* container, const PromoValueEntry& entry)
{
    if (container == nullptr) return;
    auto child = [container](const char* name) { return container->getChildByName(name); };
    for (const char* name :
         {"LabelAmountMana", "LabelAmountKarma", "LabelAmountMana2", "LabelAmountKarma2", "LabelAmountMoney"}) {
        if (cocos2d::Node* node = child(name)) node->setVisible(false);
    }
    auto show = [&child](const char* name, const std::string& text) {
        if (cocos2d::Node* node = child(name)) {
            BasePopup::setText(node, text);
            node->setVisible(true);
        }
    };
    if (entry.mana >= 1 && entry.karma >= 1) {
        show("LabelAmountMana2", std::to_string(entry.mana));
        show("LabelAmountKarma2", std::to_string(entry.karma));
    } else if (entry.mana >= 1) {
        show("LabelAmountMana", std::to_string(entry.mana));
    } else if (entry.karma >= 1) {
        show("LabelAmountKarma", std::to_string(entry.karma));
    } else if (entry.money > 0.0f) {
        char money[32];
        // Used only when the entry has no price text, and it prints six decimals, so 4.99 reads
        // "4.990000".
        std::snprintf(money, sizeof money, "%f", double(entry.money));
        show("LabelAmountMoney", entry.priceText.empty() ? std::string(money) : entry.priceText);
    } else {
        container->setVisible(false);
    }
}

void PromoPackScreen::fillContents()
{
    auto* pack = dynamic_cast<StoreItemPromoPack*>(Store::getInstance()->getItem(itemId));
    if (pack == nullptr) return;
    const StoreItem& item = *pack;
    const std::vector<PromoValueEntry>& values = pack->getValueEntries();
    const auto& groups = item.getContentGroupedElements();
    const auto& uniques = item.getContentUniqueElements();
    const auto& campaigns = item.getContentCampaigns();
    const auto& elements = item.getContentElements();
    const int mana = item.getContentMana();
    const int karma = item.getContentKarma();
    // Has to match the number of card() calls below. All element groups share one card, while
    // uniques, campaigns and elements get one each: two groups, one unique, some mana, no karma
    // and three elements make 1 + 1 + 1 + 0 + 0 + 3 = 6. A single card uses MainPanel1 and any
    // other count MainPanel3.
    cardCount = (groups.empty() ? 0 : 1) + int(uniques.size()) + (mana != 0 ? 1 : 0) + (karma != 0 ? 1 : 0) +
                int(campaigns.size()) + int(elements.size());
    const std::string panel = cardCount == 1 ? "center/MainPanel1" : "center/MainPanel3";
    packScreenShow(*this, panel, true);
    auto* scroll = dynamic_cast<cocos2d::ui::ScrollView*>(getControl(panel + "/ContainerMissing/Scroll"));
    if (scroll == nullptr) return;
    scroll->removeAllChildren();
    scroll->setBounceEnabled(false);
    if (cardCount == 0) {
        // A pack whose content names nothing the store sells has nothing to show or to buy.
        qz::tools::log("[PromoPackScreen] the pack %s holds nothing the store sells", itemId.c_str());
        packScreenShow(*this, "center/ButtonPurchase", false);
        return;
    }
    const float gap = cardCount == 1 ? 4.0f : 0.0f;
    std::vector<cocos2d::Node*> cards =
        fillScrollView(scroll, "PromoPackScreen/ButtonPromoPack", "PromoPackScreen/ButtonPromoPack", gap, 4, gap, 4,
                       cardCount, 1, 1, true);
    Localization& texts = Localization::getInstance();
    // Index of the next free card. Cards are handed out in the order of the blocks below, so
    // moving a block changes where its cards appear in the list.
    size_t next = 0;
    PromoValueEntry none;
    // The worth list has fixed slots: 0 for uniques, 1 for groups, 2 for campaigns, 3 for mana, 4
    // for karma, and from 5 on one per element. An index past the end gives the default entry, so
    // a short list is never read out of bounds. The reference stays valid because none lives as
    // long as the function.
    auto value = [&values, &none](size_t index) -> const PromoValueEntry& {
        return index < values.size() ? values[index] : none;
    };
    // One card: its set shown, its text, its picture (a file or an element icon) and its worth;
    // its set's "Container", null when the card is missing.
    auto card = [&](const char* set, const std::string* detail, const std::string& file, const std::string& iconElement,
                    float scale, const PromoValueEntry& worth) -> cocos2d::Node* {
        if (next >= cards.size()) return nullptr;
        // The index moves on even when the button is missing, so one broken card does not shift
        // the content of those after it.
        cocos2d::Node* button = cards[next++]->getChildByName("ButtonPromoPack");
        if (button == nullptr) return nullptr;
        if (auto* widget = dynamic_cast<cocos2d::ui::Widget*>(button)) {
            // The card is a picture and not a button here, so it takes no touches and leaves
            // dragging to the scroll view.
            widget->setSwallowTouches(false);
            widget->setTouchEnabled(false);
        }
        for (const char* name : {"SetCampaign", "SetElement", "SetCurrency"}) {
            if (cocos2d::Node* node = button->getChildByName(name)) node->setVisible(std::string(name) == set);
        }
        cocos2d::Node* chosen = button->getChildByName(set);
        if (chosen == nullptr) return nullptr;
        cocos2d::Node* container = chosen->getChildByName("Container");
        cocos2d::Node* thumbnail = container != nullptr ? container->getChildByName("Thumbnail") : nullptr;
        if (detail != nullptr) {
            cocos2d::Node* details = chosen->getChildByName("ContainerDetail");
            if (details != nullptr) setText(details->getChildByName("LabelDetails"), *detail);
        }
        if (thumbnail != nullptr && !file.empty()) {
            // The element icon is drawn only when the file does not load and an element was named.
            // The scale belongs to that fallback, so a picture from a file keeps the size the
            // layout gives it.
            if (packScreenPicture(thumbnail, file) == nullptr && !iconElement.empty()) {
                if (ElementIcon* icon = ElementIcon::create(StringHash(iconElement))) thumbnail->addChild(icon);
                thumbnail->setScale(scale);
            }
        }
        showValue(chosen->getChildByName("ContainerValue"), worth);
        return container;
    };
    auto thumbnailOf = [](cocos2d::Node* container) {
        return container != nullptr ? container->getChildByName("Thumbnail") : nullptr;
    };
    const std::string shop = "GameResources/Shop/" + itemId + "/";
    if (mana != 0) {
        const std::string text = texts.format("PromoPackScreen/ManaCount", mana);
        // card() is given no file here, so it leaves the thumbnail empty for the sheet frame. When
        // the card is missing, thumbnailOf() passes null on and packScreenFrame() adds nothing.
        packScreenFrame(thumbnailOf(card("SetCurrency", &text, "", "", 1.0f, value(3))),
                        qz::tools::strings::Formatter("zThumbnails/Mana - 0#1.png").format(1));
    }
    if (karma != 0) {
        const std::string text = texts.format("PromoPackScreen/KarmaCount", karma);
        packScreenFrame(thumbnailOf(card("SetCurrency", &text, "", "", 1.0f, value(4))),
                        qz::tools::strings::Formatter("zThumbnails/Karma - 0#1.png").format(1));
    }
    for (const std::string& campaign : campaigns) {
        cocos2d::Node* container = card("SetCampaign", nullptr, "", "", 1.0f, value(2));
        if (container == nullptr) continue;
        if (cocos2d::Node* reward = container->getChildByName("LabelReward")) reward->setVisible(false);
        cocos2d::Node* thumbnail = thumbnailOf(container);
        // The pack's own picture, else the campaign's cover as the campaign road shows it.
        if (packScreenPicture(thumbnail, shop + "campaign.png") == nullptr &&
            packScreenPicture(thumbnail, fs::locateInStorage("Story/" + campaign + "/cover.png")) != nullptr) {
            // Reached only when the cover was added, which also proves thumbnail is not null. The
            // pack's own picture is left unscaled, while the cover shrinks unevenly: 100 by 100
            // becomes 48 by 36.
            thumbnail->setScaleX(0.48f);
            thumbnail->setScaleY(0.36f);
        }
    }
    for (const std::string& unique : uniques) {
        // The pack's own picture wins over the general one in the icon folder. No element name is
        // passed on to card(), so the thumbnail stays empty when neither file exists.
        const std::string file = fs::exists(shop + unique + ".png")
                                     ? shop + unique + ".png"
                                     : std::string(ElementIcon::FOLDER) + unique + ".png";
        card("SetElement", nullptr, file, "", 1.0f, value(0));
    }
    for (size_t i = 0; i < elements.size(); ++i) {
        const std::string text = texts.get("ElementName/" + elements[i]);
        // Worth follows the element's position: the third element has i = 2 and reads slot 7. The
        // order of the pack's worth list must therefore match the order of its elements.
        card("SetElement", &text, shop + elements[i] + ".png", elements[i], 1.45f, value(5 + i));
    }
    if (!groups.empty()) {
        // One card stands for all groups together and its text gives their number, which is why
        // cardCount adds 1 for them however many there are.
        const std::string text =
            texts.formatCounted("PromoPackScreen/ElementGroupCount", int(groups.size()), int(groups.size()));
        card("SetElement", &text, shop + "elements.png", "", 1.0f, value(1));
    }
}
