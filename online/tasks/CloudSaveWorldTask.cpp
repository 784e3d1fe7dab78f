#include "online/tasks/CloudSaveWorldTask.h"

#include <chrono>
#include <memory>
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

CloudSaveWorldTask::CloudSaveWorldTask(const WorldModel& world) : metaPath(world.getMetaPath()), world(world) {}

CloudSaveWorldTask::CloudSaveWorldTask(const std::string& metaPath) : metaPath(metaPath), loadFromMeta(true) {}

bool CloudSaveWorldTask::waitForFile(const std::string& path)
{
    if (path.empty()) return false;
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

bool CloudSaveWorldTask::uploadFile(const std::string& path, const std::string& name, const char* contentType,
                                    std::string& stored)
{
    if (path.empty() || name.empty()) return false;
    qz::api::requests::files::SendFile send(fs::getStoragePath(path), name, contentType);
    send.execute();
    if (send.state != qz::api::ApiRequest::OK || send.storedPath.empty()) {
        qz::tools::log("[CloudWorld] upload of %s failed", path.c_str());
        return false;
    }
    stored = send.storedPath;
    return true;
}

JSONNode* CloudSaveWorldTask::recordOf(WorldModel& world)
{
    world.setAuthor(qz::api::getPlayerNickname());
    return world.serialize();
}

void CloudSaveWorldTask::run()
{
    if (loadFromMeta && (!waitForFile(metaPath) || !readWorld(metaPath, world))) {
        result = 2;
        return;
    }
    save();
}

bool CloudSaveWorldTask::save()
{
    result = 2;
    const bool saved = uploadMap() && uploadThumbnail() && (world.getId().empty() ? createRecord() : updateRecord());
    if (saved) result = 0;
    return saved;
}

bool CloudSaveWorldTask::uploadMap()
{
    const std::string path = world.getMapPath();
    if (!waitForFile(path)) return false;
    std::string stored;
    if (!uploadFile(path, qz::tools::strings::lastPathComponent(path), "bytes/octetstream", stored)) return false;
    world.setMapFile(stored);
    return true;
}

bool CloudSaveWorldTask::uploadThumbnail()
{
    const std::string path = world.getThumbnailPath();
    std::string stored;
    if (!uploadFile(path, qz::tools::strings::lastPathComponent(path), "image/png", stored)) return false;
    world.setThumbnail(stored);
    return true;
}

bool CloudSaveWorldTask::createRecord()
{
    qz::api::requests::db::CreateDB create("world", world.getId(), recordOf(world));
    create.execute();
    if (create.state != qz::api::ApiRequest::OK || create.id.empty()) {
        qz::tools::log("[CloudSaveWorldTask] the record of \"%s\" could not be created", world.getTitle().c_str());
        return false;
    }
    world.setId(create.id);
    return writeWorld(metaPath, world);
}

bool CloudSaveWorldTask::updateRecord()
{
    qz::api::requests::db::UpdateDB update("world", world.getId(), recordOf(world));
    const qz::api::Response answer = update.execute();
    if (update.state == qz::api::ApiRequest::OK) return writeWorld(metaPath, world);
    if (answer.status == 404) return createRecord();
    qz::tools::log("[CloudSaveWorldTask] the record of \"%s\" could not be updated", world.getTitle().c_str());
    return false;
}

void CloudSaveWorldTask::finish()
{
    qz::tools::GlobalNotifier::getInstance().postEvent(FINISHED_EVENT,
                                                       qz::tools::Any(std::make_pair(result == 0, world)));
}
