/*
 * The update timer runs the cycle and plays an animation each time it wraps, while onEntityEvent
 * turns sensor or collision events into damage. The two halves meet only in attackCount: the timer
 * moves it on, and the event side asks isHurting whether a hit counts at that moment. The event
 * side also chains the animations, from Attack through Recover to Idle, so the pictures follow
 * their own ends and not the timer.
 */
#include "components/combat/Component_RitmicAttack.h"

#include "components/body/Component_Motion.h"
#include "entities/Component_Animation.h"
#include "entities/Component_Defense.h"
#include "entities/Component_Render.h"
#include "entities/Component_Sensor.h"
#include "entities/Entity.h"
#include "entities/EntityPropertyCodecs.h"
#include "fields/FieldTable.h"

namespace {
const StringHash DEFENSE("Defense");
const StringHash ANIMATION("Animation");
const StringHash RENDER("Render");
} // namespace

// The table is built on the first call and shared by all instances, since it holds member pointers
// and not values.
const FieldTable* Component_RitmicAttack::fieldTable() const
{
    using C = Component_RitmicAttack;
    // "categories" is read, never written; a timer that was not saved starts a new cycle.
    static const FieldTable table = FieldTable::of<C>(
        field::saved("damage", &C::damage), field::saved("sensorID", &C::sensorID),
        field::saved("useCollision", &C::useCollision),
        field::saved("categories", &C::categories, CategoryMask()).notWritten(),
        field::saved("startTime", &C::startTime), field::saved("hurtTime", &C::hurtTime),
        field::saved("recoverTime", &C::recoverTime),
        field::saved("attackCount", &C::attackCount).defaultFrom([](const C& c) { return c.cycleLength(); }));
    return &table;
}

void Component_RitmicAttack::onAttach()
{
    Component::onAttach();
    if (owner == nullptr) return;
    owner->addListener(this, entity_events::Sensed);
    owner->addListener(this, entity_events::Collision);
    owner->addListener(this, entity_events::AnimationEnded);
}

void Component_RitmicAttack::update(float dt)
{
    attackCount += dt;
    // With the default times a cycle lasts 0.6, which is also where attackCount starts, so the
    // first step with a positive dt already begins an attack.
    if (attackCount <= cycleLength()) return;
    // The overshoot is dropped: a count of 0.65 in a cycle of 0.6 restarts at 0, not at 0.05.
    // However long the step, at most one attack begins per update.
    attackCount = 0.0f;
    auto* animation = dynamic_cast<Component_Animation*>(owner->getComponent(ANIMATION));
    auto* render = dynamic_cast<Component_Render*>(owner->getComponent(RENDER));
    if (animation != nullptr && render != nullptr && render->hasFrame("Attack0"))
        animation->play("Attack", animation->frameRate, false, false);
}

void Component_RitmicAttack::onEntityEvent(const EntityEvent& event)
{
    if (!enabled || owner == nullptr) return;
    if (const auto* ended = dynamic_cast<const EventAnimationEnded*>(&event)) {
        auto* animation = dynamic_cast<Component_Animation*>(owner->getComponent(ANIMATION));
        auto* render = dynamic_cast<Component_Render*>(owner->getComponent(RENDER));
        if (animation == nullptr || render == nullptr) return;
        // An Attack without a Recover frame goes straight to Idle, and so does the end of any
        // other animation, Recover included.
        if (ended->animID == "Attack" && render->hasFrame("Recover0"))
            animation->play("Recover", animation->frameRate, false, false);
        else if (render->hasFrame("Idle0"))
            animation->play("Idle", animation->frameRate, true, false);
        return;
    }
    // Both ends of the window count, so the default times hurt from 0.2 to 0.4. An event outside
    // it is dropped, not kept for later. The test stands below the animation branch because
    // animations end in every phase.
    if (!isHurting()) return;
    // An owner without a Defense counts as living and can still hurt.
    if (const auto* defense = dynamic_cast<const Component_Defense*>(owner->getComponent(DEFENSE))) {
        if (defense->isDead()) return;
    }
    if (!useCollision) {
        const auto* sensed = dynamic_cast<const EventSensed*>(&event);
        if (sensed == nullptr || sensed->id.hash() != sensorID.hash() || sensed->entity == nullptr) return;
        // Sensed entities of the owner's own type are spared; the collision branch leaves the
        // choice to the categories in hurt.
        if (sensed->entity->getType() == owner->getType()) return;
        hurt(sensed->entity);
    } else if (const auto* hit = dynamic_cast<const EventCollision*>(&event)) {
        if (hit->other != nullptr) hurt(hit->other);
    }
}

void Component_RitmicAttack::hurt(Entity* victim)
{
    if (!victim->hasAnyCategory(categories) || victim->hasAnyCategory(categories::ETHEREAL)) return;
    auto* defense = dynamic_cast<Component_Defense*>(victim->getComponent(DEFENSE));
    if (defense == nullptr) return;
    const bool forced = owner->hasAnyCategory(categories::HAZARD);
    defense->applyDamage(DamageInfo{damage, damage_types::Physical, owner}, false, forced);
}
