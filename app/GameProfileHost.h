#pragma once

#include "progress/ProfileHost.h"

// The profile's host in the game: the store's catalogue and rate (store/StoreListing.h), the
// online manager's clock, settings, queue and account, the configuration, the requests to the
// game's service (online/ServiceRequests.h), the game's mission tracker and scenes, the
// mission and reward screens, and the analytics (app/ProfileAnalytics.h). Installed at launch
// (installProfileHost, app/CompositionRoot.h); tests derive from it to replace a few answers.
class GameProfileHost : public ProfileHost {
public:
    static GameProfileHost& getInstance();

    bool isMarketRefreshed() const override;
    StoreItemInfo findStoreItem(const std::string& itemId) const override;
    uint32_t convertKarmaToMana(uint32_t karma) const override;
    std::vector<StoreEntry> getElementItems() const override;
    std::vector<StoreEntry> getStoreCategory(const std::string& category) const override;
    void updateStore(float dt) override;

    int64_t getServerTime() const override;
    DailyQuestSettings& getDailyQuestSettings() const override;
    RewardsSettings& getRewardsSettings() const override;
    int32_t getConfigInteger(const std::string& name, int32_t fallback) const override;
    std::string getConfigText(const std::string& name, const std::string& fallback) const override;

    void runInBackground(std::function<void()> work, std::function<void()> done) override;
    bool isNetworkAvailable() const override;
    bool isAccountCreated() const override;
    std::string getUserId() const override;
    void callService(const std::string& path, const std::string& body, AnswerHandler handler) override;
    void incrementScore(const std::vector<std::string>& boards, int32_t amount,
                        std::function<void(bool)> handler) override;
    void applyPendingAccountLink(Profile& profile) override;

    MissionTracking* getMissionTracking() const override;
    bool isGameplaySceneRunning() const override;
    bool isStoryModeRunning() const override;
    bool arePopupsClosed() const override;
    bool showRewardPopup(const RewardPopup& popup) override;
    void showLevelUp() override;
    std::unique_ptr<MissionScriptRunner> createMissionScript(const std::string& missionId,
                                                             MissionTracking& tracker) override;

    void reportPurchase(const PurchaseReport& purchase) override;
    void reportProgress(const ProgressReport& report) override;
};
