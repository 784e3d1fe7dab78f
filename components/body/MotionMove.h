#pragma once

// What a mover asks of its entity's "Motion": one step of locomotion toward a requested
// direction (each component -1..1, x right, y up) for the step time. Motion applies its own
// acceleration, caps, gravity, facing and animation and writes the result into Physics.
class MotionMove {
public:
    virtual ~MotionMove() = default;
    virtual void move(float dirX, float dirY, float dt) = 0;
};
