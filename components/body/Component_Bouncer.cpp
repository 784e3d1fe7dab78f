/*
 * Turns contacts on the owner's active sides into a push on the touching entity and a push
 * animation on the owner. onEntityEvent sends collisions to onCollision, which picks the push by
 * side and then calls playPush; the event for an ended animation brings the owner back to "Idle".
 * Upward pushes have two routes: an entity with a MotionBounce gets speeds from bounceSpeeds,
 * another one gets its Physics set directly. The file also holds the predicate that finds such
 * springboards by category and component.
 */
#include "components/body/Component_Bouncer.h"

#include "components/body/BodyComponents.h"
#include "components/body/Component_Physics.h"
#include "components/body/MotionBounce.h"
#include "entities/Component_Animation.h"
#include "entities/Component_Render.h"
#include "entities/Entity.h"
#include "entities/EntityPredicates.h"
#include "entities/EntityPropertyCodecs.h"
#include "fields/FieldTable.h"

namespace {

const StringHash kAnimation("Animation");

// Entities that are springboards.
class IsBounceable : public EntityPredicate {
public:
    StringHash typeName() const override { return StringHash("IsBounceable"); }
    EntityPredicate* clone() const override { return cloneFlags(new IsBounceable()); }

protected:
    bool check(Entity& entity) const override
    {
        const bool bouncer = entity.hasAnyCategory(categories::BOUNCER) && entity.hasComponent(body_names::Bouncer);
        // Comparing with negated flips the answer when the flag is set: a springboard then gives
        // false and everything else true.
        return bouncer != negated;
    }
};

} // namespace

void registerBounceablePredicate()
{
    EntityPredicateRegistry::getInstance().registerFactory("IsBounceable", [] { return new IsBounceable(); });
}

const FieldTable* Component_Bouncer::fieldTable() const
{
    static const FieldTable table = FieldTable::of<Component_Bouncer>(
        field::saved("speedSimple", &Component_Bouncer::speedSimple, 1.0f),
        field::saved("speedJumping", &Component_Bouncer::speedJumping, 2.0f),
        // Read, never written: the template holds them.
        field::saved("categories", &Component_Bouncer::categories, CategoryMask()).notWritten());
    return &table;
}

void Component_Bouncer::onAttach()
{
    Component::onAttach();
    if (owner == nullptr) return;
    owner->addListener(this, entity_events::Collision);
    // Needed to leave the push animation: its end is what triggers the return to "Idle".
    owner->addListener(this, entity_events::AnimationEnded);
}

void Component_Bouncer::bounceSpeeds(float jumpSpeed, float& speed, float& heldSpeed) const
{
    // A jumper is never bounced more slowly than it jumps. With speedSimple 1 and speedJumping 2,
    // a jump speed of 0.5 gives 1 and 2. A jump speed of 3 gives 3 and 2 * 3 / 1 = 6, which keeps
    // the ratio between held and simple speed.
    if (speedSimple > jumpSpeed) {
        speed = speedSimple;
        heldSpeed = speedJumping;
    } else {
        speed = jumpSpeed;
        heldSpeed = speedJumping * jumpSpeed / speedSimple;
    }
}

void Component_Bouncer::onEntityEvent(const EntityEvent& event)
{
    if (owner == nullptr) return;
    if (event.is(entity_events::AnimationEnded)) {
        auto* render = dynamic_cast<Component_Render*>(owner->getComponent(body_names::Render));
        auto* animation = dynamic_cast<Component_Animation*>(owner->getComponent(kAnimation));
        // Without a frame "Idle0" the current animation is left as it is, and an owner already on
        // "Idle" is not started again.
        if (render != nullptr && animation != nullptr && render->hasFrame("Idle0") && animation->animID != "Idle") {
            animation->play("Idle", animation->frameRate, true, false);
            animation->resume();
        }
        return;
    }
    if (const auto* hit = dynamic_cast<const EventCollision*>(&event)) onCollision(*hit);
}

void Component_Bouncer::onCollision(const EventCollision& hit)
{
    Entity* e = hit.other;
    if (e == nullptr || !e->hasAnyCategory(categories) || e->hasAnyCategory(categories::ETHEREAL)) return;
    auto* physics = dynamic_cast<Component_Physics*>(e->getComponent(body_names::Physics));
    switch (hit.side) {
    case EventCollision::Top: {
        // The entity's lower edge must be at or above the owner's top. With the owner at y 10 and
        // height 2, an entity at y 12 is pushed and one at 11.5 is ignored.
        if (!owner->hasAnyCategory(categories::COLLIDE_UP) || e->y < owner->y + owner->height) return;
        // MotionBounce takes precedence over bare Physics. An entity with neither gets no push,
        // yet the owner still plays "PushUp"; the other three sides return early without Physics.
        if (auto* motion = dynamic_cast<MotionBounce*>(e->getComponent(body_names::Motion))) {
            if (auto* own = dynamic_cast<Component_Physics*>(owner->getComponent(body_names::Physics))) {
                const float d = hit.edge - owner->y;
                if (d <= 0.0f && d > own->velocity.y) own->velocity.y = d;
            }
            float speed = 0.0f, heldSpeed = 0.0f;
            bounceSpeeds(motion->getJumpSpeed(), speed, heldSpeed);
            motion->bounce(e, speed, heldSpeed);
        } else if (physics != nullptr) {
            // This push goes through nextVel and its refresh flag, unlike the other sides, which
            // write velocity directly. Gravity is switched on as well, so that a body that had it
            // off comes down again.
            physics->nextVel.y = speedSimple;
            physics->refreshVelY = true;
            physics->setGravityEnabled(true);
        }
        playPush("PushUp");
        return;
    }
    case EventCollision::Bottom:
        if (!owner->hasAnyCategory(categories::COLLIDE_DOWN) || physics == nullptr) return;
        // Here and in the two sideways cases the speed along the axis is replaced, not added to,
        // so the push does not depend on how fast the entity came in. The sign points away from
        // the touched side.
        physics->velocity.y = -speedSimple;
        playPush("PushDown");
        return;
    case EventCollision::Right:
        if (!owner->hasAnyCategory(categories::COLLIDE_RIGHT) || physics == nullptr) return;
        physics->velocity.x = speedSimple;
        playPush("PushRight");
        return;
    case EventCollision::Left:
        if (!owner->hasAnyCategory(categories::COLLIDE_LEFT) || physics == nullptr) return;
        physics->velocity.x = -speedSimple;
        playPush("PushLeft");
        return;
    default:
        return;
    }
}

void Component_Bouncer::playPush(const std::string& name)
{
    auto* render = dynamic_cast<Component_Render*>(owner->getComponent(body_names::Render));
    auto* animation = dynamic_cast<Component_Animation*>(owner->getComponent(kAnimation));
    // Frames are looked up as the name plus a number, so "PushUp" needs "PushUp0". Without that
    // frame the owner's animation does not change, though the entity has already been pushed.
    if (render == nullptr || animation == nullptr || !render->hasFrame(name + "0")) return;
    // A repeated contact during the same push does not start it over; a push from another side
    // replaces it. resume runs in both cases, so a paused animation goes on.
    if (animation->animID != name) animation->play(name, animation->frameRate, false, false);
    animation->resume();
}
