// The online manager against the real service on loopback: the login at start and its events,
// the maintenance check every 600 s of server time, the server-time offset, a service that
// goes away while the game runs (offline within a minute, logged in again once it is back), a
// service that is not there at start, and the game services that send requests (rating,
// counters) as the service receives them. The manager's clock is scripted; the client's
// threads are waited on between ticks.
#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <memory>
#include <string>

#include "foundation/ConfigManager.h"
#include "online/OnlineManager.h"
#include "online/api/Api.h"
#include "online/transport/RequestCoordinator.h"
#include "server/ServiceOptions.h"
#include "support/EventRecorder.h"
#include "support/LogCapture.h"
#include "support/RestClientHarness.h"
#include "support/ServiceFixture.h"
#include "world/WorldModel.h"

namespace {

using qz::api::Api;
using qz::api::AuthStatus;
using testsupport::RestClientHarness;

// The manager with a clock the test moves (local UNIX seconds).
class ScriptedOnline : public OnlineManager {
public:
    int64_t clock = static_cast<int64_t>(std::time(nullptr));
    bool online = true;

protected:
    int64_t localTime() const override { return clock; }
    bool networkAvailable() const override { return online; }
};

class OnlineManagerServiceTest : public testsupport::ServiceFixture {
protected:
    void SetUp() override
    {
        startService(RestClientHarness::serviceArguments());
        ConfigManager::clearForTesting();
        ASSERT_TRUE(ConfigManager::LoadConfigManagerFile(R"({"online": {"login": 1, "cloudsave": 1}})", "game"));
    }
    void TearDown() override { ConfigManager::clearForTesting(); }

    // Ticks (a tick, then the queued events, then a wait on whatever the client waits for)
    // until the condition holds; false after many ticks.
    static bool tickUntil(OnlineManager& manager, testsupport::EventRecorder& events,
                          const std::function<bool()>& condition)
    {
        for (int tick = 0; tick < 400; ++tick) {
            manager.update(0.05f);
            events.dispatch();
            if (condition()) return true;
            qz::api::Authorizer* authorizer = qz::api::Authorizer::getInstance();
            qz::api::RequestCoordinator& coordinator = Api::getInstance()->getCoordinator();
            if (authorizer->getStatus() == AuthStatus::Authorizing) {
                authorizer->waitUntilIdle(std::chrono::seconds(30));
            } else if (coordinator.inFlightCount() > 0) {
                coordinator.waitForFinishedTransfer(std::chrono::seconds(30));
            }
        }
        return false;
    }
    // Ticks until the client has nothing left to do.
    static void settle(OnlineManager& manager, testsupport::EventRecorder& events)
    {
        qz::api::RequestCoordinator& coordinator = Api::getInstance()->getCoordinator();
        tickUntil(manager, events, [&] {
            return qz::api::Authorizer::getInstance()->getStatus() != AuthStatus::Authorizing &&
                   coordinator.inFlightCount() == 0 &&
                   (coordinator.pendingCount() == 0 ||
                    qz::api::Authorizer::getInstance()->getStatus() != AuthStatus::Authorized);
        });
    }
};

const std::vector<std::string> kOutcomes = {"online_logged_in", "online_relogged_in", "online_logged_error",
                                            "game_needs_update"};

TEST_P(OnlineManagerServiceTest, TheStartLogsInOnceAndTheClockFollowsTheService)
{
    RestClientHarness client(service->baseUrl());
    testsupport::EventRecorder events(kOutcomes);
    ScriptedOnline online;
    // The local clock is 1000 s ahead of the service's (which is this machine's).
    online.clock = static_cast<int64_t>(std::time(nullptr)) + 1000;
    EXPECT_TRUE(online.isLoginEnabled());
    EXPECT_TRUE(online.isCloudSaveEnabled());
    EXPECT_EQ(online.getServerTime(), online.clock) << "before any answer the server time is the local time";

    ASSERT_TRUE(tickUntil(online, events, [&] { return online.isLoggedIn(); }));
    settle(online, events);
    EXPECT_EQ(events.count("online_logged_in"), 1);
    EXPECT_EQ(events.count("online_logged_error"), 0);
    EXPECT_FALSE(qz::api::getKivId().empty()) << "a first run gets an account id";
    EXPECT_EQ(online.getUserId(), qz::api::getKivId());
    EXPECT_NEAR(static_cast<double>(online.getServerTime()), static_cast<double>(std::time(nullptr)), 1.0)
        << "offset " << online.getServerTimeOffset();

    // A later network notice while logged in neither logs in again nor reports anything.
    qz::tools::GlobalNotifier::getInstance().postEvent("network_enabled_event");
    settle(online, events);
    EXPECT_EQ(events.received().size(), 1u);
    online.reconnect();
    ASSERT_TRUE(tickUntil(online, events, [&] { return events.count("online_relogged_in") == 1; }));
    EXPECT_EQ(events.count("online_logged_in"), 1) << "the first success of the run only";
}

TEST_P(OnlineManagerServiceTest, MaintenanceIsSeenAtTheNextCheckAndLeftWhenTheServiceIsBack)
{
    RestClientHarness client(service->baseUrl());
    testsupport::EventRecorder events(kOutcomes);
    ScriptedOnline online;
    ASSERT_TRUE(tickUntil(online, events, [&] { return online.isLoggedIn(); }));
    settle(online, events);

    ASSERT_TRUE(service->administer({"--maintenance", "on"}));
    online.clock += 599;
    settle(online, events);
    EXPECT_EQ(online.getState(), OnlineManager::LoggedIn) << "599 s: no check yet";
    online.clock += 1;
    ASSERT_TRUE(tickUntil(online, events, [&] { return online.getState() == OnlineManager::Maintenance; }));
    EXPECT_FALSE(online.isLoggedIn());
    online.connect();
    settle(online, events);
    EXPECT_EQ(online.getState(), OnlineManager::Maintenance) << "no login while in maintenance";

    ASSERT_TRUE(service->administer({"--maintenance", "off"}));
    online.clock += 600;
    ASSERT_TRUE(tickUntil(online, events, [&] { return online.getState() == OnlineManager::LoggedIn; }));
}

TEST_P(OnlineManagerServiceTest, AServiceThatGoesAwayIsSeenWithinAMinuteAndTheGameLogsInWhenItIsBack)
{
    RestClientHarness client(service->baseUrl());
    testsupport::EventRecorder events(kOutcomes);
    testsupport::LogCapture log;
    ScriptedOnline online;
    ASSERT_TRUE(tickUntil(online, events, [&] { return online.isLoggedIn(); }));
    settle(online, events);

    service->stop();
    online.clock += OnlineManager::RETRY_INTERVAL + 1;
    ASSERT_TRUE(tickUntil(online, events, [&] { return !online.isLoggedIn(); }));
    EXPECT_TRUE(log.contains("NETWORK - CONNECTION LOST"));
    settle(online, events);

    // Each minute a login is tried; it fails while the service is away.
    online.clock += OnlineManager::RETRY_INTERVAL + 1;
    ASSERT_TRUE(tickUntil(online, events, [&] { return events.count("online_logged_error") == 1; }));
    EXPECT_FALSE(online.isLoggedIn());
    online.clock += OnlineManager::RETRY_INTERVAL;
    settle(online, events);
    EXPECT_EQ(events.count("online_logged_error"), 1) << "exactly 60 s later: no retry yet";

    ASSERT_TRUE(service->start()) << service->getError();
    online.clock += 1;
    ASSERT_TRUE(tickUntil(online, events, [&] { return online.isLoggedIn(); }));
    EXPECT_EQ(events.count("online_relogged_in"), 1);
    EXPECT_TRUE(log.contains("NETWORK - CONNECTED"));
}

TEST_P(OnlineManagerServiceTest, AServiceThatIsNotThereAtStartLeavesTheGameOffline)
{
    RestClientHarness client(service->baseUrl());
    service->stop();
    testsupport::EventRecorder events(kOutcomes);
    ScriptedOnline online;
    ASSERT_TRUE(tickUntil(online, events, [&] { return events.count("online_logged_error") == 1; }));
    EXPECT_EQ(online.getState(), OnlineManager::NotLogged);
    settle(online, events);
    EXPECT_EQ(events.received().size(), 1u);

    // Without a network nothing is tried; the game goes on offline.
    online.online = false;
    online.clock += 3 * OnlineManager::RETRY_INTERVAL;
    settle(online, events);
    EXPECT_EQ(events.received().size(), 1u);
    EXPECT_EQ(Api::getInstance()->pendingCount(), 1u) << "only the first maintenance check waits for a login";
}

TEST_P(OnlineManagerServiceTest, NetworkNoticesReportOnlyBeforeTheFirstOutcomeAndConnectAgain)
{
    RestClientHarness client(service->baseUrl());
    testsupport::EventRecorder events(kOutcomes);
    testsupport::LogCapture log;
    ScriptedOnline online;
    qz::tools::GlobalNotifier& bus = qz::tools::GlobalNotifier::getInstance();
    bus.postEvent("network_disabled_event");
    events.dispatch();
    events.dispatch();
    EXPECT_EQ(events.count("online_logged_error"), 1) << "no outcome yet: the loss is reported";
    EXPECT_TRUE(log.contains("NETWORK - CONNECTION LOST"));

    ASSERT_TRUE(tickUntil(online, events, [&] { return online.isLoggedIn(); }));
    settle(online, events);
    bus.postEvent("network_disabled_event");
    events.dispatch();
    events.dispatch();
    EXPECT_FALSE(online.isLoggedIn());
    EXPECT_EQ(events.count("online_logged_error"), 1) << "after an outcome nothing more is reported";
    bus.postEvent("network_enabled_event");
    ASSERT_TRUE(tickUntil(online, events, [&] { return online.isLoggedIn(); }));
    EXPECT_TRUE(log.contains("NETWORK - CONNECTED"));
    EXPECT_EQ(events.count("online_relogged_in"), 1);
}

TEST_P(OnlineManagerServiceTest, RatingsAndCountersReachTheSharedWorld)
{
    // Another player shares a world (the test client speaks with the service's own salt).
    startService();
    std::unique_ptr<testsupport::ServiceClient> author = newPlayer();
    const std::string id = saveWorld(*author, "Sand castle");
    ASSERT_TRUE(shareWorld(*author, id, "Sand castle"));

    RestClientHarness client(service->baseUrl());
    client.storage.writeBundleFile(qz::api::CONFIG_FILE, "{\"base-url\": \"" + service->baseUrl() +
                                                             "\", \"handshake-salt\": \"" +
                                                             service::defaultHandshakeSalt() + "\"}");
    client.newRun();
    testsupport::EventRecorder events(kOutcomes);
    ScriptedOnline online;
    ASSERT_TRUE(tickUntil(online, events, [&] { return online.isLoggedIn(); }));
    WorldModel world;
    world.setId(id);
    online.rateWorld(world, 4);
    online.incrementDownloads(world);
    online.incrementQuestPlayCount(id);
    online.incrementQuestWinCount(id);
    // A crafted id stays one JSON text (and names no world).
    online.incrementQuestWinCount("x\", \"entity\": \"world");
    settle(online, events);

    const testsupport::ServiceReply found = author->post("/query", searchById("public_worlds", id));
    ASSERT_EQ(found.status, 200) << found.body;
    const qz::tools::JSONNode* hits = found.get("hits");
    ASSERT_TRUE(hits != nullptr && hits->isArray() && hits->as_array().size() == 1) << found.body;
    const qz::tools::JSONNode* record = hits->as_array()[0];
    for (const char* counter : {"downloads", "rating_count", "_questPlayCount", "_questWinCount"}) {
        ASSERT_TRUE(record->contains_node_at_key(counter)) << counter << " in " << found.body;
        EXPECT_EQ(record->get(counter)->as_double(), 1.0) << counter << " in " << found.body;
    }
}

INSTANTIATE_SERVICE_BACKENDS(OnlineManagerServiceTest);

} // namespace
