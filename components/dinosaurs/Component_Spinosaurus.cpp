/*
 * Runs a hunting cycle: walk idly, watch, pursue what is sensed, attack, pause, then strike again
 * or walk away. Events cause most changes of state, while update() handles those that depend on
 * time and steers the pursuit. Each transition method sets state together with hurtHandler, which
 * decides how the next hit is answered, and switches sensors, motion and footsteps to match.
 * BoardReady has to arrive first, because it finds the attacks, sensors and movement parts the
 * transitions use. The timer is shared: it counts up while walking or pausing and down during a
 * pursuit.
 */
#include "components/dinosaurs/Component_Spinosaurus.h"

#include "components/body/Component_Motion.h"
#include "components/body/Component_MovementH.h"
#include "components/body/Component_Physics.h"
#include "components/combat/Component_Attack.h"
#include "components/combat/Component_Proyectile.h"
#include "entities/Component_Animation.h"
#include "entities/Component_Render.h"
#include "entities/Component_Sensor.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "entities/EntityPredicates.h"
#include "fields/EnginePropertyCodecs.h"
#include "fields/FieldTable.h"
#include "foundation/Random.h"

const StringHash Component_Spinosaurus::TYPE_NAME("Spinosaurus");

namespace {
const StringHash kSpinoDetect("Detect");
const StringHash kSpinoAttack("Attack");
const StringHash kSpinoMonsterStep("MonsterStep");
const StringHash kSpinoAttackEnd("attackEnd");
const StringHash kSpinoProyectile("Proyectile");

// Maps a random draw linearly onto the range, x being the low end and y the high end. For (4, 12),
// a draw of half RAND_MAX_VALUE gives 0.5 * 8 + 4 = 8.
float betweenSpino(const cocos2d::Vec2& range)
{
    return static_cast<float>(qz::tools::rand()) / static_cast<float>(qz::tools::RAND_MAX_VALUE) * (range.y - range.x) +
           range.x;
}

// Guards both saved indices: a value outside 0 to 3 falls back to 0, so a loaded number names a
// known state or handler.
void clampIndexSpino(int32_t& v)
{
    if (v < 0 || v > 3) v = 0;
}
} // namespace

const FieldTable* Component_Spinosaurus::fieldTable() const
{
    using C = Component_Spinosaurus;
    // The target is written as its UID, or -1 for none. A copy likewise receives only the id and
    // looks the entity up at its own BoardReady. A waitTime with no saved value starts midway
    // between the after-attack limits, (2 + 5) * 0.5 = 3.5 with the defaults.
    static const FieldTable table = FieldTable::of<C>(
        field::saved("state", &C::state, 0).adjusted(clampIndexSpino),
        field::saved("hurtHandler", &C::hurtHandler, 0).adjusted(clampIndexSpino),
        field::saved("timer", &C::timer, 0.0f),
        field::saved("minMaxIdleTime", &C::minMaxIdleTime, cocos2d::Vec2(4.0f, 12.0f)),
        field::saved("minMaxAfterAttackTime", &C::minMaxAfterAttackTime, cocos2d::Vec2(2.0f, 5.0f)),
        field::saved("waitTime", &C::waitTime).defaultFrom([](const C& c) {
            return (c.minMaxAfterAttackTime.x + c.minMaxAfterAttackTime.y) * 0.5f;
        }),
        field::saved("attackCount", &C::attackCount, 2), field::saved("pursueSpeed", &C::pursueSpeed, 0.5f),
        field::saved("pursueFrameRate", &C::pursueFrameRate, 0.01f),
        field::written<C, int32_t>(
            "target",
            [](const C& c) { return c.target.get() != nullptr ? static_cast<int32_t>(c.target.get()->getUID()) : -1; }),
        field::copiedBy<C>([](const C& from, C& to) {
            to.targetId = from.target.get() != nullptr ? static_cast<int32_t>(from.target.get()->getUID()) : -1;
        }));
    return &table;
}

bool Component_Spinosaurus::deserialize(const qz::tools::JSONNode* json)
{
    if (!Component::deserialize(json)) return false;
    // Only the id is kept here; it becomes an entity at BoardReady, when the manager and the
    // detect sensor's predicate can be consulted.
    targetId = readProperty<int32_t>("target", -1, json, templateNode);
    return true;
}

void Component_Spinosaurus::onAttach()
{
    Component::onAttach();
    target.reset();
    movementH = nullptr;
    // Losing the target in mid-pursuit sends the entity walking away from where it was. In the
    // other states nothing happens here, because the end of a pause or an attack checks for a null
    // target itself.
    target.setOnRemoved([this](Entity* gone) {
        if (state == Pursuing && gone != nullptr && owner != nullptr) idleWalk(-owner->getDirectionTo(*gone));
    });
    if (owner == nullptr) return;
    for (const StringHash& name :
         {entity_events::BoardReady, entity_events::Removed, entity_events::Sensed, entity_events::Hurt,
          kSpinoAttackEnd, entity_events::Collision, entity_events::BeginDie})
        owner->addListener(this, name);
}

// ---------------------------------------------------------------- parts

bool Component_Spinosaurus::ownerAlive() const
{
    return owner != nullptr && EntityIsAlive::lenient().test(owner);
}

bool Component_Spinosaurus::anyAttacking() const
{
    return (biteAttack != nullptr && biteAttack->attacking) || (otherAttack != nullptr && otherAttack->attacking);
}

void Component_Spinosaurus::setDetect(bool on)
{
    if (detectSensor != nullptr) detectSensor->setEnabled(on);
}

void Component_Spinosaurus::setAttackSensors(bool on)
{
    // Entries can be null, since both sides of each attack are stored whether or not a sensor was
    // found.
    for (Component_Sensor* s : attackSensors)
        if (s != nullptr) s->setEnabled(on);
}

// MonsterStep reacts to animation frame numbers, not to movement. Left on while the entity stands,
// it could stamp whenever another animation reached one of its frames.
void Component_Spinosaurus::setStep(bool on)
{
    if (owner != nullptr && owner->hasComponent(kSpinoMonsterStep)) owner->setComponentEnabled(kSpinoMonsterStep, on);
}

// Clears both the motion input and the physics velocity, so no remaining speed carries the body
// on. Needs a non-null owner, which the callers have checked before they get here.
void Component_Spinosaurus::halt()
{
    if (motion != nullptr) motion->move(0.0f, 0.0f, 0.0f);
    if (auto* physics = dynamic_cast<Component_Physics*>(owner->getComponent(StringHash("Physics"))))
        physics->setVelocity(0.0f, 0.0f);
    setStep(false);
}

int32_t Component_Spinosaurus::directionToTarget() const
{
    const Entity* t = target.get();
    // Without a target the direction is 1, so callers always have a usable facing.
    return t != nullptr && owner != nullptr ? owner->getDirectionTo(*t) : 1;
}

// ---------------------------------------------------------------- states

void Component_Spinosaurus::idleWalk(int32_t direction)
{
    if (owner == nullptr) return;
    // Both kinds of sensor stay off until the walk time has run out in update(), so the entity
    // gets some distance away before it can notice prey again. A hit still starts a pursuit at
    // once through PursueAttacker.
    setDetect(false);
    setAttackSensors(false);
    if (movementH != nullptr) {
        movementH->setEnabled(true);
        movementH->setDirX(direction);
    }
    if (motion != nullptr) {
        motion->resume();
        motion->resetGroundMaxSpeed();
        motion->setShouldAnimate(true);
    }
    // Undoes the frame rate that pursue() set, just as resetGroundMaxSpeed() above undoes its
    // speed.
    if (auto* animation = dynamic_cast<Component_Animation*>(owner->getComponent(StringHash("Animation"))))
        animation->reloadFrameRate();
    setStep(true);
    timer = 0.0f;
    state = IdleWalk;
    hurtHandler = PursueAttacker;
    // Refills the allowance of attacks for the next hunt. pursue() leaves it alone, so chasing
    // again after a pause does not grant more.
    attackCount = 2;
    waitTime = betweenSpino(minMaxIdleTime);
}

void Component_Spinosaurus::pursue(Entity* entity)
{
    if (owner == nullptr || entity == nullptr) return;
    target.set(entity);
    setDetect(false);
    setAttackSensors(true);
    // The idle walker must be off here, or it would compete with update() for the direction of
    // movement.
    if (movementH != nullptr) movementH->setEnabled(false);
    if (motion != nullptr) {
        motion->resume();
        motion->setGroundMaxSpeed(pursueSpeed);
        motion->setShouldAnimate(true);
        // Cancels a jump request left from an earlier chase; only a blocking collision asks for a
        // new one.
        motion->setShouldJump(false);
    }
    if (auto* animation = dynamic_cast<Component_Animation*>(owner->getComponent(StringHash("Animation"))))
        animation->setFrameRate(pursueFrameRate);
    setStep(true);
    state = Pursuing;
    // During a chase, a hit changes the target only when the attacker is nearer than the present
    // one.
    hurtHandler = CloserAttacker;
}

void Component_Spinosaurus::attackWith(Component_Attack* attack)
{
    // A null attack leaves everything as it was, so a pursuit simply goes on. The sensor handling
    // relies on this when there is no bite.
    if (owner == nullptr || attack == nullptr) return;
    if (movementH != nullptr) movementH->setEnabled(false);
    halt();
    if (motion != nullptr) motion->setShouldAnimate(false);
    const auto d = static_cast<float>(directionToTarget());
    if (auto* render = dynamic_cast<Component_Render*>(owner->getComponent(StringHash("Render"))))
        render->faceDirection(d);
    // Events carry no time step, so the one stored by the last update() is passed on.
    attack->startAttack(d, 0.0f, lastDt);
    // Watching has no branch in update(), so the entity holds still until an event such as
    // attackEnd moves it on.
    state = Watching;
    hurtHandler = CounterAttack;
}

void Component_Spinosaurus::pause()
{
    halt();
    Component_Animation::playLoopOn(owner, "Idle");
    timer = 0.0f;
    state = Pause;
    // Hits are ignored for the length of the pause.
    hurtHandler = NoHandler;
    waitTime = betweenSpino(minMaxAfterAttackTime);
}

void Component_Spinosaurus::decideAfterPause()
{
    if (!ownerAlive()) return;
    Entity* t = target.get();
    if (t == nullptr) {
        idleWalk(movementH != nullptr ? movementH->getDirX() : 1);
    } else if (otherAttack != nullptr && otherAttack->isInRange(t)) {
        attackWith(otherAttack);
    } else {
        pursue(t);
    }
}

void Component_Spinosaurus::update(float dt)
{
    lastDt = dt;
    switch (state) {
    case IdleWalk:
        timer += dt;
        // Rest is over: detection comes on and the entity waits for the sensor or a hit. The idle
        // walker is left running, so it keeps moving while it watches.
        if (timer > waitTime) {
            setDetect(true);
            setAttackSensors(false);
            state = Watching;
            hurtHandler = PursueAttacker;
        }
        break;
    case Pursuing:
        if (target.get() == nullptr || motion == nullptr) break;
        motion->move(static_cast<float>(directionToTarget()), 0.0f, dt);
        // Here the timer is what remains of a jump request, set to 1 by a blocking collision.
        timer -= dt;
        if (timer < 0.0f) motion->setShouldJump(false);
        break;
    case Pause:
        timer += dt;
        if (timer > waitTime) decideAfterPause();
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- events

void Component_Spinosaurus::onHurt(Entity* source)
{
    // A hit without a source, or one taken while an attack is still running, changes nothing.
    if (hurtHandler == NoHandler || anyAttacking() || source == nullptr) return;
    Entity* attacker = source;
    // A projectile stands for its shooter, so the hunt goes after whoever fired it.
    if (auto* projectile = dynamic_cast<Component_Proyectile*>(source->getComponent(kSpinoProyectile)))
        attacker = projectile->getShooter();
    if (attacker == nullptr || attacker == owner) return;
    Entity* t = target.get();
    // Having no target counts as closer. Squared distances order the same way as real ones: an
    // attacker 3 away beats a target 5 away, since 9 < 25.
    const bool closer = t == nullptr || owner->distanceSquaredTo(*attacker) < owner->distanceSquaredTo(*t);
    switch (hurtHandler) {
    case PursueAttacker:
        pursue(attacker);
        break;
    case CloserAttacker:
        if (closer) pursue(attacker);
        break;
    // The counter goes to the present target, not to the attacker, if either attack can reach it.
    // Only when neither can does a nearer attacker become the new target.
    case CounterAttack:
        if (t == nullptr)
            pursue(attacker);
        else if (otherAttack != nullptr && otherAttack->canAttack(t))
            attackWith(otherAttack);
        else if (biteAttack != nullptr && biteAttack->canAttack(t))
            attackWith(biteAttack);
        else if (closer)
            pursue(attacker);
        break;
    default:
        break;
    }
}

void Component_Spinosaurus::onEntityEvent(const EntityEvent& event)
{
    if (owner == nullptr) return;
    // Comes before the alive test so that a dead owner also lets go of its target.
    if (const auto* removed = dynamic_cast<const EventRemoved*>(&event)) {
        if (removed->entity == owner) target.reset();
        return;
    }
    // Everything below, BeginDie included, is reached only while the lenient test still accepts
    // the owner.
    if (!ownerAlive()) return;
    if (event.is(entity_events::BoardReady)) {
        movementH = Component_MovementH::get(owner);
        motion = Component_Motion::get(owner);
        biteAttack = nullptr;
        otherAttack = nullptr;
        for (Component* c : owner->getComponents(kSpinoAttack))
            if (auto* attack = dynamic_cast<Component_Attack*>(c)) {
                // The first attack with the ID "Bite" takes the bite slot and the first remaining
                // one takes the other. A second "Bite" therefore lands in the other slot if that
                // is free, and component order decides.
                if (attack->attackID == "Bite" && biteAttack == nullptr)
                    biteAttack = attack;
                else if (otherAttack == nullptr)
                    otherAttack = attack;
            }
        detectSensor = Component_Sensor::findById(owner, kSpinoDetect);
        // Filled only once, so a repeated BoardReady does not add the same sensors again.
        if (attackSensors.empty())
            for (Component_Attack* attack : {biteAttack, otherAttack}) {
                if (attack == nullptr) continue;
                Component_Sensor* left = nullptr;
                Component_Sensor* right = nullptr;
                attack->getAttackSensors(left, right);
                attackSensors.push_back(left);
                attackSensors.push_back(right);
            }
        // Restores a saved target. The first entity with that id that the detect sensor's
        // predicate accepts is taken, and the loaded state then carries on; if none is accepted,
        // the entity walks off in a random direction. Clearing the id keeps this from running
        // twice.
        if (targetId != -1) {
            Entity* found = nullptr;
            const EntityPredicate* predicate = detectSensor != nullptr ? detectSensor->getPredicate() : nullptr;
            if (EntityManager* manager = getManager(); manager != nullptr && predicate != nullptr)
                for (Entity* candidate : manager->getEntitiesById(static_cast<uint32_t>(targetId)))
                    if (predicate->test(candidate)) {
                        found = candidate;
                        break;
                    }
            targetId = -1;
            if (found != nullptr)
                target.set(found);
            else
                idleWalk((qz::tools::rand() & 1) != 0 ? 1 : -1);
        }
        return;
    }
    if (const auto* sensed = dynamic_cast<const EventSensed*>(&event)) {
        Entity* e = sensed->entity;
        if (e == nullptr) return;
        if (sensed->id == kSpinoDetect) {
            // Once a pursuit has begun, further detections do not change the target.
            if (state != Pursuing && EntityIsAlive::lenient().test(e)) pursue(e);
        } else if (state == Pursuing && !anyAttacking() && e == target.get()) {
            attackWith(otherAttack != nullptr && otherAttack->isInRange(e) ? otherAttack : biteAttack);
        }
        return;
    }
    if (event.is(kSpinoAttackEnd)) {
        // With an allowance of 2, the first attack leaves 1 and leads to a pause; the second
        // leaves 0 and the entity walks away from its target.
        --attackCount;
        Entity* t = target.get();
        if (t == nullptr)
            idleWalk(movementH != nullptr ? movementH->getDirX() : 1);
        else if (attackCount > 0)
            pause();
        else
            idleWalk(-owner->getDirectionTo(*t));
        return;
    }
    if (const auto* hit = dynamic_cast<const EventCollision*>(&event)) {
        if (state != Pursuing || hit->particle == nullptr || motion == nullptr || target.get() == nullptr) return;
        // Only an obstacle on the target's side asks for a jump, and not while one is under way.
        // The request lapses after 1 unit of update time.
        if (hit->isBlocked(directionToTarget()) && !motion->isJumping()) {
            motion->setShouldJump(true);
            timer = 1.0f;
        }
        return;
    }
    if (const auto* hurt = dynamic_cast<const EventHurt*>(&event)) {
        onHurt(hurt->source);
        return;
    }
    if (event.is(entity_events::BeginDie)) {
        setDetect(false);
        setAttackSensors(false);
        halt();
        // Leaves update() with nothing to do, so neither a timer nor a chase can set the dying
        // body moving again.
        state = Watching;
    }
}
