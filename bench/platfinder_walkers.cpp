// Walkers planning again after a new platform graph: 50 walkers on a 1024 x 512 board of
// "Girder" terraces, hills and pillars, each on a trip to a goal of its own, hear one
// "pf_graph_update" for the published graph and plan their trips again (the platforms under
// walker and goal, the search, the first movements). Reports the time per publication and per
// walker. Everything runs on the main thread; no worker runs. Run from the repository's top
// folder.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "GameElements.h"
#include "components/pathfinding/Component_PlatfinderMovement.h"
#include "components/pathfinding/PlatfinderCartographer.h"
#include "entities/EntityManager.h"
#include "entities/EntityNodeDepot.h"
#include "foundation/GlobalNotifier.h"
#include "foundation/JSONNode.h"
#include "world/GameBoard.h"
#include "world/ParticleGrid.h"

namespace {

constexpr int kWalkers = 50;

const char* kWalker = R"({"type": "BenchPfWalker", "components": [{"type": "HitBox", "rect": [0, 0, 2, 3]},
    {"type": "Physics", "canBeBuried": 0, "slopeClimbHeight": 1}, {"type": "CollisionResponse"},
    {"type": "Motion", "canWalk": 1}, {"type": "PlatfinderMovement", "climbHeight": 12, "walkSpeed": 0.25}]})";
const char* kGoal = R"({"type": "BenchPfGoal", "components": [{"type": "HitBox", "rect": [0, 0, 2, 3]},
    {"type": "Physics", "canBeBuried": 0}, {"type": "CollisionResponse"}]})";

void addTemplate(const char* text)
{
    bool error = false;
    EntityNodeDepot::getInstance().addTemplate(qz::tools::JSONNode::parse(text, &error), "bench");
}

struct World {
    std::unique_ptr<GameBoard> board;
    std::vector<Entity*> walkers;
    std::vector<Entity*> goals;
    PlatfinderCartographer* cartographer = nullptr;
};

World build()
{
    World world;
    world.board = newElementBoard(1024, 512, 11);
    static bool templatesAdded = false;
    if (!templatesAdded) {
        templatesAdded = true;
        addTemplate(kWalker);
        addTemplate(kGoal);
    }
    ParticleGrid& grid = *world.board->getGrid();
    const StringHash girder("Girder");
    // Hills between rows 20 and 80, terraces every 64 columns, a pillar now and then.
    for (uint32_t x = 0; x < 1024; ++x) {
        const uint32_t hill = 50 + static_cast<uint32_t>(30.0 * std::sin(x * 0.02));
        const uint32_t terrace = (x / 64) % 3 == 1 ? 10 : 0;
        const uint32_t pillar = x % 97 < 3 ? 14 : 0;
        for (uint32_t y = 0; y <= hill + terrace + pillar; ++y) grid.addParticle(x, y, girder);
    }
    // Shelves in the air, in rows of their own.
    for (uint32_t shelf = 0; shelf < 24; ++shelf) {
        const uint32_t x0 = 20 + shelf * 41, y = 110 + (shelf * 37) % 200;
        for (uint32_t x = x0; x < x0 + 18 && x < 1024; ++x) grid.addParticle(x, y, girder);
    }
    EntityManager& manager = *world.board->getEntityManager();
    for (int i = 0; i < kWalkers; ++i) {
        world.walkers.push_back(manager.createEntity(float(10 + (i * 211) % 1000), 120.0f, "BenchPfWalker"));
        world.goals.push_back(manager.createEntity(float(10 + (i * 389 + 500) % 1000), 120.0f, "BenchPfGoal"));
    }
    manager.flushPending();
    for (Entity* e : world.walkers) e->dispatch(EventBoardReady(world.board.get(), &board_ready_reasons::Created));
    for (Entity* e : world.goals) e->dispatch(EventBoardReady(world.board.get(), &board_ready_reasons::Created));
    // Let everyone land, then build the graph and send every walker on its trip.
    for (int i = 0; i < 240; ++i) manager.update(1.0f / 60.0f, false);
    world.cartographer = dynamic_cast<PlatfinderCartographer*>(
        world.board->getGlobalBehaviour(StringHash(PlatfinderCartographer::NAME)));
    world.cartographer->buildNow();
    qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
    for (std::size_t i = 0; i < world.walkers.size(); ++i)
        Component_PlatfinderMovement::getFrom(world.walkers[i])->goToOrNearest(world.goals[i], 2.0f);
    return world;
}

void BM_WalkersReplanAfterPublication(benchmark::State& state)
{
    World world = build();
    qz::tools::GlobalNotifier& notifier = qz::tools::GlobalNotifier::getInstance();
    PlatfinderGraph* published = world.cartographer->getGraph();
    uint32_t plansBefore = 0;
    for (Entity* walker : world.walkers) plansBefore += Component_PlatfinderMovement::getFrom(walker)->getPlanCount();
    for (auto _ : state) {
        notifier.postEvent("pf_graph_update", published);
        notifier.dispatchPendingEvents();
    }
    uint32_t plansAfter = 0;
    std::size_t edges = 0;
    for (Entity* walker : world.walkers) {
        const Component_PlatfinderMovement* movement = Component_PlatfinderMovement::getFrom(walker);
        plansAfter += movement->getPlanCount();
        edges += movement->getPath().size();
    }
    state.SetItemsProcessed(state.iterations() * kWalkers);
    state.counters["walkers"] = double(world.walkers.size());
    state.counters["plans_per_publication"] = double(plansAfter - plansBefore) / double(state.iterations());
    state.counters["mean_path_edges"] = double(edges) / double(world.walkers.size());
    state.counters["graph_nodes"] = double(published->nodeCount());
    state.counters["time_per_walker"] = benchmark::Counter(double(state.iterations()) * kWalkers,
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WalkersReplanAfterPublication)->Unit(benchmark::kMicrosecond);

} // namespace
