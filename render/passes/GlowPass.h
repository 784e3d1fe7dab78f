#pragma once

#include "render/passes/RenderPass.h"

// The nine-tap blur of the glow image (only while glow is on).
// It has nothing to draw yet: init and render leave everything as they find it.
class GlowPass : public RenderPass {
public:
    void init(GameRender&) override {}
    void render(GameRender&) override {}
};
