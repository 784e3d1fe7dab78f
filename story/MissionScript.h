#pragma once

#include <string>

#include "progress/Mission.h"
#include "story/StoryLevel.h"

class MissionTracking;

// The script of a scripted mission, "Missions/<id>.script": a story level that runs while the
// gameplay scene is up and reports its progress ("script/progress") to the mission tracker. It
// never wins or loses a level: its end only marks it ended, and it has no defeat.
class MissionScript : public StoryLevel, public MissionScriptRunner {
public:
    MissionScript(const std::string& missionId, MissionTracking& tracker);

    void onLevelEnd(bool withOutro) override;
    bool isDefeated() const override { return false; }
    void step(float dt) override { StoryLevel::update(dt); }

    // Adds progress to the mission (through the completion queue).
    void addProgress(int32_t amount);
    const std::string& getMissionId() const { return missionId; }

private:
    std::string missionId;
    MissionTracking& tracker;
};
