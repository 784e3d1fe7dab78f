/*
 * Uploads and fetches avatar pictures, with the transfer in run() and the report in finish().
 * run() leaves its outcome in error, whose initial value means success, and finish() posts that
 * value, so listeners hear of failures as well.
 */
#include "online/tasks/AvatarTasks.h"

#include "foundation/FileSystem.h"
#include "foundation/GlobalNotifier.h"
#include "foundation/Log.h"
#include "foundation/Strings.h"
#include "online/api/requests/FileRequests.h"
#include "online/api/requests/SendFile.h"

namespace {
// Upload and download must use the same name, or pictures saved by one would not be found by the
// other.
constexpr const char* kAvatarFile = "avatar.png";
}

void CloudSaveAvatarTask::run()
{
    if (picturePath.empty() || !fs::existsInStorage(picturePath)) {
        error = NO_PICTURE;
        return;
    }
    qz::api::requests::files::SendFile send(fs::getStoragePath(picturePath), kAvatarFile, "image/png");
    send.execute();
    if (send.state != qz::api::ApiRequest::OK) error = UPLOAD_FAILED;
}

void CloudSaveAvatarTask::finish()
{
    qz::tools::GlobalNotifier::getInstance().postEvent(
        FINISHED_EVENT, qz::tools::Any(std::make_pair(error, fs::getStoragePath(picturePath))));
}

void DownloadAvatarTask::run()
{
    // A picture already in storage counts as success and is not refreshed.
    if (!picturePath.empty() && fs::existsInStorage(picturePath)) return;
    // A null profile gives an empty owner id.
    const std::string owner = profile ? profile->userId : std::string();
    if (!qz::tools::strings::isSafeId(owner) || picturePath.empty()) {
        qz::tools::log("[DownloadAvatarTask] refused: no usable owner or target");
        error = FAILED;
        return;
    }
    qz::api::requests::files::GetFileFromUser fetch(owner, kAvatarFile, picturePath, false);
    fetch.execute();
    if (fetch.state == qz::api::ApiRequest::OK) return;
    error = fetch.errorCode == 1 ? WRITE_FAILED : fetch.errorCode == 2 ? NOT_FOUND : FAILED;
}

void DownloadAvatarTask::finish()
{
    qz::tools::GlobalNotifier::getInstance().postEvent(FINISHED_EVENT, qz::tools::Any(std::make_pair(error, profile)));
}
