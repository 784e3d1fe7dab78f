#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Serializable.h"
#include "foundation/StringHash.h"
#include "progress/Mission.h"

// The missions of one type: collected ("done"), on offer ("active", at most two after every
// refill; a completed mission stays until collected) and not yet offered ("waiting"). Each
// map is ordered by mission id.
struct MissionPool {
    std::map<std::string, std::unique_ptr<Mission>> done;
    std::map<std::string, std::unique_ptr<Mission>> active;
    std::map<std::string, std::unique_ptr<Mission>> waiting;
};

// The mission tracker that the game owns: the single owner of every mission. It groups them
// into pools by type, keeps two of each pool active, turns game events into progress, queues
// completions, collects (reward popup, level progress, save) and writes and reads the state
// of all missions inside the profile ("missions"). It also holds the level table: how many
// missions the player collects at each level to reach the next one. Main thread only.
//
// "mission_completed" and "mission_collected" carry the mission's id (a std::string): the
// mission itself may be gone by the time the queued event is delivered (a profile adopted
// meanwhile reloads every mission); findMission gives the current one.
class MissionTracking : public Serializable {
public:
    // Loads the level table.
    MissionTracking();
    ~MissionTracking() override;
    MissionTracking(const MissionTracking&) = delete;
    MissionTracking& operator=(const MissionTracking&) = delete;

    // ---- level table ----
    // Empties the level table and fills it from "GameResources/Config/levels.json" (the
    // storage copy first): its array "missionsToLevel", one entry per level from 0.
    void loadMissionsToLevelTable();
    // The number of missions to collect at level i to reach level i + 1 (i below the count).
    int32_t getMissionsToLevel(std::size_t level) const { return missionsToLevel.at(level); }
    std::size_t getLevelCount() const { return missionsToLevel.size(); }
    void setLevelTable(std::vector<int32_t> table) { missionsToLevel = std::move(table); }
    // Counts one collected mission towards the next player level of the current profile.
    void advanceLevelProgress();

    // ---- missions ----
    // A mission for every "Missions/*.meta" of the storage folder, waiting in its pool; then
    // the pools are refilled. Files that do not load are left out (their own log line).
    void loadMissions();
    // Empties the completion queue, deletes every mission, then loads them again.
    void reloadMissions();
    // Whether any mission is held.
    bool hasMissions() const;
    // Activates waiting missions until every pool has two active ones or none waits.
    void fillPools();
    // Activates the waiting mission of that type with the lowest priority (then id); false when
    // none waits.
    bool activateNextMission(const std::string& type);

    // A game event for the active event-driven missions (during a story campaign only those
    // that count for campaigns).
    void onGameEvent(const StringHash& event);
    // Adds progress to the active mission of that id, kept in 0..goal; a mission that becomes
    // complete posts "mission_completed" and, unless noQueue, waits in the completion queue.
    void addProgress(const std::string& missionId, int32_t amount, bool noQueue);
    // Collects an active, complete mission: its reward popup (and the level-up popup after it
    // when this collection completes a level), level progress, a save, the refill,
    // "mission_collected". Anything else is ignored with a log line.
    void collect(Mission* mission);
    // Per-tick work: the completion queue while no popup is open, and the mission scripts.
    void update(float dt);
    // The gameplay scene entered / starts to leave: scripted missions get / lose their scripts.
    void startMissionScripts();
    void stopMissionScripts();

    // The active missions of a pool in id order; empty when there is no such pool.
    std::vector<Mission*> getActiveMissions(const std::string& type) const;
    // The mission of that id in any pool and map; null when there is none.
    Mission* findMission(const std::string& missionId) const;
    const std::map<std::string, MissionPool>& getPools() const { return pools; }
    const std::vector<Mission*>& getCompletionQueue() const { return completionQueue; }
    float getSaveTimer() const { return saveTimer; }

    // {"pools": [{"type", "done": [ids], "active": [saved states]}]} in type order.
    qz::tools::JSONNode* serialize() override;
    // Puts every mission back to waiting, then restores done and active missions from the
    // node and refills the pools; true. Malformed entries are skipped with a log line.
    bool deserialize(const qz::tools::JSONNode* node) override;

    // Counts kept for diagnostics: game events received by name, and updates with their time.
    int getEventCount(const StringHash& event) const
    {
        auto found = eventCounts.find(event);
        return found != eventCounts.end() ? found->second : 0;
    }
    int getUpdateCount() const { return updateCount; }
    float getUpdatedTime() const { return updatedTime; }

    static constexpr const char* LEVEL_TABLE_PATH = "GameResources/Config/levels.json";
    static constexpr int32_t ACTIVE_PER_POOL = 2;
    static constexpr float QUEUE_DELAY = 3.0f;

private:
    // Events and scripts reach a mission during a story campaign only when it counts for
    // campaigns.
    static bool countsNow(const Mission& mission);
    void deleteAllMissions();

    std::vector<int32_t> missionsToLevel;
    std::map<std::string, MissionPool> pools;
    std::vector<Mission*> completionQueue;
    float saveTimer = QUEUE_DELAY;
    std::map<StringHash, int> eventCounts;
    int updateCount = 0;
    float updatedTime = 0.0f;
};
