#pragma once
// What the scenes share in their marketing custom actions (deep links): reading an action's
// parameters, the store purchases the actions start, and the worlds of the answer to a
// public-world request.

#include <functional>
#include <string>
#include <vector>

#include "foundation/Log.h"
#include "gui/BaseScene.h"
#include "online/api/Request.h"

class WorldModel;
namespace qz::tools {
class JSONNode;
}

namespace deeplinks {

// A parameter of an action. Parameters come from outside: a missing one or one of another type
// is logged under the scene's name, and the action does nothing.
template <typename T>
const T* param(const BaseScene::ActionParams& params, const char* scene, const std::string& action,
               const std::string& name)
{
    auto found = params.find(name);
    if (found == params.end() || found->second.empty()) {
        qz::tools::log("[%s::customAction] '%s' without its parameter '%s'; nothing done", scene, action.c_str(),
                       name.c_str());
        return nullptr;
    }
    const T* value = found->second.getIf<T>();
    if (value == nullptr) {
        qz::tools::log("[%s::customAction] '%s': the parameter '%s' has the wrong type; nothing done", scene,
                       action.c_str(), name.c_str());
    }
    return value;
}

// Reports the screen an action opened and where from (item id, previous location).
using ScreenReport = std::function<void(const std::string& id, const std::string& from)>;

// "Buy Mana" and "Buy Karma" ("Pack ID"): a pack the store knows is bought at once by the
// scene's direct-buy controller as `kind`; otherwise the shop opens on its tab.
void buyCurrency(BaseScene& scene, const BaseScene::ActionParams& params, const char* sceneName, const char* kind,
                 int shopTab);
// "Buy Pack" ("Pack ID", "Direct"): a pack the store knows is bought at once when direct, else
// its offer opens (the bundle offer for the bundle packs, reported as opened from `sceneName`);
// an unknown or empty pack opens the shop's first tab.
void buyPack(BaseScene& scene, const BaseScene::ActionParams& params, const char* sceneName,
             const ScreenReport& report);

// Asks the online service for the public world with that id (the id is escaped for the path).
qz::api::RequestPtr requestWorld(const std::string& worldId, qz::api::Completion completion);
// The worlds of a public-world answer: each object of its "hits", in order, read by `read`
// (those it refuses are left out); none, with a log line, when the answer does not parse.
std::vector<WorldModel> worldsOfAnswer(const qz::api::Response& response, const char* sceneName,
                                       const std::function<bool(const qz::tools::JSONNode*, WorldModel&)>& read);

} // namespace deeplinks
