/*
 * Lets the progress code reach the store, clock, settings, network and account without knowing who
 * provides them. One shared object holds optional hooks; the static functions look it up, call the
 * matching hook when it is set and otherwise use a fallback. The hook is looked up again on each
 * call, so one set later takes effect from the next call. Where a completion handler is passed, it
 * also runs when the hook is missing.
 */
#include "progress/ProfileServices.h"

#include <ctime>

#include "progress/DailyQuestSettings.h"
#include "progress/Mission.h"
#include "progress/RewardsSettings.h"

ProfileServices& ProfileServices::get()
{
    // Built on the first call, so start-up code can use it whatever order the globals of other
    // files are set up in.
    static ProfileServices services;
    return services;
}

bool ProfileServices::marketRefreshed()
{
    return get().isMarketRefreshed ? get().isMarketRefreshed() : false;
}

ProfileServices::StoreItemInfo ProfileServices::storeItem(const std::string& itemId)
{
    return get().findStoreItem ? get().findStoreItem(itemId) : StoreItemInfo();
}

uint32_t ProfileServices::karmaInMana(uint32_t karma)
{
    // Without a hook one karma is worth 500 mana: 3 karma give 1500. The product is unsigned
    // 32-bit, so it fits up to 8,589,934 karma.
    return get().convertKarmaToMana ? get().convertKarmaToMana(karma) : karma * 500u;
}

int64_t ProfileServices::serverTime()
{
    // The fallback is the device's own clock, which follows any change made to the device time.
    return get().getServerTime ? get().getServerTime() : static_cast<int64_t>(std::time(nullptr));
}

DailyQuestSettings& ProfileServices::dailyQuestSettings()
{
    if (get().getDailyQuestSettings) {
        // A hook that is set may still return null; both cases end at the defaults below, so the
        // reference is valid either way.
        if (DailyQuestSettings* settings = get().getDailyQuestSettings()) {
            return *settings;
        }
    }
    // One object for the whole program: a change made through the returned reference is seen by
    // later callers.
    static DailyQuestSettings defaults;
    return defaults;
}

int32_t ProfileServices::configInteger(const std::string& name, int32_t fallback)
{
    return get().getConfigInteger ? get().getConfigInteger(name, fallback) : fallback;
}

MissionTracking* ProfileServices::missionTracking()
{
    return get().getMissionTracking ? get().getMissionTracking() : nullptr;
}

void ProfileServices::report(const PurchaseReport& purchase)
{
    if (get().reportPurchase) {
        get().reportPurchase(purchase);
    }
}

void ProfileServices::report(const ProgressReport& report)
{
    if (get().reportProgress) {
        get().reportProgress(report);
    }
}

bool ProfileServices::gameplaySceneRunning()
{
    return get().isGameplaySceneRunning ? get().isGameplaySceneRunning() : false;
}

bool ProfileServices::storyModeRunning()
{
    return get().isStoryModeRunning ? get().isStoryModeRunning() : false;
}

bool ProfileServices::popupsClosed()
{
    // No hook counts as a popup still being open.
    return get().arePopupsClosed ? get().arePopupsClosed() : false;
}

std::unique_ptr<MissionScriptRunner> ProfileServices::missionScript(const std::string& missionId,
                                                                    MissionTracking& tracker)
{
    // Null when no hook is set, so the caller must check before using the runner.
    return get().createMissionScript ? get().createMissionScript(missionId, tracker) : nullptr;
}

RewardsSettings& ProfileServices::rewardsSettings()
{
    if (get().getRewardsSettings) {
        if (RewardsSettings* settings = get().getRewardsSettings()) {
            return *settings;
        }
    }
    static RewardsSettings defaults;
    return defaults;
}

std::vector<ProfileServices::StoreEntry> ProfileServices::elementItems()
{
    return get().getElementItems ? get().getElementItems() : std::vector<StoreEntry>();
}

std::vector<ProfileServices::StoreEntry> ProfileServices::storeCategory(const std::string& category)
{
    return get().getStoreCategory ? get().getStoreCategory(category) : std::vector<StoreEntry>();
}

std::string ProfileServices::configText(const std::string& name, const std::string& fallback)
{
    return get().getConfigText ? get().getConfigText(name, fallback) : fallback;
}

void ProfileServices::background(std::function<void()> work, std::function<void()> done)
{
    if (get().runInBackground) {
        get().runInBackground(std::move(work), std::move(done));
        return;
    }
    // Without a hook both steps run on the calling thread, work first, and have finished when this
    // returns. A caller must not hold a non-recursive lock that either one takes.
    if (work) {
        work();
    }
    if (done) {
        done();
    }
}

bool ProfileServices::networkAvailable()
{
    return get().isNetworkAvailable ? get().isNetworkAvailable() : false;
}

bool ProfileServices::accountCreated()
{
    return get().isAccountCreated ? get().isAccountCreated() : false;
}

std::string ProfileServices::userId()
{
    return get().getUserId ? get().getUserId() : std::string();
}

void ProfileServices::call(const std::string& path, const std::string& body, AnswerHandler handler)
{
    if (get().callService) {
        get().callService(path, body, std::move(handler));
    } else if (handler) {
        // The handler gets a default-built answer before this call returns, so the caller's state
        // must be ready beforehand.
        handler(ServiceAnswer());
    }
}

void ProfileServices::increment(const std::vector<std::string>& boards, int32_t amount,
                                std::function<void(bool)> handler)
{
    if (get().incrementScore) {
        get().incrementScore(boards, amount, std::move(handler));
    } else if (handler) {
        handler(false);
    }
}
