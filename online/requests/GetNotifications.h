#pragma once
// The counters of the social wall ("/user/notifications"): new followers, new worlds of
// followed players, unfollows and unread messages, each 0 until an answer gives it.
//
// errorCode: 0 read; 1 the answer is unusable (no JSON, no true "result", no object
// "notifications", a counter that is no number); 2 HTTP status other than 200.

#include <cstdint>

#include "online/api/ApiRequest.h"

namespace qz::api {

class GetNotifications : public ApiRequest {
public:
    GetNotifications();

    int32_t newFollowers = 0;
    int32_t newWorlds = 0;
    int32_t unfollows = 0;
    int32_t messages = 0;
    int32_t errorCode = 0;

protected:
    void prepare() override;
    void onResponse(const Response& answer) override;
};

} // namespace qz::api
