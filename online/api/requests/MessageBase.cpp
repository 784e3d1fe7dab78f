#include "online/api/requests/MessageBase.h"

#include "foundation/JSONNode.h"
#include "online/api/AnswerFields.h"

using qz::tools::JSONNode;

namespace qz::api::requests::messaging {

namespace {

void takeMessageText(const JSONNode* node, const char* key, std::string& out)
{
    const JSONNode* found = answer::member(node, key);
    if (found != nullptr && found->isString()) out = found->as_string();
}

} // namespace

MessageBase::MessageBase(const JSONNode* node)
{
    takeMessageText(node, "id", id);
    takeMessageText(node, "to", to);
    takeMessageText(node, "from", from);
    takeMessageText(node, "content", content);
    // A date no clock of the service can give is dropped (with a log line), never converted.
    int64_t sent = 0;
    if (answer::member(node, "date") != nullptr &&
        answer::ranged(node, "date", 0, answer::LATEST_SERVICE_TIME * 1000, sent, "MessageBase")) {
        date = static_cast<double>(sent);
    }
    const JSONNode* fresh = answer::member(node, "unread");
    if (fresh != nullptr && fresh->isNumber()) unread = fresh->as_double() > 0.0;
}

MessageBase::~MessageBase() = default;

JSONNode* MessageBase::toJSON() const
{
    JSONNode* node = JSONNode::newObject();
    node->addNodeToObject("kivid", JSONNode::newString(to));
    node->addNodeToObject("content", JSONNode::newString(content));
    return node;
}

} // namespace qz::api::requests::messaging
