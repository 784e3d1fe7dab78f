// The maze chase: the worst-case path search (a goal 65 steps away across a dense maze, where
// the search explores every corridor cell within its limit) and eight ghosts stepping through a
// 200 x 200 maze while they chase the player. Run from the repository's top folder (the game's
// own templates are read).
#include <benchmark/benchmark.h>

#include <vector>

#include "GameElements.h"
#include "components/maze/Component_BaseGhost.h"
#include "components/maze/GridPathfinder.h"
#include "entities/EntityManager.h"
#include "entities/EntityNodeDepot.h"
#include "world/GameBoard.h"
#include "world/ParticleGrid.h"

namespace {

void setUpMaze()
{
    static bool done = false;
    if (done) return;
    done = true;
    enterGameResources();
    registerGameFactories();
    EntityNodeDepot::getInstance().loadFromDisk();
}

// Walls of the maze pattern of the levels: blocks four wide and two high every six columns and
// four rows (corridors two cells wide); with `dense`, single-cell corridors between blocks of 1.
void paintMaze(ParticleGrid& grid, bool dense)
{
    const StringHash wall("PacmanGrid");
    for (uint32_t y = 0; y < grid.getHeight(); ++y) {
        for (uint32_t x = 0; x < grid.getWidth(); ++x) {
            const bool blocked =
                dense ? (x % 2 == 1 && y % 2 == 1) : (x >= 3 && (x - 3) % 6 < 4 && y >= 3 && (y - 3) % 4 < 2);
            if (blocked) grid.addParticle(x, y, wall);
        }
    }
}

void BM_MazeWorstCaseSearch(benchmark::State& state)
{
    setUpMaze();
    GameBoard board;
    board.reset(200, 200);
    paintMaze(*board.getGrid(), true);
    GridPathfinder search(200, 200, 1, 1);
    // The goal sits in a wall cell: never reached, the search runs to its step limit.
    for (auto _ : state) {
        const bool found = search.findPath(*board.getGrid(), 40, 40, 73, 71, {});
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_MazeWorstCaseSearch)->Unit(benchmark::kMicrosecond);

void BM_MazeEightGhostsStep(benchmark::State& state)
{
    setUpMaze();
    GameBoard board;
    board.reset(200, 200);
    paintMaze(*board.getGrid(), false);
    EntityManager& manager = *board.getEntityManager();
    Entity* player = manager.createEntity(1.0f, 1.0f, "Pacman");
    const char* kinds[] = {"BlinkyGhost", "PinkyGhost", "InkyGhost",  "ClydeGhost",
                           "SueGhost",    "FunkyGhost", "PunkyGhost", "SpunkyGhost"};
    std::vector<Entity*> ghosts;
    for (int i = 0; i < 8; ++i) ghosts.push_back(manager.createEntity(float(1 + 24 * i), 97.0f, kinds[i]));
    manager.flushPending();
    EventGlobal started;
    started.eventName = "started_control";
    manager.broadcastBoardReady(&board, &board_ready_reasons::Created);
    manager.broadcast(started);
    if (player != nullptr) player->setComponentEnabled(StringHash("PacmanMotion"), false);
    for (auto _ : state) manager.update(1.0f / 60.0f, false);
    state.SetItemsProcessed(state.iterations() * 8);
}
BENCHMARK(BM_MazeEightGhostsStep)->Unit(benchmark::kMicrosecond);

} // namespace
