/*
 * Passes light queries to a counter whose sample window is set at construction.
 */
#include "render/LightCounterProbe.h"

LightCounterProbe::LightCounterProbe(uint32_t width, uint32_t height)
{
    counter.setSampleSize(width, height);
}

uint8_t LightCounterProbe::getLight(const GameBoard& board, const Vec2f& point) const
{
    return counter.getLight(board, point);
}
