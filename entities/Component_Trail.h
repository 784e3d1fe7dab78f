#pragma once

#include "entities/Component.h"
#include "math/Vec2.h"

// Leaves a trail of effect entities behind its entity while it moves: one entity of
// "effectType" every "spawnTime" seconds of movement, beside the entity on the side it comes
// from, mirrored to its facing. A standing entity (or one without a "Physics" component)
// leaves none. The effects end by their own templates.
class Component_Trail : public Component {
public:
    void onAttach() override;
    void update(float dt) override;
    const FieldTable* fieldTable() const override;

    // Where the effect appears, in fractions of the entity's width and height; x is mirrored
    // when the entity faces left.
    cocos2d::Vec2 offset{0.0f, 0.0f};
    float spawnCounter = 0.0f;
    float spawnTime = 0.1f;
    bool active = true;
    StringHash effectType{"Effect_Rainbow"};
};
