// The day-state change reaching every growing particle, and a board step full of sensors.
//
// BM_ClockChangeReachesMud: 20 000 mud particles (a 200 x 100 block) hear one day-state change
// of their board's clock each iteration, alternating between a state in season (the particles
// start trying again and wake their cells) and one out of it.
// BM_BoardStepWithSensors: a 200 x 100 board holding 10 000 sensors of every kind in rows,
// each row under a metal wire, stepped as the game steps it (the sensors are never quiet, so
// their cells never sleep); the temperature sensors see their cells change band every step.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/GameElements.h"
#include "foundation/GameEvents.h"
#include "foundation/GlobalNotifier.h"
#include "world/GameBoard.h"
#include "world/GameClock.h"
#include "world/ParticleGrid.h"
#include "world/TemperatureBehaviour.h"

namespace {

void BM_ClockChangeReachesMud(benchmark::State& state)
{
    auto board = newElementBoard(200, 100, 1);
    ParticleGrid* grid = board->getGrid();
    for (uint32_t y = 0; y < 100; ++y) {
        for (uint32_t x = 0; x < 200; ++x) grid->addParticle(x, y, "Mud");
    }
    qz::tools::GlobalNotifier& notifier = qz::tools::GlobalNotifier::getInstance();
    notifier.dispatchPendingEvents();
    bool day = false;
    for (auto _ : state) {
        day = !day;
        board->getClock().setHour(day ? 8 : 20);
        notifier.dispatchPendingEvents();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 20000);
}
BENCHMARK(BM_ClockChangeReachesMud)->Unit(benchmark::kMillisecond);

void BM_BoardStepWithSensors(benchmark::State& state)
{
    static const char* const kSensors[] = {
        "VeryColdSensor", "ColdSensor",  "NormalSensor", "HotSensor",   "VeryHotSensor", "DawnSensor",  "NoonSensor",
        "DuskSensor",     "NightSensor", "LiquidSensor", "HumanSensor", "Lever",         "LaserSensor", "Detector"};
    auto board = newElementBoard(200, 100, 2);
    ParticleGrid* grid = board->getGrid();
    uint32_t placed = 0;
    for (uint32_t y = 0; y + 1 < 100 && placed < 10000; y += 2) {
        for (uint32_t x = 0; x < 200 && placed < 10000; ++x) {
            grid->addParticle(x, y, kSensors[placed % 14]);
            grid->addParticle(x, y + 1, "Metal");
            ++placed;
        }
    }
    TemperatureBehaviour* temperature = board->getTemperature();
    int64_t events = 0;
    GameEventOutbox::getInstance().subscribe(&events, [&events](const StringHash&) { ++events; });
    float t = -40.0f;
    for (auto _ : state) {
        t = t > 100.0f ? -40.0f : t + 7.0f;
        for (uint32_t y = 0; y < 100; y += 2) {
            for (uint32_t x = 0; x < 200; ++x) temperature->set(x, y, t);
        }
        board->update(1.0f / 22.0f);
    }
    GameEventOutbox::getInstance().unsubscribe(&events);
    state.counters["sensors"] = static_cast<double>(placed);
    state.counters["events/step"] = static_cast<double>(events) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BoardStepWithSensors)->Unit(benchmark::kMillisecond);

} // namespace
