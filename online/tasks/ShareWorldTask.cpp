/*
 * Publishes a world as a chain in which each step runs only if the one before it succeeded: map,
 * thumbnail, public record, own record. Two copies travel through it: publicWorld collects the
 * stored file names and becomes the gallery's record, while world keeps its own file entries and
 * changes only in the last step. Creating and updating the public record can hand over to each
 * other, and the shared counter fallbacks keeps that from going round in circles.
 */
#include "online/tasks/ShareWorldTask.h"

#include <memory>

#include "foundation/GlobalNotifier.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "foundation/Strings.h"
#include "online/api/Api.h"
#include "online/api/requests/DbRequests.h"
#include "online/tasks/CloudSaveWorldTask.h"

using qz::tools::JSONNode;

namespace {

// Whether an answer's body is a JSON object whose "status" is the text "404".
bool saysNotFound(const std::string& body)
{
    bool error = false;
    std::unique_ptr<JSONNode> root(JSONNode::parse(body, &error));
    // A body that does not parse counts as not saying "404", so the request's own state decides
    // then.
    if (error || root == nullptr || !root->isObject() || !root->contains_node_at_key("status")) return false;
    const JSONNode* status = root->get("status");
    // The type is checked before the text is read; a numeric 404 does not match.
    return status != nullptr && status->isString() && status->as_string() == "404";
}

} // namespace

ShareWorldTask::ShareWorldTask(const WorldModel& world) : metaPath(world.getMetaPath()), world(world) {}

// Reading is left to run(), so until then getWorld() gives a default-made world.
ShareWorldTask::ShareWorldTask(const std::string& metaPath) : metaPath(metaPath), loadFromMeta(true) {}

void ShareWorldTask::progress(float percent)
{
    qz::tools::GlobalNotifier::getInstance().postEventFromAnyThread(PROGRESS_EVENT, qz::tools::Any(percent));
}

void ShareWorldTask::run()
{
    // Failure is assumed from the start, so every early return below reports it; only the last
    // step sets 0.
    result = 2;
    if (loadFromMeta &&
        (!CloudSaveWorldTask::waitForFile(metaPath) || !CloudSaveWorldTask::readWorld(metaPath, world))) {
        return;
    }
    progress(10.0f);
    // The copy is taken after the ".meta" file was read; taken earlier it would publish an empty
    // world.
    publicWorld = world;
    // The gallery's copy is versioned by its revision alone: it names no copy it replaces.
    publicWorld.setCloudRevision(-1);
    // The id becomes part of both uploaded file names and the key of both records, so it is
    // checked before anything is sent.
    if (!qz::tools::strings::isSafeId(world.getId())) {
        qz::tools::log("[ShareWorldTask] \"%s\" has no usable cloud id: not shared", world.getTitle().c_str());
        return;
    }
    const bool published =
        uploadMap() && uploadThumbnail() && (world.isPublic ? updatePublicRecord() : createPublicRecord());
    // The own record comes last, so a failed publication does not mark it public in the cloud.
    if (published && updateOwnRecord()) result = 0;
}

bool ShareWorldTask::uploadMap()
{
    progress(25.0f);
    const std::string path = world.getMapPath();
    if (!CloudSaveWorldTask::waitForFile(path)) return false;
    std::string stored;
    if (!CloudSaveWorldTask::uploadFile(path, world.getId() + ".map", "bytes/octetstream", stored)) return false;
    // Only the gallery's copy takes the stored name; the player's world goes on naming its own
    // map.
    publicWorld.setMapFile(stored);
    return true;
}

bool ShareWorldTask::uploadThumbnail()
{
    progress(50.0f);
    std::string stored;
    if (!CloudSaveWorldTask::uploadFile(world.getThumbnailPath(), world.getId() + ".png", "image/png", stored)) {
        return false;
    }
    publicWorld.setThumbnail(stored);
    return true;
}

bool ShareWorldTask::createPublicRecord()
{
    progress(75.0f);
    publicWorld.setId(world.getId());
    publicWorld.isPublic = true;
    qz::api::requests::db::CreateDB create("public_worlds", world.getId(), CloudSaveWorldTask::recordOf(publicWorld));
    const qz::api::Response answer = create.execute();
    if (create.state == qz::api::ApiRequest::OK) return true;
    // The counter is reached only on a 409. That makes it 1, so a "404" from the update that
    // follows finds it used and does not come back here.
    if (answer.status == 409 && fallbacks++ == 0) return updatePublicRecord();
    qz::tools::log("[ShareWorldTask] the public record of \"%s\" could not be created", world.getTitle().c_str());
    return false;
}

bool ShareWorldTask::updatePublicRecord()
{
    progress(75.0f);
    publicWorld.setId(world.getId());
    publicWorld.isPublic = true;
    // With the world at revision 6, an update sends 7, whereas a create reached directly sends 6.
    publicWorld.setRevision(publicWorld.getRevision() + 1);
    qz::api::requests::db::UpdateDB update("public_worlds", world.getId(), CloudSaveWorldTask::recordOf(publicWorld));
    const qz::api::Response answer = update.execute();
    // A missing public record is answered with "status" "404", whether the update counts as
    // done or not: then it is created.
    if (saysNotFound(answer.body) && fallbacks++ == 0) {
        // Undoes the step above, 7 back to 6, so the new record starts at the world's own
        // revision.
        publicWorld.setRevision(publicWorld.getRevision() - 1);
        return createPublicRecord();
    }
    if (update.state == qz::api::ApiRequest::OK) return true;
    qz::tools::log("[ShareWorldTask] the public record of \"%s\" could not be updated", world.getTitle().c_str());
    return false;
}

bool ShareWorldTask::updateOwnRecord()
{
    world.isPublic = true;
    world.setRevision(world.getRevision() + 1);
    // The record names the cloud revision it replaces; once stored, it is the one matched.
    qz::api::requests::db::UpdateDB update("world", world.getId(), CloudSaveWorldTask::recordOf(world));
    const qz::api::Response answer = update.execute();
    if (update.state != qz::api::ApiRequest::OK) {
        qz::tools::log("[ShareWorldTask] the record of \"%s\" could not be marked public (status %d)",
                       world.getTitle().c_str(), answer.status);
        return false;
    }
    // Set only after the record was sent, because the record has to carry the earlier cloud
    // revision.
    world.setCloudRevision(world.getRevision());
    // The file on disk takes the new revision only once the cloud has accepted it.
    if (!CloudSaveWorldTask::writeWorld(metaPath, world)) return false;
    progress(100.0f);
    return true;
}

void ShareWorldTask::finish()
{
    qz::tools::GlobalNotifier::getInstance().postEvent(FINISHED_EVENT,
                                                       qz::tools::Any(std::make_pair(result == 0, world)));
}
