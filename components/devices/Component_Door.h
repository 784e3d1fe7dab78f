#pragma once

#include "elements/ElementSound.h"
#include "entities/CategoryMask.h"
#include "entities/Component.h"

// The "Invisible" cells a closed door fills its box with, so that falling and flowing
// elements stop at it too: the cells (ceil(x) + i, ceil(y) + j) for i below the box width and
// j below its height. Occupied cells stay as they are; removing takes only "Invisible" cells.
struct DoorWall {
    static void place(Entity& door);
    static void remove(Entity& door);
    // Puts the wall up while the door is closed and takes it down once it is open.
    static void follow(Entity& door, bool opened, bool& wallPlaced);
};

// A locked door: it opens once and for good when an entity of its opener categories arrives
// (sensed by its sensor "sensorID", or touching it with "useCollision") holding a key item,
// which it spends. A closed door is SOLID and walls its box; opening removes both, leaves
// the key-used effect beside the door and plays "on_open".
class Component_Door : public Component {
public:
    void onAttach() override;
    void update(float dt) override;
    void onDetach() override;
    void onEntityEvent(const EntityEvent& event) override;
    const FieldTable* fieldTable() const override;

    void open(bool openerIsLeft);
    void playOpenSound();

    CategoryMask openers;
    StringHash sensorID{""};
    StringHash keyItem{"Key"};
    StringHash keyUsedEffect{"Effect_KeyUsed"};
    bool useCollision = false;
    bool opened = false;
    bool invisibleWallPlaced = false;

private:
    void tryOpenBy(Entity* opener);
    ElementSound openSound;
};

// Plays "OpenedIdle" looping when "Open" has ended on an entity whose sheet has it.
void playOpenedIdleAfter(Entity& door, const EntityEvent& event);
