#pragma once

#include "render/passes/RenderPass.h"

namespace cocos2d {
class GLProgram;
class Texture2D;
} // namespace cocos2d

// Light rays moving through liquids, blended over the lit scene in the swap target where the mask
// says there is liquid (only while textured areas are on). The rays swell and fade over four
// seconds and widen as the camera comes closer; they stand still while the game is paused.
class WaterPass : public RenderPass {
public:
    static constexpr const char* RAYS_PICTURE = "GameResources/Graphics/Rendering/FluidRays.png";
    // Phase per second: one swell of the rays takes four seconds.
    static constexpr float PHASE_SPEED = 0.25f;

    WaterPass() = default;
    ~WaterPass() override;

    void init(GameRender& layer) override;
    void render(GameRender& layer) override;

    float waterPhase = 0.0f;

    cocos2d::GLProgram* getProgram() const { return program; }

private:
    cocos2d::Texture2D* fluidRaysTexture = nullptr;
    cocos2d::GLProgram* program = nullptr;
    int rayStrengthLocation = -1;
    int raySizeLocation = -1;
};
