#pragma once
// Brings one cloud world into a storage folder: its map and thumbnail (player files of the
// owner the "blob" and "image" entries name), then its ".meta" file. Used inline by the world
// synchronisation; it reports nothing of its own.
//
// A local world is never lost: with uniqueTitle set, or when the local ".meta" of that title
// holds another world, the download takes the first free title "<title> (n)" and names its
// files after it; a local copy of the same world with a higher revision is left alone.

#include <string>

#include "foundation/Task.h"
#include "world/WorldModel.h"

class DownloadWorldTask : public qz::tools::Task {
public:
    DownloadWorldTask(const WorldModel& world, const std::string& folder, bool uniqueTitle);

    void run() override { download(); }

    // True when the three files were written.
    bool download();

    bool isTitleChanged() const { return titleChanged; }
    const WorldModel& getWorld() const { return world; }

private:
    // Whether the local ".meta" at the world's title may be replaced by this world.
    bool mayReplaceLocal() const;
    void chooseUniqueTitle();

    bool titleChanged = false;
    WorldModel world;
    std::string folder;
    bool uniqueTitle;
};
