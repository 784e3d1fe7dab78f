/*
 * Steers a creature along the x axis toward one target entity and hands over to its "Attack"
 * component on contact. The BoardReady event looks up the Motion and Attack parts and turns a
 * saved target number back into an entity; until then both pointers are null and update does
 * nothing. After that update walks, while collision and sensor events start an attack and
 * "attackEnd" decides whether the chase goes on. A chase that fails ends in giveUp, which clears
 * the target, disables the component and tells the entity.
 */
#include "components/creatures/Component_WalkAndAttackTarget.h"

#include "components/body/Component_Motion.h"
#include "components/body/Component_Physics.h"
#include "components/combat/Component_Attack.h"
#include "components/creatures/Component_Animal.h"
#include "components/creatures/CreatureParts.h"
#include "entities/Component_Animation.h"
#include "entities/Component_Render.h"
#include "entities/Component_Sensor.h"
#include "entities/EntityManager.h"
#include "entities/EntityPredicates.h"
#include "fields/FieldTable.h"
#include "foundation/JSONNode.h"

const StringHash Component_WalkAndAttackTarget::TYPE_NAME("WalkAttackTarget");
const StringHash Component_WalkAndAttackTarget::END_EVENT("WalkAttackTargetEnd");

namespace {

const StringHash kPursuerMotion("Motion");
const StringHash kPursuerAttack("Attack");
const StringHash kPursuerAnimation("Animation");
const StringHash kPursuerRender("Render");
const StringHash kPursuerPhysics("Physics");
const StringHash kPursuerAttackEnd("attackEnd");

// Reads a number from the template of another component type, so the pursuer can borrow its
// defaults. A missing property or one that is not a number gives the fallback.
float templateNumber(const Component& component, const char* componentType, const char* key, float fallback)
{
    const qz::tools::JSONNode* node = component.getTemplateProperty(StringHash(componentType), key);
    return node != nullptr && node->isNumber() ? static_cast<float>(node->as_double()) : fallback;
}

} // namespace

const FieldTable* Component_WalkAndAttackTarget::fieldTable() const
{
    using C = Component_WalkAndAttackTarget;
    // The target is written as its entity's UID, or -1 without one, and is read back by
    // deserialize into targetId rather than through this table. A copy also gets just the number,
    // so it has to find its own target on its BoardReady.
    static const FieldTable table = FieldTable::of<C>(
        field::written<C, int32_t>("target",
                                   [](const C& pursuer) {
                                       return pursuer.target.get() != nullptr
                                                  ? static_cast<int32_t>(pursuer.target.get()->getUID())
                                                  : -1;
                                   }),
        field::saved("walkSpeed", &C::walkSpeed, -1.0f), field::saved("frameRate", &C::frameRate, -1.0f),
        field::copiedBy<C>([](const C& from, C& to) {
            to.targetId = from.target.get() != nullptr ? static_cast<int32_t>(from.target.get()->getUID()) : -1;
        }));
    return &table;
}

Component_WalkAndAttackTarget* Component_WalkAndAttackTarget::get(const Entity* entity)
{
    return creatures::part<Component_WalkAndAttackTarget>(entity, TYPE_NAME);
}

void Component_WalkAndAttackTarget::onAttach()
{
    Component::onAttach();
    motion = nullptr;
    attack = nullptr;
    target.reset();
    // Losing the target entity from outside leads to onTargetRemoved, so the chase does not depend
    // on update noticing it.
    target.setOnRemoved([this](Entity*) { onTargetRemoved(); });
    if (owner == nullptr) return;
    for (const StringHash& name : {entity_events::BoardReady, entity_events::Removed, entity_events::Sensed,
                                   kPursuerAttackEnd, entity_events::Collision})
        owner->addListener(this, name);
}

// A negative speed or frame rate means "not given" and is replaced by the template's Motion
// "groundMaxSpeed" or Animation "frameRate". If the template has no such number either, the value
// stays negative.
bool Component_WalkAndAttackTarget::deserialize(const qz::tools::JSONNode* json)
{
    if (!Component::deserialize(json)) return false;
    targetId = readProperty<int32_t>("target", -1, json, templateNode);
    if (walkSpeed < 0.0f) walkSpeed = templateNumber(*this, "Motion", "groundMaxSpeed", walkSpeed);
    if (frameRate < 0.0f) frameRate = templateNumber(*this, "Animation", "frameRate", frameRate);
    return true;
}

// Compares box centres, not left edges, so bodies of different widths are judged evenly. Centres
// at 12 and 8 give 1 for an owner at 8; equal centres give -1, and a missing target gives 1.
float Component_WalkAndAttackTarget::directionToTarget() const
{
    const Entity* chased = target.get();
    if (chased == nullptr || owner == nullptr) return 1.0f;
    return creatures::centreX(*chased) > creatures::centreX(*owner) ? 1.0f : -1.0f;
}

// The target is stored before enabling, so code run by the enabling already sees it. The "Animal"
// brain is switched off because it would otherwise compete for the same body; nothing in this
// class switches it on again, which leaves that to whoever hears END_EVENT.
void Component_WalkAndAttackTarget::setTarget(Entity* entity)
{
    target.set(entity);
    if (!enabled) setEnabled(true);
    if (motion != nullptr) motion->setShouldAnimate(true);
    if (owner != nullptr && owner->hasComponent(Component_Animal::TYPE_NAME))
        owner->setComponentEnabled(Component_Animal::TYPE_NAME, false);
}

// Keeps the attack sensors, the walking speed and the frame rate in step with the enabled flag.
// Disabling restores Motion's and Animation's own values, so the chase leaves no changed speed
// behind.
void Component_WalkAndAttackTarget::onEnabledChanged()
{
    if (attack != nullptr) {
        Component_Sensor* left = nullptr;
        Component_Sensor* right = nullptr;
        attack->getAttackSensors(left, right);
        if (left != nullptr) left->setEnabled(enabled);
        if (right != nullptr) right->setEnabled(enabled);
    }
    auto* animation = creatures::part<Component_Animation>(owner, kPursuerAnimation);
    if (enabled) {
        if (motion != nullptr) motion->setGroundMaxSpeed(walkSpeed);
        if (animation != nullptr) animation->setFrameRate(frameRate);
    } else {
        if (motion != nullptr) motion->resetGroundMaxSpeed();
        if (animation != nullptr) animation->reloadFrameRate();
    }
}

// The target is cleared and the component disabled before END_EVENT goes out, so a listener may
// start a new chase from its handler without this method undoing it.
void Component_WalkAndAttackTarget::giveUp()
{
    target.reset();
    if (enabled) setEnabled(false);
    if (owner != nullptr) owner->dispatch(EntityEvent(END_EVENT));
}

void Component_WalkAndAttackTarget::attackTarget()
{
    if (motion != nullptr) {
        motion->move(0.0f, 0.0f, 0.0f);
        motion->stop();
        // Motion must not pick animations while the attack plays; the "attackEnd" handler turns
        // this back on.
        motion->setShouldAnimate(false);
    }
    if (auto* physics = creatures::part<Component_Physics>(owner, kPursuerPhysics)) physics->velocity.set(0.0f, 0.0f);
    const float d = directionToTarget();
    if (auto* render = creatures::part<Component_Render>(owner, kPursuerRender)) render->faceDirection(d);
    // Events carry no time step, so the attack is given the one kept by the latest update.
    if (attack != nullptr) attack->startAttack(d, 0.0f, lastDt);
}

void Component_WalkAndAttackTarget::onTargetRemoved()
{
    // During an attack the following "attackEnd" ends the chase.
    if (attack != nullptr && attack->attacking) return;
    giveUp();
}

void Component_WalkAndAttackTarget::update(float dt)
{
    // Stored before the early returns, so it stays current on steps without a target or during an
    // attack.
    lastDt = dt;
    if (motion == nullptr || target.get() == nullptr) return;
    if (attack != nullptr && attack->attacking) return;
    motion->move(directionToTarget(), 0.0f, dt);
}

void Component_WalkAndAttackTarget::onEntityEvent(const EntityEvent& event)
{
    if (owner == nullptr) return;
    if (event.is(entity_events::BoardReady)) {
        motion = Component_Motion::get(owner);
        attack = creatures::part<Component_Attack>(owner, kPursuerAttack);
        // Without a saved number there is nothing to restore, and a disabled pursuer keeps its
        // number unresolved.
        if (!enabled || targetId == -1) return;
        Entity* found = nullptr;
        Component_Sensor* left = nullptr;
        Component_Sensor* right = nullptr;
        if (attack != nullptr) attack->getAttackSensors(left, right);
        // The saved number may match several entities, so the left attack sensor's predicate picks
        // the first acceptable one. With no left sensor or no predicate nothing is found and the
        // chase is given up.
        const EntityPredicate* predicate = left != nullptr ? left->getPredicate() : nullptr;
        if (owner->getManager() != nullptr && predicate != nullptr)
            for (Entity* candidate : owner->getManager()->getEntitiesById(static_cast<uint32_t>(targetId)))
                if (predicate->test(candidate)) {
                    found = candidate;
                    break;
                }
        // Used up here, so a later BoardReady does not search for the same number again.
        targetId = -1;
        if (found != nullptr)
            target.set(found);
        else
            giveUp();
        return;
    }
    if (const auto* hit = dynamic_cast<const EventCollision*>(&event)) {
        if (!enabled || (attack != nullptr && attack->attacking) || target.get() == nullptr) return;
        const float d = directionToTarget();
        if (hit->particle != nullptr) {
            // Only a cell on the side facing the target blocks the way: with the target to the
            // left, a Left hit gives up, while floor, ceiling and Right hits are ignored.
            const int32_t side = d < 0.0f ? EventCollision::Left : EventCollision::Right;
            if (hit->side == side) giveUp();
            return;
        }
        if (hit->other == target.get()) attackTarget();
        return;
    }
    if (const auto* sensed = dynamic_cast<const EventSensed*>(&event)) {
        if (attack == nullptr || attack->attacking || sensed->entity == nullptr) return;
        Component_Sensor* left = nullptr;
        Component_Sensor* right = nullptr;
        attack->getAttackSensors(left, right);
        if ((left != nullptr && sensed->id == left->getId()) || (right != nullptr && sensed->id == right->getId())) {
            // Whatever the attack sensors report becomes the new target, even if another entity
            // was being chased.
            target.set(sensed->entity);
            attackTarget();
        }
        return;
    }
    if (event.is(kPursuerAttackEnd)) {
        if (motion != nullptr) motion->setShouldAnimate(true);
        Entity* chased = target.get();
        // A target that vanished during the attack is handled here, since onTargetRemoved ignored
        // it then. A living one is simply walked toward again by the next update.
        if (chased == nullptr || !EntityIsAlive::strict().test(chased)) giveUp();
        return;
    }
    if (const auto* removed = dynamic_cast<const EventRemoved*>(&event)) {
        // When the owner itself goes, the target is dropped without END_EVENT.
        if (removed->entity == owner) target.reset();
    }
}
