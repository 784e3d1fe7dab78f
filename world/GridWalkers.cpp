/*
 * Moves a cursor over grid cells, along a line or through a rectangle, while the caller alternates
 * reading and advancing. The line counts as done while it stands on its last cell, the rectangle
 * only after it has left its last row.
 */
#include "world/GridWalkers.h"

#include <cstdlib>

#include "world/ParticleGrid.h"

LineWalker::LineWalker(const ParticleGrid& walkedGrid, const CellCoord& from, const CellCoord& to) : grid(walkedGrid)
{
    // Differences are taken as signed values of the unsigned cells, as the grid wraps them.
    const int64_t fx = static_cast<int32_t>(from.x);
    const int64_t fy = static_cast<int32_t>(from.y);
    const int64_t tx = static_cast<int32_t>(to.x);
    const int64_t ty = static_cast<int32_t>(to.y);
    dx = static_cast<int32_t>(std::llabs(tx - fx));
    dy = static_cast<int32_t>(std::llabs(ty - fy));
    stepX = fx < tx ? 1 : -1;
    stepY = fy < ty ? 1 : -1;
    // For dx 4 and dy 2 this starts at 2, and the walk visits (0,0), (1,0), (2,1), (3,1), (4,2).
    err = (dx > dy ? dx : -dy) / 2;
    currentX = from.x;
    currentY = from.y;
    endX = to.x;
    endY = to.y;
}

void LineWalker::advance()
{
    // Both tests need the error from before the step, so that one call can move diagonally.
    const int32_t e = err;
    if (e > -dx) {
        err -= dy;
        currentX += static_cast<uint32_t>(stepX);
    }
    if (e < dy) {
        err += dx;
        currentY += static_cast<uint32_t>(stepY);
    }
}

Particle* LineWalker::current() const
{
    return grid.getParticle(currentX, currentY);
}

RectWalker::RectWalker(const ParticleGrid& walkedGrid, uint32_t x, uint32_t y, uint32_t w, uint32_t h)
    : grid(walkedGrid), firstX(x), firstY(y), currentX(x), currentY(y), endX(x + w), endY(y + h),
      empty(w == 0 || h == 0)
{
}

RectWalker::RectWalker(const ParticleGrid& walkedGrid, float x, float y, float w, float h)
    : RectWalker(walkedGrid, toCellIndex(x), toCellIndex(y), toCellIndex(w), toCellIndex(h))
{
    // A negative size would wrap to a huge one; it walks nothing, like a size of 0.
    if (!(w >= 1.0f) || !(h >= 1.0f)) {
        empty = true;
    }
}

void RectWalker::advance()
{
    if (isDone()) {
        return;
    }
    ++currentX;
    // Equality, not less-than, lets a rectangle starting left of the grid work: from 4294967295
    // with width 2 the end is 1.
    if (currentX == endX) {
        ++currentY;
        currentX = firstX;
    }
}

Particle* RectWalker::current() const
{
    return grid.getParticle(currentX, currentY);
}
