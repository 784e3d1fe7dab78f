#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "render/passes/RenderPass.h"

namespace cocos2d {
class GLProgram;
}

// A laser beam drawn by the entities pass; the laser components own and fill it and register
// it with the render layer.
struct LaserBeam {
    float width = 1.0f;
    uint8_t color[4] = {255, 255, 255, 255};
    float start[3] = {0.0f, 0.0f, 0.0f};
    float end[3] = {0.0f, 0.0f, 0.0f};
    uint8_t reversed = 0;
    // One impact circle per entry: a live position (two floats) and its scale.
    std::map<const float*, float> impacts;
};

// The first pass after the background: the board's entities drawn through their render
// components with one shared program, into the glow image and then into the scene, whose
// framebuffer it leaves bound for the main pass. Keeps the list of lasers in registration order.
// This form draws the entities; beams and rays come with their programs.
class EntitiesPass : public RenderPass {
public:
    EntitiesPass() = default;
    ~EntitiesPass() override;

    void init(GameRender& layer) override;
    void render(GameRender& layer) override;

    cocos2d::GLProgram* getEntityProgram() const { return entityProgram; }

    std::vector<LaserBeam*> lasers;

private:
    cocos2d::GLProgram* entityProgram = nullptr;
};
