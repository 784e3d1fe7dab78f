/*
 * Composes the finished frame in the framebuffer saved at its start. init loads two programs that
 * share a vertex stage, one reading the blurred glow images and one reading the scene alone, and
 * render picks between them each frame by the layer's glow switch. Brightness is worked out afresh
 * each frame by brightnessFor, from the board's weather and the override state kept here, and
 * contrast is derived from it.
 */
#include "render/passes/CombinerPass.h"

#include <algorithm>
#include <cmath>

#include "render/GameRender.h"
#include "render/KRVCamera.h"
#include "render/RenderSettings.h"
#include "render/passes/PassGL.h"
#include "renderer/GLHeaders.h"
#include "renderer/GLProgram.h"
#include "renderer/Texture2D.h"
#include "world/GameBoard.h"
#include "world/WeatherField.h"

CombinerPass::~CombinerPass()
{
    passgl::releaseProgram(combinerProgram);
    passgl::releaseProgram(noGlowProgram);
}

void CombinerPass::setGlowStrength(float strength)
{
    // Negative values become 0, and so does NaN, because the comparison inside std::max fails for
    // it.
    glowStrength = std::max(0.0f, strength);
    // Before init there is no program, so the value is only stored. Otherwise the program is made
    // current first, because glUniform calls act on the current program, and it stays current
    // afterwards.
    if (combinerProgram != nullptr) {
        combinerProgram->use();
        passgl::set1f(combinerProgram, "u_glowStrength", glowStrength);
    }
}

void CombinerPass::setBrightnessOverride(bool on)
{
    brightnessOverrideOn = on;
    if (on) {
        // An override of 0 means brightness 0.5, the same as clear weather, so an effect starts
        // without a jump unless there is smog. Switching off leaves the last value in place,
        // unused.
        brightnessOverride = 0.0f;
    }
}

float CombinerPass::brightnessFor(const WeatherField* weather, bool overrideOn, float overrideValue)
{
    // The order is the priority: a lightning flash beats the override, and the override beats
    // smog. A flash value of 0 gives 0.5 and 1 gives 1.0.
    if (weather != nullptr && weather->flashActive) {
        return weather->flashValue * 0.5f + 0.5f;
    }
    if (overrideOn) {
        return overrideValue * 0.5f + 0.5f;
    }
    const float smog = weather != nullptr ? weather->smog : 0.0f;
    // Smog 0 gives 0.15 + 0.35 = 0.5, 750 gives 0.425 and 1500 gives 0.35. Nothing is clamped, so
    // thicker smog darkens the picture further.
    return (1.0f - smog / 1500.0f) * 0.15f + 0.35f;
}

void CombinerPass::init(GameRender& layer)
{
    const float viewport = rendersettings::number("rendering/rendering-viewport-scale", 1.0f);
    const float output = rendersettings::number("rendering/output-viewport-scale", 1.0f);
    // A viewport scale of 1 with an output scale of 2 gives 0.5. An output scale of 0 falls back
    // to 1 instead of dividing by zero.
    const float scale = output != 0.0f ? viewport / output : 1.0f;
    const cocos2d::Vec2 scene = GameRender::extentOf(*layer.sceneTarget);

    combinerProgram = passgl::loadProgram("combiner.vert", "combiner.frag");
    if (layer.useProgram(combinerProgram)) {
        const cocos2d::Vec2 glow = GameRender::extentOf(*layer.glowBlurTarget);
        const cocos2d::Vec2 sky = GameRender::extentOf(*layer.skyBlurTarget);
        const cocos2d::Vec2 seen = GameRender::extentOf(*layer.skyGlowTarget);
        passgl::set1i(combinerProgram, "CC_Texture1", 1);
        passgl::set1i(combinerProgram, "CC_Texture2", 2);
        passgl::set2f(combinerProgram, "u_diffUVSize", scene.x, scene.y);
        passgl::set2f(combinerProgram, "u_glowUVSize", glow.x, glow.y);
        passgl::set1i(combinerProgram, "CC_Texture3", 3);
        passgl::set1i(combinerProgram, "CC_Texture4", 4);
        passgl::set2f(combinerProgram, "u_skyUVSize", sky.x, sky.y);
        passgl::set2f(combinerProgram, "u_seenUVSize", seen.x, seen.y);
        passgl::set1f(combinerProgram, "u_glowStrength", glowStrength);
        passgl::set1f(combinerProgram, "u_contrast", 0.5f);
        passgl::set1f(combinerProgram, "u_brightness", 0.5f);
        passgl::set2f(combinerProgram, "u_vertexScale", scale, scale);
    }
    noGlowProgram = passgl::loadProgram("combiner.vert", "combinerNoGlow.frag");
    if (layer.useProgram(noGlowProgram)) {
        passgl::set1i(noGlowProgram, "CC_Texture1", 1);
        passgl::set2f(noGlowProgram, "u_diffUVSize", scene.x, scene.y);
        passgl::set2f(noGlowProgram, "u_glowUVSize", scene.x * 0.5f, scene.y * 0.5f);
        passgl::set1f(noGlowProgram, "u_glowStrength", glowStrength);
        passgl::set1f(noGlowProgram, "u_contrast", 0.5f);
        passgl::set1f(noGlowProgram, "u_brightness", 0.5f);
        passgl::set2f(noGlowProgram, "u_vertexScale", scale, scale);
    }
    // Comes after the programs are loaded so that the setting reaches the glow program, replacing
    // the strength sent above and any strength set before init.
    setGlowStrength(rendersettings::number("rendering/scene-glow-strength", 1.0f));
    brightnessOverrideOn = false;
    brightnessOverride = 0.0f;
}

void CombinerPass::render(GameRender& layer)
{
    if (KRVCamera* camera = layer.getCamera()) {
        const KRVCamera::Viewport& view = camera->getViewport();
        glViewport(GLint(view.x), GLint(view.y), GLsizei(view.width), GLsizei(view.height));
    }
    layer.screenQuad.bind();
    // Bound before the program check, so the saved framebuffer is current again even when nothing
    // can be drawn.
    glBindFramebuffer(GL_FRAMEBUFFER, layer.savedFramebuffer);
    cocos2d::GLProgram* program = layer.glowEnabled ? combinerProgram : noGlowProgram;
    if (!layer.useProgram(program)) {
        return;
    }
    GameBoard* board = layer.getBoard();
    const float brightness =
        brightnessFor(board != nullptr ? board->getWeather() : nullptr, brightnessOverrideOn, brightnessOverride);
    passgl::set1f(program, "u_brightness", brightness);
    // Clear weather gives brightness 0.5 and contrast 1.0; smog of 1500 gives 0.35 and 0.7.
    passgl::set1f(program, "u_contrast", 2.0f * brightness);
    passgl::bindTexture(1, layer.sceneTarget->getTexture());
    if (layer.glowEnabled) {
        // The blurred glow images the glow pass left, and where the sky is seen.
        passgl::bindTexture(2, layer.glowBlurTarget->getTexture());
        passgl::bindTexture(3, layer.skyBlurTarget->getTexture());
        passgl::bindTexture(4, layer.skyGlowTarget->getTexture());
    }
    // The binds above used higher units; going back to unit 0 keeps later texture calls that don't
    // choose a unit from changing those.
    passgl::activeUnit(0);
    passgl::blend(false);
    layer.screenQuad.drawAll();
}
