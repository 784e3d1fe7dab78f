#pragma once

#include <cstdint>
#include <map>

// A laser beam as the entities pass draws it: a textured quad from start to end with glowing
// caps. The laser components own and fill it and register it with the render layer
// (GameRender::registerLaser) while the beam is on.
struct LaserDrawable {
    float width = 1.0f; // cells
    uint8_t colour[4] = {255, 255, 255, 255};
    float start[3] = {0.0f, 0.0f, 0.0f}; // board cells; x and y are drawn
    float end[3] = {0.0f, 0.0f, 0.0f};
    // Chooses the way the animated overlay scrolls.
    bool overlayFlag = false;
    // One round cap per entry: a live point (two floats, the drawable's own start or end) and
    // its size.
    std::map<const float*, float> caps;

    void setCap(const float* point, float size) { caps[point] = size; }
    void removeCap(const float* point) { caps.erase(point); }
    bool hasCap(const float* point) const { return caps.count(point) != 0; }
};
