// The entity step of living entities: EntityManager::update at 1/60 s of 1500 entities that
// each carry a Render, an Animation (looping), a Defense (recovering from a hit) and a Sensor
// (a rectangle around them, sensing at every step). Run from the repository's top folder (the
// game's own sheets are used).
#include <benchmark/benchmark.h>

#include <string>

#include "app/CompositionRoot.h"
#include "entities/Component_Defense.h"
#include "entities/EntityManager.h"
#include "entities/EntityNodeDepot.h"
#include "foundation/JSONNode.h"
#include "world/GameBoard.h"

namespace {

constexpr int kEntities = 1500;

const char* kTemplate = R"({"type": "BenchLiving", "properties": {"categories": ["ANIMAL"]}, "components": [
    {"type": "Render", "pfg": "GameResources/Graphics/Entities/Effect_Run.pfg", "frame": "Run0"},
    {"type": "Animation", "animID": "Run", "frameRate": 0.1, "playing": 1, "looping": 1},
    {"type": "Defense", "maxHealth": 100, "invulnTime": 0.5, "stunTime": 0.3},
    {"type": "Sensor", "rectShaped": 1, "categories": ["ANIMAL"], "offsetX": 0.5, "offsetY": 0.5, "width": 3,
     "height": 3}]})";

void setUp()
{
    static bool done = false;
    if (done) return;
    done = true;
    registerGameFactories();
    EntityNodeDepot::getInstance().loadFromDisk();
    bool error = false;
    EntityNodeDepot::getInstance().addTemplate(qz::tools::JSONNode::parse(kTemplate, &error), "bench");
}

void BM_LivingEntitiesStep(benchmark::State& state)
{
    setUp();
    GameBoard board;
    board.reset(1024, 512);
    EntityManager& manager = *board.getEntityManager();
    for (int i = 0; i < kEntities; ++i) {
        Entity* e = manager.createEntity(float((i * 37) % 1000), float((i * 53) % 500), "BenchLiving");
        if (e == nullptr) continue;
        e->dispatch(EventBoardReady(&board, &board_ready_reasons::Created));
    }
    manager.flushPending();
    int step = 0;
    for (auto _ : state) {
        // A hit now and then keeps the stun and invulnerability paths busy.
        if (++step % 30 == 0) {
            for (Entity* e : manager.getLiveEntities())
                if (auto* defense = dynamic_cast<Component_Defense*>(e->getComponent("Defense")))
                    defense->applyDamage(DamageInfo{0.1f, StringHash("Physical"), nullptr}, false, true);
        }
        manager.update(1.0f / 60.0f, false);
    }
    state.counters["entities"] = double(manager.getLiveCount());
}
BENCHMARK(BM_LivingEntitiesStep)->Unit(benchmark::kMicrosecond);

} // namespace
