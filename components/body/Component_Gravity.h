#pragma once

#include "entities/Component.h"
#include "math/Vec2.h"

// A light falling body for items and debris: gravity accumulates into a velocity (cells per
// step, the step time unused), the entity moves freely and lands on the first cell below that
// holds neither a fluid nor smoke, fire or steam. The landing is told to the entity as
// "Collision" events (side Bottom): the ground particle first, then every other particle of
// that row under the body. Nothing stops it sideways.
class Component_Gravity : public Component {
public:
    void update(float dt) override;
    const FieldTable* fieldTable() const override;

    float gravity = 0.0f;
    cocos2d::Vec2 velocity;
};
