#pragma once

#include "entities/Component.h"
#include "math/Vec2.h"

// Moves its entity along a fixed direction while it weaves from side to side: the velocity
// of a step is `dir` plus amplitude x sin(phase) times `dir` turned a quarter turn
// counter-clockwise. Handed to the entity's Motion as the step's direction request when it
// has one, else written straight into the Physics velocity.
class Component_MovementSine : public Component {
public:
    void onAttach() override;
    void update(float dt) override;
    const FieldTable* fieldTable() const override;

    // The velocity the current phase asks for.
    cocos2d::Vec2 currentVelocity() const;

    cocos2d::Vec2 dir{1.0f, 0.0f};
    float amplitude = 1.0f;
    // Radians.
    float angle = 0.0f;
    // Oscillations per second.
    float frequency = 1.0f;
};
