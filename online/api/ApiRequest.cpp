#include "online/api/ApiRequest.h"

#include "online/api/Api.h"

namespace qz::api {

ApiRequest::ApiRequest(std::string url) : path(std::move(url))
{
    http.url = path;
    // A blank Expect line: libcurl sends none, and adds no 100-continue wait to POST bodies.
    http.headers.emplace("Expect", std::string(1, ' '));
}

ApiRequest::ApiRequest(const std::string& relativePath, std::string jsonBody) : ApiRequest(getApiUrl() + relativePath)
{
    body = std::move(jsonBody);
}

ApiRequest::~ApiRequest() = default;

void ApiRequest::prepare()
{
    http.headers.emplace("Content-Type", "application/json");
    http.method = HttpRequestData::POST;
    http.body = body;
}

void ApiRequest::onResponse(const Response& answer)
{
    state = FAILED;
    if (answer.status != 200 || response != nullptr) return;
    if (parseBody(answer) && isResultTrue()) state = OK;
}

bool ApiRequest::parseBody(const Response& answer)
{
    if (response != nullptr) return false;
    bool error = false;
    response.reset(qz::tools::JSONNode::parse(answer.body, &error));
    return !error && response != nullptr;
}

bool ApiRequest::isResultTrue() const
{
    if (response == nullptr) return false;
    if (!response->isObject()) {
        // The tree says why ("[JSONNode::get] ERROR").
        response->get("result");
        return false;
    }
    if (!response->contains_node_at_key("result")) return false;
    // A result that is no number logs "[JSONNode::as_bool] ERROR" and reads as 0.
    return response->get("result")->as_bool();
}

} // namespace qz::api
