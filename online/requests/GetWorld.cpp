/*
 * Adds an optional copy in storage to a record search. The base class settles the answer first,
 * and a copy that cannot be written then turns its OK into a failure.
 */
#include "online/requests/GetWorld.h"

#include "foundation/FileSystem.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "foundation/Strings.h"
#include "online/api/AnswerFields.h"

using qz::tools::JSONNode;

namespace qz::api {

GetWorld::GetWorld(std::string worldId, std::string target)
    : requests::db::Get("public_worlds", std::move(worldId)), targetPath(std::move(target))
{
}

void GetWorld::onResponse(const Response& answer)
{
    requests::db::Get::onResponse(answer);
    if (state != OK || targetPath.empty()) return;
    const JSONNode* hits = answer::member(response.get(), "hits");
    const JSONNode* world = nullptr;
    // Each hit would be written over the one before: the last one is what stays.
    if (hits != nullptr) {
        for (const JSONNode* hit : hits->as_array()) {
            if (hit != nullptr && hit->isObject()) world = hit;
        }
    }
    // An answer without a record writes nothing but stays OK, so OK alone does not prove that the
    // file exists.
    if (world == nullptr) return;
    // The name is tested first, and the || keeps a refused one from reaching the write.
    if (!qz::tools::strings::isSafeResourceName(targetPath) ||
        !fs::writeFileToStorage(JSONNode::toString(world), targetPath)) {
        qz::tools::log("[GetWorld] world %s could not be written to \"%s\"", id.c_str(), targetPath.c_str());
        errorCode = 3;
        state = FAILED;
    }
}

} // namespace qz::api
