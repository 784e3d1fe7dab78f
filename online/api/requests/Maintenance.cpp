#include "online/api/requests/Maintenance.h"

#include "online/api/Api.h"

namespace qz::api::requests {

Maintenance::Maintenance() : ApiRequest(getApiUrl() + "/maintenance") {}

void Maintenance::prepare()
{
    http.headers.emplace("Content-Type", "application/json");
    http.method = HttpRequestData::GET;
    http.body.clear();
}

void Maintenance::onResponse(const Response& answer)
{
    if (answer.status != 200) {
        state = FAILED;
    } else if (response == nullptr && parseBody(answer)) {
        state = OK;
        // An answer without a boolean "result" counts as not in maintenance.
        const qz::tools::JSONNode* result =
            response->isObject() && response->contains_node_at_key("result") ? response->get("result") : nullptr;
        inMaintenance = result != nullptr && result->isNumber() && result->as_bool();
    }
    finished = true;
}

} // namespace qz::api::requests
