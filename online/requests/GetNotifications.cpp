/*
 * Fetches the four counters of the social wall with a request that has no body. An answer is taken
 * whole or not at all: the fields change only when the status, the verdict and all four counters
 * have been accepted.
 */
#include "online/requests/GetNotifications.h"

#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "online/api/AnswerFields.h"
#include "online/api/Api.h"

using qz::tools::JSONNode;

namespace qz::api {

GetNotifications::GetNotifications() : ApiRequest(getApiUrl() + "/user/notifications") {}

void GetNotifications::prepare()
{
    // Headers and method only: the request has no body.
    ApiRequest::prepare();
    // After the base call, since anything that call put into the body would otherwise be sent.
    http.body.clear();
}

void GetNotifications::onResponse(const Response& answer)
{
    constexpr const char* reader = "GetNotifications";
    state = FAILED;
    errorCode = 1;
    finished = true;
    if (answer.status != 200) {
        errorCode = 2;
        return;
    }
    if (!parseBody(answer) || answer::verdictOf(response.get(), reader) != answer::Verdict::Yes) return;
    const JSONNode* counters = answer::member(response.get(), "notifications");
    if (counters == nullptr || !counters->isObject()) {
        qz::tools::log("[%s] answer without an object \"notifications\": answer unusable", reader);
        return;
    }
    // Read into locals first: with "new_followers" 3 but a text under "messages", the method
    // returns and newFollowers keeps its earlier value instead of mixing two answers.
    int32_t followers = 0;
    int32_t worlds = 0;
    int32_t gone = 0;
    int32_t unread = 0;
    if (!answer::optionalInteger(counters, "new_followers", followers, reader) ||
        !answer::optionalInteger(counters, "new_worlds", worlds, reader) ||
        !answer::optionalInteger(counters, "unfollows", gone, reader) ||
        !answer::optionalInteger(counters, "messages", unread, reader)) {
        return;
    }
    newFollowers = followers;
    newWorlds = worlds;
    unfollows = gone;
    messages = unread;
    errorCode = 0;
    state = OK;
}

} // namespace qz::api
