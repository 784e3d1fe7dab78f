#pragma once

#include "entities/Component.h"

// Lets a vehicle float in liquids ("Immersion"). Once enough of its box is in liquid, every
// step lifts it by the number of liquid cells it covers and damps its vertical speed; driven,
// it may sink or hold its depth instead. Gravity is off while the body counts as in liquid.
class Component_Immersion : public Component {
public:
    enum Mode : int { UP = 0, DOWN = 1, HOLD = 2 };

    const FieldTable* fieldTable() const override;
    void onAttach() override;
    void update(float dt) override;

    // The entity's "Immersion", or null.
    static Component_Immersion* get(const Entity* entity);

    // Rising turns to sinking and back (the bathysphere's button).
    void changeDirection();
    void setMode(Mode value) { mode = value; }
    Mode getMode() const { return mode; }

    float directionUp = 1.0f;
    float percentOverWater = 0.25f;
    float deceleration = 0.8f;
    float bouyancy = 0.00625f;

private:
    Mode mode = UP;
};
