#pragma once

#include <map>

#include "foundation/StringHash.h"

// The mission tracker that the game owns. Until the missions are built it only counts the
// game events it is given and the time it has been stepped, which is all the main loop needs
// of it.
class MissionTracking {
public:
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

private:
    std::map<StringHash, int> eventCounts;
    int updateCount = 0;
    float updatedTime = 0.0f;
};
