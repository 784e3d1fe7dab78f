// The ghost hunt's small ghosts among the other entities of a large board: the mini mayhems'
// close checks (each walks the entities in view looking for a victim) and one whole entity
// step, with 50 small ghosts (25 mini mayhems, 25 wraiths) among 1,000 entities and nobody close
// enough to chase. Run from the repository's top folder or anywhere (the game's own templates
// are used).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <vector>

#include "app/CompositionRoot.h"
#include "components/ghosts/SmallGhosts.h"
#include "entities/EntityManager.h"
#include "entities/EntityNodeDepot.h"
#include "world/GameBoard.h"
#include "world/GridTypes.h"
#include "world/ParticleGrid.h"

namespace {

constexpr int kEntities = 1000;
constexpr int kGhosts = 50;

void setUpGhostGame()
{
    static bool done = false;
    if (done) return;
    done = true;
    if (::chdir(BENCH_SOURCE_DIR) != 0) return;
    registerGameFactories();
    EntityNodeDepot::getInstance().loadFromDisk();
}

struct GhostWorld {
    GameBoard board;
    std::vector<Component_MiniMayhem*> mayhems;
    int ghosts = 0;

    GhostWorld()
    {
        board.reset(800, 200);
        ParticleGrid* grid = board.getGrid();
        grid->setCameraRect(CellRect{0, 0, 800, 200});
        grid->updateVisibleCells();
        EntityManager& manager = *board.getEntityManager();
        for (int i = 0; i < kGhosts; ++i) {
            const float x = float(10 + i * 15);
            const float y = float(60 + (i * 7) % 100);
            if (i % 2 == 0) {
                if (Entity* ghost = manager.createEntity(x, y, "MiniMayhem")) {
                    mayhems.push_back(dynamic_cast<Component_MiniMayhem*>(ghost->getComponent("MiniMayhem")));
                    ++ghosts;
                }
            } else if (manager.createEntity(x, y, i % 4 == 1 ? "VioletWraith" : "GreenWraith") != nullptr) {
                ++ghosts;
            }
        }
        // The victim stands far out of every ghost's reach.
        manager.createEntity(790.0f, 5.0f, "GhostHunter");
        for (int i = kGhosts + 1; i < kEntities; ++i)
            manager.createEntity(float((i * 37) % 790), float(5 + (i * 13) % 190), "DecoGrass");
        manager.flushPending();
        manager.broadcastBoardReady(&board, &board_ready_reasons::Created);
        // One step resolves every ghost's first state.
        manager.update(1.0f / 60.0f, false);
    }
};

void BM_MiniMayhemCloseChecks(benchmark::State& state)
{
    setUpGhostGame();
    GhostWorld world;
    if (world.ghosts != kGhosts || world.mayhems.empty() || world.mayhems.front() == nullptr) {
        state.SkipWithError("the templates did not load (run from the repository)");
        return;
    }
    const int32_t close = Component_StateMachine::CheckCloseState::stateId();
    std::vector<Component_StateMachine::CheckCloseState*> checks;
    for (Component_MiniMayhem* mayhem : world.mayhems)
        checks.push_back(static_cast<Component_StateMachine::CheckCloseState*>(mayhem->getState(close)));
    for (auto _ : state) {
        for (Component_StateMachine::CheckCloseState* check : checks) benchmark::DoNotOptimize(check->findClose());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(checks.size()));
    state.counters["entities"] = double(world.board.getEntityManager()->getLiveCount());
}
BENCHMARK(BM_MiniMayhemCloseChecks)->Unit(benchmark::kMicrosecond);

void BM_StepWithFiftySmallGhosts(benchmark::State& state)
{
    setUpGhostGame();
    GhostWorld world;
    if (world.ghosts != kGhosts) {
        state.SkipWithError("the templates did not load (run from the repository)");
        return;
    }
    EntityManager& manager = *world.board.getEntityManager();
    for (auto _ : state) manager.update(1.0f / 60.0f, false);
    state.SetItemsProcessed(state.iterations() * int64_t(manager.getLiveCount()));
    state.counters["entities"] = double(manager.getLiveCount());
}
BENCHMARK(BM_StepWithFiftySmallGhosts)->Unit(benchmark::kMicrosecond);

} // namespace
