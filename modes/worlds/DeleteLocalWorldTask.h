#pragma once

#include <string>

#include "foundation/Task.h"
#include "world/WorldModel.h"

// Removes a world's three local files (thumbnail, map, metadata, in that order) on a worker of
// the online layer's background queue, then posts "local_world_delete_finished" with a bool:
// true when all three are gone. A file that is already missing counts as removed, and so does
// the thumbnail of a record that names none. Only files of the world folders in storage are
// removed, never a directory.
class DeleteLocalWorldTask : public qz::tools::Task {
public:
    static constexpr const char* FINISHED_EVENT = "local_world_delete_finished";

    // The files the record names.
    explicit DeleteLocalWorldTask(const WorldModel& record);
    // The files of the world whose metadata lies at that storage path; the record is read from
    // it when the task runs. An unreadable file still has its three files removed by stem, and
    // the task reports false.
    explicit DeleteLocalWorldTask(const std::string& metaPath);

    void run() override;
    void finish() override;

    bool getResult() const { return result; }
    const WorldModel& getRecord() const { return record; }

    // The storage folders that hold worlds: the worlds folder (given) and the quests'.
    static bool isWorldFolder(const std::string& folder, const std::string& worlds);
    // Removes one file of a world folder from storage: true when it is gone (or was never
    // there). Refused (false, logged) for an empty path, a path outside the world folders, a
    // name that is no plain file name and a directory.
    static bool removeWorldFile(const std::string& path, const std::string& worlds);

private:
    // Reads the record from the metadata path; false (the stem's files removed) when that fails.
    bool loadRecord();

    bool result = false;
    std::string metaPath;
    WorldModel record;
    bool fromPath = false;
    // The worlds folder, read on the main thread when the task is made.
    std::string worlds;
};

// The storage folder of the player's worlds ("game/paths/worlds", "Worlds" when unset).
std::string worldsFolder();
