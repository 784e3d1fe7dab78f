/*
 * Runs a zombie that wanders until it senses or is hurt by a living victim, then goes after it and
 * attacks. With a path the platform movement carries it (chase); without one the horizontal walker
 * heads straight for a victim on its level (walkAt). Arrival, the second sensor, a hurt or the end
 * of the last attack leads to attackTarget, and wander is the state it falls back to. The member
 * target links these steps, and MovementH must be off while a path trip steers. The attack and
 * movement pointers are looked up in onBoardReady.
 */
#include "components/rescue/Component_ZombieAttacker.h"

#include <cmath>
#include <vector>

#include "components/body/BodyComponents.h"
#include "components/body/Component_Motion.h"
#include "components/body/Component_MovementH.h"
#include "components/body/Component_Physics.h"
#include "components/pathfinding/AttackSeam.h"
#include "components/pathfinding/Component_PlatfinderMovement.h"
#include "entities/Component_Animation.h"
#include "entities/Component_Defense.h"
#include "entities/Component_Render.h"
#include "entities/Component_Sensor.h"
#include "entities/Entity.h"
#include "entities/EntityPredicates.h"
#include "fields/FieldTable.h"

namespace {
const StringHash kZombieAttackerDefense("Defense");
const char* const kZombieNoticeEffect = "Effect_NoticeTarget";

// Null, or an entity without a defense component, counts as not dead, so callers that need a real
// target must check for null themselves.
bool zombieTargetDead(const Entity* entity)
{
    const auto* defense = entity != nullptr
                              ? dynamic_cast<const Component_Defense*>(entity->getComponent(kZombieAttackerDefense))
                              : nullptr;
    return defense != nullptr && defense->isDead();
}
} // namespace

const FieldTable* Component_ZombieAttacker::fieldTable() const
{
    // Its own table, so that copies reach zombie attackers only.
    static const FieldTable table =
        FieldTable::extending<Component_ZombieAttacker>(Component_BasePlatfinderControl::fieldTable());
    return &table;
}

void Component_ZombieAttacker::onAttach()
{
    Component_BasePlatfinderControl::onAttach();
    // Both are worked out in onBoardReady; until then the null attack keeps the handlers from
    // starting one.
    attack = nullptr;
    hasIdle = false;
    if (owner == nullptr) return;
    owner->addListener(this, entity_events::AnimationEnded);
    owner->addListener(this, attack_names::attackEnd);
    owner->addListener(this, entity_events::Hurt);
}

bool Component_ZombieAttacker::isDead() const
{
    return zombieTargetDead(owner);
}

// Gives 1 for right, -1 for left and 0 when both share the same x or one is missing. An entity at
// x 2 seen from x 5 gives -1.
int Component_ZombieAttacker::directionTo(const Entity* entity) const
{
    if (entity == nullptr || owner == nullptr) return 0;
    const float dx = entity->x - owner->x;
    return dx > 0.0f ? 1 : (dx < 0.0f ? -1 : 0);
}

void Component_ZombieAttacker::setSensingDelay(float seconds)
{
    if (Component_Sensor* sensor = detector()) sensor->setDelay(seconds);
}

void Component_ZombieAttacker::onBoardReady(GameBoard*)
{
    attack = findPart<MeleeAttack>(owner, attack_names::Attack);
    movement = Component_PlatfinderMovement::getFrom(owner);
    if (movement != nullptr) {
        // The finish code is ignored: however the trip finishes, it is treated as an arrival.
        movement->onFinished = [this](int) { onPathArrived(); };
        movement->onStopped = [this](int) { wander(); };
        movement->onWaiting = [this] { onPathWaiting(); };
    }
    wander();
    const auto* render = dynamic_cast<const Component_Render*>(owner->getComponent(body_names::Render));
    hasIdle = render != nullptr && render->hasFrame("Idle0");
    // With an idle pose the zombie ends its own attack animation.
    if (hasIdle) {
        // Both the attack component and this one would otherwise answer the end of the "Attack"
        // animation. Its listener is taken off, and onEntityEvent goes over to the idle loop
        // instead.
        if (auto* listener = dynamic_cast<EntityEventListener*>(owner->getComponent(attack_names::Attack)))
            owner->removeListenerForEvent(listener, entity_events::AnimationEnded);
    }
}

void Component_ZombieAttacker::onEntityEvent(const EntityEvent& event)
{
    if (event.is(entity_events::AnimationEnded)) {
        const auto* ended = dynamic_cast<const EventAnimationEnded*>(&event);
        if (ended == nullptr) return;
        if (ended->animID == "Attack" && hasIdle) {
            Component_Animation::playLoopOn(owner, "Idle");
            if (Component_Motion* motion = Component_Motion::get(owner)) motion->resume();
        } else if (ended->animID == "Spawn") {
            // Ends the rise begun by startSpawn: wander gives back the detection, walking and
            // motion animation switched off there.
            wander();
        }
    } else if (event.is(attack_names::attackEnd)) {
        onAttackEnd();
    } else if (event.is(entity_events::Hurt)) {
        if (const auto* hurt = dynamic_cast<const EventHurt*>(&event)) onHurt(hurt->source);
    } else {
        // "BoardReady", "Sensed", "Removed"; "BeginDie" turns detection off for good.
        Component_BasePlatfinderControl::onEntityEvent(event);
    }
}

// Expects 1 or -1. The motion knows only right or not right, so 0 would turn it left.
void Component_ZombieAttacker::setFacing(int direction)
{
    if (Component_MovementH* walker = Component_MovementH::get(owner)) walker->setDirX(direction);
    if (Component_Motion* motion = Component_Motion::get(owner)) motion->facingRight = direction > 0;
}

void Component_ZombieAttacker::startSpawn()
{
    stopMoving();
    setDetectorOn(false);
    auto* animation = dynamic_cast<Component_Animation*>(owner->getComponent(StringHash("Animation")));
    // Without the animation no "Spawn" end event would come to release the zombie, so it must not
    // wait for one.
    if (animation == nullptr || !animation->hasAnimation("Spawn")) {
        // Nothing to rise with: it walks at once.
        wander();
        return;
    }
    // Keeps the motion from choosing animations of its own while "Spawn" plays; wander turns this
    // on again.
    if (Component_Motion* motion = Component_Motion::get(owner)) motion->setShouldAnimate(false);
    Component_Animation::playOnceOn(owner, "Spawn");
}

// The common way back from spawning, waiting, chasing and attacking, so it restores whatever any
// of them may have switched off. Forgetting the target lets the next sensed victim be taken as a
// new one.
void Component_ZombieAttacker::wander()
{
    if (owner == nullptr) return;
    if (Component_Motion* motion = Component_Motion::get(owner)) {
        motion->setShouldAnimate(true);
        motion->resetGroundMaxSpeed();
        motion->resume();
    }
    owner->setComponentEnabled(body_names::MovementH, true);
    if (movement != nullptr) movement->stop();
    setDetectorOn(true);
    setSensingDelay(WANDER_SENSING_DELAY);
    forgetTarget();
}

// Expects the caller to have started the path trip already; this only adopts the target and the
// shorter bookkeeping around it. The walker is switched off so that it does not steer against the
// path.
void Component_ZombieAttacker::chase(Entity* entity)
{
    switchTargetTo(entity);
    setSensingDelay(CHASE_SENSING_DELAY);
    if (owner != nullptr) owner->setComponentEnabled(body_names::MovementH, false);
}

void Component_ZombieAttacker::walkAt(Entity* entity)
{
    switchTargetTo(entity);
    setSensingDelay(CHASE_SENSING_DELAY);
    if (owner == nullptr) return;
    owner->setComponentEnabled(body_names::MovementH, true);
    if (Component_MovementH* walker = Component_MovementH::get(owner)) {
        const int direction = directionTo(entity);
        // A direction of 0 keeps the present heading, so a zombie level with its victim's x does
        // not lose its way of walking.
        if (direction != 0 && direction != walker->getDirX()) walker->setDirX(direction);
    }
}

void Component_ZombieAttacker::notice()
{
    const float y = owner->y > 0.0f ? owner->y : 0.0f;
    if (Entity* effect = createAnnouncedEntity(kZombieNoticeEffect, owner->x, y)) {
        // The effect is centred across the zombie and raised a quarter of its own height above it:
        // a zombie 2 high and an effect 1 high give 2 + 0.25 = 2.25.
        if (auto* follower = findPart<EntityFollower>(effect, body_names::FollowEntity))
            follower->setTarget(owner, (owner->width - effect->width) / 2.0f, owner->height + effect->height * 0.25f);
    }
    const std::string sound = owner->getSfx("on_noticeTarget");
    if (!sound.empty()) owner->playSoundIfInView(sound);
}

// Ends each source of movement in turn: the path trip, the walker, the motion and the speed left
// in the body. The target and the detection stay as they are, so an attack can follow directly.
void Component_ZombieAttacker::stopMoving()
{
    if (owner == nullptr) return;
    if (movement != nullptr) movement->stop();
    owner->setComponentEnabled(body_names::MovementH, false);
    if (Component_Motion* motion = Component_Motion::get(owner)) motion->stop();
    if (auto* physics = dynamic_cast<Component_Physics*>(owner->getComponent(body_names::Physics)))
        physics->setVelocity(0.0f, 0.0f);
}

void Component_ZombieAttacker::attackTarget()
{
    stopMoving();
    // The direction is taken from the target's position at this moment, since the zombie may have
    // walked past it or still face the other way.
    if (attack != nullptr && target != nullptr) attack->startAttack(directionTo(target));
}

void Component_ZombieAttacker::onSensed(const StringHash& sensorId, Entity* entity)
{
    if (entity == nullptr || owner == nullptr || !EntityIsAlive::strict().test(entity)) return;
    if (sensorId == DETECT_AREA) {
        if (movement == nullptr) return;
        if (target == nullptr) {
            // The trip is started before the target is adopted, so a victim that cannot be reached
            // is not chased; it gets the same-level test below.
            if (movement->goTo(entity, REACH) == Component_PlatfinderMovement::FOUND) {
                notice();
                chase(entity);
            } else if (std::fabs(entity->y - owner->y) < owner->height) {
                // No path (the platform graph may not be drawn yet): a victim on its own level
                // is walked at straight on.
                notice();
                walkAt(entity);
            }
        } else if (entity != target && owner->distanceSquaredTo(*entity) < owner->distanceSquaredTo(*target)) {
            std::vector<const PlatformEdge*> found;
            // The way is searched before anything changes, so a nearer victim without a path
            // leaves the present target in place.
            if (movement->findPath(entity, found) != Component_PlatfinderMovement::FOUND) return;
            switchTargetTo(entity);
            movement->followPath(entity, found, REACH);
        }
        return;
    }
    // Sensors other than the detection area trigger the attack, and only for the entity already
    // targeted. A running attack is not started over.
    if (target != nullptr && entity == target && attack != nullptr && !attack->isAttacking() && !isDead())
        attackTarget();
}

void Component_ZombieAttacker::onHurt(Entity* source)
{
    if (owner == nullptr) return;
    // A zombie that already has a target ignores who hurt it; the hurt only makes it strike that
    // target if it is within the attack's range.
    if (target != nullptr) {
        if (attack != nullptr && attack->canAttack(target)) attackTarget();
        return;
    }
    if (source == nullptr || !EntityIsAlive::strict().test(source)) return;
    // An attacker in range is struck at once, without the notice effect. One further off is
    // noticed and chased only if a path leads to it; otherwise the hurt changes nothing.
    if (attack != nullptr && attack->canAttack(source)) {
        switchTargetTo(source);
        attackTarget();
    } else if (movement != nullptr && movement->goTo(source, REACH) == Component_PlatfinderMovement::FOUND) {
        notice();
        chase(source);
    }
}

void Component_ZombieAttacker::onPathArrived()
{
    // attackTarget would halt the zombie and start the attack afresh, so an arrival during an
    // attack, or after death, is dropped.
    if ((attack != nullptr && attack->isAttacking()) || isDead()) return;
    attackTarget();
}

void Component_ZombieAttacker::onPathWaiting()
{
    auto* animation = dynamic_cast<Component_Animation*>(owner->getComponent(StringHash("Animation")));
    if (animation != nullptr) {
        if (animation->hasAnimation("Idle")) {
            animation->play("Idle", animation->frameRate, true, false);
        } else {
            animation->showFrame("Walk", 0);
        }
    }
    // The path movement keeps trying: stop here, without the walk of the trip.
    owner->setComponentEnabled(body_names::MovementH, false);
    // stopMoving is not used here because it would also stop the path movement and end the trip
    // that is being retried.
    if (Component_Motion* motion = Component_Motion::get(owner)) motion->stop();
    if (auto* physics = dynamic_cast<Component_Physics*>(owner->getComponent(body_names::Physics)))
        physics->setVelocity(0.0f, 0.0f);
    // No other victim is picked up during the wait. Detection comes back through wander.
    setDetectorOn(false);
}

void Component_ZombieAttacker::onAttackEnd()
{
    if (isDead()) return;
    if (target != nullptr && !zombieTargetDead(target)) {
        // The choices are tried in order: strike again if the target is in range, go after it if a
        // path exists, and otherwise wander.
        if (attack != nullptr && attack->canAttack(target)) {
            attackTarget();
            return;
        }
        // Held in a local because wander, which also serves as the movement's stop callback,
        // clears target; chase needs the entity whatever happens to the member meanwhile.
        Entity* chased = target;
        if (movement != nullptr && movement->goTo(chased, REACH) == Component_PlatfinderMovement::FOUND) {
            chase(chased);
            return;
        }
    }
    wander();
}

void Component_ZombieAttacker::onRemoved(Entity* entity)
{
    if (entity != nullptr && entity == target) {
        // Forgotten before the attack is stopped, so an attack end handled from there finds no
        // target and cannot strike or chase the removed entity.
        forgetTarget();
        // A dying zombie only drops the reference; wander would set it walking again.
        if (!isDead()) {
            if (attack != nullptr && attack->isAttacking()) attack->stopAttack();
            wander();
        }
        return;
    }
    if (entity == owner) forgetTarget();
}
