// The weather on a 1024 x 512 board: its board step in each humidity state, the cloud refresh
// of the whole sky with one and two workers, and one lightning strike with its images.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "elements/ParticleBehaviour.h"
#include "app/CompositionRoot.h"
#include "elements/ParticleBehaviourRegistry.h"
#include "foundation/ConfigManager.h"
#include "foundation/Random.h"
#include "foundation/ThreadsManager.h"
#include "render/KRVCamera.h"
#include "world/GameBoard.h"
#include "world/ParticleDescriptor.h"
#include "world/ParticleGrid.h"
#include "world/WeatherField.h"

namespace {

constexpr uint32_t kWidth = 1024;
constexpr uint32_t kHeight = 512;

void installElements()
{
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    // Run from the repository root: the game's own element file.
    if (!ParticleDescriptorDepot::getInstance()->loadFromDisk("element_descriptors.json")) {
        return;
    }
    registerGameFactories();
    ParticleBehaviourRegistry* registry = ParticleBehaviourRegistry::getInstance();
    for (const auto& [name, descriptor] : ParticleDescriptorDepot::getInstance()->all()) {
        if (!registry->isRegistered(name)) {
            registry->registerFactory(name, [] { return new ParticleBehaviour(); });
        }
    }
}

struct World {
    std::unique_ptr<GameBoard> board;
    KRVCamera camera;
};

std::unique_ptr<World> makeWorld(uint32_t humidityState)
{
    installElements();
    // Camera widths that let the camera show the whole board.
    ConfigManager::LoadConfigManagerFile("{\"camera-reference-width\": 1024, \"camera-minZoom-width\": 100000, "
                                         "\"camera-maxZoom-width\": 1}",
                                         "rendering");
    qz::tools::srand(11);
    auto world = std::make_unique<World>();
    world->board = std::make_unique<GameBoard>();
    world->board->reset(kWidth, kHeight);
    // The camera shows the whole board.
    world->camera.setViewport(0.0f, 0.0f, float(kWidth), float(kHeight));
    world->camera.setBoard(*world->board);
    world->camera.updateVisibleCells();
    world->board->setCamera(&world->camera);
    ParticleGrid* grid = world->board->getGrid();
    for (uint32_t x = 0; x < kWidth; ++x) {
        for (uint32_t y = 0; y < 8; ++y) {
            grid->addParticle(x, y, x % 16 == 0 && y == 7 ? "Metal" : "Stone");
        }
        if (x % 3 == 0) {
            grid->addParticle(x, kHeight - 1, "Steam");
        }
    }
    WeatherField* weather = world->board->getWeather();
    weather->humidity_state = humidityState;
    weather->humidity = 800.0f;
    weather->cover = 1.0f;
    return world;
}

void startWorkers(int count)
{
    ThreadsManager::getInstance().stop();
    ThreadsManager::getInstance().startWith(static_cast<unsigned>(count));
}

// The weather's own step (state 0 dry, 1 rain, 2 storm). Without the particle step the drops
// stay where they land, so after the first steps most new drops find their cell taken: the
// figure is the step's own cost (absorption, draws, strikes every 5 to 15 s), not the grid's.
void BM_WeatherStep(benchmark::State& st)
{
    const auto state = static_cast<uint32_t>(st.range(0));
    auto world = makeWorld(state);
    WeatherField* weather = world->board->getWeather();
    for (auto _ : st) {
        weather->raining = state != WeatherField::DRY;
        weather->humidity = 800.0f;
        weather->update(1.0f / 22.0f);
    }
}
BENCHMARK(BM_WeatherStep)->Arg(0)->Arg(1)->Arg(2)->Iterations(2000)->Unit(benchmark::kMicrosecond);

void BM_CloudRefresh(benchmark::State& st)
{
    startWorkers(static_cast<int>(st.range(0)));
    auto world = makeWorld(WeatherField::RAIN);
    WeatherField* weather = world->board->getWeather();
    for (auto _ : st) {
        weather->updateClouds(1.0f / 60.0f);
        weather->refreshClouds();
    }
    st.SetItemsProcessed(st.iterations() * int64_t(weather->cloudColumns) * int64_t(weather->cloudRows));
    ThreadsManager::getInstance().stop();
}
BENCHMARK(BM_CloudRefresh)->Arg(1)->Arg(2)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_Strike(benchmark::State& st)
{
    auto world = makeWorld(WeatherField::STORM);
    WeatherField* weather = world->board->getWeather();
    weather->rebuildRods();
    for (auto _ : st) {
        weather->strike(WeatherCell{512, 400}, std::nullopt, false);
        weather->clearBolts();
    }
}
BENCHMARK(BM_Strike)->Unit(benchmark::kMicrosecond);

} // namespace
