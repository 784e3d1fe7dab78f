// The REST envelope: when an answer makes a request ok, the record a request sends, the upload
// and maintenance requests, and a request too large to send.
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "online/api/Api.h"
#include "online/api/requests/Maintenance.h"
#include "online/api/requests/SendFile.h"
#include "support/LogCapture.h"
#include "support/ScriptedHttpServer.h"
#include "support/TempStorage.h"

namespace {

using qz::api::Api;
using qz::api::ApiRequest;
using qz::api::HttpRequestData;
using qz::api::RequestPtr;
using qz::api::Response;

class ApiRequestTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Api::getInstance()->reset();
        Api::getInstance()->setTransport([this](const RequestPtr& request) { sent.push_back(request); });
    }
    void TearDown() override
    {
        Api::getInstance()->setTransport(nullptr);
        for (const RequestPtr& request : sent) Api::getInstance()->complete(request, Response{});
        Api::getInstance()->reset();
    }

    testsupport::TempStorage storage;
    std::vector<RequestPtr> sent;
};

TEST_F(ApiRequestTest, OnlyA200WithAResultAboveZeroIsOk)
{
    struct Case {
        int status;
        const char* body;
        int state;
        const char* logged; // nullptr: nothing of the tree
    };
    const Case cases[] = {
        {200, R"({"result": true})", ApiRequest::OK, nullptr},
        {200, R"({"result": 1})", ApiRequest::OK, nullptr},
        {200, R"({"result": 0.5, "x": []})", ApiRequest::OK, nullptr},
        {200, R"({"result": false})", ApiRequest::FAILED, nullptr},
        {200, R"({"result": 0})", ApiRequest::FAILED, nullptr},
        {200, R"({"result": -1})", ApiRequest::FAILED, nullptr},
        {200, R"({"other": true})", ApiRequest::FAILED, nullptr},
        {200, R"({"result": "true"})", ApiRequest::FAILED, "[JSONNode::as_bool] ERROR"},
        {200, R"({"result": null})", ApiRequest::FAILED, "[JSONNode::as_bool] ERROR"},
        {200, R"([{"result": true}])", ApiRequest::FAILED, "[JSONNode::get] ERROR"},
        {200, "{\"result\": true", ApiRequest::FAILED, nullptr},
        {200, "", ApiRequest::FAILED, nullptr},
        {201, R"({"result": true})", ApiRequest::FAILED, nullptr},
        {404, R"({"status": "404"})", ApiRequest::FAILED, nullptr},
        {0, "", ApiRequest::FAILED, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " " + c.body);
        testsupport::LogCapture log;
        std::vector<int> states;
        std::shared_ptr<ApiRequest> request =
            Api::call("/world/rate", "{}", [&states](const RequestPtr& done, const Response&) {
                states.push_back(static_cast<ApiRequest&>(*done).state);
            });
        Api::getInstance()->complete(request, Response{c.status, c.body});
        EXPECT_EQ(states, std::vector<int>{c.state}) << "the completion reads the state the answer gave";
        if (c.logged != nullptr) {
            EXPECT_TRUE(log.contains(c.logged));
        }
        EXPECT_FALSE(request->finished) << "the envelope alone does not mark an answer read";
    }
}

TEST_F(ApiRequestTest, TheRecordOfAnEnvelopeAnUploadAndTheMaintenanceQuery)
{
    std::shared_ptr<ApiRequest> envelope = Api::call("/profile/update", R"({"nick":"a"})", nullptr);
    Api::getInstance()->complete(envelope, Response{200, R"({"result": true})"});
    EXPECT_EQ(envelope->http.url, qz::api::getApiUrl() + "/profile/update");
    EXPECT_EQ(envelope->http.method, HttpRequestData::POST);
    EXPECT_EQ(envelope->http.body, R"({"nick":"a"})");
    // In name order: the JSON type first, then the blank Expect.
    std::vector<std::pair<std::string, std::string>> headers(envelope->http.headers.begin(),
                                                             envelope->http.headers.end());
    EXPECT_EQ(headers, (std::vector<std::pair<std::string, std::string>>{{"Content-Type", "application/json"},
                                                                         {"Expect", " "}}));
    EXPECT_TRUE(std::regex_match(envelope->gameVersion, std::regex(R"(\d+\.\d+\.\d+\(\d+\))")))
        << envelope->gameVersion;

    auto upload = Api::call<qz::api::requests::files::SendFile>("/tmp/a.png", "a.png", "image/png", nullptr);
    Api::getInstance()->complete(upload, Response{200, R"({"result": false, "path": "x"})"});
    ASSERT_EQ(upload->http.formParts.size(), 2u);
    EXPECT_EQ(upload->http.formParts[0].name, "file");
    EXPECT_EQ(upload->http.formParts[0].value, "/tmp/a.png");
    EXPECT_EQ(upload->http.formParts[0].contentType, "image/png");
    EXPECT_TRUE(upload->http.formParts[0].isFile);
    EXPECT_EQ(upload->http.formParts[1].name, "filename");
    EXPECT_EQ(upload->http.formParts[1].value, "a.png");
    EXPECT_FALSE(upload->http.formParts[1].isFile);
    EXPECT_TRUE(upload->http.body.empty());
    EXPECT_EQ(upload->http.headers.count("Content-Type"), 0u) << "the transfer makes the multipart type";
    EXPECT_EQ(upload->state, ApiRequest::FAILED);
    EXPECT_TRUE(upload->storedPath.empty()) << "only an ok answer says where the file is";
    EXPECT_TRUE(upload->finished);
    auto stored = Api::call<qz::api::requests::files::SendFile>("/tmp/a.png", "a.png", "image/png", nullptr);
    Api::getInstance()->complete(stored, Response{200, R"({"result": true, "path": "u/a.png"})"});
    EXPECT_EQ(stored->storedPath, "u/a.png");

    struct Answer {
        int status;
        const char* body;
        int state;
        bool inMaintenance;
    };
    for (const Answer& a :
         {Answer{200, R"({"result": true})", ApiRequest::OK, true},
          Answer{200, R"({"result": false})", ApiRequest::OK, false},
          Answer{200, R"({"other": 1})", ApiRequest::OK, false}, Answer{200, "not json", ApiRequest::PENDING, false},
          Answer{503, R"({"result": true})", ApiRequest::FAILED, false}}) {
        SCOPED_TRACE(a.body);
        auto query = Api::call<qz::api::requests::Maintenance>(nullptr);
        Api::getInstance()->complete(query, Response{a.status, a.body});
        EXPECT_EQ(query->http.method, HttpRequestData::GET);
        EXPECT_TRUE(query->http.body.empty());
        EXPECT_EQ(query->http.url, qz::api::getApiUrl() + "/maintenance");
        EXPECT_EQ(query->state, a.state);
        EXPECT_EQ(query->inMaintenance, a.inMaintenance);
        EXPECT_TRUE(query->finished);
    }
}

TEST_F(ApiRequestTest, ARequestLargerThanTheClientSendsIsRefusedBeforeConnecting)
{
    testsupport::ScriptedHttpServer server(
        [](const std::string&) { return testsupport::ScriptedHttpServer::answer(200, R"({"result": true})"); });
    testsupport::LogCapture log;
    ApiRequest large(server.baseUrl() + "/api/profile/update");
    large.body = std::string(HttpRequestData::MAX_BODY_BYTES + 1, 'x');
    EXPECT_EQ(large.execute().status, 0);
    EXPECT_EQ(large.state, ApiRequest::FAILED);

    const std::string file = storage.storage() + "big.map";
    testsupport::TempStorage::writeAll(file, std::string(HttpRequestData::MAX_BODY_BYTES, 'm'));
    qz::api::requests::files::SendFile upload(file, "big.map", "bytes/octetstream");
    EXPECT_EQ(upload.execute().status, 0);
    EXPECT_EQ(server.requestCount(), 0u) << "nothing reached the service";
    EXPECT_EQ(log.count("[Request::execute]"), 2);

    ApiRequest fitting(server.baseUrl() + "/api/profile/update");
    fitting.body = std::string(1000, 'x');
    EXPECT_EQ(fitting.execute().status, 200);
    EXPECT_EQ(fitting.state, ApiRequest::OK);
    EXPECT_EQ(fitting.triesLeft, 2);
}

} // namespace
