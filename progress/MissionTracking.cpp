#include "progress/MissionTracking.h"

#include <memory>

#include "foundation/FileSystem.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"

MissionTracking::MissionTracking()
{
    loadMissionsToLevelTable();
}

void MissionTracking::loadMissionsToLevelTable()
{
    missionsToLevel.clear();
    bool failed = false;
    const std::string text = fs::readFileFromStorageOrBundle(LEVEL_TABLE_PATH, failed);
    if (failed) {
        qz::tools::log("[Profile::loadMissionsToLevelTable] Error while loading missions to level table!");
        return;
    }
    bool error = false;
    std::unique_ptr<qz::tools::JSONNode> root(qz::tools::JSONNode::parse(text, &error));
    if (error || !root || !root->isObject()) {
        qz::tools::log("[MissionTracking::loadMissionsToLevelTable] %s is not a JSON object", LEVEL_TABLE_PATH);
        return;
    }
    const qz::tools::JSONNode* table = root->get("missionsToLevel");
    if (table == nullptr || !table->isArray()) {
        qz::tools::log("[MissionTracking::loadMissionsToLevelTable] %s has no array \"missionsToLevel\"",
                       LEVEL_TABLE_PATH);
        return;
    }
    for (const qz::tools::JSONNode* entry : table->as_array()) {
        missionsToLevel.push_back(entry->as_int());
    }
}
