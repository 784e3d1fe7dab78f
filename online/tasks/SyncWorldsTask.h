#pragma once
// Reconciles the worlds of a storage folder with the player's "world" records, by record id and
// revision, on one worker of the online manager's queue:
// - a cloud world with no local world of its id is downloaded (also in account-sync mode);
// - a cloud world newer than its local copy is downloaded over it (normal mode only);
// - a local world without id is uploaded and gets one (normal mode only);
// - equal revisions, a newer local copy and a local world whose record is gone stay as they
//   are. Nothing is ever deleted, here or in the cloud.
// A download whose title is taken here by another world keeps both under unique titles; an
// upload whose file names another cloud world already uses first moves to a free title, so
// that it cannot overwrite that world's files. A damaged ".meta" file or cloud record is
// skipped with a log line; a failed transfer does not stop the others. finish() tells the
// online manager (OnlineManager::onSyncFinished).

#include <string>
#include <vector>

#include "foundation/Task.h"
#include "online/tasks/CloudSaveWorldTask.h"
#include "world/WorldModel.h"

class SyncWorldsTask : public qz::tools::Task {
public:
    // The cloud listing reads this many records, in one request.
    static constexpr int CLOUD_PAGE = CloudSaveWorldTask::CLOUD_PAGE;

    SyncWorldsTask(const std::string& folder, bool accountSync) : accountSync(accountSync), folder(folder) {}

    void run() override;
    void finish() override;

    // Appends the names whose extension (from the last '.') is exactly ".meta", in order.
    static std::vector<std::string>& filterMetaFiles(const std::vector<std::string>& names,
                                                     std::vector<std::string>& out);

    // What the last run did (tests and the log line read them).
    int getDownloads() const { return downloads; }
    int getUploads() const { return uploads; }

private:
    void collectLocalWorlds();
    void fetchCloudWorlds();

    bool accountSync;
    std::string folder;
    std::vector<WorldModel> cloudWorlds;
    std::vector<WorldModel> localWorlds;
    int downloads = 0;
    int uploads = 0;
};
