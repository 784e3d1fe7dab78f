// The cell carrier moving its body: a carrier whose body is a raft of 500 or 5,000
// "BrainiacWall" cells moves one cell per step, right and left in turn, on a 512 x 512 board.
// One iteration is one step: the cargo grab, the move of every body cell into the cell its
// neighbour just left, and the riders' check. Reports the time per step and per body cell.
// Run from the repository's top folder.
#include <benchmark/benchmark.h>

#include <memory>

#include "GameElements.h"
#include "components/body/Component_Shape.h"
#include "components/creatures/Component_Brainiac.h"
#include "entities/EntityManager.h"
#include "entities/EntityNodeDepot.h"
#include "foundation/JSONNode.h"
#include "world/GameBoard.h"
#include "world/ParticleGrid.h"

namespace {

const char* kCarrierTemplate = R"({"type": "BenchCarrier", "components": [{"type": "HitBox", "rect": [0, 0, 4, 4]},
    {"type": "Shape", "frame": "Core"}, {"type": "Brainiac", "shapeID": "Core"}]})";

void BM_CarrierBodyMovesOneCellPerStep(benchmark::State& state)
{
    const int cells = static_cast<int>(state.range(0));
    std::unique_ptr<GameBoard> board = newElementBoard(512, 512, 3);
    static bool templateAdded = false;
    if (!templateAdded) {
        templateAdded = true;
        bool error = false;
        EntityNodeDepot::getInstance().addTemplate(qz::tools::JSONNode::parse(kCarrierTemplate, &error), "bench");
    }
    EntityManager& manager = *board->getEntityManager();
    Entity* carrier = manager.createEntity(20.0f, 100.0f, "BenchCarrier");
    if (carrier == nullptr) {
        state.SkipWithError("no carrier");
        return;
    }
    manager.flushPending();
    auto* shape = dynamic_cast<Component_Shape*>(carrier->getComponent(StringHash("Shape")));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) shape->cellsToAdd.emplace_back(x, y);
    shape->applyEdits();
    shape->computeEdges();
    // A raft of rows 100 cells wide right of the core.
    const int width = cells >= 100 ? 100 : cells;
    const int rows = cells / width;
    ParticleGrid& grid = *board->getGrid();
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < width; ++x)
            grid.addParticle(static_cast<uint32_t>(24 + x), static_cast<uint32_t>(100 + y), StringHash("BrainiacWall"));
    auto* brainiac = dynamic_cast<Component_Brainiac*>(carrier->getComponent(StringHash("Brainiac")));
    brainiac->attachAround();
    int direction = 1;
    for (auto _ : state) {
        carrier->dispatch(EntityEvent(entity_events::PreMove));
        carrier->setPosition(carrier->getX() + static_cast<float>(direction), carrier->getY());
        carrier->dispatch(EntityEvent(entity_events::PostMove));
        direction = -direction;
    }
    state.counters["body_cells"] = double(brainiac->attached.size());
    state.counters["ns_per_cell"] = benchmark::Counter(double(state.iterations()) * double(brainiac->attached.size()),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CarrierBodyMovesOneCellPerStep)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);

} // namespace
