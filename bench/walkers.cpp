// Patrolling walkers: EntityManager::update at 1/60 s of 1000 entities that each carry Physics,
// CollisionResponse, Motion and MovementH (a 2 x 3 body walking at half a cell per 1/24 s), on
// a 1024 x 512 board of "Girder" hills with water in the hollows. The walkers turn at walls,
// cliffs and the ends of their ranges and wade through the pools. Reports the time per update
// and per entity-step. The entity update runs on the main thread; no worker runs.
// Run from the repository's top folder.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "GameElements.h"
#include "entities/EntityManager.h"
#include "entities/EntityNodeDepot.h"
#include "foundation/JSONNode.h"
#include "world/GameBoard.h"
#include "world/ParticleGrid.h"

namespace {

constexpr int kWalkers = 1000;

const char* kTemplate = R"({"type": "BenchWalker", "components": [{"type": "HitBox", "rect": [0, 0, 2, 3]},
    {"type": "Physics", "canBeBuried": 0}, {"type": "CollisionResponse", "categories": ["SOLID"]},
    {"type": "Motion", "canWalk": 1, "groundMaxSpeed": 0.5}, {"type": "MovementH", "speed": 1, "amplitude": 120}]})";

std::unique_ptr<GameBoard> build()
{
    std::unique_ptr<GameBoard> board = newElementBoard(1024, 512, 11);
    static bool templateAdded = false;
    if (!templateAdded) {
        templateAdded = true;
        bool error = false;
        EntityNodeDepot::getInstance().addTemplate(qz::tools::JSONNode::parse(kTemplate, &error), "bench");
    }
    ParticleGrid& grid = *board->getGrid();
    // Hills between rows 20 and 80 with a wall now and then; water fills the hollows up to row 45.
    for (uint32_t x = 0; x < 1024; ++x) {
        const uint32_t top = 50 + static_cast<uint32_t>(30.0 * std::sin(x * 0.02));
        const uint32_t wall = x % 211 == 0 ? 6 : 0;
        for (uint32_t y = 0; y <= top + wall; ++y) grid.addParticle(x, y, StringHash("Girder"));
        for (uint32_t y = top + 1; y <= 45; ++y) grid.addParticle(x, y, StringHash("Water"));
    }
    EntityManager& manager = *board->getEntityManager();
    for (int i = 0; i < kWalkers; ++i) {
        const float x = float(5 + (i * 37) % 1010);
        manager.createEntity(x, 90.0f + float((i * 53) % 300), "BenchWalker");
    }
    manager.flushPending();
    for (Entity* e : manager.getEntitiesByType(StringHash("BenchWalker")))
        e->dispatch(EventBoardReady(board.get(), &board_ready_reasons::Created));
    // Let them land and start walking first.
    for (int i = 0; i < 240; ++i) manager.update(1.0f / 60.0f, false);
    return board;
}

void BM_WalkersPatrol(benchmark::State& state)
{
    std::unique_ptr<GameBoard> board = build();
    EntityManager& manager = *board->getEntityManager();
    const std::size_t walkers = manager.getEntitiesByType(StringHash("BenchWalker")).size();
    for (auto _ : state) manager.update(1.0f / 60.0f, false);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(walkers));
    state.counters["walkers"] = double(walkers);
    state.counters["ns_per_walker_step"] = benchmark::Counter(
        double(state.iterations()) * double(walkers), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WalkersPatrol)->Unit(benchmark::kMillisecond);

} // namespace
