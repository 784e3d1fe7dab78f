#pragma once

#include <cstdint>

#include "world/KeptSection.h"

// The board-sized electricity field. Its step is not part of the board step yet; until then
// it keeps its saved state ("electroField") unchanged.
class ElectroField : public KeptSection {
public:
    ElectroField(uint32_t w, uint32_t h) : width(w), height(h) {}

    void update(float) {}
    void copyTo(ElectroField& target) const { copyKeptTo(target); }

    uint32_t getWidth() const { return width; }
    uint32_t getHeight() const { return height; }

private:
    uint32_t width;
    uint32_t height;
};
