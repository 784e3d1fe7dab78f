#pragma once
// When a full-screen advertisement may show at fixed moments of play, the rewarded video and
// offer wall of the shop, and the advertising services' callbacks. On this platform no
// advertisement is ever ready (platform/sdk/AdServices.h): interstitial checks answer false at
// once and a video request shows the "not available" alert.

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "foundation/GlobalNotifier.h"
#include "platform/sdk/AdServices.h"

class PopupStack;
class Reward;

class KRVInterstitialsManager : public qz::tools::GlobalListener,
                                public qz::sdk::VideoInterface::Delegate,
                                public qz::sdk::SupersonicInterface::Delegate,
                                public qz::sdk::TapjoyInterface::Delegate {
public:
    // Made on first use; registers with the event bus and as the services' delegate.
    static KRVInterstitialsManager& getInstance();

    // True when an interstitial started (the completion comes later); otherwise the
    // completion has been called with false, except for "level_play_start" and "enter_shop".
    bool showInterstitialForEvent(const std::string& event, std::function<void(bool)> completion);
    // True when a video started. Otherwise the not-available alert goes on `stack` (the
    // running scene's when null) and the completion hears false when the alert closes.
    bool showRewardedVideo(const std::string& placement, bool showPopup, PopupStack* stack, int32_t source,
                           std::function<void(bool)> completion);
    void prepareShopPlacements();
    // True when the offer wall opened (never on this platform: no offer-wall service exists).
    bool showOfferwall(const std::string& placement);

    void onEvent(const std::string& name, const qz::tools::Any& data) override;

    // VideoInterface::Delegate
    void adOpened(const std::string& placement, bool interstitial) override;
    void adClosed(const std::string& placement, bool interstitial) override;
    void adEnded(const std::string& placement, bool completed) override;
    // SupersonicInterface::Delegate
    void videoAvailabilityChanged(bool available) override;
    void videoFinished(bool completed) override;
    void videoShowFailed() override;
    void adStarted() override;
    void adStopped() override;
    void interstitialBecameReady() override;
    void interstitialFailed() override;
    void interstitialClosed() override;
    void interstitialShowFailed() override;
    // TapjoyInterface::Delegate
    void offerwallContentReady() override;
    void offerwallOpened() override;
    void offerwallClosed() override;
    void offerwallCurrencyEarned(int32_t amount) override;

    // The placement of an event ("" for an event without one).
    std::string placementFor(const std::string& event) const;
    int32_t getInterstitialState() const { return interstitialState; }
    const std::string& getCurrentPlacement() const { return currentPlacement; }
    bool hasPurchasedSinceShopEntry() const { return purchasedSinceShopEntry; }
    bool isAlertShown() const { return alertShown; }
    // Back to the state of a new program (tests).
    void reset();

    static constexpr const char* ENTER_MAIN_MENU = "enter_main_menu";
    static constexpr const char* ENTER_WORLDS_MENU = "enter_worlds_menu";
    static constexpr const char* EXIT_SHOP_NOBUY = "exit_shop_nobuy";
    static constexpr const char* END_QUEST_LEVEL = "end_quest_level";
    static constexpr const char* END_PLAYER_LEVEL = "end_player_level";
    static constexpr const char* LEVEL_ABORT = "level_abort";
    static constexpr const char* LEVEL_GAME_OVER = "level_game_over";
    static constexpr const char* LEVEL_PLAY_START = "level_play_start";
    static constexpr const char* ENTER_SHOP = "enter_shop";
    static constexpr const char* AD_DISMISS = "android_ad_dismiss";
    static constexpr const char* AD_FAILED = "android_ad_failed";
    static constexpr const char* NETWORK_DISABLED = "network_disabled_event";
    static constexpr const char* NETWORK_ENABLED = "network_enabled_event";

private:
    KRVInterstitialsManager();
    bool tryShowInterstitial(const std::string& event);
    void showNotAvailableAlert(PopupStack* stack, std::function<void()> callback);
    // The stack the manager's popups go on: the requester's while its scene still runs, else
    // the running scene's (null without a scene).
    PopupStack* liveStack(PopupStack* requested) const;

    int32_t interstitialState = 0;
    int32_t videoAvailable = 0;
    std::function<void(bool)> videoCallback;
    bool showRewardPopup = false;
    PopupStack* popupStack = nullptr;
    int32_t rewardSource = 0;
    bool alertShown = false;
    bool interstitialReady = false;
    bool purchasedSinceShopEntry = false;
    std::map<std::string, int32_t> eventCounts;
    std::map<std::string, std::string> placements;
    std::string currentPlacement;
    std::function<void(bool)> interstitialCallback;
    bool offerwallPending = false;
};
