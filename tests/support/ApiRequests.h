#pragma once
// What a request made through the REST client's facade sends, for tests that answer requests by
// hand (Api::setTransport).

#include <initializer_list>
#include <memory>
#include <string>

#include "foundation/JSONNode.h"
#include "online/api/Api.h"

namespace testsupport {

// The request's path below the API URL ("/profile/get"); its full URL when it lies elsewhere.
inline std::string pathOf(const qz::api::RequestPtr& request)
{
    const auto* envelope = dynamic_cast<const qz::api::ApiRequest*>(request.get());
    if (envelope == nullptr) return std::string();
    const std::string prefix = qz::api::getApiUrl();
    return envelope->path.compare(0, prefix.size(), prefix) == 0 ? envelope->path.substr(prefix.size())
                                                                 : envelope->path;
}

// The JSON text the request sends.
inline std::string bodyOf(const qz::api::RequestPtr& request)
{
    const auto* envelope = dynamic_cast<const qz::api::ApiRequest*>(request.get());
    return envelope != nullptr ? envelope->body : std::string();
}

// The text at a path of members in the request's JSON body; "<none>" when there is none.
inline std::string bodyTextAt(const qz::api::RequestPtr& request, std::initializer_list<const char*> members)
{
    std::unique_ptr<qz::tools::JSONNode> root(qz::tools::JSONNode::parse(bodyOf(request)));
    const qz::tools::JSONNode* node = root.get();
    for (const char* member : members) {
        node = node != nullptr && node->isObject() && node->contains_node_at_key(member) ? node->get(member) : nullptr;
    }
    return node != nullptr && node->isString() ? node->as_string() : "<none>";
}

// The id a stored-record search by id asks for.
inline std::string searchedId(const qz::api::RequestPtr& request)
{
    return bodyTextAt(request, {"body", "query", "filtered", "filter", "term", "_id"});
}

} // namespace testsupport
