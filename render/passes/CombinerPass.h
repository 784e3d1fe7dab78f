#pragma once

#include "render/passes/RenderPass.h"

namespace cocos2d {
class GLProgram;
}

class WeatherField;

// Draws the final picture into the framebuffer that was bound when the frame began, inside
// the camera's viewport, with a brightness and contrast that follow the weather, lightning
// flashes and an override effects can drive: the scene with the blurred glow added, or the
// scene alone while glow is off.
class CombinerPass : public RenderPass {
public:
    CombinerPass() = default;
    ~CombinerPass() override;

    void init(GameRender& layer) override;
    void render(GameRender& layer) override;

    // At least 0; given to the glow program when there is one.
    void setGlowStrength(float strength);
    float getGlowStrength() const { return glowStrength; }
    // Switching on starts the override at 0; effects then write brightnessOverride each frame.
    void setBrightnessOverride(bool on);
    bool isBrightnessOverrideOn() const { return brightnessOverrideOn; }

    // The brightness for a weather field (null: clear weather) and override; contrast is twice it.
    static float brightnessFor(const WeatherField* weather, bool overrideOn, float overrideValue);

    cocos2d::GLProgram* getNoGlowProgram() const { return noGlowProgram; }
    cocos2d::GLProgram* getCombinerProgram() const { return combinerProgram; }

    float brightnessOverride = 0.0f;

private:
    cocos2d::GLProgram* combinerProgram = nullptr;
    cocos2d::GLProgram* noGlowProgram = nullptr;
    float glowStrength = 2.0f;
    bool brightnessOverrideOn = false;
};
