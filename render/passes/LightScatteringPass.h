#pragma once

#include "math/Vec2.h"
#include "render/passes/PassValues.h"
#include "render/passes/RenderPass.h"

namespace cocos2d {
class GLProgram;
class Texture2D;
} // namespace cocos2d

// The sun by day and the moon by night as a glowing sprite, cut away where the last frame's mask
// shows solid cells, and the god rays drawn from it, composed with the background (which was drawn
// into the swap target) into the scene target. Runs right after the background while backgrounds
// and scattering are both on. The rays fade in over ten seconds after the pass is made, whether the
// game is paused or not.
class LightScatteringPass : public RenderPass {
public:
    static constexpr const char* DAY_PICTURE = "GameResources/Graphics/Rendering/raySrc.png";
    static constexpr const char* NIGHT_PICTURE = "GameResources/Graphics/Rendering/raySrcNight.png";

    LightScatteringPass() = default;
    ~LightScatteringPass() override;

    void init(GameRender& layer) override;
    void render(GameRender& layer) override;

    // The sun or moon, relative to the camera's position, for the board's clock and the camera's
    // view; sets isDay.
    cocos2d::Vec3 skyLightPosition(GameRender& layer);
    // The same for any pass: the sun or moon of the board on screen, seen by its camera.
    static passvalues::SkyLight skyLightOf(GameRender& layer);

    float scatterIntensity = 0.0f;
    float scatterScale = 0.25f;
    cocos2d::Vec2 sourceSize{passvalues::SCATTER_SOURCE_SIZE, passvalues::SCATTER_SOURCE_SIZE};
    bool isDay = true;

private:
    cocos2d::Texture2D* raySourceTexture = nullptr;
    cocos2d::Texture2D* raySourceNightTexture = nullptr;
    cocos2d::GLProgram* scatterProgram = nullptr;
    cocos2d::GLProgram* combinerProgram = nullptr;
    cocos2d::GLProgram* spriteProgram = nullptr;
    int lightPositionLocation = -1;
    int intensityLocation = -1;
    int vertexOffsetLocation = -1;
    int vertexScaleLocation = -1;
};
