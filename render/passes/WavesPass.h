#pragma once

#include "render/passes/RenderPass.h"

namespace cocos2d {
class GLProgram;
class Texture2D;
} // namespace cocos2d

// Moves the colour-corrected scene with waves where the mask allows (through the swap target),
// then, on boards whose room temperature has reached their "Very Hot Temp", lays a heat shimmer
// over it back into the scene target (only while image-space distortion is on). Both phases stand
// still while the game is paused.
class WavesPass : public RenderPass {
public:
    static constexpr const char* NOISE_PICTURE = "GameResources/Graphics/Rendering/HeatNoise.png";
    static constexpr const char* DISTORT_PICTURE = "GameResources/Graphics/Rendering/HeatDistort.png";

    WavesPass() = default;
    ~WavesPass() override;

    void init(GameRender& layer) override;
    void render(GameRender& layer) override;

    // "u_temperature" of the heat program this frame: 1 once the board's room is very hot.
    float shimmerFor(const GameRender& layer) const;

    float wavePhase = 0.0f;
    float heatPhase = 0.0f;
    float wavePhaseSpeed = 1.0f;
    float heatPhaseSpeed = 1.0f;
    float heatShimmerTemp = 0.0f;

    cocos2d::GLProgram* getWaveProgram() const { return waveProgram; }
    cocos2d::GLProgram* getHeatProgram() const { return heatProgram; }

private:
    cocos2d::Texture2D* heatNoiseTexture = nullptr;
    cocos2d::Texture2D* heatDistortTexture = nullptr;
    cocos2d::GLProgram* waveProgram = nullptr;
    cocos2d::GLProgram* heatProgram = nullptr;
    int phaseLocation = -1;
    int phaseHeatLocation = -1;
    int temperatureLocation = -1;
};
