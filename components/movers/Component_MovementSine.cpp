/*
 * Gives its entity a weaving velocity on each update by moving a phase on and bending a fixed
 * direction with its sine. Attaching puts the settings back to their defaults, so values set
 * earlier are lost.
 */
#include "components/movers/Component_MovementSine.h"

#include <cmath>

#include "components/body/BodyComponents.h"
#include "components/control/ControlSeams.h"
#include "entities/Entity.h"
#include "entities/LifeInterfaces.h"
#include "fields/EnginePropertyCodecs.h"
#include "fields/FieldTable.h"

namespace {

constexpr float kTwoPi = 6.2831855f;

} // namespace

const FieldTable* Component_MovementSine::fieldTable() const
{
    static const FieldTable table = FieldTable::of<Component_MovementSine>(
        field::saved("dir", &Component_MovementSine::dir, cocos2d::Vec2(1.0f, 0.0f)),
        field::saved("amplitude", &Component_MovementSine::amplitude, 1.0f),
        field::saved("angle", &Component_MovementSine::angle, 0.0f),
        field::saved("frequency", &Component_MovementSine::frequency, 1.0f));
    return &table;
}

void Component_MovementSine::onAttach()
{
    Component::onAttach();
    dir.set(1.0f, 0.0f);
    amplitude = 1.0f;
    angle = 0.0f;
    frequency = 1.0f;
}

cocos2d::Vec2 Component_MovementSine::currentVelocity() const
{
    // The sine scales dir turned a quarter turn, (-dir.y, dir.x), so the sway grows with the
    // length of dir as well. With dir (1, 0), amplitude 1 and angle pi / 2 the result is (1, 1).
    const float s = std::sin(angle);
    return cocos2d::Vec2(dir.x - amplitude * s * dir.y, dir.y + amplitude * s * dir.x);
}

void Component_MovementSine::update(float dt)
{
    angle += frequency * dt * kTwoPi;
    if (owner == nullptr) return;
    const cocos2d::Vec2 v = currentVelocity();
    if (MotionDrive* motion = MotionDrive::of(owner)) {
        motion->move(v.x, v.y, dt);
    } else if (auto* physics = findPart<PhysicsControl>(owner, body_names::Physics)) {
        physics->setVelocity(v.x, v.y);
    }
}
