#pragma once

#include <cstdint>

#include "components/maze/Component_BaseGhost.h"

// The maze ghost kinds. Each chooses its own way while chasing; a few run faster, leave the
// house later or move by rules of their own.

// Red: straight for the player's cell, faster once most pellets are eaten.
class Component_BlinkyGhost : public Component_BaseGhost {
public:
    cocos2d::Vec2 chooseChaseDirection() override;
    float getSpeed() const override;
};

// Pink: for a point four cells ahead of the player (back along the line to the first free cell).
class Component_PinkyGhost : public Component_BaseGhost {
public:
    cocos2d::Vec2 chooseChaseDirection() override;
};

// Cyan: for the point mirrored through a spot two cells ahead of the player from the nearest
// red ghost; leaves the house once an eighth of the pellets is eaten.
class Component_InkyGhost : public Component_BaseGhost {
public:
    cocos2d::Vec2 chooseChaseDirection() override;
    bool canLeaveHouse() override;
};

// Orange: for the player while farther than eight cells, wandering when closer; leaves the
// house once a third of the pellets is eaten.
class Component_ClydeGhost : public Component_BaseGhost {
public:
    cocos2d::Vec2 chooseChaseDirection() override;
    bool canLeaveHouse() override;
};

// Keeps to its row, moving towards the player's column.
class Component_SueGhost : public Component_BaseGhost {
public:
    cocos2d::Vec2 chooseChaseDirection() override;
};

// Patrols left and right, turning back at walls.
class Component_FunkyGhost : public Component_BaseGhost {
public:
    void onAttach() override;
    void onEntityEvent(const EntityEvent& event) override;
    const FieldTable* fieldTable() const override;
    cocos2d::Vec2 chooseChaseDirection() override;

    int32_t velX = 1;
};

// Scans the four directions in turn, then charges along the one where it sees the player
// until it meets a wall.
class Component_PunkyGhost : public Component_BaseGhost {
public:
    void onAttach() override;
    void update(float dt) override;
    void onEntityEvent(const EntityEvent& event) override;
    const FieldTable* fieldTable() const override;
    cocos2d::Vec2 chooseChaseDirection() override;
    void updateAnimation() override;
    bool seesPlayerInDirection(int32_t dx, int32_t dy) const;

    bool searching = true;
    int32_t direction = 0;
    float delayTime = 0.5f;
    float delayCounter = 0.5f;
};

// Sleeps in its house until the player comes close with a clear line, wakes for half a
// second, then chases like the red ghost.
class Component_SpunkyGhost : public Component_BaseGhost {
public:
    void onAttach() override;
    void update(float dt) override;
    const FieldTable* fieldTable() const override;
    cocos2d::Vec2 chooseChaseDirection() override;
    void updateAnimation() override;
    bool canLeaveHouse() override;

    bool awake = false;
    float wakeDelay = 0.5f;
};

// The share of the pellets the player has eaten (eaten / (eaten + left)); false when the
// player has no inventory or there are no pellets at all.
bool mazeEatenShare(const Entity* player, const EntityManager* manager, float& share);
