// The physics body of falling and sliding crates: EntityManager::update at 1/60 s of 1000
// bodies (Physics with gravity, friction and one-cell climbing, a 2 x 2 hit box) over a hilly
// terrain of "Girder" on a 1024 x 512 board. Each body has a small listener that clips its
// displacement at the cells it meets, as a blocker does, so bodies land, slide and climb.
// Reports the time per body-step and the heap allocations per step. The second benchmark times
// the sweeps alone (both axes for every body) and counts their allocations, which must be none;
// the whole step also counts what the entity framework allocates around them.
// Run from the repository's top folder.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "GameElements.h"
#include "components/body/Component_Physics.h"
#include "entities/EntityManager.h"
#include "entities/EntityNodeDepot.h"
#include "foundation/JSONNode.h"
#include "world/GameBoard.h"
#include "world/ParticleGrid.h"

namespace {

std::atomic<long long> allocations{0};

} // namespace

// Every heap allocation of the program is counted; the pair below replaces the global one.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
#pragma GCC diagnostic pop

namespace {

constexpr int kBodies = 1000;

const char* kTemplate = R"({"type": "BenchCrate", "components": [{"type": "HitBox", "rect": [0, 0, 2, 2]},
    {"type": "Physics", "gravity": -0.3, "friction": 0.02, "slopeClimbHeight": 1, "canBeBuried": 0}]})";

// Stops the body at the cells it meets, the way a blocker does.
struct Clip : EntityEventListener {
    Component_Physics* physics = nullptr;
    Entity* entity = nullptr;
    void onEntityEvent(const EntityEvent& event) override
    {
        const auto& hit = static_cast<const EventCollision&>(event);
        if (hit.particle == nullptr) return;
        if (hit.side == EventCollision::Bottom)
            physics->velocity.y = std::max(physics->velocity.y, hit.edge - entity->y);
        if (hit.side == EventCollision::Top)
            physics->velocity.y = std::min(physics->velocity.y, hit.edge - entity->y - entity->height);
        if (hit.side == EventCollision::Right)
            physics->velocity.x = std::min(physics->velocity.x, hit.edge - entity->x - entity->width);
        if (hit.side == EventCollision::Left) physics->velocity.x = std::max(physics->velocity.x, hit.edge - entity->x);
    }
};

struct World {
    std::unique_ptr<GameBoard> board;
    std::vector<std::unique_ptr<Clip>> clips;
    ~World()
    {
        for (auto& clip : clips) clip->entity->removeListener(clip.get());
    }
};

void build(World& world)
{
    world.board = newElementBoard(1024, 512, 7);
    std::unique_ptr<GameBoard>& board = world.board;
    static bool templateAdded = false;
    if (!templateAdded) {
        templateAdded = true;
        bool error = false;
        EntityNodeDepot::getInstance().addTemplate(qz::tools::JSONNode::parse(kTemplate, &error), "bench");
    }
    ParticleGrid& grid = *board->getGrid();
    // Hills between rows 20 and 80, with one-cell steps and a few walls.
    for (uint32_t x = 0; x < 1024; ++x) {
        const uint32_t top = 50 + static_cast<uint32_t>(30.0 * std::sin(x * 0.02)) + ((x / 97) % 2 == 0 ? 0 : 1);
        const uint32_t wall = x % 211 == 0 ? 6 : 0;
        for (uint32_t y = 0; y <= top + wall; ++y) grid.addParticle(x, y, StringHash("Girder"));
    }
    EntityManager& manager = *board->getEntityManager();
    std::vector<std::unique_ptr<Clip>>& clips = world.clips;
    for (int i = 0; i < kBodies; ++i) {
        Entity* e = manager.createEntity(float(5 + (i * 37) % 1010), float(120 + (i * 53) % 380), "BenchCrate");
        if (e == nullptr) continue;
        auto clip = std::make_unique<Clip>();
        clip->entity = e;
        clip->physics = dynamic_cast<Component_Physics*>(e->getComponent(StringHash("Physics")));
        e->addListener(clip.get(), entity_events::Collision);
        clips.push_back(std::move(clip));
    }
    manager.flushPending();
    // Let them land first.
    for (int i = 0; i < 120; ++i) manager.update(1.0f / 60.0f, false);
}

void BM_PhysicsBodiesFallAndSlide(benchmark::State& state)
{
    World world;
    build(world);
    EntityManager& manager = *world.board->getEntityManager();
    std::vector<std::unique_ptr<Clip>>& clips = world.clips;
    int step = 0;
    long long allocated = 0;
    for (auto _ : state) {
        // Now and then every body is given a sideways push, so they keep sliding and climbing.
        if (step++ % 60 == 0)
            for (auto& clip : clips) clip->physics->velocity.x = (step / 60) % 2 == 0 ? 1.5f : -1.5f;
        const long long before = allocations.load(std::memory_order_relaxed);
        manager.update(1.0f / 60.0f, false);
        allocated += allocations.load(std::memory_order_relaxed) - before;
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(clips.size()));
    state.counters["bodies"] = double(clips.size());
    state.counters["allocs_per_step"] = double(allocated) / double(std::max<int64_t>(1, state.iterations()));
    state.counters["ns_per_body_step"] = benchmark::Counter(double(state.iterations()) * double(clips.size()),
                                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PhysicsBodiesFallAndSlide)->Unit(benchmark::kMillisecond);

void BM_PhysicsSweepsOnly(benchmark::State& state)
{
    World world;
    build(world);
    long long allocated = 0;
    std::size_t records = 0;
    for (auto _ : state) {
        const long long before = allocations.load(std::memory_order_relaxed);
        for (auto& clip : world.clips) {
            records += clip->physics->sweepX(0.6f).size();
            records += clip->physics->sweepY(-0.6f).size();
        }
        allocated += allocations.load(std::memory_order_relaxed) - before;
    }
    benchmark::DoNotOptimize(records);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(world.clips.size()));
    state.counters["allocs_per_step"] = double(allocated) / double(std::max<int64_t>(1, state.iterations()));
    state.counters["ns_per_body"] = benchmark::Counter(double(state.iterations()) * double(world.clips.size()),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PhysicsSweepsOnly)->Unit(benchmark::kMillisecond);

} // namespace
