/*
 * Collects changes to one world and posts them as a single request. Each setter of a world
 * property writes to the command's own copy and marks the property as touched; body then writes
 * only the touched ones, with their values from that copy. send builds the body at once, so later
 * setters do not alter a request already posted.
 */
#include "online/WorldUpdateCommand.h"

#include "foundation/ConfigManager.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "online/api/Api.h"

using qz::tools::JSONNode;

WorldUpdateCommand::WorldUpdateCommand(const WorldModel& world) : world(world) {}

void WorldUpdateCommand::setFeatured(bool value)
{
    world.featured = value;
    hasFeatured = true;
}

void WorldUpdateCommand::setSpecialTags(bool value)
{
    if (value != world.hasQuest100Tag()) world.setQuest100Tag(value);
    // Marked even when the tag already had this value, so an explicit choice is always sent.
    hasSpecialTags = true;
}

void WorldUpdateCommand::setDifficulty(const std::string& name)
{
    world.setDifficulty(name);
    hasDifficulty = true;
}

void WorldUpdateCommand::setDelete(bool value)
{
    // Needs no mark of its own, because "op" is part of each body. Other collected changes stay in
    // "content" even for a delete.
    deleting = value;
}

std::string WorldUpdateCommand::body(bool withToken) const
{
    std::unique_ptr<JSONNode> root(JSONNode::newObject());
    root->addNodeToObject("admin", JSONNode::newString(withToken ? ConfigManager::getString(TOKEN_SETTING) : "***"));
    root->addNodeToObject("id", JSONNode::newString(world.getId()));
    JSONNode* content = JSONNode::newObject();
    if (hasDifficulty) content->addNodeToObject("_difficulty", JSONNode::newString(world.getDifficulty()));
    if (hasFeatured) content->addNodeToObject("featured", JSONNode::newBool(world.featured));
    if (hasSpecialTags) {
        // An empty array and a missing member differ: setSpecialTags(false) sends "special_tags":
        // [], while an untouched tag sends no member at all.
        JSONNode* tags = JSONNode::newArray();
        if (world.hasQuest100Tag()) tags->addNodeToArray(JSONNode::newString("quest100"));
        content->addNodeToObject("special_tags", tags);
    }
    root->addNodeToObject("content", content);
    root->addNodeToObject("op", JSONNode::newString(deleting ? "delete" : "update"));
    return JSONNode::toString(root.get());
}

bool WorldUpdateCommand::isSuccess(const qz::api::Response& response)
{
    if (response.status != 200) return false;
    std::unique_ptr<JSONNode> answer(JSONNode::parse(response.body));
    // The result pointer leads into the answer's tree, so answer must outlive it. A 200 whose body
    // does not parse, or has no numeric "result", counts as success; {"result": false} reads as 0
    // and fails.
    const JSONNode* result = answer != nullptr && answer->isObject() ? answer->get("result") : nullptr;
    // The tree keeps booleans as the numbers 1 and 0.
    return result == nullptr || !result->isNumber() || result->as_double() != 0.0;
}

void WorldUpdateCommand::send()
{
    // The log gets the body with "***" in place of the token; only the call below uses body(true).
    qz::tools::log("[WorldUpdateCommand::send] %s", body(false).c_str());
    // The request holds the command until its answer has been handled.
    std::shared_ptr<WorldUpdateCommand> self = shared_from_this();
    qz::api::Api::call(PATH, body(true), [self](const qz::api::RequestPtr&, const qz::api::Response& response) {
        const bool success = isSuccess(response);
        if (!success) {
            qz::tools::log("[WorldUpdateCommand] the update of '%s' failed (status %d)", self->world.getId().c_str(),
                           response.status);
        }
        // A copy: the callback may replace the command's callback or drop the command.
        const std::function<void(bool)> callback = self->onFinished;
        // The callback is read when the answer comes, so one set after send is still called; an
        // empty one is skipped.
        if (callback) callback(success);
    });
}
