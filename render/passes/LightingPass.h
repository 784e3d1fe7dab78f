#pragma once

#include "render/passes/RenderPass.h"

namespace cocos2d {
class GLProgram;
}

// Lights the scene: the scene target combined with the sunlight mask, the light map and the
// cell effects into the swap target, which the passes after it work on. This form makes the
// lit-scene draw with the sun's intensity at 0 (lights off): the scene reaches the swap target
// as it was drawn. The sunlight walk and the omni lights come with the rest of the pass.
class LightingPass : public RenderPass {
public:
    LightingPass() = default;
    ~LightingPass() override;

    void init(GameRender& layer) override;
    void render(GameRender& layer) override;

    cocos2d::GLProgram* getDirectionalProgram() const { return directionalProgram; }

    // Set by the render layer from its lights toggle.
    bool lightsOn = false;
    bool softShadows = false;
    float directionalIntensity = 0.2f;
    float sunLevel = 255.0f;

private:
    cocos2d::GLProgram* directionalProgram = nullptr;
};
