#include "entities/Component_ParticleSpawner.h"

#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "foundation/Random.h"
#include "world/ParticleGrid.h"

using qz::tools::JSONNode;

namespace {

constexpr float ONE_YEAR = 31536000.0f;

float unitRandom()
{
    return static_cast<float>(qz::tools::rand()) / static_cast<float>(qz::tools::RAND_MAX_VALUE);
}

} // namespace

Component_ParticleSpawner* Component_ParticleSpawner::getFrom(const Entity* entity)
{
    return entity != nullptr ? dynamic_cast<Component_ParticleSpawner*>(entity->getComponent("ParticleSpawner"))
                             : nullptr;
}

void Component_ParticleSpawner::onAttach()
{
    Component::onAttach();
    spawnChances.clear();
    spawnArea[0] = 0.0f;
    spawnArea[1] = 0.0f;
    spawnArea[2] = 1.0f;
    spawnArea[3] = 1.0f;
    spawnCount = 1;
    elapsedTime = 0.0f;
    spawnInterval = 0.0f;
    totalWeight = 0.0f;
}

void Component_ParticleSpawner::sumWeights()
{
    totalWeight = 0.0f;
    for (const auto& [hash, chance] : spawnChances) {
        totalWeight += chance.weight;
    }
}

JSONNode* Component_ParticleSpawner::serialize()
{
    JSONNode* out = Component::serialize();
    JSONNode* chances = JSONNode::newArray();
    for (const auto& [hash, chance] : spawnChances) {
        JSONNode* pair = JSONNode::newArray();
        pair->addNodeToArray(JSONNode::newString(chance.element.text()));
        pair->addNodeToArray(JSONNode::newNumber(chance.weight));
        chances->addNodeToArray(pair);
    }
    if (!isFixedByTemplate("spawnChances", templateNode)) {
        out->addNodeToObject("spawnChances", chances);
    } else {
        delete chances;
    }
    writeProperty(out, "spawnArea", std::vector<float>(spawnArea, spawnArea + 4), templateNode);
    writeProperty(out, "spawnCount", static_cast<int32_t>(spawnCount), templateNode);
    writeProperty(out, "spawnInterval", spawnInterval, templateNode);
    writeProperty(out, "elapsedTime", elapsedTime, templateNode);
    writeProperty(out, "lifetime", lifetime, templateNode);
    writeProperty(out, "lifetimeTimer", lifetimeTimer, templateNode);
    writeProperty(out, "facingRight", facingRight, templateNode);
    return out;
}

bool Component_ParticleSpawner::deserialize(const JSONNode* json)
{
    if (!Component::deserialize(json)) {
        return false;
    }
    const std::vector<float> area =
        readProperty<std::vector<float>>("spawnArea", {0.0f, 0.0f, 1.0f, 1.0f}, json, templateNode);
    if (area.size() == 4) {
        std::copy(area.begin(), area.end(), spawnArea);
    } else {
        qz::tools::log("[ParticleSpawner] \"spawnArea\" needs four numbers; the whole entity box is used");
        spawnArea[0] = spawnArea[1] = 0.0f;
        spawnArea[2] = spawnArea[3] = 1.0f;
    }
    spawnCount = static_cast<uint8_t>(readProperty<int32_t>("spawnCount", 1, json, templateNode) & 0xFF);
    spawnInterval = readProperty<float>("spawnInterval", 1.0f, json, templateNode);
    elapsedTime = readProperty<float>("elapsedTime", 0.0f, json, templateNode);
    lifetime = readProperty<float>("lifetime", ONE_YEAR, json, templateNode);
    lifetimeTimer = readProperty<float>("lifetimeTimer", 0.0f, json, templateNode);
    facingRight = readProperty<bool>("facingRight", true, json, templateNode);

    spawnChances.clear();
    const PropertySource chances = findProperty("spawnChances", json, templateNode, false);
    if (chances.node != nullptr && chances.node->isArray()) {
        for (const JSONNode* entry : chances.node->as_array()) {
            const JSONNode* name = entry != nullptr && entry->isArray() ? entry->getAt(0) : nullptr;
            if (name == nullptr || !name->isString()) {
                qz::tools::log("[ParticleSpawner] a \"spawnChances\" entry without an element name is skipped");
                continue;
            }
            const JSONNode* weight = entry->getAt(1);
            Chance chance{StringHash(name->as_string()), 0.0f};
            if (weight != nullptr && weight->isNumber()) {
                chance.weight = weight->as_float();
            } else {
                qz::tools::log("[ParticleSpawner] the weight of \"%s\" is no number; it counts 0",
                               name->as_string().c_str());
            }
            spawnChances[chance.element.hash()] = chance;
        }
    }
    if (spawnChances.empty()) {
        qz::tools::log("[ParticleSpawner] no \"spawnChances\": the spawner emits nothing");
    }
    sumWeights();
    return true;
}

void Component_ParticleSpawner::update(float dt)
{
    elapsedTime += dt;
    if (elapsedTime > spawnInterval) {
        elapsedTime -= spawnInterval;
        burst();
    }
    lifetimeTimer += dt;
    if (lifetimeTimer > lifetime) {
        lifetimeTimer -= lifetime;
        setEnabled(false);
    }
}

StringHash Component_ParticleSpawner::pick(float r) const
{
    float sum = 0.0f;
    const Chance* largest = nullptr;
    for (const auto& [hash, chance] : spawnChances) {
        sum += chance.weight;
        if (r <= sum) {
            return chance.element;
        }
        if (largest == nullptr || chance.weight > largest->weight) {
            largest = &chance;
        }
    }
    return largest != nullptr ? largest->element : StringHash();
}

void Component_ParticleSpawner::burst()
{
    // Nothing to pick from: no burst at all.
    if (spawnChances.empty() || owner == nullptr || owner->getManager() == nullptr) {
        return;
    }
    ParticleGrid* grid = owner->getManager()->getGrid();
    if (grid == nullptr) {
        return;
    }
    const float ax = owner->getX() + spawnArea[0] * owner->getWidth();
    const float ay = owner->getY() + spawnArea[1] * owner->getHeight();
    const float aw = spawnArea[2] * owner->getWidth();
    const float ah = spawnArea[3] * owner->getHeight();
    for (uint32_t i = 0; i < spawnCount; ++i) {
        const float fx = unitRandom() * aw + ax;
        const float fy = unitRandom() * ah + ay;
        const StringHash element = pick(unitRandom() * totalWeight);
        // Cells off the board or taken get nothing; the burst goes on.
        if (!(fx >= 0.0f) || !(fy >= 0.0f)) {
            continue;
        }
        const auto x = static_cast<uint32_t>(fx);
        const auto y = static_cast<uint32_t>(fy);
        if (!grid->isInside(x, y) || grid->getParticle(x, y) != nullptr) {
            continue;
        }
        grid->addParticle(x, y, element);
    }
}

void Component_ParticleSpawner::setFacingRight(bool flag)
{
    if (flag == facingRight) {
        return;
    }
    facingRight = flag;
    spawnArea[0] = 1.0f - spawnArea[0] - spawnArea[2];
}

bool Component_ParticleSpawner::copyTo(Copyable* target)
{
    if (!Component::copyTo(target)) {
        return false;
    }
    auto* other = dynamic_cast<Component_ParticleSpawner*>(target);
    if (other == nullptr) {
        return true;
    }
    other->spawnChances = spawnChances;
    std::copy(spawnArea, spawnArea + 4, other->spawnArea);
    other->spawnCount = spawnCount;
    other->elapsedTime = elapsedTime;
    other->spawnInterval = spawnInterval;
    other->lifetime = lifetime;
    other->lifetimeTimer = lifetimeTimer;
    other->facingRight = facingRight;
    other->sumWeights();
    return true;
}
