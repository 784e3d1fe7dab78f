// The board step on four scenes of the game's own elements, at the common world sizes, with
// the game's configuration (GameResources/Config/config_game.json: a moving particle keeps its
// spatial cell awake for 30 steps after it stops) and the step run on the calling thread
// (0 workers) or on the game's pool of 1 or 2 workers:
//   Empty     nothing on the board;
//   SandRain  the top half filled with sand;
//   Lake      the bottom 60 % water, a 40 x 40 block of sand falling into it;
//   Mixed     from the top: a third of sand, a third of water, a third of air with a row
//             of fire across it.
// Each run builds its scene, takes kWarmUp steps untimed, then times the next kSteps steps, as
// the game would take them. The time of a run is the mean of all kSteps; the two phases of a
// scene are reported apart: early_ms, the mean of the first kPhaseSteps timed steps (the scene
// falling into place), and late_ms, the mean of the last kPhaseSteps (the board after about 300
// steps, when the sleep setting has let what rests fall asleep and what still moves is mixed).
// Counters: particles on the board (the mean over the timed steps), time per live particle over
// all timed steps (per_particle) and over the late phase (late_per_particle), awake spatial cells
// per step (mean), heap the board holds (MB) when built (built_MB, after the warm-up) and after
// the timed steps (heap_MB), the heap per particle after the timed steps, the whole board
// (bytes_per_particle) and with the empty board taken off (record_bytes), the passes' kept
// working space included in both, the particle records the pool made
// (records_MB), and the load average of the machine at the end of the run. Behaviour objects
// keep their storage for later boards, so for heap figures run one scene per process
// (--benchmark_filter). Times are wall-clock (the pool's work counts); on a shared machine the CPU
// times say more: caller_cpu_ms, the calling thread's CPU time per step, cpu_ms and late_cpu_ms,
// the whole process's (the pool's threads included) over all timed steps and over the late
// phase, and cpu_per_particle, cpu_ms per live particle (ns).
// BM_MixedAfterWarmUp: 1024 x 512 mixed on the steps right after 300 untimed ones, at 0, 1 and 2
// workers.
// World files: writing (document tree and text) and reading (parse and board) a whole
// 1024 x 512 mixed world.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "bench/GameElements.h"
#include "foundation/JSONNode.h"
#include "foundation/ThreadsManager.h"
#include "world/BoardPasses.h"
#include "world/GameBoard.h"
#include "world/GlobalBehaviour.h"
#include "world/PointSpriteManager.h"
#include "world/TemperatureBehaviour.h"
#include "world/WeatherField.h"
#include "elements/ElectroField.h"
#include "world/ParticleGrid.h"

namespace {

constexpr int kWarmUp = 30;
constexpr int kSteps = 300;
constexpr int kPhaseSteps = 60;
constexpr float kStepTime = 1.0f / 22.0f;

enum Scene { Empty, SandRain, Lake, Mixed };

size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// CPU time of the calling thread and of the whole process (the pool's threads included), ms.
double cpuMilliseconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double loadAverage()
{
    double load[1] = {0.0};
    return getloadavg(load, 1) == 1 ? load[0] : -1.0;
}

void fillRect(ParticleGrid& grid, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1, const char* type)
{
    const StringHash name(type);
    for (uint32_t y = y0; y < y1; ++y) {
        for (uint32_t x = x0; x < x1; ++x) {
            grid.addParticle(x, y, name);
        }
    }
}

// An empty board with the game's configuration.
std::unique_ptr<GameBoard> emptyBoard(uint32_t w, uint32_t h, uint32_t seed)
{
    loadGameConfiguration();
    return newElementBoard(w, h, seed);
}

void fillScene(GameBoard& board, Scene scene)
{
    ParticleGrid& grid = *board.getGrid();
    const uint32_t w = grid.getWidth();
    const uint32_t h = grid.getHeight();
    switch (scene) {
    case Empty:
        break;
    case SandRain:
        fillRect(grid, 0, h / 2, w, h, "Sand");
        break;
    case Lake:
        fillRect(grid, 0, 0, w, h * 6 / 10, "Water");
        fillRect(grid, w / 2 - 20, h - 45, w / 2 + 20, h - 5, "Sand");
        break;
    case Mixed:
        fillRect(grid, 0, h * 2 / 3, w, h, "Sand");
        fillRect(grid, 0, h / 3, w, h * 2 / 3, "Water");
        fillRect(grid, 0, h / 6, w, h / 6 + 1, "Fire");
        break;
    }
}

std::unique_ptr<GameBoard> buildScene(Scene scene, uint32_t w, uint32_t h, uint32_t seed = 11)
{
    auto board = emptyBoard(w, h, seed);
    fillScene(*board, scene);
    return board;
}

uint64_t liveParticles(ParticleGrid& grid)
{
    uint64_t count = 0;
    for (uint32_t i = 0; i < grid.getHashCellCount(); ++i) {
        count += grid.getSpatialCell(i).particles.size();
    }
    return count;
}

// 0: the step runs on the calling thread; 1 or 2: on a pool of that many workers.
void useWorkers(int workers)
{
    ThreadsManager& pool = ThreadsManager::getInstance();
    pool.stop();
    if (workers > 0) {
        pool.startWith(static_cast<unsigned>(workers));
    }
}

void BM_BoardScene(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const Scene scene = static_cast<Scene>(state.range(0));
    const uint32_t w = static_cast<uint32_t>(state.range(1));
    const uint32_t h = static_cast<uint32_t>(state.range(2));
    const int workers = static_cast<int>(state.range(3));
    const uint32_t seed = static_cast<uint32_t>(state.range(4));

    malloc_trim(0);
    const size_t heapBefore = heapInUse();
    auto board = emptyBoard(w, h, seed);
    const size_t heapEmpty = heapInUse();
    fillScene(*board, scene);
    useWorkers(workers);
    for (int i = 0; i < kWarmUp; ++i) {
        board->update(kStepTime);
    }
    const size_t heapBuilt = heapInUse();
    ParticleGrid& grid = *board->getGrid();
    std::vector<double> stepMs;
    stepMs.reserve(kSteps);
    uint64_t awake = 0;
    uint64_t live = 0;
    uint64_t lateLive = 0;
    double callerCpu = 0.0;
    double processCpu = 0.0;
    double lateProcessCpu = 0.0;
    for (auto _ : state) {
        const double callerStart = cpuMilliseconds(CLOCK_THREAD_CPUTIME_ID);
        const double processStart = cpuMilliseconds(CLOCK_PROCESS_CPUTIME_ID);
        const Clock::time_point start = Clock::now();
        board->update(kStepTime);
        stepMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        callerCpu += cpuMilliseconds(CLOCK_THREAD_CPUTIME_ID) - callerStart;
        const double processSpent = cpuMilliseconds(CLOCK_PROCESS_CPUTIME_ID) - processStart;
        processCpu += processSpent;
        if (stepMs.size() > static_cast<size_t>(kSteps - kPhaseSteps)) {
            lateProcessCpu += processSpent;
        }
        awake += grid.steppedCells.size();
        const uint64_t now = liveParticles(grid);
        live += now;
        if (stepMs.size() > static_cast<size_t>(kSteps - kPhaseSteps)) {
            lateLive += now;
        }
    }
    const size_t heapAfter = heapInUse();
    useWorkers(0);

    const auto iterations = static_cast<double>(state.iterations());
    const size_t phase = std::min<size_t>(kPhaseSteps, stepMs.size());
    double early = 0.0;
    double late = 0.0;
    for (size_t i = 0; i < phase; ++i) {
        early += stepMs[i];
        late += stepMs[stepMs.size() - 1 - i];
    }
    double all = 0.0;
    for (double ms : stepMs) {
        all += ms;
    }
    const double particles = static_cast<double>(live) / iterations;
    state.counters["workers"] = workers;
    state.counters["particles"] = particles;
    state.counters["early_ms"] = phase > 0 ? early / static_cast<double>(phase) : 0.0;
    state.counters["late_ms"] = phase > 0 ? late / static_cast<double>(phase) : 0.0;
    state.counters["awake"] = static_cast<double>(awake) / iterations;
    state.counters["caller_cpu_ms"] = callerCpu / iterations;
    state.counters["cpu_ms"] = processCpu / iterations;
    state.counters["late_cpu_ms"] = phase > 0 ? lateProcessCpu / static_cast<double>(phase) : 0.0;
    state.counters["heap_MB"] = static_cast<double>(heapAfter - heapBefore) / (1024.0 * 1024.0);
    state.counters["built_MB"] = static_cast<double>(heapBuilt - heapBefore) / (1024.0 * 1024.0);
    state.counters["records_MB"] =
        static_cast<double>(grid.getPool().getCreated()) * sizeof(Particle) / (1024.0 * 1024.0);
    state.counters["load"] = loadAverage();
    if (particles > 0.0) {
        state.counters["per_particle"] = all / iterations / particles * 1e6;
        state.counters["cpu_per_particle"] = processCpu / iterations / particles * 1e6;
        if (lateLive > 0 && phase > 0) {
            state.counters["late_per_particle"] =
                late / static_cast<double>(phase) / (static_cast<double>(lateLive) / static_cast<double>(phase)) * 1e6;
        }
        const auto now = static_cast<double>(liveParticles(grid));
        state.counters["bytes_per_particle"] = static_cast<double>(heapAfter - heapBefore) / now;
        state.counters["record_bytes"] = static_cast<double>(heapAfter - heapEmpty) / now;
    }
}

void sceneArguments(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"scene", "w", "h", "workers", "seed"});
    for (int scene : {Empty, SandRain, Lake, Mixed}) {
        for (auto [w, h] : {std::pair{604, 376}, std::pair{1024, 512}}) {
            for (int workers : {0, 1, 2}) {
                b->Args({scene, w, h, workers, 11});
            }
        }
    }
}

BENCHMARK(BM_BoardScene)->Apply(sceneArguments)->Iterations(kSteps)->UseRealTime()->Unit(benchmark::kMillisecond);

// The two busy scenes at 604 x 376 from three seeds, on the calling thread and with two workers:
// the per-particle figures the step is measured by against other engines.
void seededArguments(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"scene", "w", "h", "workers", "seed"});
    for (int scene : {SandRain, Mixed}) {
        for (int workers : {0, 2}) {
            for (int seed : {11, 12, 13}) {
                b->Args({scene, 604, 376, workers, seed});
            }
        }
    }
}
BENCHMARK(BM_BoardScene)
    ->Name("BM_BoardSceneSeeds")
    ->Apply(seededArguments)
    ->Iterations(kSteps)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The same step taken apart: the wall-clock milliseconds per step of each stage, in the order
// the board takes them (rules_ms: committing and stepping the awake spatial cells; the passes;
// rest_ms: sprites, electricity, weather and global behaviours), over the late phase: the last
// kPhaseSteps of kWarmUp + kSteps steps. 1024 x 512 only.
void BM_BoardScenePasses(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const Scene scene = static_cast<Scene>(state.range(0));
    const int workers = static_cast<int>(state.range(1));
    auto board = buildScene(scene, 1024, 512);
    useWorkers(workers);
    for (int i = 0; i < kWarmUp + kSteps - kPhaseSteps; ++i) {
        board->update(kStepTime);
    }
    ParticleGrid& grid = *board->getGrid();
    enum Stage { Rules, Velocity, Swap, Levelling, Surface, Temperature, Rest, StageCount };
    double spent[StageCount] = {};
    for (auto _ : state) {
        Clock::time_point mark = Clock::now();
        auto lap = [&](Stage stage) {
            const Clock::time_point now = Clock::now();
            spent[stage] += std::chrono::duration<double, std::milli>(now - mark).count();
            mark = now;
        };
        grid.commitChanges(false);
        grid.step(kStepTime);
        grid.commitChanges(true);
        lap(Rules);
        board->getPointSprites()->update(kStepTime);
        lap(Rest);
        boardpasses::runVelocityPass(grid);
        lap(Velocity);
        boardpasses::runDensitySwap(grid);
        lap(Swap);
        boardpasses::runFluidLevelling(grid);
        lap(Levelling);
        boardpasses::runSurfaceTransitions(grid);
        lap(Surface);
        board->getTemperature()->update(kStepTime);
        lap(Temperature);
        board->getElectroField()->update(kStepTime);
        board->getWeather()->update(kStepTime);
        for (const auto& behaviour : board->getGlobalBehaviours()) {
            behaviour->update(kStepTime);
        }
        lap(Rest);
    }
    useWorkers(0);
    const char* names[StageCount] = {"rules_ms",   "velocity_ms", "swap_ms", "level_ms",
                                     "surface_ms", "temp_ms",     "rest_ms"};
    for (int i = 0; i < StageCount; ++i) {
        state.counters[names[i]] = spent[i] / static_cast<double>(state.iterations());
    }
    state.counters["workers"] = workers;
    state.counters["load"] = loadAverage();
}
BENCHMARK(BM_BoardScenePasses)
    ->ArgNames({"scene", "workers"})
    ->ArgsProduct({{SandRain, Lake, Mixed}, {0, 1, 2}})
    ->Iterations(kPhaseSteps)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// Mixed at 1024 x 512 as a player meets it after a while: the scene built, kSettled steps taken
// untimed, then the steps right after them timed one by one (wall clock; one iteration a step).
// first_ms: the first step after the warm-up; median_ms: the median of the timed steps;
// caller_cpu_ms: the calling thread's CPU per step; handoffs: runs handed to the pool's threads
// per step, phases: the phases they held (each was a run of its own before runs held phases).
// Run with --benchmark_repetitions for medians across runs: each repetition builds and warms its
// own board.
constexpr int kSettled = 300;
constexpr int kSettledTimed = 10;

void BM_MixedAfterWarmUp(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const int workers = static_cast<int>(state.range(0));
    auto board = buildScene(Mixed, 1024, 512);
    useWorkers(workers);
    for (int i = 0; i < kSettled; ++i) {
        board->update(kStepTime);
    }
    std::vector<double> stepMs;
    double callerCpu = 0.0;
    const uint64_t handOffs = ThreadsManager::getInstance().handOffs();
    const uint64_t phases = ThreadsManager::getInstance().phasesHandedOff();
    for (auto _ : state) {
        const double callerStart = cpuMilliseconds(CLOCK_THREAD_CPUTIME_ID);
        const Clock::time_point start = Clock::now();
        board->update(kStepTime);
        stepMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        callerCpu += cpuMilliseconds(CLOCK_THREAD_CPUTIME_ID) - callerStart;
    }
    const uint64_t handedOff = ThreadsManager::getInstance().handOffs() - handOffs;
    const uint64_t phasesHandedOff = ThreadsManager::getInstance().phasesHandedOff() - phases;
    useWorkers(0);
    if (stepMs.empty()) return;
    state.counters["first_ms"] = stepMs.front();
    // How often a step woke the pool's threads and then the calling thread.
    state.counters["handoffs"] = static_cast<double>(handedOff) / static_cast<double>(stepMs.size());
    state.counters["phases"] = static_cast<double>(phasesHandedOff) / static_cast<double>(stepMs.size());
    std::vector<double> sorted = stepMs;
    std::sort(sorted.begin(), sorted.end());
    state.counters["median_ms"] = sorted[sorted.size() / 2];
    state.counters["caller_cpu_ms"] = callerCpu / static_cast<double>(stepMs.size());
    state.counters["particles"] = static_cast<double>(liveParticles(*board->getGrid()));
    state.counters["workers"] = workers;
    state.counters["load"] = loadAverage();
}
BENCHMARK(BM_MixedAfterWarmUp)
    ->ArgName("workers")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(kSettledTimed)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// A whole mixed 1024 x 512 world after one step.
std::unique_ptr<GameBoard> fullWorld()
{
    auto board = buildScene(Mixed, 1024, 512);
    board->update(kStepTime);
    return board;
}

// CPU time of the calling thread: on a loaded machine the stages' wall-clock times say more
// about the other programs than about the stage.
double threadMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// tree_ms: the board's document tree; text_ms: its text (CPU time of the thread); peak_heap_MB: the most the heap held
// beyond the board while writing (tree and text). Argument 1: the particle records written straight into the text (as
// a save does); 0: built into the tree first.
void BM_WorldFileWrite(benchmark::State& state)
{
    const bool streamed = state.range(0) != 0;
    auto board = fullWorld();
    malloc_trim(0);
    const size_t heapBefore = heapInUse();
    size_t heapPeak = heapBefore;
    size_t bytes = 0;
    double treeMs = 0.0;
    double textMs = 0.0;
    for (auto _ : state) {
        double start = threadMilliseconds();
        qz::tools::json::TextHooks hooks;
        std::unique_ptr<qz::tools::JSONNode> document(streamed ? board->serialize(hooks) : board->serialize());
        treeMs += threadMilliseconds() - start;
        start = threadMilliseconds();
        const std::string text = qz::tools::JSONNode::toString(document.get(), hooks);
        textMs += threadMilliseconds() - start;
        heapPeak = std::max(heapPeak, heapInUse());
        bytes = text.size();
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["tree_ms"] = treeMs / iterations;
    state.counters["text_ms"] = textMs / iterations;
    state.counters["file_MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
    state.counters["peak_heap_MB"] = static_cast<double>(heapPeak - heapBefore) / (1024.0 * 1024.0);
    state.counters["particles"] = static_cast<double>(liveParticles(*board->getGrid()));
}
BENCHMARK(BM_WorldFileWrite)->ArgName("streamed")->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// parse_ms: text to tree; board_ms: tree to a fresh board, its making included (CPU time of the
// thread); drop_ms: the board and the tree let go again; peak_heap_MB:
// the most the heap held beyond the text while reading (tree and board together). Argument 1: the particle records read
// from the document text where they stand (as a load does); 0: copied into the tree first.
void BM_WorldFileRead(benchmark::State& state)
{
    const bool kept = state.range(0) != 0;
    auto text = std::make_shared<std::string>();
    {
        auto board = fullWorld();
        std::unique_ptr<qz::tools::JSONNode> document(board->serialize());
        *text = qz::tools::JSONNode::toString(document.get());
    }
    malloc_trim(0);
    const size_t heapBefore = heapInUse();
    size_t heapPeak = heapBefore;
    double parseMs = 0.0;
    double boardMs = 0.0;
    double dropMs = 0.0;
    for (auto _ : state) {
        double start = threadMilliseconds();
        std::unique_ptr<qz::tools::JSONNode> document(
            kept ? qz::tools::JSONNode::parse(std::shared_ptr<const std::string>(text))
                 : qz::tools::JSONNode::parse(static_cast<const std::string&>(*text)));
        parseMs += threadMilliseconds() - start;
        start = threadMilliseconds();
        auto board = std::make_unique<GameBoard>();
        if (!board->deserialize(document.get())) {
            state.SkipWithError("the world document did not read");
            break;
        }
        boardMs += threadMilliseconds() - start;
        heapPeak = std::max(heapPeak, heapInUse());
        start = threadMilliseconds();
        board.reset();
        document.reset();
        dropMs += threadMilliseconds() - start;
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["parse_ms"] = parseMs / iterations;
    state.counters["board_ms"] = boardMs / iterations;
    state.counters["drop_ms"] = dropMs / iterations;
    state.counters["peak_heap_MB"] = static_cast<double>(heapPeak - heapBefore) / (1024.0 * 1024.0);
}
BENCHMARK(BM_WorldFileRead)->ArgName("kept")->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
