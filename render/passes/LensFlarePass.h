#pragma once

#include "render/passes/RenderPass.h"

// The lens flares of the sun and moon (only while lens flares are on).
// It has nothing to draw yet: init and render leave everything as they find it.
class LensFlarePass : public RenderPass {
public:
    void init(GameRender&) override {}
    void render(GameRender&) override {}
};
