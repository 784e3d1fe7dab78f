#pragma once

#include <memory>

#include "math/Vec2.h"

class Entity;

// Turns a goal point into a velocity for an entity's "Physics", step by step: a speed limit,
// a limit on how much the velocity may change per step, and an arrival distance inside
// which the goal counts as reached. A plain object owned by the component that steers; the
// owner calls steer() once per step of its own update.
class SteeringBehaviour {
public:
    // What is steered to.
    class Target {
    public:
        virtual ~Target() = default;
        // In cells. An entity target answers in one shared point that the next call
        // overwrites: copy it at once.
        virtual const cocos2d::Vec2& getPosition() const = 0;
        virtual cocos2d::Vec2 getVelocity() const { return cocos2d::Vec2(0.0f, 0.0f); }
    };
    // The centre of an entity's box plus an offset; follows the entity as it moves.
    class EntityTarget : public Target {
    public:
        explicit EntityTarget(Entity* target) : entity(target) {}
        EntityTarget(Entity* target, const cocos2d::Vec2& offsetFromCentre) : offset(offsetFromCentre), entity(target)
        {
        }
        const cocos2d::Vec2& getPosition() const override;

        cocos2d::Vec2 offset;
        Entity* entity = nullptr;
    };
    // A fixed point.
    class PositionTarget : public Target {
    public:
        explicit PositionTarget(const cocos2d::Vec2& point) : position(point) {}
        const cocos2d::Vec2& getPosition() const override { return position; }

        cocos2d::Vec2 position;
    };

    SteeringBehaviour() = default;
    explicit SteeringBehaviour(Entity* steered) : entity(steered) {}
    virtual ~SteeringBehaviour() = default;
    SteeringBehaviour(const SteeringBehaviour&) = delete;
    SteeringBehaviour& operator=(const SteeringBehaviour&) = delete;

    // One steering step.
    virtual void steer(float dt) = 0;

    void setEntity(Entity* steered) { entity = steered; }
    Entity* getEntity() const { return entity; }
    // Takes the new target (null clears it); the previous one is deleted.
    void setTarget(Target* next) { target.reset(next); }
    Target* getTarget() const { return target.get(); }
    void setMaxSpeed(float speed) { maxSpeed = speed; }
    void setMaxForce(float force) { maxForce = force; }
    void setArrivalDistance(float distance) { arrivalDistanceSq = distance * distance; }
    float getMaxSpeed() const { return maxSpeed; }
    float getMaxForce() const { return maxForce; }
    float getArrivalDistanceSq() const { return arrivalDistanceSq; }

protected:
    Entity* entity = nullptr;
    std::unique_ptr<Target> target;
    float maxSpeed = 0.0f;
    float maxForce = 0.0f;
    float arrivalDistanceSq = 0.05f;
};

// Heads for the target at up to maxSpeed, changing the velocity by at most maxForce a step,
// slowing down inside the slowing distance (the desired speed falls with the squared
// distance ratio) and stopping inside the arrival distance, where every step sends
// "SteerDone" to the entity. Without a target or a Physics component a step does nothing.
class Arrive : public SteeringBehaviour {
public:
    Arrive() { arrivalDistanceSq = 0.1f; }
    explicit Arrive(Entity* steered) : SteeringBehaviour(steered) { arrivalDistanceSq = 0.1f; }

    void steer(float dt) override;
    void setSlowingDistance(float distance) { slowingDistanceSq = distance * distance; }
    float getSlowingDistanceSq() const { return slowingDistanceSq; }

private:
    float slowingDistanceSq = 100.0f;
};
