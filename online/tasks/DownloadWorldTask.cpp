/*
 * Settles the local title first, then fetches the map and the thumbnail, and writes the ".meta"
 * file only when both fetches succeeded. The member world keeps the cloud entries to read from
 * while a copy, target, carries the local names to write to; the member takes over that copy once
 * both files are there.
 */
#include "online/tasks/DownloadWorldTask.h"

#include "foundation/FileSystem.h"
#include "foundation/Log.h"
#include "foundation/Strings.h"
#include "online/api/requests/FileRequests.h"
#include "online/tasks/CloudSaveWorldTask.h"

namespace {

// "owner/name" -> (owner, name); both empty when there is no '/'.
std::pair<std::string, std::string> splitEntry(const std::string& entry)
{
    // The last '/' splits: "u1/w7.map" gives "u1" and "w7.map", while "/w7.map" and "u1/" each
    // leave one half empty, which the callers refuse.
    const size_t slash = entry.find_last_of('/');
    if (slash == std::string::npos) return {};
    return {entry.substr(0, slash), entry.substr(slash + 1)};
}

bool fetch(const std::string& entry, const std::string& target, const char* what)
{
    const auto [owner, name] = splitEntry(entry);
    if (owner.empty() || name.empty() || !qz::tools::strings::isSafeId(owner) || target.empty()) {
        qz::tools::log("[DownloadWorldTask] refused %s entry \"%s\"", what, entry.c_str());
        return false;
    }
    qz::api::requests::files::GetFileFromUser request(owner, name, target, false);
    request.execute();
    return request.state == qz::api::ApiRequest::OK;
}

} // namespace

DownloadWorldTask::DownloadWorldTask(const WorldModel& world, const std::string& folder, bool uniqueTitle)
    : world(world), folder(folder), uniqueTitle(uniqueTitle)
{
    // The parameter hides the member here, so this-> is needed to change the task's own copy.
    this->world.setFolder(folder);
}

bool DownloadWorldTask::mayReplaceLocal() const
{
    const std::string metaPath = world.getMetaPath();
    if (!fs::existsInStorage(metaPath)) return true;
    WorldModel local;
    // An unreadable ".meta" is not replaced: which world it belongs to is unknown, so the download
    // moves to a free title.
    if (!CloudSaveWorldTask::readWorld(metaPath, local)) return false;
    // Equal revisions may be replaced: local 4 against cloud 4 passes, local 5 against cloud 4
    // does not.
    return local.getId() == world.getId() && local.getRevision() <= world.getRevision();
}

void DownloadWorldTask::chooseUniqueTitle()
{
    const std::string received = world.getTitle();
    // The number goes on the received title each time, so "Farm" is followed by "Farm (1)" and
    // then "Farm (2)", not "Farm (1) (2)".
    for (int n = 1; fs::existsInStorage(world.getMetaPath()); ++n) {
        world.setTitle(received + " (" + std::to_string(n) + ")");
        titleChanged = true;
    }
}

bool DownloadWorldTask::download()
{
    if (world.getTitle().empty()) {
        qz::tools::log("[DownloadWorldTask] a world without title is not downloaded");
        return false;
    }
    if (!uniqueTitle && !mayReplaceLocal()) {
        WorldModel local;
        // The refusal was for an unreadable file, another id or a newer copy. Reading again
        // singles out the newer copy, the one case that ends the download.
        if (CloudSaveWorldTask::readWorld(world.getMetaPath(), local) && local.getId() == world.getId()) {
            qz::tools::log("[DownloadWorldTask] \"%s\": the local copy is newer; kept", world.getTitle().c_str());
            return false;
        }
        // Another world has that title here: both are kept.
        uniqueTitle = true;
    }
    if (uniqueTitle) chooseUniqueTitle();
    const std::string stem = qz::tools::strings::safeFileStem(world.getTitle());

    const std::string blob = world.getMapFile();
    if (splitEntry(blob).first.empty() || splitEntry(blob).second.empty()) {
        qz::tools::log("[DownloadWorldTask] \"%s\" names no map in the cloud", world.getTitle().c_str());
        return false;
    }
    WorldModel target = world;
    if (titleChanged) target.setMapFile(stem + ".map");
    if (!fetch(blob, target.getMapPath(), "map")) return false;

    const std::string image = world.getThumbnail();
    if (titleChanged) target.setThumbnail(stem + ".png");
    if (!fetch(image, target.getThumbnailPath(), "thumbnail")) return false;

    world = target;
    // This copy now matches the cloud record.
    world.setCloudRevision(world.getRevision());
    return CloudSaveWorldTask::writeWorld(world.getMetaPath(), world);
}
