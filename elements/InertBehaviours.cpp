#include "elements/InertBehaviours.h"

#include <algorithm>
#include <cmath>

#include "elements/ParticleBehaviourRegistry.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"

using qz::tools::JSONNode;

namespace {

// One saved direction: a two-number array of whole numbers in a sane range.
bool readDirection(const JSONNode* node, int32_t& x, int32_t& y)
{
    if (node == nullptr || !node->isArray() || node->as_array().size() < 2) return false;
    const JSONNode* a = node->as_array()[0];
    const JSONNode* b = node->as_array()[1];
    if (a == nullptr || b == nullptr || !a->isNumber() || !b->isNumber()) return false;
    const double vx = a->as_double();
    const double vy = b->as_double();
    constexpr double kLimit = 1 << 20;
    if (!std::isfinite(vx) || !std::isfinite(vy) || std::fabs(vx) > kLimit || std::fabs(vy) > kLimit) return false;
    x = static_cast<int32_t>(vx);
    y = static_cast<int32_t>(vy);
    return true;
}

} // namespace

LemmingStairBehaviour::LemmingStairBehaviour() : dirs{{0, 1}} {}

bool LemmingStairBehaviour::hasDir(int32_t x, int32_t y) const
{
    return std::find(dirs.begin(), dirs.end(), Direction{x, y}) != dirs.end();
}

void LemmingStairBehaviour::setDirection(int32_t x, int32_t y)
{
    if (!hasDir(x, y)) dirs.emplace_back(x, y);
}

JSONNode* LemmingStairBehaviour::serialize()
{
    JSONNode* list = JSONNode::newArray();
    for (const Direction& d : dirs) {
        JSONNode* pair = JSONNode::newArray();
        pair->addNodeToArray(JSONNode::newNumber(d.first));
        pair->addNodeToArray(JSONNode::newNumber(d.second));
        list->addNodeToArray(pair);
    }
    JSONNode* node = JSONNode::newObject();
    node->addNodeToObject("dirs", list);
    return node;
}

bool LemmingStairBehaviour::deserialize(const JSONNode* node)
{
    const JSONNode* list = node != nullptr && node->isObject() ? node->get("dirs") : nullptr;
    if (list != nullptr && list->isArray()) {
        for (const JSONNode* entry : list->as_array()) {
            int32_t x = 0;
            int32_t y = 0;
            if (readDirection(entry, x, y)) {
                setDirection(x, y);
            } else {
                qz::tools::log("[LemmingStair] skipped a malformed direction");
            }
        }
    }
    setDirection(0, 1);
    return true;
}

bool LemmingStairBehaviour::copyTo(Copyable* target)
{
    auto* stair = dynamic_cast<LemmingStairBehaviour*>(target);
    if (stair == nullptr) return false;
    stair->dirs = dirs;
    return true;
}

void registerInertBehaviours()
{
    ParticleBehaviourRegistry* r = ParticleBehaviourRegistry::getInstance();
    r->registerFactory("Anchor", [] { return new AnchorBehaviour(); });
    r->registerFactory("BinderWall", [] { return new BinderWallBehaviour(); });
    r->registerFactory("DulocWall", [] { return new DulocWallBehaviour(); });
    r->registerFactory("Girder", [] { return new GirderBehaviour(); });
    r->registerFactory("Glass", [] { return new GlassBehaviour(); });
    r->registerFactory("Invisible", [] { return new InvisibleBehaviour(); });
    r->registerFactory("LemmingStair", [] { return new LemmingStairBehaviour(); });
}
