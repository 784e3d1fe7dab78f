// Particle core benchmarks: pool churn and the particle step over a large board.
#include <benchmark/benchmark.h>

#include "elements/ParticleBehaviour.h"
#include "app/CompositionRoot.h"
#include "elements/ParticleBehaviourRegistry.h"
#include "foundation/Random.h"
#include "world/ParticleDescriptor.h"
#include "world/ParticleGrid.h"

namespace {

// A placeholder falling element: drops one cell a step while the cell below is free.
class FallingBehaviour : public ParticleBehaviour {
public:
    bool update() override
    {
        Particle* p = getParticle();
        if (p->cell.y == 0) {
            return true;
        }
        return !getGrid()->moveParticle(p, CellCoord{p->cell.x, p->cell.y - 1});
    }
};

void installElements()
{
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    const char* text = R"({"descriptors": [
      {"type": "Outside", "density": 0, "temperature": 20, "hardness": -1, "bounciness": 0, "fluid": false,
       "gas": false, "floating": false, "dynamic": false, "palette": [[0, 0, 0, 255]], "textureIndexes": [[0, 0]],
       "textureScale": 0, "glowStrength": 0, "waviness": 0, "curliness": 0, "occlusion": 1, "maskIndex": 0},
      {"type": "Faller", "density": 1.5, "temperature": 20, "hardness": 0.5, "bounciness": 0, "fluid": false,
       "gas": false, "floating": false, "dynamic": false, "palette": [[200, 180, 100, 255], [210, 190, 110, 255]],
       "textureIndexes": [[8, 0], [16, 0]], "textureScale": 0.5, "glowStrength": 0, "waviness": 0, "curliness": 0,
       "occlusion": 1, "maskIndex": 0}]})";
    ParticleDescriptorDepot::getInstance()->loadFromText(text);
    registerGameFactories();
    ParticleBehaviourRegistry::getInstance()->registerFactory("Faller", [] { return new FallingBehaviour(); });
}

void boardStep(ParticleGrid& grid)
{
    grid.commitChanges(false);
    grid.step(0.045f);
    grid.commitChanges(true);
}

// Adds and removes 10,000 particles, then commits (the records go back to the pool).
void BM_PoolChurn(benchmark::State& state)
{
    installElements();
    ParticleGrid grid(100, 100, GridSettings{});
    std::vector<Particle*> placed;
    placed.reserve(10000);
    for (auto _ : state) {
        placed.clear();
        for (uint32_t y = 0; y < 100; ++y) {
            for (uint32_t x = 0; x < 100; ++x) {
                placed.push_back(grid.addParticle(x, y, "Faller"));
            }
        }
        for (Particle* p : placed) {
            grid.removeParticle(p);
        }
        grid.commitChanges(false);
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_PoolChurn)->Unit(benchmark::kMillisecond);

// Fills the upper half of the board (every cell of a row with a given chance) and lets it fall.
void fillUpperHalf(ParticleGrid& grid, int fillChance)
{
    for (uint32_t y = grid.getHeight() / 2; y < grid.getHeight(); ++y) {
        for (uint32_t x = 0; x < grid.getWidth(); ++x) {
            if (qz::tools::rand() % 100 < fillChance) {
                grid.addParticle(x, y, "Faller");
            }
        }
    }
}

// One board's particle step (commit, step, commit) over a 1024 x 512 board whose upper half
// is falling; the board is refilled, off the clock, whenever everything has landed.
void BM_ParticleStepFalling(benchmark::State& state)
{
    installElements();
    qz::tools::srand(17);
    ParticleGrid grid(1024, 512, GridSettings{});
    fillUpperHalf(grid, static_cast<int>(state.range(0)));
    size_t stepped = 0;
    for (auto _ : state) {
        boardStep(grid);
        stepped += grid.steppedCells.size();
        if (grid.steppedCells.empty()) {
            state.PauseTiming();
            grid.clear();
            fillUpperHalf(grid, static_cast<int>(state.range(0)));
            state.ResumeTiming();
        }
    }
    state.counters["awakeCellsPerStep"] = static_cast<double>(stepped) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ParticleStepFalling)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);

// The same board once everything rests: the step only commits and finds nothing awake.
void BM_ParticleStepAsleep(benchmark::State& state)
{
    installElements();
    qz::tools::srand(17);
    ParticleGrid grid(1024, 512, GridSettings{});
    fillUpperHalf(grid, 100);
    for (int i = 0; i < 2000; ++i) {
        boardStep(grid);
        if (grid.steppedCells.empty()) {
            break;
        }
    }
    for (auto _ : state) {
        boardStep(grid);
    }
}
BENCHMARK(BM_ParticleStepAsleep)->Unit(benchmark::kMicrosecond);

} // namespace
