/*
 * Runs a charge as a cycle of four states, begun by setTarget, while update and the entity's
 * events move it on. The end of the "PreCharge" animation turns the wind-up into the run, and the
 * run ends at its destination, at a sensed entity or at a blocking particle. The end of
 * "EndCharge" then leads to the cooldown or, without a target, to finishCycle. Frames, motion and
 * the charge sensor are looked up when the board is ready, so a saved target is kept as an id
 * until then.
 */
#include "components/dinosaurs/Component_DinoCharge.h"

#include <algorithm>

#include "components/body/Component_Motion.h"
#include "components/body/Component_Physics.h"
#include "entities/Component_Animation.h"
#include "entities/Component_Defense.h"
#include "entities/Component_Render.h"
#include "entities/Component_Sensor.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "entities/EntityPredicates.h"
#include "fields/EnginePropertyCodecs.h"
#include "fields/FieldTable.h"
#include "world/GameBoard.h"
#include "world/ParticleGrid.h"

const StringHash Component_DinoCharge::TYPE_NAME("DinoCharge");
const StringHash Component_DinoCharge::CHARGE_END("ChargeEnd");

namespace {
const StringHash kChargeAnimal("Animal");
const StringHash kChargeDefense("Defense");
const StringHash kChargePhysics("Physics");
const StringHash kChargeChargeSensor("Charge");
const StringHash kChargePhysical("Physical");

int32_t uidOfCharge(const EntityRef& ref)
{
    return ref.get() != nullptr ? static_cast<int32_t>(ref.get()->getUID()) : -1;
}
} // namespace

Component_DinoCharge::Component_DinoCharge()
{
    // Losing the target ends the cycle at once only while winding up or cooling down. A run or
    // recovery in progress plays out first, and the end of "EndCharge" then finds no target and
    // finishes the cycle.
    target.setOnRemoved([this](Entity*) {
        if (state == FacingTarget || state == Cooldown) finishCycle();
    });
}

Component_DinoCharge::~Component_DinoCharge() = default;

const FieldTable* Component_DinoCharge::fieldTable() const
{
    using C = Component_DinoCharge;
    // A state outside 0 to 3 falls back to 0, FacingTarget. The target is written as its UID, and
    // a copy gets that UID in targetId instead of the reference, so both a loaded and a copied
    // component find their target again at BoardReady.
    static const FieldTable table = FieldTable::of<C>(
        field::saved("state", &C::state, 0).adjusted([](int32_t& s) {
            if (s < 0 || s > 3) s = 0;
        }),
        field::saved("timer", &C::timer, 0.0f), field::saved("maxChargeDist", &C::maxChargeDist, 120.0f),
        field::saved("chargeXDestination", &C::chargeXDestination, 0.0f),
        field::saved("chargeDir", &C::chargeDir, 1.0f), field::saved("chargeSpeed", &C::chargeSpeed, 1.0f),
        field::saved("damage", &C::damage, 2.0f), field::saved("knockback", &C::knockback, cocos2d::Vec2(1.0f, 1.0f)),
        field::saved("cooldownTime", &C::cooldownTime, 2.0f),
        field::written<C, int32_t>("target", [](const C& c) { return uidOfCharge(c.target); }),
        field::saved("startChargeHurtCount", &C::startChargeHurtCount, 2), field::copied(&C::hurtCount),
        field::copiedBy<C>([](const C& from, C& to) { to.targetId = uidOfCharge(from.target); }));
    return &table;
}

bool Component_DinoCharge::deserialize(const qz::tools::JSONNode* json)
{
    if (!Component::deserialize(json)) return false;
    // -1 stands for no target, the same value uidOfCharge gives for an empty reference, and
    // BoardReady then looks nothing up.
    targetId = readProperty<int32_t>("target", -1, json, templateNode);
    return true;
}

Component_DinoCharge* Component_DinoCharge::get(const Entity* entity)
{
    return entity != nullptr ? dynamic_cast<Component_DinoCharge*>(entity->getComponent(TYPE_NAME)) : nullptr;
}

void Component_DinoCharge::onAttach()
{
    Component::onAttach();
    motion = nullptr;
    render = nullptr;
    chargeSensor = nullptr;
    hurtCount = 0;
    boardWidth = 1;
    if (owner == nullptr) return;
    for (const StringHash& name :
         {entity_events::BoardReady, entity_events::AnimationEnded, entity_events::Removed, entity_events::SwapedOut,
          entity_events::Sensed, entity_events::Collision, entity_events::Hurt, entity_events::BeginDie})
        owner->addListener(this, name);
}

void Component_DinoCharge::onDetach()
{
    Component::onDetach();
    prepareSound.release();
    loopSound.release();
    collisionSound.release();
}

void Component_DinoCharge::lookUpParts()
{
    motion = Component_Motion::get(owner);
    render = dynamic_cast<Component_Render*>(owner->getComponent(StringHash("Render")));
    chargeSensor = Component_Sensor::findById(owner, kChargeChargeSensor);
}

bool Component_DinoCharge::hasFrame(const char* name) const
{
    return render != nullptr && render->hasFrame(name);
}

void Component_DinoCharge::play(ElementSound& sound)
{
    if (GameBoard* board = getBoard()) sound.play(board->getHost());
}

// The sensor is on only for the run: startPreCharge and endCharge turn it off and startCharge
// turns it on.
void Component_DinoCharge::setChargeSensor(bool on)
{
    if (chargeSensor != nullptr) chargeSensor->setEnabled(on);
}

void Component_DinoCharge::endInvulnerability()
{
    if (auto* defense = dynamic_cast<Component_Defense*>(owner->getComponent(kChargeDefense)))
        defense->clearInvulnerability();
}

// The reference has to be set before startPreCharge, which ends the cycle when there is no target.
// A null entity therefore leads straight to finishCycle, with "ChargeEnd" sent and the component
// off.
void Component_DinoCharge::setTarget(Entity* entity)
{
    target.set(entity);
    if (!enabled) setEnabled(true);
    if (motion != nullptr) motion->setShouldAnimate(false);
    startPreCharge();
}

void Component_DinoCharge::faceTarget()
{
    const Entity* t = target.get();
    if (t != nullptr && render != nullptr && owner != nullptr)
        render->faceDirection(t->getCenterX() - owner->getCenterX());
}

// Entered from setTarget, from the end of the cooldown and from enough hurts, so it has to bring
// the entity to rest from any of these.
void Component_DinoCharge::startPreCharge()
{
    if (owner == nullptr) return;
    // A cycle without a target would charge nowhere: it ends instead.
    if (target.get() == nullptr) {
        finishCycle();
        return;
    }
    // Nothing in this class turns "Animal" on again; Component_DinoPasture does so when it is
    // enabled on the same entity.
    if (owner->hasComponent(kChargeAnimal)) owner->setComponentEnabled(kChargeAnimal, false);
    setChargeSensor(false);
    // The invulnerability covers wind-up, run and recovery. It is lifted by endInvulnerability
    // when "EndCharge" ends or the cycle finishes, not by running out in normal play.
    if (auto* defense = dynamic_cast<Component_Defense*>(owner->getComponent(kChargeDefense)))
        defense->invulnCount = LONG_INVULNERABILITY;
    if (motion != nullptr) {
        motion->setShouldAnimate(false);
        motion->stop();
    }
    if (auto* physics = dynamic_cast<Component_Physics*>(owner->getComponent(kChargePhysics)))
        physics->setVelocity(0, 0);
    faceTarget();
    if (hasFrame("PreCharge0")) Component_Animation::playOnceOn(owner, "PreCharge");
    play(prepareSound);
    state = FacingTarget;
}

void Component_DinoCharge::startCharge()
{
    setChargeSensor(true);
    // Undoes the stop made in startPreCharge, so that the moves made by update can take effect.
    if (motion != nullptr) motion->resume();
    const Entity* t = target.get();
    const float d = t != nullptr ? t->getCenterX() - owner->getCenterX() : 0.0f;
    // Direction and destination are fixed here once, so a target that moves aside during the run
    // is not followed.
    chargeDir = d > 0.0f ? 1.0f : (d < 0.0f ? -1.0f : 0.0f);
    // The destination lies maxChargeDist from the charger, not at the target, but within the
    // board. From centre 50 with distance 120 on a board 200 wide, a charge to the right aims at
    // 170 and one to the left at 0, since -70 is clamped.
    chargeXDestination =
        std::clamp(owner->getCenterX() + maxChargeDist * chargeDir, 0.0f, static_cast<float>(boardWidth));
    Component_Animation::playLoopOn(owner, "Charge");
    state = Charging;
    if (motion != nullptr) motion->setGroundMaxSpeed(chargeSpeed);
    play(loopSound);
}

// Shared end of each run, whether it arrived, hit something or met a wall, and also used when a
// loaded target can't be found. Invulnerability stays on until the "EndCharge" animation has
// ended.
void Component_DinoCharge::endCharge()
{
    setChargeSensor(false);
    if (motion != nullptr) {
        motion->setShouldAnimate(false);
        motion->stop();
    }
    if (auto* physics = dynamic_cast<Component_Physics*>(owner->getComponent(kChargePhysics)))
        physics->setVelocity(0, 0);
    if (motion != nullptr) motion->resetGroundMaxSpeed();
    // The hurts that can cut the waiting short are counted afresh after each charge.
    hurtCount = 0;
    if (hasFrame("EndCharge0")) Component_Animation::playOnceOn(owner, "EndCharge");
    if (loopSound.isPlaying()) loopSound.stop();
    state = Waiting;
}

void Component_DinoCharge::startCooldown()
{
    timer = 0.0f;
    if (hasFrame("Idle0")) {
        Component_Animation::playLoopOn(owner, "Idle");
    } else {
        if (auto* animation = dynamic_cast<Component_Animation*>(owner->getComponent(StringHash("Animation"))))
            animation->stop();
        // An entity without the animated "Idle0" frames shows the single "Idle" frame. hasFrame is
        // false for a null render, so render needs no check of its own here.
        if (hasFrame("Idle")) render->setFrame("Idle");
    }
    state = Cooldown;
}

void Component_DinoCharge::finishCycle()
{
    if (owner == nullptr) return;
    // Switching off and lifting the invulnerability come before the event. A listener that answers
    // "ChargeEnd" with setTarget would otherwise have its new cycle switched off and its wind-up
    // left open to damage.
    if (enabled) setEnabled(false);
    endInvulnerability();
    owner->dispatch(EntityEvent(CHARGE_END));
}

void Component_DinoCharge::hit(Entity* sensed)
{
    if (auto* defense = dynamic_cast<Component_Defense*>(sensed->getComponent(kChargeDefense))) {
        DamageInfo info;
        info.amount = damage;
        info.type = kChargePhysical;
        info.source = owner;
        // The horizontal knockback takes the sign of the run, so the victim is thrown the way the
        // charger was going. An entity without "Defense" takes no damage but still causes the
        // sound and the effect.
        defense->hurt(info, knockback.x * chargeDir, knockback.y, false, false);
    }
    play(collisionSound);
    const float ox = owner->getCenterX();
    const float oy = owner->getCenterY();
    // The effect appears seven eighths of the way from the charger's centre to the victim's: with
    // centres at x 10 and 18 it is at 17.
    spawnHitEffect(getManager(), ox + (sensed->getCenterX() - ox) * 0.875f, oy + (sensed->getCenterY() - oy) * 0.875f,
                   chargeDir == 1.0f);
}

void Component_DinoCharge::update(float dt)
{
    if (owner == nullptr) return;
    switch (state) {
    case FacingTarget:
        faceTarget();
        break;
    case Charging:
        // The product turns negative once the centre has passed the destination in either
        // direction. With destination 170 and centre 170.4 running right it is -0.4; with
        // destination 20 and centre 19.5 running left it is -0.5.
        if ((chargeXDestination - owner->getCenterX()) * chargeDir < 0.0f) {
            endCharge();
        } else if (motion != nullptr) {
            motion->move(chargeDir, 0.0f, dt);
        }
        break;
    case Cooldown:
        timer += dt;
        // Starting again from here repeats the cycle for as long as the target exists.
        if (timer > cooldownTime) startPreCharge();
        break;
    default:
        break;
    }
}

// Removal, board and swap events are handled before the enabled check, because a component that is
// switched off still needs its parts and sounds for a later setTarget.
void Component_DinoCharge::onEntityEvent(const EntityEvent& event)
{
    if (owner == nullptr) return;
    if (const auto* removed = dynamic_cast<const EventRemoved*>(&event)) {
        if (removed->entity == owner) target.reset();
        return;
    }
    if (const auto* ready = dynamic_cast<const EventBoardReady*>(&event)) {
        if (ready->board != nullptr && ready->board->getGrid() != nullptr)
            boardWidth = static_cast<int32_t>(ready->board->getGrid()->getWidth());
        // Has to come before the target search below, which uses the charge sensor's predicate.
        lookUpParts();
        const std::pair<ElementSound*, const char*> sounds[] = {{&prepareSound, "on_prepare_to_charge"},
                                                                {&loopSound, "charge_loop"},
                                                                {&collisionSound, "on_charge_collision"}};
        for (const auto& [sound, hook] : sounds)
            if (!sound->hasFile()) {
                // A sound that already has a file keeps it; the entity's hook only fills the gap.
                const std::string path = owner->getSfx(hook);
                if (!path.empty()) sound->setFile(path);
            }
        loopSound.setLooping(true);
        // The id alone is not enough: the first entity with it that also passes the charge
        // sensor's predicate becomes the target. It is set directly rather than through setTarget,
        // so the loaded state goes on instead of starting a new wind-up. If none fits, endCharge
        // leads the cycle to its end.
        if (enabled && targetId != -1) {
            Entity* found = nullptr;
            const EntityPredicate* predicate = chargeSensor != nullptr ? chargeSensor->getPredicate() : nullptr;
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
                endCharge();
        }
        return;
    }
    if (event.is(entity_events::SwapedOut)) {
        if (loopSound.isPlaying()) loopSound.stop();
        return;
    }
    if (!enabled) return;
    if (const auto* ended = dynamic_cast<const EventAnimationEnded*>(&event)) {
        // Name and state are checked together, so an animation that ends after the state has moved
        // on changes nothing.
        if (ended->animID == "PreCharge" && state == FacingTarget) {
            startCharge();
        } else if (ended->animID == "EndCharge" && state == Waiting) {
            endInvulnerability();
            if (target.get() != nullptr)
                startCooldown();
            else
                finishCycle();
        }
        return;
    }
    if (const auto* sensed = dynamic_cast<const EventSensed*>(&event)) {
        if (state != Charging || sensed->entity == nullptr) return;
        hit(sensed->entity);
        // Leaving Charging here is what limits a charge to one victim: later sensed events are
        // dropped by the state check.
        endCharge();
        return;
    }
    if (const auto* collision = dynamic_cast<const EventCollision*>(&event)) {
        if (state != Charging || collision->particle == nullptr) return;
        // Only a particle on the side the charger runs toward stops it, so contact with the ground
        // under its feet does not end the run.
        if ((chargeDir > 0.0f && collision->side == EventCollision::Right) ||
            (chargeDir < 0.0f && collision->side == EventCollision::Left)) {
            play(collisionSound);
            endCharge();
        }
        return;
    }
    if (event.is(entity_events::Hurt)) {
        if (state != Waiting && state != Cooldown) return;
        // With startChargeHurtCount 2, the first hurt brings the count to 1 and the second starts
        // the wind-up without waiting for the timer.
        if (++hurtCount >= startChargeHurtCount) startPreCharge();
        return;
    }
    // update does nothing in Waiting, so a dying charger is no longer moved or turned by it.
    if (event.is(entity_events::BeginDie)) state = Waiting;
}
