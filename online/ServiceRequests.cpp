/*
 * Turns replies of the REST client into the plain outcomes the profile works with. Both senders
 * return at once; the reply reaches a lambda holding its own copy of the handler, which may be
 * empty.
 */
#include "online/ServiceRequests.h"

#include <memory>

#include "foundation/JSONNode.h"
#include "online/api/Api.h"
#include "online/api/requests/LeaderboardRequests.h"

ProfileHost::ServiceAnswer ServiceRequests::answerOf(const qz::api::Response& response)
{
    ProfileHost::ServiceAnswer answer;
    answer.httpStatus = response.status;
    if (response.status != 200) {
        return answer;
    }
    bool error = false;
    // The tree is shared because result points into it and a successful answer keeps it as its
    // body. {"result":1} succeeds; {"result":0} and a bare array fail.
    std::shared_ptr<const qz::tools::JSONNode> parsed(qz::tools::JSONNode::parse(response.body, &error));
    const qz::tools::JSONNode* result = parsed != nullptr && parsed->isObject() ? parsed->get("result") : nullptr;
    answer.succeeded = !error && qz::tools::json::isNonZero(result);
    if (answer.succeeded) {
        answer.body = parsed;
    }
    return answer;
}

void ServiceRequests::call(const std::string& path, const std::string& body, ProfileHost::AnswerHandler handler)
{
    qz::api::Api::call(path, body, [handler](const qz::api::RequestPtr&, const qz::api::Response& response) {
        if (handler) {
            handler(answerOf(response));
        }
    });
}

void ServiceRequests::incrementScore(const std::vector<std::string>& boards, int32_t amount,
                                     std::function<void(bool)> handler)
{
    qz::api::Api::call<qz::api::requests::leaderboard::IncrementScoreBy>(
        boards, amount, [handler](const qz::api::RequestPtr&, const qz::api::Response& response) {
            if (handler) {
                // Looser than answerOf: the body is not read, so an empty 204 counts.
                handler(response.status >= 200 && response.status < 300);
            }
        });
}
