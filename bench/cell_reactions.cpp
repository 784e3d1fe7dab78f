// Cell reactions at their busiest.
//
// BM_ReactingEntitiesStep: EntityManager::update at 1/60 s of 500 entities of 4 x 4 cells, each
// with the metal robot's picture, a melt, a shock and a particle sensor scanning the row under
// it every step; half of them stand on water, so that their sensors report every step.
// BM_ChargeBreakThroughAWoodWall: a charger 40 cells high runs into a wall of wood 6 cells wide
// and 40 high: one collision breaks the 240 cells, each telling the game two events that the
// mission tracker hears. The wall is built again between iterations (not timed).
// Run from the repository's top folder (the game's own sheets are used).
#include <benchmark/benchmark.h>

#include "GameElements.h"
#include "entities/EntityManager.h"
#include "entities/EntityNodeDepot.h"
#include "foundation/GameEvents.h"
#include "foundation/JSONNode.h"
#include "progress/MissionTracking.h"
#include "world/GameBoard.h"
#include "world/ParticleGrid.h"

namespace {

constexpr int kReactingEntities = 500;

const char* kBenchReacting = R"({"type": "BenchReacting", "properties": {"categories": ["OBJECT"]}, "components": [
    {"type": "Render", "pfg": "GameResources/Graphics/Entities/MetalRobot.pfg", "frame": "Idle", "scale": 0.25},
    {"type": "HitBox", "rect": [0, 0, 4, 4]},
    {"type": "Melt", "acidPerLevel": 2, "persistence": 0.5}, {"type": "Shock", "persistence": 0.5},
    {"type": "ParticleSensor", "id": "water", "rect": [0, -0.25, 1, 0.25], "delay": 0,
     "sensedPred": {"type": "HasType", "particleType": "Water"}}]})";

const char* kBenchRam = R"({"type": "BenchRam", "components": [{"type": "HitBox", "rect": [0, 0, 4, 40]},
    {"type": "ChargeBreak", "width": 4, "height": 4}]})";

void setUpReactions()
{
    static bool done = false;
    if (done) return;
    done = true;
    enterGameResources();
    installGameElements();
    registerGameFactories();
    EntityNodeDepot::getInstance().loadFromDisk();
    for (const char* text : {kBenchReacting, kBenchRam}) {
        bool error = false;
        EntityNodeDepot::getInstance().addTemplate(qz::tools::JSONNode::parse(text, &error), "bench");
    }
}

void BM_ReactingEntitiesStep(benchmark::State& state)
{
    setUpReactions();
    GameBoard board;
    board.reset(1000, 120);
    EntityManager& manager = *board.getEntityManager();
    ParticleGrid& grid = *board.getGrid();
    for (int i = 0; i < kReactingEntities; ++i) {
        const float x = float((i % 100) * 10 + 2);
        const float y = float((i / 100) * 20 + 4);
        Entity* entity = manager.createEntity(x, y, "BenchReacting");
        if (entity != nullptr) entity->dispatch(EventBoardReady(&board, &board_ready_reasons::Created));
        if (i % 2 == 0) {
            for (int column = int(x); column < int(x) + 4; ++column)
                grid.addParticle(column, int(y) - 1, StringHash("Water"));
        }
    }
    manager.flushPending();
    for (auto _ : state) manager.update(1.0f / 60.0f, false);
    state.counters["entities"] = double(manager.getLiveCount());
    state.SetItemsProcessed(int64_t(state.iterations()) * kReactingEntities);
}
BENCHMARK(BM_ReactingEntitiesStep)->Unit(benchmark::kMicrosecond);

void BM_ChargeBreakThroughAWoodWall(benchmark::State& state)
{
    setUpReactions();
    GameBoard board;
    board.reset(64, 64);
    EntityManager& manager = *board.getEntityManager();
    ParticleGrid& grid = *board.getGrid();
    Entity* ram = manager.createEntity(10.0f, 2.0f, "BenchRam");
    manager.flushPending();
    if (ram == nullptr) {
        state.SkipWithError("the charger did not load (run from the repository)");
        return;
    }
    ram->dispatch(EventBoardReady(&board, &board_ready_reasons::Created));
    MissionTracking tracking;
    int64_t heard = 0;
    GameEventOutbox::getInstance().subscribe(&tracking, [&](const StringHash& event) {
        tracking.onGameEvent(event);
        ++heard;
    });
    int64_t broken = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int column = 14; column < 20; ++column)
            for (int row = 2; row < 42; ++row) grid.addParticle(column, row, StringHash("Wood"));
        EventCollision hit;
        hit.side = EventCollision::Right;
        hit.edge = 14.0f;
        hit.particle = grid.getParticle(14, 2);
        state.ResumeTiming();
        ram->dispatch(hit);
        state.PauseTiming();
        for (int column = 14; column < 20; ++column)
            for (int row = 2; row < 42; ++row)
                if (grid.getParticle(uint32_t(column), uint32_t(row)) == nullptr) {
                    ++broken;
                } else {
                    grid.removeParticleAt(uint32_t(column), uint32_t(row));
                }
        // The removed particles go back to the pool.
        grid.commitChanges(false);
        state.ResumeTiming();
    }
    GameEventOutbox::getInstance().unsubscribe(&tracking);
    state.counters["cells_broken_per_run"] = double(broken) / double(state.iterations());
    state.counters["events_per_run"] = double(heard) / double(state.iterations());
}
BENCHMARK(BM_ChargeBreakThroughAWoodWall)->Unit(benchmark::kMicrosecond);

} // namespace
