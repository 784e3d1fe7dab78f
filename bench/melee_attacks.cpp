// The entity step of a crowd of trap and contact attackers: EntityManager::update at 1/60 s of
// 300 attackers (half spike traps on a beat, half snappers that bite on contact, each with its
// own sensor) among 300 victims that carry a Defense and stand inside their sensors. The traps
// are the game's own "SpikeTrap"; the biters are snappers without a body, so that the crowd
// stays in place. Run from the repository's top folder (the game's own sheets are used).
#include <benchmark/benchmark.h>

#include "GameElements.h"
#include "entities/Component_Defense.h"
#include "entities/EntityManager.h"
#include "entities/EntityNodeDepot.h"
#include "foundation/JSONNode.h"
#include "world/GameBoard.h"

namespace {

constexpr int kAttackers = 300;

// A victim: a Defense that recovers quickly, so that hits keep landing through the run.
const char* kVictim = R"({"type": "BenchVictim", "properties": {"categories": ["HUMAN"]}, "components": [
    {"type": "HitBox", "rect": [0, 0, 3, 6]},
    {"type": "Defense", "maxHealth": 1000000, "invulnTime": 0.05, "stunTime": 0}]})";

// A snapper held in place: its contact attack senses through a sensor of its own.
const char* kBiter = R"({"type": "BenchBiter", "properties": {"categories": ["ANIMAL", "ENEMY"]}, "components": [
    {"type": "HitBox", "rect": [0, 0, 9, 5]},
    {"type": "Sensor", "id": "Bite", "rectShaped": 1, "offsetX": 0.5, "offsetY": 0.5, "width": 1.5, "height": 1.5,
     "categories": ["HUMAN"]},
    {"type": "AttackOnEnter", "damage": 1, "sensorID": "Bite", "categories": ["HUMAN"], "showHit": 0}]})";

void setUp()
{
    static bool done = false;
    if (done) return;
    done = true;
    enterGameResources();
    registerGameFactories();
    EntityNodeDepot::getInstance().loadFromDisk();
    for (const char* text : {kVictim, kBiter}) {
        bool error = false;
        EntityNodeDepot::getInstance().addTemplate(qz::tools::JSONNode::parse(text, &error), "bench");
    }
}

void BM_TrapAndContactAttackersStep(benchmark::State& state)
{
    setUp();
    GameBoard board;
    board.reset(1024, 512);
    EntityManager& manager = *board.getEntityManager();
    for (int i = 0; i < kAttackers; ++i) {
        const float x = float((i % 60) * 16 + 8);
        const float y = float((i / 60) * 40 + 10);
        const char* attacker = i % 2 == 0 ? "SpikeTrap" : "BenchBiter";
        for (const char* type : {attacker, "BenchVictim"}) {
            Entity* e = manager.createEntity(x + (type == attacker ? 0.0f : 3.0f), y, type);
            if (e != nullptr) e->dispatch(EventBoardReady(&board, &board_ready_reasons::Created));
        }
    }
    manager.flushPending();
    for (auto _ : state) manager.update(1.0f / 60.0f, false);
    // The hits that landed, so that a run shows the attacks were not idle.
    double hits = 0.0;
    for (Entity* e : manager.getLiveEntities())
        if (auto* defense = dynamic_cast<Component_Defense*>(e->getComponent("Defense")))
            hits += 1000000.0 - double(defense->getHealth());
    state.counters["entities"] = double(manager.getLiveCount());
    state.counters["hits"] = hits;
    state.counters["attackers"] = double(kAttackers);
}
BENCHMARK(BM_TrapAndContactAttackersStep)->Unit(benchmark::kMicrosecond);

} // namespace
