// The beam weapons' step: 50 ghost hunters firing their rays across a 1024 x 512 board at a
// wall of stone 15 cells away (the beam walks its cells, looks for entities on its way and
// breaks the cells at its end every 0.4 s), and 50 catching beams sweeping a field of sand.
// Run from the repository's top folder (the game's own templates are read).
#include <benchmark/benchmark.h>

#include <type_traits>
#include <vector>

#include "GameElements.h"
#include "components/combat/Component_Chipper.h"
#include "components/combat/Component_RayLauncher.h"
#include "entities/EntityManager.h"
#include "entities/EntityNodeDepot.h"
#include "world/GameBoard.h"
#include "world/ParticleGrid.h"

namespace {

constexpr int kHunters = 50;

void setUp()
{
    static bool done = false;
    if (done) return;
    done = true;
    enterGameResources();
    registerGameFactories();
    EntityNodeDepot::getInstance().loadFromDisk();
}

template <class Weapon>
void runBeams(benchmark::State& state, const char* type, const char* component, const char* wall)
{
    setUp();
    GameBoard board;
    board.reset(1024, 512);
    EntityManager& manager = *board.getEntityManager();
    std::vector<Weapon*> weapons;
    for (int i = 0; i < kHunters; ++i) {
        Entity* e = manager.createEntity(8.0f, float(i * 10 + 2), type);
        if (e == nullptr) continue;
        e->dispatch(EventBoardReady(&board, &board_ready_reasons::Created));
        // Nobody controls them and they hang in the air: the beams are switched on by hand.
        e->setComponentEnabled(StringHash("Controllable"), false);
        e->setComponentEnabled(StringHash("Physics"), false);
        if (auto* weapon = dynamic_cast<Weapon*>(e->getComponent(StringHash(component)))) weapons.push_back(weapon);
    }
    manager.flushPending();
    ParticleGrid& grid = *board.getGrid();
    for (uint32_t y = 0; y < 512; ++y)
        for (uint32_t x = 25; x < 29; ++x) grid.addParticle(x, y, StringHash(wall));
    for (Weapon* weapon : weapons) {
        weapon->facingRight = true;
        if constexpr (std::is_same_v<Weapon, Component_RayLauncher>) {
            weapon->startFiring();
        } else {
            weapon->startBeam();
        }
    }
    for (int i = 0; i < 30; ++i) manager.update(1.0f / 60.0f, false);
    for (auto _ : state) manager.update(1.0f / 60.0f, false);
    state.counters["beams"] = double(weapons.size());
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(weapons.size()));
}

void BM_RayLaunchersIntoAWall(benchmark::State& state)
{
    runBeams<Component_RayLauncher>(state, "GhostHunter", "RayLauncher", "Stone");
}
BENCHMARK(BM_RayLaunchersIntoAWall)->Unit(benchmark::kMicrosecond);

void BM_CatchingBeamsIntoSand(benchmark::State& state)
{
    runBeams<Component_Chipper>(state, "GhostHunterVac", "Chipper", "Sand");
}
BENCHMARK(BM_CatchingBeamsIntoSand)->Unit(benchmark::kMicrosecond);

} // namespace
