// The catapults' aim: 20 catapults of the game's template on a 600 x 400 board, each tracing
// the flight of its stone every 0.5 s through a field with walls, solid blocks and a few
// targets out of reach, so that most flights run until they land. Reports the cost of one
// trace and of a second of aiming for all 20 (40 traces). Everything runs on the main thread;
// no worker runs. Run from the repository's top folder.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "GameElements.h"
#include "components/siege/Component_Catapult.h"
#include "entities/EntityManager.h"
#include "entities/EntityNodeDepot.h"
#include "foundation/JSONNode.h"
#include "world/GameBoard.h"
#include "world/ParticleGrid.h"

namespace {

constexpr int kCatapults = 20;
constexpr float kStep = 1.0f / 60.0f;

const char* kBenchTarget = R"({"type": "BenchSiegeTarget", "properties": {"categories": ["HUMAN"]},
    "components": [{"type": "HitBox", "rect": [0, 0, 4, 9]}]})";
const char* kBenchBlock = R"({"type": "BenchSiegeBlock", "properties": {"categories": ["SOLID"]},
    "components": [{"type": "HitBox", "rect": [0, 0, 3, 6]}]})";

std::unique_ptr<GameBoard> siegeField(std::vector<Component_Catapult*>& catapults)
{
    std::unique_ptr<GameBoard> board = newElementBoard(600, 400, 11);
    ParticleGrid& grid = *board->getGrid();
    for (uint32_t x = 0; x < 600; ++x)
        for (uint32_t y = 0; y < 4; ++y) grid.addParticle(x, y, StringHash("Wall"));
    // Low walls every 90 cells that the high flights pass over.
    for (uint32_t x = 45; x < 600; x += 90)
        for (uint32_t y = 4; y < 12; ++y) grid.addParticle(x, y, StringHash("Wall"));
    static bool added = false;
    if (!added) {
        added = true;
        for (const char* text : {kBenchTarget, kBenchBlock}) {
            bool error = false;
            EntityNodeDepot::getInstance().addTemplate(qz::tools::JSONNode::parse(text, &error), "bench");
        }
    }
    EntityManager& manager = *board->getEntityManager();
    for (int i = 0; i < kCatapults; ++i) manager.createEntity(float(10 + i * 29), 4.0f, "Catapult");
    for (int i = 0; i < 6; ++i) manager.createEntity(float(25 + i * 97), 4.0f, "BenchSiegeBlock");
    // Targets high up on the right, out of every flight's reach.
    for (int i = 0; i < 4; ++i) manager.createEntity(float(560 + i * 8), 300.0f, "BenchSiegeTarget");
    manager.flushPending();
    manager.broadcastBoardReady(board.get(), &board_ready_reasons::Created);
    for (Entity* e : manager.getEntitiesByType(StringHash("Catapult"))) {
        auto* c = dynamic_cast<Component_Catapult*>(e->getComponent(StringHash("Catapult")));
        if (c != nullptr) catapults.push_back(c);
    }
    return board;
}

// One trace of each catapult's current flight, angles taken in turn.
void BM_CatapultTrace(benchmark::State& state)
{
    installGameElements();
    EntityNodeDepot::getInstance().loadFromDisk();
    std::vector<Component_Catapult*> catapults;
    std::unique_ptr<GameBoard> board = siegeField(catapults);
    int64_t steps = 0, traces = 0;
    size_t next = 0;
    for (auto _ : state) {
        Component_Catapult* c = catapults[next++ % catapults.size()];
        c->currentAngleIndex = int32_t(traces % int64_t(c->angles.size()));
        int32_t taken = 0;
        benchmark::DoNotOptimize(c->trace(c->traceStart(), c->traceVelocity(), kStep, &taken));
        steps += taken;
        ++traces;
    }
    state.SetItemsProcessed(traces);
    state.counters["steps_per_trace"] = traces > 0 ? double(steps) / double(traces) : 0.0;
    state.counters["time_per_step"] =
        benchmark::Counter(double(steps), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CatapultTrace)->Unit(benchmark::kMicrosecond);

// A second of play's aiming: at 2 aims per second, 40 traces for the 20 catapults.
void BM_TwentyCatapultsAimingForASecond(benchmark::State& state)
{
    installGameElements();
    EntityNodeDepot::getInstance().loadFromDisk();
    std::vector<Component_Catapult*> catapults;
    std::unique_ptr<GameBoard> board = siegeField(catapults);
    for (auto _ : state) {
        for (int aim = 0; aim < 2; ++aim)
            for (Component_Catapult* c : catapults) {
                c->currentAngleIndex = aim % int32_t(c->angles.size());
                benchmark::DoNotOptimize(c->trace(c->traceStart(), c->traceVelocity(), kStep));
            }
    }
    state.SetItemsProcessed(state.iterations() * 2 * kCatapults);
    state.counters["catapults"] = double(catapults.size());
    state.counters["share_of_a_second"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TwentyCatapultsAimingForASecond)->Unit(benchmark::kMicrosecond);

} // namespace
