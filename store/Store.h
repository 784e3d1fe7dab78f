#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/Any.h"
#include "foundation/BaseStore.h"
#include "foundation/GlobalNotifier.h"

namespace qz::tools {
class JSONNode;
}
class StoreItem;
class StoreItemPromoPack;
class Profile;

// The store's named events. Purchase details are a Store::Details map with "itemId",
// "payload", "purchaseType", "price", "localPrice" and, for refusals, "error".
namespace store_events {
// The first market refresh since the store started (empty), then every refresh (the bool true).
extern const char* const INITIALIZED;
extern const char* const CATALOG_REFRESHED;
// {"itemId"}: a purchase started, of an item paid in mana, karma... or in the market.
extern const char* const ITEM_PURCHASE_STARTED;
extern const char* const MARKET_PURCHASE_STARTED;
// {"itemId", "payload", "error"}: the purchase could not start, or the market took no payment.
extern const char* const ITEM_PURCHASE_FAILED;
// The item id (a text): a mana or karma price has been taken; the store completes it.
extern const char* const ITEM_PURCHASED_VIRTUAL;
// Every completed purchase; a market purchase posts MARKET_PURCHASE_COMPLETED first.
extern const char* const ITEM_PURCHASE_COMPLETED;
extern const char* const MARKET_PURCHASE_COMPLETED;
// {"itemId" = the product id, "error"}: a payment for a product no item is sold under.
extern const char* const MARKET_PURCHASE_CANCELED;
extern const char* const RESTORE_FINISHED;
// Heard by the screens, posted by nothing in this game.
extern const char* const MARKET_PURCHASE_DEFERRED;
extern const char* const RESTORE_STARTED;
extern const char* const UNEXPECTED_ERROR;
extern const char* const BILLING_NOT_SUPPORTED;
extern const char* const IAB_SERVICE_STARTED;
extern const char* const IAB_SERVICE_STOPPED;
// {"currency", "balance", "amount"} or empty: the player's mana or karma changed.
extern const char* const CURRENCY_BALANCE_CHANGED;
// The device's network is back: the store reads its catalogue again once the market knows it.
extern const char* const NETWORK_ENABLED;
} // namespace store_events

// Packs that the game recognises by their id.
namespace store_packs {
extern const char* const ALL_SKINS_PACK;
extern const char* const HEROES_PACK;
extern const char* const CLONES_PACK;
extern const char* const ALL_ELEMENTS_PACK;
extern const char* const ALL_MANA_ELEMENTS_PACK;
extern const char* const ALL_CAMPAIGNS_PACK;
extern const char* const SKIP_LEVEL;
} // namespace store_packs

// The store: the catalogue of items (mana and karma packs, promotional packs, elements,
// campaigns and any other category), read from the synced documents "store.store_assets_pc"
// and "campaigns.campaigns_prices" (store/StoreHost.h), the economy settings that come with
// it, and the purchases. A video price becomes mana when the catalogue is read; mana, karma and
// money prices stay as the price list gives them.
//
// An item pointer is valid until the next load of the catalogue: keep ids, look items up at
// each use. Main thread only; the lock keeps two loads apart.
class Store : public qz::tools::BaseStore, public qz::tools::GlobalListener {
public:
    // MarketRefused: the platform shop turned the payment down; MarketUnavailable: this build
    // has no shop to take it.
    enum class PurchaseErrorCode : int32_t {
        ItemNotFound = -1,
        None = 0,
        CannotAfford = 1,
        NotAvailable = 2,
        MarketRefused = 3,
        MarketUnavailable = 4
    };
    // Purchase details (the same map type as the profile's event payloads).
    using Details = std::map<std::string, qz::tools::Any>;

    // Seconds between two looks at the promotional packs.
    static constexpr float PROMO_EVALUATION_INTERVAL = 300.0f;

    static Store* getInstance();
    // Puts another store in place of the current one (tests give their own); the caller keeps
    // ownership. Null goes back to the program's own store. Only the store in place answers
    // the bus.
    static void setInstance(Store* store);

    ~Store() override;

    // Starts the store: the market counts as not refreshed and the catalogue is read; the
    // market's answer then posts "store_initialized". Always true.
    bool init();
    // Reads the catalogue and the settings again (see the class comment). A document that
    // cannot be read or does not parse leaves the catalogue empty or as it was, with a log
    // line; the market is asked for its products either way, so the store always reports in.
    void loadAssets();
    bool isInitialized() const { return initialized; }
    // True once the first market refresh since init() has been relayed.
    bool isMarketRefreshed() const { return marketRefreshed; }
    // Every 300 s of steps, the promotional packs are looked at again (at most once a call).
    void update(float dt) override;

    // The item of that id in any category; null without a catalogue or without such an item.
    StoreItem* getItem(const std::string& id) const;
    // The items of "elements", "campaigns" and "promo_packs", in catalogue order.
    std::vector<StoreItem*> getElementItems() const;
    std::vector<StoreItem*> getCampaignItems() const;
    std::vector<StoreItemPromoPack*> getPromoPackItems() const;
    std::vector<StoreItem*> getCategoryItems(const std::string& category) const;
    // The active, available pack of the category with the greatest "priority" (the first of
    // equal ones); null when none.
    StoreItemPromoPack* getPromoPackForCategory(const std::string& category) const;
    // "all_elements_pack", else "all_mana_elements_pack", when on offer and not bought yet.
    StoreItemPromoPack* getAllElementsPackOffer() const;
    StoreItemPromoPack* getClonesPackOffer() const;

    // What a new player starts with, the one-time extra mana, and the exchange rate.
    int32_t getStartingMana() const { return startingMana; }
    int32_t getUpdateMana() const { return updateMana; }
    int32_t getStartingKarma() const { return startingKarma; }
    int32_t getManaPerKarma() const { return manaPerKarma; }
    // The karma that pays for an amount of mana: ceil(mana / rate) (1 for 1 to 500 at 500).
    int32_t karmaCostForMana(uint32_t mana) const;
    // floor(karma x rate), both taken as floats.
    uint32_t convertKarmaToMana(uint32_t karma) const;
    // The part of the starting grant the profile has not had yet, marked as had: a new profile
    // gets the starting mana and karma once (and no update mana, which is for profiles that
    // existed before it); a profile that had the starting grant but not the update mana gets
    // that. The caller hands the amounts to the profile. Zero once everything was had.
    struct Grant {
        int32_t mana = 0;
        int32_t karma = 0;
    };
    Grant claimStartingGrant(Profile& profile) const;
    // The profile flags that record it.
    static constexpr const char* STARTING_GRANT_FLAG = "FLAG_NO_FTUE_WIN32_REWARD";
    static constexpr const char* UPDATE_GRANT_FLAG = "FLAG_UPDATE_INITIAL_MANA";
    std::string getDirectBuyKarmaPackId() const { return directBuyKarmaPackId; }
    bool consumeItem(const std::string& itemId, int count);

    // Starts a purchase; the completion comes later on the bus with the payload given here.
    PurchaseErrorCode buyItem(const std::string& itemId, const std::string& payload);
    // The payload of the purchase started last (empty once a market purchase completed).
    const std::string& getPendingPayload() const { return pendingPayload; }

    void onEvent(const std::string& name, const qz::tools::Any& data) override;

protected:
    Store();

    bool marketRefreshed = false;

private:
    void readCategory(const std::string& category, const qz::tools::JSONNode& items, std::vector<StoreItem*>& loaded);
    void readCampaigns(const qz::tools::JSONNode& prices, std::vector<StoreItem*>& loaded);
    void readSetting(const std::string& name, const qz::tools::JSONNode& value);
    void noteMarketId(const StoreItem& item);
    void finishLoad(const std::vector<StoreItem*>& loaded, bool catalogueComplete);
    void completeVirtualPurchase(const std::string& itemId);
    void completeMarketPurchase(const std::string& productId);
    // The market took no payment: the purchase ends with nothing granted.
    void failMarketPurchase(const std::string& productId, PurchaseErrorCode error);
    // The payload of the oldest purchase of the item still under way (taken off the list).
    std::string takePayload(const std::string& itemId);
    Details completionOf(const StoreItem& item, const std::string& payload) const;
    bool isInPlace() const;

    std::mutex lock;
    // Market product id to the id of the item sold under it.
    std::map<std::string, std::string> marketMap;
    std::vector<std::string> marketProducts;
    std::string pendingPayload;
    // The payloads of the purchases under way, oldest first, by item id: each completion
    // carries the payload of its own purchase.
    std::map<std::string, std::deque<std::string>> payloads;
    int32_t startingMana = 50000;
    int32_t updateMana = 50000;
    int32_t startingKarma = 10;
    int32_t manaPerKarma = 500;
    std::string directBuyKarmaPackId;
    bool initialized = false;
    float promoClock = 0.0f;
};
