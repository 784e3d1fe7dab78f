/*
 * Turns a seed into another entity when a collision from below reports one of its terrains. It
 * keeps no state of its own beyond the two loaded fields, and the replacement itself is left to
 * the owner.
 */
#include "components/reactions/Component_Seed.h"

#include <algorithm>

#include "entities/Entity.h"
#include "fields/FieldTable.h"
#include "foundation/JSONNode.h"
#include "world/Particle.h"
#include "world/ParticleDescriptor.h"

const FieldTable* Component_Seed::fieldTable() const
{
    using S = Component_Seed;
    static const FieldTable table =
        FieldTable::of<S>(field::saved("entityType", &S::entityType), field::saved("terrains", &S::terrains));
    return &table;
}

bool Component_Seed::deserialize(const qz::tools::JSONNode* json)
{
    if (!Component::deserialize(json)) return false;
    const qz::tools::JSONNode* list = findProperty("terrains", json, templateNode, false).node;
    // The list may come from the instance or its template; without one the seed is refused.
    // entityType has no part in this decision.
    return list != nullptr && list->isArray();
}

void Component_Seed::onAttach()
{
    Component::onAttach();
    if (owner != nullptr) owner->addListener(this, entity_events::Collision);
}

void Component_Seed::onEntityEvent(const EntityEvent& event)
{
    // Whether or not the component is enabled.
    const auto* hit = dynamic_cast<const EventCollision*>(&event);
    if (owner == nullptr || hit == nullptr || hit->side != EventCollision::Bottom || hit->particle == nullptr) return;
    const ParticleDescriptor* descriptor = hit->particle->getDescriptor();
    if (descriptor == nullptr || std::find(terrains.begin(), terrains.end(), descriptor->type) == terrains.end())
        return;
    // No earlier landing is remembered here, so a further matching hit schedules again.
    owner->scheduleTypeReplacement(StringHash(entityType), 0.5f, 0.0f);
}
