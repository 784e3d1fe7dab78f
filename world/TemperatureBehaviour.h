#pragma once

#include <cstdint>

#include "world/KeptSection.h"

// The board's temperature field: one temperature per cell, drawn toward the room
// temperature. Its passes are not part of the board step yet; until then the field keeps
// its saved state ("temperature") unchanged.
class TemperatureBehaviour : public KeptSection {
public:
    TemperatureBehaviour(uint32_t w, uint32_t h) : width(w), height(h) {}

    // One step of the temperature passes.
    void update(float) {}
    bool copyTo(TemperatureBehaviour& target) const
    {
        if (target.width != width || target.height != height) {
            return false;
        }
        copyKeptTo(target);
        target.roomTemp = roomTemp;
        return true;
    }

    uint32_t getWidth() const { return width; }
    uint32_t getHeight() const { return height; }

    float roomTemp = 0.0f;

private:
    uint32_t width;
    uint32_t height;
};
