#pragma once
// Asks the service whether it is in maintenance (a GET of "/maintenance"). state 1 means the
// service answered (HTTP 200), whatever it said; inMaintenance then holds its "result".

#include "online/api/ApiRequest.h"

namespace qz::api::requests {

class Maintenance : public ApiRequest {
public:
    Maintenance();

    std::atomic<bool> inMaintenance{false};

protected:
    void prepare() override;
    void onResponse(const Response& answer) override;
};

} // namespace qz::api::requests
