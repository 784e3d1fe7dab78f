/*
 * Answers for a game that has no store, network, account or screens, so the profile code can run
 * without one. Questions return fixed or empty values, and requests call their handler before
 * returning. Callers therefore have to set up their own state before they call, as ProfileManager
 * does with its pending marks.
 */
#include "progress/ProfileHost.h"

#include <ctime>

#include "progress/DailyQuestSettings.h"
#include "progress/Mission.h"
#include "progress/RewardsSettings.h"

ProfileHost::~ProfileHost() = default;

bool ProfileHost::isMarketRefreshed() const
{
    return false;
}

ProfileHost::StoreItemInfo ProfileHost::findStoreItem(const std::string& /*itemId*/) const
{
    return StoreItemInfo();
}

uint32_t ProfileHost::convertKarmaToMana(uint32_t karma) const
{
    // 3 karma give 1500 mana. The product is a uint32_t, which holds the result for up to
    // 8,589,934 karma.
    return karma * 500u;
}

std::vector<ProfileHost::StoreEntry> ProfileHost::getElementItems() const
{
    return {};
}

std::vector<ProfileHost::StoreEntry> ProfileHost::getStoreCategory(const std::string& /*category*/) const
{
    return {};
}

void ProfileHost::updateStore(float /*dt*/) {}

int64_t ProfileHost::getServerTime() const
{
    return static_cast<int64_t>(std::time(nullptr));
}

DailyQuestSettings& ProfileHost::getDailyQuestSettings() const
{
    // Built at the first call and shared from then on: the reference is not const, so a change
    // made through it is seen by later callers.
    static DailyQuestSettings defaults;
    return defaults;
}

RewardsSettings& ProfileHost::getRewardsSettings() const
{
    static RewardsSettings defaults;
    return defaults;
}

int32_t ProfileHost::getConfigInteger(const std::string& /*name*/, int32_t fallback) const
{
    return fallback;
}

std::string ProfileHost::getConfigText(const std::string& /*name*/, const std::string& fallback) const
{
    return fallback;
}

void ProfileHost::runInBackground(std::function<void()> work, std::function<void()> done)
{
    // Both run on the calling thread, work before done, and have finished when this returns.
    // Either may be empty: pruneSaves passes no done.
    if (work) {
        work();
    }
    if (done) {
        done();
    }
}

bool ProfileHost::isNetworkAvailable() const
{
    return false;
}

bool ProfileHost::isAccountCreated() const
{
    return false;
}

std::string ProfileHost::getUserId() const
{
    return std::string();
}

void ProfileHost::callService(const std::string& /*path*/, const std::string& /*body*/, AnswerHandler handler)
{
    if (handler) {
        // A default ServiceAnswer has succeeded false, status 0 and no body; ProfileManager gives
        // special treatment to 404 and 409, so this counts as a plain failure there.
        handler(ServiceAnswer());
    }
}

void ProfileHost::incrementScore(const std::vector<std::string>& /*boards*/, int32_t /*amount*/,
                                 std::function<void(bool)> handler)
{
    if (handler) {
        handler(false);
    }
}

void ProfileHost::applyPendingAccountLink(Profile& /*profile*/) {}

MissionTracking* ProfileHost::getMissionTracking() const
{
    return nullptr;
}

bool ProfileHost::isGameplaySceneRunning() const
{
    return false;
}

bool ProfileHost::isStoryModeRunning() const
{
    return false;
}

bool ProfileHost::arePopupsClosed() const
{
    return false;
}

bool ProfileHost::showRewardPopup(const RewardPopup& /*popup*/)
{
    return false;
}

void ProfileHost::showLevelUp() {}

std::unique_ptr<MissionScriptRunner> ProfileHost::createMissionScript(const std::string& /*missionId*/,
                                                                      MissionTracking& /*tracker*/)
{
    return nullptr;
}

void ProfileHost::reportPurchase(const PurchaseReport& /*purchase*/) {}

void ProfileHost::reportProgress(const ProgressReport& /*report*/) {}
