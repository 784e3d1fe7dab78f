// Explosions: one blast of radius 15 on a dense board, priming a C4 block through its
// worklist flood, and the board step in which a primed block goes off.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/GameElements.h"
#include "elements/ExplosiveBehaviours.h"
#include "elements/ParticleBehaviourRegistry.h"
#include "foundation/Random.h"
#include "world/Explosion.h"
#include "world/GameBoard.h"
#include "world/Particle.h"
#include "world/ParticleDescriptor.h"
#include "world/ParticleGrid.h"

namespace {

// A board of the given size, its lower part packed with stone and sand.
std::unique_ptr<GameBoard> denseBoard(uint32_t w, uint32_t h)
{
    auto board = newElementBoard(w, h, 3);
    ParticleGrid* grid = board->getGrid();
    for (uint32_t x = 0; x < w; ++x)
        for (uint32_t y = 0; y < h * 3 / 4; ++y) grid->addParticle(x, y, (x + y) % 3 == 0 ? "Sand" : "Stone");
    board->update(1.0f / 22.0f);
    return board;
}

void BM_ExplodeRadius15(benchmark::State& state)
{
    auto board = denseBoard(256, 256);
    for (auto _ : state) {
        explodeAt(*board, 128, 96, 15);
        state.PauseTiming();
        board = denseBoard(256, 256);
        state.ResumeTiming();
    }
}
// A fresh board per blast costs far more than the blast: a fixed count keeps runs short.
BENCHMARK(BM_ExplodeRadius15)->Iterations(300)->Unit(benchmark::kMicrosecond);

// A square C4 block of the given side on an otherwise empty board, left to settle.
std::unique_ptr<GameBoard> c4Board(uint32_t side)
{
    const uint32_t size = side + 64;
    auto board = newElementBoard(size, size, 4);
    ParticleGrid* grid = board->getGrid();
    for (uint32_t x = 32; x < 32 + side; ++x)
        for (uint32_t y = 32; y < 32 + side; ++y) grid->addParticle(x, y, "C4");
    board->update(1.0f / 22.0f);
    return board;
}

C4Behaviour* firstCharge(GameBoard& board)
{
    return dynamic_cast<C4Behaviour*>(board.getGrid()->getParticle(32, 32)->getBehaviour());
}

void BM_PrimeC4Block(benchmark::State& state)
{
    const auto side = static_cast<uint32_t>(state.range(0));
    auto board = c4Board(side);
    for (auto _ : state) {
        firstCharge(*board)->primeBlock();
        state.PauseTiming();
        board = c4Board(side);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * side * side);
}
BENCHMARK(BM_PrimeC4Block)->Arg(30)->Arg(100)->Iterations(100)->Unit(benchmark::kMicrosecond);

// The board step in which a primed block detonates: the worst single step of a chain.
void BM_DetonateC4Block(benchmark::State& state)
{
    const auto side = static_cast<uint32_t>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto board = c4Board(side);
        firstCharge(*board)->primeBlock();
        state.ResumeTiming();
        board->update(1.0f / 22.0f);
        state.PauseTiming();
        board.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DetonateC4Block)->Arg(30)->Arg(100)->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace
