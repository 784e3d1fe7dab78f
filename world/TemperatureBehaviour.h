#pragma once

#include <cstdint>
#include <vector>

#include "world/KeptSection.h"

// The board's temperature field: one temperature per cell, drawn toward the room
// temperature. Its passes are not part of the board step yet; until then the field keeps
// its saved state ("temperature") unchanged.
class TemperatureBehaviour : public KeptSection {
public:
    TemperatureBehaviour(uint32_t w, uint32_t h) : width(w), height(h)
    {
        while ((1u << shift) < w) ++shift;
        cells.assign(static_cast<size_t>(h) << shift, 0.0f);
    }

    // One step of the temperature passes.
    void update(float) {}
    bool copyTo(TemperatureBehaviour& target) const
    {
        if (target.width != width || target.height != height) {
            return false;
        }
        copyKeptTo(target);
        target.cells = cells;
        target.roomTemp = roomTemp;
        return true;
    }

    // The current temperature of a cell (x < width, y < height).
    uint32_t index(uint32_t x, uint32_t y) const { return (y << shift) + x; }
    float get(uint32_t x, uint32_t y) const { return cells[index(x, y)]; }
    void set(uint32_t x, uint32_t y, float t) { cells[index(x, y)] = t; }
    void add(uint32_t x, uint32_t y, float dt) { cells[index(x, y)] += dt; }

    uint32_t getWidth() const { return width; }
    uint32_t getHeight() const { return height; }

    float roomTemp = 0.0f;

private:
    uint32_t width;
    uint32_t height;
    uint32_t shift = 0;
    std::vector<float> cells;
};
