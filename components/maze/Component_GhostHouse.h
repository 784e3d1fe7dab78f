#pragma once

#include "entities/Component.h"
#include "math/Vec2.h"

// The ghost house of a maze-chase level ("GhostHouse", on an entity of type "GhostHouse"). On
// its first step it carves its box out of the maze (and tells the entities on the box, the
// column left of it and the row below it to go); on the second it walls the box with
// "Invisible" cells and creates the four house ghosts: the red one centred above the door,
// whose place becomes the rally point, and the pink, cyan and orange ones side by side inside.
// Removing the house takes its "Invisible" cells away again.
class Component_GhostHouse : public Component {
public:
    void onAttach() override;
    void update(float dt) override;
    void onDetach() override;
    const FieldTable* fieldTable() const override;

    void clearArea();
    void placeInvisibleWall();
    void removeInvisibleWall();
    void addGhosts();

    bool areaCleared = false;
    bool invisibleWallPlaced = false;
    bool ghostAdded = false;
    cocos2d::Vec2 rallyPoint;
};
