// The platform graph of a 1024 x 512 board of varied terrain: "Girder" hills with water in
// the hollows, walls, floating ledges and pillars.
// - BM_BuildNow: the whole graph built at once (what taking control in the create mode and
//   saving a world cost).
// - BM_SlicedBuild: a full build spread over board steps by the cartographer's budgets;
//   reports the number of board steps it takes and the time per step (the cartographer's
//   own update, the grid already asleep).
// - BM_PathSearch: best-first searches between random pairs of platforms for a walker that
//   climbs 20 rows and falls 35.
// Everything runs on the main thread; no worker runs. Run from the repository's top folder.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "GameElements.h"
#include "components/pathfinding/PlatfinderCartographer.h"
#include "components/pathfinding/PlatfinderGraph.h"
#include "world/GameBoard.h"
#include "world/ParticleGrid.h"

namespace {

constexpr uint32_t kWidth = 1024;
constexpr uint32_t kHeight = 512;

void fillBox(ParticleGrid& grid, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1, const char* element)
{
    for (uint32_t y = y0; y <= y1 && y < kHeight; ++y) {
        for (uint32_t x = x0; x <= x1 && x < kWidth; ++x) grid.addParticle(x, y, StringHash(element));
    }
}

std::unique_ptr<GameBoard> buildTerrain()
{
    std::unique_ptr<GameBoard> board = newElementBoard(kWidth, kHeight, 51);
    ParticleGrid& grid = *board->getGrid();
    std::mt19937 random(51);
    for (uint32_t x = 0; x < kWidth; ++x) {
        const uint32_t top = 50 + static_cast<uint32_t>(30.0 * std::sin(x * 0.02) + 12.0 * std::sin(x * 0.11));
        const uint32_t wall = x % 211 < 3 ? 25 : 0;
        for (uint32_t y = 0; y <= top + wall; ++y) grid.addParticle(x, y, StringHash("Girder"));
        for (uint32_t y = top + 1; y <= 45; ++y) grid.addParticle(x, y, StringHash("Water"));
    }
    // Ledges and pillars above the hills, up to near the top.
    for (int i = 0; i < 700; ++i) {
        const uint32_t x = random() % kWidth;
        const uint32_t y = 95 + random() % (kHeight - 110);
        if (random() % 4 == 0) {
            fillBox(grid, x, y, x + 2 + random() % 4, y + 8 + random() % 30, "Girder");
        } else {
            fillBox(grid, x, y, x + 6 + random() % 40, y + random() % 3, "Girder");
        }
    }
    board->settleAfterLoad();
    return board;
}

PlatfinderCartographer* cartographerOf(GameBoard& board)
{
    return dynamic_cast<PlatfinderCartographer*>(board.getOrCreateGlobalBehaviour(PlatfinderCartographer::NAME));
}

GameBoard& sharedTerrain()
{
    static std::unique_ptr<GameBoard> board = buildTerrain();
    return *board;
}

void BM_BuildNow(benchmark::State& state)
{
    GameBoard& board = sharedTerrain();
    PlatfinderCartographer* cartographer = cartographerOf(board);
    for (auto _ : state) {
        cartographer->buildNow();
        benchmark::DoNotOptimize(cartographer->getGraph());
    }
    state.counters["nodes"] = static_cast<double>(cartographer->getGraph()->nodeCount());
    state.counters["edges"] = static_cast<double>(cartographer->getGraph()->edgeCount());
    state.counters["workers"] = 0;
}
BENCHMARK(BM_BuildNow)->Unit(benchmark::kMillisecond);

void BM_SlicedBuild(benchmark::State& state)
{
    GameBoard& board = sharedTerrain();
    PlatfinderCartographer* cartographer = cartographerOf(board);
    // Let the grid go to sleep so that only the cartographer works in the steps below.
    for (int i = 0; i < 200; ++i) board.update(1.0f / 22.0f);
    int64_t steps = 0;
    int64_t builds = 0;
    for (auto _ : state) {
        cartographer->init();
        const PlatfinderGraph* before = cartographer->getGraph();
        while (cartographer->getGraph() == before) {
            cartographer->update(1.0f / 22.0f);
            ++steps;
        }
        ++builds;
    }
    state.counters["board_steps"] = static_cast<double>(steps) / static_cast<double>(builds);
    state.counters["seconds_at_22_per_s"] = static_cast<double>(steps) / static_cast<double>(builds) / 22.0;
    // Seconds per board step of the build.
    state.counters["time_per_step"] =
        benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["workers"] = 0;
}
BENCHMARK(BM_SlicedBuild)->Unit(benchmark::kMillisecond);

void BM_PathSearch(benchmark::State& state)
{
    GameBoard& board = sharedTerrain();
    PlatfinderCartographer* cartographer = cartographerOf(board);
    cartographer->buildNow();
    const PlatfinderGraph& graph = *cartographer->getGraph();
    std::vector<const PlatformNode*> nodes;
    for (const auto& level : graph.getLevels()) {
        for (const PlatformNode& node : level) nodes.push_back(&node);
    }
    std::mt19937 random(7);
    const PlatfinderCapabilities walker{2, 20, 35};
    int64_t found = 0;
    int64_t searches = 0;
    for (auto _ : state) {
        const PlatformNode* from = nodes[random() % nodes.size()];
        const PlatformNode* to = nodes[random() % nodes.size()];
        PlatfinderSearch search;
        if (search.run(graph, from, to, walker)) {
            ++found;
            benchmark::DoNotOptimize(search.path());
        } else {
            benchmark::DoNotOptimize(search.pathToNearest());
        }
        ++searches;
    }
    state.counters["found_share"] = static_cast<double>(found) / static_cast<double>(searches);
    state.counters["nodes"] = static_cast<double>(nodes.size());
    state.counters["workers"] = 0;
}
BENCHMARK(BM_PathSearch)->Unit(benchmark::kMicrosecond);

} // namespace
