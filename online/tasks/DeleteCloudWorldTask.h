#pragma once
// Removes a world's cloud copy on a worker of the online manager's queue: its thumbnail file,
// its map file, then its "world" record, stopping at the first failure. A world without a
// record id has nothing in the cloud and counts as removed. finish() posts
// "online_world_cloudsave_delete_finished" with a bool, the success.

#include <cstdint>

#include "foundation/Task.h"
#include "world/WorldModel.h"

class DeleteCloudWorldTask : public qz::tools::Task {
public:
    static constexpr const char* FINISHED_EVENT = "online_world_cloudsave_delete_finished";

    explicit DeleteCloudWorldTask(const WorldModel& world) : world(world) {}

    void run() override;
    void finish() override;

    int32_t getResult() const { return result; }

private:
    WorldModel world;
    int32_t result = 0;
};
