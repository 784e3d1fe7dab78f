#pragma once

#include "world/GridTypes.h"

// A light record of a board, read by the lighting pass. Glowing elements and light
// components create them; the board owns them.
struct OmniLight {
    bool active = true;
    float size = 0.0f;
    Vec2f centre;
    ParticleColor colour;
};
