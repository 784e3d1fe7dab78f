#include "elements/MultiBehaviours.h"

#include "elements/ParticleBehaviourRegistry.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "world/Particle.h"
#include "world/ParticleGrid.h"

using qz::tools::JSONNode;

namespace {

// How many templates are being read inside one another on this thread.
thread_local int readingDepth = 0;

struct NestedRead {
    NestedRead() { ++readingDepth; }
    ~NestedRead() { --readingDepth; }
    NestedRead(const NestedRead&) = delete;
    NestedRead& operator=(const NestedRead&) = delete;
};

} // namespace

MultiBehaviour::~MultiBehaviour()
{
    forgetTemplate();
}

const ElementTypes& MultiBehaviour::exclusions() const
{
    static const ElementTypes types = {"Multi", "Void", "Color", "Wall", "BinderWall", "TechWall", "Ruins", "Outside"};
    return types;
}

void MultiBehaviour::forgetTemplate()
{
    if (original != nullptr) {
        if (ParticleGrid* pool = original->getGrid()) pool->releaseParticle(original);
        original = nullptr;
    }
    cloning = false;
}

void MultiBehaviour::learn(Particle* particle)
{
    ParticleGrid* grid = getGrid();
    if (grid == nullptr || particle == nullptr) return;
    forgetTemplate();
    original = grid->takeCopyFromPool(particle);
    cloning = original != nullptr;
}

void MultiBehaviour::configure(const StringHash& variant)
{
    forgetTemplate();
    ParticleGrid* grid = getGrid();
    if (grid == nullptr) return;
    original = grid->takeFromPool(variant);
    cloning = original != nullptr;
    if (!cloning) qz::tools::log("[MultiBehaviour] no element \"%s\" to copy", variant.c_str());
}

void MultiBehaviour::setup()
{
    forgetTemplate();
}

bool MultiBehaviour::update()
{
    if (cloning) {
        copyIntoNeighbours(original);
        return false;
    }
    Particle* touching = getRandomNeighbour(exclusions());
    if (touching == nullptr) return true;
    learn(touching);
    return false;
}

void MultiBehaviour::onRemoved()
{
    forgetTemplate();
}

bool MultiBehaviour::isCloningType(const StringHash& type) const
{
    return cloning && original != nullptr && original->getType() == type;
}

JSONNode* MultiBehaviour::serialize()
{
    JSONNode* node = JSONNode::newObject();
    const bool saving = cloning && original != nullptr;
    node->addNodeToObject("cloning", JSONNode::newNumber(saving ? 1 : 0));
    if (saving) {
        node->addNodeToObject("originalType", JSONNode::newString(original->getType().c_str()));
        node->addNodeToObject("original", JSONNode::newString(original->toText()));
    }
    return node;
}

bool MultiBehaviour::deserialize(const JSONNode* node)
{
    forgetTemplate();
    if (node == nullptr || !node->isObject() || !qz::tools::json::isNonZero(node->get("cloning"))) return true;
    if (readingDepth >= kMaxNesting) {
        qz::tools::log("[MultiBehaviour] templates nested deeper than %d are refused", kMaxNesting);
        return true;
    }
    ParticleGrid* grid = getGrid();
    const std::string type = qz::tools::json::getStringOrDefault(node->get("originalType"), "");
    Particle* made = grid != nullptr && !type.empty() ? grid->takeFromPool(StringHash(type)) : nullptr;
    if (made == nullptr) {
        qz::tools::log("[MultiBehaviour] cannot copy \"%s\": the multiplier learns afresh", type.c_str());
        return true;
    }
    original = made;
    cloning = true;
    const JSONNode* saved = node->get("original");
    NestedRead nested;
    if (saved != nullptr && saved->isObject()) {
        original->deserialize(saved);
    } else if (saved != nullptr && saved->isString()) {
        bool error = false;
        JSONNode* parsed = JSONNode::parse(saved->as_string(), &error);
        if (parsed != nullptr && !error) original->deserialize(parsed);
        delete parsed;
    }
    return true;
}

bool MultiBehaviour::copyTo(Copyable* target)
{
    auto* other = dynamic_cast<MultiBehaviour*>(target);
    if (other == nullptr) return false;
    if (other == this) return true;
    other->forgetTemplate();
    ParticleGrid* grid = other->getGrid();
    if (cloning && original != nullptr && grid != nullptr) {
        other->original = grid->takeCopyFromPool(original);
        other->cloning = other->original != nullptr;
    }
    return true;
}

void registerMultiBehaviours()
{
    ParticleBehaviourRegistry::getInstance()->registerFactory("Multi", [] { return new MultiBehaviour(); });
}
