#pragma once

#include <cstdint>
#include <functional>
#include <string>

class DailyQuestSettings;
class MissionTracking;

// What the profile and its settings ask of the parts of the game above them: the store, the
// online layer, the configuration, the analytics and the game's mission tracker. The
// composition root installs the slots at launch (installProfileServices in
// app/CompositionRoot.cpp); while a slot is empty its question gets the answer of a game
// without that part (no store items, the local clock, no reports).
struct ProfileServices {
    // What the store knows of an item.
    struct StoreItemInfo {
        bool known = false;
        // "market" 0, "mana" 1, "karma" 2, "video" 3, "gift" 4, "pack" 5, other 6.
        int32_t priceCurrency = 6;
        // "mana" or "karma" for a currency pack; empty for any other item.
        std::string currencyPack;
    };

    // A purchase to report to the analytics.
    struct PurchaseReport {
        enum class Kind { FirstPurchase, CurrencyPack, Element, PromoPack, Campaign, ItemPack };
        Kind kind = Kind::FirstPurchase;
        std::string itemId;
        std::string currency;
        float price = 0.0f;
        int32_t playerLevel = 1; // shown level: the profile's level + 1
        uint32_t daysLoggedIn = 0;
        uint32_t mana = 0;
        uint32_t karma = 0;
        int32_t secondsPlayed = 0;
    };

    std::function<bool()> isMarketRefreshed;
    std::function<StoreItemInfo(const std::string& itemId)> findStoreItem;
    std::function<uint32_t(uint32_t karma)> convertKarmaToMana;
    std::function<int64_t()> getServerTime;
    std::function<DailyQuestSettings*()> getDailyQuestSettings;
    std::function<int32_t(const std::string& name, int32_t fallback)> getConfigInteger;
    // The game's tracker with the level table; null when there is no game.
    std::function<const MissionTracking*()> getMissionTracking;
    std::function<void(const PurchaseReport&)> reportPurchase;

    static ProfileServices& get();

    // The questions, with the answers of empty slots.
    static bool marketRefreshed();
    static StoreItemInfo storeItem(const std::string& itemId);
    // 500 mana per karma without a store.
    static uint32_t karmaInMana(uint32_t karma);
    static int64_t serverTime();
    // The online manager's settings; default settings without it.
    static DailyQuestSettings& dailyQuestSettings();
    static int32_t configInteger(const std::string& name, int32_t fallback);
    static const MissionTracking* missionTracking();
    static void report(const PurchaseReport& purchase);
};
