#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "foundation/GlobalNotifier.h"

namespace qz::tools {
class BackgroundQueue;
class Task;
} // namespace qz::tools
namespace qz::api {
enum class AuthStatus : int;
class Request;
} // namespace qz::api

class CloudStorage;
class DailyQuestSettings;
class RewardsSettings;
class TutorialRewards;
class WorldModel;

// The online manager: the game's one entry to its online service, on the main thread.
//
// The first update connects (so does "network_enabled_event", which the launch posts): the REST
// client (online/api/Api.h) logs in to the service configured in "config_api.json", and the
// outcome becomes "online_logged_in" (the first success of the run), "online_relogged_in" (a
// later one), "game_needs_update" or "online_logged_error". With the login switched off
// ("game/online/login" 0) or no network the game runs offline: "online_logged_error" is posted
// once and nothing is sent. Every update drives the REST client, whose completions therefore
// run inside it, and the background queue of two workers.
//
// While connected the manager asks "/maintenance" at once and then every 600 s (the state
// becomes Maintenance or LoggedIn with the answer), and "/servertime" after each login and once
// a minute: the answer sets the server-time offset, and an exchange that gets no answer at all
// means the service is gone: "NETWORK - CONNECTION LOST" is logged and the state is NotLogged.
// While not logged in, a login is tried again once a minute (when a first outcome has come and
// the network is up); the next success logs "NETWORK - CONNECTED". Intervals are measured on
// the local clock.
class OnlineManager : public qz::tools::GlobalListener {
public:
    enum State { LoggedIn = 0, NotLogged = 1, Maintenance = 2 };

    static constexpr int64_t MAINTENANCE_INTERVAL = 600;
    // A retry (or, while logged in, a look at the service) once more than this many seconds
    // have passed since the last one.
    static constexpr int64_t RETRY_INTERVAL = 60;

    // What the manager shows, given by the screens layer at launch (unset: nothing shown).
    struct Screens {
        // Shows the waiting popup with a message (or changes the message of the one shown);
        // false when none could be shown.
        std::function<bool(const std::string& message)> showWaiting;
        std::function<void()> hideWaiting;
    };
    static Screens& screens();

    static OnlineManager* getInstance();
    // Puts another manager in place of the current one (tests give their fakes); the caller
    // keeps ownership. Null goes back to the program's own manager.
    static void setInstance(OnlineManager* manager);
    // Deletes the program's own manager, if getInstance made one; the next getInstance makes a
    // fresh one. The test programs start each case this way, so that no manager left behind
    // by an earlier case answers the events of the next.
    static void deleteInstance();

    ~OnlineManager() override;

    // Per-tick online work on the main thread.
    virtual void update(float dt);
    // Back from the background: asks for the server time again when logged in.
    virtual void onEnterForeground();
    // Starts the social services once the profile exists; later calls do nothing.
    virtual void startSocial();
    void onEvent(const std::string& name, const qz::tools::Any& data) override;

    // The player's account: a registered account exists; its id (empty when none).
    virtual bool isAccountCreated() const;
    virtual std::string getUserId() const;
    // Opens the account creation when no account exists yet; true when it opened.
    virtual bool promptAccountCreation();
    // Asks the service to mail a new password to the address, with the waiting popup; the
    // answer opens SentPwdScreen or the login error popup.
    virtual void recoverPassword(const std::string& email);
    // The Steam button of the login methods: the login controller shows its errors, the
    // waiting popup opens and the platform login starts (it answers the controller at once).
    virtual void loginWithSteam();

    // Logged in to the online service.
    virtual bool isLoggedIn() const { return state == LoggedIn; }
    State getState() const { return state; }
    bool isLoginEnabled() const { return loginEnabled; }
    bool isCloudSaveEnabled() const { return cloudSaveEnabled; }
    // Starts a login unless logged in, in maintenance or with the login switched off.
    virtual void connect();
    // A new login attempt: not logged in, then connect.
    virtual void reconnect();
    // The REST client's login outcome (main thread).
    void onAuthStatus(qz::api::AuthStatus status);
    // Sends "/maintenance"; the answer sets the state.
    void checkMaintenance();
    // Sends "/servertime"; the answer sets the server-time offset.
    void requestServerTime();

    // The waiting popup of the login flows.
    void showWaiting(const std::string& message);
    void hideWaiting();
    bool isWaitingShown() const { return waitingShown; }

    // ---- the player's worlds online --------------------------------------------------------
    // Queues the copy of a saved world (its ".meta" path in storage) to the player's cloud
    // storage; true when queued. It ends with "online_world_cloudsave_finished" (a pair of the
    // success and the stored WorldModel). False when not logged in: nothing is posted.
    virtual bool cloudSaveWorld(const std::string& metaPath);
    // Queues the publication of a world; true when queued. It reports "uploading_progress"
    // (a float, the percentage) and ends with "online_world_upload_finished" (a pair of the
    // success and the published WorldModel). False when not logged in: nothing is posted.
    virtual bool shareWorld(const WorldModel& world);
    // The same for the world of a ".meta" path in storage.
    virtual bool shareWorldFile(const std::string& metaPath);
    // Queues the removal of the world's cloud copy; it ends with
    // "online_world_cloudsave_delete_finished" (a bool, the success) whatever happens (false
    // at once when not logged in).
    virtual void deleteCloudWorld(const WorldModel& world);
    // The front of the cloud tasks (made on first use).
    CloudStorage& getCloudStorage();
    // A synchronisation of the player's worlds with the cloud when cloud saving is on, an
    // account exists and the player is logged in (also after every login).
    // With progress shown, the profile manager expects the account's profile (a restore) and
    // the waiting popup says so. True when a synchronisation was started.
    bool syncAccount(bool showProgress);
    // The end of a synchronisation (main thread): when the result is shown and no restore
    // waits, the waiting popup goes and the end is shown (SyncFinishedScreen); the next
    // synchronisation may start, and SYNC_FINISHED_EVENT carries the flag.
    void onSyncFinished(bool showResult);
    static constexpr const char* SYNC_FINISHED_EVENT = "online_worlds_sync_finished";

    // Whether the service takes the player's rating of the world: a shared world (it has an
    // account) of another account. Players do not rate their own worlds.
    static bool takesRatingOf(const WorldModel& world);
    // Counts the player's rating (1 to 5) in the profile and sends it for a shared world;
    // `done` (when given) hears whether the service took it.
    virtual void rateWorld(const WorldModel& world, int32_t rating, std::function<void(bool)> done = {});
    // The counters of shared worlds ("public_worlds"): a start of the world, a quest play and
    // a quest win. Sent whatever the connection; nobody waits for the answer.
    virtual void incrementDownloads(const WorldModel& world);
    virtual void incrementQuestPlayCount(const std::string& worldId);
    virtual void incrementQuestWinCount(const std::string& worldId);

    bool hasReportedLogin() const { return loginReported; }
    bool isSocialStarted() const { return socialStarted; }

    // The current time in server seconds: the local clock minus the measured offset.
    virtual int64_t getServerTime() const;
    int64_t getServerTimeOffset() const { return serverTimeOffset; }

    // Hands a task to the background queue of two workers (made on first use); its finish runs
    // on the main thread at a later update. The queue owns the task.
    virtual void addTask(qz::tools::Task* task);

    // ---- synced settings ----------------------------------------------------------------
    // Re-read their resource; on failure the settings are dropped until the getter makes
    // default ones.
    void loadDailyQuestSettings();
    void loadRewardsSettings();
    void loadFtueRewards();
    // The current settings; default ones (an empty table for the tutorial rewards) are made
    // when there are none.
    DailyQuestSettings* getDailyQuestSettings();
    RewardsSettings* getRewardsSettings();
    TutorialRewards* getFtueRewards();

    // ---- reward and score values, read from the rewards settings -------------------------
    // floor(mana per karma x karma) + mana of the mode "campaign" / "daily_quest".
    uint32_t getCampaignRewardInMana(const std::string& difficulty);
    uint32_t getDailyQuestRewardInMana(const std::string& difficulty);
    int32_t getDailyQuestBaseScore();
    int32_t getPlayOnlyBaseScore();
    float getDailyQuestChance(const std::string& difficulty);
    float getPlayOnlyChance(const std::string& difficulty);
    float getDailyQuestScoreBonus(const std::string& difficulty);
    float getPlayOnlyScoreBonus(const std::string& difficulty);
    int32_t getPlayOnlyKarma(const std::string& difficulty);
    int32_t getPlayOnlyMana(const std::string& difficulty);
    int32_t getScoreCapDefault();
    int32_t getScoreCapNotRated();

protected:
    OnlineManager();
    // The local UNIX time in seconds (tests script it).
    virtual int64_t localTime() const;
    // Whether the machine is online (tests script it).
    virtual bool networkAvailable() const;
    // Tests put the manager in a state without a service.
    void setState(State value) { state = value; }

private:
    uint32_t getRewardInMana(const char* mode, const std::string& difficulty);
    void incrementField(const std::string& worldId, const char* field);
    void reportOffline(const char* why);
    void serviceLost();

    bool loginEnabled = false;
    bool cloudSaveEnabled = false;
    // A login outcome has been handled since the program started.
    bool statusReceived = false;
    bool socialStarted = false;
    State state = NotLogged;
    // An outcome was reported (an outcome, or the offline notice of a switched-off login).
    bool loginReported = false;
    bool connectStarted = false;
    bool waitingShown = false;
    // Local UNIX time minus server time, in seconds.
    int64_t serverTimeOffset = 0;
    // Local time of the last connection attempt, retry check or look at the service, and of
    // the last maintenance check.
    int64_t lastCheck = 0;
    int64_t lastMaintenanceCheck = 0;
    // The checks under way (one of each at a time).
    std::weak_ptr<qz::api::Request> maintenanceRequest;
    std::weak_ptr<qz::api::Request> serverTimeRequest;
    // Dropped with the manager: an answer arriving later reaches nobody.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    std::unique_ptr<DailyQuestSettings> dailyQuestSettings;
    std::unique_ptr<RewardsSettings> rewardsSettings;
    std::unique_ptr<TutorialRewards> ftueRewards;
    std::unique_ptr<qz::tools::BackgroundQueue> queue;
    std::unique_ptr<CloudStorage> cloudStorage;
};
