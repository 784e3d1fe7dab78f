/*
 * Turns elapsed time into a cosine value once per step and uses it either as the Physics vertical
 * velocity or as an offset on the entity's position. The base class works out the value and
 * applyMotion decides what it means. The position path remembers the last offset and centre
 * between steps, so one step's bob is taken off before the next is added. The Physics pointer is
 * looked up when the board is ready, after a copy, or on first need.
 */
#include "components/body/Component_HarmonicMotionV.h"

#include <cmath>

#include "components/body/BodyComponents.h"
#include "components/body/Component_Physics.h"
#include "entities/Entity.h"
#include "fields/EnginePropertyCodecs.h"
#include "fields/FieldTable.h"

namespace {

constexpr float kTwoPi = 6.2831855f;
const StringHash kDarkMage("DarkMage");
const StringHash kGhostBossHand("GhostBossHand");

} // namespace

void Component_HarmonicMotionBase::update(float dt)
{
    elapsed += dt;
    // periodTime is a divisor here, so it must not be zero. With amplitude 3 and periodTime 1 the
    // value is 0 at elapsed 0.25 and about -18.85 at 0.5.
    float value = std::cos(kTwoPi * elapsed / periodTime) * (amplitude * kTwoPi / periodTime);
    if (usePhysics) value *= dt;
    applyMotion(value);
}

const FieldTable* Component_HarmonicMotionV::fieldTable() const
{
    static const FieldTable table = FieldTable::of<Component_HarmonicMotionV>(
        field::saved("amplitude", &Component_HarmonicMotionV::amplitude, 5.0f),
        field::saved("periodTime", &Component_HarmonicMotionV::periodTime, 1.0f),
        field::saved("elapsed", &Component_HarmonicMotionV::elapsed, 0.0f),
        field::saved("usePhysics", &Component_HarmonicMotionV::usePhysics),
        field::saved("lastDelta", &Component_HarmonicMotionV::lastDelta),
        field::saved("lastPosition", &Component_HarmonicMotionV::lastPosition),
        field::refreshAfterCopy(&Component_HarmonicMotionV::lookUpPhysics));
    return &table;
}

void Component_HarmonicMotionV::onAttach()
{
    Component::onAttach();
    physics = nullptr;
    amplitude = 3.0f;
    periodTime = 1.0f;
    elapsed = 0.0f;
    lastDelta.setZero();
    lastPosition.setZero();
    usePhysics = owner != nullptr && (owner->getType() == kDarkMage || owner->getType() == kGhostBossHand);
    if (owner != nullptr) owner->addListener(this, entity_events::BoardReady);
}

void Component_HarmonicMotionV::lookUpPhysics()
{
    physics = owner != nullptr ? dynamic_cast<Component_Physics*>(owner->getComponent(body_names::Physics)) : nullptr;
}

void Component_HarmonicMotionV::onEntityEvent(const EntityEvent& event)
{
    if (event.is(entity_events::BoardReady)) lookUpPhysics();
}

void Component_HarmonicMotionV::applyMotion(float value)
{
    if (owner == nullptr) return;
    if (usePhysics) {
        if (physics == nullptr) lookUpPhysics();
        // Without Physics there is nothing to drive.
        if (physics != nullptr) physics->velocity.y = value;
        return;
    }
    // Taking off the last offset gives the centre. With lastPosition.y 10, lastDelta.y 2 and the
    // entity at 12.05 the centre reads 10.05; the squared distance 0.0025 is under 0.01, so 10 is
    // kept and small errors do not add up to a drift.
    cocos2d::Vec2 base(owner->x - lastDelta.x, owner->y - lastDelta.y);
    const float dx = base.x - lastPosition.x, dy = base.y - lastPosition.y;
    if (dx * dx + dy * dy >= 0.01f) {
        lastPosition = base;
    } else {
        base = lastPosition;
    }
    lastDelta.y = value;
    owner->setPosition(base.x + lastDelta.x, base.y + lastDelta.y);
}
