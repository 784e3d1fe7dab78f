#pragma once

// The few entity fields the spatial hash reads and writes: the box and the spatial cell the
// entity is filed in.
#if __has_include("entities/Entity.h")
#include "entities/Entity.h"
#define PARTICLE_GRID_HAS_ENTITY 1
#endif

#include "world/ParticleGrid.h"

namespace entityaccess {

#ifdef PARTICLE_GRID_HAS_ENTITY
inline EntityBox box(const Entity* e) { return EntityBox{e->x, e->y, e->width, e->height}; }
inline SpatialHashCell* spatialCell(const Entity* e) { return e->cell; }
inline void setSpatialCell(Entity* e, SpatialHashCell* cell) { e->cell = cell; }
#else
// Until entities exist no entity is ever filed; these keep the grid's queries buildable.
inline EntityBox box(const Entity*) { return EntityBox{}; }
inline SpatialHashCell* spatialCell(const Entity*) { return nullptr; }
inline void setSpatialCell(Entity*, SpatialHashCell*) {}
#endif

} // namespace entityaccess
