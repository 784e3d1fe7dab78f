#include "online/tasks/DeleteCloudWorldTask.h"

#include "foundation/GlobalNotifier.h"
#include "foundation/Log.h"
#include "foundation/Strings.h"
#include "online/api/requests/DbRequests.h"
#include "online/api/requests/FileRequests.h"

namespace {

// The player file a world entry names: its last path component, when it can name a file.
bool deleteCloudFile(const std::string& localPath, const char* what)
{
    const std::string name = qz::tools::strings::lastPathComponent(localPath);
    if (name.empty()) {
        qz::tools::log("[DeleteCloudWorldTask] no %s file to remove", what);
        return false;
    }
    qz::api::requests::files::DeleteFile request(name);
    request.execute();
    return request.state == qz::api::ApiRequest::OK;
}

} // namespace

void DeleteCloudWorldTask::run()
{
    if (world.getId().empty()) {
        result = 0;
        return;
    }
    result = 2;
    // The entries name files by their last component only (a refused name gives no path).
    if (!deleteCloudFile(world.getThumbnailPath(), "thumbnail") || !deleteCloudFile(world.getMapPath(), "map")) {
        return;
    }
    qz::api::requests::db::Delete record("world", world.getId());
    record.execute();
    if (record.state != qz::api::ApiRequest::OK) {
        qz::tools::log("[DeleteCloudWorldTask] the record of \"%s\" could not be removed", world.getTitle().c_str());
        return;
    }
    result = 0;
}

void DeleteCloudWorldTask::finish()
{
    qz::tools::GlobalNotifier::getInstance().postEvent(FINISHED_EVENT, qz::tools::Any(result == 0));
}
