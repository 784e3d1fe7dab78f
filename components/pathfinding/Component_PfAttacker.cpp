/*
 * Turns detections, hits and finished swings into a cycle of idling, chasing and attacking. The
 * detector's reports start a chase through the base class, while a report of an attack sensor or
 * an arrival starts a swing. A swing stops the walker and switches the detector off; attackEnd
 * then decides between another swing, a renewed chase and idling. The state lies in target, the
 * movement's trip and the attack component, so each change of phase has to set all of them
 * together with the idle movement and the sensing delay.
 */
#include "components/pathfinding/Component_PfAttacker.h"

#include "components/body/BodyComponents.h"
#include "components/body/Component_Motion.h"
#include "components/body/Component_Physics.h"
#include "components/pathfinding/AttackSeam.h"
#include "components/pathfinding/Component_PlatfinderMovement.h"
#include "entities/Component_Defense.h"
#include "entities/Component_Sensor.h"
#include "entities/EntityPredicates.h"
#include "entities/LifeInterfaces.h"
#include "fields/FieldTable.h"
#include "foundation/Log.h"

namespace attack_names {
const StringHash Attack("Attack");
const StringHash Proyectile("Proyectile");
const StringHash attackEnd("attackEnd");
} // namespace attack_names

namespace {
const StringHash kDefense("Defense");
} // namespace

void Component_PfAttacker::onAttach()
{
    Component_BasePlatfinderControl::onAttach();
    attack = nullptr;
    if (owner == nullptr) return;
    owner->addListener(this, attack_names::attackEnd);
    owner->addListener(this, entity_events::Hurt);
}

const FieldTable* Component_PfAttacker::fieldTable() const
{
    // Its own table, so that copies reach attackers only.
    static const FieldTable table =
        FieldTable::extending<Component_PfAttacker>(Component_BasePlatfinderControl::fieldTable());
    return &table;
}

void Component_PfAttacker::onEntityEvent(const EntityEvent& event)
{
    // The base goes first, so at BeginDie the detector is already off when the swing is stopped.
    Component_BasePlatfinderControl::onEntityEvent(event);
    if (event.is(attack_names::attackEnd)) {
        onAttackEnd();
    } else if (event.is(entity_events::Hurt)) {
        if (const auto* hurt = dynamic_cast<const EventHurt*>(&event)) onHurt(hurt->source);
    } else if (event.is(entity_events::BeginDie)) {
        if (attack != nullptr) attack->stopAttack();
    }
}

void Component_PfAttacker::onBoardReady(GameBoard* board)
{
    // Looked up before the base switches the detector on, because onSensed needs it to tell attack
    // sensors from the detector. While it is null, every report is treated as a possible
    // detection.
    attack = findPart<MeleeAttack>(owner, attack_names::Attack);
    if (attack == nullptr && owner != nullptr)
        qz::tools::log("[PfAttacker] %s has no Attack component: it chases but never attacks",
                       owner->getType().c_str());
    Component_BasePlatfinderControl::onBoardReady(board);
}

int Component_PfAttacker::directionTo(const Entity* entity) const
{
    if (entity == nullptr || owner == nullptr) return 0;
    const float dx = entity->x - owner->x;
    // Compares the x of the two entities, not their centres. Equal x gives 0, which startAttack
    // takes as the way the entity faces.
    return dx > 0.0f ? 1 : (dx < 0.0f ? -1 : 0);
}

void Component_PfAttacker::setDetectorDelay(float seconds)
{
    if (Component_Sensor* sensor = detector()) sensor->setDelay(seconds);
}

// Undoes what a chase or a swing left behind: Motion stopped by attackTarget is resumed, the idle
// movement is enabled again, the trip and the target are dropped, and sensing returns to its idle
// delay.
void Component_PfAttacker::goIdle()
{
    if (Component_Motion* motion = Component_Motion::get(owner)) {
        motion->setShouldAnimate(true);
        motion->resetGroundMaxSpeed();
        motion->resume();
    }
    enableIdleMovement();
    if (movement != nullptr) movement->stop();
    forgetTarget();
    setDetectorDelay(IDLE_SENSING_DELAY);
}

// Does not start the trip: callers have already had a path from goTo. Passing the current target
// again keeps its registration and only renews the chase settings.
void Component_PfAttacker::setTarget(Entity* entity)
{
    switchTargetTo(entity);
    disableIdleMovement();
    setDetectorDelay(CHASE_SENSING_DELAY);
}

void Component_PfAttacker::noticeTarget()
{
    if (owner == nullptr) return;
    const float y = owner->y > 0.0f ? owner->y : 0.0f;
    if (Entity* effect = createAnnouncedEntity(NOTICE_EFFECT, owner->x, y)) {
        if (auto* follower = findPart<EntityFollower>(effect, body_names::FollowEntity)) {
            // For an owner 2 wide and 3 high and an effect 1 by 1, the offset is (2 - 1) * 0.5 =
            // 0.5 across and 0.25 + 3 = 3.25 up.
            follower->setTarget(owner, (owner->width - effect->width) * 0.5f, effect->height * 0.25f + owner->height);
        }
    }
    const std::string sound = owner->getSfx("on_noticeTarget");
    if (!sound.empty()) owner->playSoundIfInView(sound);
}

void Component_PfAttacker::onArrived()
{
    // During a swing the arrival is ignored, since onAttackEnd picks the next action anyway.
    if (attack != nullptr && !attack->isAttacking()) attackTarget(target);
}

void Component_PfAttacker::onTargetLost()
{
    if (const auto* defense =
            dynamic_cast<const Component_Defense*>(owner != nullptr ? owner->getComponent(kDefense) : nullptr)) {
        // A dead owner must not reach goIdle, which would resume its Motion and its idle movement.
        // Without a Defense component the owner counts as living.
        if (defense->isDead()) return;
    }
    if (attack != nullptr && attack->isAttacking()) attack->stopAttack();
    goIdle();
}

void Component_PfAttacker::onSensed(const StringHash& sensorId, Entity* entity)
{
    if (attack == nullptr || !attack->isAttackSensor(sensorId)) {
        onDetect(sensorId, entity);
    } else if (attack->canAttack(entity)) {
        attackTarget(entity);
    }
}

void Component_PfAttacker::onRemoved(Entity* entity)
{
    if (entity != nullptr && entity == target) {
        // Dropped before onTargetLost, which may return early for a dead owner and would then
        // leave a pointer to the removed entity.
        forgetTarget();
        onTargetLost();
        return;
    }
    forgetTarget();
}

void Component_PfAttacker::attackTarget(Entity* entity)
{
    if (entity == nullptr || owner == nullptr) return;
    // Comes first because the swing's direction is taken from target further down.
    switchTargetTo(entity);
    if (movement != nullptr) movement->stop();
    disableIdleMovement();
    if (Component_Motion* motion = Component_Motion::get(owner)) motion->stop();
    if (auto* physics = dynamic_cast<Component_Physics*>(owner->getComponent(body_names::Physics)))
        physics->setVelocity(0.0f, 0.0f);
    if (attack != nullptr) attack->startAttack(directionTo(target));
    // Stays off through a whole chain of swings: onAttackEnd switches it on only when it goes over
    // to chasing or idling.
    setDetectorOn(false);
}

// Tries the choices in order: the same target again, then the nearest entity in the attack
// sensors, then a chase of the old target, and idling last. The first two return early and leave
// the detector off.
void Component_PfAttacker::onAttackEnd()
{
    if (target != nullptr && attack != nullptr && attack->canAttack(target)) {
        attack->startAttack(directionTo(target));
        return;
    }
    if (attack != nullptr) {
        if (Entity* next = attack->findNearestTarget()) {
            attackTarget(next);
            return;
        }
    }
    if (target != nullptr && movement != nullptr) {
        // goIdle clears target, and the movement's onStopped callback leads there; the local copy
        // keeps the entity for setTarget whatever happens to target meanwhile.
        Entity* chased = target;
        if (movement->goTo(chased, REACH) != Component_PlatfinderMovement::FOUND) {
            goIdle();
        } else {
            setTarget(chased);
        }
    } else {
        goIdle();
    }
    setDetectorOn(true);
}

// Answers a shot by turning on the shooter, even one outside the detect area. A source without a
// projectile component or a shooter changes nothing.
void Component_PfAttacker::onHurt(Entity* source)
{
    if (source == nullptr || owner == nullptr) return;
    const auto* projectile = findPart<ProjectileOrigin>(source, attack_names::Proyectile);
    Entity* shooter = projectile != nullptr ? projectile->getShooter() : nullptr;
    if (shooter == nullptr) return;
    const Component_Sensor* sensor = detector();
    const EntityPredicate* accepts = sensor != nullptr ? sensor->getPredicate() : nullptr;
    // Only the detector's predicate is borrowed, not its area, so the walker goes for no kind of
    // entity that it would not detect. Without a detector or a predicate the hit is ignored.
    if (accepts == nullptr || !accepts->test(shooter)) return;
    // The shooter has to be strictly nearer: with both 3 cells away, 9 <= 9 keeps the present
    // target.
    if (target != nullptr && owner->distanceSquaredTo(*target) <= owner->distanceSquaredTo(*shooter)) return;
    if (attack != nullptr && attack->canAttack(shooter)) {
        attackTarget(shooter);
        return;
    }
    if (movement != nullptr && movement->goTo(shooter, REACH) == Component_PlatfinderMovement::FOUND) {
        noticeTarget();
        setTarget(shooter);
    }
}
