/*
 * Runs the shop popup: setup wires the buttons and store events and selects the offers tab, and
 * the offer and pack cards are filled from the store whenever their tab is shown. A tab change
 * goes through selectTab, which has showMenu fill the cards, then records and logs the tab. Card
 * taps carry item ids, either to an offer popup or to buyPack. Buying only starts here: the
 * loading screen, the refreshed counters and the refilled offers follow from store events in
 * onEvent. The screen is a listener on the global notifier, so each way out takes it off again.
 */
#include "gui/store/ShopScreen.h"

#include <algorithm>

#include "foundation/Device.h"
#include "foundation/Localization.h"
#include "foundation/Log.h"
#include "gui/AlertOk.h"
#include "gui/BaseScene.h"
#include "gui/InterfaceSounds.h"
#include "gui/PopupStack.h"
#include "gui/ScreenEvents.h"
#include "gui/ScreenFactory.h"
#include "gui/dialogs/GenericDialogs.h"
#include "gui/store/KRVInterstitialsManager.h"
#include "gui/store/PackScreens.h"
#include "gui/store/PurchaseNotices.h"
#include "foundation/FileSystem.h"
#include "progress/Profile.h"
#include "progress/ProfileManager.h"
#include "store/StoreItemPromoPack.h"
#include "2d/Sprite.h"
#include "renderer/Texture2D.h"
#include "render/KRVASpectRatio.h"
#include "store/Store.h"
#include "store/StoreHost.h"
#include "store/StoreItem.h"
#include "ui/UILayout.h"
#include "ui/UIText.h"

using namespace cocos2d;

namespace {

const std::string kShopLayout = "ShopScreen";
// This array, kShopMenus and markers are indexed by the Tab value, so their order must match the
// enum: index 2 is Karma in all of them.
const char* const kShopTabButtons[] = {"top_left/Tabs/ButtonPromo", "top_left/Tabs/ButtonMana",
                                       "top_left/Tabs/ButtonKarma", "top_left/Tabs/ButtonFree"};
const char* const kShopMenus[] = {"top/MenuPromo", "top/MenuMana", "top/MenuKarma", "top/MenuFree"};
// The distance between two offer cards (the layout's).
constexpr float kShopOfferStep = 215.0f;
// The analytics source of a free currency gained from a video.
constexpr int32_t kShopVideoSource = 9;

// The store events the shop follows while it is open.
const char* const kShopEvents[] = {store_events::RESTORE_STARTED,           store_events::MARKET_PURCHASE_STARTED,
                                   store_events::MARKET_PURCHASE_CANCELED,  store_events::RESTORE_FINISHED,
                                   store_events::MARKET_PURCHASE_COMPLETED, store_events::MARKET_PURCHASE_DEFERRED,
                                   store_events::ITEM_PURCHASE_COMPLETED,   store_events::UNEXPECTED_ERROR,
                                   store_events::CURRENCY_BALANCE_CHANGED};

} // namespace

ShopScreen* ShopScreen::create()
{
    return BasePopup::createPopup<ShopScreen>();
}

ShopScreen::~ShopScreen()
{
    qz::tools::GlobalNotifier::getInstance().removeListenerFromAllEvents(this);
}

const char* ShopScreen::tabName(const Tab& tab)
{
    switch (tab) {
    case Mana:
        return "mana";
    case Karma:
        return "karma";
    case Free:
        return "free";
    default:
        return "promos";
    }
}

// The range is checked before the cast: 2 gives Karma, while -1 or 7 falls back to Promos, so the
// result can index the tab arrays.
ShopScreen::Tab ShopScreen::tabFromNumber(int32_t number)
{
    return number >= Promos && number <= Free ? Tab(number) : Promos;
}

const std::string& ShopScreen::layoutName()
{
    return kShopLayout;
}

void ShopScreen::setup()
{
    KRVInterstitialsManager::getInstance().prepareShopPlacements();
    dimOpacity = 0.75f;
    setupTopBar();
    for (int32_t index = 0; index < 4; ++index) {
        const Tab tab = Tab(index);
        Node* button = getControl(kShopTabButtons[index]);
        // A layout without the button or its "Selected" child leaves a null marker, which is why
        // the menu methods test markers before using them.
        markers[index] = button != nullptr ? button->getChildByName("Selected") : nullptr;
        addTouchCallbackByName(
            kShopTabButtons[index], [this, tab] { onTabPressed(tab); }, audio::getButtonSound());
    }
    addTouchCallbackByName(
        "top/Node/Level",
        [] {
            if (BaseScene* scene = BaseScene::getCurrent()) screens::open(*scene, "MissionTrackerPopup");
        },
        audio::getButtonSound());
    levelButton.setButton(getControl("top/Node/Level"), "LabellevelValue");
    dumpControls();
    if (auto* restore = getControl<ui::Widget>("top_right/ButtonRestore")) {
        restore->setVisible(false);
        restore->setTouchEnabled(false);
    }
    qz::tools::GlobalNotifier& bus = qz::tools::GlobalNotifier::getInstance();
    for (const char* name : kShopEvents) bus.addListener(this, name);
    selectTab(Promos);
}

void ShopScreen::setupTopBar()
{
    std::string banner = "TopBars/TopBarBannerShop";
    // The ratio picks the banner variant: 169 loads "TopBars/TopBarBannerShop169", and a ratio not
    // listed keeps the name without a suffix.
    switch (KRVASpectRatio().calculateRatio()) {
    case 32:
        banner += "32";
        break;
    case 43:
        banner += "43";
        break;
    case 169:
        banner += "169";
        break;
    default:
        break;
    }
    addCocosNode(getControl("top"), banner, "TopBarBannerShop");
    addTouchCallbackByName(
        "top/Node/ButtonBack", [this] { onBackPressed(); }, audio::getCloseSound());
    refreshCurrencyLabels();
}

void ShopScreen::onBackPressed()
{
    // Unregistering before close() means no later store event is handled by a shop that is on its
    // way out.
    qz::tools::GlobalNotifier::getInstance().removeListenerFromAllEvents(this);
    close();
}

void ShopScreen::onTabPressed(const Tab& tab)
{
    if (tab != currentTab) selectTab(tab);
}

// Does not compare with the current tab, so selecting the same one again refills its cards;
// setActive relies on that. Each call is also logged with the screen the player came from: the
// popup stack's screen name or, when that is empty, the layout name of the scene.
void ShopScreen::selectTab(const Tab& tab)
{
    showMenu(tab);
    currentTab = tab;
    std::string previous;
    if (BaseScene* scene = BaseScene::getCurrent()) {
        previous = scene->getPopupStack().getScreenName();
        if (previous.empty()) previous = scene->layoutName();
    }
    StoreHost::get().logShopTab(tabName(tab), previous);
}

void ShopScreen::showMenu(const Tab& tab)
{
    switch (tab) {
    case Promos:
        showPromosMenu();
        break;
    case Free:
        showFreeMenu();
        break;
    default: {
        // The mana and karma tabs show the store's packs of that currency.
        for (int32_t index = 0; index < 4; ++index) {
            if (Node* menu = getControl(kShopMenus[index])) menu->setVisible(index == tab);
            if (markers[index] != nullptr) markers[index]->setVisible(index == tab);
        }
        fillPackMenu(tab);
        break;
    }
    }
}

// Packs keep the store's order, which decides the card each one gets. Without a current profile
// the bought check is skipped, so packs are then filtered by the store's conditions alone.
std::vector<std::string> ShopScreen::offerIds()
{
    std::vector<std::string> ids;
    Store* store = Store::getInstance();
    const Profile* profile = ProfileManager::currentProfile().get();
    for (StoreItemPromoPack* pack : store->getPromoPackItems()) {
        if (!pack->isActive() || pack->isHidden() || !store->isItemAvailable(pack->getId())) continue;
        if (profile != nullptr && profile->hasBoughtPack(pack->getId())) continue;
        ids.push_back(pack->getId());
    }
    return ids;
}

void ShopScreen::showPromosMenu()
{
    for (int32_t index = 0; index < 4; ++index) {
        if (Node* menu = getControl(kShopMenus[index])) menu->setVisible(index == Promos);
        if (markers[index] != nullptr) markers[index]->setVisible(index == Promos);
    }
    const std::vector<std::string> ids = offerIds();
    auto* scroll = getControl<ui::ScrollView>("top/MenuPromo/Scroll");
    if (scroll != nullptr) {
        scroll->setBounceEnabled(false);
        scroll->setTouchEnabled(true);
        // Offers beyond the layout's cards are not shown: with 8 ids the scroll width is worked
        // out for 6, and the loop below stops at the sixth card.
        const int32_t shown = std::min<int32_t>(int32_t(ids.size()), OFFER_CARDS);
        const Size view = scroll->getContentSize();
        // The inner width grows with the cards but never falls below the view: 6 cards need 6 *
        // 215 + 5 = 1295, while 1 card needs 220 and a wider view keeps its own width.
        scroll->setInnerContainerSize(Size(std::max(view.width, float(shown) * kShopOfferStep + 5.0f), view.height));
    }
    for (int32_t index = 0; index < OFFER_CARDS; ++index) {
        const std::string path = "top/MenuPromo/Scroll/Offer" + std::to_string(index);
        Node* card = getControl(path);
        if (card == nullptr) continue;
        // A card past the end of the list, or whose id the store no longer resolves, gets a null
        // item and is hidden, so cards left from a longer list disappear on a refill.
        const StoreItem* item = index < int32_t(ids.size()) ? Store::getInstance()->getItem(ids[index]) : nullptr;
        card->setVisible(item != nullptr);
        if (item == nullptr) continue;
        fillOfferCard(card, *item);
        const std::string id = item->getId();
        addTouchCallbackByName(
            path, [this, id] { openOffer(id); }, audio::getButtonSound());
    }
    if (Node* empty = getControl("top/MenuPromo/LabelEmpty")) empty->setVisible(ids.empty());
    dragCancel = true;
    dragThreshold = 256.0f;
}

void ShopScreen::fillOfferCard(Node* card, const StoreItem& item)
{
    setText(card->getChildByName("LabelName"), item.getName());
    setText(card->getChildByName("LabelPrice"), item.getPriceText());
    const size_t count = item.getContentCount();
    const int32_t mana = item.getContentMana();
    std::string info;
    Localization& texts = Localization::getInstance();
    // One thing in the pack reads in the singular ("1 item", "1 Inhalt").
    if (count == 1) info = texts.get("Shop/OfferHoldsOne");
    if (count > 1) info = texts.format("Shop/OfferHolds", int(count));
    // The line break goes in only after a content line: a pack with mana and no counted content
    // shows the mana line alone, and one with neither gets an empty label.
    if (mana > 0) info += (info.empty() ? "" : "\n") + texts.format("PromoPackScreen/ManaCount", mana);
    setText(card->getChildByName("LabelInfo"), info);
    // The pack's own picture, fitted to the card, in place of the generic bundle icon.
    Node* holder = card->getChildByName("Picture");
    if (holder == nullptr) return;
    // Cards are filled again each time the offers are shown, so the previous picture has to go
    // first or the sprites would pile up.
    holder->removeAllChildren();
    const std::string file = "GameResources/Shop/" + item.getId() + "/thumbnail.png";
    // The thumbnail is preferred and the icon is the second choice. With neither file on disk no
    // sprite is made, and the method ends without touching the generic icon.
    const std::string picture = fs::exists(file) ? file : "GameResources/Shop/" + item.getId() + "/icon.png";
    Sprite* sprite = fs::exists(picture) ? Sprite::create(picture) : nullptr;
    if (sprite == nullptr) return;
    // Switches the texture to nearest-neighbour sampling, so a scaled picture keeps hard pixel
    // edges instead of being blurred. The setting belongs to the texture, so other sprites sharing
    // it are drawn the same way.
    if (sprite->getTexture() != nullptr) sprite->getTexture()->setAliasTexParameters();
    const Size size = sprite->getContentSize();
    // The smaller ratio keeps the whole picture inside 150 x 100 without distortion: 300 x 100
    // gives min(0.5, 1.0) = 0.5 and is drawn at 150 x 50. Small pictures are enlarged, 30 x 20 by
    // 5. The lower bound of 1 avoids dividing by a zero size.
    const float fit = std::min(150.0f / std::max(size.width, 1.0f), 100.0f / std::max(size.height, 1.0f));
    sprite->setScale(fit);
    holder->addChild(sprite);
    if (Node* icon = card->getChildByName("Icon")) icon->setVisible(false);
}

void ShopScreen::openOffer(const std::string& itemId)
{
    BaseScene* scene = BaseScene::getCurrent();
    if (scene == nullptr) return;
    // The bundles have their offer popup; any other pack shows what it holds, with its Buy.
    const char* popup = BuyPromoScreen::isBundlePack(itemId) ? "BuyPromoScreen" : "PromoPackScreen";
    screens::open(*scene, popup, qz::tools::Any(itemId));
}

void ShopScreen::showFreeMenu()
{
    for (int32_t index = 0; index < 4; ++index) {
        if (Node* menu = getControl(kShopMenus[index])) menu->setVisible(index == Free);
        if (markers[index] != nullptr) markers[index]->setVisible(index == Free);
    }
    addTouchCallbackByName(
        "top/MenuFree/FreeVideo/ButtonPromo", [this] { onFreeVideoPressed(); }, audio::getButtonSound());
    addTouchCallbackByName(
        "top/MenuFree/OfferWall/ButtonPromo", [this] { onOfferWallPressed(); }, audio::getButtonSound());
}

// Expects Mana or Karma, the two tabs showMenu sends here. The tab picks the store category, the
// menu path (Karma's first card is "top/MenuKarma/Pack0") and the payload, and these have to stay
// in step. Packs beyond PACK_CARDS are not shown, and cards without a pack are hidden.
void ShopScreen::fillPackMenu(const Tab& tab)
{
    const bool karma = tab == Karma;
    const std::string menu = kShopMenus[tab];
    std::vector<StoreItem*> packs = Store::getInstance()->getCategoryItems(karma ? "karma_packs" : "mana_packs");
    for (int32_t index = 0; index < PACK_CARDS; ++index) {
        const std::string path = menu + "/Pack" + std::to_string(index);
        Node* card = getControl(path);
        if (card == nullptr) continue;
        const StoreItem* item = index < int32_t(packs.size()) ? packs[index] : nullptr;
        card->setVisible(item != nullptr);
        if (item == nullptr) continue;
        setText(card->getChildByName("LabelName"), item->getName());
        setText(card->getChildByName("LabelAmount"), StoreItem::formatAmount(item->getAmount()));
        setText(card->getChildByName("LabelPrice"), item->getPriceText());
        // The id, not the item: the catalogue may be read again while the shop is open.
        const std::string id = item->getId();
        addTouchCallbackByName(
            path, [this, id, karma] { buyPack(id, karma ? KARMA_PACK_PAYLOAD : MANA_PACK_PAYLOAD); },
            audio::getButtonSound());
    }
    if (Node* empty = getControl(menu + "/LabelEmpty")) empty->setVisible(packs.empty());
}

// Handles only a refusal returned at once. None does not mean the pack is paid for: what the
// market decides later arrives as events, handled by onEvent and by the listener in
// purchase_notices.
void ShopScreen::buyPack(const std::string& itemId, const char* payload)
{
    const Store::PurchaseErrorCode result = Store::getInstance()->buyItem(itemId, payload);
    if (result != Store::PurchaseErrorCode::None) {
        qz::tools::log("[ShopScreen] the pack '%s' could not be bought (%d)", itemId.c_str(), int(result));
        purchase_notices::showFailure(result);
    }
}

void ShopScreen::onFreeVideoPressed()
{
    BaseScene* scene = BaseScene::getCurrent();
    // The result callback does nothing, because the counters are redrawn by the balance event in
    // onEvent. Without a scene the call gets a null popup stack.
    KRVInterstitialsManager::getInstance().showRewardedVideo(
        "Shop_Screen", true, scene != nullptr ? &scene->getPopupStack() : nullptr, kShopVideoSource, [](bool) {});
}

void ShopScreen::onOfferWallPressed()
{
    // The partners' offers need an offer-wall service, which this platform does not have.
    if (!KRVInterstitialsManager::getInstance().showOfferwall("ShopScreenOfferwallButton"))
        AlertOk::tell("Generic/NotAvailable", "Shop/OfferWallNotAvailable");
}

// With a network there is nothing to do. Without one the shop unregisters and closes itself before
// the notice is pushed on the scene's stack; if there is no scene it just closes.
void ShopScreen::onShown()
{
    if (network::isNetworkAvailable()) return;
    qz::tools::GlobalNotifier::getInstance().removeListenerFromAllEvents(this);
    close();
    BaseScene* scene = BaseScene::getCurrent();
    OnlineErrorScreen* error = scene != nullptr ? OnlineErrorScreen::create() : nullptr;
    if (error == nullptr) return;
    // Titled with the shop's name in the player's language, as the shop's other errors are.
    setText(error->getControl("center/MainPanel/LabelTitle"), Localization::getInstance().get("Shop/ErrorTitle"));
    scene->getPopupStack().push(error);
}

// Selecting the current tab again refills its cards, so a pack bought in the meantime drops out of
// the offers. onTabPressed would not do here, as it ignores the current tab.
void ShopScreen::setActive(bool active)
{
    if (active) selectTab(currentTab);
}

void ShopScreen::onClosed()
{
    qz::tools::GlobalNotifier::getInstance().removeListenerFromAllEvents(this);
    // selectTab reads this name as the previous screen, so clearing it makes the next lookup fall
    // back to the scene's layout name until another name is set.
    if (BaseScene* scene = BaseScene::getCurrent()) scene->getPopupStack().setScreenName("");
}

void ShopScreen::popLoadingScreen()
{
    BaseScene* scene = BaseScene::getCurrent();
    if (scene == nullptr) return;
    BasePopup* top = scene->getPopupStack().getTop();
    // Several events lead here, and the loading screen may never have been pushed. Checking the
    // top popup's layout keeps a second event from popping the shop itself or a notice above it.
    if (top != nullptr && top->layoutName() == "LoadingScreen") scene->getPopupStack().pop(false);
}

void ShopScreen::onEvent(const std::string& name, const qz::tools::Any& data)
{
    BaseScene* scene = BaseScene::getCurrent();
    if (name == store_events::CURRENCY_BALANCE_CHANGED) {
        refreshCurrencyLabels();
    } else if (name == store_events::RESTORE_STARTED || name == store_events::MARKET_PURCHASE_STARTED) {
        // The hook may be unset, in which case no loading screen appears and the purchase goes on
        // without one.
        const auto& makeLoading = sceneHooks().makeLoadingScreen;
        BasePopup* loading =
            makeLoading ? makeLoading(Localization::getInstance().get("ShopScreen/PurchaseInProgress")) : nullptr;
        if (loading != nullptr && scene != nullptr) scene->getPopupStack().push(loading);
    } else if (name == store_events::MARKET_PURCHASE_CANCELED) {
        popLoadingScreen();
    } else if (name == store_events::RESTORE_FINISHED || name == store_events::MARKET_PURCHASE_COMPLETED ||
               name == store_events::MARKET_PURCHASE_DEFERRED || name == store_events::ITEM_PURCHASE_COMPLETED) {
        popLoadingScreen();
        // Only the offers depend on what has been bought, so the other tabs keep their cards. The
        // refill calls showPromosMenu directly, which avoids logging another tab view.
        if (currentTab == Promos) showPromosMenu();
    } else if (name == store_events::UNEXPECTED_ERROR) {
        popLoadingScreen();
        OnlineErrorScreen* error = scene != nullptr ? OnlineErrorScreen::create() : nullptr;
        if (error == nullptr) return;
        Localization& texts = Localization::getInstance();
        setText(error->getControl("center/MainPanel/LabelTitle"), texts.get("Shop/ErrorTitle"));
        const Store::Details* details = data.getIf<Store::Details>();
        auto code = details != nullptr ? details->find("errorCode") : Store::Details::const_iterator();
        // The code is read only if the details exist, hold "errorCode" and store it as an int32_t.
        // Otherwise number stays null and both code checks below are skipped.
        const int32_t* number = details != nullptr && code != details->end() ? code->second.getIf<int32_t>() : nullptr;
        if (number != nullptr && *number == 0) error->setInfo(texts.get("Shop/GeneralError"));
        if (number != nullptr && *number == 3) error->setInfo(texts.get("Shop/PurchaseFailed"));
        // Checked last so that it replaces a text chosen by code: with code 3 and no network the
        // player reads "Shop/OnlineError". With a network, a code other than 0 or 3 leaves the
        // notice's own text in place.
        if (!network::isNetworkAvailable()) error->setInfo(texts.get("Shop/OnlineError"));
        scene->getPopupStack().push(error);
    }
}
