#include "online/api/requests/MessagingRequests.h"

#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "foundation/Strings.h"
#include "online/api/AnswerFields.h"
#include "online/api/Api.h"
#include "online/api/JsonBody.h"

using qz::tools::JSONNode;

namespace qz::api::requests::messaging {

namespace {

// 0 done, 1 HTTP 404, 2 anything else.
int32_t messageActionCode(const Response& answer)
{
    return answer::isAccepted(answer) ? 0 : answer.status == 404 ? 1 : 2;
}

} // namespace

Send::Send(MessagePtr message) : ApiRequest(getApiUrl() + "/message/send"), message(std::move(message)) {}

void Send::prepare()
{
    std::unique_ptr<JSONNode> document(message != nullptr ? message->toJSON() : JSONNode::newObject());
    body = JSONNode::toString(document.get());
    ApiRequest::prepare();
}

void Send::onResponse(const Response& answer)
{
    const bool sent = answer::isAccepted(answer);
    errorCode = sent ? 0 : answer.status == 404 ? 1 : answer.status == 403 ? 2 : 3;
    state = sent ? OK : FAILED;
    finished = true;
}

Retrieve::Retrieve(MessageFactory messageFactory, int32_t from, int32_t count)
    : ApiRequest(getApiUrl() + "/message/list"), messageFactory(std::move(messageFactory)), from(from), count(count)
{
}

void Retrieve::prepare()
{
    const char* type = box == RECEIVED ? "in" : box == SENT ? "out" : "all";
    body = JsonBody().text("type", type).number("from", from).number("count", count).str();
    ApiRequest::prepare();
}

void Retrieve::onResponse(const Response& answer)
{
    constexpr const char* reader = "messaging::Retrieve";
    state = FAILED;
    errorCode = 1;
    finished = true;
    if (answer.status != 200 || !parseBody(answer)) {
        errorCode = 3;
        return;
    }
    if (answer::verdictOf(response.get(), reader) != answer::Verdict::Yes) return;
    qz::tools::log("[%s] %s", reader, answer.body.c_str());
    // Ids compared in the form stored content names its owner in.
    const std::string player = qz::tools::strings::replaceAll(getKivId(), "-", "__");
    int32_t listed = 0;
    if (!answer::integer(response.get(), "total", listed, reader)) return;
    total = listed;
    const JSONNode* list = answer::member(response.get(), "messages");
    if (list == nullptr || !list->isArray()) {
        qz::tools::log("[%s] answer without a list \"messages\": answer unusable", reader);
        return;
    }
    messages = std::make_shared<std::vector<MessagePtr>>();
    for (const JSONNode* element : list->as_array()) {
        MessagePtr message = messageFactory ? messageFactory(element) : nullptr;
        if (message == nullptr) continue;
        message->outgoing = qz::tools::strings::replaceAll(message->from, "-", "__") == player ? 1 : 0;
        messages->push_back(std::move(message));
    }
    errorCode = 0;
    state = OK;
}

MarkRead::MarkRead(std::string id) : MarkRead(std::move(id), "/message/read") {}

MarkRead::MarkRead(std::string id, const char* path) : ApiRequest(getApiUrl() + path), id(std::move(id)) {}

void MarkRead::prepare()
{
    body = JsonBody().text("id", id).str();
    ApiRequest::prepare();
}

void MarkRead::onResponse(const Response& answer)
{
    errorCode = messageActionCode(answer);
    state = errorCode == 0 ? OK : FAILED;
    finished = true;
}

Delete::Delete(std::string id) : MarkRead(std::move(id), "/message/delete") {}

BanUser::BanUser(std::string userId, int32_t action)
    : ApiRequest(getApiUrl() + "/message/ban"), userId(std::move(userId)), action(action)
{
}

void BanUser::prepare()
{
    body = JsonBody().text("kivid", userId).text("action", action == UNBAN ? "unban" : "ban").str();
    ApiRequest::prepare();
}

void BanUser::onResponse(const Response& answer)
{
    errorCode = messageActionCode(answer);
    state = errorCode == 0 ? OK : FAILED;
    finished = true;
}

} // namespace qz::api::requests::messaging
