#include "online/tasks/SyncWorldsTask.h"

#include <memory>
#include <set>

#include "foundation/FileSystem.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "foundation/Strings.h"
#include "online/OnlineManager.h"
#include "online/api/requests/DbRequests.h"
#include "online/tasks/CloudSaveWorldTask.h"
#include "online/tasks/DownloadWorldTask.h"

using qz::tools::JSONNode;

namespace {

std::string syncFileName(const std::string& entry)
{
    const size_t slash = entry.find_last_of('/');
    return slash == std::string::npos ? entry : entry.substr(slash + 1);
}

} // namespace

std::vector<std::string>& SyncWorldsTask::filterMetaFiles(const std::vector<std::string>& names,
                                                          std::vector<std::string>& out)
{
    for (const std::string& name : names) {
        const size_t dot = name.find_last_of('.');
        if (dot != std::string::npos && name.compare(dot, std::string::npos, ".meta") == 0) out.push_back(name);
    }
    return out;
}

void SyncWorldsTask::collectLocalWorlds()
{
    std::vector<std::string> names;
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
    qz::api::requests::db::GetFromUser listing("world", "me", 0, CLOUD_PAGE);
    listing.execute();
    if (listing.state != qz::api::ApiRequest::OK || listing.response == nullptr) {
        qz::tools::log("[SyncWorldsTask] the cloud worlds could not be listed");
        return;
    }
    const JSONNode* hits = listing.response->contains_node_at_key("hits") ? listing.response->get("hits") : nullptr;
    if (hits == nullptr || !hits->isArray()) return;
    for (const JSONNode* hit : hits->as_array()) {
        WorldModel world;
        if (hit == nullptr || !hit->isObject() || !world.deserialize(hit) ||
            !qz::tools::strings::isSafeId(world.getId())) {
            qz::tools::log("[SyncWorldsTask] a damaged cloud record skipped");
            continue;
        }
        cloudWorlds.push_back(world);
    }
}

bool SyncWorldsTask::moveClearOfCloudNames(WorldModel& world)
{
    std::set<std::string> taken;
    for (const WorldModel& cloud : cloudWorlds) {
        taken.insert(syncFileName(cloud.getMapFile()));
        taken.insert(syncFileName(cloud.getThumbnail()));
    }
    const std::string map = syncFileName(world.getMapFile());
    const std::string thumbnail = syncFileName(world.getThumbnail());
    if (taken.count(map) == 0 && taken.count(thumbnail) == 0) return true;

    WorldModel moved = world;
    for (int n = 1;; ++n) {
        moved.setTitle(world.getTitle() + " (" + std::to_string(n) + ")");
        const std::string stem = qz::tools::strings::safeFileStem(moved.getTitle());
        moved.setMapFile(stem + ".map");
        moved.setThumbnail(stem + ".png");
        if (!fs::existsInStorage(moved.getMetaPath()) && !fs::existsInStorage(moved.getMapPath()) &&
            !fs::existsInStorage(moved.getThumbnailPath()) && taken.count(stem + ".map") == 0 &&
            taken.count(stem + ".png") == 0) {
            break;
        }
    }
    // New files first; the old ones go only once the moved world is whole.
    bool failed = false;
    const std::string mapBytes = fs::readFileFromStorage(world.getMapPath(), failed);
    if (failed || !fs::writeFileToStorage(mapBytes, moved.getMapPath())) return false;
    bool noThumbnail = false;
    const std::string thumbnailBytes = fs::readFileFromStorage(world.getThumbnailPath(), noThumbnail);
    if (!noThumbnail && !fs::writeFileToStorage(thumbnailBytes, moved.getThumbnailPath())) return false;
    if (!CloudSaveWorldTask::writeWorld(moved.getMetaPath(), moved)) return false;
    fs::removeFromStorage(world.getMetaPath());
    fs::removeFromStorage(world.getMapPath());
    if (!noThumbnail) fs::removeFromStorage(world.getThumbnailPath());
    qz::tools::log("[SyncWorldsTask] \"%s\" moved to \"%s\": its file names belong to another cloud world",
                   world.getTitle().c_str(), moved.getTitle().c_str());
    world = moved;
    return true;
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
    fetchCloudWorlds();

    std::vector<const WorldModel*> toFetch;
    std::vector<const WorldModel*> toRefresh;
    for (const WorldModel& cloud : cloudWorlds) {
        const WorldModel* local = nullptr;
        for (const WorldModel* candidate : localWithId) {
            if (candidate->getId() == cloud.getId()) {
                local = candidate;
                break;
            }
        }
        if (local == nullptr) {
            toFetch.push_back(&cloud);
        } else if (local->getRevision() < cloud.getRevision()) {
            toRefresh.push_back(&cloud);
        }
    }

    for (const WorldModel* world : toFetch) {
        if (DownloadWorldTask(*world, folder, false).download()) ++downloads;
    }
    if (accountSync) return;
    // The cloud record's files and metadata replace the older local copy of the same world.
    for (const WorldModel* world : toRefresh) {
        if (DownloadWorldTask(*world, folder, false).download()) ++downloads;
    }
    for (WorldModel* world : toUpload) {
        if (!moveClearOfCloudNames(*world)) {
            qz::tools::log("[SyncWorldsTask] \"%s\" could not be moved clear: not uploaded", world->getTitle().c_str());
            continue;
        }
        CloudSaveWorldTask upload(*world);
        if (upload.save()) ++uploads;
    }
    qz::tools::log("[SyncWorldsTask] %zu local, %zu cloud: %d downloaded, %d uploaded", localWorlds.size(),
                   cloudWorlds.size(), downloads, uploads);
}

void SyncWorldsTask::finish()
{
    OnlineManager::getInstance()->onSyncFinished(accountSync);
}
