#pragma once

#include <cstdint>

// What the weather's lightning asks of a component that draws strikes (the "LightningRod"
// component of the device family): the cell to hit. The weather finds such components by their
// type name on the entities in view.
class LightningTarget {
public:
    virtual ~LightningTarget() = default;
    // The board cell lightning should hit; cells left of or below the board come out as very
    // large values (outside the grid).
    virtual void getTipCell(uint32_t& x, uint32_t& y) const = 0;
};
