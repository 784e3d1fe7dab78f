#pragma once

#include "modes/tools/RegionTool.h"

// The replace tool works on the whole board: a touch on a particle turns every particle like it
// into the selected element, a touch on an empty cell fills every empty cell, and in erase mode
// every particle like the touched one goes. The element's creation sound (or the eraser) plays
// once at the end of a stroke.
class GameBoardToolReplace : public RegionTool {
public:
    GameBoardToolReplace();

    void endStroke() override;

protected:
    // Every empty cell of the board, column by column.
    void fillEmptyRegion(ParticleGrid& grid, const Cell&, const Fill& fill) override;
    // Every particle of the board of the target's type and the same as it, column by column.
    std::vector<Particle*> likeParticles(const ParticleGrid& grid, Particle* target) override;
    // Those particles, the target last.
    void eraseRegion(ParticleGrid& grid, const Cell&, Particle* target) override;
};
