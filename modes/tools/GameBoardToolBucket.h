#pragma once

#include "modes/tools/RegionTool.h"

// The bucket, the editor's flood fill: a touch on an empty cell fills the whole empty region
// around it, a touch on a particle turns its connected patch of like particles into the
// selected element, and in erase mode the connected patch of the touched type (and colour, for
// "Color") is removed. Regions connect through the four side neighbours only, so they never
// leak through diagonal gaps. Every applied point is a fill of its own.
class GameBoardToolBucket : public RegionTool {
public:
    GameBoardToolBucket();

    // Loads the fill sound (or the eraser's in erase mode); it plays nothing itself.
    void endStroke() override;

protected:
    // Outward from the touched cell, breadth first; a cell that gets no particle stops there.
    void fillEmptyRegion(ParticleGrid& grid, const Cell& touched, const Fill& fill) override;
    // The patch of particles the same as the target, breadth first from it.
    std::vector<Particle*> likeParticles(const ParticleGrid& grid, Particle* target) override;
    // The target first, then its patch of the same type (and colour), each as it is reached.
    void eraseRegion(ParticleGrid& grid, const Cell& touched, Particle* target) override;
};
