// Workers: EntityManager::update at 1/60 s of 200 workers (the game's "Lemming" template, all
// its components) on a 600 x 400 board. A floor of "Wall" with ledges of "Ice" every 60 cells:
// the workers walk, turn at the ledges, and every fourth one carries a job (builder, driller,
// miner or blocker), so the job steps, the powder scan and the walker's wall tests all run.
// Reports the time per update and per worker-step. Run from the repository's top folder.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "GameElements.h"
#include "components/workers/Component_Lemming.h"
#include "entities/EntityManager.h"
#include "entities/EntityNodeDepot.h"
#include "world/GameBoard.h"
#include "world/ParticleGrid.h"

namespace {

constexpr int kWorkersInBench = 200;

std::unique_ptr<GameBoard> buildWorkersBoard()
{
    std::unique_ptr<GameBoard> board = newElementBoard(600, 400, 11);
    static bool templatesLoaded = false;
    if (!templatesLoaded) {
        templatesLoaded = true;
        EntityNodeDepot::getInstance().loadFromDisk();
    }
    ParticleGrid& grid = *board->getGrid();
    for (uint32_t x = 0; x < 600; ++x) {
        for (uint32_t y = 0; y < 5; ++y) grid.addParticle(x, y, StringHash("Wall"));
        if (x % 60 == 30)
            for (uint32_t y = 5; y < 12; ++y) grid.addParticle(x, y, StringHash("Ice"));
    }
    EntityManager& manager = *board->getEntityManager();
    for (int i = 0; i < kWorkersInBench; ++i) manager.createEntity(float(3 + (i * 29) % 590), 5.0f, "Lemming");
    manager.flushPending();
    const char* jobs[] = {"Builder", "Driller", "Miner", "Limit"};
    int n = 0;
    for (Entity* e : manager.getEntitiesByType(Component_Lemming::TYPE)) {
        e->dispatch(EventBoardReady(board.get(), &board_ready_reasons::Created));
        Component_Lemming* worker = Component_Lemming::getFrom(e);
        if (worker == nullptr) continue;
        worker->startWalk();
        if (n % 4 == 0) worker->changeJob(StringHash(jobs[(n / 4) % 4]), false);
        ++n;
    }
    for (int i = 0; i < 60; ++i) manager.update(1.0f / 60.0f, false);
    return board;
}

void BM_WorkersStep(benchmark::State& state)
{
    std::unique_ptr<GameBoard> board = buildWorkersBoard();
    EntityManager& manager = *board->getEntityManager();
    const std::size_t workers = manager.getEntitiesByType(Component_Lemming::TYPE).size();
    for (auto _ : state) manager.update(1.0f / 60.0f, false);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(workers));
    state.counters["workers"] = double(workers);
    state.counters["ns_per_worker_step"] = benchmark::Counter(
        double(state.iterations()) * double(workers), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WorkersStep)->Unit(benchmark::kMillisecond);

} // namespace
