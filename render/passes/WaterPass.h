#pragma once

#include "render/passes/RenderPass.h"

// Light rays through liquids (only while textured areas are on).
// It has nothing to draw yet: init and render leave everything as they find it.
class WaterPass : public RenderPass {
public:
    void init(GameRender&) override {}
    void render(GameRender&) override {}
};
