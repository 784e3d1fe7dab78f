#include "online/OnlineManager.h"

#include <ctime>

#include "foundation/BackgroundQueue.h"
#include "foundation/ConfigManager.h"
#include "foundation/Device.h"
#include "foundation/GlobalNotifier.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "foundation/Task.h"
#include "online/api/Api.h"
#include "progress/Profile.h"
#include "online/ConfigVariables.h"
#include "online/SyncResources.h"
#include "progress/DailyQuestSettings.h"
#include "progress/RewardsSettings.h"
#include "store/Store.h"
#include "world/WorldModel.h"

namespace {
OnlineManager* instance = nullptr;
OnlineManager* replacement = nullptr;

// The settings built from a synced resource (dropped first); none, with a log line, when the
// resource cannot be read or parsed.
template <typename Settings>
void load(std::unique_ptr<Settings>& settings, int index, const char* reader)
{
    settings.reset();
    bool failed = false;
    const std::string text = SyncResources::loadResource(index, failed);
    if (failed) {
        qz::tools::log("[OnlineManager::%s] %s could not be read", reader, SyncResources::getName(index).c_str());
        return;
    }
    bool error = false;
    std::unique_ptr<qz::tools::JSONNode> root(qz::tools::JSONNode::parse(text, &error));
    if (error || !root) {
        qz::tools::log("[OnlineManager::%s] %s is not JSON", reader, SyncResources::getName(index).c_str());
        return;
    }
    settings = Settings::fromJSON(root.get());
}

} // namespace

OnlineManager* OnlineManager::getInstance()
{
    if (replacement != nullptr) {
        return replacement;
    }
    if (instance == nullptr) {
        instance = new OnlineManager();
    }
    return instance;
}

void OnlineManager::setInstance(OnlineManager* manager)
{
    replacement = manager;
}

OnlineManager::OnlineManager()
{
    if (ConfigVariables::get("DAILYQUEST_RENEW_TIME").empty()) {
        ConfigVariables::set("DAILYQUEST_RENEW_TIME", int32_t(DailyQuestSettings::DEFAULT_RENEW_TIME));
    }
    loadDailyQuestSettings();
    loadRewardsSettings();
    loadFtueRewards();
}

OnlineManager::~OnlineManager() = default;

void OnlineManager::addTask(qz::tools::Task* task)
{
    if (!queue) {
        queue = std::make_unique<qz::tools::BackgroundQueue>(2);
    }
    queue->addTask(task);
}

LoginController& LoginController::getInstance()
{
    static LoginController controller;
    return controller;
}

void LoginController::applyPendingAccountLink(Profile& profile)
{
    if (pendingKind.empty()) {
        return;
    }
    if (pendingKind == "facebook") {
        profile.setFacebookId(pendingId);
    } else if (pendingKind == "gamecenter") {
        profile.setGameCenterId(pendingId);
    } else if (pendingKind == "googleplaygame") {
        profile.setGooglePlayGameId(pendingId);
    } else if (pendingKind == "steam") {
        profile.setSocialUserId(pendingId);
    }
    profile.markDirty();
    profile.requestSave();
    pendingKind.clear();
    pendingId.clear();
}

void OnlineManager::update(float)
{
    qz::api::Api::getInstance()->update();
    if (queue) {
        queue->update();
    }
    if (!connected) {
        connected = true;
        connect();
    }
}

void OnlineManager::reportOffline(const char* why)
{
    state = NotLogged;
    loginReported = true;
    qz::tools::log("[OnlineManager::connect] %s: the game runs offline", why);
    qz::tools::GlobalNotifier::getInstance().postEvent("online_logged_error");
}

void OnlineManager::connect()
{
    if (state == LoggedIn || state == Maintenance) return;
    if (!qz::tools::json::isNonZero(ConfigManager::get("game/online/login"))) {
        // Reported once, so that the start-up chain that waits for the login goes on.
        if (!loginReported) reportOffline("online login is off");
        return;
    }
    if (!network::isNetworkAvailable()) {
        reportOffline("no network");
        return;
    }
    std::weak_ptr<bool> token = alive;
    qz::api::Api::getInstance()->login(
        [this, token](qz::api::AuthStatus status) {
            if (!token.expired()) onAuthStatus(status);
        },
        std::string());
}

void OnlineManager::onAuthStatus(qz::api::AuthStatus status)
{
    loginReported = true;
    qz::tools::GlobalNotifier& notifier = qz::tools::GlobalNotifier::getInstance();
    if (status == qz::api::AuthStatus::Authorized) {
        state = LoggedIn;
        notifier.postEvent(loggedInBefore ? "online_relogged_in" : "online_logged_in");
        loggedInBefore = true;
        return;
    }
    state = NotLogged;
    notifier.postEvent(status == qz::api::AuthStatus::NeedsUpdate ? "game_needs_update" : "online_logged_error");
}

void OnlineManager::startSocial()
{
    socialStarted = true;
}

bool OnlineManager::promptAccountCreation()
{
    qz::tools::log("[OnlineManager::promptAccountCreation] no account service yet");
    return false;
}

void OnlineManager::reconnect()
{
    state = NotLogged;
    connect();
}

void OnlineManager::rateWorld(const WorldModel& world, int32_t rating)
{
    qz::tools::log("[OnlineManager::rateWorld] no online service: the rating %d of '%s' is not sent", rating,
                   world.getId().c_str());
}

bool OnlineManager::cloudSaveWorld(const std::string& metaPath)
{
    qz::tools::log("[OnlineManager::cloudSaveWorld] not logged in: %s stays local", metaPath.c_str());
    return false;
}

bool OnlineManager::shareWorld(const WorldModel&)
{
    qz::tools::log("[OnlineManager::shareWorld] not logged in: nothing shared");
    return false;
}

void OnlineManager::deleteCloudWorld(const WorldModel&)
{
    // No cloud copy exists without the service; the answer still comes, as from the task.
    addTask(new qz::tools::CallbackTask(nullptr, [] {
        qz::tools::GlobalNotifier::getInstance().postEvent("online_world_cloudsave_delete_finished",
                                                           qz::tools::Any(false));
    }));
}

int64_t OnlineManager::getServerTime() const
{
    return static_cast<int64_t>(std::time(nullptr));
}

void OnlineManager::loadDailyQuestSettings()
{
    load(dailyQuestSettings, SyncResources::DAILY_QUEST, "loadDailyQuestSettings");
}

void OnlineManager::loadRewardsSettings()
{
    load(rewardsSettings, SyncResources::REWARDS, "loadRewardsSettings");
}

void OnlineManager::loadFtueRewards()
{
    load(ftueRewards, SyncResources::FTUE, "loadFtueRewards");
}

DailyQuestSettings* OnlineManager::getDailyQuestSettings()
{
    if (!dailyQuestSettings) {
        dailyQuestSettings = std::make_unique<DailyQuestSettings>();
    }
    return dailyQuestSettings.get();
}

RewardsSettings* OnlineManager::getRewardsSettings()
{
    if (!rewardsSettings) {
        rewardsSettings = std::make_unique<RewardsSettings>();
    }
    return rewardsSettings.get();
}

TutorialRewards* OnlineManager::getFtueRewards()
{
    if (!ftueRewards) {
        ftueRewards = std::make_unique<TutorialRewards>();
    }
    return ftueRewards.get();
}

uint32_t OnlineManager::getRewardInMana(const char* mode, const std::string& difficulty)
{
    RewardsSettings* settings = getRewardsSettings();
    const int32_t karma = settings->getKarma(mode, difficulty);
    const uint32_t karmaInMana = Store::getInstance()->convertKarmaToMana(karma > 0 ? static_cast<uint32_t>(karma) : 0);
    return karmaInMana + static_cast<uint32_t>(settings->getMana(mode, difficulty));
}

uint32_t OnlineManager::getCampaignRewardInMana(const std::string& difficulty)
{
    return getRewardInMana("campaign", difficulty);
}

uint32_t OnlineManager::getDailyQuestRewardInMana(const std::string& difficulty)
{
    return getRewardInMana("daily_quest", difficulty);
}

int32_t OnlineManager::getDailyQuestBaseScore()
{
    return getRewardsSettings()->getBaseScore("daily_quest");
}
int32_t OnlineManager::getPlayOnlyBaseScore()
{
    return getRewardsSettings()->getBaseScore("play_only");
}

float OnlineManager::getDailyQuestChance(const std::string& difficulty)
{
    return getRewardsSettings()->getChance("daily_quest", difficulty);
}

float OnlineManager::getPlayOnlyChance(const std::string& difficulty)
{
    return getRewardsSettings()->getChance("play_only", difficulty);
}

float OnlineManager::getDailyQuestScoreBonus(const std::string& difficulty)
{
    return getRewardsSettings()->getScoreBonus("daily_quest", difficulty);
}

float OnlineManager::getPlayOnlyScoreBonus(const std::string& difficulty)
{
    return getRewardsSettings()->getScoreBonus("play_only", difficulty);
}

int32_t OnlineManager::getPlayOnlyKarma(const std::string& difficulty)
{
    return getRewardsSettings()->getKarma("play_only", difficulty);
}

int32_t OnlineManager::getPlayOnlyMana(const std::string& difficulty)
{
    return getRewardsSettings()->getMana("play_only", difficulty);
}

int32_t OnlineManager::getScoreCapDefault()
{
    return getRewardsSettings()->getScoreCapDefault();
}
int32_t OnlineManager::getScoreCapNotRated()
{
    return getRewardsSettings()->getScoreCapNotRated();
}
