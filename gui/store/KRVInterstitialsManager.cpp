/*
 * Decides when full-screen ads, rewarded videos and the offerwall are shown, and routes the ad
 * libraries' callbacks back to whoever asked. A request stores its callback and state in the
 * single shared instance, and the delegate methods later read them, so one interstitial and one
 * rewarded video are tracked at a time. The interstitial state is 0 when idle, 1 once a show was
 * requested and 2 while the ad is open. Global events add store purchases and network loss to the
 * same state.
 */
#include "gui/store/KRVInterstitialsManager.h"

#include "foundation/Localization.h"
#include "foundation/Log.h"
#include "foundation/audio/SoundEngine.h"
#include "gui/AlertOk.h"
#include "gui/BaseScene.h"
#include "gui/dialogs/GenericPopup4.h"
#include "gui/store/KRVRewardsController.h"
#include "progress/ProfileHost.h"
#include "progress/Reward.h"
#include "progress/RewardsSettings.h"
#include "store/Store.h"
#include "store/StoreHost.h"

namespace {

std::string localized(const std::string& key)
{
    return Localization::getInstance().get(key);
}

} // namespace

KRVInterstitialsManager& KRVInterstitialsManager::getInstance()
{
    // The instance is created on first use and never deleted, so the pointers handed to the
    // notifier and the ad libraries stay valid until the process ends.
    static KRVInterstitialsManager* manager = new KRVInterstitialsManager();
    return *manager;
}

KRVInterstitialsManager::KRVInterstitialsManager()
{
    // The state is set before any registration, so a callback that arrives during one already
    // finds defined values.
    reset();
    qz::tools::GlobalNotifier& bus = qz::tools::GlobalNotifier::getInstance();
    for (const char* name : {store_events::ITEM_PURCHASE_COMPLETED, store_events::MARKET_PURCHASE_COMPLETED,
                             NETWORK_DISABLED, NETWORK_ENABLED, AD_DISMISS, AD_FAILED}) {
        bus.addListener(this, name);
    }
    qz::sdk::VideoInterface::setDelegate(this);
    qz::sdk::SupersonicInterface::setDelegate(this);
    qz::sdk::TapjoyInterface::setDelegate(this);
}

void KRVInterstitialsManager::reset()
{
    interstitialState = 0;
    videoAvailable = 0;
    videoCallback = nullptr;
    showRewardPopup = false;
    popupStack = nullptr;
    rewardSource = 0;
    alertShown = false;
    interstitialReady = false;
    purchasedSinceShopEntry = false;
    eventCounts = {{ENTER_MAIN_MENU, 0}, {ENTER_WORLDS_MENU, 0}};
    placements = {{ENTER_MAIN_MENU, "Main_Menu"},         {ENTER_WORLDS_MENU, "Online_Gallery"},
                  {EXIT_SHOP_NOBUY, "Exit_Shop_No_Buy"},  {END_QUEST_LEVEL, "End_Level_Quest"},
                  {END_PLAYER_LEVEL, "End_Player_Level"}, {LEVEL_ABORT, "Exit_Level"},
                  {LEVEL_GAME_OVER, "Game_Over"}};
    currentPlacement.clear();
    interstitialCallback = nullptr;
    offerwallPending = false;
}

std::string KRVInterstitialsManager::placementFor(const std::string& event) const
{
    auto found = placements.find(event);
    return found != placements.end() ? found->second : std::string();
}

bool KRVInterstitialsManager::showInterstitialForEvent(const std::string& event, std::function<void(bool)> completion)
{
    // These two events never show an ad, and they return without calling the completion. Entering
    // the shop also restarts the purchase check that EXIT_SHOP_NOBUY relies on.
    if (event == LEVEL_PLAY_START) return false;
    if (event == ENTER_SHOP) {
        purchasedSinceShopEntry = false;
        return false;
    }
    bool wanted = false;
    if (event == ENTER_MAIN_MENU || event == ENTER_WORLDS_MENU) {
        // The first visit to each menu shows nothing: its count goes from 0 to 1, which is not
        // above 1. From the second visit on, an ad is wanted.
        wanted = ++eventCounts[event] > 1;
    } else if (event == EXIT_SHOP_NOBUY) {
        wanted = !purchasedSinceShopEntry;
    } else {
        wanted =
            event == END_QUEST_LEVEL || event == END_PLAYER_LEVEL || event == LEVEL_ABORT || event == LEVEL_GAME_OVER;
    }
    if (wanted) {
        // The callback is stored before the show is tried, because the delegate methods answer
        // through it.
        interstitialCallback = completion;
        if (tryShowInterstitial(event)) return true;
    }
    if (completion) completion(false);
    return false;
}

bool KRVInterstitialsManager::tryShowInterstitial(const std::string& event)
{
    if (interstitialState != 0) return false;
    // Each event that can be wanted has an entry from reset, so the index operator finds a name
    // here and adds no empty one.
    const std::string placement = placements[event];
    if (interstitialReady) {
        qz::sdk::VideoInterface::showInterstitial(placement);
        interstitialState = 1;
        currentPlacement = placement;
        return true;
    }
    // Nothing is loaded yet, so this event goes without an ad. The request lets a later event find
    // one ready.
    qz::sdk::VideoInterface::requestInterstitial();
    return false;
}

PopupStack* KRVInterstitialsManager::liveStack(PopupStack* requested) const
{
    BaseScene* scene = BaseScene::getCurrent();
    if (scene == nullptr) return nullptr;
    // A stack of a scene that has gone is never used: the running scene's takes its place.
    if (requested != nullptr && requested == &scene->getPopupStack()) return requested;
    return &scene->getPopupStack();
}

void KRVInterstitialsManager::showNotAvailableAlert(PopupStack* stack, std::function<void()> callback)
{
    PopupStack* target = liveStack(stack);
    AlertOk* alert = target != nullptr ? AlertOk::create() : nullptr;
    if (alert == nullptr) {
        qz::tools::log("[KRVInterstitialsManager] no scene for the not-available alert");
        // Without a place for the alert the callback runs at once, so the caller still gets its
        // answer.
        if (callback) callback();
        return;
    }
    alert->setTitle(localized("Generic/NotAvailable"));
    alert->setInfo(localized("VideoAds/NotAvailable"));
    alert->setIcon(AlertOk::WARNING_ICON);
    alert->setCallback([callback = std::move(callback)] {
        if (callback) callback();
    });
    target->push(alert);
}

bool KRVInterstitialsManager::showRewardedVideo(const std::string& placement, bool showPopup, PopupStack* stack,
                                                int32_t source, std::function<void(bool)> completion)
{
    if (videoAvailable == 1) {
        // The request is recorded before the library is called, as its delegate methods read these
        // fields. The alert flag is cleared for the new attempt; once set, it keeps
        // videoShowFailed from raising a second alert.
        videoCallback = completion;
        showRewardPopup = showPopup;
        popupStack = stack;
        rewardSource = source;
        alertShown = false;
        if (qz::sdk::SupersonicInterface::showRewardedVideo(placement)) return true;
    }
    showNotAvailableAlert(stack, [completion] {
        if (completion) completion(false);
    });
    alertShown = true;
    return false;
}

void KRVInterstitialsManager::prepareShopPlacements()
{
    qz::sdk::SupersonicInterface::preparePlacement("ShopScreenVideoButton");
    qz::sdk::TapjoyInterface::preparePlacement("ShopScreenOfferwallButton");
}

bool KRVInterstitialsManager::showOfferwall(const std::string& placement)
{
    // A content-ready callback arriving during the call below finds the flag false and returns, so
    // it does not open the offerwall a second time. The flag ends true only when the show failed,
    // which leaves the retry to offerwallContentReady.
    offerwallPending = false;
    offerwallPending = !qz::sdk::TapjoyInterface::showOfferwall(placement);
    return !offerwallPending;
}

void KRVInterstitialsManager::onEvent(const std::string& name, const qz::tools::Any& /*data*/)
{
    if (name == store_events::ITEM_PURCHASE_COMPLETED || name == store_events::MARKET_PURCHASE_COMPLETED) {
        purchasedSinceShopEntry = true;
    } else if (name == NETWORK_DISABLED) {
        videoAvailable = 0;
    } else if (name == AD_DISMISS) {
        if (videoCallback) videoCallback(false);
    } else if (name == AD_FAILED) {
        std::function<void(bool)> callback = videoCallback;
        showNotAvailableAlert(popupStack, [callback] {
            if (callback) callback(false);
        });
        alertShown = true;
    }
}

void KRVInterstitialsManager::adOpened(const std::string&, bool)
{
    qz::tools::SoundEngine& sounds = qz::tools::SoundEngine::getInstance();
    if (sounds.isAudible()) sounds.mute();
    interstitialState = 2;
}

void KRVInterstitialsManager::adClosed(const std::string&, bool)
{
    qz::tools::SoundEngine& sounds = qz::tools::SoundEngine::getInstance();
    if (!sounds.isAudible()) sounds.unmute();
    // The state returns to idle and the callback is moved out before it runs. A callback that asks
    // for the next interstitial can thus show it and store its own callback without losing it
    // here.
    interstitialState = 0;
    std::function<void(bool)> callback = std::move(interstitialCallback);
    interstitialCallback = nullptr;
    if (callback) callback(true);
}

void KRVInterstitialsManager::adEnded(const std::string& placement, bool completed)
{
    if (completed) return;
    // Only an ad that was requested but not yet opened is answered here, and only for the current
    // placement. In state 2 the answer is left to the closing callbacks.
    if (interstitialState == 1 && placement == currentPlacement) {
        interstitialState = 0;
        if (interstitialCallback) interstitialCallback(false);
    }
}

void KRVInterstitialsManager::videoAvailabilityChanged(bool available)
{
    videoAvailable = available ? 1 : 0;
}

void KRVInterstitialsManager::videoFinished(bool completed)
{
    // Without the reward popup the caller gets the plain result and handles any reward itself.
    // With it, an empty draw counts as a failure.
    if (!completed || !showRewardPopup) {
        if (videoCallback) videoCallback(completed);
        return;
    }
    const Reward reward = ProfileHost::get().getRewardsSettings().drawGatchaReward();
    if (reward.isEmpty()) {
        if (videoCallback) videoCallback(false);
        return;
    }
    // The popup answers only when pressed. The copy keeps this request's callback even if another
    // video replaces the member before then.
    std::function<void(bool)> callback = videoCallback;
    GenericPopup4::showGrantOnPress(reward, liveStack(popupStack), [callback] {
        if (callback) callback(true);
    });
    StoreHost::get().logFreeCurrency(rewardSource, reward.getType());
}

void KRVInterstitialsManager::videoShowFailed()
{
    if (!videoCallback || alertShown) return;
    std::function<void(bool)> callback = videoCallback;
    showNotAvailableAlert(popupStack, [callback] {
        if (callback) callback(false);
    });
    alertShown = true;
}

void KRVInterstitialsManager::adStarted()
{
    interstitialState = 2;
}

void KRVInterstitialsManager::adStopped()
{
    interstitialState = 0;
}

void KRVInterstitialsManager::interstitialBecameReady()
{
    interstitialReady = true;
}

void KRVInterstitialsManager::interstitialFailed()
{
    if (interstitialCallback) interstitialCallback(false);
    // Clearing the flag makes the next wanted event request a new ad instead of showing this one.
    interstitialReady = false;
}

void KRVInterstitialsManager::interstitialClosed()
{
    if (interstitialCallback) interstitialCallback(false);
    interstitialReady = false;
    interstitialState = 0;
}

void KRVInterstitialsManager::interstitialShowFailed()
{
    interstitialFailed();
}

void KRVInterstitialsManager::offerwallContentReady()
{
    if (!offerwallPending) return;
    offerwallPending = false;
    offerwallPending = !qz::sdk::TapjoyInterface::showOfferwall("ShopScreenOfferwallButton");
}

void KRVInterstitialsManager::offerwallOpened()
{
    qz::tools::SoundEngine::getInstance().mute();
}

void KRVInterstitialsManager::offerwallClosed()
{
    qz::tools::SoundEngine::getInstance().unmute();
}

void KRVInterstitialsManager::offerwallCurrencyEarned(int32_t amount)
{
    // Zero and negative amounts are ignored. Earnings convert one to one, so 25 grants a reward of
    // 25 karma.
    if (amount > 0) KRVRewardsController::getInstance().grantReward(Reward("karma", float(amount)));
}
