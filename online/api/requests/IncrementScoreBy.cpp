#include "online/api/requests/IncrementScoreBy.h"

#include "online/api/Api.h"

using qz::tools::JSONNode;

namespace qz::api::requests::leaderboard {

IncrementScoreBy::IncrementScoreBy(std::vector<std::string> boardIds, int32_t amount)
    : ApiRequest(getApiUrl() + "/leaderboard/submitscore"), ids(std::move(boardIds)), score(amount)
{
    std::unique_ptr<JSONNode> document(JSONNode::newObject());
    JSONNode* boards = JSONNode::newArray();
    for (const std::string& id : ids) boards->addNodeToArray(JSONNode::newString(id));
    document->addNodeToObject("ids", boards);
    document->addNodeToObject("score", JSONNode::newNumber(score));
    document->addNodeToObject("op", JSONNode::newString("add"));
    body = JSONNode::toString(document.get());
}

void IncrementScoreBy::onResponse(const Response& answer)
{
    state = answer.status == 200 ? OK : FAILED;
    finished = true;
}

} // namespace qz::api::requests::leaderboard
