#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <tuple>

#include "entities/CategoryMask.h"
#include "entities/Component.h"
#include "foundation/Vector2.h"
#include "math/Vec2.h"

class Component_Physics;
class Component_Render;
struct EventCollision;

// A crawler that clings to the cells of the world and walks around them: along floors, up
// walls, across ceilings and around outer corners, without gravity, turning back at the
// world's edge and at entities of chosen categories. When it loses the surface (four corners
// in a row without one, or a push from outside) it falls under its Physics gravity until it
// touches cells again, and clings to the side it touched. It drives the entity through the
// Physics velocity, takes over the collision response from the entity's CollisionResponse,
// and turns and offsets the entity's sprite to match the surface.
//
// Directions are whole unit vectors on the cell axes (x right, y up). While clinging, the
// crawling direction is the surface direction turned a quarter turn: clockwise around the
// inside of a room when `clockWise` (left along a floor, up a left wall, right along a ceiling).
class Component_MovementSticky : public Component {
public:
    using Dir = qz::tools::Vector2<int32_t>;
    // 1 clinging, 0 falling (a player-driven crawler adds 2, jumping).
    enum State : int32_t { Falling = 0, Clinging = 1 };

    Component_MovementSticky();
    ~Component_MovementSticky() override;

    const FieldTable* fieldTable() const override;
    bool deserialize(const qz::tools::JSONNode* json) override;
    void onAttach() override;
    void update(float dt) override;
    void onEntityEvent(const EntityEvent& event) override;

    // Clings to the surface in direction v (crawling direction, rule and gravity follow).
    virtual void stickTo(const Dir& v);
    // The sprite's offset, flip and angle for the current surface and turning sense.
    virtual void refreshRender();
    // 1 clings to `surfaceDir`; anything else falls.
    virtual void setState(int32_t s);

    void startFalling();
    // One crawling step: inverters, the grid check, then the velocity.
    void step();
    // Turns back: the crawling direction reverses and the turning sense flips.
    void reverse();
    // The sprite angle (radians, counter-clockwise) of a surface direction.
    static float surfaceAngle(const Dir& surface);

    // The collision rules.
    void snapToContact(const EventCollision& hit);
    void onFallCollision(const EventCollision& hit);
    void onCrawlCollision(const EventCollision& hit);
    // Whether a contact lies in the direction (x, y).
    static bool liesIn(const EventCollision& hit, int32_t x, int32_t y);
    // The first cell that holds something to cling to (neither fluid nor gas) on the side of
    // `surfaceDir` of the box whose grid corner is (gx, gy); cells beyond the grid count.
    bool findSurfaceCell(int32_t gx, int32_t gy, Dir* found = nullptr) const;
    // Whether the cell holds something to cling to.
    bool isSurfaceCell(int32_t column, int32_t row) const;

    // ---- state (read directly by tests and by the player-driven crawler)
    StringHash outsideType{"Outside"};
    int32_t fallingMode = 1;
    bool clockWise = true;
    int32_t dirX = 1;
    int32_t dirY = 0;
    Dir surfaceDir{0, 1};
    float speed = 0.4f;
    Dir lastPosInGrid{-1, -1};
    int32_t noWallCounter = 0;
    CategoryMask invertCategories;
    // Sprite offset by (surface x, surface y, clockwise).
    std::map<std::tuple<int32_t, int32_t, bool>, cocos2d::Vec2> renderOffsets;
    int32_t state = Falling;

protected:
    void stepOnGrid();
    void turnAtInverters();
    void lookUpSiblings();
    cocos2d::Vec2 renderOffsetFor(const Dir& surface, bool cw) const;

    Component_Physics* physics = nullptr;
    Component_Render* render = nullptr;
    // The collision rule of the current state.
    std::function<void(const EventCollision&)> onCollision;
};
