/*
 * Builds the catalogue from two documents and carries purchases from request to completion over
 * the event bus. A load fills a new depot category by category, collects the market product ids,
 * lets the items finish themselves and then asks the market for those products. buyItem() records
 * the caller's payload and hands over to the item; the outcome comes back through onEvent(), which
 * finds the item again by id, takes the payload off its queue and posts the result. The market map
 * and the payload queues link the two halves, so both have to follow the catalogue when it is
 * replaced.
 */
#include "store/Store.h"

#include <cmath>
#include <limits>
#include <iterator>
#include <memory>
#include <utility>

#include "foundation/IAPMarket.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "progress/Profile.h"
#include "progress/ProfileFlags.h"
#include "progress/ProfileManager.h"
#include "store/StoreHost.h"
#include "store/StoreItem.h"
#include "store/StoreItemPromoPack.h"
#include "world/NumberConversion.h"

namespace store_events {
// These values are the names compared on the bus. They do not share one pattern
// ("storeitem_purchased_virtual" has no underscore after "store"), so use the constants instead of
// typing a name. The extern declarations in the header give these const pointers external linkage;
// without that include other sources could not link to them.
const char* const INITIALIZED = "store_initialized";
const char* const CATALOG_REFRESHED = "store_catalog_items_refreshed";
const char* const ITEM_PURCHASE_STARTED = "store_item_purchase_started";
const char* const MARKET_PURCHASE_STARTED = "store_market_purchase_started";
const char* const ITEM_PURCHASE_FAILED = "store_item_purchase_failed";
const char* const ITEM_PURCHASED_VIRTUAL = "storeitem_purchased_virtual";
const char* const ITEM_PURCHASE_COMPLETED = "store_item_purchase_completed";
const char* const MARKET_PURCHASE_COMPLETED = "store_market_purchase_completed";
const char* const MARKET_PURCHASE_CANCELED = "store_market_purchase_canceled";
const char* const RESTORE_FINISHED = "store_restore_finished";
const char* const MARKET_PURCHASE_DEFERRED = "store_market_purchase_deferred";
const char* const RESTORE_STARTED = "store_restore_started";
const char* const UNEXPECTED_ERROR = "store_unexpected_error";
const char* const BILLING_NOT_SUPPORTED = "store_billing_not_supported";
const char* const IAB_SERVICE_STARTED = "store_iab_service_started";
const char* const IAB_SERVICE_STOPPED = "store_iab_service_stopped";
const char* const CURRENCY_BALANCE_CHANGED = "currency_balance_changed";
const char* const NETWORK_ENABLED = "network_enabled_event";
} // namespace store_events

namespace store_packs {
// An id here must equal the item's id in the catalogue: the offer methods pass it to getItem()
// and, as the same text, to Profile::hasBoughtPack(). With a different spelling the pack is not
// found and there is no offer.
const char* const ALL_SKINS_PACK = "all_skins_pack";
const char* const HEROES_PACK = "heroes_pack";
const char* const CLONES_PACK = "clones_pack";
const char* const ALL_ELEMENTS_PACK = "all_elements_pack";
const char* const ALL_MANA_ELEMENTS_PACK = "all_mana_elements_pack";
const char* const ALL_CAMPAIGNS_PACK = "all_campaigns_pack";
const char* const SKIP_LEVEL = "skip_level";
} // namespace store_packs

using qz::tools::Any;
using qz::tools::JSONNode;

namespace {

// The program's own store is created on first use and kept while a replacement is in place, so
// removing the replacement brings back the same store with its state. The replacement is a
// borrowed pointer: its owner must call setInstance(nullptr) before destroying it.
Store* storeInstance = nullptr;
Store* storeReplacement = nullptr;

const char* const kStoreAssetsDocument = "store.store_assets_pc";
const char* const kCampaignPricesDocument = "campaigns.campaigns_prices";

qz::tools::GlobalNotifier& storeBus()
{
    return qz::tools::GlobalNotifier::getInstance();
}

bool storeStartsWith(const std::string& text, const char* prefix)
{
    // Searching backwards from position 0 can match only at the start, so a long text is not
    // scanned. An empty prefix matches every text.
    return text.rfind(prefix, 0) == 0;
}

// The item class of a category of the store assets.
StoreItem* storeNewItemOf(const std::string& category)
{
    // The caller owns the new item. The names are compared whole, so "mana_packs_extra" would give
    // a plain StoreItem, although readCategory() still treats it as a mana category because of its
    // prefix.
    if (category == "mana_packs" || category == "karma_packs") return new StoreItemCurrencyPack();
    if (category == "promo_packs") return new StoreItemPromoPack();
    if (category == "elements") return new StoreItemElement();
    return new StoreItem();
}

// A video price becomes 500 mana. Mana and karma prices stay in their currency, and a market
// price stays a price in money: it is paid through the platform market, never in mana.
void storeConvertPrice(StoreItem& item)
{
    if (item.getPriceCurrencyName() != "video") return;
    // The amount given with a video price is dropped: 1 video and 3 videos both become 500 mana.
    // Price and currency must change together, since the currency decides how the price is read.
    item.setProperty("price", Any(500.0f));
    item.setProperty("price_currency", Any(std::string("mana")));
}

} // namespace

// ---------------------------------------------------------------- the singleton

Store* Store::getInstance()
{
    if (storeReplacement != nullptr) return storeReplacement;
    if (storeInstance == nullptr) storeInstance = new Store();
    return storeInstance;
}

void Store::setInstance(Store* store)
{
    storeReplacement = store;
}

Store::Store()
{
    // The bus brings the virtual purchases and the network event; the market's refresh, restore
    // and payment events come through the registration with IAPMarket. Both lead to onEvent().
    storeBus().addListener(this, store_events::ITEM_PURCHASED_VIRTUAL);
    storeBus().addListener(this, store_events::NETWORK_ENABLED);
    qz::tools::IAPMarket::getInstance().registerListener(this);
}

Store::~Store()
{
    storeBus().removeListenerFromAllEvents(this);
    delete depot;
    depot = nullptr;
}

bool Store::isInPlace() const
{
    // With no replacement set and no program store yet, this creates the program's store, because
    // getInstance() does.
    return getInstance() == this;
}

bool Store::init()
{
    qz::tools::log("[Store::init] starting...");
    // Cleared before the load so that the next market refresh counts as the first one again and
    // posts INITIALIZED. The initialized flag tells only that init() was called; it says nothing
    // about whether the documents could be read.
    marketRefreshed = false;
    initialized = true;
    loadAssets();
    return true;
}

// ---------------------------------------------------------------- the catalogue

void Store::loadAssets()
{
    // Held until the load returns, including the item hooks and the request to the market.
    // std::mutex is not recursive, so nothing called from here may call loadAssets() again on the
    // same thread.
    std::lock_guard<std::mutex> guard(lock);
    bool failed = false;
    const std::string assetsText = StoreHost::get().readDocument(kStoreAssetsDocument, failed);
    if (failed) {
        // The catalogue stays as it was; the market still answers, so the store reports in.
        qz::tools::log("[Store::loadAssets] %s cannot be read; the catalogue stays as it was", kStoreAssetsDocument);
        qz::tools::IAPMarket::getInstance().requestProducts(marketProducts);
        return;
    }
    bool error = false;
    std::unique_ptr<JSONNode> assets(JSONNode::parse(assetsText, &error));

    // From here on, item pointers handed out earlier are invalid. The old catalogue goes only once
    // the new text has been read, but before it is known to parse. The settings are not reset: one
    // that the new document leaves out keeps its value from the previous load, or its default.
    delete depot;
    depot = new qz::tools::BaseStoreDepot();
    marketMap.clear();
    marketProducts.clear();
    // Borrowed pointers to the items of both documents in load order, for the passes in
    // finishLoad(). The depot receives the same pointers through setItems().
    std::vector<StoreItem*> loaded;

    if (error || assets == nullptr || !assets->isObject()) {
        qz::tools::log("[Store::loadAssets] %s does not parse as an object; the catalogue is empty",
                       kStoreAssetsDocument);
    } else {
        for (const auto& [name, value] : assets->as_object()) {
            if (value == nullptr) continue;
            // The kind of value decides its role: an array is a category of items under its key,
            // anything else is a setting.
            if (value->isArray()) {
                readCategory(name, *value, loaded);
            } else {
                readSetting(name, *value);
            }
        }
    }
    // The tree is freed before the second document is parsed, so an item must not keep a pointer
    // or reference into its JSON.
    assets.reset();

    const std::string pricesText = StoreHost::get().readDocument(kCampaignPricesDocument, failed);
    if (failed) {
        qz::tools::log("[Store::loadAssets] %s cannot be read; the catalogue has no campaigns",
                       kCampaignPricesDocument);
        // A prices document that cannot be read ends the load as incomplete, so finishLoad() skips
        // the item hooks and the price conversion. One that is read but does not parse still
        // counts as complete, just without campaigns.
        finishLoad(loaded, false);
        return;
    }
    std::unique_ptr<JSONNode> prices(JSONNode::parse(pricesText, &error));
    if (error || prices == nullptr || !prices->isObject()) {
        qz::tools::log("[Store::loadAssets] %s does not parse as an object; the catalogue has no campaigns",
                       kCampaignPricesDocument);
    } else {
        readCampaigns(*prices, loaded);
    }
    finishLoad(loaded, true);
}

void Store::readCategory(const std::string& category, const JSONNode& items, std::vector<StoreItem*>& loaded)
{
    qz::tools::BaseStoreDepot::Items list;
    size_t index = 0;
    for (const JSONNode* object : items.as_array()) {
        ++index;
        // The unique_ptr frees an item that is skipped below. The index was raised before this
        // point, so the log counts from 1 and includes skipped entries.
        std::unique_ptr<StoreItem> item(storeNewItemOf(category));
        std::string why;
        if (object == nullptr || !item->fromJSON(*object, why)) {
            qz::tools::log("[Store::loadAssets] item %zu of \"%s\" is skipped: %s", index, category.c_str(),
                           why.empty() ? "not an object" : why.c_str());
            continue;
        }
        // An item that names its own currency is left alone. Without one, the category's prefix
        // decides: an item of "karma_packs" gets pack "karma" and is sold for money, while an item
        // of "elements" keeps its empty currency.
        if (item->getPriceCurrencyName().empty()) {
            const char* pack = storeStartsWith(category, "mana")    ? "mana"
                               : storeStartsWith(category, "karma") ? "karma"
                                                                    : nullptr;
            if (pack != nullptr) {
                item->setProperty("pack", Any(std::string(pack)));
                item->setProperty("price_currency", Any(std::string("market")));
            }
        }
        // The type stands in for a missing id. This has to come before noteMarketId(), which
        // stores the id as the target of the product; otherwise a payment would lead to an empty
        // id.
        if (item->getId().empty() && !item->getType().empty()) item->setProperty("id", Any(item->getType()));
        noteMarketId(*item);
        loaded.push_back(item.get());
        list.push_back(item.release());
    }
    depot->setItems(category, list);
}

void Store::readCampaigns(const JSONNode& prices, std::vector<StoreItem*>& loaded)
{
    qz::tools::BaseStoreDepot::Items list;
    for (const auto& [name, object] : prices.as_object()) {
        auto item = std::make_unique<StoreItemCampaign>();
        // A campaign has its id as the key of its entry, not inside the object, so it is set
        // before the object is read.
        item->setProperty("id", Any(name));
        std::string why;
        if (object == nullptr || !item->fromJSON(*object, why)) {
            qz::tools::log("[Store::loadAssets] the campaign \"%s\" is skipped: %s", name.c_str(),
                           why.empty() ? "not an object" : why.c_str());
            continue;
        }
        noteMarketId(*item);
        loaded.push_back(item.get());
        list.push_back(item.release());
    }
    depot->setItems("campaigns", list);
}

void Store::readSetting(const std::string& name, const JSONNode& value)
{
    // The pointer picks the field to fill, so the amounts share one range check. A name that
    // matches no setting is ignored without a log line.
    int32_t* amount = name == "starting_mana_steam"          ? &startingMana
                      : name == "update_starting_mana_steam" ? &updateMana
                      : name == "starting_karma"             ? &startingKarma
                      : name == "mana_karma_rate_steam"      ? &manaPerKarma
                                                             : nullptr;
    if (amount != nullptr) {
        // Fractions are cut before the check: 12.9 becomes 12, and a rate of 0.9 becomes 0 and is
        // refused. Anything that is not a number becomes NaN, which fails both comparisons; the
        // negated condition below therefore refuses it too. The upper bound keeps the cast to
        // int32_t defined.
        const double number = value.isNumber() ? std::trunc(value.as_double()) : std::nan("");
        // A rate of 0 or less would make every price free and every conversion divide by zero.
        const double lowest = amount == &manaPerKarma ? 1.0 : 0.0;
        if (!(number >= lowest && number <= std::numeric_limits<int32_t>::max())) {
            qz::tools::log("[Store::loadAssets] the setting \"%s\" is not a usable number; %d is kept", name.c_str(),
                           *amount);
            return;
        }
        *amount = static_cast<int32_t>(number);
    } else if (name == "directbuy_karma_pack") {
        if (value.isString()) {
            directBuyKarmaPackId = value.as_string();
        } else {
            qz::tools::log("[Store::loadAssets] the setting \"%s\" is not a text", name.c_str());
        }
    }
}

void Store::noteMarketId(const StoreItem& item)
{
    const std::string& product = item.getMarketId();
    if (product.empty()) return;
    // A product shared by two items is requested once, but the map keeps the later item: if "a"
    // and then "b" use product "p", a payment for "p" completes "b".
    if (marketMap.count(product) == 0) marketProducts.push_back(product);
    marketMap[product] = item.getId();
}

void Store::finishLoad(const std::vector<StoreItem*>& loaded, bool catalogueComplete)
{
    if (catalogueComplete) {
        // Two separate passes: the hooks run when both documents have been read, and while video
        // prices are still unconverted. Merged into one loop, a hook that looks at another item
        // could find its price already turned into mana.
        for (StoreItem* item : loaded) item->onCatalogLoaded(*this);
        for (StoreItem* item : loaded) storeConvertPrice(*item);
    }
    // A purchase of an item the new catalogue no longer has will never complete: its payload
    // must not pass to a later purchase of an item of that id.
    for (auto entry = payloads.begin(); entry != payloads.end();) {
        // Erasing invalidates the iterator, so the loop goes on from the one erase() returns.
        // Queues of items that still exist survive the reload, and their purchases can complete
        // against the new item of the same id.
        entry = getItem(entry->first) == nullptr ? payloads.erase(entry) : std::next(entry);
    }
    // Asked even without the campaign prices, so that the store always reports in.
    qz::tools::IAPMarket::getInstance().requestProducts(marketProducts);
}

// ---------------------------------------------------------------- lookups

StoreItem* Store::getItem(const std::string& id) const
{
    // Gives null for an unknown id as well as for an item that is not a StoreItem, so callers need
    // one check.
    return dynamic_cast<StoreItem*>(BaseStore::getItem(id));
}

std::vector<StoreItem*> Store::getCategoryItems(const std::string& category) const
{
    std::vector<StoreItem*> items;
    if (depot == nullptr) return items;
    for (qz::tools::BaseStoreItem* item : depot->getItems(category)) {
        if (auto* storeItem = dynamic_cast<StoreItem*>(item)) items.push_back(storeItem);
    }
    return items;
}

std::vector<StoreItem*> Store::getElementItems() const
{
    return getCategoryItems("elements");
}

std::vector<StoreItem*> Store::getCampaignItems() const
{
    return getCategoryItems("campaigns");
}

std::vector<StoreItemPromoPack*> Store::getPromoPackItems() const
{
    std::vector<StoreItemPromoPack*> packs;
    for (StoreItem* item : getCategoryItems("promo_packs")) {
        if (auto* pack = dynamic_cast<StoreItemPromoPack*>(item)) packs.push_back(pack);
    }
    return packs;
}

StoreItemPromoPack* Store::getPromoPackForCategory(const std::string& category) const
{
    StoreItemPromoPack* best = nullptr;
    float bestPriority = 0.0f;
    for (StoreItemPromoPack* pack : getPromoPackItems()) {
        if (!pack->isActive() || !isItemAvailable(pack->getId()) || pack->getCategory() != category) continue;
        const float priority = pack->numberOf("priority", 0.0f);
        // The null test lets the first candidate win even with a negative priority. The strict
        // comparison keeps the earlier of equals: priorities -1, 3, 3 give the second pack.
        if (best == nullptr || priority > bestPriority) {
            best = pack;
            bestPriority = priority;
        }
    }
    return best;
}

StoreItemPromoPack* Store::getAllElementsPackOffer() const
{
    const Profile* profile = ProfileManager::currentProfile().get();
    // Having bought either pack hides both offers. Without a current profile nothing counts as
    // bought, and the packs can still be offered.
    if (profile != nullptr && (profile->hasBoughtPack(store_packs::ALL_ELEMENTS_PACK) ||
                               profile->hasBoughtPack(store_packs::ALL_MANA_ELEMENTS_PACK))) {
        return nullptr;
    }
    for (const char* id : {store_packs::ALL_ELEMENTS_PACK, store_packs::ALL_MANA_ELEMENTS_PACK}) {
        auto* pack = dynamic_cast<StoreItemPromoPack*>(getItem(id));
        if (pack != nullptr && pack->isActive() && isItemAvailable(id)) return pack;
    }
    return nullptr;
}

StoreItemPromoPack* Store::getClonesPackOffer() const
{
    const Profile* profile = ProfileManager::currentProfile().get();
    if (profile != nullptr && profile->hasBoughtPack(store_packs::CLONES_PACK)) return nullptr;
    auto* pack = dynamic_cast<StoreItemPromoPack*>(getItem(store_packs::CLONES_PACK));
    return pack != nullptr && pack->isActive() && isItemAvailable(store_packs::CLONES_PACK) ? pack : nullptr;
}

int32_t Store::karmaCostForMana(uint32_t mana) const
{
    // At a rate of 500, 750 mana gives 1.5 and costs 2 karma, and 0 mana costs 0. The rate is at
    // least 1, as readSetting() refuses less. A float holds whole numbers exactly up to 16777216;
    // larger amounts may be rounded before the division.
    const float karma = static_cast<float>(mana) / static_cast<float>(manaPerKarma);
    return static_cast<int32_t>(truncToUnsigned(std::ceil(static_cast<double>(karma))));
}

uint32_t Store::convertKarmaToMana(uint32_t karma) const
{
    // Not the inverse of karmaCostForMana(), which rounds up: 501 mana costs 2 karma at 500, and 2
    // karma converts to 1000 mana.
    const float product = static_cast<float>(karma) * static_cast<float>(manaPerKarma);
    return truncToUnsigned(std::floor(static_cast<double>(product)));
}

Store::Grant Store::claimStartingGrant(Profile& profile) const
{
    ProfileFlags& flags = profile.getFlags();
    Grant grant;
    // The flags are set before the amounts are returned, so a caller that drops the result loses
    // the grant for that profile. With the default settings a new profile gets 50000 mana and 10
    // karma, and one with only the first flag gets 50000 mana and no karma; the next call gives
    // zeros.
    if (!flags.getBool(STARTING_GRANT_FLAG, false)) {
        grant.mana = startingMana;
        grant.karma = startingKarma;
        flags.setBool(STARTING_GRANT_FLAG, true);
        flags.setBool(UPDATE_GRANT_FLAG, true);
    } else if (!flags.getBool(UPDATE_GRANT_FLAG, false)) {
        grant.mana = updateMana;
        flags.setBool(UPDATE_GRANT_FLAG, true);
    }
    if (grant.mana != 0 || grant.karma != 0) {
        qz::tools::log("[Store] starting grant: %d mana, %d karma", grant.mana, grant.karma);
        profile.markDirty();
    }
    return grant;
}

bool Store::consumeItem(const std::string& /*itemId*/, int /*count*/)
{
    // Nothing is consumed through this store: the answer is false whatever the item and count.
    return false;
}

// ---------------------------------------------------------------- the periodic look at the packs

void Store::update(float dt)
{
    if (depot == nullptr) return;
    promoClock += dt;
    if (promoClock < PROMO_EVALUATION_INTERVAL) return;
    // Subtracting keeps the overshoot, so the interval does not drift: 299.5 plus a step of 1
    // looks at the packs and leaves 0.5. After a single step of 700 s, 400 s remain and the next
    // call looks again.
    promoClock -= PROMO_EVALUATION_INTERVAL;
    // The answers are dropped; the calls are made so that each pack evaluates itself even when no
    // screen asks for it.
    for (StoreItemPromoPack* pack : getPromoPackItems()) pack->isActive();
}

// ---------------------------------------------------------------- purchases

Store::PurchaseErrorCode Store::buyItem(const std::string& itemId, const std::string& payload)
{
    // Stays the result for an empty or unknown id. The later checks go from availability to funds,
    // so an unavailable item that is also too expensive reports NotAvailable.
    PurchaseErrorCode result = PurchaseErrorCode::ItemNotFound;
    StoreItem* item = itemId.empty() ? nullptr : getItem(itemId);
    if (item != nullptr) {
        if (!item->isAvailable() || item->paysWithWhatItGrants()) {
            // A pack paid with the currency it grants would make currency from nothing.
            if (item->paysWithWhatItGrants())
                qz::tools::log("[Store::buyItem] %s is paid with what it grants; it is not sold", itemId.c_str());
            result = PurchaseErrorCode::NotAvailable;
        } else if (!item->canAfford()) {
            result = PurchaseErrorCode::CannotAfford;
        } else {
            item->setProperty("payload", Any(payload));
            Details started;
            started["itemId"] = Any(item->getId());
            const bool market = item->getPriceCurrencyName() == "market";
            // The start is announced before the item takes over, so listeners hear it ahead of the
            // outcome. The item is still used afterwards: a listener of this event must not reload
            // the catalogue.
            storeBus().postEvent(market ? store_events::MARKET_PURCHASE_STARTED : store_events::ITEM_PURCHASE_STARTED,
                                 Any(started));
            pendingPayload = payload;
            // Recorded before purchase(), because the completion may arrive while that call is
            // still running and takes the payload from this queue. The item is not touched after
            // purchase(), as listeners may have replaced the catalogue by then. None means that
            // the purchase has started, not that it has completed.
            payloads[item->getId()].push_back(payload);
            item->purchase(payload);
            return PurchaseErrorCode::None;
        }
    }
    // Reached by every refusal. The id is the one the caller asked for, so it may be empty or
    // unknown to the catalogue.
    Details failed;
    failed["itemId"] = Any(itemId);
    failed["payload"] = Any(payload);
    failed["error"] = Any(result);
    storeBus().postEvent(store_events::ITEM_PURCHASE_FAILED, Any(failed));
    return result;
}

std::string Store::takePayload(const std::string& itemId)
{
    auto found = payloads.find(itemId);
    // With nothing queued for the item, the payload of the last started purchase is used. If "a"
    // and then "b" were started for one item, its completions get "a", then "b", and a third one
    // gets "b" again unless pendingPayload was cleared or replaced in between.
    if (found == payloads.end() || found->second.empty()) return pendingPayload;
    std::string payload = std::move(found->second.front());
    found->second.pop_front();
    if (found->second.empty()) payloads.erase(found);
    return payload;
}

Store::Details Store::completionOf(const StoreItem& item, const std::string& payload) const
{
    Details details;
    details["itemId"] = Any(item.getId());
    details["payload"] = Any(payload);
    details["purchaseType"] = Any(item.getPriceCurrencyName());
    details["price"] = Any(item.getPrice());
    details["localPrice"] = Any(item.getPrice());
    return details;
}

void Store::completeVirtualPurchase(const std::string& itemId)
{
    // Looked up by id: the catalogue may have been read again since the purchase started.
    StoreItem* item = getItem(itemId);
    if (item == nullptr) {
        qz::tools::log("[Store] a purchase of %s completed, but the catalogue has no such item", itemId.c_str());
        return;
    }
    const std::string payload = takePayload(itemId);
    // The item handles the purchase before the event goes out, so listeners find that work done.
    // Unlike the market path, this leaves pendingPayload as it is.
    item->onPurchased();
    storeBus().postEvent(store_events::ITEM_PURCHASE_COMPLETED, Any(completionOf(*item, payload)));
}

void Store::completeMarketPurchase(const std::string& productId)
{
    auto found = marketMap.find(productId);
    StoreItem* item = found != marketMap.end() ? getItem(found->second) : nullptr;
    if (item == nullptr) {
        // The product is unknown or its item has left the catalogue. Nothing is granted, the
        // payload queues are untouched, and the event carries the product id because there is no
        // item id to give.
        Details canceled;
        canceled["itemId"] = Any(productId);
        canceled["error"] = Any(PurchaseErrorCode::None);
        storeBus().postEvent(store_events::MARKET_PURCHASE_CANCELED, Any(canceled));
        return;
    }
    const std::string payload = takePayload(item->getId());
    item->onPurchased();
    // The details are copied before the first event, since a listener may reload the catalogue and
    // invalidate the item. pendingPayload is cleared before the events too, so that a purchase
    // started by a listener keeps its own payload.
    const Details details = completionOf(*item, payload);
    pendingPayload.clear();
    storeBus().postEvent(store_events::MARKET_PURCHASE_COMPLETED, Any(details));
    storeBus().postEvent(store_events::ITEM_PURCHASE_COMPLETED, Any(details));
}

void Store::failMarketPurchase(const std::string& productId, PurchaseErrorCode error)
{
    auto found = marketMap.find(productId);
    StoreItem* item = found != marketMap.end() ? getItem(found->second) : nullptr;
    const std::string itemId = item != nullptr ? item->getId() : productId;
    // Taken even though the purchase failed; left in the queue, it would go to the next purchase
    // of this item. It must also come before the clear, because takePayload() can fall back on
    // pendingPayload.
    const std::string payload = item != nullptr ? takePayload(itemId) : std::string();
    pendingPayload.clear();
    qz::tools::log("[Store] the market took no payment for %s (%d); nothing is granted", productId.c_str(), int(error));
    Details canceled;
    // The two events name different things: the cancellation carries the product id, the failure
    // the item id. They are the same only when the product has no item or both ids are equal.
    canceled["itemId"] = Any(productId);
    canceled["error"] = Any(error);
    storeBus().postEvent(store_events::MARKET_PURCHASE_CANCELED, Any(canceled));
    Details failed;
    failed["itemId"] = Any(itemId);
    failed["payload"] = Any(payload);
    failed["error"] = Any(error);
    storeBus().postEvent(store_events::ITEM_PURCHASE_FAILED, Any(failed));
}

void Store::onEvent(const std::string& name, const Any& data)
{
    // A store put aside (a test's, or the program's while a test's is in place) stays quiet.
    if (!isInPlace()) return;
    // Null when the event carries something other than a text. Payment and purchase events without
    // an id are then ignored.
    const std::string* text = data.getIf<std::string>();
    if (name == qz::tools::IAPMarket::EVENT_REFRESH_FINISHED) {
        if (!marketRefreshed) {
            // Set before the event is posted, so a listener of INITIALIZED already sees
            // isMarketRefreshed() as true. On the first refresh INITIALIZED goes out before
            // CATALOG_REFRESHED; later refreshes post only the second.
            marketRefreshed = true;
            storeBus().postEvent(store_events::INITIALIZED);
        }
        storeBus().postEvent(store_events::CATALOG_REFRESHED, Any(true));
    } else if (name == qz::tools::IAPMarket::EVENT_RESTORE_FINISHED) {
        qz::tools::log("[Store] Restore completed");
        storeBus().postEvent(store_events::RESTORE_FINISHED);
    } else if (name == qz::tools::IAPMarket::EVENT_PAYMENT_FINISHED) {
        if (text != nullptr) completeMarketPurchase(*text);
    } else if (name == qz::tools::IAPMarket::EVENT_PAYMENT_REFUSED) {
        if (text != nullptr) failMarketPurchase(*text, PurchaseErrorCode::MarketRefused);
    } else if (name == qz::tools::IAPMarket::EVENT_PAYMENT_UNAVAILABLE) {
        if (text != nullptr) failMarketPurchase(*text, PurchaseErrorCode::MarketUnavailable);
    } else if (name == store_events::ITEM_PURCHASED_VIRTUAL) {
        if (text != nullptr) completeVirtualPurchase(*text);
    } else if (name == store_events::NETWORK_ENABLED) {
        // Back on the network: the catalogue again, once the market has known it.
        if (marketRefreshed) loadAssets();
    }
}
