// The profile's requests to the game's service: what counts as an answer, and the requests
// that reach the REST client.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/JSONNode.h"
#include "online/api/Api.h"
#include "support/ApiRequests.h"
#include "online/ServiceRequests.h"

namespace {

TEST(ServiceRequests, OnlyA200WithANonZeroResultSucceeds)
{
    struct Case {
        int status;
        const char* body;
        bool succeeded;
    };
    const Case cases[] = {
        {200, R"({"result": true, "profile": "p"})", true},
        {200, R"({"result": 1})", true},
        {200, R"({"result": false, "profile": "p"})", false},
        {200, R"({"result": 0})", false},
        {200, R"({"result": "yes"})", false},
        {200, R"({"profile": "p"})", false},
        {200, R"([{"result": true}])", false},
        {200, "{\"result\": true", false},
        {200, "", false},
        {201, R"({"result": true})", false},
        {500, R"({"result": true})", false},
        {0, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " " + c.body);
        const ProfileHost::ServiceAnswer answer = ServiceRequests::answerOf({c.status, c.body});
        EXPECT_EQ(answer.succeeded, c.succeeded);
        EXPECT_EQ(answer.httpStatus, c.status);
        // Only a success carries the parsed answer.
        ASSERT_EQ(answer.body != nullptr, c.succeeded);
        if (c.succeeded) {
            EXPECT_TRUE(answer.body->isObject());
        }
    }
    const ProfileHost::ServiceAnswer answer = ServiceRequests::answerOf({200, R"({"result": true, "profile": "p"})"});
    EXPECT_EQ(qz::tools::json::getStringOrDefault(answer.body->get("profile"), ""), "p");
}

class ServiceRequestsSent : public ::testing::Test {
protected:
    void SetUp() override
    {
        qz::api::Api::getInstance()->setTransport(
            [this](const qz::api::RequestPtr& request) { sent.push_back(request); });
    }
    void TearDown() override
    {
        qz::api::Api::getInstance()->setTransport(nullptr);
        for (const qz::api::RequestPtr& request : sent) qz::api::Api::getInstance()->complete(request, {});
    }

    std::vector<qz::api::RequestPtr> sent;
};

TEST_F(ServiceRequestsSent, ACallSendsItsPathAndBodyAndHandsOnTheAnswer)
{
    std::vector<ProfileHost::ServiceAnswer> answers;
    ServiceRequests::call("/profile/get", R"({"userid": "u"})",
                          [&](const ProfileHost::ServiceAnswer& answer) { answers.push_back(answer); });
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(testsupport::pathOf(sent[0]), "/profile/get");
    EXPECT_EQ(testsupport::bodyOf(sent[0]), R"({"userid": "u"})");
    EXPECT_TRUE(answers.empty()) << "the answer comes later";
    qz::api::Api::getInstance()->complete(sent[0], {200, R"({"result": true})"});
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].succeeded);

    // A caller that wants no answer gets none, and nothing breaks.
    ServiceRequests::call("/profile/update", "{}", nullptr);
    ASSERT_EQ(sent.size(), 2u);
    qz::api::Api::getInstance()->complete(sent[1], {200, R"({"result": true})"});
}

TEST_F(ServiceRequestsSent, AnIncrementSucceedsOnAny2xxStatus)
{
    std::vector<bool> results;
    for (int status : {200, 204, 299, 300, 404, 0}) {
        ServiceRequests::incrementScore({"cups", "cups_daily"}, 3, [&](bool ok) { results.push_back(ok); });
        ASSERT_FALSE(sent.empty());
        qz::api::Api::getInstance()->complete(sent.back(), {status, ""});
    }
    EXPECT_EQ(results, (std::vector<bool>{true, true, true, false, false, false}));
    EXPECT_NE(testsupport::bodyOf(sent[0]).find("\"cups_daily\""), std::string::npos) << testsupport::bodyOf(sent[0]);
}

} // namespace
