// The player's worlds in the cloud against the real service on loopback: a cloud save, a share
// that the gallery search of another player finds with the same map bytes, a second share that
// updates, the deletion of the cloud copy, a share interrupted by a killed service, and two
// installations logged into one account that synchronise both ways by revision, and whose
// cloud saves keep each other's worlds. The tasks run
// their steps on the test's thread, as a queue worker would.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/FileSystem.h"
#include "foundation/JSONNode.h"
#include "online/api/Api.h"
#include "online/api/requests/AccountRequests.h"
#include "online/api/requests/DbRequests.h"
#include "online/api/requests/FileRequests.h"
#include "online/tasks/AvatarTasks.h"
#include "online/tasks/CloudSaveWorldTask.h"
#include "online/tasks/DeleteCloudWorldTask.h"
#include "online/tasks/ShareWorldTask.h"
#include "online/tasks/SyncWorldsTask.h"
#include "server/ServiceOptions.h"
#include "support/RestClientHarness.h"
#include "support/ServiceFixture.h"
#include "support/TempStorage.h"
#include "world/WorldModel.h"

namespace {

using testsupport::RestClientHarness;
using testsupport::ServiceReply;

// A share that keeps its progress values and may act at one of them.
class RecordingShare : public ShareWorldTask {
public:
    using ShareWorldTask::ShareWorldTask;
    std::vector<float> values;
    std::function<void(float)> at;

protected:
    void progress(float percent) override
    {
        values.push_back(percent);
        if (at) at(percent);
    }
};

class CloudWorldsServiceTest : public testsupport::ServiceFixture {
protected:
    void SetUp() override { startService(); }

    // A new installation of the game logged in to the service (its storage becomes current).
    std::unique_ptr<RestClientHarness> install()
    {
        auto client = std::make_unique<RestClientHarness>(service->baseUrl());
        client->storage.writeBundleFile(qz::api::CONFIG_FILE,
                                        "{\"base-url\": \"" + service->baseUrl() + "\", \"handshake-salt\": \"" +
                                            service::defaultHandshakeSalt() + "\", \"kivid-passphrase\": \"" +
                                            service::defaultKividPassphrase() + "\"}");
        client->newRun();
        EXPECT_EQ(client->login(), qz::api::AuthStatus::Authorized);
        return client;
    }

    // A world saved in the storage's worlds folder: "<title>.meta", ".map" and ".png".
    static void writeLocalWorld(const RestClientHarness& client, const std::string& title, const std::string& map,
                                int revision = 0)
    {
        WorldModel world;
        world.setFolder("Worlds");
        world.setTitle(title);
        world.setMapFile(title + ".map");
        world.setThumbnail(title + ".png");
        world.setRevision(revision);
        ASSERT_TRUE(CloudSaveWorldTask::writeWorld(world.getMetaPath(), world));
        client.storage.writeStorageFile("Worlds/" + title + ".map", map);
        client.storage.writeStorageFile("Worlds/" + title + ".png", "PNG of " + title);
    }
    // Saves a world of the worlds folder to the cloud, as a queue worker would; the world as the
    // save left it in saved. True when it was saved.
    static bool cloudSave(const std::string& title, WorldModel* saved = nullptr)
    {
        CloudSaveWorldTask save("Worlds/" + title + ".meta");
        save.run();
        if (saved != nullptr) *saved = save.getWorld();
        return save.getResult() == 0;
    }
    // The player changes a world (its revision one up, a new map) and saves it to the cloud.
    static bool changeAndCloudSave(const RestClientHarness& client, const std::string& title, const std::string& map,
                                   WorldModel* saved = nullptr)
    {
        WorldModel world = localWorld(title);
        world.setRevision(world.getRevision() + 1);
        if (!CloudSaveWorldTask::writeWorld(world.getMetaPath(), world)) return false;
        client.storage.writeStorageFile("Worlds/" + title + ".map", map);
        return cloudSave(title, saved);
    }
    static WorldModel localWorld(const std::string& title)
    {
        WorldModel world;
        EXPECT_TRUE(CloudSaveWorldTask::readWorld("Worlds/" + title + ".meta", world)) << title;
        return world;
    }
    static std::string localMap(const std::string& title)
    {
        bool failed = false;
        const std::string bytes = fs::readFileFromStorage(localWorld(title).getMapPath(), failed);
        return failed ? std::string("<missing>") : bytes;
    }
    // The titles of the ".meta" files of the worlds folder, sorted.
    static std::vector<std::string> localTitles()
    {
        std::vector<std::string> names;
        SyncWorldsTask::filterMetaFiles(fs::listDirectoryFiles(fs::getStoragePath("Worlds")), names);
        for (std::string& name : names) name = name.substr(0, name.size() - 5);
        std::sort(names.begin(), names.end());
        return names;
    }
    // The player's own "world" records, as the game lists them.
    static std::vector<WorldModel> cloudWorlds()
    {
        qz::api::requests::db::GetFromUser listing("world", "me", 0, 1000);
        listing.execute();
        std::vector<WorldModel> worlds;
        EXPECT_EQ(listing.state, qz::api::ApiRequest::OK);
        if (listing.response == nullptr) return worlds;
        for (const qz::tools::JSONNode* hit : listing.response->get("hits")->as_array()) worlds.emplace_back(hit);
        return worlds;
    }
    // The gallery search of another player for a term.
    static std::vector<std::shared_ptr<qz::tools::JSONNode>> gallery(testsupport::ServiceClient& player,
                                                                     const std::string& term)
    {
        const ServiceReply found = player.post("/world/search", "{\"term\":" + testsupport::jsonText(term) +
                                                                    ",\"difficulty\":\"all\",\"from\":0,\"size\":20}");
        std::vector<std::shared_ptr<qz::tools::JSONNode>> hits;
        EXPECT_TRUE(found.ok()) << found.body;
        if (found.get("hits") == nullptr) return hits;
        for (const qz::tools::JSONNode* hit : found.get("hits")->as_array()) {
            hits.emplace_back(hit->deepCopy());
        }
        return hits;
    }
    static std::string textOf(const qz::tools::JSONNode* node, const char* key)
    {
        return node->contains_node_at_key(key) ? node->get(key)->as_string() : std::string();
    }

    // The password the service mailed for an account.
    std::string mailedPassword(const std::string& email) const { return service->mailedPassword(email); }
    template <class R, class... Args>
    static bool send(RestClientHarness& client, Args&&... args)
    {
        auto request = qz::api::Api::call<R>(std::forward<Args>(args)..., nullptr);
        return client.runUntilDone(request) && request->state == qz::api::ApiRequest::OK;
    }
};

TEST_P(CloudWorldsServiceTest, SavedWorldsAreSharedFoundByAnotherPlayerSharedAgainAndDeleted)
{
    std::unique_ptr<RestClientHarness> client = install();
    writeLocalWorld(*client, "Sand castle", std::string("MAP\0bytes\n\xff", 11));
    const std::string metaPath = "Worlds/Sand castle.meta";

    CloudSaveWorldTask save(metaPath);
    save.run();
    ASSERT_EQ(save.getResult(), 0);
    const std::string id = localWorld("Sand castle").getId();
    ASSERT_FALSE(id.empty()) << "the record id is written into the .meta file";
    EXPECT_EQ(localMap("Sand castle"), std::string("MAP\0bytes\n\xff", 11)) << "the local map is still found";
    CloudSaveWorldTask again(metaPath);
    again.run();
    ASSERT_EQ(again.getResult(), 0);
    EXPECT_EQ(localWorld("Sand castle").getId(), id) << "a second save updates the record";
    ASSERT_EQ(cloudWorlds().size(), 1u);

    RecordingShare share(metaPath);
    share.run();
    ASSERT_EQ(share.getResult(), 0);
    EXPECT_EQ(share.values, (std::vector<float>{10, 25, 50, 75, 100}));
    const WorldModel shared = localWorld("Sand castle");
    EXPECT_TRUE(shared.isPublic);
    EXPECT_EQ(shared.getRevision(), 1);

    // Another player finds it in the gallery, with the same map bytes.
    std::unique_ptr<testsupport::ServiceClient> visitor = newPlayer();
    std::vector<std::shared_ptr<qz::tools::JSONNode>> hits = gallery(*visitor, "sand castle");
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(textOf(hits[0].get(), "id"), id);
    const std::string blob = textOf(hits[0].get(), "blob");
    ASSERT_NE(blob.find('/'), std::string::npos) << blob;
    const ServiceReply map = visitor->get("/getplayerfile/" + blob);
    ASSERT_EQ(map.status, 200);
    EXPECT_EQ(map.body, localMap("Sand castle"));

    // Sharing again updates the public record instead of adding one.
    RecordingShare second(metaPath);
    second.run();
    ASSERT_EQ(second.getResult(), 0);
    EXPECT_EQ(second.values, (std::vector<float>{10, 25, 50, 75, 100}));
    hits = gallery(*visitor, "sand castle");
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0]->get("revision")->as_double(), 2.0) << "one above the shared world's revision";
    EXPECT_EQ(localWorld("Sand castle").getRevision(), 2);

    // The deletion removes the record and its files; a world never saved to the cloud counts as
    // removed without a request.
    DeleteCloudWorldTask remove(localWorld("Sand castle"));
    remove.run();
    EXPECT_EQ(remove.getResult(), 0);
    EXPECT_TRUE(cloudWorlds().empty());
    for (const char* name : {"Sand castle.map", "Sand castle.png"}) {
        qz::api::requests::files::GetFileFromUser file(qz::api::getPlayerId(), name, "probe.bin", false);
        file.execute();
        EXPECT_EQ(file.errorCode, 2) << name << " is gone";
    }
    EXPECT_TRUE(fs::existsInStorage(metaPath)) << "the cloud task touches no local file";
    WorldModel local;
    local.setTitle("Never saved");
    DeleteCloudWorldTask nothing(local);
    nothing.run();
    EXPECT_EQ(nothing.getResult(), 0);
}

TEST_P(CloudWorldsServiceTest, AShareCutByAKilledServiceLeavesTheWorldAndTheNextShareWorks)
{
    std::unique_ptr<RestClientHarness> client = install();
    writeLocalWorld(*client, "Volcano", "lava lava lava");
    const std::string metaPath = "Worlds/Volcano.meta";
    CloudSaveWorldTask save(metaPath);
    save.run();
    ASSERT_EQ(save.getResult(), 0);
    const std::string metaBefore = testsupport::TempStorage::readAll(fs::getStoragePath(metaPath));

    RecordingShare cut(metaPath);
    cut.at = [&](float percent) {
        if (percent == 50) service->kill();
    };
    cut.run();
    EXPECT_EQ(cut.getResult(), 2);
    EXPECT_EQ(cut.values, (std::vector<float>{10, 25, 50}));
    EXPECT_EQ(testsupport::TempStorage::readAll(fs::getStoragePath(metaPath)), metaBefore);
    EXPECT_EQ(localMap("Volcano"), "lava lava lava");

    ASSERT_TRUE(service->start()) << service->getError();
    client->newRun();
    ASSERT_EQ(client->login(), qz::api::AuthStatus::Authorized);
    RecordingShare next(metaPath);
    next.run();
    ASSERT_EQ(next.getResult(), 0);
    std::unique_ptr<testsupport::ServiceClient> visitor = newPlayer();
    EXPECT_EQ(gallery(*visitor, "volcano").size(), 1u);
}

TEST_P(CloudWorldsServiceTest, TwoInstallationsOfOneAccountSynchroniseBothWaysByRevision)
{
    std::unique_ptr<RestClientHarness> desktop = install();
    ASSERT_TRUE(send<qz::api::requests::account::Create>(*desktop, "Ada", "ada@example.org"));
    const std::string password = mailedPassword("ada@example.org");
    ASSERT_FALSE(password.empty());
    writeLocalWorld(*desktop, "Castle", "desktop castle");
    writeLocalWorld(*desktop, "Bridge", "desktop bridge");
    {
        SyncWorldsTask sync("Worlds", false);
        sync.run();
        EXPECT_EQ(sync.getUploads(), 2);
        EXPECT_EQ(sync.getDownloads(), 0);
    }
    const std::string castleId = localWorld("Castle").getId();
    const std::string bridgeId = localWorld("Bridge").getId();
    ASSERT_FALSE(castleId.empty());
    ASSERT_FALSE(bridgeId.empty());

    {
        // The laptop has a "Castle" of its own, never saved to the cloud.
        std::unique_ptr<RestClientHarness> laptop = install();
        ASSERT_TRUE(send<qz::api::requests::account::Login>(*laptop, "ada@example.org", password));
        writeLocalWorld(*laptop, "Castle", "laptop castle");
        // A damaged .meta file is skipped.
        laptop->storage.writeStorageFile("Worlds/Broken.meta", "{not json");
        SyncWorldsTask sync("Worlds", false);
        sync.run();
        EXPECT_EQ(sync.getDownloads(), 2);
        EXPECT_EQ(sync.getUploads(), 1);
        // Both castles are kept, under unique titles.
        EXPECT_EQ(localTitles(), (std::vector<std::string>{"Bridge", "Broken", "Castle (1)", "Castle (2)"}));
        EXPECT_EQ(localWorld("Castle (1)").getId(), castleId);
        EXPECT_EQ(localMap("Castle (1)"), "desktop castle");
        EXPECT_EQ(localMap("Castle (2)"), "laptop castle");
        EXPECT_EQ(localMap("Bridge"), "desktop bridge");

        // The laptop changes the bridge: a new revision in the cloud.
        ASSERT_TRUE(changeAndCloudSave(*laptop, "Bridge", "laptop bridge"));
        ASSERT_EQ(cloudWorlds().size(), 3u);
    }

    // Back on the desktop: the laptop's castle arrives, the newer bridge replaces the old one,
    // the desktop's castle (same revision as its cloud record) is left alone.
    desktop->newRun();
    ASSERT_EQ(desktop->login(), qz::api::AuthStatus::Authorized);
    ASSERT_TRUE(send<qz::api::requests::account::Login>(*desktop, "ada@example.org", password));
    SyncWorldsTask sync("Worlds", false);
    sync.run();
    EXPECT_EQ(sync.getUploads(), 0);
    EXPECT_EQ(sync.getDownloads(), 2);
    EXPECT_EQ(localTitles(), (std::vector<std::string>{"Bridge", "Castle", "Castle (2)"}));
    EXPECT_EQ(localMap("Castle"), "desktop castle");
    EXPECT_EQ(localMap("Castle (2)"), "laptop castle");
    EXPECT_EQ(localMap("Bridge"), "laptop bridge");
    EXPECT_EQ(localWorld("Bridge").getRevision(), 1);

    // Nothing newer in the cloud: a local copy with a higher revision is not replaced, and the
    // account sync only fetches.
    WorldModel bridge = localWorld("Bridge");
    bridge.setRevision(7);
    ASSERT_TRUE(CloudSaveWorldTask::writeWorld(bridge.getMetaPath(), bridge));
    desktop->storage.writeStorageFile("Worlds/Bridge.map", "desktop bridge 7");
    writeLocalWorld(*desktop, "Fresh", "fresh");
    SyncWorldsTask accountSync("Worlds", true);
    accountSync.run();
    EXPECT_EQ(accountSync.getDownloads() + accountSync.getUploads(), 0);
    EXPECT_EQ(localMap("Bridge"), "desktop bridge 7");
    EXPECT_TRUE(localWorld("Fresh").getId().empty());
}

TEST_P(CloudWorldsServiceTest, ACloudSaveKeepsBothWhenAnotherInstallationUploadedTheWorldSinceItsLastSync)
{
    std::unique_ptr<RestClientHarness> desktop = install();
    ASSERT_TRUE(send<qz::api::requests::account::Create>(*desktop, "Ada", "ada@example.org"));
    const std::string password = mailedPassword("ada@example.org");
    writeLocalWorld(*desktop, "Tower", "desktop tower");
    ASSERT_TRUE(cloudSave("Tower"));
    const std::string towerId = localWorld("Tower").getId();
    // The cloud's bytes of a world's map, as the game downloads them.
    auto cloudMap = [](const WorldModel& world) {
        const size_t slash = world.getMapFile().find('/');
        qz::api::requests::files::GetFileFromUser get(world.getMapFile().substr(0, slash),
                                                      world.getMapFile().substr(slash + 1), "probe.bin");
        get.execute();
        bool failed = get.state != qz::api::ApiRequest::OK;
        const std::string bytes = failed ? std::string() : fs::readFileFromStorage("probe.bin", failed);
        return failed ? std::string("<missing>") : bytes;
    };
    auto cloudWorld = [&](const std::string& title) {
        for (const WorldModel& world : cloudWorlds()) {
            if (world.getTitle() == title) return world;
        }
        return WorldModel();
    };

    {
        // The laptop synchronises, changes the tower and saves it, and saves a "Gate" of its own.
        std::unique_ptr<RestClientHarness> laptop = install();
        ASSERT_TRUE(send<qz::api::requests::account::Login>(*laptop, "ada@example.org", password));
        SyncWorldsTask sync("Worlds", false);
        sync.run();
        ASSERT_TRUE(changeAndCloudSave(*laptop, "Tower", "laptop tower"));
        EXPECT_EQ(localWorld("Tower").getId(), towerId) << "its own sync was the last: an update";
        writeLocalWorld(*laptop, "Gate", "laptop gate");
        ASSERT_TRUE(cloudSave("Gate"));
    }

    // The desktop, not synchronised since, changes its tower and makes a "Gate" too: each save
    // keeps the laptop's world and adds its own beside it.
    desktop->newRun();
    ASSERT_EQ(desktop->login(), qz::api::AuthStatus::Authorized);
    ASSERT_TRUE(send<qz::api::requests::account::Login>(*desktop, "ada@example.org", password));
    WorldModel tower;
    ASSERT_TRUE(changeAndCloudSave(*desktop, "Tower", "desktop tower 2", &tower));
    EXPECT_EQ(tower.getTitle(), "Tower (1)");
    EXPECT_NE(tower.getId(), towerId);
    writeLocalWorld(*desktop, "Gate", "desktop gate");
    WorldModel gate;
    ASSERT_TRUE(cloudSave("Gate", &gate));
    EXPECT_EQ(gate.getTitle(), "Gate (1)");

    EXPECT_EQ(localTitles(), (std::vector<std::string>{"Gate (1)", "Tower (1)"}));
    ASSERT_EQ(cloudWorlds().size(), 4u);
    EXPECT_EQ(cloudWorld("Tower").getId(), towerId);
    EXPECT_EQ(cloudMap(cloudWorld("Tower")), "laptop tower");
    EXPECT_EQ(cloudMap(cloudWorld("Tower (1)")), "desktop tower 2");
    EXPECT_EQ(cloudMap(cloudWorld("Gate")), "laptop gate");
    EXPECT_EQ(cloudMap(cloudWorld("Gate (1)")), "desktop gate");

    // The desktop's own copy saved again is an update, and the next sync brings the laptop's.
    WorldModel again;
    ASSERT_TRUE(changeAndCloudSave(*desktop, "Tower (1)", "desktop tower 3", &again));
    EXPECT_EQ(again.getTitle(), "Tower (1)");
    EXPECT_EQ(again.getId(), tower.getId());
    SyncWorldsTask sync("Worlds", false);
    sync.run();
    EXPECT_EQ(localTitles(), (std::vector<std::string>{"Gate", "Gate (1)", "Tower", "Tower (1)"}));
    EXPECT_EQ(localMap("Tower"), "laptop tower");
    EXPECT_EQ(cloudWorlds().size(), 4u);
}

TEST_P(CloudWorldsServiceTest, ASaveRefusedBecauseAnotherInstallationSavedAfterItsListingKeepsBoth)
{
    std::unique_ptr<RestClientHarness> laptop = install();
    ASSERT_TRUE(send<qz::api::requests::account::Create>(*laptop, "Ada", "ada@example.org"));
    writeLocalWorld(*laptop, "Tower", "laptop tower");
    ASSERT_TRUE(cloudSave("Tower"));
    const WorldModel saved = localWorld("Tower");
    ASSERT_EQ(saved.getCloudRevision(), 0);

    // The laptop lists the cloud as its next save begins...
    const std::vector<WorldModel> listed = cloudWorlds();

    // ... the desktop, logged into the same account, saves its change of the tower meanwhile
    // (its map, then the record, each naming the copy it replaces, as the game sends them) ...
    testsupport::ServiceClient desktop(*service);
    ASSERT_TRUE(desktop.signUp());
    ASSERT_TRUE(desktop
                    .post("/login", R"({"email":"ada@example.org","password":)" +
                                        testsupport::jsonText(mailedPassword("ada@example.org")) + "}")
                    .ok());
    const ServiceReply map = desktop.upload("Tower.map", "desktop tower 2", "bytes/octetstream", 1, 0);
    ASSERT_TRUE(map.ok()) << map.body;
    WorldModel changed = saved;
    changed.setMapFile(map.text("path"));
    changed.setRevision(1);
    std::unique_ptr<qz::tools::JSONNode> record(changed.serialize());
    const std::string body = qz::tools::JSONNode::toString(record.get());
    ASSERT_TRUE(desktop
                    .post("/query", queryBody("update", "world",
                                              "\"id\":" + testsupport::jsonText(saved.getId()) + ",\"body\":" + body))
                    .ok());

    // ... and the laptop's save of its own change, by that listing an update, is refused by the
    // service: the laptop's tower is kept beside the desktop's, under a title of its own.
    WorldModel world = localWorld("Tower");
    world.setRevision(1);
    ASSERT_TRUE(CloudSaveWorldTask::writeWorld(world.getMetaPath(), world));
    laptop->storage.writeStorageFile("Worlds/Tower.map", "laptop tower 2");
    CloudSaveWorldTask fromListing(world);
    ASSERT_TRUE(fromListing.save(&listed));
    EXPECT_EQ(fromListing.getWorld().getTitle(), "Tower (1)");
    EXPECT_NE(fromListing.getWorld().getId(), saved.getId());
    EXPECT_EQ(localTitles(), std::vector<std::string>{"Tower (1)"});
    EXPECT_EQ(localMap("Tower (1)"), "laptop tower 2");

    std::vector<WorldModel> cloud = cloudWorlds();
    ASSERT_EQ(cloud.size(), 2u);
    std::sort(cloud.begin(), cloud.end(),
              [](const WorldModel& a, const WorldModel& b) { return a.getTitle() < b.getTitle(); });
    EXPECT_EQ(cloud[0].getId(), saved.getId());
    EXPECT_EQ(cloud[0].getRevision(), 1) << "the desktop's save stays";
    EXPECT_EQ(cloud[1].getTitle(), "Tower (1)");
    // The next synchronisation brings the desktop's tower to the laptop: both are there.
    SyncWorldsTask sync("Worlds", false);
    sync.run();
    EXPECT_EQ(localTitles(), (std::vector<std::string>{"Tower", "Tower (1)"}));
    EXPECT_EQ(localMap("Tower"), "desktop tower 2");
    EXPECT_EQ(localMap("Tower (1)"), "laptop tower 2");
}

TEST_P(CloudWorldsServiceTest, AvatarsGoUpOnceAndComeDownToOtherPlayers)
{
    std::string ownerId;
    {
        std::unique_ptr<RestClientHarness> owner = install();
        ownerId = qz::api::getPlayerId();
        CloudSaveAvatarTask missing(qz::api::getKivId(), "Social/me.png");
        missing.run();
        EXPECT_EQ(missing.getError(), CloudSaveAvatarTask::NO_PICTURE);
        owner->storage.writeStorageFile("Social/me.png", "PNG avatar bytes");
        CloudSaveAvatarTask upload(qz::api::getKivId(), "Social/me.png");
        upload.run();
        EXPECT_EQ(upload.getError(), CloudSaveAvatarTask::UPLOADED);
    }
    std::unique_ptr<RestClientHarness> visitor = install();
    auto profile = std::make_shared<qz::api::requests::social::ProfileBase>();
    profile->userId = ownerId;
    DownloadAvatarTask download(profile, "Social/owner.png");
    download.run();
    EXPECT_EQ(download.getError(), DownloadAvatarTask::IN_STORAGE);
    EXPECT_EQ(testsupport::TempStorage::readAll(fs::getStoragePath("Social/owner.png")), "PNG avatar bytes");

    // A player without avatar: not found, no file; a crafted id is refused before any request.
    auto plain = std::make_shared<qz::api::requests::social::ProfileBase>();
    plain->userId = qz::api::getPlayerId();
    DownloadAvatarTask none(plain, "Social/plain.png");
    none.run();
    EXPECT_EQ(none.getError(), DownloadAvatarTask::NOT_FOUND);
    EXPECT_FALSE(fs::existsInStorage("Social/plain.png"));
    auto crafted = std::make_shared<qz::api::requests::social::ProfileBase>();
    crafted->userId = "../" + ownerId;
    DownloadAvatarTask refused(crafted, "Social/crafted.png");
    refused.run();
    EXPECT_EQ(refused.getError(), DownloadAvatarTask::FAILED);
}

INSTANTIATE_SERVICE_BACKENDS(CloudWorldsServiceTest);

} // namespace
