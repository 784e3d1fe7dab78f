/*
 * Drives an attacker whose attack is its own death. Arriving at the target, or sensing an enabled
 * entity whose centre lies in the explode sensor, leads to attackTarget, which kills the owner
 * through its Defense component. The BeginDie event then halts movement and sensing, and the
 * damage to others waits until the "Dead" animation ends or the dead owner is removed. Both of
 * these paths call explode, and isExploding lets just the first one through.
 */
#include "components/rescue/Component_BloatedZombie.h"

#include "components/body/BodyComponents.h"
#include "components/body/Component_Motion.h"
#include "components/body/Component_Physics.h"
#include "components/pathfinding/Component_PlatfinderMovement.h"
#include "entities/Component_Animation.h"
#include "entities/Component_Defense.h"
#include "entities/Component_Sensor.h"
#include "entities/Damage.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "entities/EntityPredicates.h"
#include "fields/FieldTable.h"
#include "fields/EnginePropertyCodecs.h"

namespace {
const StringHash kBloatedExplodeSensor("explode");
const StringHash kBloatedDefense("Defense");
const StringHash kBloatedAnimation("Animation");
constexpr float kBloatedDyingFrameRate = 0.08f;

Component_Defense* bloatedDefenseOf(const Entity* entity)
{
    return entity != nullptr ? dynamic_cast<Component_Defense*>(entity->getComponent(kBloatedDefense)) : nullptr;
}
} // namespace

const FieldTable* Component_BloatedZombie::fieldTable() const
{
    using C = Component_BloatedZombie;
    // isExploding is among the saved fields, so the mark of a burst that has already happened is
    // part of the saved state.
    static const FieldTable table = FieldTable::extending<C>(
        Component_PfAttacker::fieldTable(), field::saved("isExploding", &C::isExploding, false),
        field::saved("explodeSize", &C::explodeSize, cocos2d::Vec2(2.0f, 1.5f)),
        field::saved("explodeDamage", &C::explodeDamage, 3.0f));
    return &table;
}

void Component_BloatedZombie::onAttach()
{
    Component_PfAttacker::onAttach();
    // Drops a pointer from an earlier attachment. Until onBoardReady finds the sensor again,
    // setExplodeSensorOn does nothing.
    explodeSensor = nullptr;
    if (owner != nullptr) owner->addListener(this, entity_events::AnimationEnded);
}

void Component_BloatedZombie::setExplodeSensorOn(bool on)
{
    if (explodeSensor != nullptr) explodeSensor->setEnabled(on);
}

void Component_BloatedZombie::onBoardReady(GameBoard* board)
{
    // Looked up before the base class runs, so that goIdle or setTarget would already find the
    // sensor if called from there.
    explodeSensor = Component_Sensor::findById(owner, kBloatedExplodeSensor);
    Component_PfAttacker::onBoardReady(board);
}

void Component_BloatedZombie::goIdle()
{
    Component_PfAttacker::goIdle();
    setExplodeSensorOn(false);
}

void Component_BloatedZombie::setTarget(Entity* entity)
{
    Component_PfAttacker::setTarget(entity);
    // The sensor is switched on with a target and off again in goIdle and onBeginDie.
    setExplodeSensorOn(true);
}

void Component_BloatedZombie::onArrived()
{
    attackTarget();
}

void Component_BloatedZombie::onSensed(const StringHash& sensorId, Entity* entity)
{
    if (explodeSensor != nullptr && sensorId == explodeSensor->getId() && entity != nullptr && entity->isEnabled()) {
        float rect[4];
        explodeSensor->getSensorRect(rect);
        const float cx = entity->getCenterX();
        const float cy = entity->getCenterY();
        // The rectangle holds x, y, width and height, and its far edges are excluded: with x = 10
        // and width 4, a centre at 10 counts but one at 14 does not. An entity that merely
        // overlaps the edge is handled by the base class instead.
        if (cx >= rect[0] && cx < rect[0] + rect[2] && cy >= rect[1] && cy < rect[1] + rect[3]) {
            attackTarget();
            return;
        }
    }
    Component_PfAttacker::onSensed(sensorId, entity);
}

void Component_BloatedZombie::attackTarget()
{
    Component_Defense* defense = bloatedDefenseOf(owner);
    // Arrival and sensing can both ask for the attack; once the owner is dead, further requests
    // end here.
    if (defense == nullptr || defense->isDead()) return;
    defense->die(DamageInfo{1.1f * defense->getHealth(), damage_types::Explosive, owner});
}

void Component_BloatedZombie::onEntityEvent(const EntityEvent& event)
{
    // This branch goes on to the base class after its own work, whereas an ended animation is
    // dealt with here alone.
    if (event.is(entity_events::BeginDie)) {
        onBeginDie();
    } else if (event.is(entity_events::AnimationEnded)) {
        const auto* ended = dynamic_cast<const EventAnimationEnded*>(&event);
        if (ended != nullptr && ended->animID == "Dead") explode();
        return;
    } else if (event.is(entity_events::Removed)) {
        // Removed before its "Dead" animation could end: it bursts all the same.
        const auto& removed = static_cast<const EventRemoved&>(event);
        // The cause is checked so that a removal for another reason does not set off the
        // explosion.
        if (removed.entity == owner && removed.cause == removal_causes::died) explode();
    }
    Component_PfAttacker::onEntityEvent(event);
}

void Component_BloatedZombie::onBeginDie()
{
    // Both sensors go off first, so that a dying zombie does not pick up a new target or ask to
    // attack again while its movement is being stopped.
    setDetectorOn(false);
    setExplodeSensorOn(false);
    if (movement != nullptr) movement->stop();
    disableIdleMovement();
    if (Component_Motion* motion = Component_Motion::get(owner)) {
        motion->stop();
        motion->setShouldAnimate(false);
    }
    if (auto* physics = dynamic_cast<Component_Physics*>(owner->getComponent(body_names::Physics)))
        physics->setVelocity(0.0f, 0.0f);
    if (auto* animation = dynamic_cast<Component_Animation*>(owner->getComponent(kBloatedAnimation)))
        animation->frameRate = kBloatedDyingFrameRate;
    forgetTarget();
}

void Component_BloatedZombie::explode()
{
    if (isExploding || owner == nullptr) return;
    // Set before any damage is dealt, so a call that comes back here through the damage returns at
    // once. It also stays set when there is no manager and nobody is hurt.
    isExploding = true;
    Component_Animation::playOnceOn(owner, "Explode");
    EntityManager* manager = getManager();
    if (manager == nullptr) return;
    // explodeSize is a multiple of the owner's size, centred on the owner. With the default 2.0 by
    // 1.5, an owner 2 wide and 4 high at centre (10, 10) hits x from 8 to 12 and y from 7 to 13.
    const float width = owner->width * explodeSize.x;
    const float height = owner->height * explodeSize.y;
    const float x = owner->getCenterX() - width / 2.0f;
    const float y = owner->getCenterY() - height / 2.0f;
    // Without a sensor or predicate there is no filter, and everything in the box except the owner
    // qualifies.
    const EntityPredicate* accepts = explodeSensor != nullptr ? explodeSensor->getPredicate() : nullptr;
    // The manager's answer is a shared list: take a copy before hurting anyone.
    const std::vector<Entity*> inside = manager->getEntitiesInRect(x, y, width, height);
    for (Entity* entity : inside) {
        if (entity == owner || (accepts != nullptr && !accepts->test(entity))) continue;
        // Entities without a Defense component are passed over.
        if (Component_Defense* defense = bloatedDefenseOf(entity))
            defense->applyDamage(DamageInfo{explodeDamage, damage_types::Physical, owner}, true, false);
    }
}
