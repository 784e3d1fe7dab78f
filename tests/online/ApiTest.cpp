// The online requests' life: a completion runs once whatever answers it, a cancelled one never,
// and without a transport the next update answers every request as failed.
#include <gtest/gtest.h>

#include <vector>

#include "online/Api.h"

namespace {

using qz::api::Api;
using qz::api::RequestPtr;
using qz::api::Response;

class ApiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Api::setTransport([this](const RequestPtr& request) { sent.push_back(request); });
    }
    void TearDown() override
    {
        Api::setTransport(nullptr);
        for (const RequestPtr& request : sent) Api::complete(request, Response{});
        Api::update();
    }

    // A request whose completion records the statuses it was given.
    RequestPtr send(const std::string& path)
    {
        return Api::call(path, "{}",
                         [this](const RequestPtr&, const Response& response) { statuses.push_back(response.status); });
    }

    std::vector<RequestPtr> sent;
    std::vector<int> statuses;
};

TEST_F(ApiTest, ACompletionRunsOnceAndACancelledOneNever)
{
    const size_t before = Api::pendingCount();
    RequestPtr answered = send("/profile/get");
    RequestPtr cancelled = send("/profile/set");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0]->getPath(), "/profile/get");
    EXPECT_NE(sent[0]->getId(), sent[1]->getId());
    EXPECT_EQ(Api::pendingCount(), before + 2);

    Api::complete(answered, Response{200, "{}"});
    Api::complete(answered, Response{500, ""});
    EXPECT_TRUE(answered->isFinished());
    EXPECT_EQ(statuses, std::vector<int>{200}) << "a second answer is ignored";

    cancelled->cancel();
    EXPECT_FALSE(cancelled->isFinished());
    Api::complete(cancelled, Response{200, "{}"});
    EXPECT_TRUE(cancelled->isFinished());
    EXPECT_EQ(statuses, std::vector<int>{200});
    EXPECT_EQ(Api::pendingCount(), before);
}

TEST_F(ApiTest, WithoutATransportTheNextUpdateAnswersAsFailed)
{
    Api::setTransport(nullptr);
    RequestPtr request = send("public_worlds/w1");
    EXPECT_FALSE(request->isFinished()) << "never answered inside the call";
    Api::update();
    EXPECT_TRUE(request->isFinished());
    EXPECT_EQ(statuses, std::vector<int>{0});
    Api::update();
    EXPECT_EQ(statuses, std::vector<int>{0});
}

} // namespace
