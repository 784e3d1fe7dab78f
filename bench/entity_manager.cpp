// Entity step and churn: a board full of entities stepped at 60 Hz, and entities created and
// removed through the pool.
#include <benchmark/benchmark.h>

#include <memory>

#include "entities/Component.h"
#include "entities/ComponentRegistry.h"
#include "entities/EntityManager.h"
#include "entities/EntityNodeDepot.h"
#include "foundation/JSONNode.h"
#include "world/ParticleGrid.h"

namespace {

// Moves its entity one cell to the right and back, so entities change spatial cells.
class Wanderer : public Component {
public:
    // Ignores the time step and moves one whole cell per call. From x = 38 it goes to 39 and then
    // back to 38, so a long run never carries an entity off the board.
    void update(float) override
    {
        owner->setPosition(owner->getX() + (forward ? 1.0f : -1.0f), owner->getY());
        forward = !forward;
    }
    bool forward = true;
};

void setUpTemplates()
{
    // Runs once for the process, although each benchmark calls it and may itself be started
    // several times.
    static bool done = false;
    if (done) return;
    done = true;
    ComponentRegistry::getInstance().registerFactory("BenchWanderer", [] { return new Wanderer(); });
    EntityNodeDepot::getInstance().addTemplate(
        qz::tools::JSONNode::parse(R"({"type": "BenchWalker", "properties": {"categories": ["ANIMAL"]},
                                      "components": [{"type": "BenchWanderer"}]})"),
        "bench");
}

void BM_EntityStep(benchmark::State& state)
{
    setUpTemplates();
    ParticleGrid grid(1024, 512, GridSettings{});
    EntityManager manager(&grid);
    const int count = static_cast<int>(state.range(0));
    // x lies between 1 and 1000, and the first move is to the right, so the wanderers stay between
    // 1 and 1001 on a board 1024 wide.
    for (int i = 0; i < count; ++i)
        manager.createEntity(static_cast<float>((i * 37) % 1000 + 1), static_cast<float>((i * 11) % 500),
                             "BenchWalker");
    // Creation is completed here, so that the timed updates do not pay for it.
    manager.flushPending();
    for (auto _ : state) manager.update(1.0f / 60.0f, false);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_EntityStep)->Arg(100)->Arg(1500)->Unit(benchmark::kMicrosecond);

void BM_CreateAndRemove(benchmark::State& state)
{
    setUpTemplates();
    ParticleGrid grid(1024, 512, GridSettings{});
    EntityManager manager(&grid);
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) manager.createEntity(static_cast<float>(i * 10), 10.0f, "BenchWalker");
        manager.flushPending();
        // Removal is only asked for here; the flush below carries it out. Without that flush the
        // next iteration would not start from an empty manager, and entities would not return to
        // the pool for reuse.
        for (Entity* entity : manager.getEntitiesByType("BenchWalker")) manager.removeEntity(entity);
        manager.flushPending();
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_CreateAndRemove)->Unit(benchmark::kMicrosecond);

void BM_QueryRect(benchmark::State& state)
{
    setUpTemplates();
    ParticleGrid grid(1024, 512, GridSettings{});
    EntityManager manager(&grid);
    for (int i = 0; i < 1500; ++i)
        manager.createEntity(static_cast<float>((i * 37) % 1000 + 1), static_cast<float>((i * 11) % 500),
                             "BenchWalker");
    manager.flushPending();
    float x = 0;
    for (auto _ : state) {
        // The 64 x 64 window moves on by 7 each time, x = 0, 7, ... 903 and then 0 again, so
        // successive queries meet different cells and entities instead of repeating one answer.
        benchmark::DoNotOptimize(manager.getEntitiesInRect(x, 100, 64, 64).size());
        x = x > 900 ? 0 : x + 7;
    }
}
BENCHMARK(BM_QueryRect);

} // namespace
