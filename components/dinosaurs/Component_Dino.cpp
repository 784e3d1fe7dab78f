/*
 * Decides when a dinosaur charges and which way, on top of the steps and timers DinoBrain runs.
 * Either prey or an expired patrolCountdown starts the "Idle" and "Select" animations; the end of
 * "Select" leads to a wind-up or back to idle. The end of the vulnerable phase goes straight to
 * "Select" again, so one charge can follow another without an idle phase.
 */
#include "components/dinosaurs/Component_Dino.h"

#include "entities/Component_Defense.h"
#include "entities/Entity.h"
#include "fields/FieldTable.h"
#include "foundation/Random.h"

const StringHash Component_Dino::TYPE_NAME("Dino");

namespace {
const StringHash kDinoAnimal("Animal");
const StringHash kDinoMotion("Motion");
const StringHash kDinoDefense("Defense");
const StringHash kDinoFrontBottom("FrontBottom");
const StringHash kDinoFrontTop("FrontTop");
const StringHash kDinoBack("Back");

bool isPreyDino(const DinoBrain& brain, Entity* e)
{
    return e != brain.getOwner() && e->hasComponent(kDinoAnimal) && e->hasComponent(kDinoMotion);
}
} // namespace

Component_Dino::Component_Dino()
{
    // The order counts: playStateAnimation takes an index, 0 for "Idle" and 1 for "Select", and
    // the action beside the name is what follows when it ends.
    stateAnimations = {{"Idle", Action::PlaySelect}, {"Select", Action::DecideAfterSelect}};
}

const FieldTable* Component_Dino::fieldTable() const
{
    using C = Component_Dino;
    static const FieldTable table = FieldTable::extending<C>(
        commonTable(), field::copiedBy<C>([](const C& from, C& to) { copyRuntime(from, to); }));
    return &table;
}

void Component_Dino::onAttach()
{
    Component::onAttach();
    subscribe({entity_events::AnimationEnded, entity_events::BoardReady, entity_events::Sensed, entity_events::Hurt,
               entity_events::BeginDie, entity_events::Collision});
    makeSound(chargeSound, "charge");
}

bool Component_Dino::deserialize(const qz::tools::JSONNode* json)
{
    if (!Component::deserialize(json)) return false;
    readState(json);
    return true;
}

void Component_Dino::update(float dt)
{
    DinoBrain::update(dt);
    patrolCountdown -= dt;
}

Entity* Component_Dino::findTarget()
{
    return walkBoard(isPreyDino);
}

bool Component_Dino::acquireTarget()
{
    return acquireSavedTarget();
}

float Component_Dino::chooseDirection()
{
    Entity* t = target.get();
    if (t == nullptr && needsTarget && acquireTarget()) t = target.get();
    // Only the sign of the distance between the centres matters: a target at 12 seen from 10 gives
    // +1, and equal centres give -1.
    if (t != nullptr && owner != nullptr) return t->getCenterX() - owner->getCenterX() > 0.0f ? 1.0f : -1.0f;
    return (qz::tools::rand() & 1) != 0 ? 1.0f : -1.0f;
}

void Component_Dino::faceTarget()
{
    facing = chooseDirection();
    flipToFacing();
}

void Component_Dino::updateIdle()
{
    if (Entity* found = findTarget()) {
        listenToTarget(found);
        chargeChance = chargeChanceBegin;
        playStateAnimation(0);
    } else if (patrolCountdown <= 0.0f) {
        playStateAnimation(0);
    }
}

void Component_Dino::decideAfterSelect()
{
    // A missing target is searched for once more. With none found and 2 seconds left on the
    // countdown it goes idle; at 0 or below it winds up anyway.
    if (target.get() == nullptr && !acquireTarget() && patrolCountdown > 0.0f) {
        enterIdle();
        return;
    }
    startWindUp();
}

void Component_Dino::startWindUp()
{
    beginWindUp(true);
    // Restarted here, so a wind-up at prey also puts off the next random charge.
    patrolCountdown = PATROL_INTERVAL;
}

void Component_Dino::endVulnerable()
{
    endVulnerableCommon();
    playStateAnimation(1);
}

void Component_Dino::onTargetRemoved(Entity*)
{
    auto* defense = owner != nullptr ? dynamic_cast<Component_Defense*>(owner->getComponent(kDinoDefense)) : nullptr;
    // A dying dinosaur must not be sent back to idle; one without a Defense component is treated
    // the same.
    if (defense == nullptr || defense->isDead()) return;
    dropTarget();
    enterIdle();
}

void Component_Dino::onSensed(const StringHash& sensorId, Entity* sensed)
{
    if (step != Step::Charge) return;
    if (!sensed->hasComponent(kDinoAnimal) || !sensed->hasComponent(kDinoDefense)) return;
    if (sensorId == kDinoFrontBottom || sensorId == kDinoFrontTop)
        hitFront(sensed);
    else if (sensorId == kDinoBack)
        hitBack(sensed);
}

void Component_Dino::onBeginDie()
{
    DinoBrain::onBeginDie();
    setSensorsEnabled(false);
}
