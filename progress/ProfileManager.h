#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "foundation/GlobalNotifier.h"
#include "progress/ProfileHost.h"

class Profile;

// Owner of the current profile, which it keeps on disk and copies to the online account.
//
// At start it loads the newest usable save of the folder "saves" (or the older "profile.dat")
// or makes the first profile, and posts "profile_loaded" or "profile_created" and
// "first_run". From then on every save request, the 180-second timer and the way into the
// background write a new revision "saves/profile<revision>.sav" (the profile JSON, zlib) while
// something is dirty. The saves are the player's most valuable data:
// - a save is written to a temporary file and renamed (fs::writeFile), and never replaces a
//   file already there: the revision steps past a name that is taken;
// - a failed write keeps the profile dirty, so the next request or the timer writes again;
// - saves are ordered by the revision in their names, never by file time, and a new save's
//   revision is above every save on disk;
// - a save that cannot be read (locked, no access) is kept as it is; one that is read but does
//   not decompress, parse or read as a profile is moved to "saves_damaged" (the ten highest are
//   kept there) before anything is written, and the next older save is tried;
// - when the newest saves cannot be read, play goes on from the newest that can; the player is
//   told once, and they are noted (preference "profile_unread_saves") and tried again at each
//   start: one that reads again is merged into the current profile as a second copy is;
// - only when no save is usable does a new profile start, with a log line naming what was set
//   aside; the ten highest revisions are kept, and nothing above the save in use or noted as
//   unread is ever removed.
//
// With an online account, each save is uploaded ("/profile/update") and the account's copy is
// fetched ("/profile/get") at start, when the network comes back, back in the foreground and
// after a rejected upload: the copy with the higher revision becomes current and the other is
// merged into it. An upload names the account's copy it replaces (the profile's cloud
// revision); the service refuses it when another installation wrote since, and then the
// fetched copy is merged in and the merged profile saved and uploaded at once. A restore (the player logged into an
// existing account) takes the account's copy as it is; saves wait until it has come, and failed asks are repeated after
// 2 s, doubling up to 60 s. Main thread only, except getCurrentProfile.
class ProfileManager : public qz::tools::GlobalListener {
public:
    static ProfileManager& getInstance();
    // Puts another manager in place of the current one (tests give their own); the caller
    // keeps ownership. Null goes back to the program's own manager.
    static void setInstance(ProfileManager* manager);
    // The current profile of the manager in use (empty before the first load).
    static std::shared_ptr<Profile> currentProfile();

    ~ProfileManager() override;

    // A copy of the current pointer, taken under the lock: any thread may ask.
    std::shared_ptr<Profile> getCurrentProfile() const;
    // Makes a profile current without loading it (null: none). For tests and tools that bring
    // their own profile: the manager neither saves it nor counts its playing time.
    void setCurrentProfile(std::shared_ptr<Profile> profile);
    bool isProfileLoaded() const { return loaded; }

    // Per-tick work: playing time (15 s steps into "USER_PLAYING_TIME"), the 180-second save,
    // the restore's next ask, and the store's periodic work.
    virtual void update(float dt);
    // The store is ready: load the newest profile (or make the first one), then ask for the
    // account's copy when the network is there.
    virtual void start();
    // Asks for the account's copy when a profile is loaded and an account exists.
    virtual void fetchIfOnline();
    // Saves the current profile when one is loaded (the game goes to the background).
    virtual void saveNow();

    // Loads the newest usable save (see the class comment) and posts "profile_loaded", or
    // makes the first profile.
    void loadProfile();
    // A first-run profile, saved at once; "profile_created" then "first_run".
    void createNewProfile();
    // Removes the saves after the ten highest revisions, except `keep`, the files in `spare` and
    // every save of a higher revision than `keep`; returns the kept paths, newest first.
    std::vector<std::string> pruneSaves(const std::string& keep = std::string(),
                                        const std::vector<std::string>& spare = {});
    // Writes a new revision when a profile is loaded, something is dirty and no restore waits;
    // true when a file was written.
    bool saveProfile();
    // Saves at once what the player just chose (a setting, the language). False only when the
    // profile had to be written and could not be: it stays dirty, the timer tries again, and
    // the caller tells the player. Nothing to write, no profile loaded yet or a restore that
    // waits (the choice is saved with the restored profile) count as true.
    bool saveChoice();
    // Adopts a candidate (true) or merges it into the current profile (false); see the class
    // comment.
    bool setProfile(std::shared_ptr<Profile> candidate);

    // ---- the account's copy ----
    void fetchCloudProfile();
    void uploadProfile(const std::string& text);
    void restoreFromCloud();
    void onProfileAnswer(const ProfileHost::ServiceAnswer& answer);
    void onUpdateAnswer(const ProfileHost::ServiceAnswer& answer);
    bool isRestorePending() const { return restorePending; }
    bool isFetchPending() const { return fetchPending; }
    // Seconds until a failed restore asks again; 0 when no ask waits.
    float getRetryDelay() const { return retryIn; }

    float getSecondsSinceSave() const { return secondsSinceSave; }

    void onEvent(const std::string& name, const qz::tools::Any& data) override;

    // The save of a revision, relative to the storage folder.
    static std::string savePath(int32_t revision);
    // The playing time gathered towards the next 15-second step (one for the program).
    static float getPlayingTimeAccumulator();

    static constexpr const char* SAVES_FOLDER = "saves";
    static constexpr const char* DAMAGED_FOLDER = "saves_damaged";
    static constexpr const char* LEGACY_FILE = "profile.dat";
    static constexpr std::size_t KEPT_SAVES = 10;
    static constexpr float SAVE_INTERVAL = 180.0f;
    static constexpr float PLAYING_TIME_STEP = 15.0f;
    static constexpr float FIRST_RETRY_DELAY = 2.0f;
    static constexpr float LONGEST_RETRY_DELAY = 60.0f;
    // The notice of a newest save that could not be read (keys of the language table).
    static constexpr const char* UNREAD_SAVE_TITLE_KEY = "Generic/UnreadSaveTitle";
    static constexpr const char* UNREAD_SAVE_TEXT_KEY = "Generic/UnreadSave";

protected:
    ProfileManager();

private:
    struct SaveFile {
        std::string path;
        int32_t revision = -1; // from the name; -1 for "profile.dat"
    };
    // Every save ("saves/profile<revision>.sav") by revision, highest first, then
    // "profile.dat". Other files of the folder are left alone.
    std::vector<SaveFile> listSaves() const;
    // The highest revision of a save on disk, -1 when there is none.
    int32_t highestSavedRevision() const;
    // The saves noted as unreadable that are older than the one loaded: those that read now
    // are merged into the current profile (true when one was); those gone or damaged leave
    // the note; those still unreadable stay in it and join `unreadable`.
    bool retryUnreadSaves(std::set<int64_t>& noted, int32_t loadedRevision, std::vector<std::string>& unreadable);
    // Moves a damaged save into "saves_damaged" (never over a file there) and keeps the ten
    // newest there. False when it could not be moved (it then stays where it was).
    bool setAside(const std::string& path);
    // After adoption: activation and the restore's account link.
    void onAdopted();
    // An upload of that revision was stored as the account's copy.
    void noteStoredRevision(int32_t revision);

    bool loaded = false;
    mutable std::mutex mutex;
    std::shared_ptr<Profile> current;
    bool restorePending = false;
    float secondsSinceSave = 0.0f;
    bool fetchPending = false;
    // An upload was refused: the answer of the fetch it asked for is merged and saved at once.
    bool rewriteAfterFetch = false;
    bool reportPending = false;
    float retryIn = 0.0f;
    float nextRetryDelay = FIRST_RETRY_DELAY;
    // Completions given to the online layer do nothing once the manager is gone.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};
