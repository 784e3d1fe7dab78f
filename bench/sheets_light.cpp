// Reading a 512 × 512 sprite sheet (plain and run-length coded) and light levels at board
// points with each sampler, on a 1024 × 512 board whose lower half is occupied.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "GameElements.h"
#include "foundation/ConfigManager.h"
#include "pictures/PFG.h"
#include "render/LightCounter.h"
#include "world/Particle.h"
#include "world/ParticleGrid.h"

namespace {

void putInt(std::string& out, int32_t v)
{
    for (int shift = 0; shift < 32; shift += 8) out.push_back(char((uint32_t(v) >> shift) & 0xFFu));
}

// A 512 × 512 sheet of 64 frames of 64 × 64: bands of colour with some partial alpha.
std::string sheetBytes(bool runLength)
{
    const int32_t side = 512;
    const int32_t frame = 64;
    std::string out;
    putInt(out, 2);
    putInt(out, runLength ? 2 : 0);
    putInt(out, (side / frame) * (side / frame));
    for (int32_t y = 0; y < side; y += frame) {
        for (int32_t x = 0; x < side; x += frame) {
            out += "Frame" + std::to_string(y / frame * 8 + x / frame);
            out.push_back('\0');
            for (int32_t v : {x, y, frame, frame, frame / 2, frame}) putInt(out, v);
        }
    }
    putInt(out, side);
    putInt(out, side);
    for (int32_t y = 0; y < side; ++y) {
        for (int32_t x = 0; x < side;) {
            const uint8_t r = uint8_t(x / 16 * 16), g = uint8_t(y), b = 90, a = (x / 32) % 3 == 0 ? 128 : 255;
            if (runLength) {
                const int32_t n = 16;
                out.push_back(char(n));
                x += n;
            } else {
                ++x;
            }
            out.push_back(char(r));
            out.push_back(char(g));
            out.push_back(char(b));
            out.push_back(char(a));
        }
    }
    return out;
}

void LoadSheet512(benchmark::State& state)
{
    const std::string bytes = sheetBytes(state.range(0) != 0);
    for (auto _ : state) {
        PFG sheet;
        benchmark::DoNotOptimize(sheet.loadFromData(bytes, "bench.pfg"));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
    state.SetLabel(state.range(0) != 0 ? "run-length" : "plain");
}
BENCHMARK(LoadSheet512)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// 1024 × 512 cells, rows 0..255 filled with occluding cells (occlusion 0..40).
std::unique_ptr<GameBoard> litBoard()
{
    auto board = newElementBoard(1024, 512, 7);
    board->getClock().setHour(12);
    ParticleGrid* grid = board->getGrid();
    for (uint32_t y = 0; y < 256; ++y) {
        for (uint32_t x = 0; x < 1024; ++x) {
            if (Particle* p = grid->addParticle(x, y, "Glass")) p->occlusion = uint8_t((x * 7 + y * 13) % 41);
        }
    }
    return board;
}

// Sample points spread over the board, half of them in the filled part.
std::vector<Vec2f> samplePoints()
{
    std::vector<Vec2f> points;
    for (uint32_t i = 0; i < 4096; ++i) points.push_back({float((i * 2654435761u) % 1024), float((i * 40503u) % 512)});
    return points;
}

void GetLightColumn(benchmark::State& state)
{
    ConfigManager::clearForTesting();
    ConfigManager::LoadConfigManagerFile(R"({"lights-enabled": 0})", "rendering-user");
    auto board = litBoard();
    LightCounter counter;
    const std::vector<Vec2f> points = samplePoints();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(counter.getLight(*board, points[i++ % points.size()]));
    }
}
BENCHMARK(GetLightColumn);

void GetLightMask(benchmark::State& state)
{
    // The lighting pass's mask for the same board (storage 1024 × 512), sampled 3 × 2 as the
    // mud and dark-stone elements do.
    std::vector<uint8_t> bytes(1024 * 512);
    for (size_t k = 0; k < bytes.size(); ++k) bytes[k] = uint8_t(k * 31 % 251);
    const LightMaskView mask{bytes.data(), 1024, 1024, 512};
    const std::vector<Vec2f> points = samplePoints();
    size_t i = 0;
    for (auto _ : state) {
        const Vec2f& p = points[i++ % points.size()];
        benchmark::DoNotOptimize(LightCounter::sampleMask(mask, 1024, 512, int32_t(p.x), int32_t(p.y) + 1, 3, 2));
    }
}
BENCHMARK(GetLightMask);

} // namespace
