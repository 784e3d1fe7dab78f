#pragma once

class GameRender;

// One drawing step of the world view. The render layer makes each pass, initialises it once
// with itself and asks it to render once a frame, in a fixed order. A pass reads and writes the
// layer's targets, framebuffers, meshes, programs, matrices and toggles directly.
class RenderPass {
public:
    virtual ~RenderPass() = default;
    // Programs, textures, uniform locations; called once, right after the pass is made.
    virtual void init(GameRender& layer) = 0;
    // This frame's drawing.
    virtual void render(GameRender& layer) = 0;
};
