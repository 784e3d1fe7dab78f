// The entity step of 50 launchers firing every step ("rechargeTime" 0): each step creates 50
// bullets from their template, tells each "BoardReady", aims and centres it and hands it its
// shooter, while the bullets fired before fly and time out (0.25 s), so that about 750 are in
// the air. Run from the repository's top folder (the game's own templates are read).
#include <benchmark/benchmark.h>

#include "GameElements.h"
#include "components/combat/Component_Launcher.h"
#include "entities/EntityManager.h"
#include "entities/EntityNodeDepot.h"
#include "foundation/JSONNode.h"
#include "world/GameBoard.h"

namespace {

constexpr int kLaunchers = 50;

const char* kGun = R"({"type": "BenchGun", "components": [{"type": "HitBox", "rect": [0, 0, 2, 3]},
    {"type": "Launcher", "attackID": "Bench", "bulletType": "BenchBullet", "rechargeTime": 0, "active": 1,
     "facingRight": 1, "offset": [0.6, 0.5], "velocity": [2, 0], "dipersionAngle": 0.1}]})";

const char* kBullet = R"({"type": "BenchBullet", "properties": {"copyable": 0}, "components": [
    {"type": "HitBox", "rect": [0, 0, 1, 1]}, {"type": "Physics", "gravity": 0, "canBeBuried": 0},
    {"type": "Proyectile", "categories": ["ENEMY"]}, {"type": "EraseTimer", "time": 0.25}]})";

void setUp()
{
    static bool done = false;
    if (done) return;
    done = true;
    enterGameResources();
    registerGameFactories();
    EntityNodeDepot::getInstance().loadFromDisk();
    for (const char* text : {kGun, kBullet}) {
        bool error = false;
        EntityNodeDepot::getInstance().addTemplate(qz::tools::JSONNode::parse(text, &error), "bench");
    }
}

void BM_LaunchersFiringEveryStep(benchmark::State& state)
{
    setUp();
    GameBoard board;
    board.reset(1024, 512);
    EntityManager& manager = *board.getEntityManager();
    for (int i = 0; i < kLaunchers; ++i) {
        Entity* e = manager.createEntity(8.0f, float(i * 10 + 5), "BenchGun");
        if (e != nullptr) e->dispatch(EventBoardReady(&board, &board_ready_reasons::Created));
    }
    manager.flushPending();
    // The air fills up before the timing starts.
    for (int i = 0; i < 30; ++i) manager.update(1.0f / 60.0f, false);
    int64_t shots = 0;
    for (auto _ : state) {
        manager.update(1.0f / 60.0f, false);
        shots += kLaunchers;
    }
    state.counters["bullets in the air"] = double(manager.getEntitiesByType(StringHash("BenchBullet")).size());
    state.counters["shots/s"] = benchmark::Counter(double(shots), benchmark::Counter::kIsRate);
    state.counters["launchers"] = double(kLaunchers);
}
BENCHMARK(BM_LaunchersFiringEveryStep)->Unit(benchmark::kMicrosecond);

} // namespace
