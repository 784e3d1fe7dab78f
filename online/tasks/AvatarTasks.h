#pragma once
// Profile pictures between the storage folder and the service's player files, where every
// player's avatar is "avatar.png". CloudSaveAvatarTask uploads the player's own picture and
// posts "user_avatar_cloudsave_finished" (a pair of its error and the picture's full storage
// path); DownloadAvatarTask fetches another player's picture into storage unless it is there
// already and posts "user_avatar_download_finished" (a pair of its error and the profile).

#include <cstdint>
#include <string>

#include "foundation/Task.h"
#include "online/api/requests/ProfileBase.h"

class CloudSaveAvatarTask : public qz::tools::Task {
public:
    static constexpr const char* FINISHED_EVENT = "user_avatar_cloudsave_finished";
    // 0 uploaded, 1 no picture in storage, 2 the upload failed.
    enum CloudSaveAvatarError : int32_t { UPLOADED = 0, NO_PICTURE = 1, UPLOAD_FAILED = 2 };

    CloudSaveAvatarTask(std::string accountId, std::string picturePath)
        : accountId(std::move(accountId)), picturePath(std::move(picturePath))
    {
    }

    void run() override;
    void finish() override;
    CloudSaveAvatarError getError() const { return error; }

private:
    std::string accountId;
    std::string picturePath;
    CloudSaveAvatarError error = UPLOADED;
};

class DownloadAvatarTask : public qz::tools::Task {
public:
    static constexpr const char* FINISHED_EVENT = "user_avatar_download_finished";
    // 0 in storage, 1 the local write failed, 2 the service has no such file, 3 anything else
    // (also an account id that cannot name the owner).
    enum DownloadAvatarError : int32_t { IN_STORAGE = 0, WRITE_FAILED = 1, NOT_FOUND = 2, FAILED = 3 };

    DownloadAvatarTask(qz::api::requests::social::ProfilePtr profile, std::string picturePath)
        : profile(std::move(profile)), picturePath(std::move(picturePath))
    {
    }

    void run() override;
    void finish() override;
    DownloadAvatarError getError() const { return error; }

private:
    qz::api::requests::social::ProfilePtr profile;
    std::string picturePath;
    DownloadAvatarError error = IN_STORAGE;
};
