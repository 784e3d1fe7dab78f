// Entity helpers: 200 state machines watching for close CONTROLLED entities among 1500 entities
// on a 1024 x 512 board (a 256 x 128 cell view), one update of every machine per iteration;
// and picking the entity under a touch among 100 overlapping ones.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/CompositionRoot.h"
#include "entities/ComponentRegistry.h"
#include "entities/Component_StateMachine.h"
#include "entities/EntityManager.h"
#include "entities/EntityNodeDepot.h"
#include "foundation/JSONNode.h"
#include "render/KRVCamera.h"
#include "world/GameBoard.h"
#include "world/ParticleGrid.h"

namespace {

// A state machine with a resting state and a watching state. It keeps a pointer to the watching
// state so that the benchmark can switch to it, and counts in found how often that state reports
// an entity.
class BenchWatcher : public Component_StateMachine {
public:
    void onAttach() override
    {
        // The base class is attached first, before states are added to it.
        Component_StateMachine::onAttach();
        addState<InvalidState>();
        close = addState<CheckCloseState>([this](Entity*) { ++found; });
        current = close;
    }
    void onStateCallback(int32_t) override {}
    CheckCloseState* close = nullptr;
    int found = 0;
};

class BenchListener : public Component {
public:
    void onAttach() override
    {
        Component::onAttach();
        // Tap is the event that BM_PickAmongOverlapping passes to pickEntity, so the buttons are
        // registered for what is being picked.
        owner->addListener(this, entity_events::Tap);
    }
};

void addTemplate(const char* text)
{
    bool error = false;
    EntityNodeDepot::getInstance().addTemplate(qz::tools::JSONNode::parse(text, &error), "bench");
}

void setUp()
{
    // The benchmark library may call a benchmark function several times while it looks for a good
    // iteration count, and both benchmarks here call setUp. The flag keeps factories and templates
    // from being registered twice.
    static bool done = false;
    if (done) return;
    done = true;
    registerGameFactories();
    ComponentRegistry::getInstance().registerFactory("BenchWatcher", [] { return new BenchWatcher(); });
    ComponentRegistry::getInstance().registerFactory("BenchListener", [] { return new BenchListener(); });
    // The component names in these templates have to match the names given to registerFactory
    // above.
    addTemplate(R"({"type": "BenchGuard", "components": [{"type": "BenchWatcher", "close_distance": 12}]})");
    addTemplate(R"({"type": "BenchWalker", "properties": {"categories": ["CONTROLLED"]}, "components": []})");
    addTemplate(R"({"type": "BenchButton", "components": [{"type": "BenchListener"}]})");
}

void BM_CheckCloseMachines(benchmark::State& state)
{
    setUp();
    GameBoard board;
    board.reset(1024, 512);
    EntityManager& manager = *board.getEntityManager();
    std::vector<BenchWatcher*> watchers;
    for (int i = 0; i < 1500; ++i) {
        const bool guard = i < 200;
        // Spreads the entities without a random generator: i = 30 lands on (110, 90). The pattern
        // repeats after 1000, so entities 1000 to 1499 stand on the places of entities 0 to 499.
        Entity* e =
            manager.createEntity(float((i * 37) % 1000), float((i * 53) % 500), guard ? "BenchGuard" : "BenchWalker");
        if (e == nullptr) continue;
        e->setSize(2.0f, 2.0f);
        if (guard) watchers.push_back(static_cast<BenchWatcher*>(e->getComponent("BenchWatcher")));
    }
    manager.flushPending();
    // The sizes were set after creation, so the spatial buckets are worked out again once the
    // pending entities are in.
    manager.rebucketAll();
    // Read from its template the machine rests in its invalid state; start watching.
    for (BenchWatcher* watcher : watchers) watcher->setState(watcher->close);
    // The bounds are inclusive: 0 to 255 by 0 to 127 is a view of 256 x 128 cells.
    board.getGrid()->setCameraRect(CellRect{0, 0, 255, 127});
    board.getGrid()->updateVisibleCells();
    for (auto _ : state) {
        for (BenchWatcher* watcher : watchers) watcher->update(1.0f / 60.0f);
    }
    int found = 0;
    for (BenchWatcher* watcher : watchers) found += watcher->found;
    state.counters["machines"] = double(watchers.size());
    state.counters["visibleCells"] = double(board.getGrid()->visibleCells.size());
    // found adds up over the whole run, so dividing by the iterations gives the matches in one
    // round of updates.
    state.counters["foundPerUpdate"] = double(found) / double(state.iterations());
}
BENCHMARK(BM_CheckCloseMachines)->Unit(benchmark::kMicrosecond);

void BM_PickAmongOverlapping(benchmark::State& state)
{
    setUp();
    GameBoard board;
    board.reset(1024, 512);
    KRVCamera camera;
    camera.setZoom(100.0f);
    board.setCamera(&camera);
    EntityManager& manager = *board.getEntityManager();
    for (int i = 0; i < 100; ++i) {
        // Ten x positions from 100.0 to 100.9, with ten entities on each. At 3 x 3 they all
        // overlap.
        Entity* e = manager.createEntity(100.0f + float(i % 10) * 0.1f, 100.0f, "BenchButton");
        if (e == nullptr) continue;
        e->setSize(3.0f, 3.0f);
        // Depths 0.00 to 0.99, one for each entity, so no two of the overlapping ones tie: entity
        // 37 gets 0.37.
        e->setZ(float(i) / 100.0f);
    }
    manager.flushPending();
    manager.rebucketAll();
    Entity* picked = nullptr;
    for (auto _ : state) {
        picked = manager.pickEntity(101.5f, 101.5f, entity_events::Tap);
        benchmark::DoNotOptimize(picked);
    }
    state.counters["picked"] = picked != nullptr ? 1.0 : 0.0;
    // The camera is declared after the board and so is destroyed before it. The board has to drop
    // its pointer first.
    board.setCamera(nullptr);
}
BENCHMARK(BM_PickAmongOverlapping)->Unit(benchmark::kMicrosecond);

} // namespace
