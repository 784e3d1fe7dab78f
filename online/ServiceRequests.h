#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "progress/ProfileHost.h"

namespace qz::api {
struct Response;
}

// The profile's requests to the game's service, over the REST client (online/api/Api.h). An
// answer counts as a success only with HTTP status 200 and a JSON object whose "result" is a
// number other than 0; anything else (another status, a body that is no JSON object, a
// missing or false "result") is a failure that carries the status alone.
class ServiceRequests {
public:
    // The answer the profile reads from what the service sent.
    static ProfileHost::ServiceAnswer answerOf(const qz::api::Response& response);
    // Sends the body to the path; the handler gets the answer later, on the main thread.
    static void call(const std::string& path, const std::string& body, ProfileHost::AnswerHandler handler);
    // Adds amount to each board; the handler gets whether the service took it (any 2xx status).
    static void incrementScore(const std::vector<std::string>& boards, int32_t amount,
                               std::function<void(bool)> handler);
};
