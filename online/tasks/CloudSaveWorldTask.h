#pragma once
// Copies one of the player's worlds to the player's cloud storage on a worker of the online
// manager's background queue: the map and the thumbnail are uploaded as player files, then the
// "world" record is created (a world without id) or updated (HTTP 404: created again with the
// same id). A successful record step rewrites the world's ".meta" file with the record id, the
// service paths of the two files and the record's revision. finish() posts
// "online_world_cloudsave_finished" with a pair of the success and the world.
//
// Nothing another installation of the account put in the cloud is replaced: first the cloud
// worlds are listed; when the world's record has changed since this copy last matched it, or
// a new world's file names belong to another cloud world, the world moves to a free title and
// is saved as a new world beside the other one (as the synchronisation keeps both). Each file
// and the record name the cloud revision this copy last matched, so that the service refuses
// them (HTTP 409) when another installation saved the world in the meantime, after the
// listing; the world is then saved beside the other one in the same way.
//
// The static steps are shared by the publication and the synchronisation, which run them on
// their own worker.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/Task.h"
#include "world/WorldModel.h"

class CloudSaveWorldTask : public qz::tools::Task {
public:
    static constexpr const char* FINISHED_EVENT = "online_world_cloudsave_finished";
    // The cloud listing reads this many records, in one request.
    static constexpr int CLOUD_PAGE = 1000;
    // How long a task waits for a file the main thread is still writing.
    static constexpr int FILE_WAIT_MS = 30000;

    explicit CloudSaveWorldTask(const WorldModel& world);
    // The world is read from its ".meta" file in storage when the task runs.
    explicit CloudSaveWorldTask(const std::string& metaPath);

    void run() override;
    void finish() override;

    // The steps without the queue (the synchronisation runs them inline, with the cloud
    // worlds it has listed already): true when saved.
    bool save(const std::vector<WorldModel>* listed = nullptr);

    int32_t getResult() const { return result; }
    const WorldModel& getWorld() const { return world; }

    // ---- steps shared by the cloud tasks ------------------------------------------------
    // Waits (checking every 20 ms, up to FILE_WAIT_MS) until the storage file exists.
    static bool waitForFile(const std::string& path);
    // Reads a world from a ".meta" file in storage: false (logged) when it is missing,
    // unreadable or no world. The world's folder is the file's folder.
    static bool readWorld(const std::string& metaPath, WorldModel& world);
    // Writes the world's JSON to a ".meta" path in storage.
    static bool writeWorld(const std::string& metaPath, WorldModel& world);
    // Uploads a storage file under a name; the service path is stored in `stored`. A file of
    // a world names the world (its revision and cloud revision); `refused` then tells whether
    // the service refused the upload because another installation wrote the file since.
    static bool uploadFile(const std::string& path, const std::string& name, const char* contentType,
                           std::string& stored, const WorldModel* of = nullptr, bool* refused = nullptr);
    // The world's JSON with the author set to the player's nickname.
    static qz::tools::JSONNode* recordOf(WorldModel& world);
    // The player's "world" records; false (logged) when they could not be listed. Damaged
    // records are skipped.
    static bool listCloudWorlds(std::vector<WorldModel>& worlds);
    // Gives a world a free title whose files no other cloud world uses (the world's own record,
    // by id, excepted), moving its local files; false when they could not be moved.
    static bool moveClearOfCloudNames(WorldModel& world, const std::vector<WorldModel>& cloud);

private:
    bool saveOnce(const std::vector<WorldModel>* listed);
    bool uploadMap();
    bool uploadThumbnail();
    bool createRecord();
    bool updateRecord();

    std::string metaPath;
    WorldModel world;
    int32_t result = 0;
    bool loadFromMeta = false;
    // A step was refused because another installation saved the world since this copy
    // last matched the cloud.
    bool refused = false;
};
