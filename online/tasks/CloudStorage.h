#pragma once
// The online manager's front for the player's worlds in the cloud: it queues cloud saves,
// publications and the synchronisation of all worlds on the manager's background queue. At
// most one synchronisation is queued or running at a time.

#include <string>

class WorldModel;

class CloudStorage {
public:
    virtual ~CloudStorage() = default;

    // Queues the cloud save of the world whose file (map or ".meta") lies at that storage path.
    void saveWorld(const std::string& path);
    // Queues the publication of the world of a ".meta" path, or of a copy of a world.
    void shareWorld(const std::string& metaPath);
    void shareWorldModel(const WorldModel& world);
    // Queues a synchronisation of the worlds folder unless one is under way.
    void syncWorlds(bool showProgress);

    bool isSyncing() const { return syncing; }
    void setSyncing(bool value) { syncing = value; }

private:
    bool syncing = false;
};
