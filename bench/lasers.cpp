// The laser puzzle's step: 50 emitters on a 600 x 400 board firing diagonal beams at a row of 30
// mirrors (each beam walks its cells, looks for entities along its line, and the mirrors it
// meets send reflected beams on to the floor). Time per entity update of the whole board.
// Run from the repository's top folder (the game's own templates are read).
#include <benchmark/benchmark.h>

#include "GameElements.h"
#include "components/laser/Component_LaserEmitter.h"
#include "entities/EntityManager.h"
#include "entities/EntityNodeDepot.h"
#include "world/GameBoard.h"

namespace {

constexpr int kLaserEmitters = 50;
constexpr int kLaserMirrors = 30;

void setUpLasers()
{
    static bool done = false;
    if (done) return;
    done = true;
    enterGameResources();
    registerGameFactories();
    EntityNodeDepot::getInstance().loadFromDisk();
}

void BM_LaserEmittersAndMirrors(benchmark::State& state)
{
    setUpLasers();
    GameBoard board;
    board.reset(600, 400);
    EntityManager& manager = *board.getEntityManager();
    for (int i = 0; i < kLaserMirrors; ++i) manager.createEntity(float(20 + i * 19), 200.0f, "LaserMirror");
    int emitters = 0;
    for (int i = 0; i < kLaserEmitters; ++i) {
        Entity* e = manager.createEntity(float(10 + i * 11), 40.0f, "LaserEmitter");
        if (e == nullptr) continue;
        ++emitters;
        // Turned once: the beams run UpRight.
        e->dispatch(EntityEvent(entity_events::Tap));
    }
    manager.flushPending();
    manager.broadcastBoardReady(&board, &board_ready_reasons::Created);
    Component_LaserEmitter::setLasersCharged(manager, true);
    for (int i = 0; i < 30; ++i) manager.update(1.0f / 60.0f, false);
    for (auto _ : state) manager.update(1.0f / 60.0f, false);
    state.counters["emitters"] = double(emitters);
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(emitters));
}
BENCHMARK(BM_LaserEmittersAndMirrors)->Unit(benchmark::kMicrosecond);

} // namespace
