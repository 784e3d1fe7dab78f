#pragma once

#include "render/passes/RenderPass.h"

// The sun or moon with its light shafts (only while scattering is on).
// It has nothing to draw yet: init and render leave everything as they find it.
class LightScatteringPass : public RenderPass {
public:
    void init(GameRender&) override {}
    void render(GameRender&) override {}
};
