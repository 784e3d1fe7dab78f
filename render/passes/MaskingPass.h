#pragma once

#include "render/passes/RenderPass.h"

namespace cocos2d {
class GLProgram;
}

// Draws a per-pixel mask of the visible cells into the aux target, from the colour, material and
// effect layers: red where a cell is liquid, green how far waves may move the picture, blue the top
// of a liquid's surface, alpha where something opaque fills the cell. The water, waves and
// light-scattering passes read it. Leaves blending off.
class MaskingPass : public RenderPass {
public:
    MaskingPass() = default;
    ~MaskingPass() override;

    void init(GameRender& layer) override;
    void render(GameRender& layer) override;

    cocos2d::GLProgram* getProgram() const { return program; }

private:
    cocos2d::GLProgram* program = nullptr;
};
