// Multiplier and door benchmarks: a board step while multipliers flood a 200 x 200 board with
// water, and one toggle of a door of 10 000 electric blocks.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/GameElements.h"
#include "elements/ElectroField.h"
#include "elements/MultiBehaviours.h"
#include "elements/ParticleBehaviour.h"
#include "world/GameBoard.h"
#include "world/Particle.h"
#include "world/ParticleGrid.h"

namespace {

constexpr float kTick = 1.0f / 22.0f;

// Multipliers copying water on a grid of every 20th cell, stepped until the water spreads.
void BM_MultiFloodStep(benchmark::State& state)
{
    auto board = newElementBoard(200, 200, 5);
    ParticleGrid* grid = board->getGrid();
    for (uint32_t y = 10; y < 200; y += 20) {
        for (uint32_t x = 10; x < 200; x += 20) {
            Particle* multi = grid->addParticle(x, y, "Multi");
            dynamic_cast<MultiBehaviour*>(multi->getBehaviour())->configure("Water");
        }
    }
    for (int i = 0; i < 30; ++i) board->update(kTick);
    for (auto _ : state) board->update(kTick);
    uint64_t occupied = 0;
    for (uint32_t y = 0; y < 200; ++y) {
        for (uint32_t x = 0; x < 200; ++x) occupied += grid->getParticle(x, y) != nullptr ? 1 : 0;
    }
    state.counters["occupied"] = static_cast<double>(occupied);
}
BENCHMARK(BM_MultiFloodStep)->Unit(benchmark::kMillisecond);

// A 100 x 100 block of "E.Block" with a switch at its corner: each iteration is one pulse,
// opening the door (every block taken off and remembered) or closing it (every block put back).
void BM_BlockDoorToggle(benchmark::State& state)
{
    auto board = newElementBoard(128, 128, 9);
    ParticleGrid* grid = board->getGrid();
    ElectroField* field = board->getElectroField();
    Particle* doorSwitch = grid->addParticle(10, 10, "E.BlockSwitch");
    for (uint32_t y = 11; y < 111; ++y) {
        for (uint32_t x = 11; x < 111; ++x) grid->addParticle(x, y, "E.Block");
    }
    int32_t toggles = 0;
    for (auto _ : state) {
        field->setCell(9, 10, ElectroCell::Conductor);
        field->setCell(9, 10, ElectroCell::Head);
        doorSwitch->getBehaviour()->update();
        field->setCell(9, 10, ElectroCell::Empty);
        grid->commitChanges(false);
        ++toggles;
    }
    state.counters["blocks"] = 10000;
    state.counters["toggles"] = toggles;
}
BENCHMARK(BM_BlockDoorToggle)->Unit(benchmark::kMillisecond);

} // namespace
