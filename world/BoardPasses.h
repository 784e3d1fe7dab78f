#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "world/ParticleDescriptor.h"

class ParticleGrid;
class Particle;

// The whole-board passes that run after the particle step. Each works on the grid it is
// given (the grid of the board being stepped).
namespace boardpasses {

// A per-element table of the pass, filled from the descriptors as they stand on the calling
// thread before any worker reads it: entry e answers for the cells whose element index is e
// (ElementIndex; empty cells and particles without an element answer the default).
template <typename T, typename Fact>
const std::vector<T>& elementTable(std::vector<T>& table, const Fact& fact)
{
    const auto& descriptors = ParticleDescriptorDepot::getInstance()->byIndex();
    table.assign(descriptors.size(), T());
    for (size_t i = ElementIndex::First; i < descriptors.size(); ++i) {
        table[i] = fact(*descriptors[i]);
    }
    return table;
}

// Runs a job on every worker of the pool and waits; when the pool is not running the job
// runs on the calling thread as the only worker.
void runOnWorkers(const std::function<void(uint8_t worker, uint8_t count)>& job);

// The seed of a pass's chunks: two draws of the calling thread's generator.
uint32_t chunkSeedFromCaller();
// Runs job(chunk, chunkCount) for every chunk below chunkCount, each handed to whichever worker
// of the pool is free (on the calling thread when the pool is not running). Chunk c draws from a
// generator seeded from (seed, c), so the outcome does not depend on the workers as long as each
// chunk touches only what it owns.
void runChunks(uint32_t chunkCount, uint32_t seed, const std::function<void(uint32_t chunk, uint32_t count)>& job);

// Gravity, friction and paths of dynamic particles in the stepped cells, then movement along
// those paths with collisions, band by band on the workers (world/BoardBands.h): each band's
// movers in the order its stepped cells were walked (column by column from the left, each column
// from the bottom up); a mover whose path reaches too far sideways, or whose element object hears
// its moves and is not local, moves afterwards on the calling thread, band by band. Draws no
// random numbers. From the main thread, one pass at a time.
void runVelocityPass(ParticleGrid& grid);
// The velocity pass and then the density swap, with the world both make one after the other;
// the swap's chunks go to the workers with the pass's moves when no mover is left to the calling
// thread.
void runVelocityPassAndDensitySwap(ParticleGrid& grid);

// Denser particles sink through lighter ones in the columns stepped by the particle step.
// Runs on the worker pool, one chunk per stepped column range, each drawing from its own
// generator.
void runDensitySwap(ParticleGrid& grid);
// One chunk of the density swap.
void densitySwapJob(ParticleGrid& grid, uint32_t chunk, uint32_t count);

// Connected bodies of fluid fall and level out. Main thread only (one pass at a time).
void runFluidLevelling(ParticleGrid& grid);

// Surface cells take the texture levels of what lies above them, on the worker pool, one chunk
// per stepped column range.
void runSurfaceTransitions(ParticleGrid& grid);
void surfaceTransitionJob(ParticleGrid& grid, uint32_t chunk, uint32_t count);

} // namespace boardpasses
