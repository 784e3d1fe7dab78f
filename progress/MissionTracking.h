#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "foundation/StringHash.h"

// The mission tracker that the game owns. It holds the level table: how many missions the
// player collects at each level to reach the next one. Until the missions are built it only
// counts the game events it is given and the time it has been stepped, which is all the main
// loop needs of it.
class MissionTracking {
public:
    // Loads the level table.
    MissionTracking();

    // Empties the level table and fills it from "GameResources/Config/levels.json" (the
    // storage copy first): its array "missionsToLevel", one entry per level from 0.
    void loadMissionsToLevelTable();
    // The number of missions to collect at level i to reach level i + 1 (i below the count).
    int32_t getMissionsToLevel(std::size_t level) const { return missionsToLevel.at(level); }
    std::size_t getLevelCount() const { return missionsToLevel.size(); }

    // A game event for the unfinished, event-driven missions.
    void onGameEvent(const StringHash& event) { ++eventCounts[event]; }
    // Per-tick mission work.
    void update(float dt)
    {
        ++updateCount;
        updatedTime += dt;
    }

    int getEventCount(const StringHash& event) const
    {
        auto found = eventCounts.find(event);
        return found != eventCounts.end() ? found->second : 0;
    }
    int getUpdateCount() const { return updateCount; }
    float getUpdatedTime() const { return updatedTime; }

    static constexpr const char* LEVEL_TABLE_PATH = "GameResources/Config/levels.json";

private:
    std::vector<int32_t> missionsToLevel;
    std::map<StringHash, int> eventCounts;
    int updateCount = 0;
    float updatedTime = 0.0f;
};
