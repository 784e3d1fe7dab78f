// The full board step and each whole-board pass on their own, on three board sizes in three
// states (everything asleep; sand rain; a large lake with a fire), with one and two workers.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "elements/ParticleBehaviour.h"
#include "app/CompositionRoot.h"
#include "elements/ParticleBehaviourRegistry.h"
#include "foundation/Random.h"
#include "foundation/ThreadsManager.h"
#include "world/BoardPasses.h"
#include "world/GameBoard.h"
#include "world/ParticleDescriptor.h"
#include "world/ParticleGrid.h"
#include "world/TemperatureBehaviour.h"

namespace {

// makeWorld() calls this for each board, but the flag lets the body run once per process, so the
// benchmarks here share one set of descriptors and factories.
void installElements()
{
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    // Builds one descriptor as JSON: the type name, the fields all five elements share, then extra
    // with density, fluid and dynamic. The second raw string opens with the quote that closes the
    // type's value.
    auto element = [](const char* type, const char* extra) {
        return std::string(R"({"type": ")") + type +
               R"(", "temperature": 20, "hardness": 0.5, "bounciness": 0, "gas": false, "floating": false,
                "palette": [[90, 90, 90, 255]], "textureIndexes": [[8, 0]], "textureScale": 0.5,
                "glowStrength": 0, "waviness": 0, "curliness": 0, "occlusion": 1, "maskIndex": 0, )" +
               extra + "}";
    };
    const std::string text = R"({"descriptors": [)" +
                             element("Outside", R"("density": 0, "fluid": false, "dynamic": false)") + "," +
                             element("Stone", R"("density": 0, "fluid": false, "dynamic": false)") + "," +
                             element("Sand", R"("density": 1.6, "fluid": false, "dynamic": true)") + "," +
                             element("Water", R"("density": 1, "fluid": true, "dynamic": true)") + "," +
                             element("Fire", R"("density": 0.1, "fluid": false, "dynamic": false)") + "]}";
    ParticleDescriptorDepot::getInstance()->loadFromText(text);
    registerGameFactories();
    ParticleBehaviourRegistry::getInstance()->clear();
    registerElementBehaviours();
    // These four elements run on the plain base behaviour instead of their registered ones. The
    // swap has to follow the clear and the registration above, which would otherwise undo it.
    for (const char* name : {"Stone", "Sand", "Water", "Fire"}) {
        ParticleBehaviourRegistry::getInstance()->unregisterFactory(name);
        ParticleBehaviourRegistry::getInstance()->registerFactory(name, [] { return new ParticleBehaviour(); });
    }
}

// The values double as the third benchmark argument, which BM_FullStep casts back, so they must
// match the 0 to 2 loop in sizes().
enum class State { Asleep = 0, SandRain = 1, LakeFire = 2 };

std::unique_ptr<GameBoard> makeWorld(uint32_t w, uint32_t h, State state)
{
    installElements();
    // A fixed seed gives each rebuilt board the same random sequence to start from.
    qz::tools::srand(5);
    auto board = std::make_unique<GameBoard>();
    board->reset(w, h);
    ParticleGrid* grid = board->getGrid();
    for (uint32_t x = 0; x < w; ++x) {
        for (uint32_t y = 0; y < 4; ++y) {
            grid->addParticle(x, y, "Stone");
        }
        if (state == State::SandRain) {
            for (uint32_t y = h / 2; y < h; y += 4) {
                // One cell in three of every fourth row, shifted from row to row. On 240 x 160 the
                // rows are 80, 84 up to 156, with 80 grains each, so 1600 in all.
                if ((x + y) % 3 == 0) {
                    grid->addParticle(x, y, "Sand");
                }
            }
        } else if (state == State::LakeFire) {
            for (uint32_t y = 4; y < h * 2 / 5; ++y) {
                grid->addParticle(x, y, "Water");
            }
        }
    }
    if (state == State::LakeFire) {
        // A patch of up to 20 x 10 cells resting on the water. On 600 x 400 the lake fills rows 4
        // to 159 and the fire takes columns 200 to 219 of rows 160 to 169.
        for (uint32_t x = w / 3; x < w / 3 + 20 && x < w; ++x) {
            for (uint32_t y = h * 2 / 5; y < h * 2 / 5 + 10 && y < h; ++y) {
                grid->addParticle(x, y, "Fire");
                board->getTemperature()->set(x, y, 800.0f);
            }
        }
    }
    // The stone-only board gets 60 steps to come to rest before timing. The other states get a
    // single step, so their sand and water are still on the move when timing starts.
    const int settle = state == State::Asleep ? 60 : 1;
    for (int i = 0; i < settle; ++i) {
        board->update(1.0f / 22.0f);
    }
    return board;
}

// Stops the workers of an earlier run first, so the count asked for is the one measured.
void startWorkers(int count)
{
    ThreadsManager::getInstance().stop();
    ThreadsManager::getInstance().startWith(static_cast<unsigned>(count));
}

void BM_FullStep(benchmark::State& st)
{
    const uint32_t w = static_cast<uint32_t>(st.range(0));
    const uint32_t h = static_cast<uint32_t>(st.range(1));
    const State state = static_cast<State>(st.range(2));
    startWorkers(static_cast<int>(st.range(3)));
    auto board = makeWorld(w, h, state);
    int steps = 0;
    for (auto _ : st) {
        board->update(1.0f / 22.0f);
        // Sand piles up and the rain ends, so the board is rebuilt every 100 steps with the clock
        // paused. The counter advances only in this state, and the old board lives until the new
        // one is complete.
        if (state == State::SandRain && ++steps % 100 == 0) {
            st.PauseTiming();
            board = makeWorld(w, h, state);
            st.ResumeTiming();
        }
    }
    ThreadsManager::getInstance().stop();
}

void sizes(benchmark::internal::Benchmark* b)
{
    // Three sizes, three states and two worker counts make 18 runs. The order of the four
    // arguments must match range(0) to range(3) in BM_FullStep.
    for (const auto& size : {std::pair<int, int>{240, 160}, {600, 400}, {1024, 512}}) {
        for (int state = 0; state < 3; ++state) {
            for (int workers = 1; workers <= 2; ++workers) {
                b->Args({size.first, size.second, state, workers});
            }
        }
    }
}
BENCHMARK(BM_FullStep)->Apply(sizes)->Unit(benchmark::kMillisecond);

// Each pass alone on the 600 x 400 lake with a fire (the heaviest state), two workers.
template <int Pass>
void BM_Pass(benchmark::State& st)
{
    startWorkers(static_cast<int>(st.range(0)));
    auto board = makeWorld(600, 400, State::LakeFire);
    ParticleGrid& grid = *board->getGrid();
    // The board is never rebuilt or fully stepped here, so each iteration works on what the same
    // pass left behind.
    for (auto _ : st) {
        switch (Pass) {
        case 0:
            boardpasses::runVelocityPass(grid);
            break;
        case 1:
            boardpasses::runDensitySwap(grid);
            break;
        case 2:
            boardpasses::runFluidLevelling(grid);
            break;
        case 3:
            boardpasses::runSurfaceTransitions(grid);
            break;
        default:
            board->getTemperature()->update(1.0f / 22.0f);
            break;
        }
    }
    ThreadsManager::getInstance().stop();
}
// The template number picks the case in BM_Pass, with 4 falling to the default, and Arg gives the
// number of workers.
BENCHMARK_TEMPLATE(BM_Pass, 0)->Name("VelocityPass")->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Pass, 1)->Name("DensitySwap")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Pass, 2)->Name("FluidLevelling")->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Pass, 3)->Name("SurfaceTransitions")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Pass, 4)->Name("TemperatureField")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
