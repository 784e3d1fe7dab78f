// The REST client's facade without a network: where its configuration points it, the stored
// identity it reads, how Api::call makes and queues requests, and the life of a request handed
// to a transport (completion once, a cancelled one never, its captures released at once).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/Preferences.h"
#include "online/api/Api.h"
#include "online/transport/RequestCoordinator.h"
#include "support/ApiRequests.h"
#include "support/LogCapture.h"
#include "support/TempStorage.h"

namespace {

using qz::api::Api;
using qz::api::ApiRequest;
using qz::api::RequestPtr;
using qz::api::Response;

class ApiTest : public ::testing::Test {
protected:
    void SetUp() override { Api::getInstance()->reset(); }
    void TearDown() override
    {
        Api::getInstance()->setTransport(nullptr);
        for (const RequestPtr& request : sent) Api::getInstance()->complete(request, Response{});
        Api::getInstance()->reset();
    }

    void takeRequests()
    {
        Api::getInstance()->setTransport([this](const RequestPtr& request) { sent.push_back(request); });
    }
    // A request whose completion records the statuses it was given.
    std::shared_ptr<ApiRequest> send(const std::string& path)
    {
        return Api::call(path, "{}",
                         [this](const RequestPtr&, const Response& response) { statuses.push_back(response.status); });
    }

    testsupport::TempStorage storage;
    std::vector<RequestPtr> sent;
    std::vector<int> statuses;
};

TEST_F(ApiTest, TheConfigurationNamesTheServiceItsCertificateAndNoMore)
{
    struct Case {
        const char* name;
        const char* config; // nullptr: no file at all
        std::string baseUrl;
        std::string certificate; // relative to the storage folder; "-" for none
        bool logsReadError;
    };
    const Case cases[] = {
        {"both set", R"({"base-url": "https://games.example:8443", "certs-file": "service.pem"})",
         "https://games.example:8443", "service.pem", false},
        {"nothing set", "{}", qz::api::getDefaultBaseUrl(), "cacert.pem", false},
        {"not JSON", "{ base-url", qz::api::getDefaultBaseUrl(), "cacert.pem", false},
        {"texts of another kind", R"({"base-url": 7, "certs-file": ["a"]})", qz::api::getDefaultBaseUrl(), "cacert.pem",
         false},
        {"no file", nullptr, qz::api::getDefaultBaseUrl(), "-", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempStorage own;
        if (c.config != nullptr) own.writeBundleFile(qz::api::CONFIG_FILE, c.config);
        testsupport::LogCapture log;
        qz::api::loadConfig();
        EXPECT_EQ(qz::api::getBaseUrl(), c.baseUrl);
        EXPECT_EQ(qz::api::getApiUrl(), c.baseUrl + "/api");
        EXPECT_EQ(qz::api::getCertificatePath(),
                  std::string(c.certificate) == "-" ? "" : own.storage() + c.certificate);
        EXPECT_EQ(log.contains("[qz:api::loadConfig] read file error (Game)"), c.logsReadError);
    }
    // A copy in the storage folder comes first.
    storage.writeBundleFile(qz::api::CONFIG_FILE, R"({"base-url": "https://bundle.example"})");
    storage.writeStorageFile(qz::api::CONFIG_FILE, R"({"base-url": "https://stored.example"})");
    qz::api::loadConfig();
    EXPECT_EQ(qz::api::getApiUrl(), "https://stored.example/api");
}

TEST_F(ApiTest, ALoginWithABaseUrlReplacesTheConfiguredOneAndAnEmptyOneKeepsIt)
{
    storage.writeBundleFile(qz::api::CONFIG_FILE, R"({"base-url": "http://127.0.0.1:9"})");
    qz::api::loadConfig();
    std::vector<qz::api::AuthStatus> delivered;
    Api::getInstance()->login([&](qz::api::AuthStatus status) { delivered.push_back(status); }, "");
    EXPECT_EQ(qz::api::getApiUrl(), "http://127.0.0.1:9/api");
    ASSERT_TRUE(qz::api::Authorizer::getInstance()->waitUntilIdle(std::chrono::seconds(30)));
    Api::getInstance()->login([&](qz::api::AuthStatus status) { delivered.push_back(status); }, "http://127.0.0.1:10");
    EXPECT_EQ(qz::api::getBaseUrl(), "http://127.0.0.1:10");
    EXPECT_EQ(qz::api::getApiUrl(), "http://127.0.0.1:10/api");
    ASSERT_TRUE(qz::api::Authorizer::getInstance()->waitUntilIdle(std::chrono::seconds(30)));
    Api::getInstance()->update();
    // Nobody answers there: one status for the two logins, the last one's.
    EXPECT_EQ(delivered, std::vector<qz::api::AuthStatus>{qz::api::AuthStatus::Failed});
    Api::getInstance()->update();
    EXPECT_EQ(delivered.size(), 1u);
}

TEST_F(ApiTest, TheStoredIdentity)
{
    struct Case {
        const char* created; // nullptr: absent
        bool isCreated;
    };
    for (const Case& c : {Case{"true", true}, Case{"TRUE", false}, Case{"1", false}, Case{"", false},
                          Case{"true ", false}, Case{nullptr, false}}) {
        SCOPED_TRACE(c.created != nullptr ? c.created : "absent");
        testsupport::TempStorage own;
        if (c.created != nullptr) preferences::saveInPreferences(qz::api::KEY_ACCOUNT_CREATED, c.created, true);
        EXPECT_EQ(qz::api::isAccountCreated(), c.isCreated);
    }

    struct Id {
        const char* kivid;
        const char* playerId;
        const char* nickname;
    };
    for (const Id& c : {Id{"", "", "Guest "}, Id{"ab-c", "ab__c", "Guest "}, Id{"abcde", "abcde", "Guest abcde"},
                        Id{"a--b-cdef9", "a____b__cdef9", "Guest cdef9"}, Id{"plain", "plain", "Guest plain"}}) {
        SCOPED_TRACE(c.kivid);
        testsupport::TempStorage own;
        preferences::saveInPreferences(qz::api::KEY_KIVID, c.kivid, true);
        EXPECT_EQ(qz::api::getKivId(), c.kivid);
        EXPECT_EQ(qz::api::getPlayerId(), c.playerId);
        EXPECT_EQ(qz::api::getPlayerNickname(), c.nickname);
        preferences::saveInPreferences(qz::api::KEY_PLAYER_NICK, "Mia", true);
        EXPECT_EQ(qz::api::getPlayerNickname(), "Mia");
    }
}

TEST_F(ApiTest, CallMakesTheRequestGivesItTheCompletionAndQueuesIt)
{
    takeRequests();
    std::shared_ptr<ApiRequest> made = send("/profile/get");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], made);
    EXPECT_EQ(made->path, qz::api::getApiUrl() + "/profile/get");
    EXPECT_EQ(made->body, "{}");
    EXPECT_EQ(Api::getInstance()->pendingCount(), 1u);

    // Without a completion it still runs; nothing is reported.
    std::shared_ptr<ApiRequest> quiet = Api::call<ApiRequest>("/servertime", "", nullptr);
    ASSERT_EQ(sent.size(), 2u);
    Api::getInstance()->complete(quiet, Response{200, R"({"result": true})"});
    EXPECT_EQ(quiet->state, ApiRequest::OK);
    EXPECT_TRUE(quiet->isDone());

    Api::getInstance()->complete(made, Response{200, R"({"result": true})"});
    Api::getInstance()->complete(made, Response{500, ""});
    EXPECT_EQ(statuses, std::vector<int>{200}) << "a second answer is ignored";
    EXPECT_EQ(Api::getInstance()->pendingCount(), 0u);
    // The record went out as the envelope makes it.
    EXPECT_EQ(made->http.method, qz::api::HttpRequestData::POST);
    EXPECT_EQ(made->http.body, "{}");
    EXPECT_EQ(made->http.headers.at("content-type"), "application/json");
}

TEST_F(ApiTest, ACancelledRequestNeverCompletesAndLetsGoOfItsCompletionAtOnce)
{
    takeRequests();
    auto held = std::make_shared<int>(1);
    std::weak_ptr<int> watched = held;
    int runs = 0;
    RequestPtr request = Api::call("/profile/get", "{}", [held, &runs](const RequestPtr&, const Response&) { ++runs; });
    held.reset();
    request->cancel();
    EXPECT_TRUE(watched.expired());
    Api::getInstance()->complete(request, Response{200, R"({"result": true})"});
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(request->isDone());
    EXPECT_EQ(static_cast<ApiRequest&>(*request).state, ApiRequest::PENDING) << "its answer is not even read";
}

TEST_F(ApiTest, AnEmptyCallbackKeepsTheDefaultCompletion)
{
    takeRequests();
    RequestPtr request = Api::call("/profile/get", "{}", nullptr);
    ASSERT_TRUE(static_cast<bool>(request->completion)) << "the request's own, which does nothing";
    request->setCallback(nullptr);
    ASSERT_TRUE(static_cast<bool>(request->completion));
    Api::getInstance()->complete(request, Response{200, "{}"});
    EXPECT_TRUE(request->isDone());
}

TEST_F(ApiTest, RequestsWaitUntilALoginHasSucceeded)
{
    storage.writeBundleFile(qz::api::CONFIG_FILE, R"({"base-url": "http://127.0.0.1:9"})");
    qz::api::loadConfig();
    int runs = 0;
    Api::call("/profile/get", "{}", [&runs](const RequestPtr&, const Response&) { ++runs; });
    Api::getInstance()->update();
    qz::api::RequestCoordinator& coordinator = Api::getInstance()->getCoordinator();
    EXPECT_EQ(coordinator.pendingCount(), 1u);
    EXPECT_EQ(coordinator.inFlightCount(), 0u);
    // A login that fails leaves them waiting too.
    Api::getInstance()->login(nullptr, "");
    ASSERT_TRUE(qz::api::Authorizer::getInstance()->waitUntilIdle(std::chrono::seconds(30)));
    EXPECT_EQ(qz::api::Authorizer::getInstance()->getStatus(), qz::api::AuthStatus::Failed);
    Api::getInstance()->update();
    EXPECT_EQ(coordinator.pendingCount(), 1u);
    EXPECT_EQ(runs, 0);
}

} // namespace
