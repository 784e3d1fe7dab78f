#pragma once

class Entity;

// What player control asks of an entity's "Motion": one motion step toward a direction, the
// jump request of the jump button and the gauge bar's speed boost. The motion component
// implements it; its facing, stop and resume come through FacingSource and MotionControl.
class MotionDrive {
public:
    virtual ~MotionDrive() = default;
    // One step toward (x, y), each in -1..1 (positive is right and up).
    virtual void move(float x, float y, float dt) = 0;
    virtual void setShouldJump(bool jump) = 0;
    virtual bool getShouldJump() const = 0;
    // Speed times factor for that many seconds.
    virtual void setSpeedBoost(float factor, float seconds) = 0;

    // The entity's "Motion" as a MotionDrive, or null.
    static MotionDrive* of(const Entity* entity);
};

// A vehicle ("Vehicle") that its driver's fire button set going goes back to idle when the
// button is let go.
class VehicleIdle {
public:
    virtual ~VehicleIdle() = default;
    virtual void goIdle() = 0;

    // The entity's "Vehicle" as a VehicleIdle, or null.
    static VehicleIdle* of(const Entity* entity);
};
