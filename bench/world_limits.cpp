// Worlds from outside at the size limits: the largest world the game makes and the largest a
// board accepts (twice that) opened from storage, one cell beyond refused, and a world of ten
// million entities refused. Each case reports the heap it needed at its peak ("peak_MB", every
// allocation of the process counted, the file's own bytes included).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <malloc.h>
#include <memory>
#include <new>
#include <string>

#include "GameElements.h"
#include "foundation/Compression.h"
#include "foundation/FileSystem.h"
#include "foundation/GlobalNotifier.h"
#include "modes/GameModePlay.h"
#include "platform/os/OsSystem.h"
#include "world/GameBoard.h"
#include "world/WorldModel.h"

namespace {

std::atomic<size_t> gLive{0};
std::atomic<size_t> gPeak{0};

void noteAllocation(void* block)
{
    if (block == nullptr) return;
    const size_t live = gLive.fetch_add(malloc_usable_size(block)) + malloc_usable_size(block);
    size_t peak = gPeak.load();
    while (live > peak && !gPeak.compare_exchange_weak(peak, live)) {
    }
}

} // namespace

void* operator new(size_t size)
{
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) throw std::bad_alloc();
    noteAllocation(block);
    return block;
}

// The blocks come from malloc in operator new above.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* block) noexcept
{
    if (block == nullptr) return;
    gLive.fetch_sub(malloc_usable_size(block));
    std::free(block);
}
#pragma GCC diagnostic pop

void operator delete(void* block, size_t) noexcept
{
    operator delete(block);
}

namespace {

void useTemporaryStorage()
{
    static bool done = false;
    if (done) return;
    done = true;
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "pixelworld-bench-limits";
    std::filesystem::create_directories(root);
    ::setenv(platform::os::kStorageRootVariable, root.string().c_str(), 1);
    fs::setUserFolder("bench");
}

// A world file in storage holding `board` as its "GameBoard".
WorldModel storeWorld(const std::string& name, const std::string& board)
{
    installGameElements();
    useTemporaryStorage();
    fs::writeFileToStorage(qz::tools::strings::compress(R"({"GameBoard": )" + board + "}"), "Worlds/" + name + ".map");
    WorldModel world;
    world.setTitle(name);
    world.setMapFile(name + ".map");
    world.setFolder("Worlds");
    return world;
}

std::string sizeOnly(uint32_t width, uint32_t height)
{
    return R"({"size": {"width": )" + std::to_string(width) + R"(, "height": )" + std::to_string(height) + "}}";
}

// Opens the world in a play mode every iteration; `held` tells whether it must load.
void openWorld(benchmark::State& state, const WorldModel& world, bool held)
{
    GameModePuzzle mode;
    mode.createGameBoard(1, 1);
    mode.update(0.0f);
    size_t peak = 0;
    for (auto _ : state) {
        gPeak = gLive.load();
        const size_t before = gLive.load();
        if (mode.load(world) != held) state.SkipWithError(held ? "the world did not load" : "the world loaded");
        peak = std::max(peak, gPeak.load() - before);
        state.PauseTiming();
        mode.update(0.0f); // the replaced board goes at the next step
        state.ResumeTiming();
    }
    qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
    state.counters["peak_MB"] = double(peak) / double(1 << 20);
}

void BM_OpenLargestGameWorld(benchmark::State& state)
{
    openWorld(state, storeWorld("largest-game", sizeOnly(12000, 80)), true);
}
BENCHMARK(BM_OpenLargestGameWorld)->Unit(benchmark::kMillisecond);

void BM_OpenLargestAcceptedWorld(benchmark::State& state)
{
    openWorld(state, storeWorld("largest-accepted", sizeOnly(16000, 120)), true);
}
BENCHMARK(BM_OpenLargestAcceptedWorld)->Unit(benchmark::kMillisecond);

void BM_RefuseOneCellBeyond(benchmark::State& state)
{
    openWorld(state, storeWorld("one-beyond", sizeOnly(16000, 121)), false);
}
BENCHMARK(BM_RefuseOneCellBeyond)->Unit(benchmark::kMicrosecond);

void BM_RefuseTheFormerLargestSize(benchmark::State& state)
{
    openWorld(state, storeWorld("former-largest", sizeOnly(16384, 1024)), false);
}
BENCHMARK(BM_RefuseTheFormerLargestSize)->Unit(benchmark::kMicrosecond);

void BM_RefuseTenMillionEntities(benchmark::State& state)
{
    std::string list;
    list.reserve(size_t(30) << 20);
    for (int i = 0; i < 10'000'000; ++i) list += i == 0 ? "{}" : ",{}";
    const std::string board = R"({"size": {"width": 240, "height": 160}, "entities": {"Crate": [)" + list + "]}}";
    list.clear();
    list.shrink_to_fit();
    openWorld(state, storeWorld("ten-million", board), false);
}
BENCHMARK(BM_RefuseTenMillionEntities)->Unit(benchmark::kMillisecond);

} // namespace
