#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "progress/Reward.h"

namespace qz::tools {
class JSONNode;
}

class DailyQuestSettings;
class MissionScriptRunner;
class MissionTracking;
class Profile;
class RewardsSettings;

// What the profile, the missions and the saves ask of the parts of the game above them: the
// store, the online layer, the configuration, the analytics, the screens and the game's
// mission tracker. The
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

    // A store item with its id (the element list, the items of a category).
    struct StoreEntry {
        std::string id;
        int32_t priceCurrency = 6;
        // Promo packs the store keeps out of sight.
        bool hidden = false;
    };

    // Something to report to the analytics.
    struct ProgressReport {
        enum class Kind { MissionStarted, MissionCompleted, MissionCollected, PlayerLevel, GameUpdated, Snapshot };
        Kind kind = Kind::MissionStarted;
        std::string description;
        std::string type;
        int32_t playerLevel = 1; // shown level: the profile's level + 1
        int32_t minutes = 0;
        int32_t mana = 0;
        int32_t karma = 0;
        std::string fromVersion;
        std::string toVersion;
        std::string installVersion;
    };

    // The reward popup of a collected mission: one or two rewards, its three texts and what
    // happens once the player has closed it.
    struct RewardPopup {
        Reward first;
        Reward second;
        bool twoRewards = false;
        std::string title;
        std::string info;
        std::string button;
        std::function<void()> onClose;
    };

    // The answer of a request to the game's service.
    struct ServiceAnswer {
        // HTTP status 200 and "result" true.
        bool succeeded = false;
        int32_t httpStatus = 0;
        // The parsed answer when it succeeded (else null).
        std::shared_ptr<const qz::tools::JSONNode> body;
    };
    using AnswerHandler = std::function<void(const ServiceAnswer&)>;

    std::function<bool()> isMarketRefreshed;
    std::function<StoreItemInfo(const std::string& itemId)> findStoreItem;
    std::function<uint32_t(uint32_t karma)> convertKarmaToMana;
    std::function<int64_t()> getServerTime;
    std::function<DailyQuestSettings*()> getDailyQuestSettings;
    std::function<int32_t(const std::string& name, int32_t fallback)> getConfigInteger;
    // The game's tracker with the level table; null when there is no game.
    std::function<MissionTracking*()> getMissionTracking;
    std::function<void(const PurchaseReport&)> reportPurchase;

    // ---- missions ----
    std::function<bool()> isGameplaySceneRunning;
    // The running game mode is the story mode.
    std::function<bool()> isStoryModeRunning;
    // The running scene has a popup stack on which no popup is open.
    std::function<bool()> arePopupsClosed;
    // Shows the popup; false when it could not be shown (the tracker then grants at once).
    std::function<bool(const RewardPopup& popup)> showRewardPopup;
    std::function<void()> showLevelUp;
    std::function<std::unique_ptr<MissionScriptRunner>(const std::string& missionId, MissionTracking& tracker)>
        createMissionScript;
    std::function<void(const ProgressReport&)> reportProgress;

    // ---- the saves' neighbours ----
    std::function<RewardsSettings*()> getRewardsSettings;
    std::function<std::vector<StoreEntry>()> getElementItems;
    // The store's periodic work, with the step time.
    std::function<void(float dt)> updateStore;
    // Work for the background queue: work on a worker, done later on the main thread.
    std::function<void(std::function<void()> work, std::function<void()> done)> runInBackground;

    // ---- the online account ----
    std::function<bool()> isNetworkAvailable;
    std::function<bool()> isAccountCreated;
    std::function<std::string()> getUserId;
    // A request to the game's service: path below the service, JSON body; the handler runs
    // later on the main thread.
    std::function<void(const std::string& path, const std::string& body, AnswerHandler handler)> callService;
    // Adds amount to each board; the handler gets whether it succeeded.
    std::function<void(const std::vector<std::string>& boards, int32_t amount, std::function<void(bool)> handler)>
        incrementScore;
    // A restore adopted a profile: the pending account link goes into it.
    std::function<void(Profile& profile)> applyPendingAccountLink;

    // ---- promotions ----
    std::function<std::vector<StoreEntry>(const std::string& category)> getStoreCategory;
    // A configuration variable as text; the fallback when it is unset.
    std::function<std::string(const std::string& name, const std::string& fallback)> getConfigText;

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
    static MissionTracking* missionTracking();
    static void report(const PurchaseReport& purchase);
    static void report(const ProgressReport& report);
    static bool gameplaySceneRunning();
    static bool storyModeRunning();
    static bool popupsClosed();
    static std::unique_ptr<MissionScriptRunner> missionScript(const std::string& missionId, MissionTracking& tracker);
    // Default settings without the online manager.
    static RewardsSettings& rewardsSettings();
    static std::vector<StoreEntry> elementItems();
    static std::vector<StoreEntry> storeCategory(const std::string& category);
    static std::string configText(const std::string& name, const std::string& fallback);
    // Runs at once (on this thread) without a queue.
    static void background(std::function<void()> work, std::function<void()> done);
    static bool networkAvailable();
    static bool accountCreated();
    static std::string userId();
    // Without a service every request fails (status 0) at once.
    static void call(const std::string& path, const std::string& body, AnswerHandler handler);
    static void increment(const std::vector<std::string>& boards, int32_t amount, std::function<void(bool)> handler);
};
