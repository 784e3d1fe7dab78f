#include "online/requests/GetWorld.h"

#include "online/api/Api.h"

using qz::tools::JSONNode;

namespace qz::api {

GetWorld::GetWorld(std::string id) : ApiRequest(getApiUrl() + "/query"), worldId(std::move(id))
{
    std::unique_ptr<JSONNode> document(JSONNode::newObject());
    document->addNodeToObject("action", JSONNode::newString("search"));
    document->addNodeToObject("entity", JSONNode::newString("public_worlds"));
    document->addNodeToObject("game_version", JSONNode::newString(gameVersion));
    JSONNode* term = JSONNode::newObject();
    term->addNodeToObject("_id", JSONNode::newString(worldId));
    JSONNode* filter = JSONNode::newObject();
    filter->addNodeToObject("term", term);
    JSONNode* filtered = JSONNode::newObject();
    filtered->addNodeToObject("filter", filter);
    JSONNode* query = JSONNode::newObject();
    query->addNodeToObject("filtered", filtered);
    JSONNode* search = JSONNode::newObject();
    search->addNodeToObject("query", query);
    document->addNodeToObject("body", search);
    body = JSONNode::toString(document.get());
}

void GetWorld::onResponse(const Response& answer)
{
    state = answer.status == 200 && parseBody(answer) ? OK : FAILED;
    finished = true;
}

} // namespace qz::api
