// Circuit and pipe benchmarks: a board full of battery-driven wires, and one pump step that
// pushes through a very long pipe.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/GameElements.h"
#include "elements/ElectroField.h"
#include "elements/ParticleBehaviour.h"
#include "elements/ParticleBehaviourRegistry.h"
#include "elements/PipeBehaviours.h"
#include "elements/PowerBehaviours.h"
#include "foundation/Random.h"
#include "world/GameBoard.h"
#include "world/Particle.h"
#include "world/ParticleDescriptor.h"
#include "world/ParticleGrid.h"

namespace {

// A board of width x height with a metal wire on every fourth row, each fed by a battery
// firing every 4 steps, with a resistance, a flip-flop and a crossing wire column now and
// then, so pulses run everywhere.
std::unique_ptr<GameBoard> makeCircuit(uint32_t width, uint32_t height)
{
    auto board = newElementBoard(width, height, 3);
    ParticleGrid* grid = board->getGrid();
    for (uint32_t y = 2; y + 2 < height; y += 4) {
        Particle* battery = grid->addParticle(0, y, "Battery");
        dynamic_cast<BatteryBehaviour*>(battery->getBehaviour())->numStepsToElectrify = 4;
        for (uint32_t x = 1; x + 1 < width; ++x) {
            const char* type = "Metal";
            if (x % 200 == 100) type = "Resistance";
            if (x % 200 == 0) type = "FlipFlop";
            grid->addParticle(x, y, type);
        }
    }
    // Crossing columns: a vertical wire through every horizontal one.
    for (uint32_t x = 50; x + 1 < width; x += 200) {
        for (uint32_t y = 1; y + 1 < height; ++y) {
            if (grid->getParticle(x, y) == nullptr) {
                grid->addParticle(x, y, "Metal");
            } else {
                grid->removeParticleAt(x, y);
                grid->addParticle(x, y, "CrossWire");
            }
        }
    }
    for (int i = 0; i < 50; ++i) board->update(1.0f / 22.0f);
    return board;
}

void BM_WiredCircuitStep(benchmark::State& state)
{
    const auto width = static_cast<uint32_t>(state.range(0));
    const auto height = static_cast<uint32_t>(state.range(1));
    auto board = makeCircuit(width, height);
    for (auto _ : state) board->update(1.0f / 22.0f);
    const ElectroField* field = board->getElectroField();
    int64_t live = 0;
    for (uint32_t x = 0; x < field->getWidth(); ++x) {
        for (uint32_t y = 0; y < field->getHeight(); ++y) live += field->getCell(x, y) != 0;
    }
    state.counters["fieldCells"] = static_cast<double>(live);
}
BENCHMARK(BM_WiredCircuitStep)->Args({512, 256})->Args({1024, 512})->Unit(benchmark::kMillisecond);

// A serpentine pipe of `length` cells on a 1024-wide board, a powered pump at its start and an
// outlet at its far end; each iteration is one pump step whose push walks the whole pipe.
void BM_LongPipePumpStep(benchmark::State& state)
{
    const auto length = static_cast<size_t>(state.range(0));
    const uint32_t width = 1024;
    const uint32_t rowLength = width - 2;
    const auto height = static_cast<uint32_t>(2 * (length / (rowLength + 1)) + 8);
    auto board = newElementBoard(width, height, 1);
    ParticleGrid* grid = board->getGrid();
    std::vector<CellCoord> run;
    uint32_t y = 2;
    bool rightward = true;
    while (run.size() < length) {
        for (uint32_t i = 0; i < rowLength && run.size() < length; ++i)
            run.push_back({rightward ? 1 + i : rowLength - i, y});
        if (run.size() < length) run.push_back({rightward ? rowLength : 1u, y + 1});
        y += 2;
        rightward = !rightward;
    }
    for (const CellCoord& c : run) grid->addParticle(c, "Pipe");
    const CellCoord last = run.back();
    const CellCoord beforeLast = run[run.size() - 2];
    const CellCoord outAt{last.x + (last.x - beforeLast.x), last.y + (last.y - beforeLast.y)};
    auto* outlet = dynamic_cast<PipeOutBehaviour*>(grid->addParticle(outAt, "PipeOut")->getBehaviour());
    Particle* pump = grid->addParticle(0, 2, "PipeIn");
    ElectroField* field = board->getElectroField();
    for (auto _ : state) {
        field->setCell(0, 1, ElectroCell::Conductor);
        field->setCell(0, 1, ElectroCell::Head);
        outlet->fluid = "Air";
        pump->getBehaviour()->update();
    }
    state.counters["cells"] = static_cast<double>(length);
}
BENCHMARK(BM_LongPipePumpStep)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
