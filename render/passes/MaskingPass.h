#pragma once

#include "render/passes/RenderPass.h"

// The per-pixel liquid mask of the lit scene, in the aux target.
// It has nothing to draw yet: init and render leave everything as they find it.
class MaskingPass : public RenderPass {
public:
    void init(GameRender&) override {}
    void render(GameRender&) override {}
};
