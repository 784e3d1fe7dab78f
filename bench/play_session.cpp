// The whole game as the program starts it, in its off-screen window (EGL, 1152 x 648) on a
// throw-away storage folder: the time from the start to the main menu, a frame of the editor
// in the gameplay scene on a full 1024 x 512 world (the game's 22 and 60 per second steps, the
// scene and every render pass, as the frame loop runs them), one brush stroke drawn with the
// mouse through the window's input queue, and the editor's Save of that world. Then a frame of a
// world of each size the new-world dialog offers (12000 x 80 the widest), full of moving sand,
// water and fire with 50 walking creatures, with the game's pool of two workers and with none:
// the frame's wall time as a player gets it (p50 and p99) and the frames a second, and the CPU a
// frame of every thread: the main thread's (board step when it runs there, entities, scene, the
// CPU side of rendering, the time it spends inside GL calls included; step_frame_cpu_ms the same
// for the frames that ran a board step, the 22 per second step falling in about one frame of
// three), each of the pool's threads, the GL driver's (llvmpipe's threads: the rasterising a
// graphics card would do) and the rest; finish_ms is the wall time per frame of the glFinish after
// the frame (what the driver still had to do).
// The benchmarks run in this order in one process: the game starts once.
#include <benchmark/benchmark.h>

#include <dirent.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/Game.h"
#include "app/ProgramEntry.h"
#include "base/Director.h"
#include "desktop/GLViewImpl.h"
#include "entities/Entity.h"
#include "entities/EntityEvents.h"
#include "entities/EntityManager.h"
#include "foundation/Random.h"
#include "foundation/StringHash.h"
#include "foundation/ThreadsManager.h"
#include "gui/BaseScene.h"
#include "gui/editor/SaveWorldCoordinator.h"
#include "gui/gameplay/scene/Gameplay.h"
#include "gui/menu/MainMenu.h"
#include "modes/GameMode.h"
#include "modes/tools/GameBoardTool.h"
#include "render/KRVCamera.h"
#include "renderer/GLHeaders.h"
#include "world/GameBoard.h"
#include "world/ParticleGrid.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr uint32_t kWidth = 1024;
constexpr uint32_t kHeight = 512;

cocos2d::Director* director()
{
    return cocos2d::Director::getInstance();
}

// Starts the game once; false where it cannot draw.
bool startGame()
{
    static const bool started = [] {
        if (::chdir(BENCH_SOURCE_DIR) != 0) return false;
        static char storage[] = "/tmp/pixelworld-bench-XXXXXX";
        if (::mkdtemp(storage) == nullptr) return false;
        ::setenv("QZ_STORAGE_ROOT", storage, 1);
        ::setenv("QZ_STEAM_ID", "42", 1);
        ::setenv("ALSOFT_DRIVERS", "null", 1);
        ::setenv("QZ_GL_BACKEND", "egl", 1);
        qz::tools::srand(20261215);
        if (!startPlatformServices() || !App::getInstance()->launch()) return false;
        auto* view = dynamic_cast<cocos2d::GLViewImpl*>(director()->getOpenGLView());
        return view != nullptr && view->isOpenGLReady();
    }();
    return started;
}

bool frameUntil(bool (*condition)(), int limit)
{
    for (int i = 0; i < limit; ++i) {
        if (condition()) return true;
        director()->stepFrame(kFrame);
    }
    return condition();
}

bool menuEntered()
{
    auto* menu = dynamic_cast<MainMenu*>(director()->getRunningScene());
    return menu != nullptr && menu->isEntered();
}

void BM_StartToMainMenu(benchmark::State& state)
{
    for (auto _ : state) {
        if (!startGame()) {
            state.SkipWithError("the game cannot start or draw here");
            return;
        }
        if (!frameUntil(menuEntered, 600)) state.SkipWithError("the main menu never came");
    }
    state.counters["frames"] = static_cast<double>(director()->getTotalFrames());
}
BENCHMARK(BM_StartToMainMenu)->Iterations(1)->Unit(benchmark::kMillisecond);

// The first visit's notices go with Back; true when none is left.
bool closeNotices()
{
    cocos2d::GLView* view = director()->getOpenGLView();
    for (int i = 0; i < 4 && BaseScene::getCurrent()->getPopupStack().getTop() != nullptr; ++i) {
        view->injectKey(cocos2d::EventKeyboard::KeyCode::KEY_ESCAPE, true);
        director()->stepFrame(kFrame);
        view->injectKey(cocos2d::EventKeyboard::KeyCode::KEY_ESCAPE, false);
        director()->stepFrames(30, kFrame);
    }
    return BaseScene::getCurrent()->getPopupStack().getTop() == nullptr;
}

// The editor on a full world: rock below, a sand layer, a lake of water on it, air above.
bool enterFullWorld()
{
    static const bool entered = [] {
        if (!startGame() || !frameUntil(menuEntered, 600)) return false;
        Game::getInstance()->startCreateMode(kWidth, kHeight);
        GameMode* mode = Game::getInstance()->getGameMode();
        if (mode == nullptr || mode->getBoard() == nullptr) return false;
        ParticleGrid* grid = mode->getBoard()->getGrid();
        for (uint32_t y = 0; y < kHeight / 2; ++y)
            for (uint32_t x = 0; x < kWidth; ++x) {
                const char* element = y < kHeight / 4 ? "Rock" : y < kHeight / 3 ? "Sand" : nullptr;
                if (element == nullptr && x > kWidth / 4 && x < kWidth * 3 / 4) element = "Water";
                if (element != nullptr) grid->addParticle(x, y, StringHash(element));
            }
        mode->relayout();
        Gameplay* gameplay = Gameplay::create();
        if (gameplay == nullptr) return false;
        director()->replaceScene(gameplay);
        if (!frameUntil([] { return Gameplay::getCurrent() != nullptr; }, 60)) return false;
        return closeNotices();
    }();
    return entered;
}

void BM_CreateModeFrame(benchmark::State& state)
{
    if (!enterFullWorld()) {
        state.SkipWithError("the editor on a full world could not be reached");
        return;
    }
    for (auto _ : state) {
        director()->stepFrame(kFrame);
    }
    state.counters["workers"] = ThreadsManager::getInstance().getWorkerCount();
    state.counters["cells"] =
        static_cast<double>(Game::getInstance()->getGameMode()->getBoard()->getGrid()->getCellCount());
}
BENCHMARK(BM_CreateModeFrame)->Unit(benchmark::kMillisecond)->MinTime(5.0);

// A stroke of 30 mouse moves, one a frame, across the top row the camera shows.
void BM_BrushStroke(benchmark::State& state)
{
    if (!enterFullWorld()) {
        state.SkipWithError("the editor on a full world could not be reached");
        return;
    }
    GameMode* mode = Game::getInstance()->getGameMode();
    mode->getTool()->setElement(StringHash("Sand"));
    KRVCamera* camera = mode->getCamera();
    const KRVCamera::Viewport& viewport = camera->getViewport();
    cocos2d::GLView* view = director()->getOpenGLView();
    const float frameHeight = view->getFrameSize().height;
    const float y = frameHeight - (viewport.y + viewport.height - 20.0f);
    for (auto _ : state) {
        view->injectCursorMove(viewport.x + viewport.width * 0.1f, y);
        view->injectMouseButton(0, true);
        director()->stepFrame(kFrame);
        for (int i = 1; i <= 30; ++i) {
            view->injectCursorMove(viewport.x + viewport.width * (0.1f + 0.8f * float(i) / 30.0f), y);
            director()->stepFrame(kFrame);
        }
        view->injectMouseButton(0, false);
        director()->stepFrame(kFrame);
    }
    state.counters["frames_per_stroke"] = 32;
}
BENCHMARK(BM_BrushStroke)->Unit(benchmark::kMillisecond)->MinTime(5.0);

// --- the game's largest worlds ---------------------------------------------------------------

// CPU time of the calling thread, and of the process's other threads by kind (llvmpipe's, the
// rest), in milliseconds.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// CPU of the process's threads but the calling one, in milliseconds, by kind: the worker pool's
// threads (named pw-worker-1 and pw-worker-2), llvmpipe's, and the rest (sound, the saves' writer).
struct OtherThreads {
    double workers[2] = {0.0, 0.0};
    double driver = 0.0;
    double rest = 0.0;
};

// Reads /proc/self/task/*/stat: user and system ticks of every thread but the calling one.
OtherThreads otherThreadsCpuMs()
{
    OtherThreads total;
    const long ticks = sysconf(_SC_CLK_TCK);
    const pid_t self = static_cast<pid_t>(syscall(SYS_gettid));
    DIR* dir = opendir("/proc/self/task");
    if (dir == nullptr) return total;
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.' || std::atoi(entry->d_name) == self) continue;
        const std::string path = std::string("/proc/self/task/") + entry->d_name + "/stat";
        FILE* file = std::fopen(path.c_str(), "r");
        if (file == nullptr) continue;
        char line[1024] = {};
        const size_t read = std::fread(line, 1, sizeof(line) - 1, file);
        std::fclose(file);
        line[read] = '\0';
        // pid (comm) state ppid ... utime is field 14, stime field 15.
        const char* open = std::strchr(line, '(');
        const char* close = std::strrchr(line, ')');
        if (open == nullptr || close == nullptr) continue;
        const std::string name(open + 1, close);
        unsigned long utime = 0;
        unsigned long stime = 0;
        if (std::sscanf(close + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime, &stime) != 2)
            continue;
        const double ms = static_cast<double>(utime + stime) * 1e3 / static_cast<double>(ticks);
        if (name == "pw-worker-1" || name == "pw-worker-2") {
            total.workers[name.back() - '1'] += ms;
        } else {
            (name.rfind("llvmpipe", 0) == 0 ? total.driver : total.rest) += ms;
        }
    }
    closedir(dir);
    return total;
}

// From the top: air with a row of fire at a sixth of the height, then a third of sand, then a
// third of water over a floor of rock; the sand sinks through the water and the fire burns out
// while the water under it steams. 50 patrolling beetles spread over the width.
void fillBusyWorld(GameBoard& board)
{
    ParticleGrid& grid = *board.getGrid();
    const uint32_t w = grid.getWidth();
    const uint32_t h = grid.getHeight();
    for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) {
            const char* element = y < 2            ? "Rock"
                                  : y < h / 3      ? "Water"
                                  : y < h * 2 / 3  ? "Sand"
                                  : y == h * 5 / 6 ? "Fire"
                                                   : nullptr;
            if (element != nullptr) grid.addParticle(x, y, StringHash(element));
        }
    }
    EntityManager& entities = *board.getEntityManager();
    for (int i = 0; i < 50; ++i) {
        entities.createEntity(static_cast<float>(w) * (static_cast<float>(i) + 0.5f) / 50.0f,
                              static_cast<float>(h) * 0.9f, "PatrolBeetle");
    }
    entities.flushPending();
    for (Entity* e : entities.getEntitiesByType(StringHash("PatrolBeetle"))) {
        e->dispatch(EventBoardReady(&board, &board_ready_reasons::Created));
    }
}

// The editor in the gameplay scene on a world of that size, filled as above.
bool enterBusyWorld(uint32_t w, uint32_t h)
{
    // From the main menu on a fresh start, or from the gameplay scene of an earlier world.
    if (!startGame() || (Gameplay::getCurrent() == nullptr && !frameUntil(menuEntered, 600))) return false;
    Game::getInstance()->startCreateMode(w, h);
    GameMode* mode = Game::getInstance()->getGameMode();
    if (mode == nullptr || mode->getBoard() == nullptr) return false;
    fillBusyWorld(*mode->getBoard());
    mode->relayout();
    Gameplay* gameplay = Gameplay::create();
    if (gameplay == nullptr) return false;
    director()->replaceScene(gameplay);
    if (!frameUntil([] { return Gameplay::getCurrent() != nullptr; }, 60)) return false;
    return closeNotices();
}

// The editor's Save of a busy 1024 x 512 world (the largest worlds' frame below, after 120
// frames of play), as the name dialog's OK starts it, to its end (the flow idle and its dialogs
// gone), one save an iteration, frame after frame of 1/60 s: main_cpu_ms is the calling
// thread's CPU over the whole save, longest_frame_cpu_ms and longest_frame_ms the CPU and wall
// time of its longest frame (the stall a player sees), save_frame_ms the wall time of the frame
// whose CPU is longest (the Save's own, which waits for the pool's threads while they copy the
// records), median_frame_cpu_ms a frame's usual CPU meanwhile, frames the frames the save took.
// The first save writes new files; the others save the world over its own files.
void BM_EditorSave(benchmark::State& state)
{
    static const bool entered = [] {
        if (!enterBusyWorld(kWidth, kHeight)) return false;
        director()->stepFrames(120, kFrame);
        return true;
    }();
    if (!entered) {
        state.SkipWithError("the editor on a busy world could not be reached");
        return;
    }
    SaveWorldCoordinator* coordinator = SaveWorldCoordinator::getInstance();
    std::vector<double> frameCpu;
    double cpu = 0.0;
    double longestCpu = 0.0;
    double longestWall = 0.0;
    double saveFrameWall = 0.0;
    for (auto _ : state) {
        frameCpu.clear();
        const double start = threadCpuMs();
        coordinator->saveWorld("Bench save", "", nullptr);
        bool over = false;
        for (int i = 0; i < 6000 && !over; ++i) {
            const double frameStart = threadCpuMs();
            const auto wall = std::chrono::steady_clock::now();
            director()->stepFrame(kFrame);
            const double wallMs =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall).count();
            frameCpu.push_back(threadCpuMs() - frameStart);
            if (frameCpu.back() > longestCpu) saveFrameWall = wallMs;
            longestCpu = std::max(longestCpu, frameCpu.back());
            longestWall = std::max(longestWall, wallMs);
            over = coordinator->getCurrentState() == SaveWorldCoordinator::IDLE &&
                   BaseScene::getCurrent()->getPopupStack().getTop() == nullptr;
        }
        cpu = threadCpuMs() - start;
        if (!over) state.SkipWithError("the save did not end");
    }
    std::sort(frameCpu.begin(), frameCpu.end());
    double load[1] = {0.0};
    state.counters["main_cpu_ms"] = cpu;
    state.counters["longest_frame_cpu_ms"] = longestCpu;
    state.counters["longest_frame_ms"] = longestWall;
    state.counters["save_frame_ms"] = saveFrameWall;
    // The Save's own frame and the frame its outcome arrives in were once about as long: the
    // second longest tells whether only one stall is left.
    state.counters["second_frame_cpu_ms"] = frameCpu.size() > 1 ? frameCpu[frameCpu.size() - 2] : 0.0;
    state.counters["median_frame_cpu_ms"] = frameCpu.empty() ? 0.0 : frameCpu[frameCpu.size() / 2];
    state.counters["frames"] = static_cast<double>(frameCpu.size());
    state.counters["workers"] = ThreadsManager::getInstance().getWorkerCount();
    state.counters["load"] = getloadavg(load, 1) == 1 ? load[0] : -1.0;
}
BENCHMARK(BM_EditorSave)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);

// Args: world width and height (as the world list names them) and the worker pool's workers (0:
// the board steps on the main thread). 60 frames to settle, then the timed frames, one iteration a
// frame, each as a player gets it: the game's frame and then a glFinish, so that what the frame drew
// is on the screen (the benchmark's time). frame_p50_ms and frame_p99_ms: the median and the 99th
// percentile of the frames' wall time, fps the frames a second they come to by the clock; the
// CPU a frame of each thread: main_cpu_ms (cpu_ms, the calling thread), worker1_cpu_ms and
// worker2_cpu_ms (the pool's two threads; workers_cpu_ms both), driver_cpu_ms (llvmpipe's threads,
// the rasterising a graphics card would do), rest_cpu_ms (every other thread: sound, writers).
void BM_LargestWorldFrame(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const auto w = static_cast<uint32_t>(state.range(0));
    const auto h = static_cast<uint32_t>(state.range(1));
    const auto workers = static_cast<unsigned>(state.range(2));
    ThreadsManager& pool = ThreadsManager::getInstance();
    // The game makes its pool on the way to the main menu: reached first, so that the count set
    // here holds.
    if (!startGame() || (Gameplay::getCurrent() == nullptr && !frameUntil(menuEntered, 600))) {
        state.SkipWithError("the game cannot start or draw here");
        return;
    }
    // Between two frames no run is open: the pool may stop and start again with another count.
    pool.stop();
    if (workers > 0) pool.startWith(workers);
    if (!enterBusyWorld(w, h)) {
        state.SkipWithError("the editor on a busy world could not be reached");
        return;
    }
    director()->stepFrames(60, kFrame);
    GameBoard* board = Game::getInstance()->getGameMode()->getBoard();
    double cpu = 0.0;
    double stepCpu = 0.0;
    double finish = 0.0;
    int stepFrames = 0;
    std::vector<double> frameMs;
    frameMs.reserve(static_cast<size_t>(state.max_iterations));
    const OtherThreads before = otherThreadsCpuMs();
    const Clock::time_point first = Clock::now();
    for (auto _ : state) {
        const float clock = board->getClock().getTimeAcc();
        const double start = threadCpuMs();
        const Clock::time_point wall = Clock::now();
        director()->stepFrame(kFrame);
        const double spent = threadCpuMs() - start;
        cpu += spent;
        if (board->getClock().getTimeAcc() != clock) {
            stepCpu += spent;
            ++stepFrames;
        }
        const Clock::time_point drawn = Clock::now();
        glFinish();
        const Clock::time_point end = Clock::now();
        finish += std::chrono::duration<double, std::milli>(end - drawn).count();
        frameMs.push_back(std::chrono::duration<double, std::milli>(end - wall).count());
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - first).count();
    const OtherThreads after = otherThreadsCpuMs();
    const auto frames = static_cast<double>(state.iterations());
    std::vector<double> sorted = frameMs;
    std::sort(sorted.begin(), sorted.end());
    const auto percentile = [&sorted](double p) {
        return sorted.empty() ? 0.0 : sorted[std::min(sorted.size() - 1, static_cast<size_t>(p * sorted.size()))];
    };
    double load[1] = {0.0};
    state.counters["frame_p50_ms"] = percentile(0.50);
    state.counters["frame_p99_ms"] = percentile(0.99);
    state.counters["frame_max_ms"] = sorted.empty() ? 0.0 : sorted.back();
    state.counters["fps"] = seconds > 0.0 ? frames / seconds : 0.0;
    state.counters["cpu_ms"] = cpu / frames;
    state.counters["main_cpu_ms"] = cpu / frames;
    state.counters["step_frame_cpu_ms"] = stepFrames > 0 ? stepCpu / stepFrames : 0.0;
    // Frames without a board step: the entities, the scene and the CPU side of rendering alone.
    state.counters["other_frame_cpu_ms"] =
        frames > stepFrames ? (cpu - stepCpu) / (frames - static_cast<double>(stepFrames)) : 0.0;
    state.counters["step_frames"] = stepFrames;
    state.counters["driver_cpu_ms"] = (after.driver - before.driver) / frames;
    state.counters["worker1_cpu_ms"] = (after.workers[0] - before.workers[0]) / frames;
    state.counters["worker2_cpu_ms"] = (after.workers[1] - before.workers[1]) / frames;
    state.counters["workers_cpu_ms"] =
        (after.workers[0] + after.workers[1] - before.workers[0] - before.workers[1]) / frames;
    state.counters["rest_cpu_ms"] = (after.rest - before.rest) / frames;
    state.counters["finish_ms"] = finish / frames;
    state.counters["workers"] = pool.getWorkerCount() > 0 && pool.isRunning() ? pool.getWorkerCount() : 0;
    state.counters["particles"] = static_cast<double>([&] {
        size_t n = 0;
        ParticleGrid* grid = board->getGrid();
        for (uint32_t i = 0; i < grid->getHashCellCount(); ++i) n += grid->getSpatialCell(i).particles.size();
        return n;
    }());
    state.counters["creatures"] =
        static_cast<double>(board->getEntityManager()->getEntitiesByType(StringHash("PatrolBeetle")).size());
    state.counters["load"] = getloadavg(load, 1) == 1 ? load[0] : -1.0;
    // The game's own pool again for what runs next.
    pool.stop();
    pool.start();
}
// Every size the new-world dialog offers: each preset's named sizes (gui/editor/CreateWorld.cpp),
// then the arrows' extremes, where only a "Runner" world passes 300 on a side: 120000 cells at
// 10 rows (the board makes it 80 high) or at 10 columns.
void worldSizes(benchmark::internal::Benchmark* b)
{
    const int sizes[][2] = {{48, 27},   {60, 40},  {72, 36},   {96, 48},   {120, 80},   {192, 96},
                            {240, 160}, {300, 80}, {80, 300},  {120, 300}, {480, 80},   {80, 480},
                            {300, 300}, {800, 50}, {1600, 50}, {2400, 50}, {12000, 80}, {10, 12000}};
    for (int workers : {2, 0}) {
        for (const auto& size : sizes) b->Args({size[0], size[1], workers});
    }
}
BENCHMARK(BM_LargestWorldFrame)
    ->ArgNames({"w", "h", "workers"})
    ->Apply(worldSizes)
    ->Iterations(600)
    ->Unit(benchmark::kMillisecond);

} // namespace
