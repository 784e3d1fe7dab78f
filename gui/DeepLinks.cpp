/*
 * Turns marketing actions into a purchase or a screen, and world requests into models. The two buy
 * functions read their parameters first, then ask the store whether it knows the id: a known one
 * goes to the scene's direct-buy controller or an offer screen, an unknown one to the shop. World
 * lookup has two halves: requestWorld sends the id, and worldsOfAnswer reads the response body.
 */
#include "gui/DeepLinks.h"

#include <memory>

#include "foundation/JSONNode.h"
#include "gui/ScreenFactory.h"
#include "online/api/Api.h"
#include "online/requests/GetWorld.h"
#include "store/Store.h"
#include "world/WorldModel.h"

namespace deeplinks {

namespace {

// The packs that open the bundle offer rather than the single pack's screen.
const char* const kBundlePacks[] = {"all_elements_pack", "all_mana_elements_pack", "all_campaigns_pack",
                                    "all_skins_pack", "heroes_pack"};

// Compares the text exactly, so a differently cased id counts as a single pack.
bool isBundlePack(const std::string& id)
{
    for (const char* pack : kBundlePacks) {
        if (id == pack) return true;
    }
    return false;
}

// Any item of the catalogue, whatever its kind.
bool storeKnows(const std::string& id)
{
    const qz::tools::BaseStore& store = *Store::getInstance();
    return store.getItem(id) != nullptr;
}

} // namespace

void buyCurrency(BaseScene& scene, const BaseScene::ActionParams& params, const char* sceneName, const char* kind,
                 int shopTab)
{
    // Null means missing or wrongly typed, already logged by param. An empty string is still a
    // value and falls through to the shop below.
    const std::string* id = param<std::string>(params, sceneName, kind, "Pack ID");
    if (id == nullptr) return;
    if (!id->empty() && storeKnows(*id)) {
        scene.getDirectBuy().start(*id, kind);
    } else {
        screens::open(scene, "ShopScreen", qz::tools::Any(shopTab));
    }
}

void buyPack(BaseScene& scene, const BaseScene::ActionParams& params, const char* sceneName, const ScreenReport& report)
{
    const std::string* id = param<std::string>(params, sceneName, "Buy Pack", "Pack ID");
    if (id == nullptr) return;
    if (id->empty() || !storeKnows(*id)) {
        screens::open(scene, "ShopScreen", qz::tools::Any(0));
        return;
    }
    // Read only once the pack is known, so an unknown pack opens the shop even when "Direct" is
    // missing.
    const bool* direct = param<bool>(params, sceneName, "Buy Pack", "Direct");
    if (direct == nullptr) return;
    if (*direct) {
        scene.getDirectBuy().start(*id, "promo_pack");
    } else if (isBundlePack(*id)) {
        // The report may be an empty function, and calling one would throw.
        if (report) report(*id, sceneName);
        screens::open(scene, "BuyPromoScreen", qz::tools::Any(*id));
    } else {
        screens::open(scene, "PromoPackScreen", qz::tools::Any(*id));
    }
}

qz::api::RequestPtr requestWorld(const std::string& worldId, qz::api::Completion completion)
{
    // The id travels as a JSON text of the request's body, never as a part of its address.
    return qz::api::Api::call<qz::api::GetWorld>(worldId, std::move(completion));
}

std::vector<WorldModel> worldsOfAnswer(const qz::api::Response& response, const char* sceneName,
                                       const std::function<bool(const qz::tools::JSONNode*, WorldModel&)>& read)
{
    std::vector<WorldModel> worlds;
    bool error = false;
    std::unique_ptr<qz::tools::JSONNode> root(qz::tools::JSONNode::parse(response.body, &error));
    if (error || root == nullptr) {
        qz::tools::log("[%s] the public world answer (status %d) does not parse; nothing opened", sceneName,
                       response.status);
        return worlds;
    }
    // The status is not consulted: a body that parses but has no "hits" array gives an empty list
    // without a log line.
    const qz::tools::JSONNode* hits = root->isObject() ? root->get("hits") : nullptr;
    if (hits == nullptr || !hits->isArray()) return worlds;
    for (const qz::tools::JSONNode* hit : hits->as_array()) {
        WorldModel world;
        // A refused hit is skipped without ending the loop: of three hits with the second refused,
        // the first and third are returned.
        if (hit == nullptr || !hit->isObject() || !read(hit, world)) continue;
        worlds.push_back(world);
    }
    return worlds;
}

} // namespace deeplinks
