#pragma once

#include "render/passes/RenderPass.h"

namespace cocos2d {
class GLProgram;
}

// The mini-map picture drawn into the game mode's mini-map widget on the final picture, as large as
// the widget's area allows with the board's proportions kept. Runs last, while the mini-map shows.
class NavigationMapPass : public RenderPass {
public:
    NavigationMapPass() = default;
    ~NavigationMapPass() override;

    void init(GameRender& layer) override;
    void render(GameRender& layer) override;

private:
    cocos2d::GLProgram* program = nullptr;
    int vertexOffsetLocation = -1;
    int vertexScaleLocation = -1;
};
