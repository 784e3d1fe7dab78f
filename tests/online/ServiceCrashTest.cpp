// A service killed outright while players upload worlds: every world whose upload it had
// answered with success is there, whole, when it starts again on the same data.

#include "support/ServiceFixture.h"

#include <atomic>
#include <mutex>
#include <thread>

using testsupport::jsonText;
using testsupport::ServiceClient;
using testsupport::ServiceFixture;
using testsupport::ServiceReply;

namespace {

class ServiceCrashTest : public ServiceFixture {};

// A world counts as answered only after both its map upload and its record creation succeeded. The
// cookie is kept because the check after the restart reads with it and does no new handshake, so
// the player's session has to outlive the kill too.
struct Uploaded {
    std::string cookie;
    std::string id;
    std::string title;
    std::string map;
    std::string mapName;
};

TEST_P(ServiceCrashTest, AKilledServiceKeepsEveryWorldItAnsweredWithSuccess)
{
    constexpr int kPlayers = 4;
    constexpr int kAnsweredBeforeKill = 24;
    std::vector<std::unique_ptr<ServiceClient>> players;
    for (int i = 0; i < kPlayers; ++i) players.push_back(newPlayer());

    std::mutex mutex;
    std::vector<Uploaded> answered;
    std::atomic<int> count{0};
    std::atomic<bool> killed{false};
    std::vector<std::thread> threads;
    for (int p = 0; p < kPlayers; ++p) {
        threads.emplace_back([&, p] {
            ServiceClient& player = *players[p];
            // Bounded: the service is killed long before, and a failed request ends the loop.
            for (int n = 0; n < 400 && !killed; ++n) {
                Uploaded world;
                world.title = "World " + std::to_string(p) + "-" + std::to_string(n);
                world.mapName = "w" + std::to_string(p) + "-" + std::to_string(n) + ".map";
                // Length and content differ between worlds, so a shortened or swapped file fails
                // the comparison at the end. Player 1's third world (n = 2) is 20014 times 'b'
                // followed by "World 1-2", 20023 bytes in all.
                world.map = std::string(20000 + n * 7, static_cast<char>('a' + p)) + world.title;
                const ServiceReply map = player.upload(world.mapName, world.map);
                if (!map.ok()) break;
                const ServiceReply record =
                    player.post("/query", queryBody("create", "world",
                                                    "\"body\":{\"title\":" + jsonText(world.title) +
                                                        ",\"blob\":" + jsonText(map.text("path")) + "}"));
                if (!record.ok()) break;
                world.id = record.text("_id");
                world.cookie = player.cookie;
                // The count rises after the entry is added, so once the main thread sees 24 there
                // are at least 24 entries.
                std::lock_guard<std::mutex> lock(mutex);
                answered.push_back(world);
                ++count;
            }
        });
    }
    // The service dies while the players are still uploading.
    while (count < kAnsweredBeforeKill) std::this_thread::yield();
    // Killing comes before the flag is set, so that requests can still be under way when the
    // service dies.
    service->kill();
    killed = true;
    // After the joins no thread writes to the list, so it is read below without the lock.
    for (std::thread& thread : threads) thread.join();
    ASSERT_GE(answered.size(), static_cast<size_t>(kAnsweredBeforeKill));

    ASSERT_TRUE(service->start()) << service->getError();
    for (const Uploaded& world : answered) {
        ServiceClient reader(*service);
        reader.cookie = world.cookie;
        const ServiceReply found = reader.post("/query", searchById("world", world.id));
        // This has to be an ASSERT: the lines below take the front of the hits, which must not be
        // empty.
        ASSERT_EQ(found.number("total"), 1) << world.title << ": " << found.body;
        EXPECT_EQ(found.get("hits")->as_array().front()->get("title")->as_string(), world.title);
        const std::string owner = found.get("hits")->as_array().front()->get("kivid")->as_string();
        EXPECT_EQ(reader.get("/getplayerfile/" + owner + "/" + world.mapName).body, world.map) << world.title;
    }
}

INSTANTIATE_SERVICE_BACKENDS(ServiceCrashTest);

} // namespace
