/*
 * Builds the script's path from the mission id and sends progress under that id to a tracker that
 * must outlive this object.
 */
#include "story/MissionScript.h"

#include "progress/MissionTracking.h"

MissionScript::MissionScript(const std::string& missionId, MissionTracking& tracker)
    : StoryLevel(std::string(Mission::FOLDER) + "/" + missionId + ".script"), missionId(missionId), tracker(tracker)
{
}

void MissionScript::onLevelEnd(bool /*withOutro*/)
{
    ended = true;
}

void MissionScript::addProgress(int32_t amount)
{
    tracker.addProgress(missionId, amount, false);
}
