#pragma once

#include <cstdint>
#include <map>

// A laser beam drawn by the entities pass with glowing impact circles. The laser components
// own and fill it and register it with the render layer (GameRender::registerLaser).
struct LaserBeam {
    float width = 1.0f; // cells
    uint8_t color[4] = {255, 255, 255, 255};
    float start[3] = {0.0f, 0.0f, 0.0f}; // board cells; x and y are drawn
    float end[3] = {0.0f, 0.0f, 0.0f};
    // The beam's animation runs backwards.
    uint8_t reversed = 0;
    // One impact circle per entry: a live position (two floats) and its scale.
    std::map<const float*, float> impacts;
};
