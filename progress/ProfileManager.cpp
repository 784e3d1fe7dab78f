/*
 * Keeps the one current profile and moves it between the saves folder, the running game and the
 * account's copy. The save loaded from disk and the service's answer go through setProfile, which
 * adopts or merges them; when it returns true, onAdopted has to follow. Saving writes a snapshot
 * under a new revision and uploads the same text if there is an account. The loaded mark opens
 * saving, ticks and events, and restorePending holds saves back until a restore is over. The mutex
 * is not recursive: do not call getCurrentProfile while holding it.
 */
#include "progress/ProfileManager.h"

#include <algorithm>
#include <cstdint>
#include <set>

#include "foundation/Compression.h"
#include "foundation/FileSystem.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "foundation/PlayerNotices.h"
#include "foundation/Preferences.h"
#include "progress/Profile.h"

using qz::tools::JSONNode;

namespace {

// Set by setInstance and not deleted here: whoever installs a manager keeps it alive while it is
// in place.
ProfileManager* replacement = nullptr;
// The playing time gathered towards the next step: one for the program, whatever profile is
// current.
float playingTimeAccumulator = 0.0f;

constexpr const char* kPlayingTimeFlag = "USER_PLAYING_TIME";
// Saves that could not be read while they were newer than the one loaded: tried again at each
// start and never pruned while they are listed.
constexpr const char* kUnreadNote = "profile_unread_saves";

// The constructor subscribes to these names and onEvent has a branch for each; a new event needs
// both.
const char* const kHandledEvents[] = {"profile_save_requested", "network_enabled_event",
                                      "store_item_purchase_completed", "store_market_purchase_completed"};

qz::tools::GlobalNotifier& bus()
{
    return qz::tools::GlobalNotifier::getInstance();
}

std::string fileName(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The revision a save's file name carries: "profile12.sav" gives 12. With `anyEnding`, text
// after ".sav" is allowed ("profile12.sav.1", a set-aside copy). -1 for any other name.
int64_t revisionOfName(const std::string& name, bool anyEnding = false)
{
    static const std::string prefix = "profile";
    static const std::string suffix = ".sav";
    if (name.compare(0, prefix.size(), prefix) != 0) {
        return -1;
    }
    const std::size_t end = name.find(suffix, prefix.size());
    if (end == std::string::npos || (!anyEnding && end + suffix.size() != name.size())) {
        return -1;
    }
    const std::string digits = name.substr(prefix.size(), end - prefix.size());
    // Only the names the game writes: "profile007.sav" would tie with "profile7.sav".
    if (digits.empty() || digits.size() > 10 || (digits.size() > 1 && digits[0] == '0') ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return -1;
    }
    // At most ten digits get here, so the conversion cannot overflow 64 bits. "9999999999"
    // converts but is above INT32_MAX and gives -1.
    const int64_t value = std::stoll(digits);
    return value <= INT32_MAX ? value : -1;
}

// Highest revision first; names without one (the older "profile.dat", set-aside copies of
// other names) after every save, in name order.
bool newerThan(const std::pair<int64_t, std::string>& a, const std::pair<int64_t, std::string>& b)
{
    if (a.first != b.first) {
        return a.first > b.first;
    }
    return a.second > b.second;
}

std::string joinNames(const std::vector<std::string>& paths)
{
    std::string text;
    for (const std::string& path : paths) {
        text += (text.empty() ? "" : ", ") + fileName(path);
    }
    return text.empty() ? "nothing" : text;
}

// The revisions noted as unreadable while they were the newest saves ("12,15").
std::set<int64_t> readUnreadNote()
{
    std::set<int64_t> revisions;
    if (!preferences::isInPreferences(kUnreadNote)) {
        return revisions;
    }
    const std::string text = preferences::getFromPreferences(kUnreadNote, "");
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(',', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        // Each part is dressed up as a file name so that the note obeys the same rules as the
        // saves folder: "12,x,15" gives 12 and 15, and the part that is no number is dropped.
        const int64_t revision = revisionOfName("profile" + text.substr(start, end - start) + ".sav");
        if (revision >= 0) {
            revisions.insert(revision);
        }
        start = end + 1;
    }
    return revisions;
}

// The set is ordered and free of duplicates, so the text is ascending, such as "12,15". An empty
// set writes an empty text, which reads back as no revisions.
void writeUnreadNote(const std::set<int64_t>& revisions)
{
    std::string text;
    for (const int64_t revision : revisions) {
        text += (text.empty() ? "" : ",") + std::to_string(revision);
    }
    if (!preferences::saveInPreferences(kUnreadNote, text, true)) {
        qz::tools::log("[ProfileManager] the list of unreadable saves could not be kept; they stay in the saves "
                       "folder all the same");
    }
}

} // namespace

// ---- instance -------------------------------------------------------------------------------

ProfileManager::ProfileManager()
{
    for (const char* name : kHandledEvents) {
        notifier().addListener(this, name);
    }
}

ProfileManager::~ProfileManager()
{
    *alive = false;
    notifier().removeListenerFromAllEvents(this);
}

ProfileManager& ProfileManager::getInstance()
{
    if (replacement != nullptr) {
        return *replacement;
    }
    // Created on first use and never deleted, so its destructor does not run while the program's
    // other statics are being torn down.
    static ProfileManager* instance = new ProfileManager();
    return *instance;
}

// Null brings the built-in instance back. A profile held by the previous manager is not carried
// over.
void ProfileManager::setInstance(ProfileManager* manager)
{
    replacement = manager;
}

std::shared_ptr<Profile> ProfileManager::currentProfile()
{
    return getInstance().getCurrentProfile();
}

std::shared_ptr<Profile> ProfileManager::getCurrentProfile() const
{
    // The lock covers the copying of the pointer, not later use of the profile. The caller's
    // shared_ptr keeps that profile alive even if another one becomes current meanwhile.
    std::lock_guard<std::mutex> lock(mutex);
    return current;
}

void ProfileManager::setCurrentProfile(std::shared_ptr<Profile> profile)
{
    std::lock_guard<std::mutex> lock(mutex);
    current = std::move(profile);
    // With loaded off, saves, ticks and events do nothing for a profile put in place here.
    // setProfile turns it on only when it fills an empty current. Clearing the pending marks also
    // drops a restore that was waiting and its retry.
    loaded = false;
    restorePending = false;
    fetchPending = false;
    retryIn = 0.0f;
}

// The path is relative to the storage folder: writeFileToStorage takes it as it is, while the
// existence checks pass it through fs::getStoragePath first.
std::string ProfileManager::savePath(int32_t revision)
{
    return std::string(SAVES_FOLDER) + "/profile" + std::to_string(revision) + ".sav";
}

float ProfileManager::getPlayingTimeAccumulator()
{
    return playingTimeAccumulator;
}

// ---- start, loading and the first profile ---------------------------------------------------

void ProfileManager::start()
{
    // The disk comes first: fetchIfOnline does nothing until loaded is set, and the account's copy
    // is then compared with the profile that was read.
    loadProfile();
    if (ProfileHost::get().isNetworkAvailable()) {
        fetchIfOnline();
    }
}

std::vector<ProfileManager::SaveFile> ProfileManager::listSaves() const
{
    std::vector<SaveFile> saves;
    const std::string folder = fs::getStoragePath(SAVES_FOLDER);
    if (fs::isDirectory(folder)) {
        for (const std::string& name : fs::listDirectoryFiles(folder)) {
            const int64_t revision = revisionOfName(name);
            if (revision < 0) {
                // Not a save of ours (a note of the player's, a file of another program):
                // neither read nor removed.
                continue;
            }
            saves.push_back({fs::joinPath(folder, name), static_cast<int32_t>(revision)});
        }
    }
    // Ordered by the revision in the name, never by file time: several saves can fall into
    // one second of the file clock, and file times can be changed by a copy or a restore.
    std::sort(saves.begin(), saves.end(), [](const SaveFile& a, const SaveFile& b) {
        return newerThan({a.revision, a.path}, {b.revision, b.path});
    });
    // The older format comes after every save: those are only written after it was read.
    const std::string legacy = fs::getStoragePath(LEGACY_FILE);
    if (fs::exists(legacy)) {
        saves.push_back({legacy, -1});
    }
    return saves;
}

int32_t ProfileManager::highestSavedRevision() const
{
    const std::vector<SaveFile> saves = listSaves();
    // listSaves puts the highest revision in front. Only names count, so an unreadable save raises
    // the result too; with nothing but the older file the answer is -1, as with no file at all.
    return saves.empty() ? -1 : saves.front().revision;
}

// Moves a damaged save out of the saves folder, so later starts no longer try it. False means the
// file is still in its old place, and the callers then list it as unread so that it is not pruned.
bool ProfileManager::setAside(const std::string& path)
{
    const std::string folder = fs::getStoragePath(DAMAGED_FOLDER);
    if (!fs::isDirectory(folder) && !fs::createDirectory(folder)) {
        qz::tools::log("[ProfileManager] cannot make %s; the damaged save %s stays where it is", folder.c_str(),
                       path.c_str());
        return false;
    }
    std::string target = fs::joinPath(folder, fileName(path));
    // Looks for a free name so that an earlier copy is not replaced: "profile12.sav", then
    // "profile12.sav.1", then "profile12.sav.2".
    for (int n = 1; fs::exists(target); ++n) {
        target = fs::joinPath(folder, fileName(path) + "." + std::to_string(n));
    }
    if (!fs::moveFile(path, target)) {
        qz::tools::log("[ProfileManager] cannot move the damaged save %s; it stays where it is", path.c_str());
        return false;
    }
    qz::tools::log("[ProfileManager] the damaged save %s was moved to %s", path.c_str(), target.c_str());

    // The ten highest revisions stay there.
    std::vector<std::pair<int64_t, std::string>> kept;
    for (const std::string& name : fs::listDirectoryFiles(folder)) {
        // Any ending is accepted here, so "profile12.sav.1" ranks as revision 12 and not among the
        // names without a revision, which are the first to be removed.
        kept.emplace_back(revisionOfName(name, true), name);
    }
    std::sort(kept.begin(), kept.end(), newerThan);
    for (std::size_t i = KEPT_SAVES; i < kept.size(); ++i) {
        fs::removeFile(fs::joinPath(folder, kept[i].second));
    }
    return true;
}

std::vector<std::string> ProfileManager::pruneSaves(const std::string& keep, const std::vector<std::string>& spare)
{
    const std::vector<SaveFile> saves = listSaves();
    // Nothing newer than the save in use ever goes: an unreadable one may read again later.
    int64_t keptRevision = INT64_MAX;
    // If keep is not in the list, as with the empty path passed after a new profile was made,
    // keptRevision stays at its maximum. No save then counts as newer, and only the first
    // KEPT_SAVES and the spared paths are held.
    for (const SaveFile& save : saves) {
        if (save.path == keep) {
            keptRevision = save.revision;
        }
    }
    std::vector<std::string> removed;
    std::vector<std::string> kept;
    for (std::size_t i = 0; i < saves.size(); ++i) {
        const std::string& path = saves[i].path;
        const bool spared = path == keep || std::find(spare.begin(), spare.end(), path) != spare.end();
        const bool newer = saves[i].revision > keptRevision;
        // With ten saves kept, files 30 down to 16 and 18 in use, 30 to 21 stay by count and 20 to
        // 18 by the other two tests; 17 and 16 go unless they are spared.
        if (i < KEPT_SAVES || spared || newer) {
            kept.push_back(path);
        } else {
            removed.push_back(path);
        }
    }
    if (!removed.empty()) {
        // The list is captured by value because the work may run after this function has returned.
        // The paths are fixed by then, so a save written meanwhile is not touched.
        ProfileHost::get().runInBackground(
            [removed] {
                for (const std::string& path : removed) {
                    fs::removeFile(path);
                }
            },
            nullptr);
    }
    return kept;
}

void ProfileManager::loadProfile()
{
    std::shared_ptr<Profile> record;
    SaveFile loadedSave;
    std::vector<std::string> unreadable;
    std::vector<std::string> setAsideSaves;
    std::vector<SaveFile> newerUnreadable;
    const std::vector<SaveFile> saves = listSaves();
    // Goes from the newest save down and stops at the first one that loads, so older saves are not
    // opened here. Every save passed on the way is either kept as unreadable or set aside.
    for (const SaveFile& save : saves) {
        Profile::LoadResult result = Profile::LoadResult::Unreadable;
        std::shared_ptr<Profile> candidate = Profile::createFromFile(save.path, &result);
        if (result == Profile::LoadResult::Loaded) {
            record = std::move(candidate);
            loadedSave = save;
            break;
        }
        if (result == Profile::LoadResult::Unreadable) {
            qz::tools::log("[ProfileManager::loadProfile] %s cannot be read; it is kept as it is", save.path.c_str());
            unreadable.push_back(save.path);
            // Only saves with a revision can be noted, since the note stores numbers. The older
            // format has -1 and is protected just by its place in unreadable.
            if (save.revision >= 0) {
                newerUnreadable.push_back(save);
            }
        } else if (setAside(save.path)) {
            setAsideSaves.push_back(save.path);
        } else {
            unreadable.push_back(save.path);
        }
    }

    std::set<int64_t> noted = readUnreadNote();
    const std::set<int64_t> notedBefore = noted;
    if (record) {
        // This also runs with a profile already current, after a failed fetch. setProfile may then
        // merge the save into that profile and return false, in which case there is nothing to
        // activate.
        if (setProfile(record)) {
            onAdopted();
        }
        // Has to follow setProfile, because it merges into the current profile, and come before
        // the loop below, because it erases the revisions from the loaded one upwards. With 12 and
        // 15 noted and 13 loaded, it drops 15, and the loop puts it back if it still did not read.
        const bool merged = retryUnreadSaves(noted, loadedSave.revision, unreadable);
        for (const SaveFile& save : newerUnreadable) {
            noted.insert(save.revision);
        }
        if (!newerUnreadable.empty()) {
            std::vector<std::string> paths;
            for (const SaveFile& save : newerUnreadable) {
                paths.push_back(save.path);
            }
            qz::tools::log("[ProfileManager::loadProfile] the newest saves (%s) cannot be read: play goes on from %s; "
                           "they are kept and tried again at the next start",
                           joinNames(paths).c_str(), fileName(loadedSave.path).c_str());
            PlayerNotices::post(UNREAD_SAVE_TITLE_KEY, UNREAD_SAVE_TEXT_KEY);
        }
        if (noted != notedBefore) {
            writeUnreadNote(noted);
        }
        bus().postEvent("profile_loaded");
        // The merged progress exists only in memory while its revision has already left the note,
        // so it is saved now instead of at the next interval.
        if (merged) {
            saveProfile();
        }
        // By now unreadable also holds the noted saves that failed again, so passing it as the
        // spare list protects them even when they are older than the kept ones.
        pruneSaves(loadedSave.path, unreadable);
        return;
    }
    qz::tools::log("[ProfileManager::loadProfile] no usable save: a new profile starts (set aside: %s; kept "
                   "unread: %s)",
                   joinNames(setAsideSaves).c_str(), joinNames(unreadable).c_str());
    // Every save was tried: what is left unread is exactly what did not read now.
    noted.clear();
    for (const SaveFile& save : newerUnreadable) {
        noted.insert(save.revision);
    }
    if (!newerUnreadable.empty()) {
        PlayerNotices::post(UNREAD_SAVE_TITLE_KEY, UNREAD_SAVE_TEXT_KEY);
    }
    if (noted != notedBefore) {
        writeUnreadNote(noted);
    }
    createNewProfile();
    pruneSaves(std::string(), unreadable);
}

// Goes through the noted revisions below the loaded one and erases each that is settled: gone,
// merged or set aside. Those still unread stay in noted and are added to unreadable. Returns true
// when at least one was merged into the current profile.
bool ProfileManager::retryUnreadSaves(std::set<int64_t>& noted, int32_t loadedRevision,
                                      std::vector<std::string>& unreadable)
{
    bool merged = false;
    for (auto it = noted.begin(); it != noted.end();) {
        const int64_t revision = *it;
        // When the older format was loaded, loadedRevision is -1 and every noted revision is
        // dropped here; rightly so, since all saves were tried before that file.
        if (revision >= loadedRevision) {
            // The loaded save and those above it were tried in order: the caller notes again
            // the ones that still did not read.
            it = noted.erase(it);
            continue;
        }
        const std::string path = fs::getStoragePath(savePath(static_cast<int32_t>(revision)));
        if (!fs::exists(path)) {
            it = noted.erase(it);
            continue;
        }
        Profile::LoadResult result = Profile::LoadResult::Unreadable;
        std::shared_ptr<Profile> candidate = Profile::createFromFile(path, &result);
        if (result == Profile::LoadResult::Unreadable) {
            qz::tools::log("[ProfileManager::loadProfile] %s still cannot be read; it is kept", path.c_str());
            unreadable.push_back(path);
            ++it;
            continue;
        }
        if (result == Profile::LoadResult::Loaded) {
            // Play went on from an older save while this one could not be read: what it holds
            // is added to the current profile the way a second copy of it is (Profile::merge).
            if (const std::shared_ptr<Profile> profile = getCurrentProfile()) {
                // getCurrentProfile has already released the mutex when this line takes it. Moving
                // the call below the lock would deadlock.
                std::lock_guard<std::mutex> lock(mutex);
                profile->merge(*candidate);
                merged = true;
            }
            qz::tools::log("[ProfileManager::loadProfile] %s reads again: its progress is merged into the current "
                           "profile",
                           path.c_str());
        } else if (!setAside(path)) {
            unreadable.push_back(path);
            ++it;
            continue;
        }
        // Reached once the save has been merged or moved away. Leaving the revision in the note
        // would merge the same save again at each start.
        it = noted.erase(it);
    }
    return merged;
}

// Finishes what setProfile began and must be called after it, with the mutex free. It activates
// the new current profile and ends a restore that was waiting.
void ProfileManager::onAdopted()
{
    if (const std::shared_ptr<Profile> profile = getCurrentProfile()) {
        profile->activate();
        if (restorePending) {
            // The restore is over before the account link runs: what the link shows next (the
            // end of the synchronisation) asks whether a restore still waits.
            restorePending = false;
            retryIn = 0.0f;
            ProfileHost::get().applyPendingAccountLink(*profile);
        }
    }
}

void ProfileManager::createNewProfile()
{
    if (!setProfile(Profile::createDefault())) {
        return;
    }
    onAdopted();
    // Comes after setProfile has set loaded, without which saveProfile refuses, and before the
    // events, so the first save is attempted before they are posted.
    saveProfile();
    bus().postEvent("profile_created");
    bus().postEvent("first_run");
}

// Decides between the current profile and a candidate. True means that the candidate is now
// current and the caller has to run onAdopted; false means that it was null or was merged into the
// current profile, which stays.
bool ProfileManager::setProfile(std::shared_ptr<Profile> candidate)
{
    if (!candidate) {
        return false;
    }
    std::lock_guard<std::mutex> lock(mutex);
    if (!current) {
        current = std::move(candidate);
        loaded = true;
        return true;
    }
    // A restore replaces the current profile outright: nothing of it is merged into the candidate,
    // whichever revision is higher.
    if (restorePending) {
        current = std::move(candidate);
        return true;
    }
    // With 7 current and 9 offered, 9 takes in what 7 holds and becomes current. With 7 offered
    // against 7, or a lower one, the current profile takes in the candidate and stays.
    if (current->getRevision() < candidate->getRevision()) {
        candidate->merge(*current);
        current = std::move(candidate);
        return true;
    }
    current->merge(*candidate);
    return false;
}

// ---- saving ---------------------------------------------------------------------------------

void ProfileManager::saveNow()
{
    if (loaded) {
        saveProfile();
    }
}

bool ProfileManager::saveProfile()
{
    const std::shared_ptr<Profile> profile = getCurrentProfile();
    if (!loaded || !profile || restorePending || (!profile->isDirty() && !profile->getFlags().isDirty())) {
        return false;
    }
    // Reset only when there is something to save. A failed write has therefore to wait for a full
    // interval, while a clean profile leaves the timer running.
    secondsSinceSave = 0.0f;
    // Both marks are cleared before the snapshot is taken, so a change made during the writing
    // raises them again and goes into the next save. Each failure below has to put both back, or
    // the unsaved progress would look saved.
    profile->setDirty(false);
    profile->getFlags().setDirty(false);

    // A save never replaces a file and always comes first at the next start: its revision is
    // above every save on disk, readable or not.
    const int64_t highest = std::max<int64_t>(profile->getRevision(), highestSavedRevision());
    if (highest >= INT32_MAX) {
        qz::tools::log("[ProfileManager::saveProfile] no revision is left above %lld; the profile stays unsaved",
                       static_cast<long long>(highest));
        profile->setDirty(true);
        profile->getFlags().setDirty(true);
        return false;
    }
    std::shared_ptr<Profile> copy;
    {
        std::lock_guard<std::mutex> lock(mutex);
        int32_t revision = static_cast<int32_t>(highest) + 1;
        while (fs::exists(fs::getStoragePath(savePath(revision))) && revision < INT32_MAX) {
            ++revision;
        }
        profile->setRevision(revision);
        // The snapshot is made under the lock; the slow serializing, compressing and writing then
        // work on the copy with the mutex free.
        copy = profile->snapshot();
    }
    std::unique_ptr<JSONNode> node(copy->serialize());
    const std::string text = JSONNode::toString(node.get());
    const std::string name = savePath(copy->getRevision());
    // The file holds the compressed text, whereas the upload below sends the plain JSON of the
    // same snapshot.
    if (!fs::writeFileToStorage(qz::tools::strings::compress(text), name)) {
        qz::tools::log("[ProfileManager::saveProfile] %s could not be written; the profile stays unsaved",
                       fs::getStoragePath(name).c_str());
        profile->setDirty(true);
        profile->getFlags().setDirty(true);
        return false;
    }

    // One report at a time: saves made while one is waiting are not reported. The mark is set
    // before the call because a host may run both functions at once, and setting it afterwards
    // would leave it on for good.
    if (!reportPending) {
        reportPending = true;
        std::weak_ptr<bool> token = alive;
        ProfileHost::get().runInBackground(
            [copy] {
                ProfileHost::ProgressReport report;
                report.kind = ProfileHost::ProgressReport::Kind::Snapshot;
                report.playerLevel = copy->getLevel() + 1;
                // Amounts above INT32_MAX are held there: 3,000,000,000 is reported as 2147483647
                // instead of turning negative.
                report.mana = static_cast<int32_t>(std::min<uint32_t>(copy->getMana(), INT32_MAX));
                report.karma = static_cast<int32_t>(std::min<uint32_t>(copy->getKarma(), INT32_MAX));
                ProfileHost::get().reportProgress(report);
            },
            [this, token] {
                if (!token.expired()) {
                    reportPending = false;
                }
            });
    }
    if (ProfileHost::get().isAccountCreated()) {
        uploadProfile(text);
    }
    return true;
}

// Unlike saveProfile, this returns true when there is nothing to save or saving is not open, so
// false means that a save was attempted and failed.
bool ProfileManager::saveChoice()
{
    const std::shared_ptr<Profile> profile = getCurrentProfile();
    if (!loaded || !profile || restorePending || (!profile->isDirty() && !profile->getFlags().isDirty())) {
        return true;
    }
    return saveProfile();
}

// ---- per tick and events ---------------------------------------------------------------------

void ProfileManager::update(float dt)
{
    if (!loaded) {
        return;
    }
    const std::shared_ptr<Profile> profile = getCurrentProfile();
    playingTimeAccumulator += dt;
    if (playingTimeAccumulator >= PLAYING_TIME_STEP && profile) {
        ProfileFlags& flags = profile->getFlags();
        // setInteger raises the dirty mark. Putting back the earlier value keeps the passing of
        // time alone from causing a save; the counter goes to disk with the next real change.
        const bool wasDirty = flags.isDirty();
        flags.setInteger(kPlayingTimeFlag,
                         flags.getInteger(kPlayingTimeFlag, 0) + static_cast<int32_t>(PLAYING_TIME_STEP));
        if (!wasDirty) {
            flags.setDirty(false);
        }
        // Subtracting keeps the remainder: if the step is 60 s and 61.5 s have gathered, 1.5 s
        // stay. One step is counted per tick, so a very long dt is worked off over the following
        // ticks.
        playingTimeAccumulator -= PLAYING_TIME_STEP;
    }
    secondsSinceSave += dt;
    // After a quiet interval the timer stays past the limit, since saveProfile returns early
    // without resetting it. The first change after that is saved on the next tick.
    if (secondsSinceSave >= SAVE_INTERVAL) {
        saveProfile();
    }
    if (retryIn > 0.0f) {
        retryIn -= dt;
        if (retryIn <= 0.0f) {
            // Cleared before the fetch, because a host that answers at once may set a new retry
            // delay during the call, and clearing afterwards would lose it. Zero means that no
            // retry is waiting.
            retryIn = 0.0f;
            fetchCloudProfile();
        }
    }
    ProfileHost::get().updateStore(dt);
}

void ProfileManager::onEvent(const std::string& name, const qz::tools::Any& data)
{
    if (!loaded) {
        return;
    }
    if (name == "profile_save_requested") {
        saveProfile();
    } else if (name == "network_enabled_event") {
        fetchIfOnline();
    } else if (const std::shared_ptr<Profile> profile = getCurrentProfile()) {
        if (name == "store_item_purchase_completed") {
            profile->onItemPurchaseCompleted(data);
        } else if (name == "store_market_purchase_completed") {
            profile->onMarketPurchaseCompleted(data);
        }
    }
}

// ---- the account's copy ----------------------------------------------------------------------

void ProfileManager::fetchIfOnline()
{
    if (loaded && ProfileHost::get().isAccountCreated()) {
        fetchCloudProfile();
    }
}

void ProfileManager::fetchCloudProfile()
{
    // One request at a time: a second call relies on the answer that is already on its way.
    if (fetchPending) {
        return;
    }
    // Set before callService, since the handler that clears it may run inside the call.
    fetchPending = true;
    std::unique_ptr<JSONNode> body(JSONNode::newObject());
    body->addNodeToObject("userid", JSONNode::newString(ProfileHost::get().getUserId()));
    std::weak_ptr<bool> token = alive;
    ProfileHost::get().callService("/profile/get", JSONNode::toString(body.get()),
                                   [this, token](const ProfileHost::ServiceAnswer& answer) {
                                       if (!token.expired()) {
                                           onProfileAnswer(answer);
                                       }
                                   });
}

void ProfileManager::restoreFromCloud()
{
    // Set before the fetch, because the answer may arrive during the call. If another fetch is
    // already running, its answer then serves as the restore. Until the restore ends, saveProfile
    // writes nothing.
    restorePending = true;
    nextRetryDelay = FIRST_RETRY_DELAY;
    fetchCloudProfile();
}

void ProfileManager::onProfileAnswer(const ProfileHost::ServiceAnswer& answer)
{
    // Cleared first, because the code below can lead to another fetch through a save and a refused
    // upload.
    fetchPending = false;
    if (!answer.succeeded) {
        // A 404 is not retried: loadProfile takes the newest save that reads and, with the restore
        // still pending, adopts it and ends the restore. A failed fetch outside a restore goes the
        // same way and merges the disk's save.
        if (restorePending && answer.httpStatus != 404) {
            // Ask again later, not at once: a service that is down is not asked in a loop.
            retryIn = nextRetryDelay;
            qz::tools::log("[ProfileManager] the restore failed (status %d); asking again in %.0f s", answer.httpStatus,
                           retryIn);
            // The waits double from FIRST_RETRY_DELAY up to LONGEST_RETRY_DELAY; a successful
            // answer or a new restore starts them over.
            nextRetryDelay = std::min(LONGEST_RETRY_DELAY, nextRetryDelay * 2.0f);
            return;
        }
        loadProfile();
        return;
    }
    nextRetryDelay = FIRST_RETRY_DELAY;
    const JSONNode* member = answer.body && answer.body->isObject() ? answer.body->get("profile") : nullptr;
    if (member == nullptr) {
        return;
    }
    std::shared_ptr<Profile> candidate = Profile::createFromJSON(member);
    if (!candidate->isValid()) {
        qz::tools::log("[ProfileManager] the account's copy of the profile does not read; it is ignored");
        return;
    }
    // Both values are read before setProfile and onAdopted: the latter clears restorePending, and
    // the revision has to be the one the account holds, whatever a merge does to the candidate.
    const bool restoring = restorePending;
    const int32_t storedRevision = candidate->getRevision();
    const bool adopted = setProfile(candidate);
    // Whichever copy stays current, it now holds the account's copy: the next upload names it
    // as the copy it replaces.
    if (const std::shared_ptr<Profile> profile = getCurrentProfile()) {
        // The larger value wins, so an answer that arrives late cannot lower the revision already
        // known.
        profile->setCloudRevision(std::max(profile->getCloudRevision(), storedRevision));
    }
    const bool rewrite = rewriteAfterFetch;
    // Used up by one answer, so a refused upload leads to one rewrite and not to one after every
    // later fetch.
    rewriteAfterFetch = false;
    if (!adopted) {
        // An upload was refused because another installation wrote first: the merged profile
        // goes up at once, over that installation's copy.
        if (rewrite) {
            saveProfile();
        }
        return;
    }
    // Activation comes before the events, so listeners find an active profile and no waiting
    // restore. The save comes last and writes the adopted copy under a revision above those on
    // disk.
    onAdopted();
    if (restoring) {
        bus().sendEvent("profile_restored");
    }
    bus().postEvent("profile_loaded");
    saveProfile();
}

void ProfileManager::uploadProfile(const std::string& text)
{
    std::unique_ptr<JSONNode> node(JSONNode::parse(text));
    // The revision is taken from the text being sent, because the current profile may have been
    // saved again under a higher one before the answer comes. Without a readable revision it is
    // -1, which cannot raise the noted value.
    const int32_t revision = node != nullptr && node->isObject() && node->contains_node_at_key("_revision")
                                 ? node->get("_revision")->as_int()
                                 : -1;
    std::weak_ptr<bool> token = alive;
    ProfileHost::get().callService("/profile/update", text,
                                   [this, token, revision](const ProfileHost::ServiceAnswer& answer) {
                                       if (token.expired()) {
                                           return;
                                       }
                                       if (answer.succeeded) {
                                           noteStoredRevision(revision);
                                       }
                                       onUpdateAnswer(answer);
                                   });
}

void ProfileManager::noteStoredRevision(int32_t revision)
{
    if (const std::shared_ptr<Profile> profile = getCurrentProfile()) {
        profile->setCloudRevision(std::max(profile->getCloudRevision(), revision));
    }
}

void ProfileManager::onUpdateAnswer(const ProfileHost::ServiceAnswer& answer)
{
    // On a 409 the account's copy is fetched first: onProfileAnswer merges it, notes its revision
    // and saves again, which uploads the result. The mark is set before the fetch because the
    // answer may come during the call.
    if (!answer.succeeded && answer.httpStatus == 409) {
        rewriteAfterFetch = true;
        fetchIfOnline();
    }
}
