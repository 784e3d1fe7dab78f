#pragma once

#include <cstdint>

#include "elements/LightProbe.h"
#include "render/LightCounter.h"

// The light the growing elements measure, from the render layer's light counter with the
// probe's own sample window.
class LightCounterProbe : public LightProbe {
public:
    LightCounterProbe(uint32_t width, uint32_t height) { counter.setSampleSize(width, height); }
    uint8_t getLight(const GameBoard& board, const Vec2f& point) const override
    {
        return counter.getLight(board, point);
    }
    uint8_t getLightOver(const GameBoard& board, int32_t x0, int32_t y0, int32_t x1, int32_t y1) const override
    {
        return counter.getLightOver(board, x0, y0, x1, y1);
    }

private:
    LightCounter counter;
};
