/*
 * Turns a weighted list of element names into timed bursts of particles in the owner's grid. The
 * codec at the top reads and writes that list, and sumWeights caches its sum in totalWeight.
 * update decides when to call burst, which scales a random number by totalWeight and lets pick
 * find the element. Changing spawnChances directly leaves the cached sum stale, and the draws then
 * no longer follow the weights.
 */
#include "entities/Component_ParticleSpawner.h"

#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "fields/FieldTable.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "foundation/Random.h"
#include "world/ParticleGrid.h"

using qz::tools::JSONNode;

namespace {

constexpr float ONE_YEAR = 31536000.0f;

float unitRandom()
{
    // Both numbers become floats first, since a whole-number division would lose the fraction.
    return static_cast<float>(qz::tools::rand()) / static_cast<float>(qz::tools::RAND_MAX_VALUE);
}

} // namespace

// The chances in their saved form: [[element name, weight], ...]. An entry without a name is
// skipped and a weight that is no number counts 0, each with a log line.
template <>
struct PropertyCodec<Component_ParticleSpawner::Chances> {
    static constexpr bool fallsBackToPerEntityKey = false;
    PROPERTY_CODEC_MEMBERS(Component_ParticleSpawner::Chances);
};

using Chances = Component_ParticleSpawner::Chances;

Chances PropertyCodec<Chances>::zero()
{
    return {};
}

Chances PropertyCodec<Chances>::readOr(const JSONNode* node, const Chances& fallback)
{
    // The fallback stands in for a missing or wrongly typed node only; an empty array is read as
    // an empty list.
    if (node == nullptr || !node->isArray()) return fallback;
    Chances chances;
    for (const JSONNode* entry : node->as_array()) {
        const JSONNode* name = entry != nullptr && entry->isArray() ? entry->getAt(0) : nullptr;
        if (name == nullptr || !name->isString()) {
            qz::tools::log("[ParticleSpawner] a \"spawnChances\" entry without an element name is skipped");
            continue;
        }
        const JSONNode* weight = entry->getAt(1);
        Component_ParticleSpawner::Chance chance{StringHash(name->as_string()), 0.0f};
        if (weight != nullptr && weight->isNumber()) {
            chance.weight = weight->as_float();
        } else {
            qz::tools::log("[ParticleSpawner] the weight of \"%s\" is no number; it counts 0",
                           name->as_string().c_str());
        }
        // The hash is the key, so a repeated name replaces the earlier entry: "Water" with 1 and
        // then with 3 ends up with weight 3, not 4.
        chances[chance.element.hash()] = chance;
    }
    return chances;
}

JSONNode* PropertyCodec<Chances>::write(const Chances& value)
{
    JSONNode* list = JSONNode::newArray();
    for (const auto& [hash, chance] : value) {
        JSONNode* pair = JSONNode::newArray();
        pair->addNodeToArray(JSONNode::newString(chance.element.text()));
        pair->addNodeToArray(JSONNode::newNumber(chance.weight));
        list->addNodeToArray(pair);
    }
    return list;
}

// Gives a value that is sure to differ from the one passed in. If "Water" is already there with
// 2.5, adding it changes nothing, so its weight goes up to 3.5.
Chances PropertyCodec<Chances>::another(const Chances& value)
{
    Chances chances = value;
    const Component_ParticleSpawner::Chance extra{StringHash("Water"), 2.5f};
    chances[extra.element.hash()] = extra;
    if (chances == value) chances[extra.element.hash()].weight += 1.0f;
    return chances;
}

Component_ParticleSpawner* Component_ParticleSpawner::getFrom(const Entity* entity)
{
    // A null entity, a missing component and one of another type all give null.
    return entity != nullptr ? dynamic_cast<Component_ParticleSpawner*>(entity->getComponent("ParticleSpawner"))
                             : nullptr;
}

void Component_ParticleSpawner::onAttach()
{
    // Attaching empties the chances and resets the area, count and interval, so these must be set
    // afterwards. lifetime, lifetimeTimer and facingRight keep their values.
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

const FieldTable* Component_ParticleSpawner::fieldTable() const
{
    using P = Component_ParticleSpawner;
    static const FieldTable table = FieldTable::of<P>(
        field::savedVia<P, std::vector<float>>(
            "spawnArea", [](const P& p) { return std::vector<float>(p.spawnArea, p.spawnArea + 4); },
            [](P& p, const std::vector<float>& area) {
                if (area.size() == 4) {
                    std::copy(area.begin(), area.end(), p.spawnArea);
                    return;
                }
                qz::tools::log("[ParticleSpawner] \"spawnArea\" needs four numbers; the whole entity box is used");
                p.spawnArea[0] = p.spawnArea[1] = 0.0f;
                p.spawnArea[2] = p.spawnArea[3] = 1.0f;
            },
            std::vector<float>{0.0f, 0.0f, 1.0f, 1.0f}),
        // A count: the low eight bits of a whole number.
        field::savedVia<P, int32_t>(
            "spawnCount", [](const P& p) { return static_cast<int32_t>(p.spawnCount); },
            [](P& p, const int32_t& count) { p.spawnCount = static_cast<uint8_t>(count & 0xFF); }, 1),
        field::saved("spawnInterval", &P::spawnInterval, 1.0f), field::saved("elapsedTime", &P::elapsedTime, 0.0f),
        field::saved("lifetime", &P::lifetime, ONE_YEAR), field::saved("lifetimeTimer", &P::lifetimeTimer, 0.0f),
        field::saved("facingRight", &P::facingRight, true),
        field::saved("spawnChances", &P::spawnChances, Chances()).afterRead([](P& p) {
            if (p.spawnChances.empty())
                qz::tools::log("[ParticleSpawner] no \"spawnChances\": the spawner emits nothing");
        }),
        field::refresh(&P::sumWeights));
    return &table;
}

void Component_ParticleSpawner::update(float dt)
{
    elapsedTime += dt;
    if (elapsedTime > spawnInterval) {
        // The surplus is carried over and one update makes one burst at most. With an interval of
        // 0.5, a step of 1.2 bursts once and leaves 0.7, which brings the next burst in the
        // following update.
        elapsedTime -= spawnInterval;
        burst();
    }
    lifetimeTimer += dt;
    // Checked after the burst, so the step that ends the lifetime can still emit. Keeping the
    // remainder starts a new lifetime if the spawner is enabled again.
    if (lifetimeTimer > lifetime) {
        lifetimeTimer -= lifetime;
        setEnabled(false);
    }
}

// Walks the running sum until it reaches r. With weights 1 and 3 in hash order, r 0.5 gives the
// first element and r 2.5 the second, so the second comes up three times as often.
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
    // Reached when r lies above the whole sum; the largest weight wins, and among equals the first
    // in hash order.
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
    // The area is in fractions of the entity box. For an entity at x 10 and 4 wide, a left of 0.25
    // and a width of 0.5 give cells from x 11 to 13.
    const float ax = owner->getX() + spawnArea[0] * owner->getWidth();
    const float ay = owner->getY() + spawnArea[1] * owner->getHeight();
    const float aw = spawnArea[2] * owner->getWidth();
    const float ah = spawnArea[3] * owner->getHeight();
    // A draw that finds no free cell is not repeated, so spawnCount is an upper limit for the
    // burst.
    for (uint32_t i = 0; i < spawnCount; ++i) {
        const float fx = unitRandom() * aw + ax;
        const float fy = unitRandom() * ah + ay;
        const StringHash element = pick(unitRandom() * totalWeight);
        // Cells off the board or taken get nothing; the burst goes on.
        if (!(fx >= 0.0f) || !(fy >= 0.0f)) {
            continue;
        }
        // Negative values had to go before this cast: -0.5 would turn into column 0, and an
        // unsigned type cannot hold -1 or less.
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
    // Without this check a repeated call with the same facing would mirror the area back.
    if (flag == facingRight) {
        return;
    }
    facingRight = flag;
    // An area with left 0.2 and width 0.3 moves to left 0.5; mirroring it again gives 0.2.
    spawnArea[0] = 1.0f - spawnArea[0] - spawnArea[2];
}
