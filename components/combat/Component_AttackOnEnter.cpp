/*
 * Turns sensor and collision events of the owner into damage on the other entity. onAttach
 * subscribes, the board-ready event builds the optional speed condition, and from then on each
 * sensed or collision event passes the enabled flag and that condition before it reaches hurt.
 * There the victim's categories and its Defense decide whether the hit counts, and only a counted
 * hit is announced and drawn.
 */
#include "components/combat/Component_AttackOnEnter.h"

#include <cmath>

#include "components/body/Component_Physics.h"
#include "entities/Component_Defense.h"
#include "entities/Component_Render.h"
#include "entities/Component_Sensor.h"
#include "entities/Entity.h"
#include "entities/EntityPropertyCodecs.h"
#include "fields/FieldTable.h"

const StringHash Component_AttackOnEnter::HIT_EVENT("AttackOnEnter");

namespace {
const StringHash DEFENSE("Defense");
const StringHash RENDER("Render");
const StringHash PHYSICS("Physics");
constexpr float HIT_POINT_FACTOR = 0.67f;
} // namespace

// A "minSpeed" of 0 is stored as 0 and written back as 0, yet onBoardReady treats it like a
// negative one, because it sets up a condition only for squares above 0.
const FieldTable* Component_AttackOnEnter::fieldTable() const
{
    using C = Component_AttackOnEnter;
    // "useCollision" defaults to whether there is no sensor; "categories" is read, never
    // written; "minSpeed" is kept squared, negative for none.
    static const FieldTable table = FieldTable::of<C>(
        field::saved("damage", &C::damage), field::saved("sensorID", &C::sensorID),
        field::saved("useCollision", &C::useCollision).defaultFrom([](const C& c) {
            return c.sensorID.text()[0] == '\0';
        }),
        field::saved("categories", &C::categories, CategoryMask()).notWritten(), field::saved("showHit", &C::showHit),
        field::savedVia<C, float>(
            "minSpeed", [](const C& c) { return c.minSpeedSquared >= 0.0f ? std::sqrt(c.minSpeedSquared) : -1.0f; },
            [](C& c, const float& speed) { c.minSpeedSquared = speed >= 0.0f ? speed * speed : -1.0f; }, -1.0f));
    return &table;
}

void Component_AttackOnEnter::onAttach()
{
    Component::onAttach();
    // Attaching clears the mask, so categories assigned before this call are lost.
    categories = CategoryMask();
    if (owner == nullptr) return;
    for (const StringHash& name :
         {entity_events::BoardReady, entity_events::BeginDie, entity_events::Collision, entity_events::Sensed})
        owner->addListener(this, name);
}

void Component_AttackOnEnter::onBoardReady()
{
    auto* physics = owner != nullptr ? dynamic_cast<Component_Physics*>(owner->getComponent(PHYSICS)) : nullptr;
    if (minSpeedSquared > 0.0f && physics != nullptr) {
        const float limit = minSpeedSquared;
        // Comparing squares avoids a root per event. With "minSpeed" 3 the limit is 9: velocity
        // (2, 2) gives 8 and is ignored, (3, 1) gives 10 and hurts.
        condition = [physics, limit] {
            return physics->velocity.x * physics->velocity.x + physics->velocity.y * physics->velocity.y > limit;
        };
    } else {
        condition = nullptr;
    }
}

void Component_AttackOnEnter::onEntityEvent(const EntityEvent& event)
{
    if (owner == nullptr) return;
    if (event.is(entity_events::BoardReady)) {
        onBoardReady();
        return;
    }
    if (event.is(entity_events::BeginDie)) {
        setEnabled(false);
        return;
    }
    // Tested after the two events above, so a disabled component still sets up its condition and
    // still reacts to dying.
    if (!enabled || (condition && !condition())) return;
    if (const auto* sensed = dynamic_cast<const EventSensed*>(&event)) {
        if (sensed->id.hash() != sensorID.hash() || sensed->entity == nullptr) return;
        // Entities of the owner's own type are spared here, but not on the collision path.
        if (sensed->entity->getType() == owner->getType()) return;
        hurt(sensed->entity);
    } else if (const auto* hit = dynamic_cast<const EventCollision*>(&event)) {
        if (hit->other == nullptr) return;
        // With useCollision off, collisions with entities that have a particle body still count.
        if (!useCollision && !hit->other->hasAnyCategory(categories::HAS_PARTICLE_BODY)) return;
        hurt(hit->other);
    }
}

void Component_AttackOnEnter::hurt(Entity* victim)
{
    if (!victim->isEnabled() || !victim->hasAnyCategory(categories) || victim->hasAnyCategory(categories::ETHEREAL))
        return;
    auto* defense = dynamic_cast<Component_Defense*>(victim->getComponent(DEFENSE));
    if (defense == nullptr) return;
    const bool forced = owner->hasAnyCategory(categories::HAZARD);
    // Refused damage ends here, without event or effect. An owner in the HAZARD category passes
    // its damage as forced.
    if (!defense->applyDamage(DamageInfo{damage, damage_types::Physical, owner}, false, forced)) return;
    EventAttackOnEnter hitEvent;
    hitEvent.victim = victim;
    owner->dispatch(hitEvent);
    if (showHit) {
        const auto* render = dynamic_cast<const Component_Render*>(owner->getComponent(RENDER));
        const bool facing = render == nullptr || !render->getFlipX();
        // The effect sits 0.67 of the way to the victim: owner centre x 10 and victim centre x 20
        // give 16.7.
        spawnHitEffect(getManager(),
                       owner->getCenterX() + HIT_POINT_FACTOR * (victim->getCenterX() - owner->getCenterX()),
                       owner->getCenterY() + HIT_POINT_FACTOR * (victim->getCenterY() - owner->getCenterY()), facing);
    }
}
