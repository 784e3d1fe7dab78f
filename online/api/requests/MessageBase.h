#pragma once
// A message between players as the service keeps it: its id, sender and recipient account
// ids, content text and date (milliseconds since 1970), whether it is unread, and whether the
// current player sent it. What the content says is the derived message's business.

#include <string>

namespace qz::tools {
class JSONNode;
}

namespace qz::api::requests::messaging {

class MessageBase {
public:
    MessageBase() = default;
    // From one element of a message list: each member taken when present with its kind.
    explicit MessageBase(const qz::tools::JSONNode* node);
    virtual ~MessageBase();

    // What sending posts: {"kivid": recipient, "content": content}; the caller owns it.
    virtual qz::tools::JSONNode* toJSON() const;

    int outgoing = 1;
    bool unread = false;
    std::string id;
    std::string from;
    std::string to;
    std::string content;
    double date = 0.0;
};

} // namespace qz::api::requests::messaging
