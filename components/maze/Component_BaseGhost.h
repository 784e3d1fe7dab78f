#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "elements/ElementSound.h"
#include "entities/Component.h"
#include "foundation/Vector2.h"
#include "math/Vec2.h"

class Component_GhostHouse;
class Component_PacmanGame;
class GridPathfinder;

// A maze ghost ("BaseGhost"): it moves its entity cell by cell through a maze of particles,
// follows the ghost mode the player's maze game tells ("ChangeGhostState": chase, scatter,
// fright), hurts the player it touches or, frightened, is eaten, runs home to its ghost house
// and waits there before it chases again. The ghost kinds of MazeGhosts.h choose the chase
// direction, the speed and when to leave the house; a plain "BaseGhost" stands still while it
// chases. Directions are chosen only on whole cells, at the house door or on the way home.
class Component_BaseGhost : public Component {
public:
    enum State : int32_t { CHASE = 1, SCATTER = 2, FRIGHTENED = 3, RETURNING = 4 };
    using Cell = qz::tools::Vector2<int32_t>;

    Component_BaseGhost();
    ~Component_BaseGhost() override;

    void onAttach() override;
    void update(float dt) override;
    void onDetach() override;
    void onEntityEvent(const EntityEvent& event) override;
    const FieldTable* fieldTable() const override;

    virtual void updateAnimation();
    virtual cocos2d::Vec2 chooseChaseDirection();
    virtual float getSpeed() const;
    virtual bool canLeaveHouse();

    // The grey of the time-freeze tint for the seconds left: 255 or 128 in the flashing
    // intervals of the last 3.5 seconds.
    static uint8_t freezeTint(float secondsLeft);
    // The ghosts whose respawn sound plays (at most one); forgotten when a board is replaced.
    static const std::vector<Component_BaseGhost*>& respawnSoundPlayers();
    static void forgetRespawnSounds();

    int32_t getState() const { return state; }
    void setState(int32_t value) { state = value; }
    float getRespawnCountdown() const { return respawnCountdown; }
    Cell cell() const;
    bool isAligned() const;
    // The ghost's path search (null until its first search); its path ends at the last goal.
    const GridPathfinder* getPathfinder() const { return search.get(); }

    // ---- the direction helpers the ghost kinds share
    cocos2d::Vec2 randomTurnDirection();
    cocos2d::Vec2 stepTowards(Cell goal);
    cocos2d::Vec2 firstFreeCellOnLine(cocos2d::Vec2 a, cocos2d::Vec2 b) const;
    bool isLineFree(Cell a, Cell b) const;
    bool isFootprintFree(Cell at) const;
    // The player (the board's active controllable) and its maze game; null when missing.
    Entity* player() const;
    Component_PacmanGame* playerGame() const;
    // Whether the player's control of its entity is running.
    bool playerControlled() const;
    // The ghost house nearest to a point; null without one.
    Entity* nearestHouse(float x, float y) const;
    bool isInsideHouse() const;
    bool isAtHouseDoor() const;
    cocos2d::Vec2 getRallyPoint() const;

    float speed = 0.25f;
    float respawnSpeed = 0.5f;
    cocos2d::Vec2 dir;
    float damage = 1.0f;
    cocos2d::Vec2 starPoint{-1.0f, -1.0f};
    bool hasBase = false;
    bool isInBase = true;
    Cell currentPos;
    Cell lastPos;
    bool paused = true;
    bool blinking = false;
    StringHash sensorID{""};
    float respawnTime = 0.0f;
    bool useGhostHouse = false;

protected:
    bool isTimeFrozen() const;
    cocos2d::Vec2 frightenedDirection();
    cocos2d::Vec2 scatterDirection();
    cocos2d::Vec2 homeDirection();
    cocos2d::Vec2 exitHouseDirection();
    cocos2d::Vec2 returnHomeDirection();
    cocos2d::Vec2 bobInHouseDirection();
    void playAnimation(const char* name);
    void takeRestorePoint();
    void onSensed(Entity* sensed);
    void onChangeGhostState(int32_t next, bool blink);
    void onRestoreState();
    void stopRespawnSound();
    void startRespawnSound();
    void recordCell();
    GridPathfinder* pathfinder();

    int32_t state = CHASE;
    float respawnCountdown = 0.0f;
    float restoreX = 0.0f;
    float restoreY = 0.0f;
    int32_t restoreState = CHASE;
    ElementSound eatSound;
    ElementSound respawnSound;
    std::unique_ptr<GridPathfinder> search;
};
