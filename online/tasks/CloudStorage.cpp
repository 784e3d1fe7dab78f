/*
 * Wraps cloud jobs for worlds into tasks and hands them to the online manager. Saving and sharing
 * keep no state here, while syncing guards against a second synchronisation.
 */
#include "online/tasks/CloudStorage.h"

#include "foundation/ConfigManager.h"
#include "foundation/Strings.h"
#include "online/OnlineManager.h"
#include "online/tasks/CloudSaveWorldTask.h"
#include "online/tasks/ShareWorldTask.h"
#include "online/tasks/SyncWorldsTask.h"
#include "world/WorldModel.h"

void CloudStorage::saveWorld(const std::string& path)
{
    // "Worlds/Castle.map" and "Worlds/Castle.meta" both lead to "Worlds/Castle.meta".
    OnlineManager::getInstance()->addTask(new CloudSaveWorldTask(qz::tools::strings::removeExtension(path) + ".meta"));
}

void CloudStorage::shareWorld(const std::string& metaPath)
{
    OnlineManager::getInstance()->addTask(new ShareWorldTask(metaPath));
}

void CloudStorage::shareWorldModel(const WorldModel& world)
{
    OnlineManager::getInstance()->addTask(new ShareWorldTask(world));
}

void CloudStorage::syncWorlds(bool showProgress)
{
    if (syncing) return;
    std::string folder = ConfigManager::getString("game/paths/worlds");
    if (folder.empty()) folder = "Worlds";
    OnlineManager::getInstance()->addTask(new SyncWorldsTask(folder, showProgress));
    // Stays set until setSyncing(false) is called; until then further requests are dropped.
    syncing = true;
}
