#pragma once

#include <cstdint>

#include "ReactionTestSupport.h"
#include "world/Particle.h"
#include "world/ParticleGrid.h"

namespace disastertest {

// A board of the game's elements for the world-event components, with a hash of what the
// grid holds so that a run can be pinned and compared with a reloaded one.
class DisasterBoard : public reactiontest::ReactionBoard {
protected:
    // FNV-1a over the element of every cell, row by row.
    static uint64_t gridHash(const ParticleGrid& cells)
    {
        uint64_t hash = 1469598103934665603ull;
        for (uint32_t y = 0; y < cells.getHeight(); ++y)
            for (uint32_t x = 0; x < cells.getWidth(); ++x) {
                const Particle* p = cells.getParticle(x, y);
                const uint64_t value = p == nullptr ? 0u : uint64_t(uint32_t(p->getType().hash()));
                hash = (hash ^ value) * 1099511628211ull;
            }
        return hash;
    }
    // The first empty row of a column from the bottom (the column's height).
    int surfaceOf(int column) const
    {
        for (uint32_t y = 0; y < grid->getHeight(); ++y)
            if (grid->getParticle(uint32_t(column), y) == nullptr) return int(y);
        return int(grid->getHeight());
    }
    size_t particleCount() const
    {
        size_t n = 0;
        for (uint32_t y = 0; y < grid->getHeight(); ++y)
            for (uint32_t x = 0; x < grid->getWidth(); ++x) n += grid->getParticle(x, y) != nullptr ? 1 : 0;
        return n;
    }
};

} // namespace disastertest
