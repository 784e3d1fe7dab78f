#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace qz::tools {
class BackgroundQueue;
class Task;
} // namespace qz::tools
namespace qz::api {
enum class AuthStatus : int;
}

class DailyQuestSettings;
class RewardsSettings;
class TutorialRewards;
class WorldModel;

// The online manager: the game's one entry to its online service. At its first update it
// connects: the REST client (online/api/Api.h) logs in to the service configured in
// "config_api.json", and the outcome becomes "online_logged_in" (the first success of the run),
// "online_relogged_in" (a later one), "game_needs_update" or "online_logged_error". With the
// login switched off ("game/online/login" 0) or no network, the first update reports
// "online_logged_error" at once and the game runs offline. Every update drives the REST client,
// whose completions therefore run inside it, on the main thread.
//
// The settings that the service would keep in sync (daily quests, rewards, tutorial rewards)
// are read from their files in the resource tree when the manager is created; the server time
// is the local clock.
class OnlineManager {
public:
    enum State { LoggedIn = 0, NotLogged = 1, Maintenance = 2 };

    static OnlineManager* getInstance();
    // Puts another manager in place of the current one (tests give their fakes); the caller
    // keeps ownership. Null goes back to the program's own manager.
    static void setInstance(OnlineManager* manager);

    virtual ~OnlineManager();

    // Per-tick online work on the main thread.
    virtual void update(float dt);
    // Back from the background: asks for the server time again when connected.
    virtual void onEnterForeground() {}
    // Starts the social services; later calls do nothing.
    virtual void startSocial();

    // The player's account. Until the online services exist there is none: no account, an
    // empty id, and the account prompt has no screen to open (false).
    virtual bool isAccountCreated() const { return false; }
    virtual std::string getUserId() const { return std::string(); }
    // Opens the account creation when no account exists yet; true when it opened.
    virtual bool promptAccountCreation();

    // Logged in to the online service.
    virtual bool isLoggedIn() const { return state == LoggedIn; }
    State getState() const { return state; }
    // Starts a login unless logged in (or the service is in maintenance); see the class.
    virtual void connect();
    // A new login attempt: not logged in, then connect.
    virtual void reconnect();
    // The REST client's login outcome (main thread).
    void onAuthStatus(qz::api::AuthStatus status);

    // ---- the player's worlds online --------------------------------------------------------
    // Queues the copy of a saved world (its ".meta" path in storage) to the player's cloud
    // storage; true when queued. It ends with "online_world_cloudsave_finished" (a pair of the
    // success and the stored WorldModel). False when not logged in: nothing is posted.
    virtual bool cloudSaveWorld(const std::string& metaPath);
    // Queues the publication of a world; true when queued. It reports "uploading_progress"
    // (a float, the percentage) and ends with "online_world_upload_finished" (a pair of the
    // success and the published WorldModel). False when not logged in: nothing is posted.
    virtual bool shareWorld(const WorldModel& world);
    // Queues the removal of the world's cloud copy; it ends with
    // "online_world_cloudsave_delete_finished" (a bool, the success) whatever happens.
    virtual void deleteCloudWorld(const WorldModel& world);

    // Sends the player's rating (1 to 5) of a shared world. Without a service only logged.
    virtual void rateWorld(const WorldModel& world, int32_t rating);

    bool hasReportedLogin() const { return loginReported; }
    bool isSocialStarted() const { return socialStarted; }

    // The current time in server seconds.
    virtual int64_t getServerTime() const;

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

private:
    uint32_t getRewardInMana(const char* mode, const std::string& difficulty);

    void reportOffline(const char* why);

    State state = NotLogged;
    bool loginReported = false;
    bool loggedInBefore = false;
    bool connected = false;
    // Dropped with the manager: a login outcome arriving later reaches nobody.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    bool socialStarted = false;
    std::unique_ptr<DailyQuestSettings> dailyQuestSettings;
    std::unique_ptr<RewardsSettings> rewardsSettings;
    std::unique_ptr<TutorialRewards> ftueRewards;
    std::unique_ptr<qz::tools::BackgroundQueue> queue;
};

// The login controller's part in a restore: the account conflict the player settled by
// logging in. None exists until the online services are built.
class LoginController {
public:
    static LoginController& getInstance();
    // Stores the pending conflict's account id in the adopted profile and asks for a save;
    // nothing without a pending conflict.
    void applyPendingAccountLink(class Profile& profile);
    bool hasPendingLink() const { return !pendingKind.empty(); }

private:
    std::string pendingKind;
    std::string pendingId;
};
