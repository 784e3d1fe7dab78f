/*
 * Reacts to collisions on the bottom side of the owner with another entity. onEntityEvent decides
 * by the other's categories whether it is activated, hurt or both, and landOn does the shared
 * part: it limits the fall and hands over to the bounce of Component_Motion.
 */
#include "components/combat/Component_JumpAttack.h"

#include "components/body/Component_Motion.h"
#include "components/body/Component_Physics.h"
#include "entities/Component_Defense.h"
#include "entities/Entity.h"
#include "fields/FieldTable.h"

namespace {
const StringHash DEFENSE("Defense");
} // namespace

const FieldTable* Component_JumpAttack::fieldTable() const
{
    using C = Component_JumpAttack;
    static const FieldTable table = FieldTable::of<C>(field::saved("speedSimple", &C::speedSimple, 1.0f),
                                                      field::saved("speedJumping", &C::speedJumping, 2.0f),
                                                      field::saved("bounceDamage", &C::bounceDamage, 1.0f));
    return &table;
}

void Component_JumpAttack::onAttach()
{
    Component::onAttach();
    if (owner != nullptr) owner->addListener(this, entity_events::Collision);
}

void Component_JumpAttack::landOn(Entity* other, const EventCollision& hit)
{
    Component_Motion* motion = Component_Motion::get(owner);
    if (motion == nullptr) return;
    // Distance from the owner's y to the contact edge, negative when the edge lies below. With y 5
    // and edge 4.75, dy is -0.25, so a fall of -3 is cut to -0.25 before the bounce; a slower fall
    // is left alone.
    const float dy = hit.edge - owner->y;
    if (Component_Physics* physics = motion->physics) {
        if (dy <= 0.0f && physics->velocity.y < dy) physics->velocity.y = dy;
    }
    motion->bounce(other, speedSimple, speedJumping);
}

void Component_JumpAttack::onEntityEvent(const EntityEvent& event)
{
    if (!event.is(entity_events::Collision) || owner == nullptr) return;
    const auto* hit = dynamic_cast<const EventCollision*>(&event);
    if (hit == nullptr || hit->side != EventCollision::Bottom || hit->other == nullptr) return;
    Entity* other = hit->other;
    const bool withMotion = Component_Motion::get(owner) != nullptr;
    // Activation does not need a Component_Motion; without one the bounce is left out and the
    // event is still sent.
    if (other->hasAnyCategory(categories::ACTIVABLE)) {
        if (withMotion) landOn(other, *hit);
        EventActivated activated;
        activated.activator = owner;
        other->dispatch(activated);
    }
    // Tested apart from the case above, so an entity in both categories is activated and hurt. Its
    // top must not be higher than the owner's y: with the owner at 3, a top of 3 counts and a top
    // of 3.2 does not.
    if (other->hasAnyCategory(categories::STOMPABLE) && other->y + other->height <= owner->y) {
        auto* defense = dynamic_cast<Component_Defense*>(other->getComponent(DEFENSE));
        // Unlike activation, stomping needs the motion: no bounce means no damage either.
        if (defense != nullptr && !defense->isDead() && withMotion) {
            landOn(other, *hit);
            defense->applyDamage(DamageInfo{bounceDamage, damage_types::Physical, owner}, true, false);
        }
    }
}
