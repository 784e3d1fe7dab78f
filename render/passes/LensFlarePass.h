#pragma once

#include "math/Vec2.h"
#include "render/passes/PassValues.h"
#include "render/passes/RenderPass.h"

namespace cocos2d {
class GLProgram;
class Texture2D;
} // namespace cocos2d

// A chain of thirteen flare sprites from the sun (or moon) towards the middle of the view, over the
// final picture. How much of the sun the glow image still shows is measured first into the
// light-data target's first texel; the elements appear with it. The flare fades in at noon and
// midnight and out at other hours. Runs after the combiner while lens flares are on.
class LensFlarePass : public RenderPass {
public:
    static constexpr const char* DAY_PICTURE = "GameResources/Graphics/Rendering/lensFlare.png";
    static constexpr const char* NIGHT_PICTURE = "GameResources/Graphics/Rendering/lensFlareNight.png";

    LensFlarePass() = default;
    ~LensFlarePass() override;

    void init(GameRender& layer) override;
    void render(GameRender& layer) override;

    // The sun or moon, relative to the camera's position; sets isDay.
    cocos2d::Vec3 skyLightPosition(GameRender& layer);
    // Moves the intensity towards 1 at hour 12 or 0 (24) and towards 0 otherwise; false when it has
    // faded out and nothing is drawn this frame.
    bool updateFade(uint32_t hour, float dt);

    float flareIntensity = 1.0f;
    float flareFade = passvalues::FLARE_FADE_SPEED;
    bool isDay = true;

    // The chain drawn by the last frame (for checks).
    const std::array<passvalues::FlareElement, passvalues::FLARE_ELEMENTS>& lastChain() const { return chain; }

private:
    cocos2d::Texture2D* lensFlareTexture = nullptr;
    cocos2d::Texture2D* lensFlareNightTexture = nullptr;
    cocos2d::GLProgram* visibilityProgram = nullptr;
    cocos2d::GLProgram* flareProgram = nullptr;
    int sunCenterLocation = -1;
    int sunSizeLocation = -1;
    int sunLocation = -1;
    int uvSizeLocation = -1;
    int uvPosLocation = -1;
    int vertexScaleLocation = -1;
    int vertexOffsetLocation = -1;
    int visLevelLocation = -1;
    int intensityLocation = -1;
    std::array<passvalues::FlareElement, passvalues::FLARE_ELEMENTS> chain{};
};
