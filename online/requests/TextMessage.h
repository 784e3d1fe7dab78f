#pragma once
// The game's message between players: a subject and a text with the names of sender and
// recipient, carried in the service's message content as a small JSON object
// {"senderName", "recipientName", "subject", "content"}. Every text is escaped, so no text a
// player types can change another member (a sender name cannot be forged from the text).

#include <memory>
#include <string>

#include "online/api/requests/MessageBase.h"

namespace qz::api {

class TextMessage : public requests::messaging::MessageBase {
public:
    // A message to send; the sender name is the player's nickname (main thread).
    TextMessage(std::string recipientId, std::string recipientName, std::string subject, std::string text);

    // The factory of the inbox: a message from one element of a page, null when its content
    // is not a message of the game.
    static std::shared_ptr<requests::messaging::MessageBase> fromJson(const qz::tools::JSONNode* node);

    bool valid = false;
    std::string subject;
    std::string text;
    std::string senderName;
    std::string recipientName;

private:
    explicit TextMessage(const qz::tools::JSONNode* node);
};

} // namespace qz::api
