#pragma once

#include "render/passes/RenderPass.h"

// Wave distortion of liquids and heat shimmer in hot worlds (only while distortion is on).
// It has nothing to draw yet: init and render leave everything as they find it.
class WavesPass : public RenderPass {
public:
    void init(GameRender&) override {}
    void render(GameRender&) override {}
};
