#pragma once
// Publishes one of the player's worlds to the gallery on a worker of the online manager's
// queue: the map and thumbnail are uploaded as "<id>.map" and "<id>.png", the "public_worlds"
// record is created under the world's id (HTTP 409: updated) or, for a world already public,
// updated (an answer whose "status" is "404": created), and then the player's own "world"
// record is marked public with its revision one higher and its ".meta" rewritten.
//
// Progress goes out as "uploading_progress" (a float: 10, 25, 50, 75 for each record attempt,
// 100), handed over to the main thread in order; finish() posts "online_world_upload_finished"
// with a pair of the success and the player's world. A world without a record id (never saved
// to the cloud) is refused.

#include <cstdint>
#include <string>

#include "foundation/Task.h"
#include "world/WorldModel.h"

class ShareWorldTask : public qz::tools::Task {
public:
    static constexpr const char* PROGRESS_EVENT = "uploading_progress";
    static constexpr const char* FINISHED_EVENT = "online_world_upload_finished";

    explicit ShareWorldTask(const WorldModel& world);
    explicit ShareWorldTask(const std::string& metaPath);

    void run() override;
    void finish() override;

    int32_t getResult() const { return result; }
    const WorldModel& getWorld() const { return world; }
    const WorldModel& getPublicWorld() const { return publicWorld; }

protected:
    // Posts one progress value (from the worker).
    virtual void progress(float percent);

private:
    bool uploadMap();
    bool uploadThumbnail();
    bool createPublicRecord();
    bool updatePublicRecord();
    bool updateOwnRecord();

    std::string metaPath;
    WorldModel world;
    WorldModel publicWorld;
    int32_t result = 0;
    bool loadFromMeta = false;
    // A create answered 409 and an update answered "404" fall back to each other once.
    int fallbacks = 0;
};
