#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/InstalledHost.h"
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
// mission tracker, told instead of asked. The launch installs the game's host
// (app/GameProfileHost.h); until then every answer is the one of a game without those parts,
// written next to each question below (no store items, the local clock, no reports, no
// screens, every request failing at once). Tests put a host of their own in place.
class ProfileHost : public InstalledHost<ProfileHost> {
public:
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

    virtual ~ProfileHost();

    // ---- the store ----
    // The first market refresh has been relayed. Base: never.
    virtual bool isMarketRefreshed() const;
    // Base: no item is known.
    virtual StoreItemInfo findStoreItem(const std::string& itemId) const;
    // Base: 500 mana per karma.
    virtual uint32_t convertKarmaToMana(uint32_t karma) const;
    // The items of "elements", and of any category. Base: none.
    virtual std::vector<StoreEntry> getElementItems() const;
    virtual std::vector<StoreEntry> getStoreCategory(const std::string& category) const;
    // The store's periodic work, with the step time. Base: nothing.
    virtual void updateStore(float dt);

    // ---- the online settings and the configuration ----
    // Base: the local clock.
    virtual int64_t getServerTime() const;
    // The online manager's settings. Base: default settings.
    virtual DailyQuestSettings& getDailyQuestSettings() const;
    virtual RewardsSettings& getRewardsSettings() const;
    // A configuration variable as a number or as text. Base: the fallback.
    virtual int32_t getConfigInteger(const std::string& name, int32_t fallback) const;
    virtual std::string getConfigText(const std::string& name, const std::string& fallback) const;

    // ---- the background queue and the online account ----
    // Work on a worker, done later on the main thread. Base: both at once, on this thread.
    virtual void runInBackground(std::function<void()> work, std::function<void()> done);
    // Base: no network, no account, no user id.
    virtual bool isNetworkAvailable() const;
    virtual bool isAccountCreated() const;
    virtual std::string getUserId() const;
    // A request to the game's service: path below the service, JSON body; the handler runs
    // later on the main thread. Base: the request fails (status 0) at once.
    virtual void callService(const std::string& path, const std::string& body, AnswerHandler handler);
    // Adds amount to each board; the handler gets whether it succeeded. Base: fails at once.
    virtual void incrementScore(const std::vector<std::string>& boards, int32_t amount,
                                std::function<void(bool)> handler);
    // A restore adopted a profile: the pending account link goes into it. Base: nothing.
    virtual void applyPendingAccountLink(Profile& profile);

    // ---- the game's missions and screens ----
    // The game's tracker with the level table. Base: null (no game).
    virtual MissionTracking* getMissionTracking() const;
    // The gameplay scene runs; the running mode is the story mode; the running scene has a
    // popup stack on which no popup is open. Base: no.
    virtual bool isGameplaySceneRunning() const;
    virtual bool isStoryModeRunning() const;
    virtual bool arePopupsClosed() const;
    // Shows the popup; false when it could not be shown (the tracker then grants at once).
    // Base: false.
    virtual bool showRewardPopup(const RewardPopup& popup);
    // Base: nothing.
    virtual void showLevelUp();
    // The runner of a mission's script. Base: null (the mission runs without its script).
    virtual std::unique_ptr<MissionScriptRunner> createMissionScript(const std::string& missionId,
                                                                     MissionTracking& tracker);

    // ---- the analytics ----
    // Base: nothing is reported.
    virtual void reportPurchase(const PurchaseReport& purchase);
    virtual void reportProgress(const ProgressReport& report);
};
