#pragma once

#include <cstdint>

#include "entities/Component.h"
#include "foundation/Vector2.h"
#include "world/LightningTarget.h"

// Marks a point of its entity that the weather's lightning takes as a strike target. It has
// no state of its own beyond where the tip sits: "position" (two whole numbers, each kept in
// 0..255) in units that "scale" turns into cells, from the entity's lower-left corner.
class Component_LightningRod : public Component, public LightningTarget {
public:
    const FieldTable* fieldTable() const override;

    // The board cell lightning should hit: (floor(X + position.x * scale),
    // floor(Y + position.y * scale)) with X and Y the entity's corner truncated toward zero.
    // Cells left of or below the board come out as very large values (outside the grid).
    void getTipCell(uint32_t& x, uint32_t& y) const override;

    void setTip(int32_t px, int32_t py, float cellsPerUnit);
    int32_t getPositionX() const { return position.x; }
    int32_t getPositionY() const { return position.y; }
    float getScale() const { return scale; }

private:
    qz::tools::Vector2<int32_t> position;
    float scale = 0.0f;
};

// Registers the device components built so far ("LightningRod", "FlipOnTap", "HideOnControl").
void registerDeviceComponents();
