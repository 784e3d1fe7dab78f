#pragma once

#include "entities/Component.h"
#include "math/Vec2.h"

class Component_Physics;

// An oscillation along a cosine: each step the elapsed time advances and the motion of this
// moment, cos(2 pi t / period) x amplitude x 2 pi / period, is handed to applyMotion.
class Component_HarmonicMotionBase : public Component {
public:
    void update(float dt) override;
    // Applies the motion value of this step to the entity.
    virtual void applyMotion(float value) = 0;

    float amplitude = 3.0f;
    float periodTime = 1.0f;
    float elapsed = 0.0f;
    bool usePhysics = false;
};

// Bobs its entity up and down: with usePhysics the value (times the step time) becomes the
// Physics vertical velocity, without it the entity sits at its centre plus the value. A push
// of 0.1 cell or more re-centres the oscillation where the entity was put.
class Component_HarmonicMotionV : public Component_HarmonicMotionBase {
public:
    void onAttach() override;
    void onEntityEvent(const EntityEvent& event) override;
    const FieldTable* fieldTable() const override;
    void applyMotion(float value) override;

    cocos2d::Vec2 lastDelta;
    cocos2d::Vec2 lastPosition;

private:
    void lookUpPhysics();

    Component_Physics* physics = nullptr;
};
