#pragma once
// Messages between players: Send posts one, Retrieve reads a page of the player's messages,
// MarkRead marks one read, Delete removes one from the player's side, BanUser stops (or, with
// action 1, allows again) messages from a player.
//
// errorCode: Send 0 sent, 1 HTTP 404 (no such player), 2 HTTP 403 (the recipient takes no
// messages from this player), 3 anything else. Retrieve 0 page read, 1 refused or "total" or
// "messages" missing or unreadable, 3 HTTP status other than 200 or no JSON. MarkRead, Delete
// and BanUser 0 done, 1 HTTP 404, 2 anything else.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "online/api/ApiRequest.h"
#include "online/api/requests/MessageBase.h"

namespace qz::api::requests::messaging {

using MessagePtr = std::shared_ptr<MessageBase>;
// Makes a message from one element of a page; null skips the element. Runs on the transfer's
// thread.
using MessageFactory = std::function<MessagePtr(const qz::tools::JSONNode* node)>;

class Send : public ApiRequest {
public:
    explicit Send(MessagePtr message);

    MessagePtr message;
    int32_t errorCode = 0;

protected:
    void prepare() override;
    void onResponse(const Response& answer) override;
};

class Retrieve : public ApiRequest {
public:
    enum Box { RECEIVED = 0, SENT = 1, ALL = 2 };

    Retrieve(MessageFactory messageFactory, int32_t from, int32_t count);

    const std::shared_ptr<std::vector<MessagePtr>>& getMessages() const { return messages; }

    int32_t errorCode = 0;
    MessageFactory messageFactory;
    std::shared_ptr<std::vector<MessagePtr>> messages = std::make_shared<std::vector<MessagePtr>>();
    int32_t box = ALL;
    int32_t from;
    int32_t count;
    int32_t total = 0;

protected:
    void prepare() override;
    void onResponse(const Response& answer) override;
};

class MarkRead : public ApiRequest {
public:
    explicit MarkRead(std::string id);

    std::string id;
    int32_t errorCode = 0;

protected:
    MarkRead(std::string id, const char* path);
    void prepare() override;
    void onResponse(const Response& answer) override;
};

class Delete : public MarkRead {
public:
    explicit Delete(std::string id);
};

class BanUser : public ApiRequest {
public:
    static constexpr int32_t UNBAN = 1;

    BanUser(std::string userId, int32_t action);

    std::string userId;
    int32_t action;
    int32_t errorCode = 0;

protected:
    void prepare() override;
    void onResponse(const Response& answer) override;
};

} // namespace qz::api::requests::messaging
