// Board tools: a 1000-point brush drag of size 6 across a 1024 x 512 board, the game events of
// every point posted to a listening outbox, and the same drag erasing; the bucket's and the
// replace tool's whole-board fills and conversions. Single-threaded (main thread only; no
// worker runs).
#include <benchmark/benchmark.h>

#include <memory>

#include "GameElements.h"
#include "foundation/Device.h"
#include "foundation/GameEvents.h"
#include "modes/GameModeCreate.h"
#include "modes/tools/GameBoardToolBrush.h"
#include "modes/tools/GameBoardToolBucket.h"
#include "modes/tools/GameBoardToolReplace.h"
#include "world/ParticleGrid.h"

namespace {

using Point = qz::tools::Vector2<float>;

// The brush with its stroke queue open to the benchmark.
class DraggedBrush : public GameBoardToolBrush {
public:
    void queue(const Point& point) { touchPoints.push_back(point); }
    void flush() { flushTouchPoints(); }
};

constexpr int kPoints = 1000;

// Args: 0 paint, 1 erase.
void BrushDrag(benchmark::State& state)
{
    installGameElements();
    device::setScreenSizeInPixels(1152, 648);
    GameModeCreate mode;
    if (!mode.createGameBoard(1024, 512)) {
        state.SkipWithError("no board");
        return;
    }
    GameMode::setCurrent(&mode);
    ParticleGrid* grid = mode.getBoard()->getGrid();
    int64_t delivered = 0;
    GameEventOutbox::getInstance().subscribe(&delivered, [&delivered](const StringHash&) { ++delivered; });

    DraggedBrush brush;
    brush.setElement(StringHash("Sand"));
    brush.setBrushSize(6);
    const bool erase = state.range(0) == 1;
    brush.setEraseMode(erase);
    // A drag from the lower left to the upper right, one point about every cell.
    for (auto _ : state) {
        state.PauseTiming();
        grid->clear();
        if (erase) {
            for (uint32_t y = 0; y < 512; ++y)
                for (uint32_t x = 0; x < 1024; ++x) grid->addParticle(x, y, "Sand");
        }
        state.ResumeTiming();
        for (int i = 0; i < kPoints; ++i) {
            brush.queue(Point(10.0f + float(i), 60.0f + 0.39f * float(i)));
        }
        brush.flush();
    }
    state.counters["ns_per_point"] = benchmark::Counter(double(state.iterations()) * kPoints,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["events_per_point"] = double(delivered) / (double(state.iterations()) * kPoints);
    GameEventOutbox::getInstance().unsubscribe(&delivered);
    GameMode::setCurrent(nullptr);
}
BENCHMARK(BrushDrag)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The bucket and the replace tool on a 1024 x 512 board. Args: 0 the bucket filling the empty
// board from one cell, 1 the bucket converting a full board of sand (one patch) to water, 2 the
// replace tool doing the same conversion over the whole board.
void WholeBoardFill(benchmark::State& state)
{
    installGameElements();
    device::setScreenSizeInPixels(1152, 648);
    GameModeCreate mode;
    if (!mode.createGameBoard(1024, 512)) {
        state.SkipWithError("no board");
        return;
    }
    GameMode::setCurrent(&mode);
    ParticleGrid* grid = mode.getBoard()->getGrid();
    GameBoardToolBucket bucket;
    GameBoardToolReplace replace;
    const int64_t which = state.range(0);
    GameBoardTool& tool = which == 2 ? static_cast<GameBoardTool&>(replace) : bucket;
    tool.setElement(StringHash(which == 0 ? "Sand" : "Water"));
    for (auto _ : state) {
        state.PauseTiming();
        grid->clear();
        if (which != 0) {
            for (uint32_t y = 0; y < 512; ++y)
                for (uint32_t x = 0; x < 1024; ++x) grid->addParticle(x, y, "Sand");
        }
        state.ResumeTiming();
        tool.applyAt(Point(512.5f, 256.5f));
    }
    state.counters["ns_per_cell"] = benchmark::Counter(double(state.iterations()) * 1024.0 * 512.0,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    GameMode::setCurrent(nullptr);
}
BENCHMARK(WholeBoardFill)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
