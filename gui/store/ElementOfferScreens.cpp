/*
 * Drives the two popups that sell a single element, from filling their layouts to reporting the
 * outcome. Setup looks the element up in the store, picks which parts of the layout to show and
 * binds the buttons. A press either spends karma on the spot or starts a store purchase, whose end
 * arrives later through onEvent as an item id and a payload. Each outcome that is reported goes
 * through one helper, which closes the popup and calls the result callback at most once. The
 * waiting screen has to leave the stack before a popup below it can close.
 */
#include "gui/store/ElementOfferScreens.h"

#include <cmath>
#include <memory>

#include "foundation/Localization.h"
#include "foundation/Log.h"
#include "foundation/StringHash.h"
#include "gui/BaseScene.h"
#include "gui/InterfaceSounds.h"
#include "gui/PopupStack.h"
#include "gui/ScreenFactory.h"
#include "gui/store/NotEnoughCurrencyScreens.h"
#include "gui/store/PurchaseNotices.h"
#include "gui/AlertOk.h"
#include "gui/store/PackScreens.h"
#include "gui/widgets/ElementIcon.h"
#include "online/ConfigVariables.h"
#include "progress/Profile.h"
#include "progress/ProfileManager.h"
#include "render/KRVASpectRatio.h"
#include "store/Store.h"
#include "store/StoreHost.h"
#include "store/StoreItemPromoPack.h"
#include "world/ElementCategoryDepot.h"
#include "2d/Sprite.h"
#include "renderer/Texture2D.h"

namespace {

const std::string kElementPurchaseLayout = "ElementPurchaseConfirmation";
const std::string kLevelLockLayout = "LevelLockScreen";

// The first element item whose "type" is the element, or null.
StoreItem* elementOfferItem(const std::string& element)
{
    // This scan matches the item's type, whereas onUnlockPressed asks the store for an item by id
    // with the same string. The first match wins, and null entries are skipped.
    for (StoreItem* item : Store::getInstance()->getElementItems()) {
        if (item != nullptr && item->getType() == element) return item;
    }
    return nullptr;
}

void elementOfferShow(BasePopup& popup, const std::string& path, bool visible)
{
    if (cocos2d::Node* node = popup.getControl(path)) node->setVisible(visible);
}

void elementOfferDescribe(BasePopup& popup, const std::string& element)
{
    Localization& texts = Localization::getInstance();
    BasePopup::setText(popup.getControl("center/MainPanel/ContainerDescription/LabelName"),
                       texts.get("ElementName/" + element));
    BasePopup::setText(popup.getControl("center/MainPanel/ContainerDescription/Label"),
                       texts.get("ElementDescription/" + element));
}

void elementOfferIcon(BasePopup& popup, const std::string& element, float scale)
{
    cocos2d::Node* holder = popup.getControl("center/MainPanel/Container/Icon");
    if (holder == nullptr) return;
    // The holder is emptied first because refresh can run several times on one popup, and icons
    // would otherwise pile up. The scale goes on the holder, so it stays in force for whichever
    // icon is added.
    holder->removeAllChildren();
    if (ElementIcon* icon = ElementIcon::create(StringHash(element))) holder->addChild(icon);
    holder->setScale(scale);
}

std::shared_ptr<Profile> elementOfferProfile()
{
    // The pointer can be empty, so each caller tests it before reading mana or karma.
    return ProfileManager::getInstance().getCurrentProfile();
}

// Closes the popup, then answers once: the answer may close the screen below (the picker hands
// the bought element to the brush and leaves), and only the top popup can close.
void elementOfferCloseAndAnswer(BasePopup& popup, bool& answered, const std::function<void(bool)>& onResult,
                                bool result)
{
    // Closing may drop the last reference to the popup, yet the answered flag and the callback are
    // still read afterwards. The extra reference keeps them valid until the release at the end,
    // after which a caller must not touch the popup's members.
    popup.retain();
    popup.close();
    if (!answered) {
        // The flag is set before the call, so a callback that leads back here cannot answer a
        // second time. The local copy keeps the callable alive whatever happens to the member
        // meanwhile.
        answered = true;
        std::function<void(bool)> callback = onResult;
        if (callback) callback(result);
    }
    popup.release();
}

} // namespace

const char* purchaseTypeName(int32_t type)
{
    // The order must follow the numeric values of PurchaseType, since onUnlockPressed casts that
    // enum to get here. Index 1 gives "mana", while -1 and 6 give "invalid". A new name also needs
    // the bound below raised.
    static const char* const names[] = {"market", "mana", "karma", "video", "gift", "pack"};
    return type >= 0 && type < 6 ? names[type] : "invalid";
}

// ---- shared --------------------------------------------------------------------------------

namespace store_offer {

void readCompletion(const qz::tools::Any& data, std::string& itemId, std::string& payload)
{
    // Both results are emptied first, so data of another type leaves them empty instead of keeping
    // the caller's old values.
    itemId.clear();
    payload.clear();
    const Store::Details* details = data.getIf<Store::Details>();
    if (details == nullptr) return;
    auto text = [details](const char* key) {
        auto found = details->find(key);
        // A missing key and a value that is not a string both end as an empty text. An empty
        // payload matches none of the payloads that the popups compare with, so such a completion
        // never answers them.
        const std::string* value = found != details->end() ? found->second.getIf<std::string>() : nullptr;
        return value != nullptr ? *value : std::string();
    };
    itemId = text("itemId");
    payload = text("payload");
}

void showWaitingScreen()
{
    BaseScene* scene = BaseScene::getCurrent();
    // The loading screen comes from a hook that may be unset; in that case, or without a running
    // scene, the purchase goes on with no waiting screen.
    const auto& makeLoading = sceneHooks().makeLoadingScreen;
    if (scene == nullptr || !makeLoading) return;
    if (BasePopup* loading = makeLoading(Localization::getInstance().get("ShopScreen/PurchaseInProgress")))
        scene->getPopupStack().push(loading);
}

void dropWaitingScreen()
{
    BaseScene* scene = BaseScene::getCurrent();
    if (scene == nullptr) return;
    // Only the top of the stack is examined. With no waiting screen there, nothing is popped,
    // which lets the event handlers call this without knowing whether one was ever pushed.
    BasePopup* top = scene->getPopupStack().getTop();
    if (top != nullptr && top->layoutName() == "LoadingScreen") scene->getPopupStack().pop(false);
}

int lockedKarmaCost(const std::string& element, float multiplier)
{
    Store* store = Store::getInstance();
    int base = 0;
    const StoreItem* item = elementOfferItem(element);
    if (item == nullptr) {
        const int32_t rate = store->getManaPerKarma();
        // An element without a store item is priced at 500 mana. With 30 mana per karma, 500 / 30
        // is 16.67 and the base becomes 17. A rate of zero or less is replaced by 500, which
        // avoids the division by zero and gives a base of 1.
        base = int(std::ceil(500.0f / float(rate > 0 ? rate : 500)));
    } else {
        const int price = int(item->getPrice());
        switch (item->getPriceCurrency()) {
        case PurchaseType::Mana:
            // The price is clamped at zero before the unsigned cast, because a negative one would
            // turn into a huge amount of mana.
            base = store->karmaCostForMana(uint32_t(std::max(price, 0)));
            break;
        case PurchaseType::Karma:
            base = price;
            break;
        case PurchaseType::Video:
            base = store->karmaCostForMana(500);
            break;
        default:
            base = 9999;
            break;
        }
    }
    // The base is already a whole number, so rounding up happens twice on some paths. A base of 17
    // with a multiplier of 1.5 gives 25.5 and costs 26 karma; the base of 9999 gives 14998.5 and
    // costs 14999.
    return int(std::ceil(multiplier * float(base)));
}

} // namespace store_offer

// ---- element purchase confirmation ------------------------------------------------------------

ElementPurchaseConfirmation* ElementPurchaseConfirmation::create(const std::string& element,
                                                                 std::function<void(bool)> onResult)
{
    return BasePopup::createPopup<ElementPurchaseConfirmation>(element, std::move(onResult));
}

ElementPurchaseConfirmation::~ElementPurchaseConfirmation()
{
    onPackPurchased = nullptr;
    onResult = nullptr;
    // The notifier was handed this object in setup, so the registration has to end with it; a
    // later store event would otherwise reach a destroyed popup.
    qz::tools::GlobalNotifier::getInstance().removeListenerFromAllEvents(this);
}

const std::string& ElementPurchaseConfirmation::layoutName()
{
    return kElementPurchaseLayout;
}

void ElementPurchaseConfirmation::setup()
{
    BaseScene* scene = BaseScene::getCurrent();
    const bool inGame = scene != nullptr && scene->layoutName() == "Gameplay";
    // The banner's layout name ends in the number for the current aspect ratio. Over the scene
    // named "Gameplay" the offset variant is chosen, and both variants are added with the same
    // third argument.
    const std::string banner =
        std::string(inGame ? "TopBars/TopBarBannerManaOnlyOffset" : "TopBars/TopBarBannerManaOnly") +
        std::to_string(KRVASpectRatio().calculateRatio());
    addCocosNode(getControl("top"), banner, "TopBarBannerManaOnly");
    qz::tools::GlobalNotifier& bus = qz::tools::GlobalNotifier::getInstance();
    bus.addListener(this, store_events::ITEM_PURCHASE_COMPLETED);
    bus.addListener(this, store_events::CURRENCY_BALANCE_CHANGED);
    dimOpacity = 0.75f;
    elementOfferShow(*this, "center/MainPanel/ButtonClose", true);
    addTouchCallbackByName(
        "center/MainPanel/ButtonClose", [this] { closeWithResult(false); }, audio::getCloseSound());
    addTouchCallbackByName(
        "center/MainPanel/Regular/ButtonCancel", [this] { closeWithResult(false); }, audio::getCloseSound());
    elementOfferDescribe(*this, element);
    refresh();
}

// Fills everything that depends on the store item, then shows the one body that fits its currency:
// video, pack, or the regular unlock for all the rest. It runs from setup and again after a
// currency pack is bought, so it must bear being repeated on a popup that is already filled.
void ElementPurchaseConfirmation::refresh()
{
    refreshCurrencyLabels();
    Localization& texts = Localization::getInstance();
    const std::string name = texts.get("ElementName/" + element);
    setText(getControl("center/MainPanel/ContainerCost/Label"),
            texts.format("ElementPurchaseConfirmation/ContainerCost.Label", name));
    StoreItem* item = elementOfferItem(element);
    const std::string priceText = item != nullptr ? item->getPriceText() : std::string();
    // Without an item the currency counts as Other, so neither price icon is shown and the cost
    // label is emptied.
    const PurchaseType currency = item != nullptr ? item->getPriceCurrency() : PurchaseType::Other;
    setText(getControl("center/MainPanel/ContainerCost/LabelCost"), priceText);
    elementOfferShow(*this, "center/MainPanel/ContainerCost/LabelCost/IconMana", currency == PurchaseType::Mana);
    elementOfferShow(*this, "center/MainPanel/ContainerCost/LabelCost/IconKarma", currency == PurchaseType::Karma);
    if (currency == PurchaseType::Pack) elementOfferShow(*this, "center/MainPanel/ContainerCost", false);
    elementOfferIcon(*this, element, 2.0f);
    // With no item there is nothing to buy. The bodies keep the visibility they had and no
    // purchase button is bound, while the close and cancel buttons from setup still work.
    if (item == nullptr) return;

    elementOfferShow(*this, "center/MainPanel/DirectBuy", false);
    if (currency == PurchaseType::Video) {
        elementOfferShow(*this, "center/MainPanel/Regular", false);
        elementOfferShow(*this, "center/MainPanel/WatchVideo", true);
        // No rewarded videos on this platform: the button is there and does nothing.
        addTouchCallbackByName(
            "center/MainPanel/WatchVideo/ButtonVideo", [] {}, audio::getButtonSound());
    } else if (currency == PurchaseType::Pack) {
        elementOfferShow(*this, "center/MainPanel/Regular", false);
        elementOfferShow(*this, "center/MainPanel/WatchVideo", false);
        elementOfferShow(*this, "center/MainPanel/ButtonPack", true);
        StoreItemPromoPack* pack = Store::getInstance()->getPromoPackForCategory(item->getCategory());
        if (pack == nullptr) {
            // Nothing sells the element right now: the button stays without an action.
            qz::tools::log("[ElementPurchaseConfirmation] no pack of category '%s' sells %s",
                           item->getCategory().c_str(), element.c_str());
            return;
        }
        // The button's callback captures the id instead of the pack pointer. openPack looks the
        // pack up again when pressed, so a change in the offer between display and press is
        // noticed.
        const std::string packId = static_cast<StoreItem*>(pack)->getId();
        if (cocos2d::Node* icon = getControl("center/MainPanel/ButtonPack/Icon")) {
            icon->removeAllChildren();
            if (cocos2d::Sprite* sprite = cocos2d::Sprite::create("GameResources/Shop/" + packId + "/icon.png"))
                icon->addChild(sprite);
        }
        setText(getControl("center/MainPanel/ButtonPack/Label"),
                texts.format("buyPack/" + static_cast<StoreItem*>(pack)->getCategory(),
                             static_cast<StoreItem*>(pack)->getPriceText()));
        addTouchCallbackByName(
            "center/MainPanel/ButtonPack", [this, packId] { openPack(packId); }, audio::getCloseSound());
    } else {
        elementOfferShow(*this, "center/MainPanel/Regular", true);
        elementOfferShow(*this, "center/MainPanel/WatchVideo", false);
        addTouchCallbackByName(
            "center/MainPanel/Regular/ButtonUnlock", [this] { onUnlockPressed(); }, audio::getButtonSound());
    }
}

void ElementPurchaseConfirmation::closeWithResult(bool result)
{
    elementOfferCloseAndAnswer(*this, answered, onResult, result);
}

// Decides at the moment of the press whether the profile can pay. The item and the balances are
// read afresh, because both may have changed since refresh filled the labels. Video and pack
// prices do nothing here, as their bodies have buttons of their own.
void ElementPurchaseConfirmation::onUnlockPressed()
{
    StoreItem* item = Store::getInstance()->getItem(element);
    std::shared_ptr<Profile> profile = elementOfferProfile();
    if (item == nullptr || !profile) return;
    const int price = int(item->getPrice());
    const std::string id = item->getId();
    BaseScene* scene = BaseScene::getCurrent();
    switch (item->getPriceCurrency()) {
    case PurchaseType::Mana:
        // The balance is widened to 64 bits so that it compares as a signed value with the int
        // price.
        if (int64_t(profile->getMana()) >= price) {
            purchase(id);
        } else {
            // Too little mana: pay it with karma when the karma covers it, else the shop.
            const int missing = price - int(profile->getMana());
            const int karma = NotEnoughManaUseKarmaScreen::karmaFor(missing);
            BasePopup* offer = nullptr;
            StoreHost::get().logElementOffer(id, purchaseTypeName(int32_t(PurchaseType::Mana)));
            if (int64_t(profile->getKarma()) >= karma) {
                offer = NotEnoughManaUseKarmaScreen::create(missing, karma, scope().guard([this, missing, karma, id] {
                    // The purchase is the follow-up of the exchange and not a step beside it,
                    // because buying the item needs the mana that the exchange brings in.
                    NotEnoughManaUseKarmaScreen::exchange(missing, karma, [this, id] { purchase(id); });
                }));
            } else {
                offer = NotEnoughManaOpenShopScreen::create(missing);
            }
            if (offer != nullptr && scene != nullptr) scene->getPopupStack().push(offer);
        }
        break;
    case PurchaseType::Karma:
        if (int64_t(profile->getKarma()) < price) {
            // The shop is offered for the difference alone: a price of 20 with 15 karma asks for
            // 5.
            BasePopup* offer = NotEnoughKarmaOpenShopScreen::create(price - int(profile->getKarma()));
            if (offer != nullptr && scene != nullptr) scene->getPopupStack().push(offer);
            StoreHost::get().logElementOffer(id, purchaseTypeName(int32_t(PurchaseType::Karma)));
        } else {
            purchase(id);
        }
        break;
    default:
        break;
    }
}

// Starts the purchase under the payload "element". A completion comes back through onEvent, which
// accepts it only with that payload and this element's id, so changing the text here means
// changing it in both popups' handlers.
void ElementPurchaseConfirmation::purchase(const std::string& itemId)
{
    qz::tools::GlobalNotifier::getInstance().addListener(this, store_events::ITEM_PURCHASE_COMPLETED);
    if (Store::getInstance()->buyItem(itemId, "element") == Store::PurchaseErrorCode::NotAvailable)
        closeWithResult(true);
}

void ElementPurchaseConfirmation::openPack(const std::string& packId)
{
    Store* store = Store::getInstance();
    auto* pack = dynamic_cast<StoreItemPromoPack*>(store->getItem(packId));
    // The pack may have run out or been bought while the popup stood open, so its type, its
    // activity and its availability are tested again before a screen is opened.
    if (pack == nullptr || !pack->isActive() || !store->isItemAvailable(packId)) return;
    BaseScene* scene = BaseScene::getCurrent();
    if (scene == nullptr) return;
    StoreHost::get().logScreenFrom(packId, "Gameplay");
    auto bought = scope().guard([this] {
        // The pack callback runs before the popup closes, because closing may destroy the popup
        // along with that member. The element's own result is then false: a bought pack is
        // reported through onPackPurchased, not as a purchase of the single element.
        std::function<void()> packCallback = onPackPurchased;
        if (packCallback) packCallback();
        closeWithResult(false);
    });
    // The clones offer and packs of the category "pacman" use one screen class, and the others use
    // the second. Both get the same purchase callback, and only the all-elements offer asks its
    // screen for a confirmation.
    if (pack == store->getClonesPackOffer() || static_cast<StoreItem*>(pack)->getCategory() == "pacman") {
        if (PromoPackScreen* screen = PromoPackScreen::createWithItemId(packId)) {
            screen->onPurchased = bought;
            screen->onClosed = [] {};
            scene->getPopupStack().push(screen);
        }
    } else if (BuyPromoScreen* screen = BuyPromoScreen::createWithItemId(packId)) {
        screen->showConfirmation = pack == store->getAllElementsPackOffer();
        screen->onPurchased = bought;
        screen->onClosed = [] {};
        scene->getPopupStack().push(screen);
    }
}

void ElementPurchaseConfirmation::onEvent(const std::string& name, const qz::tools::Any& data)
{
    if (name == store_events::CURRENCY_BALANCE_CHANGED) {
        // A balance change touches the currency labels alone. The buttons need no update, since
        // onUnlockPressed compares the balance again.
        refreshCurrencyLabels();
        return;
    }
    if (name != store_events::ITEM_PURCHASE_COMPLETED) return;
    std::string itemId, payload;
    store_offer::readCompletion(data, itemId, payload);
    // Only this element's own purchase answers the popup; a currency pack bought meanwhile
    // (from the not-enough popups) only refreshes the prices.
    if (payload == "element" && itemId == element) {
        // The waiting screen goes first, as only the topmost popup can close and this one may lie
        // beneath it.
        store_offer::dropWaitingScreen();
        closeWithResult(true);
    } else if (payload == "karma_pack" || payload == "mana_pack") {
        store_offer::dropWaitingScreen();
        // The popup stays open after a currency pack, so that the player can press unlock again
        // with the new balance.
        refresh();
    }
}

// ---- level-locked element --------------------------------------------------------------------

ElementLevelLocked* ElementLevelLocked::create(const std::string& element, std::function<void(bool)> onResult)
{
    return BasePopup::createPopup<ElementLevelLocked>(element, std::move(onResult));
}

ElementLevelLocked::~ElementLevelLocked()
{
    onResult = nullptr;
    qz::tools::GlobalNotifier::getInstance().removeListenerFromAllEvents(this);
}

const std::string& ElementLevelLocked::layoutName()
{
    return kLevelLockLayout;
}

void ElementLevelLocked::setup()
{
    qz::tools::GlobalNotifier& bus = qz::tools::GlobalNotifier::getInstance();
    // The market events serve the waiting screen, while the item completion decides the result or
    // reveals the karma button.
    for (const char* event : {store_events::MARKET_PURCHASE_STARTED, store_events::MARKET_PURCHASE_CANCELED,
                              store_events::MARKET_PURCHASE_COMPLETED, store_events::ITEM_PURCHASE_COMPLETED})
        bus.addListener(this, event);
    dimOpacity = 0.75f;
    // The element as large as the purchase confirmation draws it.
    elementOfferIcon(*this, element, 2.0f);
    elementOfferDescribe(*this, element);
    Localization& texts = Localization::getInstance();
    const int level = ElementCategoryDepot::getInstance().getUnlockLevel(element);
    setText(getControl("center/MainPanel/ContainerCost/LabelRequired"),
            texts.format("LevelLockScreen/YouWillEnable", texts.get("ElementName/" + element), level));
    addTouchCallbackByName(
        "center/MainPanel/ButtonMissions", [this] { openMissions(); }, audio::getCloseSound());

    // The service may send the multiplier as any kind of number.
    const qz::tools::Any setting = ConfigVariables::get("LOCKED_MULTIPLIER");
    // This default holds when the setting is absent or is of none of the three tested types. A
    // stored value has one type, so at most one of the tests below replaces it; an integer 2
    // becomes 2.0.
    float multiplier = 1.5f;
    if (const float* f = setting.getIf<float>()) multiplier = *f;
    if (const double* d = setting.getIf<double>()) multiplier = float(*d);
    if (const int32_t* i = setting.getIf<int32_t>()) multiplier = float(*i);
    // The cost is fixed here and kept, so the karma charged later is the number written on the
    // button.
    karmaCost = store_offer::lockedKarmaCost(element, multiplier);
    setText(getControl("center/MainPanel/ButtonUnlockByCurrency/LabelCurrency"), std::to_string(karmaCost));
    addTouchCallbackByName(
        "center/MainPanel/ButtonUnlockByCurrency", [this] { unlockWithKarma(); }, audio::getCloseSound());

    std::shared_ptr<Profile> profile = elementOfferProfile();
    // A missing profile counts as too little karma and leads to the pack offer. The unlock button
    // and the pack offer exclude each other: at a cost of 26, a balance of 26 shows the unlock and
    // 25 shows the pack.
    const bool enough = profile && int64_t(profile->getKarma()) >= karmaCost;
    elementOfferShow(*this, "center/MainPanel/ButtonUnlockByCurrency", enough);
    elementOfferShow(*this, "center/MainPanel/DirectBuy", !enough);
    if (!enough) {
        const std::string base = "center/MainPanel/DirectBuy/ButtonPurchase/";
        elementOfferShow(*this, base + "LabelA/Anchor/LabelValue/IconKarma", true);
        elementOfferShow(*this, base + "LabelA/Anchor/LabelValue/IconMana", false);
        const std::string packId = Store::getInstance()->getDirectBuyKarmaPackId();
        StoreItem* pack = Store::getInstance()->getItem(packId);
        if (pack == nullptr) {
            // No pack to offer: only the missions remain.
            qz::tools::log("[ElementLevelLocked] the direct-buy karma pack '%s' is not sold", packId.c_str());
            elementOfferShow(*this, "center/MainPanel/DirectBuy", false);
        } else {
            setText(getControl(base + "LabelA/Anchor/LabelValue"), std::to_string(pack->getAmount()));
            setText(getControl(base + "LabelB"), texts.format("LevelLockScreen/ForOnly", pack->getPriceText()));
            addTouchCallbackByName(
                "center/MainPanel/DirectBuy/ButtonPurchase",
                [packId] { purchase_notices::showFailure(Store::getInstance()->buyItem(packId, "karma_pack")); },
                nullptr);
        }
    }
    addTouchCallbackByName(
        "center/MainPanel/ButtonClose", [this] { closeWithResult(false); }, audio::getCloseSound());
}

void ElementLevelLocked::unlockWithKarma()
{
    std::shared_ptr<Profile> profile = elementOfferProfile();
    // The balance is tested again because it can change while the popup is open, and because
    // onEvent reveals the button after a pack purchase without comparing amounts.
    if (!profile || int64_t(profile->getKarma()) < karmaCost) return;
    // Payment comes before the unlock, so a refused payment leaves the element locked and the
    // popup open.
    if (!profile->spendKarma(uint32_t(karmaCost))) return;
    profile->unlockElement(StringHash(element), true);
    // Closing may destroy this popup, so the name needed for the notice is copied first. Nothing
    // after the close may read a member.
    const std::string unlocked = element;
    closeWithResult(true);
    // The unlock is confirmed over whatever the answer left on screen.
    BaseScene* scene = BaseScene::getCurrent();
    AlertOk* notice = scene != nullptr ? AlertOk::create() : nullptr;
    if (notice == nullptr) return;
    Localization& texts = Localization::getInstance();
    notice->setTitle(texts.get("LevelLockScreen/UnlockedTitle"));
    notice->setInfo(texts.format("LevelLockScreen/Unlocked", texts.get("ElementName/" + unlocked)));
    scene->getPopupStack().push(notice);
}

void ElementLevelLocked::closeWithResult(bool result)
{
    elementOfferCloseAndAnswer(*this, answered, onResult, result);
}

void ElementLevelLocked::openMissions()
{
    // Going to the missions is no answer. Marking the popup as answered keeps a later
    // closeWithResult from calling the callback, which therefore never runs on this path. The
    // popup closes before the missions open, so that it is not covered while closing.
    answered = true;
    close();
    if (BaseScene* scene = BaseScene::getCurrent()) screens::open(*scene, "MissionTrackerPopup");
}

void ElementLevelLocked::onEvent(const std::string& name, const qz::tools::Any& data)
{
    if (name == store_events::ITEM_PURCHASE_COMPLETED) {
        std::string itemId, payload;
        store_offer::readCompletion(data, itemId, payload);
        if (payload == "element" && itemId == element) {
            store_offer::dropWaitingScreen();
            closeWithResult(true);
            // The popup may no longer exist after the close, so the handler must leave without
            // reaching the checks below.
            return;
        }
        // The direct-buy pack swaps the offer for the unlock button but does not unlock by itself;
        // the player still has to press it. Control then runs on to the last branch, which removes
        // the waiting screen.
        if (payload == "karma_pack" && itemId == Store::getInstance()->getDirectBuyKarmaPackId()) {
            elementOfferShow(*this, "center/MainPanel/ButtonUnlockByCurrency", true);
            elementOfferShow(*this, "center/MainPanel/DirectBuy", false);
        }
    }
    if (name == store_events::MARKET_PURCHASE_STARTED) {
        store_offer::showWaitingScreen();
    } else if (name == store_events::MARKET_PURCHASE_CANCELED || name == store_events::MARKET_PURCHASE_COMPLETED ||
               name == store_events::ITEM_PURCHASE_COMPLETED) {
        store_offer::dropWaitingScreen();
    }
}
