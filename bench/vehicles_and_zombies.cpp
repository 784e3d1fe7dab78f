// One entity step of the machines and the zombies: 200 submarines floating in a lake (each
// works out its lift from the liquid cells under its box and damps its speed) and 100 zombies
// of the game's template wandering a street with 40 people in it, sensing, chasing over the
// platform graph and biting. Reports the time per step and per entity. Everything runs on the
// main thread; no worker runs. Run from the repository's top folder.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "GameElements.h"
#include "components/pathfinding/PlatfinderCartographer.h"
#include "entities/EntityManager.h"
#include "entities/EntityNodeDepot.h"
#include "foundation/GlobalNotifier.h"
#include "foundation/JSONNode.h"
#include "world/GameBoard.h"
#include "world/ParticleGrid.h"

namespace {

constexpr int kImmersed = 200;
constexpr int kZombies = 100;
constexpr int kPeople = 40;

// A submarine's body and buoyancy without its driving parts.
const char* kFloater = R"({"type": "BenchFloater", "properties": {"categories": ["VEHICLE"]},
    "components": [{"type": "HitBox", "rect": [0, 0, 6, 3]}, {"type": "Physics", "canBeBuried": 0},
    {"type": "Motion", "canSwim": 1}, {"type": "Immersion"}]})";

std::unique_ptr<GameBoard> lake()
{
    std::unique_ptr<GameBoard> board = newElementBoard(512, 128, 7);
    ParticleGrid& grid = *board->getGrid();
    for (uint32_t x = 0; x < 512; ++x)
        for (uint32_t y = 0; y < 100; ++y) grid.addParticle(x, y, StringHash(y < 4 ? "Wall" : "Water"));
    // The game's templates first: the depot reads the disk only while it is empty, so a
    // template added before would keep the zombies and people of the street benchmark out.
    EntityNodeDepot::getInstance().loadFromDisk();
    static bool added = false;
    if (!added) {
        added = true;
        bool error = false;
        EntityNodeDepot::getInstance().addTemplate(qz::tools::JSONNode::parse(kFloater, &error), "bench");
    }
    EntityManager& manager = *board->getEntityManager();
    for (int i = 0; i < kImmersed; ++i)
        manager.createEntity(float(4 + (i * 37) % 500), float(20 + (i * 13) % 90), "BenchFloater");
    manager.flushPending();
    manager.broadcastBoardReady(board.get(), &board_ready_reasons::Created);
    return board;
}

std::unique_ptr<GameBoard> street()
{
    std::unique_ptr<GameBoard> board = newElementBoard(1024, 96, 9);
    ParticleGrid& grid = *board->getGrid();
    for (uint32_t x = 0; x < 1024; ++x)
        for (uint32_t y = 0; y < 4; ++y) grid.addParticle(x, y, StringHash("Wall"));
    EntityManager& manager = *board->getEntityManager();
    for (int i = 0; i < kZombies; ++i) manager.createEntity(float(8 + (i * 97) % 1000), 4.0f, "Zombie");
    for (int i = 0; i < kPeople; ++i)
        manager.createEntity(float(20 + (i * 251) % 980), 4.0f, i % 2 ? "MaleHuman" : "FemaleHuman");
    manager.flushPending();
    manager.broadcastBoardReady(board.get(), &board_ready_reasons::Created);
    for (int i = 0; i < 60; ++i) manager.update(1.0f / 60.0f, false);
    if (auto* cartographer = dynamic_cast<PlatfinderCartographer*>(
            board->getOrCreateGlobalBehaviour(StringHash(PlatfinderCartographer::NAME))))
        cartographer->buildNow();
    qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
    return board;
}

void BM_ImmersedBodiesStep(benchmark::State& state)
{
    installGameElements();
    std::unique_ptr<GameBoard> board = lake();
    EntityManager& manager = *board->getEntityManager();
    for (auto _ : state) manager.update(1.0f / 60.0f, false);
    state.SetItemsProcessed(state.iterations() * kImmersed);
    state.counters["bodies"] = double(kImmersed);
    state.counters["time_per_body"] = benchmark::Counter(double(state.iterations()) * kImmersed,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ImmersedBodiesStep)->Unit(benchmark::kMicrosecond);

void BM_ZombieAttackersStep(benchmark::State& state)
{
    installGameElements();
    EntityNodeDepot::getInstance().loadFromDisk();
    std::unique_ptr<GameBoard> board = street();
    EntityManager& manager = *board->getEntityManager();
    qz::tools::GlobalNotifier& notifier = qz::tools::GlobalNotifier::getInstance();
    if (manager.countOfType(StringHash("Zombie")) < kZombies) {
        state.SkipWithError("the street's zombies were not made from the game's templates");
        return;
    }
    for (auto _ : state) {
        manager.update(1.0f / 60.0f, false);
        notifier.dispatchPendingEvents();
    }
    state.SetItemsProcessed(state.iterations() * kZombies);
    state.counters["zombies_left"] = double(manager.countOfType(StringHash("Zombie")));
    state.counters["time_per_zombie"] = benchmark::Counter(double(state.iterations()) * kZombies,
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ZombieAttackersStep)->Unit(benchmark::kMicrosecond);

} // namespace
