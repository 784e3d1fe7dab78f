/*
 * Keeps the game's session with the online service and hands out the account, cloud and reward
 * functions that depend on it. The frame update drives the API client and the task queue, starts
 * the first login and later repeats the maintenance and server-time checks. Login, maintenance and
 * time answers, along with network events, meet in one shared state, which the cloud functions
 * read before they act. Answers come back through callbacks that hold a weak token, so one
 * arriving after the manager is gone does nothing. Rewards come from settings parsed out of synced
 * resources, with default-built settings when a resource cannot be used.
 */
#include "online/OnlineManager.h"

#include <cmath>
#include <ctime>

#include "foundation/BackgroundQueue.h"
#include "foundation/ConfigManager.h"
#include "foundation/Device.h"
#include "foundation/GlobalNotifier.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "foundation/Task.h"
#include "foundation/Localization.h"
#include "online/ConfigVariables.h"
#include "online/LoginController.h"
#include "online/SocialGaming.h"
#include "online/SocialProfileManager.h"
#include "online/SyncResources.h"
#include "online/api/AnswerFields.h"
#include "online/api/Api.h"
#include "online/api/ApiRequest.h"
#include "online/api/requests/AccountRequests.h"
#include "online/api/requests/DbRequests.h"
#include "online/api/requests/Maintenance.h"
#include "online/tasks/CloudStorage.h"
#include "online/tasks/DeleteCloudWorldTask.h"
#include "progress/Profile.h"
#include "progress/ProfileManager.h"
#include "progress/DailyQuestSettings.h"
#include "progress/RewardsSettings.h"
#include "store/Store.h"
#include "world/WorldModel.h"

namespace {
OnlineManager* instance = nullptr;
// Set by setInstance(), it wins over the manager's own instance. It is not owned here:
// deleteInstance() leaves it alone, so whoever set it must clear it with a null before destroying
// it.
OnlineManager* replacement = nullptr;

// The settings built from a synced resource (dropped first); none, with a log line, when the
// resource cannot be read or parsed.
template <typename Settings>
void load(std::unique_ptr<Settings>& settings, int index, const char* reader)
{
    // Dropping the old settings first means a failed load leaves null, not stale values. The
    // getters below then build default settings in their place.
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
    // The JSON tree is freed when this function returns, so what fromJSON() builds must not keep
    // pointers into it.
    settings = Settings::fromJSON(root.get());
}

} // namespace

OnlineManager* OnlineManager::getInstance()
{
    // While a replacement is set, the manager's own instance is not even created, so its
    // constructor (listeners, config reads, resource loads) does not run on this path.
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

// Safe to repeat, since deleting null does nothing. The next getInstance() without a replacement
// builds a fresh manager, which starts its connection over again.
void OnlineManager::deleteInstance()
{
    delete instance;
    instance = nullptr;
}

OnlineManager::Screens& OnlineManager::screens()
{
    // A function-local static exists from its first use, so hooks can be set before any manager is
    // built and they outlast deleteInstance().
    static Screens hooks;
    return hooks;
}

OnlineManager::OnlineManager()
{
    qz::tools::GlobalNotifier& events = notifier();
    for (const char* name :
         {"network_disabled_event", "network_enabled_event", "online_assets_finished", "profile_restored"}) {
        events.addListener(this, name);
    }
    // Both switches are read once here; a later change of the configuration does not reach this
    // manager.
    loginEnabled = qz::tools::json::isNonZero(ConfigManager::get("game/online/login"));
    cloudSaveEnabled = qz::tools::json::isNonZero(ConfigManager::get("game/online/cloudsave"));
    ConfigVariables::define("DAILYQUEST_RENEW_TIME", int32_t(DailyQuestSettings::DEFAULT_RENEW_TIME));
    loadDailyQuestSettings();
    loadRewardsSettings();
    loadFtueRewards();
}

OnlineManager::~OnlineManager()
{
    // Closes a waiting popup this manager opened, because the callbacks that would have closed it
    // find their token expired from now on.
    hideWaiting();
}

void OnlineManager::addTask(qz::tools::Task* task)
{
    // The queue is built with the first task. Until then update() has nothing to drive and skips
    // it.
    if (!queue) {
        queue = std::make_unique<qz::tools::BackgroundQueue>(2);
    }
    queue->addTask(task);
}

int64_t OnlineManager::localTime() const
{
    return static_cast<int64_t>(std::time(nullptr));
}

bool OnlineManager::networkAvailable() const
{
    return network::isNetworkAvailable();
}

void OnlineManager::update(float)
{
    // Runs before the state checks below, so the client and the queue are driven in every state,
    // including offline and before the first login answer.
    qz::api::Api::getInstance()->update();
    if (queue) {
        queue->update();
    }
    if (!connectStarted) {
        connect();
    }
    // reportOffline() does not set this flag. After a start without network the timed retries
    // below therefore stay off, and "network_enabled_event" or reconnect() starts the login
    // instead.
    if (!statusReceived) return;
    // Intervals run on the local clock (the offset to the service's moves with its answers).
    const int64_t now = localTime();
    // Maintenance counts here as well as LoggedIn: these repeated checks are what notices that
    // maintenance has ended, since connect() does nothing in that state.
    if (state != NotLogged && now - lastMaintenanceCheck >= MAINTENANCE_INTERVAL) {
        checkMaintenance();
    }
    if (now - lastCheck <= RETRY_INTERVAL) return;
    // Restarted before the branch, so a look that gets no answer, or a login that fails, is
    // followed by another try after the interval and not on the next frame.
    lastCheck = now;
    if (state == LoggedIn) {
        // A look at the service: an exchange that gets no answer means it is gone.
        requestServerTime();
    } else if (state == NotLogged && networkAvailable()) {
        connect();
    }
}

// Posts the same event as a refused login, so listeners need one path for both. It also marks the
// login as reported, which keeps connect() from posting again when login is switched off.
void OnlineManager::reportOffline(const char* why)
{
    state = NotLogged;
    loginReported = true;
    qz::tools::log("[OnlineManager::connect] %s: the game runs offline", why);
    qz::tools::GlobalNotifier::getInstance().postEvent("online_logged_error");
}

void OnlineManager::connect()
{
    // A caller that wants a new login from one of these states has to set NotLogged first, as
    // reconnect() and the network event do.
    if (state == LoggedIn || state == Maintenance) return;
    if (!loginEnabled) {
        // Reported once, so that the start-up chain that waits for the login goes on.
        if (!loginReported) reportOffline("online login is off");
        connectStarted = true;
        return;
    }
    // Set before the network test, otherwise update() would call connect() again on every frame
    // and post the offline event each time.
    connectStarted = true;
    lastCheck = localTime();
    if (!networkAvailable()) {
        reportOffline("no network");
        return;
    }
    // The callbacks capture a raw this, so each tests the token before touching a member. Any new
    // callback that uses the manager needs the same test.
    std::weak_ptr<bool> token = alive;
    // The service is the configured one ("config_api.json").
    qz::api::Api::getInstance()->login(
        [this, token](qz::api::AuthStatus status) {
            if (!token.expired()) onAuthStatus(status);
        },
        std::string());
    // The first check goes out along with the login instead of waiting for update(), which makes
    // no checks while the state is NotLogged.
    checkMaintenance();
}

void OnlineManager::checkMaintenance()
{
    // Stamped even when the check is skipped because one is still waiting, so the next attempt
    // comes a full interval later.
    lastMaintenanceCheck = localTime();
    // One at a time: while the client waits for a login, checks are not piled up.
    if (const qz::api::RequestPtr waiting = maintenanceRequest.lock(); waiting && !waiting->isDone()) return;
    std::weak_ptr<bool> token = alive;
    maintenanceRequest = qz::api::Api::call<qz::api::requests::Maintenance>(
        [this, token](const qz::api::RequestPtr& request, const qz::api::Response& response) {
            // Any other status says nothing about maintenance, so the state stays as it was.
            if (token.expired() || response.status != 200) return;
            auto* maintenance = static_cast<qz::api::requests::Maintenance*>(request.get());
            if (maintenance->inMaintenance.load()) {
                if (state != Maintenance)
                    qz::tools::log("[OnlineManager::checkMaintenance] the service is in maintenance");
                // Entered from NotLogged too. From here on connect() returns at once and the cloud
                // functions refuse, until a later check finds the service open again.
                state = Maintenance;
            } else if (state == Maintenance || state == LoggedIn) {
                // Out of maintenance counts as logged in only with a login that holds.
                state = qz::api::Authorizer::getInstance()->getStatus() == qz::api::AuthStatus::Authorized ? LoggedIn
                                                                                                           : NotLogged;
            }
        });
}

void OnlineManager::requestServerTime()
{
    // The member is a weak reference: it locks to null once the request is gone, and then a new
    // one may start.
    if (const qz::api::RequestPtr waiting = serverTimeRequest.lock(); waiting && !waiting->isDone()) return;
    std::weak_ptr<bool> token = alive;
    serverTimeRequest =
        qz::api::Api::call("/servertime", std::string(),
                           [this, token](const qz::api::RequestPtr& request, const qz::api::Response& response) {
                               if (token.expired()) return;
                               // Status 0 is an exchange without any answer, the only outcome here
                               // that ends the session. A refusal or an unusable time leaves both
                               // the state and the offset alone.
                               if (response.status == 0) {
                                   serviceLost();
                                   return;
                               }
                               auto* answer = static_cast<qz::api::ApiRequest*>(request.get());
                               if (answer->state.load() != qz::api::ApiRequest::OK) return;
                               // A time the service cannot mean leaves the offset as it was.
                               int64_t serverTime = 0;
                               if (!qz::api::answer::serviceTime(answer->response.get(), "time", serverTime,
                                                                 "OnlineManager::requestServerTime")) {
                                   return;
                               }
                               // Local clock minus service clock, less the time the exchange took.
                               // With local 1000, service 940 and 2 seconds of exchange the offset
                               // is 58, so getServerTime() gives 942 at that moment: the 940
                               // received plus the 2 seconds since.
                               const double offset = static_cast<double>(localTime() - serverTime) - response.totalTime;
                               serverTimeOffset = static_cast<int64_t>(offset);
                               // A good answer proves the service is there, so the next look is
                               // counted from now.
                               lastCheck = localTime();
                           });
}

// Posts no event and keeps statusReceived, so update() goes on and tries a new login once the
// retry interval has passed and the network is available.
void OnlineManager::serviceLost()
{
    if (state == NotLogged) return;
    qz::tools::log("NETWORK - CONNECTION LOST");
    state = NotLogged;
}

void OnlineManager::onAuthStatus(qz::api::AuthStatus status)
{
    loginReported = true;
    qz::tools::GlobalNotifier& events = qz::tools::GlobalNotifier::getInstance();
    if (status == qz::api::AuthStatus::Authorized) {
        if (statusReceived && state != LoggedIn) qz::tools::log("NETWORK - CONNECTED");
        state = LoggedIn;
        // Only a success that is the very first answer posts "online_logged_in". If the first
        // answer was a failure, the later success posts "online_relogged_in", because the failure
        // had already set statusReceived. The flag must therefore be read here before the next
        // line sets it.
        events.postEvent(statusReceived ? "online_relogged_in" : "online_logged_in");
        statusReceived = true;
        // A quiet sync of the worlds, without popup or result screen. It comes after the state
        // change, as the cloud functions here refuse in any state but LoggedIn.
        if (cloudSaveEnabled && isAccountCreated()) getCloudStorage().syncWorlds(false);
        requestServerTime();
        return;
    }
    state = NotLogged;
    events.postEvent(status == qz::api::AuthStatus::NeedsUpdate ? "game_needs_update" : "online_logged_error");
    statusReceived = true;
}

void OnlineManager::onEvent(const std::string& name, const qz::tools::Any&)
{
    if (name == "network_disabled_event") {
        qz::tools::log("NETWORK - CONNECTION LOST");
        state = NotLogged;
        // Before the first login answer something may still be waiting for one, so the loss is
        // reported as a failed login. Later losses only change the state.
        if (!statusReceived) notifier().postEvent("online_logged_error");
    } else if (name == "network_enabled_event") {
        qz::tools::log("NETWORK - CONNECTED");
        // A login under way (the first update's) reports by itself.
        if (state != LoggedIn && qz::api::Authorizer::getInstance()->getStatus() != qz::api::AuthStatus::Authorizing) {
            // Also leaves Maintenance, in which connect() would return without doing anything.
            state = NotLogged;
            connect();
        }
    }
    // "online_assets_finished": no download of online assets exists.
    if (name == "profile_restored" && !getCloudStorage().isSyncing()) onSyncFinished(true);
}

void OnlineManager::onEnterForeground()
{
    // Refreshes the clock offset after the time away and finds out whether the service still
    // answers: no answer ends the session through serviceLost().
    if (state == LoggedIn) requestServerTime();
}

void OnlineManager::startSocial()
{
    if (socialStarted) return;
    socialStarted = true;
    SocialProfileManager::getInstance();
    qz::sdk::SocialGaming* social = qz::sdk::SocialGaming::getInstance();
    social->init();
    // The platform identity is read at start (avatars and friends need it). The login controller
    // listens only from then on: the profile's Steam account id is empty at start (it is not
    // saved), so a start never ties the identity by itself; the login button does.
    social->login();
    social->addListener(LoginController::getInstance());
}

// Needs startSocial() to have run, since the login controller hears the platform's answer only as
// a registered listener. The interactive flag is set before the login so that a failure of this
// attempt is shown to the player.
void OnlineManager::loginWithSteam()
{
    LoginController::getInstance()->setInteractive(true);
    showWaiting(Localization::getInstance().get("WaitingMessages/loggingAccount"));
    qz::sdk::SocialGaming::getInstance()->login();
}

bool OnlineManager::isAccountCreated() const
{
    return qz::api::isAccountCreated();
}

std::string OnlineManager::getUserId() const
{
    return qz::api::getKivId();
}

// True means the invitation is on screen, newly opened or already on top. False means that an
// account exists or that no screen could be shown, so the caller should go on without waiting.
bool OnlineManager::promptAccountCreation()
{
    if (isAccountCreated()) return false;
    LoginController::ScreenRequest invitation;
    invitation.screen = "AnonymousLoginScreen";
    invitation.unlessOnTop = true;
    // Without a screen to show, nobody waits for an answer that would never come.
    return LoginController::open(invitation);
}

void OnlineManager::recoverPassword(const std::string& email)
{
    std::weak_ptr<bool> token = alive;
    qz::api::Api::call<qz::api::requests::account::Recover>(
        email, [this, token](const qz::api::RequestPtr& request, const qz::api::Response&) {
            // The popup and the next screen belong to a living manager, so a late answer opens
            // nothing. Otherwise the popup is closed first, for success and refusal alike.
            if (token.expired()) return;
            hideWaiting();
            const bool ok = static_cast<qz::api::ApiRequest*>(request.get())->state.load() == qz::api::ApiRequest::OK;
            qz::tools::log("[OnlineManager::recoverPassword] %s", ok ? "the new password was sent" : "refused");
            LoginController::ScreenRequest next;
            next.screen = ok ? "SentPwdScreen" : "LoginErrorScreen";
            if (!ok) {
                next.titleKey = "LoginError/errorTitle";
                next.infoKey = "LoginError/unexpected";
            }
            next.unlessOnTop = true;
            LoginController::open(next);
        });
    showWaiting(Localization::getInstance().get("WaitingMessages/recoveringPwd"));
}

void OnlineManager::showWaiting(const std::string& message)
{
    Screens& hooks = screens();
    if (!hooks.showWaiting) return;
    // The hook stands first so that it is called even when a popup is already up. A true flag
    // survives a later false: if the first call shows a popup and the second does not,
    // hideWaiting() still closes the first.
    waitingShown = hooks.showWaiting(message) || waitingShown;
}

void OnlineManager::hideWaiting()
{
    if (!waitingShown) return;
    // Cleared before the hook runs, so a nested call from inside it returns at once. One call ends
    // the waiting however many times showWaiting() was called.
    waitingShown = false;
    if (screens().hideWaiting) screens().hideWaiting();
}

void OnlineManager::reconnect()
{
    state = NotLogged;
    connect();
}

// A world without an account id has no owner to rate, and players do not rate their own worlds.
bool OnlineManager::takesRatingOf(const WorldModel& world)
{
    return !world.getAccountId().empty() && !world.isOwnedByCurrentUser();
}

void OnlineManager::rateWorld(const WorldModel& world, int32_t rating, std::function<void(bool)> done)
{
    // The profile counts the rating when it is sent, not when it is accepted: a refused request
    // leaves the count raised.
    if (const std::shared_ptr<Profile> profile = ProfileManager::getInstance().getCurrentProfile()) {
        profile->incrementRatedCount();
        profile->markDirty();
        profile->requestSave();
    }
    const std::string& id = world.getId();
    // The id is escaped because it goes into hand-built JSON. Id w1 with rating 4 gives
    // {"id":"w1", "rating":4}.
    std::string body = "{\"id\":\"";
    qz::tools::json::appendEscapedText(body, id.data(), id.size());
    body += "\", \"rating\":" + std::to_string(rating) + "}";
    qz::api::Completion answered;
    if (done) {
        // Captures no this, so it needs no life token, and done is called even if the manager has
        // gone. A request that is not an ApiRequest, or did not end OK, reports false.
        answered = [done = std::move(done)](const qz::api::RequestPtr& request, const qz::api::Response&) {
            auto* call = dynamic_cast<const qz::api::ApiRequest*>(request.get());
            done(call != nullptr && call->state == qz::api::ApiRequest::OK);
        };
    }
    qz::api::Api::call("/world/rate", body, std::move(answered));
}

void OnlineManager::incrementField(const std::string& worldId, const char* field)
{
    // Adds 1 to the named counter of the world's public record. No completion is passed, so a
    // failed count goes unnoticed by the caller.
    qz::api::Api::call<qz::api::requests::db::IncrementField>("public_worlds", worldId, field, 1, nullptr);
}

void OnlineManager::incrementDownloads(const WorldModel& world)
{
    incrementField(world.getId(), "downloads");
}

void OnlineManager::incrementQuestPlayCount(const std::string& worldId)
{
    incrementField(worldId, "_questPlayCount");
}

void OnlineManager::incrementQuestWinCount(const std::string& worldId)
{
    incrementField(worldId, "_questWinCount");
}

CloudStorage& OnlineManager::getCloudStorage()
{
    if (!cloudStorage) cloudStorage = std::make_unique<CloudStorage>();
    return *cloudStorage;
}

// False means nothing was started. With progress shown, the profile restore is requested before
// the worlds are synced, so that onSyncFinished() can tell whether it is still pending; the popup
// stays until that method closes it.
bool OnlineManager::syncAccount(bool showProgress)
{
    if (!cloudSaveEnabled || !isAccountCreated() || state != LoggedIn) return false;
    if (showProgress) {
        ProfileManager::getInstance().restoreFromCloud();
        showWaiting(Localization::getInstance().get("WaitingMessages/syncingAccount"));
    }
    getCloudStorage().syncWorlds(showProgress);
    return true;
}

void OnlineManager::onSyncFinished(bool showResult)
{
    // If the worlds finish while the profile restore is pending, the waiting popup stays and no
    // result is shown yet. The "profile_restored" event then calls this again to finish.
    if (showResult && !ProfileManager::getInstance().isRestorePending()) {
        hideWaiting();
        LoginController::ScreenRequest finished;
        finished.screen = "SyncFinishedScreen";
        finished.unlessOnTop = true;
        LoginController::open(finished);
    }
    // Cleared even when the result is held back, because onEvent() ignores "profile_restored"
    // while a sync is marked as running. In that case the finished event is posted by both calls,
    // so listeners must bear a repeat.
    getCloudStorage().setSyncing(false);
    qz::tools::GlobalNotifier::getInstance().postEvent(SYNC_FINISHED_EVENT, qz::tools::Any(showResult));
}

// True means only that the world was handed to the cloud storage, not that the save has succeeded.
bool OnlineManager::cloudSaveWorld(const std::string& metaPath)
{
    if (state != LoggedIn) {
        qz::tools::log("[OnlineManager::cloudSaveWorld] not logged in: %s stays local", metaPath.c_str());
        return false;
    }
    getCloudStorage().saveWorld(metaPath);
    return true;
}

bool OnlineManager::shareWorldFile(const std::string& metaPath)
{
    if (state != LoggedIn) {
        qz::tools::log("[OnlineManager::shareWorldFile] not logged in: nothing shared");
        return false;
    }
    getCloudStorage().shareWorld(metaPath);
    return true;
}

bool OnlineManager::shareWorld(const WorldModel& world)
{
    if (state != LoggedIn) {
        qz::tools::log("[OnlineManager::shareWorld] not logged in: nothing shared");
        return false;
    }
    getCloudStorage().shareWorldModel(world);
    return true;
}

void OnlineManager::deleteCloudWorld(const WorldModel& world)
{
    if (state == LoggedIn) {
        addTask(new DeleteCloudWorldTask(world));
        return;
    }
    // Without the service the cloud copy cannot be reached; the answer still comes, as from
    // the task.
    addTask(new qz::tools::CallbackTask(nullptr, [] {
        // The false tells listeners that the cloud copy was not deleted.
        qz::tools::GlobalNotifier::getInstance().postEvent("online_world_cloudsave_delete_finished",
                                                           qz::tools::Any(false));
    }));
}

int64_t OnlineManager::getServerTime() const
{
    return localTime() - serverTimeOffset;
}

// Loading again destroys the previous settings, so pointers obtained earlier from the matching
// getter must not be kept across a reload. The same holds for the two loads below.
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

// Never null: after a failed load a default object is built and stays until the next load. The
// manager keeps ownership.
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
    // Negative karma counts as zero before the unsigned cast, which would otherwise turn -5 into a
    // huge amount. The mana reward is then added to the converted karma: if the store gives 4 mana
    // for the karma and the mana reward is 10, the result is 14.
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

// The plain karma figure, neither clamped at zero nor converted to mana as in getRewardInMana().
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
