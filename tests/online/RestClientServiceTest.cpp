// The game's REST client against the real service on loopback (SQLite, and PostgreSQL when the
// tests have one): the handshake of a first run and of a later one, a version the service no
// longer takes, a session the service lost (log in again, send the same request once more), a
// service that is gone, TLS that trusts the configured certificate only, an upload and the
// maintenance query, and the online manager's login events.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/ConfigManager.h"
#include "foundation/Preferences.h"
#include "online/OnlineManager.h"
#include "online/api/Api.h"
#include "online/api/requests/Maintenance.h"
#include "online/api/requests/SendFile.h"
#include "support/EventRecorder.h"
#include "support/LogCapture.h"
#include "support/RestClientHarness.h"
#include "support/ServiceFixture.h"

namespace {

using qz::api::Api;
using qz::api::ApiRequest;
using qz::api::AuthStatus;
using qz::api::RequestPtr;
using qz::api::Response;
using testsupport::RestClientHarness;

// The handshake's exchanges in the order they were made, "endpoint: status".
std::vector<std::string> exchanges(const testsupport::LogCapture& log)
{
    std::vector<std::string> made;
    const std::string prefix = "[Authorizer] ";
    for (const std::string& line : log.lines()) {
        if (line.compare(0, prefix.size(), prefix) == 0) made.push_back(line.substr(prefix.size()));
    }
    return made;
}

// The value of a cookie in a cookie jar file; "" when absent.
std::string jarCookie(const std::string& jar, const std::string& name)
{
    const std::string text = testsupport::TempStorage::readAll(jar);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        const size_t tab = line.rfind('\t');
        if (tab == std::string::npos || tab == 0) continue;
        const size_t before = line.rfind('\t', tab - 1);
        if (line.substr(before + 1, tab - before - 1) == name) return line.substr(tab + 1);
    }
    return std::string();
}

class RestClientServiceTest : public testsupport::ServiceFixture {
protected:
    void SetUp() override { startService(RestClientHarness::serviceArguments()); }

    // A request that needs a session, with what its completion received.
    struct Sent {
        std::shared_ptr<ApiRequest> request;
        std::vector<int> statuses;
    };
    std::unique_ptr<Sent> sendNeedingASession()
    {
        auto sent = std::make_unique<Sent>();
        Sent* into = sent.get();
        sent->request = Api::call("/user/notifications", "{}", [into](const RequestPtr&, const Response& response) {
            into->statuses.push_back(response.status);
        });
        return sent;
    }
};

TEST_P(RestClientServiceTest, AFirstRunGetsAnAccountAndTheNextRunOpensASessionForIt)
{
    RestClientHarness client(service->baseUrl());
    testsupport::LogCapture log;
    ASSERT_EQ(client.login(), AuthStatus::Authorized);
    EXPECT_EQ(exchanges(log), (std::vector<std::string>{"/createtmpaccount: 401", "/hello: 200", "/authenticate: 200",
                                                        "/identify: 200", "/createtmpaccount: 200"}));
    const std::string kivid = qz::api::getKivId();
    const std::string deviceid = preferences::getFromPreferences(qz::api::KEY_DEVICEID, "");
    ASSERT_FALSE(kivid.empty());
    ASSERT_FALSE(deviceid.empty());
    EXPECT_FALSE(preferences::getFromPreferences(qz::api::KEY_GAPPID, "").empty());

    std::unique_ptr<Sent> sent = sendNeedingASession();
    ASSERT_TRUE(client.runUntilDone(sent->request));
    EXPECT_EQ(sent->statuses, std::vector<int>{200});
    EXPECT_EQ(sent->request->state, ApiRequest::OK);

    // Nothing that opens the account reaches the log: not the ids, not the session, not the salt.
    const std::string jar = client.storage.storage() + qz::api::COOKIE_FILE;
    const std::string session = jarCookie(jar, qz::api::SESSION_COOKIE);
    ASSERT_FALSE(session.empty());
    for (const std::string& secret : {kivid, deviceid, session, std::string(RestClientHarness::SALT)}) {
        EXPECT_EQ(log.raw().find(secret), std::string::npos) << "logged: " << secret.size() << " characters";
    }
    struct stat info {};
    ASSERT_EQ(::stat(jar.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "the session cookie is its owner's only";

    // The next start of the game: a session for the same account, no new one.
    client.newRun();
    EXPECT_TRUE(jarCookie(jar, qz::api::SESSION_COOKIE).empty()) << "a run starts with an empty cookie jar";
    log.clear();
    ASSERT_EQ(client.login(), AuthStatus::Authorized);
    EXPECT_EQ(exchanges(log), (std::vector<std::string>{"/hello: 200", "/authenticate: 200"}));
    EXPECT_EQ(qz::api::getKivId(), kivid);
    std::unique_ptr<Sent> again = sendNeedingASession();
    ASSERT_TRUE(client.runUntilDone(again->request));
    EXPECT_EQ(again->statuses, std::vector<int>{200});
}

TEST_P(RestClientServiceTest, AVersionTheServiceNoLongerTakesNeedsAnUpdate)
{
    std::vector<std::string> arguments = RestClientHarness::serviceArguments();
    arguments.insert(arguments.end(), {"--min-version", "999.0.0"});
    startService(arguments);
    RestClientHarness client(service->baseUrl());
    testsupport::LogCapture log;
    EXPECT_EQ(client.login(), AuthStatus::NeedsUpdate);
    EXPECT_EQ(exchanges(log).back(), "/identify: 427");
    EXPECT_TRUE(qz::api::getKivId().empty());
    // Requests wait: nothing is sent for a game that must be updated.
    std::unique_ptr<Sent> sent = sendNeedingASession();
    EXPECT_FALSE(client.runUntilDone(sent->request));
    EXPECT_TRUE(sent->statuses.empty());
}

TEST_P(RestClientServiceTest, ASessionTheServiceLostIsOpenedAgainAndTheSameRequestSentOnceMore)
{
    RestClientHarness client(service->baseUrl());
    ASSERT_EQ(client.login(), AuthStatus::Authorized);

    // A restart keeps the sessions: the request goes through at once.
    service->stop();
    ASSERT_TRUE(service->start()) << service->getError();
    testsupport::LogCapture log;
    std::unique_ptr<Sent> kept = sendNeedingASession();
    ASSERT_TRUE(client.runUntilDone(kept->request));
    EXPECT_EQ(kept->statuses, std::vector<int>{200});
    EXPECT_TRUE(exchanges(log).empty());

    // A restart on a database without them: 401, a login, the same request again.
    service->stop();
    ASSERT_TRUE(service->endSessions()) << service->getError();
    ASSERT_TRUE(service->start()) << service->getError();
    std::unique_ptr<Sent> lost = sendNeedingASession();
    ASSERT_TRUE(client.runUntilDone(lost->request));
    EXPECT_EQ(lost->statuses, std::vector<int>{200}) << "one completion, with the answer of the last try";
    EXPECT_EQ(lost->request->state, ApiRequest::OK);
    EXPECT_EQ(lost->request->triesLeft, 1) << "two tries";
    EXPECT_EQ(exchanges(log), (std::vector<std::string>{"/hello: 200", "/authenticate: 200"}));
    EXPECT_EQ(client.delivered.back(), AuthStatus::Authorized) << "the new login reached the held callback";
}

TEST_P(RestClientServiceTest, AServiceThatIsGoneEndsTheLoginAsFailed)
{
    RestClientHarness client(service->baseUrl());
    service->stop();
    testsupport::LogCapture log;
    EXPECT_EQ(client.login(), AuthStatus::Failed);
    EXPECT_EQ(exchanges(log), std::vector<std::string>{"/createtmpaccount: 0"});
    EXPECT_TRUE(qz::api::getKivId().empty());
}

TEST_P(RestClientServiceTest, TlsTrustsTheConfiguredCertificateAndNothingElse)
{
    startService(RestClientHarness::serviceArguments(), true);
    ASSERT_EQ(service->baseUrl().rfind("https://", 0), 0u);
    {
        RestClientHarness trusting(service->baseUrl(), service->certificateFile());
        EXPECT_EQ(trusting.login(), AuthStatus::Authorized);
    }
    {
        // The system's store does not know a certificate made on this machine.
        RestClientHarness stranger(service->baseUrl());
        EXPECT_EQ(stranger.login(), AuthStatus::Failed);
    }
    {
        RestClientHarness broken(service->baseUrl());
        broken.storage.writeStorageFile("cacert.pem",
                                        "-----BEGIN CERTIFICATE-----\nnot one\n-----END CERTIFICATE-----\n");
        EXPECT_EQ(broken.login(), AuthStatus::Failed);
    }
}

TEST_P(RestClientServiceTest, AFileUploadAndTheMaintenanceQuery)
{
    RestClientHarness client(service->baseUrl());
    ASSERT_EQ(client.login(), AuthStatus::Authorized);
    client.storage.writeStorageFile("avatar.png", "\x89PNG picture");
    auto upload = Api::call<qz::api::requests::files::SendFile>(client.storage.storage() + "avatar.png", "avatar.png",
                                                                "image/png", nullptr);
    ASSERT_TRUE(client.runUntilDone(upload));
    EXPECT_EQ(upload->state, ApiRequest::OK);
    EXPECT_TRUE(upload->finished);
    EXPECT_NE(upload->storedPath.find("avatar.png"), std::string::npos) << upload->storedPath;

    for (const bool on : {false, true}) {
        if (on) {
            ASSERT_TRUE(service->administer({"--maintenance", "on"}));
        }
        auto query = Api::call<qz::api::requests::Maintenance>(nullptr);
        ASSERT_TRUE(client.runUntilDone(query));
        EXPECT_EQ(query->state, ApiRequest::OK);
        EXPECT_EQ(query->http.method, qz::api::HttpRequestData::GET);
        EXPECT_EQ(query->inMaintenance, on);
    }
}

// The manager as the game makes it.
class TestOnline : public OnlineManager {};

TEST_P(RestClientServiceTest, TheOnlineManagerLogsInAtItsFirstUpdateAndReportsEachOutcome)
{
    RestClientHarness client(service->baseUrl());
    ConfigManager::clearForTesting();
    ASSERT_TRUE(ConfigManager::LoadConfigManagerFile(R"({"online": {"login": 1}})", "game"));
    testsupport::EventRecorder events(
        {"online_logged_in", "online_relogged_in", "online_logged_error", "game_needs_update"});
    TestOnline online;
    // Ticks until the manager has reported something new.
    auto tickUntilReported = [&] {
        const size_t before = events.received().size();
        for (int tick = 0; tick < 1000 && events.received().size() == before; ++tick) {
            online.update(0.05f);
            qz::api::Authorizer::getInstance()->waitUntilIdle(std::chrono::seconds(60));
            events.dispatch();
        }
        return events.received().size() > before ? events.received().back().name : std::string("<nothing>");
    };
    EXPECT_FALSE(online.isLoggedIn());
    EXPECT_EQ(tickUntilReported(), "online_logged_in");
    EXPECT_TRUE(online.isLoggedIn());
    online.reconnect();
    EXPECT_EQ(tickUntilReported(), "online_relogged_in");
    service->stop();
    online.reconnect();
    EXPECT_EQ(tickUntilReported(), "online_logged_error");
    EXPECT_FALSE(online.isLoggedIn());
    ConfigManager::clearForTesting();
}

INSTANTIATE_SERVICE_BACKENDS(RestClientServiceTest);

} // namespace
