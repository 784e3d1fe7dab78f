/*
 * Compares the folder's worlds with the cloud's by id and sorts them into work lists before any
 * transfer starts, then works through new downloads, refreshes and uploads in that order. The
 * lists hold pointers into localWorlds and cloudWorlds, so neither vector may grow or shrink while
 * a list into it is still in use.
 */
#include "online/tasks/SyncWorldsTask.h"

#include <memory>

#include "foundation/FileSystem.h"
#include "foundation/Log.h"
#include "online/OnlineManager.h"
#include "online/tasks/CloudSaveWorldTask.h"
#include "online/tasks/DownloadWorldTask.h"

std::vector<std::string>& SyncWorldsTask::filterMetaFiles(const std::vector<std::string>& names,
                                                          std::vector<std::string>& out)
{
    for (const std::string& name : names) {
        // "a.meta" passes; "a.meta.bak" and "a.META" do not.
        const size_t dot = name.find_last_of('.');
        if (dot != std::string::npos && name.compare(dot, std::string::npos, ".meta") == 0) out.push_back(name);
    }
    return out;
}

void SyncWorldsTask::collectLocalWorlds()
{
    std::vector<std::string> names;
    // The listing takes the full storage path, while readWorld() below gets the path relative to
    // storage.
    filterMetaFiles(fs::listDirectoryFiles(fs::getStoragePath(folder)), names);
    for (const std::string& name : names) {
        WorldModel world;
        if (CloudSaveWorldTask::readWorld(fs::joinPath(folder, name), world)) {
            localWorlds.push_back(world);
        } else {
            qz::tools::log("[SyncWorldsTask] %s/%s skipped", folder.c_str(), name.c_str());
        }
    }
}

void SyncWorldsTask::fetchCloudWorlds()
{
    CloudSaveWorldTask::listCloudWorlds(cloudWorlds);
}

void SyncWorldsTask::run()
{
    collectLocalWorlds();
    std::vector<const WorldModel*> localWithId;
    std::vector<WorldModel*> toUpload;
    for (WorldModel& world : localWorlds) {
        if (world.getId().empty()) {
            toUpload.push_back(&world);
        } else {
            localWithId.push_back(&world);
        }
    }
    // An empty listing leaves nothing to download, but worlds without an id are still uploaded in
    // normal mode.
    fetchCloudWorlds();

    std::vector<const WorldModel*> toFetch;
    std::vector<const WorldModel*> toRefresh;
    for (const WorldModel& cloud : cloudWorlds) {
        const WorldModel* local = nullptr;
        for (const WorldModel* candidate : localWithId) {
            if (candidate->getId() == cloud.getId()) {
                local = candidate;
                // If two local files carry the same id, the first one listed is compared.
                break;
            }
        }
        if (local == nullptr) {
            toFetch.push_back(&cloud);
        } else if (local->getRevision() < cloud.getRevision()) {
            // Local 3 against cloud 5 is refreshed; 5 against 5 and 6 against 5 are left alone.
            toRefresh.push_back(&cloud);
        }
    }

    for (const WorldModel* world : toFetch) {
        if (DownloadWorldTask(*world, folder, false).download()) ++downloads;
    }
    // Account sync ends here, before refreshes, uploads and the summary line.
    if (accountSync) return;
    // The cloud record's files and metadata replace the older local copy of the same world.
    for (const WorldModel* world : toRefresh) {
        if (DownloadWorldTask(*world, folder, false).download()) ++downloads;
    }
    // An upload whose file names another cloud world uses moves to a free title first.
    for (WorldModel* world : toUpload) {
        CloudSaveWorldTask upload(*world);
        if (upload.save(&cloudWorlds)) ++uploads;
    }
    // The sizes are those found before the transfers; the two counters hold only the transfers
    // that succeeded.
    qz::tools::log("[SyncWorldsTask] %zu local, %zu cloud: %d downloaded, %d uploaded", localWorlds.size(),
                   cloudWorlds.size(), downloads, uploads);
}

void SyncWorldsTask::finish()
{
    OnlineManager::getInstance()->onSyncFinished(accountSync);
}
