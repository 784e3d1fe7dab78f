/*
 * Handles one contact at a time: onAttach subscribes to collisions, and onEntityEvent filters each
 * one down to a landing on a living, stompable entity. For such a landing it trims the fall in
 * Physics, starts the bounce through the owner's MotionBounce, and finally sends a Top collision
 * back to the other entity. Without a MotionBounce nothing is changed or sent, while Physics is
 * optional.
 */
#include "components/body/Component_Bounce.h"

#include "components/body/BodyComponents.h"
#include "components/body/Component_Physics.h"
#include "components/body/MotionBounce.h"
#include "entities/Component_Defense.h"
#include "entities/Entity.h"
#include "fields/FieldTable.h"

namespace {

const StringHash kDefense("Defense");

bool isAlive(const Entity& entity, bool required)
{
    const auto* defense = dynamic_cast<const Component_Defense*>(entity.getComponent(kDefense));
    // An entity without a "Defense" counts as alive only when it is not required: the bouncing
    // owner passes without one, the entity landed on does not.
    return defense != nullptr ? !defense->isDead() : !required;
}

} // namespace

const FieldTable* Component_Bounce::fieldTable() const
{
    static const FieldTable table =
        FieldTable::of<Component_Bounce>(field::saved("speedSimple", &Component_Bounce::speedSimple, 1.0f),
                                         field::saved("speedJumping", &Component_Bounce::speedJumping, 2.0f));
    return &table;
}

void Component_Bounce::onAttach()
{
    Component::onAttach();
    if (owner != nullptr) owner->addListener(this, entity_events::Collision);
}

void Component_Bounce::onEntityEvent(const EntityEvent& event)
{
    const auto* hit = dynamic_cast<const EventCollision*>(&event);
    if (owner == nullptr || hit == nullptr || hit->side != EventCollision::Bottom || hit->other == nullptr) return;
    Entity& other = *hit->other;
    if (!other.hasAnyCategory(categories::STOMPABLE) || owner->y < other.y + other.height) return;
    if (!isAlive(*owner, false) || !isAlive(other, true)) return;
    auto* motion = dynamic_cast<MotionBounce*>(owner->getComponent(body_names::Motion));
    if (motion == nullptr) return;
    if (auto* physics = dynamic_cast<Component_Physics*>(owner->getComponent(body_names::Physics))) {
        // With the owner at y 15.5, the edge at 14 and velocity -3, d is -1.5 and replaces the
        // velocity, so the fall ends on the edge. A velocity of -1 falls short of the edge and
        // stays.
        const float d = hit->edge - owner->y;
        if (d <= 0.0f && d > physics->velocity.y) physics->velocity.y = d;
    }
    motion->bounce(&other, speedSimple, speedJumping);

    // One record serves every message.
    static EventCollision landedOn;
    // The record is static and keeps its last contents, so every field is set again before each
    // dispatch.
    landedOn.particle = nullptr;
    landedOn.other = owner;
    landedOn.edge = 0.0f;
    landedOn.side = EventCollision::Top;
    landedOn.otherCategories = owner->getCategories();
    other.dispatch(landedOn);
}
