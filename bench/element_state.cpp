// Saving, loading and copying the state of element behaviours through their field tables:
// one call per particle, on a square board filled with the elements that keep state (side 64:
// the behaviours stay in the cache; side 256: they do not).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/GameElements.h"
#include "elements/ParticleBehaviour.h"
#include "foundation/JSONNode.h"
#include "world/GameBoard.h"
#include "world/Particle.h"
#include "world/ParticleGrid.h"

namespace {

// Every cell holds one of the elements with saved or copied state, in turn.
std::unique_ptr<GameBoard> makeStatefulBoard(uint32_t side, uint32_t seed)
{
    // The names are laid out in turn along x. Both sides in use, 64 and 256, divide by 8, so a
    // column holds one kind from bottom to top: every cell with x = 3 is "Stone". A board of side
    // 64 has 4096 cells, 512 of each kind.
    static const char* const kTypes[] = {"Fire",     "Battery",    "E.Battery",  "Stone",
                                         "FlipFlop", "Resistance", "DirtyWater", "PipeValve"};
    auto board = newElementBoard(side, side, seed);
    ParticleGrid* grid = board->getGrid();
    uint32_t i = 0;
    for (uint32_t y = 0; y < side; ++y) {
        // The 8 must stay equal to the number of names in kTypes; a larger value would read past
        // the end of the array.
        for (uint32_t x = 0; x < side; ++x) grid->addParticle(x, y, kTypes[i++ % 8]);
    }
    return board;
}

// Lists the behaviours row by row, the order in which the board was filled, so index i means the
// same cell on two boards of equal side. An empty cell still adds an entry, null, to keep that
// match. The benchmarks call through the entries without a check, so they rely on a full board.
std::vector<ParticleBehaviour*> behavioursOf(GameBoard& board)
{
    std::vector<ParticleBehaviour*> list;
    ParticleGrid* grid = board.getGrid();
    for (uint32_t y = 0; y < grid->getHeight(); ++y) {
        for (uint32_t x = 0; x < grid->getWidth(); ++x) {
            Particle* p = grid->getParticle(x, y);
            list.push_back(p != nullptr ? p->getBehaviour() : nullptr);
        }
    }
    return list;
}

void BM_ElementStateSave(benchmark::State& state)
{
    auto board = makeStatefulBoard(static_cast<uint32_t>(state.range(0)), 1);
    // The list only borrows pointers into the board, so the board has to outlive it.
    const auto list = behavioursOf(*board);
    for (auto _ : state) {
        for (ParticleBehaviour* b : list) {
            // The caller owns the node that serialize returns. It is freed inside the loop, so the
            // time covers building and deleting it.
            std::unique_ptr<qz::tools::JSONNode> node(b->serialize());
            benchmark::DoNotOptimize(node.get());
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * list.size()));
}
BENCHMARK(BM_ElementStateSave)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);

void BM_ElementStateLoad(benchmark::State& state)
{
    auto board = makeStatefulBoard(static_cast<uint32_t>(state.range(0)), 2);
    const auto list = behavioursOf(*board);
    // Saved once before the timing starts, so that only loading is measured; saved[i] belongs to
    // list[i].
    std::vector<std::unique_ptr<qz::tools::JSONNode>> saved;
    for (ParticleBehaviour* b : list) saved.emplace_back(b->serialize());
    for (auto _ : state) {
        for (size_t i = 0; i < list.size(); ++i) benchmark::DoNotOptimize(list[i]->deserialize(saved[i].get()));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * list.size()));
}
BENCHMARK(BM_ElementStateLoad)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);

void BM_ElementStateCopy(benchmark::State& state)
{
    auto from = makeStatefulBoard(static_cast<uint32_t>(state.range(0)), 3);
    // Same side and seed as the source board, so sources[i] and targets[i] are behaviours of the
    // same element.
    auto to = makeStatefulBoard(static_cast<uint32_t>(state.range(0)), 3);
    const auto sources = behavioursOf(*from);
    const auto targets = behavioursOf(*to);
    for (auto _ : state) {
        for (size_t i = 0; i < sources.size(); ++i) benchmark::DoNotOptimize(sources[i]->copyTo(targets[i]));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * sources.size()));
}
BENCHMARK(BM_ElementStateCopy)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);

} // namespace
