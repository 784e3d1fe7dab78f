// Item and burning benchmarks: the entity step of 500 burnable crates of 4 x 4 cells (their
// temperature test every step, half of them burning on their damage mask and spreading fire),
// and the pull of an item magnet among 1 000 entities, 500 of them magnetic. Run from the
// repository's top folder (the game's own sheets are used).
#include <benchmark/benchmark.h>

#include <string>

#include "bench/GameElements.h"
#include "components/items/Component_ItemMagnet.h"
#include "components/reactions/Component_Burn.h"
#include "entities/EntityManager.h"
#include "entities/EntityNodeDepot.h"
#include "foundation/JSONNode.h"
#include "world/GameBoard.h"
#include "world/ParticleGrid.h"

namespace {

const char* kBurnableCrate = R"({"type": "BenchCrate", "components": [{"type": "HitBox", "rect": [0, 0, 4, 4]},
    {"type": "Render", "pfg": "GameResources/Graphics/Entities/Crate.pfg", "frame": "Idle"},
    {"type": "Burn", "temperature": 200, "percentage": 0.25, "fireChance": 0.01, "persistence": 1000}]})";
const char* kMagnetic = R"({"type": "BenchGem", "properties": {"categories": ["MAGNETIC"]},
    "components": [{"type": "HitBox", "rect": [0, 0, 1, 1]}]})";
const char* kPlain = R"({"type": "BenchStone", "components": [{"type": "HitBox", "rect": [0, 0, 1, 1]}]})";
const char* kMagnet = R"({"type": "BenchMagnet", "components": [{"type": "HitBox", "rect": [0, 0, 2, 2]},
    {"type": "ItemMagnet", "attraction": 5}]})";

void addBenchTemplates()
{
    static bool done = false;
    if (done) return;
    done = true;
    for (const char* text : {kBurnableCrate, kMagnetic, kPlain, kMagnet}) {
        bool error = false;
        EntityNodeDepot::getInstance().addTemplate(qz::tools::JSONNode::parse(text, &error), "bench");
    }
}

Entity* placeBench(GameBoard& board, const char* type, float x, float y)
{
    Entity* entity = board.getEntityManager()->createEntity(x, y, type);
    if (entity != nullptr) entity->dispatch(EventBoardReady(&board, &board_ready_reasons::Created));
    return entity;
}

void BM_BurnableCratesStep(benchmark::State& state)
{
    auto board = newElementBoard(512, 256, 7);
    addBenchTemplates();
    EntityManager& manager = *board->getEntityManager();
    for (int i = 0; i < 500; ++i) {
        Entity* crate = placeBench(*board, "BenchCrate", float(4 + (i % 50) * 10), float(4 + (i / 50) * 20));
        // Half of them burn from the start; the burning ones never run out of mask in the run.
        auto* burn = crate != nullptr ? dynamic_cast<Component_Burn*>(crate->getComponent("Burn")) : nullptr;
        if (burn != nullptr && i % 2 == 0) {
            burn->burning = true;
            burn->burnFrameRate = 1000.0f;
            burn->burnFrameTime = 1000.0f;
        }
    }
    manager.flushPending();
    for (auto _ : state) {
        manager.update(1.0f / 60.0f, false);
        // The fire they start is cleared so every step does the same work.
        state.PauseTiming();
        board->getGrid()->clear();
        state.ResumeTiming();
    }
    state.counters["crates"] = double(manager.getLiveCount());
}
BENCHMARK(BM_BurnableCratesStep)->Unit(benchmark::kMicrosecond);

void BM_MagnetPullAmongEntities(benchmark::State& state)
{
    auto board = newElementBoard(512, 256, 11);
    addBenchTemplates();
    for (int i = 0; i < 999; ++i)
        placeBench(*board, i % 2 == 0 ? "BenchGem" : "BenchStone", float(5 + (i * 37) % 500),
                   float(5 + (i * 53) % 240));
    Entity* magnetEntity = placeBench(*board, "BenchMagnet", 250.0f, 120.0f);
    board->getEntityManager()->flushPending();
    auto* magnet = dynamic_cast<Component_ItemMagnet*>(magnetEntity->getComponent("ItemMagnet"));
    // A weak pull: the gems drift slowly and stay spread out over the run.
    magnet->activate(1.0e9f, 0.5f);
    for (auto _ : state) magnet->update(1.0f / 60.0f);
    state.counters["entities"] = double(board->getEntityManager()->getLiveCount());
}
BENCHMARK(BM_MagnetPullAmongEntities)->Unit(benchmark::kMicrosecond);

} // namespace
