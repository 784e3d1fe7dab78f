// Filling the per-cell layers from the grid on the worker pool: the cell job over a 400 x 230
// window and over a whole 1024 x 512 board at 0, 50 and 100 % occupancy, and the mini-map job
// at 1024 x 512 and 2048 x 1024, each with 1 and 2 workers. CPU only (no GL).
#include <benchmark/benchmark.h>

#include <memory>

#include "GameElements.h"
#include "foundation/ThreadsManager.h"
#include "render/CellTextureFill.h"
#include "world/ParticleGrid.h"

namespace {

// A board whose cells hold sand or water at the given percentage.
std::unique_ptr<GameBoard> boardAt(uint32_t w, uint32_t h, int percent)
{
    auto board = newElementBoard(w, h, 5);
    ParticleGrid* grid = board->getGrid();
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            if (int(qz::tools::rand() % 100) < percent) grid->addParticle(x, y, (x + y) % 2 == 0 ? "Sand" : "Water");
    grid->commitChanges(true);
    return board;
}

void useWorkers(int count)
{
    ThreadsManager& pool = ThreadsManager::getInstance();
    pool.stop();
    pool.startWith(unsigned(count));
}

// Args: window width, window height, occupancy percent, workers.
void CellFill(benchmark::State& state)
{
    const uint32_t w = 1024, h = 512;
    static std::unique_ptr<GameBoard> boards[3];
    const int percent = int(state.range(2));
    std::unique_ptr<GameBoard>& board = boards[percent / 50];
    if (!board) board = boardAt(w, h, percent);
    useWorkers(int(state.range(3)));
    auto color = DataTexture::create(w, h), material = DataTexture::create(w, h);
    auto effect = DataTexture::create(w, h), foreground = DataTexture::create(w, h);
    const cellfill::Layers layers{color.get(), material.get(), effect.get(), foreground.get()};
    const cellfill::Sources sources{board->getGrid(), board->getElectroField(), board->getTemperature()};
    const uint32_t ww = uint32_t(state.range(0)), wh = uint32_t(state.range(1));
    const VisibleCells cells{300, 100, 300 + ww - 1, 100 + wh - 1};
    const VisibleCells window = ww >= w ? VisibleCells{0, 0, w - 1, h - 1} : cells;
    for (auto _ : state) {
        cellfill::prepareWindows(layers, window);
        cellfill::fillCells(layers, sources, window);
        benchmark::DoNotOptimize(color->data());
    }
    state.counters["workers"] = double(ThreadsManager::getInstance().getWorkerCount());
    state.SetItemsProcessed(int64_t(state.iterations()) * (window.maxX - window.minX + 1) *
                            (window.maxY - window.minY + 1));
    ThreadsManager::getInstance().stop();
}
BENCHMARK(CellFill)
    ->ArgsProduct({{400}, {230}, {0, 50, 100}, {1, 2}})
    ->ArgsProduct({{1024}, {512}, {0, 50, 100}, {1, 2}})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// Args: board width, board height, workers.
void MiniMap(benchmark::State& state)
{
    const uint32_t w = uint32_t(state.range(0)), h = uint32_t(state.range(1));
    auto board = boardAt(w, h, 50);
    useWorkers(int(state.range(2)));
    auto picture = DataTexture::create(w, h);
    const cellfill::Sources sources{board->getGrid(), board->getElectroField(), nullptr};
    for (auto _ : state) {
        cellfill::fillMiniMap(*picture, sources);
        benchmark::DoNotOptimize(picture->data());
    }
    state.counters["workers"] = double(ThreadsManager::getInstance().getWorkerCount());
    state.SetItemsProcessed(int64_t(state.iterations()) * w * h);
    ThreadsManager::getInstance().stop();
}
BENCHMARK(MiniMap)
    ->ArgsProduct({{1024}, {512}, {1, 2}})
    ->ArgsProduct({{2048}, {1024}, {1, 2}})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

} // namespace
