/*
 * Turns collisions, hurt events and the end of an attack into fighting and walking for one entity.
 * BoardReady looks up the sibling components, so nothing can be attacked before it. A collision
 * with a valid target then starts the attack, stops the walk and remembers the target; the
 * attackEnd event, or the removal of the target during the attack, starts the walk again. A
 * collision with a walker of the same type ahead instead pushes the owner back a little, by a gap
 * that all walkers of a board share.
 */
#include "components/siege/Component_WalkingAttacker.h"

#include <cmath>

#include "components/body/BodyComponents.h"
#include "components/body/Component_Physics.h"
#include "components/pathfinding/AttackSeam.h"
#include "entities/Component_Animation.h"
#include "entities/Component_Defense.h"
#include "entities/EntityPredicates.h"
#include "entities/LifeInterfaces.h"
#include "fields/FieldTable.h"
#include "fields/PropertyCodec.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "world/GameBoard.h"

namespace {

const StringHash kWalkAttackName("WalkingAttacker");
const StringHash kWalkAttackDefense("Defense");
// Share of the missing gap made up per collision event, so a walker eases back instead of jumping.
constexpr float kWalkerStep = 1.0f / 60.0f;

// The gap of one board: walkers of a later board measure it again.
struct HalfGap {
    const GameBoard* board = nullptr;
    // Negative means not measured yet; onCollision() fills it in at the first bump that needs it.
    float value = -1.0f;
};

HalfGap& halfGap()
{
    static HalfGap gap;
    return gap;
}

// An entity without a "Defense", and a null one, count as not dead.
bool isDeadEntity(const Entity* entity)
{
    const auto* defense =
        entity != nullptr ? dynamic_cast<const Component_Defense*>(entity->getComponent(kWalkAttackDefense)) : nullptr;
    return defense != nullptr && defense->isDead();
}

int sign(float value)
{
    return value > 0.0f ? 1 : (value < 0.0f ? -1 : 0);
}

Component_Physics* walkerPhysics(Entity* entity)
{
    return entity != nullptr ? dynamic_cast<Component_Physics*>(entity->getComponent(body_names::Physics)) : nullptr;
}

} // namespace

Component_WalkingAttacker::Component_WalkingAttacker() = default;
Component_WalkingAttacker::~Component_WalkingAttacker() = default;

const FieldTable* Component_WalkingAttacker::fieldTable() const
{
    using C = Component_WalkingAttacker;
    // The table only writes and copies the predicate; deserialize() reads it. A copy gets its own
    // clone, since each component owns its predicate.
    static const FieldTable table =
        FieldTable::of<C>(field::writtenNode<C>("isTarget",
                                                [](const C& c) -> qz::tools::JSONNode* {
                                                    return c.isTarget != nullptr ? c.isTarget->serialize() : nullptr;
                                                }),
                          field::copiedBy<C>([](const C& from, C& to) {
                              to.isTarget.reset(from.isTarget != nullptr ? from.isTarget->clone() : nullptr);
                          }));
    return &table;
}

bool Component_WalkingAttacker::deserialize(const qz::tools::JSONNode* json)
{
    if (!Component::deserialize(json)) return false;
    const PropertySource source = findProperty("isTarget", json, templateNode, false);
    // A node that is not an object leaves the present predicate as it is. Without any predicate
    // loading still succeeds, and the event handlers treat null as "no targets".
    if (source.node != nullptr && source.node->isObject()) isTarget.reset(EntityPredicate::create(source.node));
    if (isTarget == nullptr)
        qz::tools::log("[WalkingAttacker] %s has no usable \"isTarget\": it attacks nothing",
                       owner != nullptr ? owner->getType().c_str() : "an entity");
    return true;
}

void Component_WalkingAttacker::onAttach()
{
    Component::onAttach();
    target.reset();
    target.setOnRemoved([this](Entity*) { onTargetRemoved(); });
    // Drops a predicate set before attaching; the one in use is loaded or set afterwards.
    isTarget.reset();
    attack = nullptr;
    movementH = nullptr;
    physics = nullptr;
    if (owner == nullptr) return;
    for (const StringHash& name :
         {entity_events::BoardReady, entity_events::Collision, attack_names::attackEnd, entity_events::Hurt})
        owner->addListener(this, name);
}

void Component_WalkingAttacker::onDetach()
{
    target.reset();
    isTarget.reset();
    Component::onDetach();
}

void Component_WalkingAttacker::setIsTarget(EntityPredicate* predicate)
{
    isTarget.reset(predicate);
}

float Component_WalkingAttacker::getHalfGap()
{
    return halfGap().value;
}

void Component_WalkingAttacker::resetHalfGap()
{
    halfGap() = HalfGap();
}

int32_t Component_WalkingAttacker::getDirection() const
{
    return movementH != nullptr ? movementH->getDirX() : 0;
}

bool Component_WalkingAttacker::attackRunning() const
{
    return attack != nullptr && attack->isAttacking();
}

void Component_WalkingAttacker::resumeWalking()
{
    if (movementH != nullptr) movementH->setEnabled(true);
    Component_Animation::playLoopOn(owner, "Walk");
}

void Component_WalkingAttacker::onCollision(const EventCollision& hit)
{
    Entity* other = hit.other;
    // Skips whatever has no cell or is disabled, as well as the owner itself.
    if (other == nullptr || other == owner || other->getCell() == nullptr || !other->isEnabled()) return;
    if (isTarget != nullptr && isTarget->test(other)) {
        // A swing already running keeps its target; further bumps neither restart it nor change
        // the target.
        if (attackRunning() || isDeadEntity(other) || attack == nullptr) return;
        attack->startAttack(getDirection());
        // The walk stays off until attackEnd or the target's removal calls resumeWalking().
        if (movementH != nullptr) movementH->setEnabled(false);
        if (physics != nullptr) physics->setVelocityX(0.0f);
        target.set(other);
        return;
    }
    if (other->getType() != owner->getType()) return;
    const int32_t direction = getDirection();
    const bool ahead =
        (hit.side == EventCollision::Left && direction == -1) || (hit.side == EventCollision::Right && direction == 1);
    // Only the walker behind gives way. The one in front is hit on its rear side, fails this test
    // and walks on.
    if (!ahead) return;
    HalfGap& gap = halfGap();
    const GameBoard* board = getBoard();
    // A gap measured on another board is thrown away before use.
    if (gap.board != board) gap = HalfGap{board, -1.0f};
    // The first owner to get here sets the gap for the board: a width of 12 gives 6.
    if (gap.value < 0.0f) gap.value = owner->width * 0.5f;
    auto* front = dynamic_cast<Component_WalkingAttacker*>(other->getComponent(kWalkAttackName));
    // Walkers meeting head-on do not hold each other off.
    if (front != nullptr && front->getDirection() != direction) return;
    // While either of the two is attacking, the owner is not pushed.
    if (attackRunning() || (front != nullptr && front->attackRunning())) return;
    float shift = 0.0f;
    // The shift points away from the walker in front. Going left with the front walker at x 10,
    // width 4, the owner at 15 and a gap of 2, it is 14 - 15 + 2 = 1, to the right; going right it
    // comes out negative.
    if (hit.side == EventCollision::Left && other->x <= owner->x) {
        shift = (other->x + other->width) - owner->x + gap.value;
    } else if (hit.side == EventCollision::Right && other->x >= owner->x) {
        shift = other->x - (owner->x + owner->width) - gap.value;
    } else {
        return;
    }
    if (physics != nullptr) physics->moveBy(kWalkerStep * shift, 0.0f);
}

void Component_WalkingAttacker::onHurt(const EventHurt& hurt)
{
    Entity* current = target.get();
    if (current == nullptr) {
        Entity* source = hurt.source;
        if (source == nullptr || isTarget == nullptr || !isTarget->test(source)) return;
        // Compares left edges: a source at 30 and an owner at 50 give -1. Equal positions give 0
        // and leave the direction alone.
        const int d = sign(source->x - owner->x);
        if (d != 0 && movementH != nullptr && d != movementH->getDirX()) movementH->setDirX(d);
    } else if (!attackRunning() && attack != nullptr) {
        // With a target held but no swing running, being hurt starts a new swing towards that
        // target.
        attack->startAttack(sign(current->getCenterX() - owner->getCenterX()));
    }
}

void Component_WalkingAttacker::onTargetRemoved()
{
    // Without a running attack the walk was not interrupted, so there is nothing to resume.
    if (attackRunning()) {
        attack->stopAttack();
        resumeWalking();
    }
}

void Component_WalkingAttacker::onEntityEvent(const EntityEvent& event)
{
    if (owner == nullptr) return;
    if (event.is(entity_events::BoardReady)) {
        // Handled ahead of the enabled test below, so a walker that is disabled at this point
        // still has its parts once it is enabled.
        attack = findPart<MeleeAttack>(owner, attack_names::Attack);
        movementH = Component_MovementH::get(owner);
        physics = walkerPhysics(owner);
        if (movementH != nullptr) movementH->setEnabled(!attackRunning());
        return;
    }
    if (!enabled) return;
    if (const auto* hit = dynamic_cast<const EventCollision*>(&event)) {
        onCollision(*hit);
    } else if (event.is(attack_names::attackEnd)) {
        // A dead owner must not be set walking again or have its animation replaced by "Walk".
        if (!isDeadEntity(owner)) resumeWalking();
        target.reset();
    } else if (const auto* hurt = dynamic_cast<const EventHurt*>(&event)) {
        onHurt(*hurt);
    }
}

// ---------------------------------------------------------------- control by another entity

void Component_WalkingAttacker::ControlByOther::startControlBy(Entity* by)
{
    Component_MovementHControlByOther::startControlBy(by);
    if (owner == nullptr) return;
    // With the component disabled, onEntityEvent() ignores collisions, hurts and attack ends while
    // the other entity is in control.
    owner->setComponentEnabled(kWalkAttackName, false);
    if (Component_Physics* p = walkerPhysics(owner)) p->setGravityEnabled(false);
}

void Component_WalkingAttacker::ControlByOther::stopControlBy(Entity* by)
{
    Component_MovementHControlByOther::stopControlBy(by);
    if (owner == nullptr) return;
    owner->setComponentEnabled(kWalkAttackName, true);
    if (Component_Physics* p = walkerPhysics(owner)) p->setGravityEnabled(true);
}
