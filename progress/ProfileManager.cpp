#include "progress/ProfileManager.h"

#include <algorithm>
#include <cstdint>

#include "foundation/Compression.h"
#include "foundation/FileSystem.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "progress/Profile.h"

using qz::tools::JSONNode;

namespace {

ProfileManager* replacement = nullptr;
// The playing time gathered towards the next step: one for the program, whatever profile is
// current.
float playingTimeAccumulator = 0.0f;

constexpr const char* kPlayingTimeFlag = "USER_PLAYING_TIME";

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

// Paths sorted by modification time, newest first; equal times keep their order.
void sortNewestFirst(std::vector<std::string>& paths)
{
    std::vector<std::pair<int64_t, std::string>> timed;
    timed.reserve(paths.size());
    for (std::string& path : paths) {
        timed.emplace_back(fs::getModificationTime(path), std::move(path));
    }
    std::stable_sort(timed.begin(), timed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    paths.clear();
    for (auto& [time, path] : timed) {
        paths.push_back(std::move(path));
    }
}

std::string joinNames(const std::vector<std::string>& paths)
{
    std::string text;
    for (const std::string& path : paths) {
        text += (text.empty() ? "" : ", ") + fileName(path);
    }
    return text.empty() ? "nothing" : text;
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
    static ProfileManager* instance = new ProfileManager();
    return *instance;
}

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
    std::lock_guard<std::mutex> lock(mutex);
    return current;
}

void ProfileManager::setCurrentProfile(std::shared_ptr<Profile> profile)
{
    std::lock_guard<std::mutex> lock(mutex);
    current = std::move(profile);
    loaded = false;
    restorePending = false;
    fetchPending = false;
    retryIn = 0.0f;
}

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
    loadProfile();
    if (ProfileHost::get().isNetworkAvailable()) {
        fetchIfOnline();
    }
}

std::vector<std::string> ProfileManager::listSaves() const
{
    std::vector<std::string> paths;
    const std::string folder = fs::getStoragePath(SAVES_FOLDER);
    if (fs::isDirectory(folder)) {
        for (const std::string& name : fs::listDirectoryFiles(folder)) {
            paths.push_back(fs::joinPath(folder, name));
        }
    }
    const std::string legacy = fs::getStoragePath(LEGACY_FILE);
    if (fs::exists(legacy)) {
        paths.push_back(legacy);
    }
    sortNewestFirst(paths);
    return paths;
}

bool ProfileManager::setAside(const std::string& path)
{
    const std::string folder = fs::getStoragePath(DAMAGED_FOLDER);
    if (!fs::isDirectory(folder) && !fs::createDirectory(folder)) {
        qz::tools::log("[ProfileManager] cannot make %s; the damaged save %s stays where it is", folder.c_str(),
                       path.c_str());
        return false;
    }
    std::string target = fs::joinPath(folder, fileName(path));
    for (int n = 1; fs::exists(target); ++n) {
        target = fs::joinPath(folder, fileName(path) + "." + std::to_string(n));
    }
    if (!fs::moveFile(path, target)) {
        qz::tools::log("[ProfileManager] cannot move the damaged save %s; it stays where it is", path.c_str());
        return false;
    }
    qz::tools::log("[ProfileManager] the damaged save %s was moved to %s", path.c_str(), target.c_str());

    std::vector<std::string> kept;
    for (const std::string& name : fs::listDirectoryFiles(folder)) {
        kept.push_back(fs::joinPath(folder, name));
    }
    sortNewestFirst(kept);
    for (std::size_t i = KEPT_SAVES; i < kept.size(); ++i) {
        fs::removeFile(kept[i]);
    }
    return true;
}

std::vector<std::string> ProfileManager::pruneSaves(const std::string& keep, const std::vector<std::string>& spare)
{
    std::vector<std::string> paths = listSaves();
    std::vector<std::string> removed;
    std::vector<std::string> kept;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const bool spared = paths[i] == keep || std::find(spare.begin(), spare.end(), paths[i]) != spare.end();
        if (i < KEPT_SAVES || spared) {
            kept.push_back(paths[i]);
        } else {
            removed.push_back(paths[i]);
        }
    }
    if (!removed.empty()) {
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
    std::string loadedPath;
    std::vector<std::string> unreadable;
    std::vector<std::string> setAsideSaves;
    for (const std::string& path : listSaves()) {
        Profile::LoadResult result = Profile::LoadResult::Unreadable;
        std::shared_ptr<Profile> candidate = Profile::createFromFile(path, &result);
        if (result == Profile::LoadResult::Loaded) {
            record = std::move(candidate);
            loadedPath = path;
            break;
        }
        if (result == Profile::LoadResult::Unreadable) {
            qz::tools::log("[ProfileManager::loadProfile] %s cannot be read; it is kept as it is", path.c_str());
            unreadable.push_back(path);
        } else if (setAside(path)) {
            setAsideSaves.push_back(path);
        } else {
            unreadable.push_back(path);
        }
    }

    if (record) {
        if (setProfile(record)) {
            onAdopted();
        }
        bus().postEvent("profile_loaded");
        pruneSaves(loadedPath, unreadable);
        return;
    }
    qz::tools::log("[ProfileManager::loadProfile] no usable save: a new profile starts (set aside: %s; kept "
                   "unread: %s)",
                   joinNames(setAsideSaves).c_str(), joinNames(unreadable).c_str());
    createNewProfile();
    pruneSaves(std::string(), unreadable);
}

void ProfileManager::onAdopted()
{
    if (const std::shared_ptr<Profile> profile = getCurrentProfile()) {
        profile->activate();
        if (restorePending) {
            ProfileHost::get().applyPendingAccountLink(*profile);
            restorePending = false;
            retryIn = 0.0f;
        }
    }
}

void ProfileManager::createNewProfile()
{
    if (!setProfile(Profile::createDefault())) {
        return;
    }
    onAdopted();
    saveProfile();
    bus().postEvent("profile_created");
    bus().postEvent("first_run");
}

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
    if (restorePending) {
        current = std::move(candidate);
        return true;
    }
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
    secondsSinceSave = 0.0f;
    profile->setDirty(false);
    profile->getFlags().setDirty(false);

    std::shared_ptr<Profile> copy;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // A save never replaces a file: the revision steps past names already taken.
        int32_t revision = profile->getRevision() + 1;
        while (fs::exists(fs::getStoragePath(savePath(revision)))) {
            ++revision;
        }
        profile->setRevision(revision);
        copy = profile->snapshot();
    }
    std::unique_ptr<JSONNode> node(copy->serialize());
    const std::string text = JSONNode::toString(node.get());
    const std::string name = savePath(copy->getRevision());
    if (!fs::writeFileToStorage(qz::tools::strings::compress(text), name)) {
        qz::tools::log("[ProfileManager::saveProfile] %s could not be written; the profile stays unsaved",
                       fs::getStoragePath(name).c_str());
        profile->setDirty(true);
        profile->getFlags().setDirty(true);
        return false;
    }

    if (!reportPending) {
        reportPending = true;
        std::weak_ptr<bool> token = alive;
        ProfileHost::get().runInBackground(
            [copy] {
                ProfileHost::ProgressReport report;
                report.kind = ProfileHost::ProgressReport::Kind::Snapshot;
                report.playerLevel = copy->getLevel() + 1;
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
        const bool wasDirty = flags.isDirty();
        flags.setInteger(kPlayingTimeFlag,
                         flags.getInteger(kPlayingTimeFlag, 0) + static_cast<int32_t>(PLAYING_TIME_STEP));
        if (!wasDirty) {
            flags.setDirty(false);
        }
        playingTimeAccumulator -= PLAYING_TIME_STEP;
    }
    secondsSinceSave += dt;
    if (secondsSinceSave >= SAVE_INTERVAL) {
        saveProfile();
    }
    if (retryIn > 0.0f) {
        retryIn -= dt;
        if (retryIn <= 0.0f) {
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
    if (fetchPending) {
        return;
    }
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
    restorePending = true;
    nextRetryDelay = FIRST_RETRY_DELAY;
    fetchCloudProfile();
}

void ProfileManager::onProfileAnswer(const ProfileHost::ServiceAnswer& answer)
{
    fetchPending = false;
    if (!answer.succeeded) {
        if (restorePending && answer.httpStatus != 404) {
            // Ask again later, not at once: a service that is down is not asked in a loop.
            retryIn = nextRetryDelay;
            qz::tools::log("[ProfileManager] the restore failed (status %d); asking again in %.0f s", answer.httpStatus,
                           retryIn);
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
    const bool restoring = restorePending;
    if (!setProfile(candidate)) {
        return;
    }
    onAdopted();
    if (restoring) {
        bus().sendEvent("profile_restored");
    }
    bus().postEvent("profile_loaded");
    saveProfile();
}

void ProfileManager::uploadProfile(const std::string& text)
{
    std::weak_ptr<bool> token = alive;
    ProfileHost::get().callService("/profile/update", text, [this, token](const ProfileHost::ServiceAnswer& answer) {
        if (!token.expired()) {
            onUpdateAnswer(answer);
        }
    });
}

void ProfileManager::onUpdateAnswer(const ProfileHost::ServiceAnswer& answer)
{
    if (!answer.succeeded && answer.httpStatus == 409) {
        fetchIfOnline();
    }
}
