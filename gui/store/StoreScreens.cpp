/*
 * Registers the makers that let the store's popups be opened by name. Each maker unpacks an
 * untyped argument (a number, a string or a request struct), creates its popup and attaches the
 * callbacks the request carries; several return null when the argument lacks what they need. The
 * helpers above the table hold the unpacking that more than one maker shares. Registration also
 * installs the listener for purchase failures.
 */
#include "gui/store/StoreScreens.h"

#include "gui/ScreenFactory.h"
#include "gui/editor/ElementScreen.h"
#include "gui/editor/WorldInfoPopup.h"
#include "gui/store/ElementOfferScreens.h"
#include "gui/store/MissingElementScreen.h"
#include "gui/store/NotEnoughCurrencyScreens.h"
#include "gui/store/PackScreens.h"
#include "gui/store/PurchaseNotices.h"
#include "gui/store/ShopScreen.h"
#include "store/Store.h"
#include "store/StoreItem.h"
#include "store/StoreItemPromoPack.h"

namespace {

// An argument that is empty or of another type gives the fallback. The shop's maker passes 0, so
// opening it without a number lands on the offers tab.
int32_t storeScreenNumber(const qz::tools::Any& argument, int32_t fallback)
{
    const int32_t* number = argument.getIf<int32_t>();
    return number != nullptr ? *number : fallback;
}

// The element offers take the picker's request, or only the element's name.
ElementOfferRequest storeScreenOffer(const qz::tools::Any& argument)
{
    if (const ElementOfferRequest* request = argument.getIf<ElementOfferRequest>()) return *request;
    ElementOfferRequest request;
    if (const std::string* element = argument.getIf<std::string>()) request.element = *element;
    return request;
}

// Returns null without an element name, since there would be nothing to sell. The refresh callback
// is attached only when the request has one, so an empty one does not overwrite what the popup
// already has.
BasePopup* storeScreenElementPurchase(const qz::tools::Any& argument)
{
    ElementOfferRequest request = storeScreenOffer(argument);
    if (request.element.empty()) return nullptr;
    std::function<void()> refresh = request.onRefresh;
    ElementPurchaseConfirmation* popup = ElementPurchaseConfirmation::create(request.element, request.onResult);
    if (popup != nullptr && refresh) popup->onPackPurchased = refresh;
    return popup;
}

// The request's element is read as the pack's item id here: ShopScreen::openOffer passes a plain
// string, and storeScreenOffer puts it in that field. The refresh is tied to both buying and
// closing, so it has to cope with running when nothing was bought.
BasePopup* storeScreenBundle(const qz::tools::Any& argument)
{
    ElementOfferRequest request = storeScreenOffer(argument);
    BuyPromoScreen* offer = BuyPromoScreen::createWithItemId(request.element);
    if (offer != nullptr && request.onRefresh) {
        offer->onPurchased = request.onRefresh;
        offer->onClosed = request.onRefresh;
    }
    return offer;
}

} // namespace

void registerStoreScreens()
{
    const std::pair<const char*, screens::Maker> makers[] = {
        {"ShopScreen",
         [](const qz::tools::Any& argument) -> BasePopup* {
             ShopScreen* shop = ShopScreen::create();
             if (shop != nullptr) shop->selectTab(ShopScreen::tabFromNumber(storeScreenNumber(argument, 0)));
             return shop;
         }},
        {"NotEnoughKarmaOpenShopScreen",
         [](const qz::tools::Any& argument) -> BasePopup* {
             return NotEnoughKarmaOpenShopScreen::create(storeScreenNumber(argument, 0));
         }},
        {"NotEnoughManaOpenShopScreen",
         [](const qz::tools::Any& argument) -> BasePopup* {
             return NotEnoughManaOpenShopScreen::create(storeScreenNumber(argument, 0));
         }},
        {"NotEnoughManaUseKarmaScreen",
         [](const qz::tools::Any& argument) -> BasePopup* {
             const int mana = storeScreenNumber(argument, 0);
             // Worked out once and captured, so the exchange uses the same pair of amounts the
             // popup was created with.
             const int karma = NotEnoughManaUseKarmaScreen::karmaFor(mana);
             return NotEnoughManaUseKarmaScreen::create(
                 mana, karma, [mana, karma] { NotEnoughManaUseKarmaScreen::exchange(mana, karma, nullptr); });
         }},
        {"ElementPurchaseConfirmation", storeScreenElementPurchase},
        // The quick bar's locked slot opens the same confirmation.
        {"ElementPurchasePopup", storeScreenElementPurchase},
        {"ElementLevelLocked",
         [](const qz::tools::Any& argument) -> BasePopup* {
             ElementOfferRequest request = storeScreenOffer(argument);
             if (request.element.empty()) return nullptr;
             // An element sold only in a pack comes with the pack at any level: its offer.
             Store* store = Store::getInstance();
             const StoreItem* item = store->getItem(request.element);
             // All three conditions must hold: the store knows the element, it is priced as part
             // of a pack, and a promotional pack exists for its category. If one fails, the level
             // lock popup is shown, even for a pack element whose category has no pack.
             if (item != nullptr && item->getPriceCurrency() == PurchaseType::Pack &&
                 store->getPromoPackForCategory(item->getCategory()) != nullptr)
                 return storeScreenElementPurchase(argument);
             return ElementLevelLocked::create(request.element, request.onResult);
         }},
        {"BuyPromoScreen", storeScreenBundle},
        {"PromoPackScreen",
         [](const qz::tools::Any& argument) -> BasePopup* {
             const std::string* id = argument.getIf<std::string>();
             return id != nullptr ? PromoPackScreen::createWithItemId(*id) : nullptr;
         }},
        {"MissingElementScreen",
         [](const qz::tools::Any& argument) -> BasePopup* {
             const MissingElementsRequest* request = argument.getIf<MissingElementsRequest>();
             if (request == nullptr) return nullptr;
             std::vector<StringHash> names;
             // Only the element names are passed on; the item ids paired with them are dropped,
             // and collectPurchasableElements picks what can be bought from the names.
             for (const auto& [element, itemId] : request->elements) names.emplace_back(element);
             MissingElementScreen* popup = MissingElementScreen::create();
             if (popup == nullptr) return nullptr;
             popup->onCompleted = request->continuation;
             popup->setMissingElements(MissingElementScreen::collectPurchasableElements(names));
             return popup;
         }},
    };
    purchase_notices::install();
    // Start-up may run again (tests compose the game more than once).
    for (const auto& [name, maker] : makers) {
        // A name that is already registered keeps its first maker, so a second run changes nothing
        // and a maker registered earlier under the same name wins over this table.
        if (!screens::isRegistered(name)) screens::registerScreen(name, maker);
    }
}
