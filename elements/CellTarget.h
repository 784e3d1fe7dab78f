#pragma once

#include "world/GridTypes.h"
#include "world/Particle.h"
#include "world/ParticleGrid.h"

// What a tap on an element tells the screens ("open_battery", "open_note", "open_switch"): the
// tapped cell and the element's behaviour as it was then. The event is delivered at the end of
// the tick, when the element may be gone: a screen finds it again through `resolve` at each use
// and never follows the stored pointer.
template <class Behaviour>
struct CellTarget {
    CellCoord cell;
    const Behaviour* behaviour = nullptr;

    // The element of that kind standing in the cell now; null when there is none.
    Behaviour* resolve(const ParticleGrid& grid) const
    {
        if (!grid.isInside(cell.x, cell.y)) return nullptr;
        Particle* p = grid.getParticle(cell.x, cell.y);
        return p != nullptr ? dynamic_cast<Behaviour*>(p->getBehaviour()) : nullptr;
    }
};
