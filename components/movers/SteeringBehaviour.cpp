/*
 * Computes the next velocity of a steered entity from its centre, its current velocity and a goal
 * point. A step forms a desired velocity toward the goal, limits the change from the current
 * velocity, limits the result again and writes it to Physics. Nothing but the settings is kept
 * between steps: the motion carries on through the velocity read back from Physics.
 */
#include "components/movers/SteeringBehaviour.h"

#include <cmath>

#include "components/body/BodyComponents.h"
#include "entities/Entity.h"
#include "entities/LifeInterfaces.h"

namespace {

constexpr float kEpsilon = 1.1920929e-7f;
const StringHash kSteerDone("SteerDone");

// v scaled to the length limit when it is longer (divided only by a length above epsilon).
cocos2d::Vec2 truncated(const cocos2d::Vec2& v, float limit)
{
    const float lengthSq = v.x * v.x + v.y * v.y;
    if (lengthSq <= limit * limit) return v;
    const float length = std::sqrt(lengthSq);
    cocos2d::Vec2 unit = v;
    if (length > kEpsilon) unit = cocos2d::Vec2(v.x / length, v.y / length);
    return cocos2d::Vec2(unit.x * limit, unit.y * limit);
}

} // namespace

const cocos2d::Vec2& SteeringBehaviour::EntityTarget::getPosition() const
{
    static cocos2d::Vec2 point;
    // Without an entity the offset itself is the goal, as a fixed point.
    if (entity == nullptr) {
        point = offset;
    } else {
        point.set(entity->getCenterX() + offset.x, entity->getCenterY() + offset.y);
    }
    return point;
}

void Arrive::steer(float)
{
    if (entity == nullptr || target == nullptr) return;
    auto* physics = findPart<PhysicsControl>(entity, body_names::Physics);
    const auto* velocity = findPart<VelocitySource>(entity, body_names::Physics);
    if (physics == nullptr || velocity == nullptr) return;

    const cocos2d::Vec2 v(velocity->getVelocityX(), velocity->getVelocityY());
    const cocos2d::Vec2 goal = target->getPosition();
    const cocos2d::Vec2 d(goal.x - entity->getCenterX(), goal.y - entity->getCenterY());
    const float d2 = d.x * d.x + d.y * d.y;
    if (d2 < arrivalDistanceSq) {
        entity->dispatch(EntityEvent(kSteerDone));
        physics->setVelocity(0.0f, 0.0f);
        return;
    }
    const float distance = std::sqrt(d2);
    cocos2d::Vec2 desired = distance > kEpsilon ? cocos2d::Vec2(d.x / distance, d.y / distance) : d;
    desired = cocos2d::Vec2(desired.x * maxSpeed, desired.y * maxSpeed);
    if (d2 < slowingDistanceSq) {
        // With the default of 100, a goal 5 cells away gives 25 / 100, so a quarter of maxSpeed is
        // desired.
        const float slow = d2 / slowingDistanceSq;
        desired = cocos2d::Vec2(desired.x * slow, desired.y * slow);
    }
    // The limit holds per step, as dt is not used. From rest with maxSpeed 4 and maxForce 1, a far
    // goal to the right gives desired (4, 0), steering (1, 0) and next (1, 0).
    const cocos2d::Vec2 steering = truncated(cocos2d::Vec2(desired.x - v.x, desired.y - v.y), maxForce);
    const cocos2d::Vec2 next = truncated(cocos2d::Vec2(v.x + steering.x, v.y + steering.y), maxSpeed);
    physics->setVelocity(next.x, next.y);
}
