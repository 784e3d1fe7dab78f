/*
 * Works out how much light reaches a cell, from a ready picture of the light or by walking the
 * cells above it. The two query methods return 0 at night or without a grid, then take the mask
 * when the configuration chose it and lightMaskFor returns one, and otherwise the column walk. The
 * chosen sampler is shared state, set at construction and refreshed by the configuration event. A
 * query outside the drawn columns also asks the render layer to widen its picture, so queries can
 * affect later frames.
 */
#include "render/LightCounter.h"

#include <algorithm>
#include <cmath>

#include "foundation/ConfigManager.h"
#include "foundation/JSONNode.h"
#include "render/GameRender.h"
#include "world/GameBoard.h"
#include "world/Particle.h"
#include "world/ParticleGrid.h"

namespace {

float configNumber(const char* path, float fallback)
{
    const qz::tools::JSONNode* node = ConfigManager::get(path);
    return node != nullptr ? static_cast<float>(node->as_double()) : fallback;
}

// The light picture the render layer last drew for this board, for a read of columns
// [left, right); empty while none draws it, or when it drew only the columns the camera shows
// and the read goes beyond them: the layer then draws every column from the next frame on.
LightMaskView lightMaskFor(const GameBoard& board, int64_t left, int64_t right)
{
    GameRender* layer = GameRender::current;
    if (layer == nullptr || layer->getBoard() != &board || !layer->lightMask) {
        return {};
    }
    const AlphaDataTexture& mask = *layer->lightMask;
    // The columns sampleMaskWindow reads.
    const int64_t x0 = std::max<int64_t>(left, 0);
    const int64_t x1 = std::min<int64_t>(std::min(board.getWidth(), mask.getWidth()), right);
    // The drawn range is half-open: with columns 10 to 50 drawn, a read of [48, 50) passes and
    // [48, 51) does not. An empty read passes too, and its average is 0.
    if (x1 > x0 && (x0 < int64_t(layer->lightMaskFrom) || x1 > int64_t(layer->lightMaskTo))) {
        layer->lightMaskWanted = true;
        return {};
    }
    return {mask.data(), mask.getStorageWidth(), mask.getWidth(), mask.getHeight()};
}

// A board coordinate truncated to its cell; far-away points stay far away without overflowing.
int32_t cellOf(float v)
{
    // NaN has no integer value to cast to, so it maps to -1, a column and row outside the grid.
    if (!(v == v)) {
        return -1;
    }
    // The limits fit an int32_t, and the cast cuts toward zero: 7.9 gives 7 and -0.5 gives 0.
    return static_cast<int32_t>(std::clamp(v, -1.0e9f, 1.0e9f));
}

uint8_t occlusionOf(const Particle* particle)
{
    return particle != nullptr ? particle->occlusion : 0;
}

} // namespace

LightCounter::LightCounter()
{
    subscribe();
}

LightCounter::LightCounter(qz::tools::GlobalNotifier& notifierToUse) : GlobalListener(notifierToUse)
{
    subscribe();
}

LightCounter::~LightCounter()
{
    notifier().removeListenerFromAllEvents(this);
}

void LightCounter::subscribe()
{
    notifier().addListener(this, CONFIGURATION_EVENT);
    // The first choice is made at once, so that queries do not depend on an event having arrived.
    chooseSampler();
}

void LightCounter::onEvent(const std::string& name, const qz::tools::Any&)
{
    if (name == CONFIGURATION_EVENT) {
        chooseSampler();
    }
}

void LightCounter::chooseSampler()
{
    sampler = configNumber("rendering-user/lights-enabled", 1.0f) != 0.0f ? Sampler::Mask : Sampler::Column;
}

void LightCounter::setSampleSize(uint32_t width, uint32_t height)
{
    sampleWidth = std::max<uint32_t>(width, 1);
    sampleHeight = std::max<uint32_t>(height, 1);
}

float LightCounter::solidThreshold()
{
    // Read once per run: a later configuration event can change the sampler but not this value.
    static const float threshold = configNumber("rendering/particle-lighting-solid-threshold", 250.0f);
    return threshold;
}

uint8_t LightCounter::getLight(const GameBoard& board, const Vec2f& point) const
{
    if (board.getClock().isNight() || board.getGrid() == nullptr) {
        return 0;
    }
    const int32_t x = cellOf(point.x);
    const int32_t y = cellOf(point.y);
    if (sampler == Sampler::Mask) {
        const int64_t half = sampleWidth / 2;
        // These are the columns sampleMask reads, so the coverage check matches the read: x = 10
        // and width 5 give [8, 13).
        const LightMaskView mask = lightMaskFor(board, int64_t(x) - half, int64_t(x) + half + 1);
        if (mask.bytes != nullptr) {
            return sampleMask(mask, board.getWidth(), board.getHeight(), x, y, sampleWidth, sampleHeight);
        }
    }
    return sampleColumn(*board.getGrid(), board.getWidth(), board.getHeight(), x, y);
}

uint8_t LightCounter::getLightOver(const GameBoard& board, int32_t x0, int32_t y0, int32_t x1, int32_t y1) const
{
    if (board.getClock().isNight() || board.getGrid() == nullptr) {
        return 0;
    }
    if (sampler == Sampler::Mask) {
        const LightMaskView mask = lightMaskFor(board, x0, x1);
        if (mask.bytes != nullptr) {
            return sampleMaskWindow(mask, board.getWidth(), board.getHeight(), x0, y0, x1, y1);
        }
    }
    // Summed in 64 bits so that large bounds cannot overflow; [4, 9) gives column 6.
    const int32_t column = static_cast<int32_t>((int64_t(x0) + int64_t(x1)) / 2);
    return sampleColumn(*board.getGrid(), board.getWidth(), board.getHeight(), column, y0);
}

uint8_t LightCounter::sampleMask(const LightMaskView& mask, uint32_t gridWidth, uint32_t gridHeight, int32_t x,
                                 int32_t y, uint32_t sampleW, uint32_t sampleH)
{
    // Columns x - half … x + half, rows y … y + height - 1.
    const int64_t half = sampleW / 2;
    return sampleMaskWindow(mask, gridWidth, gridHeight, int64_t(x) - half, y, int64_t(x) + half + 1,
                            int64_t(y) + sampleH);
}

uint8_t LightCounter::sampleMaskWindow(const LightMaskView& mask, uint32_t gridWidth, uint32_t gridHeight, int64_t left,
                                       int64_t bottom, int64_t right, int64_t top)
{
    // Kept on the grid and the mask: nothing outside either is read.
    const int64_t width = std::min(gridWidth, mask.width);
    const int64_t height = std::min(gridHeight, mask.height);
    const int64_t x0 = std::max<int64_t>(left, 0);
    const int64_t x1 = std::min<int64_t>(width, right);
    const int64_t y0 = std::max<int64_t>(bottom, 0);
    const int64_t y1 = std::min<int64_t>(height, top);
    // This also keeps the cell count in the division below above zero.
    if (x1 <= x0 || y1 <= y0) {
        return 0;
    }
    uint64_t sum = 0;
    for (int64_t row = y0; row < y1; ++row) {
        const uint8_t* line = mask.bytes + size_t(row) * mask.stride;
        for (int64_t column = x0; column < x1; ++column) {
            sum += line[column];
        }
    }
    // The mean is rounded down: cells of 100 and 101 give 100.
    return static_cast<uint8_t>(sum / uint64_t((x1 - x0) * (y1 - y0)));
}

// Starts from 255 and subtracts the occlusion of the cell itself and of each one above it, so
// occlusions of 100 and 20 leave 135. A start above the top row has nothing to subtract and gives
// 255.
uint8_t LightCounter::sampleColumn(const ParticleGrid& grid, uint32_t gridWidth, uint32_t gridHeight, int32_t x,
                                   int32_t y)
{
    const float threshold = solidThreshold();
    int64_t light = 255;
    // Rows below the grid, and every row of a column beside it, hold the outside particle.
    const int64_t top = int64_t(gridHeight) - 1;
    const bool columnInside = x >= 0 && uint32_t(x) < gridWidth;
    const int64_t rows = std::max<int64_t>(top - y + 1, 0);
    // With height 10 and y = -3, rows is 13: a column inside the grid takes 3 of them from the
    // outside particle, one beside it all 13.
    const int64_t outsideRows = columnInside ? std::min<int64_t>(std::max<int64_t>(-int64_t(y), 0), rows) : rows;
    if (outsideRows > 0) {
        const uint8_t occlusion = occlusionOf(grid.getOutside());
        if (float(occlusion) > threshold) {
            return 0;
        }
        light = std::max<int64_t>(0, light - int64_t(occlusion) * outsideRows);
    }
    if (columnInside) {
        for (int64_t row = std::max<int64_t>(y, 0); row <= top; ++row) {
            const uint8_t occlusion = occlusionOf(grid.getParticle(uint32_t(x), uint32_t(row)));
            // A cell over the threshold blocks outright: at 250, an occlusion of 250 still leaves
            // 5 of 255, while 251 gives 0.
            if (float(occlusion) > threshold) {
                return 0;
            }
            light = std::max<int64_t>(0, light - occlusion);
        }
    }
    return static_cast<uint8_t>(light);
}
