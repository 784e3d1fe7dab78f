/*
 * Drives three ghosts that a trap or a catching beam can hold. In each, a "ContolledByOtherEntity"
 * event either files the new holder and stops the ghost, or empties a reference and calls letGo(),
 * which resumes normal behaviour only once no holder is left. The Wraith adds a stun timer and a
 * climb back to its patrol height; the Slimer only switches its parts on and off. The MiniMayhem
 * is a state machine: it looks for a victim, pursues it, attacks when its sensor reports it, and
 * goes idle when the victim dies or disappears. Its `target` is a plain pointer kept valid by a
 * Removed listener.
 */
#include "components/ghosts/SmallGhosts.h"

#include <algorithm>
#include <cmath>

#include "components/body/Component_MovementH.h"
#include "components/campaign/CampaignSet1Components.h"
#include "components/body/Component_Physics.h"
#include "components/combat/Component_Attack.h"
#include "components/combat/Component_Proyectile.h"
#include "components/combat/Component_RayLauncher.h"
#include "components/devices/Component_Sign.h"
#include "entities/Component_Animation.h"
#include "entities/Component_Defense.h"
#include "entities/Component_Sensor.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "fields/FieldTable.h"

namespace {
const StringHash GHOST_PHYSICS("Physics");
const StringHash GHOST_MOVEMENT("MovementH");
const StringHash GHOST_ATTACK_ON_ENTER("AttackOnEnter");
const StringHash GHOST_SIGN("Sign");
const StringHash GHOST_ATTACK("Attack");
const StringHash GHOST_DEFENSE("Defense");
// A reference, not a copy: copying would read the other hash during static initialization, when it
// might not be built yet.
const StringHash& GHOST_RANDOM_FLY = campaign_set1::RandomFly;
const StringHash GHOST_ATTACK_END("attackEnd");

Component_Physics* smallGhostPhysics(const Entity* entity)
{
    return entity != nullptr ? dynamic_cast<Component_Physics*>(entity->getComponent(GHOST_PHYSICS)) : nullptr;
}

// A ghost without the named component is simply left alone, so callers need not check which parts
// it has.
void enable(Entity* entity, const StringHash& type, bool on)
{
    if (entity == nullptr) return;
    if (Component* part = entity->getComponent(type)) part->setEnabled(on);
}

void halt(Entity* entity)
{
    if (Component_Physics* physics = smallGhostPhysics(entity)) physics->setVelocity(0.0f, 0.0f);
}

// False for an `over` of zero, so the "OverKillZone" animation starts only on an event with a
// non-zero one.
bool overKillZone(const EntityEvent& event)
{
    const auto* over = dynamic_cast<const EventOverKillZone*>(&event);
    return over != nullptr && over->over != 0;
}
} // namespace

// ---------------------------------------------------------------- Wraith

void Component_Wraith::onAttach()
{
    Component::onAttach();
    stunTime = 0.0f;
    // Runs when a holder is removed from the game without letting go. Its reference is already
    // empty by then, so letGo() sees only the holder that remains, if there is one.
    holders.setOnLost([this] { letGo(); });
    if (owner == nullptr) return;
    for (const StringHash& name :
         {entity_events::ContolledByOtherEntity, ray_events::OverKillZone, entity_events::Stun})
        owner->addListener(this, name);
}

void Component_Wraith::onDetach()
{
    holders.clear();
    Component::onDetach();
}

// Undone by patrol(), which enables the same two components again. Friction is changed only for a
// stun, and update() sets it back to 0 when the stun ends.
void Component_Wraith::stop(float friction, bool setFriction)
{
    if (Component_Physics* physics = smallGhostPhysics(owner)) {
        physics->setVelocity(0.0f, 0.0f);
        if (setFriction) physics->friction = friction;
    }
    enable(owner, GHOST_MOVEMENT, false);
    enable(owner, GHOST_ATTACK_ON_ENTER, false);
}

void Component_Wraith::patrol()
{
    if (Component_MovementH* movement = Component_MovementH::get(owner)) {
        movement->setEnabled(true);
        movement->centerOnPosition();
    }
    Component_Animation::playLoopOn(owner, "Idle");
    enable(owner, GHOST_ATTACK_ON_ENTER, true);
}

void Component_Wraith::held(Entity* controller)
{
    stop(0.0f, false);
    holders.take(controller);
    // When a second holder joins the first, the animation already playing is left to run.
    if (!holders.both()) Component_Animation::playLoopOn(owner, "Captured");
}

// Expects the reference of the departing holder to be empty already. If the other holder still has
// the ghost, it stays captured and does not patrol.
void Component_Wraith::letGo()
{
    if (holders.any()) {
        Component_Animation::playLoopOn(owner, "Captured");
    } else {
        patrol();
    }
}

void Component_Wraith::update(float dt)
{
    // The climb waits while the ghost is held or stunned, so it does not work against the holder's
    // pull.
    if (!holders.any() && !(stunTime > 0.0f)) riseToPatrolHeight(dt);
    if (!(stunTime > 0.0f)) return;
    // The stun ends on the update that brings the time to zero or below: 0.5 with steps of 0.2
    // goes 0.3, 0.1, -0.1 and ends on the third.
    stunTime -= dt;
    if (stunTime > 0.0f) return;
    if (Component_Physics* physics = smallGhostPhysics(owner)) physics->friction = 0.0f;
    // A ghost still held when its stun ends stays with its holder.
    if (!holders.any()) patrol();
}

void Component_Wraith::riseToPatrolHeight(float dt)
{
    if (owner == nullptr) return;
    // A negative height means not recorded yet, so the first call takes the ghost's current one.
    // Clamping it to 0 keeps a ghost below zero from looking unrecorded again on the next call.
    if (patrolHeight < 0.0f) patrolHeight = std::max(owner->y, 0.0f);
    if (!(owner->y < patrolHeight - 0.01f)) return;
    // The minimum prevents overshooting: from 4.9 toward 5.0, a step of 0.3 ends at 5.0. A ghost
    // above its patrol height is not brought down.
    owner->setPosition(owner->x, std::min(patrolHeight, owner->y + RISE_SPEED * dt));
}

void Component_Wraith::onEntityEvent(const EntityEvent& event)
{
    if (owner == nullptr) return;
    if (event.is(entity_events::ContolledByOtherEntity)) {
        bool taken = false;
        Entity* controller = controllerOf(event, taken);
        if (taken) {
            held(controller);
        } else {
            holders.letGoByIdentity(controller);
            letGo();
        }
    } else if (event.is(entity_events::Stun)) {
        const auto* stun = dynamic_cast<const EventStun*>(&event);
        if (stun == nullptr) return;
        // A new stun replaces the time left from an earlier one; the two do not add up.
        stunTime = stun->duration;
        stop(0.25f, true);
        if (!holders.both()) Component_Animation::playLoopOn(owner, "Captured");
    } else if (event.is(ray_events::OverKillZone) && overKillZone(event)) {
        Component_Animation::playLoopOn(owner, "OverKillZone");
    }
}

// ---------------------------------------------------------------- Slimer

void Component_Slimer::onAttach()
{
    Component::onAttach();
    holders.setOnLost([this] { letGo(); });
    if (owner == nullptr) return;
    owner->addListener(this, entity_events::ContolledByOtherEntity);
    owner->addListener(this, ray_events::OverKillZone);
}

void Component_Slimer::onDetach()
{
    holders.clear();
    Component::onDetach();
}

// Reverses the steps taken on capture. The halt drops whatever velocity the holder's pull left
// behind, so the freed ghost stays where it is.
void Component_Slimer::letGo()
{
    if (holders.any()) {
        Component_Animation::playLoopOn(owner, "Captured");
        return;
    }
    enable(owner, GHOST_SIGN, true);
    halt(owner);
    Component_Animation::playLoopOn(owner, "DeactivatedIdle");
    enable(owner, GHOST_ATTACK_ON_ENTER, true);
}

void Component_Slimer::onEntityEvent(const EntityEvent& event)
{
    if (owner == nullptr) return;
    if (event.is(entity_events::ContolledByOtherEntity)) {
        bool taken = false;
        Entity* controller = controllerOf(event, taken);
        if (taken) {
            halt(owner);
            if (auto* sign = dynamic_cast<Component_Sign*>(owner->getComponent(GHOST_SIGN))) {
                sign->hideBubbles();
                sign->setEnabled(false);
            }
            enable(owner, GHOST_ATTACK_ON_ENTER, false);
            // The holder has to be filed before both() is asked, or the arrival of a second one
            // would not be noticed.
            holders.take(controller);
            if (!holders.both()) Component_Animation::playLoopOn(owner, "Captured");
        } else {
            holders.letGoByIdentity(controller);
            letGo();
        }
    } else if (event.is(ray_events::OverKillZone) && overKillZone(event)) {
        Component_Animation::playLoopOn(owner, "OverKillZone");
    }
}

// ---------------------------------------------------------------- MiniMayhem

namespace {
constexpr int32_t MAYHEM_GO_IDLE = 0;
} // namespace

int32_t Component_MiniMayhem::Pursue::stateId()
{
    static const int32_t id = StringHash("Pursue").hash();
    return id;
}

void Component_MiniMayhem::Pursue::enter()
{
    auto& mayhem = static_cast<Component_MiniMayhem&>(machine);
    // With nobody to pursue, entering this state moves straight on to idle. engage() therefore
    // sets the target before it switches state.
    if (mayhem.target == nullptr) {
        mayhem.goIdle();
        return;
    }
    steering.setTarget(new SteeringBehaviour::EntityTarget(mayhem.target));
}

void Component_MiniMayhem::Pursue::exit()
{
    // Leaves the steering with no reference to a victim that may be removed while another state
    // runs.
    steering.setTarget(nullptr);
}

void Component_MiniMayhem::Pursue::update(float dt)
{
    steering.steer(dt);
}

Component_MiniMayhem::~Component_MiniMayhem()
{
    // The victim can outlive this component and must not keep a listener that is gone.
    if (target != nullptr) target->removeListenerForEvent(this, entity_events::Removed);
}

Component_MiniMayhem::Pursue* Component_MiniMayhem::getPursue() const
{
    return static_cast<Pursue*>(getState(Pursue::stateId()));
}

const FieldTable* Component_MiniMayhem::fieldTable() const
{
    using C = Component_MiniMayhem;
    // The target by its entity id, written only while there is one; a copy finds it again
    // by that id (its "Load" state), so it never holds a pointer it does not listen to.
    static const FieldTable table = FieldTable::extending<C>(
        Component_StateMachine::fieldTable(),
        field::savedVia<C, int32_t>(
            "targetId",
            [](const C& c) { return c.target != nullptr ? static_cast<int32_t>(c.target->getUID()) : c.targetId; },
            [](C& c, const int32_t& id) { c.targetId = id; }, 0)
            .writtenWhen([](const C& c) { return c.target != nullptr; })
            .notCopied(),
        field::copiedBy<C>([](const C& from, C& to) {
            // dropTarget() also zeroes `targetId`, so the copied id has to be written after it.
            to.dropTarget();
            to.targetId = from.target != nullptr ? static_cast<int32_t>(from.target->getUID()) : from.targetId;
        }));
    return &table;
}

void Component_MiniMayhem::onAttach()
{
    Component::onAttach();
    // Attaching again starts from an empty list, so states are not added twice. `current` points
    // at one of them and is cleared along with them.
    states.clear();
    current = nullptr;
    addState<InvalidState>();
    addState<DoNothingState>();
    addState<WaitState>();
    addState<CheckCloseState>([this](Entity* victim) { engage(victim); });
    Pursue* pursue = addState<Pursue>();
    pursue->steering.setEntity(owner);
    pursue->steering.setMaxSpeed(0.5f);
    pursue->steering.setMaxForce(0.25f);
    pursue->steering.setSlowingDistance(10.0f);
    addState<LoadState>([this](LoadState* load) { afterLoad(load); });
    current = getState(InvalidState::stateId());
    targetId = 0;
    holders.setOnLost([this] { letGo(); });
    if (owner == nullptr) return;
    for (const StringHash& name :
         {entity_events::BeginDie, entity_events::Sensed, GHOST_ATTACK_END, entity_events::ContolledByOtherEntity,
          ray_events::OverKillZone, entity_events::AnimationEnded})
        owner->addListener(this, name);
}

void Component_MiniMayhem::onDetach()
{
    dropTarget();
    holders.clear();
    Component_StateMachine::onDetach();
}

void Component_MiniMayhem::update(float dt)
{
    // Kept for attackIfSensed(), which runs from an event and has no time step of its own to pass
    // to startAttack().
    lastDt = dt;
    Component_StateMachine::update(dt);
}

void Component_MiniMayhem::onStateCallback(int32_t)
{
    // The go-idle step is the only wait callback (any other number runs it too).
    goIdle();
}

void Component_MiniMayhem::setRandomFly(bool on)
{
    enable(owner, GHOST_RANDOM_FLY, on);
}

void Component_MiniMayhem::stopMoving()
{
    halt(owner);
}

void Component_MiniMayhem::goIdle()
{
    Component_Animation::playLoopOn(owner, "Idle");
    setState(getState(CheckCloseState::stateId()));
    setRandomFly(true);
}

void Component_MiniMayhem::setTarget(Entity* victim)
{
    // Setting the same victim again changes nothing, which avoids listening to it twice.
    if (victim == target) return;
    dropTarget();
    target = victim;
    if (target == nullptr) return;
    // Written after dropTarget(), which has just set the id to 0.
    targetId = static_cast<int32_t>(target->getUID());
    target->addListener(this, entity_events::Removed);
    if (Pursue* pursue = getPursue()) pursue->steering.setTarget(new SteeringBehaviour::EntityTarget(target));
}

void Component_MiniMayhem::dropTarget()
{
    if (target != nullptr) target->removeListenerForEvent(this, entity_events::Removed);
    target = nullptr;
    targetId = 0;
    // While Pursue is the current state its steering keeps the old target until exit() clears it,
    // so a caller that drops the target during a pursuit must also leave that state, as the
    // Removed branch does with goIdle().
    if (Pursue* pursue = getPursue(); pursue != nullptr && !pursue->isCurrent()) pursue->steering.setTarget(nullptr);
}

void Component_MiniMayhem::engage(Entity* victim)
{
    setTarget(victim);
    Component_Animation::playOnceOn(owner, "StartPursue");
    setState(getPursue());
    setRandomFly(false);
}

// Waits out the victim's death before going idle: a death of 2.0 gives 2.5, and without a target
// or its Defense component the wait is 1.0. The duration has to be read before dropTarget() clears
// the pointer.
void Component_MiniMayhem::giveUp()
{
    float duration = 1.0f;
    if (target != nullptr)
        if (auto* defense = dynamic_cast<Component_Defense*>(target->getComponent(GHOST_DEFENSE)))
            duration = defense->getDeathDuration() * 1.25f;
    wait(duration, MAYHEM_GO_IDLE);
    dropTarget();
}

void Component_MiniMayhem::attackIfSensed(Entity* sensed)
{
    // Only the current victim is attacked, not whatever else the sensor reports, and not while a
    // trap or beam holds the ghost.
    if (sensed == nullptr || sensed != target || holders.any() || owner == nullptr) return;
    auto* attack = dynamic_cast<Component_Attack*>(owner->getComponent(GHOST_ATTACK));
    if (attack == nullptr || attack->isAttacking()) return;
    float dx = target->getCenterX() - owner->getCenterX();
    float dy = target->getCenterY() - owner->getCenterY();
    const float length = std::sqrt(dx * dx + dy * dy);
    // Scales the offset to length 1: (3, 4) becomes (0.6, 0.8). If both centres coincide it stays
    // (0, 0), which avoids dividing by zero.
    if (length > 0.0f) {
        dx /= length;
        dy /= length;
    }
    attack->startAttack(dx, dy, lastDt);
    if (Pursue* pursue = getPursue()) {
        const float half = owner->getWidth() * 0.5f;
        // Steers to a fixed point half the ghost's width short of the victim's centre: for a
        // victim at (10, 5), direction (1, 0) and width 2, that is (9, 5). It does not follow the
        // victim during the attack.
        pursue->steering.setTarget(new SteeringBehaviour::PositionTarget(
            cocos2d::Vec2(target->getCenterX() - dx * half, target->getCenterY() - dy * half)));
    }
}

void Component_MiniMayhem::afterAttack()
{
    if (target != nullptr) {
        auto* defense = dynamic_cast<Component_Defense*>(target->getComponent(GHOST_DEFENSE));
        if (defense != nullptr && defense->isDead()) {
            giveUp();
            return;
        }
    }
    // A ghost caught during its attack does not go back to pursuing when the attack ends.
    if (holders.any()) return;
    Component_Animation::playLoopOn(owner, "Attack");
    setState(getPursue());
    setRandomFly(false);
}

void Component_MiniMayhem::held(Entity* controller)
{
    holders.take(controller);
    // A second holder changes nothing more: the wait below keeps running from the first capture.
    if (holders.both()) return;
    setRandomFly(false);
    stopMoving();
    Component_Animation::playLoopOn(owner, "Captured");
    wait(10.0f, MAYHEM_GO_IDLE);
}

void Component_MiniMayhem::letGo()
{
    if (holders.any()) {
        Component_Animation::playLoopOn(owner, "Captured");
    } else {
        goIdle();
        Component_Animation::playLoopOn(owner, "Idle");
    }
}

// Resumes a loaded state only if its victim can be found again by id; otherwise the ghost starts
// over from idle. That includes a saved state other than Pursue with no victim id pending.
void Component_MiniMayhem::afterLoad(LoadState* load)
{
    State* saved = load->next;
    const bool resumable = saved != nullptr && saved->id() != InvalidState::stateId();
    if (resumable && (saved->id() == Pursue::stateId() || (target == nullptr && targetId != 0))) {
        EntityManager* manager = getManager();
        auto* close = static_cast<CheckCloseState*>(getState(CheckCloseState::stateId()));
        Entity* found = nullptr;
        if (manager != nullptr && close != nullptr) {
            for (Entity* candidate : manager->getEntitiesById(static_cast<uint32_t>(targetId))) {
                // The id alone is not enough: the entity must also have a category that the search
                // for victims accepts.
                if (candidate->hasAnyCategory(close->categories)) {
                    found = candidate;
                    break;
                }
            }
        }
        if (found != nullptr) {
            setTarget(found);
            // Assigned directly, so enter() does not run. A pursuit still has its aim, because
            // setTarget() has just given the steering its target.
            current = saved;
            return;
        }
        targetId = 0;
    }
    goIdle();
}

void Component_MiniMayhem::onEntityEvent(const EntityEvent& event)
{
    if (owner == nullptr) return;
    if (event.is(entity_events::AnimationEnded)) {
        const auto* ended = dynamic_cast<const EventAnimationEnded*>(&event);
        if (ended != nullptr && ended->animID == "StartPursue") Component_Animation::playLoopOn(owner, "Attack");
        handleAnimationEnded(event);
    } else if (event.is(entity_events::Sensed)) {
        const auto* sensed = dynamic_cast<const EventSensed*>(&event);
        if (sensed != nullptr) attackIfSensed(sensed->entity);
    } else if (event.is(GHOST_ATTACK_END)) {
        afterAttack();
    } else if (event.is(entity_events::ContolledByOtherEntity)) {
        bool taken = false;
        Entity* controller = controllerOf(event, taken);
        if (taken) {
            held(controller);
        } else {
            // Chosen by the controller's type, not by identity as in the other two ghosts: a trap
            // letting go empties the trap reference whichever trap it is.
            holders.letGoByType(controller);
            letGo();
        }
    } else if (event.is(ray_events::OverKillZone) && overKillZone(event)) {
        Component_Animation::playLoopOn(owner, "OverKillZone");
    } else if (event.is(entity_events::BeginDie)) {
        if (auto* defense = dynamic_cast<Component_Defense*>(owner->getComponent(GHOST_DEFENSE))) {
            defense->syncDeathDuration();
            defense->setShowDyingPuff(false);
        }
        stopMoving();
        // A wait this long keeps the dying ghost from going idle and looking for a new victim.
        wait(1000.0f, MAYHEM_GO_IDLE);
    } else if (const auto* removed = dynamic_cast<const EventRemoved*>(&event)) {
        // This listener sits on the victim, not on the owner, and the comparison ignores the
        // removal of anything but the current target.
        if (removed->entity == nullptr || removed->entity != target) return;
        // A victim that died is given time for its death before the ghost goes idle; one removed
        // for another reason leaves nothing to wait for.
        if (removed->cause == removal_causes::died) {
            giveUp();
        } else {
            dropTarget();
            goIdle();
        }
    }
}
