#pragma once

#include <cstdint>

#include "components/body/Component_Shape.h"

class Entity;
class Particle;
class ParticleGrid;

// What the stamping components share: the grid of their entity's board, whether the entity is
// drawn flipped, and the grid cells a shape covers from an origin cell.
namespace gridstamp {

ParticleGrid* gridOf(const Entity& entity);
// True exactly when the entity's Render component is flipped horizontally.
bool isFlipped(const Entity& entity);
// Places a particle of the element in an empty cell inside the grid; null otherwise.
Particle* place(ParticleGrid& grid, int32_t x, int32_t y, const StringHash& element);
// The particle of a cell (the "Outside" particle beyond the grid).
Particle* read(const ParticleGrid& grid, int32_t x, int32_t y);

// Calls visit(x, y, offsetX, offsetY) for every set cell of the shape placed at the origin; a
// flipped shape is mirrored within its own width. Offsets are those of the shape's frame.
template <class Visit>
void forEachShapeCell(const Component_Shape& shape, bool flipped, int32_t originX, int32_t originY, Visit visit)
{
    for (int32_t r = 0; r < shape.bitmapHeight; ++r) {
        for (int32_t c = 0; c < shape.bitmapWidth; ++c) {
            if (!shape.isSet(flipped ? shape.bitmapWidth - 1 - c : c, r)) continue;
            const int32_t offsetX = shape.bitmapLeft + c, offsetY = shape.bitmapBottom + r;
            visit(originX + offsetX, originY + offsetY, offsetX, offsetY);
        }
    }
}

} // namespace gridstamp
