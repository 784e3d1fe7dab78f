#pragma once

// The few entity fields the spatial hash reads and writes: the box and the spatial cell the
// entity is filed in.
#include "entities/Entity.h"
#include "world/ParticleGrid.h"

namespace entityaccess {

inline EntityBox box(const Entity* e)
{
    return EntityBox{e->x, e->y, e->width, e->height};
}
inline SpatialHashCell* spatialCell(const Entity* e)
{
    return e->cell;
}
inline void setSpatialCell(Entity* e, SpatialHashCell* cell)
{
    e->cell = cell;
}

} // namespace entityaccess
