/*
 * Saves a world to the player's cloud beside whatever another installation stored there. run()
 * loads the world if needed and calls save(), which makes one attempt through saveOnce() and a
 * second one when the service reported a conflict. An attempt lists the cloud, detaches the world
 * from a record that has changed, moves its files off taken names, uploads both files and then
 * stores the record. The steps share world, metaPath and refused, and the uploads must precede the
 * record because it holds the service paths they return.
 */
#include "online/tasks/CloudSaveWorldTask.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <set>
#include <thread>

#include "foundation/FileSystem.h"
#include "foundation/GlobalNotifier.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "foundation/Strings.h"
#include "online/api/Api.h"
#include "online/api/requests/DbRequests.h"
#include "online/api/requests/SendFile.h"

using qz::tools::JSONNode;

namespace {

// The last component of a world's file entry (a service path "<player>/<name>" or a name).
std::string fileNameOf(const std::string& entry)
{
    // "p7/Castle.map" gives "Castle.map"; an entry without a slash is returned whole.
    const size_t slash = entry.find_last_of('/');
    return slash == std::string::npos ? entry : entry.substr(slash + 1);
}

} // namespace

// loadFromMeta stays false here, so run() saves this copy and does not read the file again.
CloudSaveWorldTask::CloudSaveWorldTask(const WorldModel& world) : metaPath(world.getMetaPath()), world(world) {}

CloudSaveWorldTask::CloudSaveWorldTask(const std::string& metaPath) : metaPath(metaPath), loadFromMeta(true) {}

bool CloudSaveWorldTask::waitForFile(const std::string& path)
{
    if (path.empty()) return false;
    // The count adds up the sleeps, not measured time: 30000 ms in steps of 20 ms means 1500
    // sleeps before giving up. A file that already exists returns without any sleep.
    for (int waited = 0; !fs::existsInStorage(path); waited += 20) {
        if (waited >= FILE_WAIT_MS) {
            qz::tools::log("[CloudWorld] %s did not appear within %d ms: given up", path.c_str(), FILE_WAIT_MS);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

bool CloudSaveWorldTask::readWorld(const std::string& metaPath, WorldModel& world)
{
    bool failed = false;
    const std::string text = fs::readFileFromStorage(metaPath, failed);
    if (failed) {
        qz::tools::log("[CloudWorld] %s could not be read", metaPath.c_str());
        return false;
    }
    bool error = false;
    std::unique_ptr<JSONNode> root(JSONNode::parse(text, &error));
    if (error || root == nullptr || !root->isObject() || !world.deserialize(root.get())) {
        qz::tools::log("[CloudWorld] %s holds no world", metaPath.c_str());
        return false;
    }
    // The folder comes from where the file was found: "Worlds/Castle.meta" gives "Worlds", and a
    // bare file name gives an empty folder.
    const size_t slash = metaPath.find_last_of('/');
    world.setFolder(slash == std::string::npos ? std::string() : metaPath.substr(0, slash));
    return true;
}

bool CloudSaveWorldTask::writeWorld(const std::string& metaPath, WorldModel& world)
{
    std::unique_ptr<JSONNode> node(world.serialize());
    if (metaPath.empty() || !fs::writeFileToStorage(JSONNode::toString(node.get()), metaPath)) {
        qz::tools::log("[CloudWorld] %s could not be written", metaPath.c_str());
        return false;
    }
    return true;
}

// Both outputs are written selectively: stored changes on success alone, and refused is set when
// the request itself fails. A caller must therefore clear refused beforehand, as save() does.
bool CloudSaveWorldTask::uploadFile(const std::string& path, const std::string& name, const char* contentType,
                                    std::string& stored, const WorldModel* of, bool* refused)
{
    if (path.empty() || name.empty()) return false;
    qz::api::requests::files::SendFile send(fs::getStoragePath(path), name, contentType);
    if (of != nullptr) send.setRevisions(of->getRevision(), of->getCloudRevision());
    const qz::api::Response answer = send.execute();
    // An answer without a stored path counts as a failure too, since the record would have nothing
    // to point to.
    if (send.state != qz::api::ApiRequest::OK || send.storedPath.empty()) {
        qz::tools::log("[CloudWorld] upload of %s failed (status %d)", path.c_str(), answer.status);
        if (refused != nullptr) *refused = answer.status == 409;
        return false;
    }
    stored = send.storedPath;
    return true;
}

// The author is changed in the world itself, so the later writeWorld() puts the same nickname into
// the local file.
JSONNode* CloudSaveWorldTask::recordOf(WorldModel& world)
{
    world.setAuthor(qz::api::getPlayerNickname());
    return world.serialize();
}

bool CloudSaveWorldTask::listCloudWorlds(std::vector<WorldModel>& worlds)
{
    qz::api::requests::db::GetFromUser listing("world", "me", 0, CLOUD_PAGE);
    listing.execute();
    const JSONNode* hits = listing.response != nullptr && listing.response->contains_node_at_key("hits")
                               ? listing.response->get("hits")
                               : nullptr;
    // An unusable listing returns false, whereas an empty one returns true with no worlds added.
    // saveOnce() relies on the difference: it may go on with an empty cloud but not with an
    // unknown one.
    if (listing.state != qz::api::ApiRequest::OK || hits == nullptr || !hits->isArray()) {
        qz::tools::log("[CloudWorld] the cloud worlds could not be listed");
        return false;
    }
    for (const JSONNode* hit : hits->as_array()) {
        WorldModel world;
        if (hit == nullptr || !hit->isObject() || !world.deserialize(hit) ||
            !qz::tools::strings::isSafeId(world.getId())) {
            qz::tools::log("[CloudWorld] a damaged cloud record skipped");
            continue;
        }
        worlds.push_back(world);
    }
    return true;
}

// Names are compared without their folder part, because an entry may be a service path or a plain
// name. If neither file name is taken, the world is left untouched.
bool CloudSaveWorldTask::moveClearOfCloudNames(WorldModel& world, const std::vector<WorldModel>& cloud)
{
    std::set<std::string> taken;
    for (const WorldModel& other : cloud) {
        // The world's own record must not block it, or saving it again would rename it. A world
        // without an id has no record to exclude, so all listed names count as taken.
        if (!world.getId().empty() && other.getId() == world.getId()) continue;
        taken.insert(fileNameOf(other.getMapFile()));
        taken.insert(fileNameOf(other.getThumbnail()));
    }
    if (taken.count(fileNameOf(world.getMapFile())) == 0 && taken.count(fileNameOf(world.getThumbnail())) == 0) {
        return true;
    }

    WorldModel moved = world;
    // The number is added to the original title, so suffixes do not pile up: "Castle" is tried as
    // "Castle (1)", then "Castle (2)". A title is accepted when its files are free both in local
    // storage and in the cloud listing.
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
    // An unreadable thumbnail does not stop the move, but one that was read must also be written.
    bool noThumbnail = false;
    const std::string thumbnailBytes = fs::readFileFromStorage(world.getThumbnailPath(), noThumbnail);
    if (!noThumbnail && !fs::writeFileToStorage(thumbnailBytes, moved.getThumbnailPath())) return false;
    if (!writeWorld(moved.getMetaPath(), moved)) return false;
    fs::removeFromStorage(world.getMetaPath());
    fs::removeFromStorage(world.getMapPath());
    if (!noThumbnail) fs::removeFromStorage(world.getThumbnailPath());
    qz::tools::log("[CloudWorld] \"%s\" moved to \"%s\": its file names belong to another cloud world",
                   world.getTitle().c_str(), moved.getTitle().c_str());
    // Assigned last, because the removals and the log above still need the old paths and title. On
    // the earlier false returns the caller's world is unchanged.
    world = moved;
    return true;
}

void CloudSaveWorldTask::run()
{
    // A world handed over as a copy skips both the wait and the reading. The wait matters when the
    // ".meta" file is still being written at the time the task starts.
    if (loadFromMeta && (!waitForFile(metaPath) || !readWorld(metaPath, world))) {
        result = 2;
        return;
    }
    save();
}

// Makes at most two attempts. A failure other than a conflict ends after the first, and a conflict
// in the second is not tried again.
bool CloudSaveWorldTask::save(const std::vector<WorldModel>* listed)
{
    refused = false;
    if (saveOnce(listed)) return true;
    if (!refused) return false;
    // Saved by another installation after the listing: both are kept, this copy as a world of
    // its own, under a title of its own, listed afresh.
    qz::tools::log("[CloudSaveWorldTask] \"%s\" was saved by another installation meanwhile: both are kept",
                   world.getTitle().c_str());
    refused = false;
    // Without its id the world no longer matches its former cloud record, so that record's file
    // names count as taken and the world moves to a free title. The empty id also leads saveOnce()
    // to createRecord().
    world.setId(std::string());
    world.setCloudRevision(-1);
    // The caller's listing predates the conflict, so a null pointer forces a new one.
    return saveOnce(nullptr);
}

bool CloudSaveWorldTask::saveOnce(const std::vector<WorldModel>* listed)
{
    // Failure is the standing result until the record is stored, which covers the early returns
    // below.
    result = 2;
    std::vector<WorldModel> cloud;
    if (listed != nullptr) {
        cloud = *listed;
    } else if (!listCloudWorlds(cloud)) {
        // Without the listing nothing shows what the save would replace: it stays local.
        return false;
    }
    if (!world.getId().empty()) {
        const auto stored = std::find_if(cloud.begin(), cloud.end(),
                                         [&](const WorldModel& other) { return other.getId() == world.getId(); });
        // Changed in the cloud since this copy last matched it (a copy that never recorded the
        // match: the cloud's is at least as new as this save).
        const bool changedElsewhere =
            stored != cloud.end() && (world.getCloudRevision() >= 0 ? stored->getRevision() != world.getCloudRevision()
                                                                    : stored->getRevision() >= world.getRevision());
        // With a matched revision of 4, a stored 5 means a change elsewhere and a stored 4 does
        // not. With no match recorded and a local revision of 3, a stored 3 counts as changed and
        // a stored 2 does not.
        if (changedElsewhere) {
            qz::tools::log("[CloudSaveWorldTask] \"%s\" changed in the cloud since this copy was synchronised:"
                           " both are kept",
                           world.getTitle().c_str());
            world.setId(std::string());
            world.setCloudRevision(-1);
        }
    }
    // Taken before the move, which replaces the world and with it the path.
    const std::string oldMetaPath = world.getMetaPath();
    if (!moveClearOfCloudNames(world, cloud)) {
        qz::tools::log("[CloudSaveWorldTask] \"%s\" could not be moved clear of the cloud's names: not saved",
                       world.getTitle().c_str());
        return false;
    }
    // The moved world's record is written to its new ".meta" file.
    if (world.getMetaPath() != oldMetaPath) metaPath = world.getMetaPath();
    // The chain stops at the first failing step, so no record is written for files that did not
    // arrive.
    const bool saved = uploadMap() && uploadThumbnail() && (world.getId().empty() ? createRecord() : updateRecord());
    if (saved) result = 0;
    return saved;
}

bool CloudSaveWorldTask::uploadMap()
{
    const std::string path = world.getMapPath();
    if (!waitForFile(path)) return false;
    std::string stored;
    // Passing the world sends its revisions along, and passing refused lets save() recognise a
    // conflict.
    if (!uploadFile(path, qz::tools::strings::lastPathComponent(path), "bytes/octetstream", stored, &world, &refused))
        return false;
    // From here on the world carries the service path, which recordOf() then puts into the record.
    world.setMapFile(stored);
    return true;
}

bool CloudSaveWorldTask::uploadThumbnail()
{
    const std::string path = world.getThumbnailPath();
    std::string stored;
    if (!uploadFile(path, qz::tools::strings::lastPathComponent(path), "image/png", stored, &world, &refused))
        return false;
    world.setThumbnail(stored);
    return true;
}

// Serves new worlds and, with the old id kept, worlds whose record has vanished from the cloud.
bool CloudSaveWorldTask::createRecord()
{
    qz::api::requests::db::CreateDB create("world", world.getId(), recordOf(world));
    create.execute();
    if (create.state != qz::api::ApiRequest::OK || create.id.empty()) {
        qz::tools::log("[CloudSaveWorldTask] the record of \"%s\" could not be created", world.getTitle().c_str());
        return false;
    }
    world.setId(create.id);
    // Set before the file is written, so that the next save finds the id and matched revision and
    // updates this record instead of creating another.
    world.setCloudRevision(world.getRevision());
    return writeWorld(metaPath, world);
}

bool CloudSaveWorldTask::updateRecord()
{
    // The record names the cloud revision it replaces; once stored, it is the one matched.
    qz::api::requests::db::UpdateDB update("world", world.getId(), recordOf(world));
    const qz::api::Response answer = update.execute();
    if (update.state == qz::api::ApiRequest::OK) {
        world.setCloudRevision(world.getRevision());
        return writeWorld(metaPath, world);
    }
    // The record is gone, so there is nothing to conflict with and it is created again.
    if (answer.status == 404) return createRecord();
    // Other statuses, such as 500, leave refused false, so save() reports a failure and makes no
    // second copy.
    refused = answer.status == 409;
    qz::tools::log("[CloudSaveWorldTask] the record of \"%s\" could not be updated (status %d)",
                   world.getTitle().c_str(), answer.status);
    return false;
}

void CloudSaveWorldTask::finish()
{
    // Posted after failures too; the world is as the attempt left it, perhaps with a new title.
    qz::tools::GlobalNotifier::getInstance().postEvent(FINISHED_EVENT,
                                                       qz::tools::Any(std::make_pair(result == 0, world)));
}
