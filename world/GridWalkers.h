#pragma once

#include <cstdint>

#include "world/GridTypes.h"

class ParticleGrid;
class Particle;

// Walks the cells of a Bresenham line from one cell to another, both included. Cells beyond
// the grid read as the "Outside" particle.
class LineWalker {
public:
    LineWalker(const ParticleGrid& grid, const CellCoord& from, const CellCoord& to);
    void advance();
    // The particle of the current cell: null when empty, "Outside" beyond the grid.
    Particle* current() const;
    bool isDone() const { return currentX == endX && currentY == endY; }
    CellCoord cell() const { return CellCoord{currentX, currentY}; }

private:
    const ParticleGrid& grid;
    int32_t dx;
    int32_t dy;
    int32_t stepX;
    int32_t stepY;
    int32_t err;
    uint32_t currentX;
    uint32_t currentY;
    uint32_t endX;
    uint32_t endY;
};

// Walks a rectangle of cells row by row, from its lower-left cell.
class RectWalker {
public:
    RectWalker(const ParticleGrid& grid, uint32_t x, uint32_t y, uint32_t w, uint32_t h);
    // Each value truncated to an unsigned integer (a negative one wraps, reading as outside).
    RectWalker(const ParticleGrid& grid, float x, float y, float w, float h);
    void advance();
    Particle* current() const;
    // Also true at once for a rectangle of width or height 0.
    bool isDone() const { return empty || currentY == endY; }
    CellCoord cell() const { return CellCoord{currentX, currentY}; }

private:
    const ParticleGrid& grid;
    uint32_t firstX;
    uint32_t firstY;
    uint32_t currentX;
    uint32_t currentY;
    uint32_t endX;
    uint32_t endY;
    bool empty;
};
