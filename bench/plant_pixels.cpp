// The entity step of a garden eaten by acid: EntityManager::update at 1/60 s of 200 plants,
// each testing the 64 x 64 pixels of its picture (the game's fruit tree sheet, shown at a
// quarter) against the cells under them, half of them standing in a pool of acid so that their
// opaque pixels send removal requests. Run from the repository's top folder (the game's own
// sheets are used).
#include <benchmark/benchmark.h>

#include "GameElements.h"
#include "components/reactions/Component_PixelPerfectCollision.h"
#include "entities/EntityManager.h"
#include "entities/EntityNodeDepot.h"
#include "foundation/JSONNode.h"
#include "world/GameBoard.h"
#include "world/ParticleGrid.h"

namespace {

constexpr int kPlants = 200;

// A plant with the fruit tree's 64 x 64 picture; nothing answers its requests, so that the
// garden stays whole through the run.
const char* kBenchPlant = R"({"type": "BenchPlant", "properties": {"categories": ["VEGETAL"]}, "components": [
    {"type": "Render", "pfg": "GameResources/Graphics/Entities/FruitTree.pfg", "frame": "Idle", "scale": 0.25},
    {"type": "Plant", "terrains": ["Soil"]}, {"type": "PPCollision"}]})";

void setUpPlants()
{
    static bool done = false;
    if (done) return;
    done = true;
    enterGameResources();
    installGameElements();
    registerGameFactories();
    EntityNodeDepot::getInstance().loadFromDisk();
    bool error = false;
    EntityNodeDepot::getInstance().addTemplate(qz::tools::JSONNode::parse(kBenchPlant, &error), "bench");
}

void BM_PlantsPixelAcidStep(benchmark::State& state)
{
    setUpPlants();
    GameBoard board;
    board.reset(1024, 256);
    EntityManager& manager = *board.getEntityManager();
    ParticleGrid& grid = *board.getGrid();
    for (int i = 0; i < kPlants; ++i) {
        const float x = float((i % 50) * 20 + 2);
        const float y = float((i / 50) * 60 + 4);
        Entity* plant = manager.createEntity(x, y, "BenchPlant");
        if (plant != nullptr) plant->dispatch(EventBoardReady(&board, &board_ready_reasons::Created));
        // Every other plant stands in acid up to a quarter of its height.
        if (i % 2 == 0) {
            for (int row = int(y); row < int(y) + 4; ++row)
                for (int column = int(x); column < int(x) + 16; ++column)
                    grid.addParticle(column, row, StringHash("Acid"));
        }
    }
    manager.flushPending();
    for (auto _ : state) manager.update(1.0f / 60.0f, false);
    double requests = 0.0;
    for (Entity* e : manager.getLiveEntities())
        if (auto* pixels = dynamic_cast<Component_PixelPerfectCollision*>(e->getComponent("PPCollision")))
            requests += pixels->getLastRequestCount();
    state.counters["plants"] = double(manager.getLiveCount());
    state.counters["requests_per_step"] = requests;
    state.counters["pixels_per_step"] = double(kPlants) * 64.0 * 64.0;
}
BENCHMARK(BM_PlantsPixelAcidStep)->Unit(benchmark::kMicrosecond);

} // namespace
