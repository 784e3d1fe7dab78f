#pragma once

#include <cstdint>

#include "elements/ElementSound.h"
#include "entities/Component.h"

// An electric door ("E.Door"): open while an electron head powers a cell of its top or bottom
// row (or a neighbour of one), closing 13 steps after the power stops. A closed door is SOLID
// and walls its box with "Invisible" cells; when its "Close" animation ends, every creature
// caught inside takes 1 "Physical" damage.
class Component_EDoor : public Component {
public:
    void onAttach() override;
    void update(float dt) override;
    void onDetach() override;
    void onEntityEvent(const EntityEvent& event) override;
    const FieldTable* fieldTable() const override;

    void setOpen(bool open);
    void playOpenSound();
    void playCloseSound();
    // Hurts the creatures inside the inner 80 % of the door's box.
    void crush();

    bool useCollision = false;
    bool opened = false;
    bool invisibleWallPlaced = false;
    int32_t charge = 0;

private:
    ElementSound openSound;
    ElementSound closeSound;
};
