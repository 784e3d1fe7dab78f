#pragma once

class Entity;

// What the bouncing components ask of an entity's "Motion": its jump speed and a bounce off
// another entity (speed, and the speed used while the jump button is held).
class MotionBounce {
public:
    virtual ~MotionBounce() = default;
    virtual float getJumpSpeed() const = 0;
    virtual void bounce(Entity* other, float speed, float heldSpeed) = 0;
};
