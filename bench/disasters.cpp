// The world events on large boards: a whole earthquake of radius 17 and six waves over a
// 600 x 400 field of sand on stone (EntityManager::update at 1/60 s until the quake leaves),
// one step of a full-height tsunami crossing a 600 x 400 board, one entity step of a tornado
// held at full charge over a 300 x 200 field of sand and water (the game's default funnel,
// 50 x 69, reach 20), and the fire tornado's heat writes into the temperature field. Run from
// the repository's top folder (the game's own elements are used).
#include <benchmark/benchmark.h>

#include "GameElements.h"
#include "components/disasters/Component_Earthquake.h"
#include "components/disasters/Component_FireTornado.h"
#include "components/disasters/Component_Tornado.h"
#include "components/disasters/Component_Tsunami.h"
#include "entities/EntityManager.h"
#include "entities/EntityNodeDepot.h"
#include "foundation/JSONNode.h"
#include "world/ParticleGrid.h"

namespace {

const char* kBenchQuake = R"({"type": "BenchQuake", "components": [{"type": "Earthquake", "minRadius": 17,
    "maxRadius": 17, "waveCount": 6, "seedMinStrength": 8, "seedMaxStrength": 8}]})";
const char* kBenchWave = R"({"type": "BenchWave", "components": [{"type": "HitBox", "rect": [0, 0, 2, 200]},
    {"type": "Tsunami", "speed": 60, "transmutes": [["Lava", "DarkStone"]], "overrides": ["Steam"]}]})";

const char* kBenchTornado = R"({"type": "BenchTornado", "components": [{"type": "HitBox", "rect": [0, 0, 4, 8]},
    {"type": "Physics", "gravity": 0}, {"type": "Tornado", "mode": 0}]})";
const char* kBenchFireTornado = R"({"type": "BenchFireTornado", "components": [{"type": "HitBox",
    "rect": [0, 0, 4, 8]}, {"type": "FireTornado", "mode": 0}]})";

void setUpDisasters()
{
    static bool done = false;
    if (done) return;
    done = true;
    installGameElements();
    EntityNodeDepot::getInstance().loadFromDisk();
    for (const char* text : {kBenchQuake, kBenchWave, kBenchTornado, kBenchFireTornado}) {
        bool error = false;
        EntityNodeDepot::getInstance().addTemplate(qz::tools::JSONNode::parse(text, &error), "bench");
    }
}

// Stone on the bottom rows, sand up to row 199.
void paintGround(ParticleGrid& grid)
{
    for (uint32_t y = 0; y < 200; ++y)
        for (uint32_t x = 0; x < grid.getWidth(); ++x) grid.addParticle(x, y, StringHash(y < 4 ? "Stone" : "Sand"));
}

Entity* placeOn(GameBoard& board, const char* type, float x, float y)
{
    EntityManager& manager = *board.getEntityManager();
    Entity* entity = manager.createEntity(x, y, type);
    manager.flushPending();
    if (entity != nullptr) entity->dispatch(EventBoardReady(&board, &board_ready_reasons::Created));
    return entity;
}

void BM_EarthquakeR17SixWaves(benchmark::State& state)
{
    setUpDisasters();
    double steps = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<GameBoard> board = newElementBoard(600, 400, 17);
        paintGround(*board->getGrid());
        Entity* quake = placeOn(*board, "BenchQuake", 300.0f, 200.0f);
        auto* component = dynamic_cast<Component_Earthquake*>(quake->getComponent(StringHash("Earthquake")));
        component->start(300);
        EntityManager& manager = *board->getEntityManager();
        state.ResumeTiming();
        while (manager.getLiveCount() > 0 && steps < 1e9) {
            manager.update(1.0f / 60.0f, false);
            manager.flushPending();
            steps += 1.0;
        }
        state.PauseTiming();
        board.reset();
        state.ResumeTiming();
    }
    state.counters["steps"] = benchmark::Counter(steps, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_EarthquakeR17SixWaves)->Unit(benchmark::kMillisecond);

void BM_TsunamiStep(benchmark::State& state)
{
    setUpDisasters();
    std::unique_ptr<GameBoard> board = newElementBoard(600, 400, 5);
    paintGround(*board->getGrid());
    Entity* wave = placeOn(*board, "BenchWave", 10.0f, 200.0f);
    auto* tsunami = dynamic_cast<Component_Tsunami*>(wave->getComponent(StringHash("Tsunami")));
    tsunami->waveBlock = 2.0f;
    float p = 0.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(tsunami->step(p));
        p += 1.0f / 600.0f;
        if (p > 1.0f) p = 0.0f;
    }
    state.counters["waveHeight"] = double(tsunami->waveHeight);
}
BENCHMARK(BM_TsunamiStep)->Unit(benchmark::kMicrosecond);

void pressTornado(Entity* tornado, const StringHash& phase)
{
    EventPress press;
    press.phase = &phase;
    press.x = tornado->getCenterX();
    press.y = tornado->y;
    tornado->dispatch(press);
}

// The sand and water refilled every 120 steps, so that the funnel always has something to
// carry; the tornado is held at full charge the whole time.
void BM_TornadoFullCharge(benchmark::State& state)
{
    setUpDisasters();
    std::unique_ptr<GameBoard> board = newElementBoard(300, 200, 11);
    board->setStepTime(1.0f / 60.0f);
    ParticleGrid& grid = *board->getGrid();
    auto refill = [&grid] {
        for (uint32_t y = 0; y < 60; ++y)
            for (uint32_t x = 0; x < grid.getWidth(); ++x)
                if (grid.getParticle(x, y) == nullptr) grid.addParticle(x, y, StringHash(x < 150 ? "Sand" : "Water"));
    };
    refill();
    Entity* tornado = placeOn(*board, "BenchTornado", 148.0f, 40.0f);
    auto* component = dynamic_cast<Component_Tornado*>(tornado->getComponent(StringHash("Tornado")));
    pressTornado(tornado, press_phases::Start);
    for (int i = 0; i < 300; ++i) pressTornado(tornado, press_phases::Pressing);
    EntityManager& manager = *board->getEntityManager();
    int steps = 0;
    double carried = 0.0;
    for (auto _ : state) {
        pressTornado(tornado, press_phases::Pressing);
        manager.update(1.0f / 60.0f, false);
        carried += double(component->getCapturedParticleCount());
        if (++steps % 120 == 0) {
            state.PauseTiming();
            refill();
            state.ResumeTiming();
        }
    }
    state.counters["carried"] = benchmark::Counter(carried, benchmark::Counter::kAvgIterations);
    state.counters["charge"] = double(component->getCharge());
}
BENCHMARK(BM_TornadoFullCharge)->Unit(benchmark::kMicrosecond);

// The cone of the default fire tornado (50 x 69, core 1500) written into a 600 x 400 field.
void BM_FireTornadoHeat(benchmark::State& state)
{
    setUpDisasters();
    std::unique_ptr<GameBoard> board = newElementBoard(600, 400, 3);
    Entity* entity = placeOn(*board, "BenchFireTornado", 300.0f, 100.0f);
    auto* fire = dynamic_cast<Component_FireTornado*>(entity->getComponent(StringHash("FireTornado")));
    for (auto _ : state) fire->heatStep();
    state.counters["cells"] = double(fire->getHeatTable().size() * 2 + 69);
}
BENCHMARK(BM_FireTornadoHeat)->Unit(benchmark::kMicrosecond);

} // namespace
