/*
 * Packs a player message into the JSON text that the message service carries, and unpacks it
 * again. The sending constructor builds content from its own fields; fromJson() goes the other
 * way, letting the base class read the outer element and then parsing content as a second JSON
 * document.
 */
#include "online/requests/TextMessage.h"

#include "foundation/JSONNode.h"
#include "online/api/AnswerFields.h"
#include "online/api/Api.h"

using qz::tools::JSONNode;

namespace qz::api {

namespace {

// The key goes out unescaped, so it must be a plain literal. The key subject with the value Hi
// gives "subject": "Hi", with a comma after it unless it is the last member.
void appendMessageMember(std::string& out, const char* key, const std::string& value, bool last)
{
    out += "\"";
    out += key;
    out += "\": \"";
    qz::tools::json::appendEscapedText(out, value.data(), value.size());
    out += last ? "\"" : "\", ";
}

void takeMessageMember(const JSONNode* node, const char* key, std::string& out)
{
    const JSONNode* found = answer::member(node, key);
    if (found != nullptr && found->isString()) out = found->as_string();
}

} // namespace

TextMessage::TextMessage(std::string recipientId, std::string recipient, std::string topic, std::string words)
    : valid(true), subject(std::move(topic)), text(std::move(words)), senderName(getPlayerNickname()),
      recipientName(std::move(recipient))
{
    to = std::move(recipientId);
    content = "{";
    appendMessageMember(content, "senderName", senderName, false);
    appendMessageMember(content, "recipientName", recipientName, false);
    appendMessageMember(content, "subject", subject, false);
    appendMessageMember(content, "content", text, true);
    content += "}";
}

TextMessage::TextMessage(const JSONNode* node) : MessageBase(node) {}

std::shared_ptr<requests::messaging::MessageBase> TextMessage::fromJson(const JSONNode* node)
{
    // The constructor is private, so std::make_shared could not reach it.
    std::shared_ptr<TextMessage> message(new TextMessage(node));
    bool error = false;
    std::unique_ptr<JSONNode> inner(JSONNode::parse(message->content, &error));
    if (error || inner == nullptr || !inner->isObject()) return nullptr;
    // A missing or non-string member leaves its field as it was without rejecting the message.
    takeMessageMember(inner.get(), "subject", message->subject);
    takeMessageMember(inner.get(), "content", message->text);
    takeMessageMember(inner.get(), "senderName", message->senderName);
    takeMessageMember(inner.get(), "recipientName", message->recipientName);
    message->valid = true;
    return message;
}

} // namespace qz::api
