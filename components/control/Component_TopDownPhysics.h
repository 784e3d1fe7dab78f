#pragma once

#include <vector>

#include "entities/Component.h"
#include "foundation/Vector2.h"
#include "math/Vec2.h"

class Component_Shape;
class Component_Solid;
class Particle;

// Moves its entity over the grid as seen from above ("TopDownPhysics"): the body speeds up
// toward the input direction (the player's stick, normally), keeps under a top speed, slows
// down by friction without input and moves one axis at a time, stopped by every filled cell
// whose element it may not pass. It collides along the edges of one of the entity's shapes
// (chosen by frame name), snaps a blocked axis to whole cells, tells its own entity every
// contact as "Collision" and brackets each axis move with "PreMove" and "PostMove". No
// gravity. Speeds are in cells per second; a step is at most 1/24 s.
class Component_TopDownPhysics : public Component {
public:
    static constexpr float MAX_STEP = 1.0f / 24.0f;

    const FieldTable* fieldTable() const override;
    void onAttach() override;
    void update(float dt) override;
    void onEntityEvent(const EntityEvent& event) override;

    // The contacts of a horizontal (vertical) move by dx (dy) from where the body stands:
    // entity contacts reported, the first blocking cell setting blockedX (blockedY) and the
    // correction that puts the body against it.
    void testX(float dx);
    void testY(float dy);

    StringHash shapeID{""};
    std::vector<StringHash> passThrough;
    cocos2d::Vec2 velocity{0.0f, 0.0f};
    float maxVelocity = 0.0f;
    float currentMaxVelocity = 0.0f;
    float acceleration = 0.0f;
    float friction = 0.0f;
    bool blockedX = false;
    bool blockedY = false;
    float correctionX = 0.0f;
    float correctionY = 0.0f;
    // Kept and copied; nothing here reads them.
    bool isControllable = false;
    bool fall = false;
    bool resetVelOnDirChange = false;
    Component_Solid* solid = nullptr;

private:
    // The input direction of this step.
    cocos2d::Vec2 input() const;
    const Component_Shape* shape() const;
    // The particle of a cell: null when empty, the grid's "Outside" beyond it.
    Particle* cellAt(int32_t column, int32_t row) const;
    bool blocks(const Particle* particle) const;
    // Entity contacts along the offsets, reported with that side (the side picks the edge of
    // the other entity that is met).
    void reportEntities(const std::vector<qz::tools::Vector2<int32_t>>& offsets, int32_t cx, int32_t cy, int32_t side);
    void sendCellContact(Particle* particle, int32_t side, float edge);
};
