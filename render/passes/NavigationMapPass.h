#pragma once

#include "render/passes/RenderPass.h"

// The mini-map picture in its widget's rectangle (only while the mini-map shows).
// It has nothing to draw yet: init and render leave everything as they find it.
class NavigationMapPass : public RenderPass {
public:
    void init(GameRender&) override {}
    void render(GameRender&) override {}
};
