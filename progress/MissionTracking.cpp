/*
 * Keeps the missions in one pool per type, moves them from waiting to active to done, and counts
 * each collection towards the player's level. loadMissions fills the waiting maps, deserialize
 * puts missions back in their saved places, and fillPools tops up the active maps. Game events end
 * in addProgress, which announces a completion when the goal is reached; the mission stays active
 * until collect pays its reward and frees its place. The pools own the missions, while
 * completionQueue holds plain pointers to them, so the queue has to be emptied before missions are
 * deleted.
 */
#include "progress/MissionTracking.h"

#include <algorithm>
#include <memory>

#include "foundation/FileSystem.h"
#include "foundation/GlobalNotifier.h"
#include "foundation/JSONNode.h"
#include "foundation/Localization.h"
#include "foundation/Log.h"
#include "progress/Profile.h"
#include "progress/ProfileHost.h"
#include "progress/Reward.h"

using qz::tools::JSONNode;

namespace {

qz::tools::GlobalNotifier& notifier()
{
    return qz::tools::GlobalNotifier::getInstance();
}

int32_t shownLevel()
{
    // Levels are stored from 0 and shown from 1, so stored level 4 is reported as 5; without a
    // profile it is 1.
    const std::shared_ptr<Profile> profile = ProfileManager::currentProfile();
    return profile ? profile->getLevel() + 1 : 1;
}

// Moves the mission of that id from one map to another; false when it is not in the first.
bool moveMission(std::map<std::string, std::unique_ptr<Mission>>& from,
                 std::map<std::string, std::unique_ptr<Mission>>& to, const std::string& id)
{
    auto found = from.find(id);
    if (found == from.end()) {
        return false;
    }
    // Moving the unique_ptr leaves the mission at its address, so references to it and the
    // pointers in completionQueue stay good; only the iterator into the old map ends with the
    // erase.
    to[id] = std::move(found->second);
    from.erase(found);
    return true;
}

} // namespace

MissionTracking::MissionTracking()
{
    loadMissionsToLevelTable();
}

MissionTracking::~MissionTracking() = default;

// ---- level table ----------------------------------------------------------------------------

void MissionTracking::loadMissionsToLevelTable()
{
    // Cleared before reading, so a failed load leaves an empty table rather than old numbers.
    // Entry n is the count of missions to collect at stored level n.
    missionsToLevel.clear();
    bool failed = false;
    const std::string text = fs::readFileFromStorageOrBundle(LEVEL_TABLE_PATH, failed);
    if (failed) {
        qz::tools::log("[Profile::loadMissionsToLevelTable] Error while loading missions to level table!");
        return;
    }
    bool error = false;
    std::unique_ptr<JSONNode> root(JSONNode::parse(text, &error));
    if (error || !root || !root->isObject()) {
        qz::tools::log("[MissionTracking::loadMissionsToLevelTable] %s is not a JSON object", LEVEL_TABLE_PATH);
        return;
    }
    const JSONNode* table = root->get("missionsToLevel");
    if (table == nullptr || !table->isArray()) {
        qz::tools::log("[MissionTracking::loadMissionsToLevelTable] %s has no array \"missionsToLevel\"",
                       LEVEL_TABLE_PATH);
        return;
    }
    for (const JSONNode* entry : table->as_array()) {
        missionsToLevel.push_back(entry->as_int());
    }
}

// Takes one mission off the count to the next level and, when that runs out, raises the level and
// loads the next count from the table. With the table {3, 5}, level 0 and 1 remaining, the count
// drops to 0, the level becomes 1, level 2 is reported and 5 missions remain.
void MissionTracking::advanceLevelProgress()
{
    const std::shared_ptr<Profile> profile = ProfileManager::currentProfile();
    if (!profile) {
        return;
    }
    // Counted against this tracker's own table: past its last level nothing counts, whichever
    // tracker the profile's host knows.
    int32_t remaining = profile->getMissionsToNextLevel(missionsToLevel.size());
    if (remaining == -1) {
        return;
    }
    int32_t level = profile->getLevel();
    remaining -= 1;
    if (remaining < 1) {
        level += 1;
        notifier().postEvent("player_level_changed");
        ProfileHost::ProgressReport report;
        report.kind = ProfileHost::ProgressReport::Kind::PlayerLevel;
        report.playerLevel = level + 1;
        ProfileHost::get().reportProgress(report);
        remaining = level >= 0 && static_cast<std::size_t>(level) < missionsToLevel.size()
                        ? missionsToLevel[static_cast<std::size_t>(level)]
                        : 0;
    }
    profile->setLevel(level);
    profile->setMissionsToNextLevel(remaining);
    profile->markDirty();
}

// ---- missions -------------------------------------------------------------------------------

bool MissionTracking::hasMissions() const
{
    for (const auto& [type, pool] : pools) {
        if (!pool.done.empty() || !pool.active.empty() || !pool.waiting.empty()) {
            return true;
        }
    }
    return false;
}

void MissionTracking::loadMissions()
{
    const std::string suffix = ".meta";
    // The copies made at start; where a copy failed, the game's own file in its place.
    for (const std::string& fileName : fs::listStorageDirectoryFiles(Mission::FOLDER)) {
        if (fileName.find(suffix) == std::string::npos || fileName.size() < suffix.size()) {
            continue;
        }
        const std::string id = fileName.substr(0, fileName.size() - suffix.size());
        auto mission = std::make_unique<Mission>(id, this);
        if (!mission->isLoaded()) {
            continue;
        }
        MissionPool& pool = pools[mission->getType()];
        pool.waiting[id] = std::move(mission);
    }
    fillPools();
}

void MissionTracking::deleteAllMissions()
{
    // Emptied first: its pointers would dangle once the pools destroy the missions.
    completionQueue.clear();
    pools.clear();
}

void MissionTracking::reloadMissions()
{
    deleteAllMissions();
    loadMissions();
}

void MissionTracking::fillPools()
{
    for (auto& [type, pool] : pools) {
        // Tops up only: a pool restored from a save with more than ACTIVE_PER_POOL missions keeps
        // them all, and one with too few waiting stays short.
        while (pool.active.size() < static_cast<std::size_t>(ACTIVE_PER_POOL)) {
            if (!activateNextMission(type)) {
                break;
            }
        }
    }
}

// Picks the waiting mission with the lowest priority number, makes it active, starts its timer and
// reports it. Of "a" with 2, "b" with 1 and "c" with 1, "b" goes first.
bool MissionTracking::activateNextMission(const std::string& type)
{
    MissionPool& pool = pools[type];
    if (pool.waiting.empty()) {
        return false;
    }
    // The map is in id order, so the first of the lowest priority wins ties.
    auto best = pool.waiting.begin();
    for (auto it = pool.waiting.begin(); it != pool.waiting.end(); ++it) {
        if (it->second->getPriority() < best->second->getPriority()) {
            best = it;
        }
    }
    // A copy, because moveMission erases the map node that holds the key and the id is used again
    // afterwards.
    const std::string id = best->first;
    moveMission(pool.waiting, pool.active, id);
    Mission& mission = *pool.active[id];
    mission.startTimer();

    ProfileHost::ProgressReport report;
    report.kind = ProfileHost::ProgressReport::Kind::MissionStarted;
    report.description = mission.getDescription();
    report.type = mission.getType();
    report.playerLevel = shownLevel();
    ProfileHost::get().reportProgress(report);

    // Outside the gameplay scene a scripted mission stays without a script and gets one from
    // startMissionScripts; for an event mission the call creates nothing.
    if (ProfileHost::get().isGameplaySceneRunning() || !mission.isScripted()) {
        mission.resetScript();
    }
    return true;
}

// While story mode runs, only missions marked forCampaign count; outside it, all do.
bool MissionTracking::countsNow(const Mission& mission)
{
    return mission.isForCampaign() || !ProfileHost::get().isStoryModeRunning();
}

void MissionTracking::onGameEvent(const StringHash& event)
{
    ++eventCounts[event];
    // Progress changes no map, so the walk is safe.
    for (auto& [type, pool] : pools) {
        for (auto& [id, mission] : pool.active) {
            if (!mission->isScripted() && countsNow(*mission)) {
                mission->onGameEvent(event);
            }
        }
    }
}

// Adds the amount to an active mission and, on the step that reaches the goal, queues it, posts
// "mission_completed" and reports it. Missions that are waiting, done or unknown are ignored. With
// noQueue the event and the report still go out, but update requests no save for it.
void MissionTracking::addProgress(const std::string& missionId, int32_t amount, bool noQueue)
{
    Mission* mission = nullptr;
    for (auto& [type, pool] : pools) {
        auto found = pool.active.find(missionId);
        if (found != pool.active.end()) {
            mission = found->second.get();
            break;
        }
    }
    if (mission == nullptr) {
        return;
    }
    const bool wasCompleted = mission->isCompleted();
    const int64_t sum = static_cast<int64_t>(mission->getProgress()) + amount;
    // Summed in 64 bits and held in 0..goal: progress 2 of 3 plus 5 stores 3, and a negative
    // amount stops at 0. The inner max keeps the upper bound from falling below the lower one,
    // which clamp requires.
    mission->setProgress(static_cast<int32_t>(std::clamp<int64_t>(sum, 0, std::max(0, mission->getGoal()))));
    // Only the change from incomplete to complete goes on, so further units at the goal announce
    // nothing.
    if (wasCompleted || !mission->isCompleted()) {
        return;
    }
    if (!noQueue) {
        completionQueue.push_back(mission);
        // Each new completion restarts the wait for the whole queue.
        saveTimer = QUEUE_DELAY;
    }
    notifier().postEvent("mission_completed", qz::tools::Any(mission->getId()));

    ProfileHost::ProgressReport report;
    report.kind = ProfileHost::ProgressReport::Kind::MissionCompleted;
    report.description = mission->getDescription();
    report.type = mission->getType();
    // Play time is in seconds here: 150 elapsed gives 2 minutes.
    report.minutes = mission->getElapsedPlayTime() / 60;
    report.playerLevel = shownLevel();
    ProfileHost::get().reportProgress(report);
}

void MissionTracking::collect(Mission* mission)
{
    if (mission == nullptr) {
        return;
    }
    auto poolIt = pools.find(mission->getType());
    // A second call finds the mission in done and stops here, so a reward is paid once. The
    // pointer must still be alive, since its type and id are read for the check.
    if (poolIt == pools.end() || poolIt->second.active.count(mission->getId()) == 0 ||
        poolIt->second.active.at(mission->getId()).get() != mission || !mission->isCompleted()) {
        qz::tools::log("[MissionTracking::collect] mission %s is not active and complete; nothing is collected",
                       mission->getId().c_str());
        return;
    }
    MissionPool& pool = poolIt->second;
    const std::string id = mission->getId();
    mission->deleteScript();
    moveMission(pool.active, pool.done, id);
    completionQueue.erase(std::remove(completionQueue.begin(), completionQueue.end(), mission), completionQueue.end());

    const int32_t mana = mission->getManaReward();
    const int32_t karma = mission->getKarmaReward();
    ProfileHost::RewardPopup popup;
    if (mana > 0) {
        popup.first = Reward("mana", static_cast<float>(mana));
    }
    // A single reward sits in first: karma alone goes there, and it takes second only when mana is
    // paid too.
    if (karma > 0) {
        (mana < 1 ? popup.first : popup.second) = Reward("karma", static_cast<float>(karma));
    }
    popup.twoRewards = mana >= 1 && karma >= 1;
    Localization& texts = Localization::getInstance();
    popup.title = texts.get("Generic/CollectedMissionTitle");
    popup.info = texts.get("Generic/CollectedMissionDescription");
    popup.button = texts.get("Generic/CollectedMissionDismiss");
    const std::shared_ptr<Profile> profile = ProfileManager::currentProfile();
    // Read before advanceLevelProgress changes the count: 1 remaining means that this collection
    // raises the level.
    const bool levelUp = profile && profile->getMissionsToNextLevel(missionsToLevel.size()) == 1;
    if (levelUp) {
        popup.onClose = [] { ProfileHost::get().showLevelUp(); };
    }
    if (!ProfileHost::get().showRewardPopup(popup)) {
        // Without screens the rewards are granted at once: a collection never loses them.
        for (const Reward* reward : {&popup.first, &popup.second}) {
            if (!reward->isEmpty()) {
                reward->grant();
            }
        }
        if (popup.onClose) {
            popup.onClose();
        }
    }

    ProfileHost::ProgressReport report;
    report.kind = ProfileHost::ProgressReport::Kind::MissionCollected;
    report.description = mission->getDescription();
    report.type = mission->getType();
    report.mana = mana;
    report.karma = karma;
    report.playerLevel = shownLevel();
    ProfileHost::get().reportProgress(report);

    advanceLevelProgress();
    if (profile) {
        profile->requestSave();
    }
    // The move to done freed a place, which the next waiting mission takes before
    // "mission_collected" is posted.
    fillPools();
    notifier().postEvent("mission_collected", qz::tools::Any(id));
}

void MissionTracking::update(float dt)
{
    ++updateCount;
    updatedTime += dt;
    // One queue entry is handled per QUEUE_DELAY, newest first, and the wait runs only while
    // popups are closed. A mission marked noSave is dropped without a save request.
    if (!completionQueue.empty() && ProfileHost::get().arePopupsClosed()) {
        saveTimer -= dt;
        if (saveTimer <= 0.0f) {
            saveTimer = QUEUE_DELAY;
            Mission* latest = completionQueue.back();
            completionQueue.pop_back();
            if (latest->shouldSave()) {
                if (const std::shared_ptr<Profile> profile = ProfileManager::currentProfile()) {
                    profile->markDirty();
                    profile->requestSave();
                }
            }
        }
    }
    for (auto& [type, pool] : pools) {
        for (auto& [id, mission] : pool.active) {
            mission->update(dt);
        }
    }
}

void MissionTracking::startMissionScripts()
{
    for (auto& [type, pool] : pools) {
        for (auto& [id, mission] : pool.active) {
            if (mission->isScripted() && countsNow(*mission)) {
                mission->resetScript();
            }
        }
    }
}

void MissionTracking::stopMissionScripts()
{
    for (auto& [type, pool] : pools) {
        for (auto& [id, mission] : pool.active) {
            // Uses the same filter as startMissionScripts, evaluated at the time of this call.
            if (mission->isScripted() && countsNow(*mission)) {
                mission->deleteScript();
            }
        }
    }
}

std::vector<Mission*> MissionTracking::getActiveMissions(const std::string& type) const
{
    std::vector<Mission*> missions;
    auto found = pools.find(type);
    if (found != pools.end()) {
        for (const auto& [id, mission] : found->second.active) {
            missions.push_back(mission.get());
        }
    }
    return missions;
}

Mission* MissionTracking::findMission(const std::string& missionId) const
{
    for (const auto& [type, pool] : pools) {
        for (const auto* map : {&pool.active, &pool.done, &pool.waiting}) {
            auto found = map->find(missionId);
            if (found != map->end()) {
                return found->second.get();
            }
        }
    }
    return nullptr;
}

// ---- saved state ----------------------------------------------------------------------------

JSONNode* MissionTracking::serialize()
{
    // Waiting missions are not written: whatever is in neither list is waiting again after a load.
    // Done missions need only their id, active ones their progress and start time.
    JSONNode* root = JSONNode::newObject();
    JSONNode* list = JSONNode::newArray();
    for (auto& [type, pool] : pools) {
        JSONNode* entry = JSONNode::newObject();
        entry->addNodeToObject("type", JSONNode::newString(type));
        JSONNode* done = JSONNode::newArray();
        for (const auto& [id, mission] : pool.done) {
            done->addNodeToArray(JSONNode::newString(id));
        }
        entry->addNodeToObject("done", done);
        JSONNode* active = JSONNode::newArray();
        for (const auto& [id, mission] : pool.active) {
            active->addNodeToArray(mission->serialize());
        }
        entry->addNodeToObject("active", active);
        list->addNodeToArray(entry);
    }
    root->addNodeToObject("pools", list);
    return root;
}

// Puts missions that are already loaded back in their saved places. All return to waiting first,
// then the saved ids are moved out, and free places are filled. Without a usable node only the
// first and last steps happen. The result is true in each case.
bool MissionTracking::deserialize(const JSONNode* node)
{
    for (auto& [type, pool] : pools) {
        for (auto& [id, mission] : pool.done) {
            pool.waiting[id] = std::move(mission);
        }
        pool.done.clear();
        for (auto& [id, mission] : pool.active) {
            mission->deleteScript();
            pool.waiting[id] = std::move(mission);
        }
        pool.active.clear();
    }
    completionQueue.clear();

    const JSONNode* list = node != nullptr && node->isObject() ? node->get("pools") : nullptr;
    if (list != nullptr && list->isArray()) {
        for (const JSONNode* entry : list->as_array()) {
            const JSONNode* type = entry->isObject() ? entry->get("type") : nullptr;
            if (type == nullptr || !type->isString()) {
                qz::tools::log("[MissionTracking::deserialize] a saved pool without a text \"type\" is skipped");
                continue;
            }
            MissionPool& pool = pools[type->as_string()];
            if (const JSONNode* done = entry->get("done"); done != nullptr && done->isArray()) {
                // An id with no waiting mission is passed over in silence, such as one whose file
                // is gone. Done is read before active, so a mission in both lists ends as done.
                for (const JSONNode* id : done->as_array()) {
                    if (id->isString()) {
                        moveMission(pool.waiting, pool.done, id->as_string());
                    } else {
                        qz::tools::log("[MissionTracking::deserialize] a done mission id that is no text is skipped");
                    }
                }
            }
            if (const JSONNode* active = entry->get("active"); active != nullptr && active->isArray()) {
                for (const JSONNode* saved : active->as_array()) {
                    const JSONNode* id = saved->isObject() ? saved->get("id") : nullptr;
                    if (id == nullptr || !id->isString()) {
                        qz::tools::log("[MissionTracking::deserialize] an active mission without a text \"id\" is "
                                       "skipped");
                        continue;
                    }
                    auto found = pool.waiting.find(id->as_string());
                    if (found == pool.waiting.end()) {
                        continue;
                    }
                    // Restored before the move: when it fails the mission stays in waiting, where
                    // fillPools can still pick it.
                    if (!found->second->deserialize(saved)) {
                        continue;
                    }
                    // Taken before the move, which invalidates found but not the mission itself.
                    // The timer is not restarted, so a saved start time holds.
                    Mission& mission = *found->second;
                    moveMission(pool.waiting, pool.active, id->as_string());
                    if (ProfileHost::get().isGameplaySceneRunning() || !mission.isScripted()) {
                        mission.resetScript();
                    }
                }
            }
        }
    }
    fillPools();
    return true;
}
