#pragma once

#include <cstdint>
#include <functional>

class ParticleGrid;
class Particle;

// The whole-board passes that run after the particle step. Each works on the grid it is
// given (the grid of the board being stepped).
namespace boardpasses {

// Runs a job on every worker of the pool and waits; when the pool is not running the job
// runs on the calling thread as the only worker.
void runOnWorkers(const std::function<void(uint8_t worker, uint8_t count)>& job);

// Gravity, friction and paths of dynamic particles in the stepped cells, then movement along
// those paths with collisions. Main thread only (one pass at a time).
void runVelocityPass(ParticleGrid& grid);

// Denser particles sink through lighter ones in the columns stepped by the particle step.
// Runs on the worker pool, each worker on its own column ranges.
void runDensitySwap(ParticleGrid& grid);
// One worker's share of the density swap.
void densitySwapJob(ParticleGrid& grid, uint8_t worker, uint8_t count);

// Connected bodies of fluid fall and level out. Main thread only (one pass at a time).
void runFluidLevelling(ParticleGrid& grid);

// Surface cells take the texture levels of what lies above them, on the worker pool.
void runSurfaceTransitions(ParticleGrid& grid);
void surfaceTransitionJob(ParticleGrid& grid, uint8_t worker, uint8_t count);

} // namespace boardpasses
