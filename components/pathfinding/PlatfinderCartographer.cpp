#include "components/pathfinding/PlatfinderCartographer.h"

using qz::tools::JSONNode;

JSONNode* PlatfinderCartographer::serialize()
{
    return state ? state->deepCopy() : JSONNode::newObject();
}

bool PlatfinderCartographer::deserialize(const JSONNode* node)
{
    if (node == nullptr || !node->isObject()) {
        return false;
    }
    state.reset(node->deepCopy());
    return true;
}

void PlatfinderCartographer::init()
{
    state.reset();
}

void PlatfinderCartographer::update(float) {}

bool PlatfinderCartographer::copyTo(GlobalBehaviour* target)
{
    auto* other = dynamic_cast<PlatfinderCartographer*>(target);
    if (other == nullptr) {
        return false;
    }
    other->state.reset(state ? state->deepCopy() : nullptr);
    return true;
}

void PlatfinderCartographer::buildNow() {}

void PlatfinderCartographer::restart() {}

void registerPathfindingComponents()
{
    GlobalBehaviourRegistry::getInstance().registerFactory(
        PlatfinderCartographer::NAME, [](GameBoard* board) { return new PlatfinderCartographer(board); });
}
