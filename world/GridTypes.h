#pragma once

#include <cmath>
#include <cstdint>

// Small value types shared by the grid, its particles and the passes that read them.

struct Vec2f {
    float x = 0.0f;
    float y = 0.0f;
    bool operator==(const Vec2f& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Vec2f& o) const { return !(*this == o); }
};

// A cell of the grid: column x, row y (row 0 is the bottom row).
struct CellCoord {
    uint32_t x = 0;
    uint32_t y = 0;
    bool operator==(const CellCoord& o) const { return x == o.x && y == o.y; }
    bool operator!=(const CellCoord& o) const { return !(*this == o); }
};

// Four colour bytes in the order the renderer copies them.
struct ParticleColor {
    uint8_t r = 255;
    uint8_t g = 0;
    uint8_t b = 255;
    uint8_t a = 255;
    bool operator==(const ParticleColor& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const ParticleColor& o) const { return !(*this == o); }
};

// The camera's visible cell rectangle: min x, min y, max x, max y (the max ends exclusive).
struct CellRect {
    int32_t x0 = 0;
    int32_t y0 = 0;
    int32_t x1 = 0;
    int32_t y1 = 0;
};

// Converts a float coordinate to a cell index the way the grid does: truncation through a
// signed integer, so a negative coordinate wraps to a very large unsigned value (which every
// grid operation then treats as outside). NaN and infinities count as outside as well.
inline uint32_t toCellIndex(float v)
{
    // One comparison keeps out NaN, the infinities and everything of 2^32 or more either way.
    if (!(std::fabs(v) < 4294967296.0f)) return UINT32_MAX;
    return static_cast<uint32_t>(static_cast<int64_t>(v));
}

// Same as toCellIndex, but on the floor of the value (for positions inside a cell).
inline uint32_t floorToCellIndex(float v)
{
    if (!(std::fabs(v) < 4294967296.0f)) return UINT32_MAX;
    // The truncation, one lower where it went up (a negative value with a fraction). A value of
    // 2^24 or more has no fraction, so the truncation converts back exactly.
    const int64_t truncated = static_cast<int64_t>(v);
    return static_cast<uint32_t>(truncated - (static_cast<float>(truncated) > v ? 1 : 0));
}
