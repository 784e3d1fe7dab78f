#pragma once

#include "render/passes/RenderPass.h"

// The point sprites of the board's effects.
// It has nothing to draw yet: init and render leave everything as they find it.
class ParticleSystemPass : public RenderPass {
public:
    void init(GameRender&) override {}
    void render(GameRender&) override {}
};
