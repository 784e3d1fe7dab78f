#pragma once

#include <cstdint>

#include "elements/ElementSound.h"
#include "entities/Component.h"

// Lets a charging entity smash breakable blocks ("Wood", "DarkStone", "WoodBroken",
// "Permafrost", "Glass"): when its body is stopped moving sideways or up, the breakable cells
// of a strip in front of it ("width" + 2 columns) or above it ("height" + 1 rows) are removed,
// each telling the story "chargeBreak" and "chargeBreak_" + element. A head hit leaves an
// "Effect_Headsmash"; a side hit lets the charge go on ("chargingTime" into the motion). The
// entity's "on_blockDestroy" sound plays when something broke, "on_blockHit" otherwise.
class Component_ChargeBreak : public Component {
public:
    const FieldTable* fieldTable() const override;
    void onAttach() override;
    void onEntityEvent(const EntityEvent& event) override;

    // The cells swept for a stop on the side (EventCollision's side flag) at the contact
    // coordinate, inclusive, signed; false for a side that breaks nothing (landing).
    bool sweepFor(int32_t side, float contact, int64_t& x0, int64_t& y0, int64_t& x1, int64_t& y1) const;
    // Breaks the breakable cells of the sweep; the number broken.
    int32_t breakCells(int64_t x0, int64_t y0, int64_t x1, int64_t y1);

    int32_t score = 0;
    int32_t width = 4;
    int32_t height = 4;
    float chargingTime = 0.3f;
    ElementSound hitSound;
    ElementSound breakSound;

private:
    void playSound(ElementSound& sound);
};
