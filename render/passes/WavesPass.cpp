/*
 * Distorts the scene in two full-screen draws that pass the picture back and forth: the wave
 * program reads the scene target and fills the swap target, then the heat program reads the swap
 * target and fills the scene target. Two targets are needed because a texture cannot be read
 * reliably while it is being drawn into. init sends the uniforms that stay fixed and keeps the
 * locations of those that change; render sends the phases and the temperature each frame. The
 * second draw depends on the first, both for its picture and for textures left bound.
 */
#include "render/passes/WavesPass.h"

#include "base/Director.h"
#include "foundation/StringHash.h"
#include "pictures/TextureFile.h"
#include "render/GameRender.h"
#include "render/RenderSettings.h"
#include "render/passes/PassGL.h"
#include "render/passes/PassValues.h"
#include "renderer/GLHeaders.h"
#include "renderer/GLProgram.h"
#include "renderer/Texture2D.h"
#include "world/GameBoard.h"
#include "world/TemperatureBehaviour.h"

WavesPass::~WavesPass()
{
    texturefile::release(heatNoiseTexture);
    texturefile::release(heatDistortTexture);
    passgl::releaseProgram(waveProgram);
    passgl::releaseProgram(heatProgram);
}

void WavesPass::init(GameRender& layer)
{
    // Both pictures are loaded alike; the address of the member decides which file goes into it.
    for (cocos2d::Texture2D** texture : {&heatNoiseTexture, &heatDistortTexture}) {
        *texture = texturefile::load(texture == &heatNoiseTexture ? NOISE_PICTURE : DISTORT_PICTURE, true);
        if (*texture != nullptr) {
            passgl::setRepeat((*texture)->getName());
        }
    }
    const cocos2d::Vec2 scene = GameRender::extentOf(*layer.sceneTarget);
    // Strengths are set in texels and sent as a share of the stored texture width: a setting of 2
    // on a target stored 2048 wide becomes 2 / 2048, about 0.001.
    const float texel = 1.0f / float(layer.sceneTarget->getStorageWidth());
    GameBoard* board = layer.getBoard();
    // Read once here and kept, so shimmerFor does not look the tweak up again every frame.
    heatShimmerTemp = board != nullptr ? board->getTweaks().getValue(StringHash("Very Hot Temp")) : 0.0f;

    waveProgram = passgl::loadProgram("wave.vert", "wave.frag");
    if (layer.useProgram(waveProgram)) {
        for (int unit = 0; unit <= 3; ++unit) {
            passgl::set1i(waveProgram, ("CC_Texture" + std::to_string(unit)).c_str(), unit);
        }
        passgl::set2f(waveProgram, "u_diffUVSize", scene.x, scene.y);
        passgl::set2f(waveProgram, "u_uvSize", scene.x, scene.y);
        passgl::set1f(waveProgram, "u_strength", rendersettings::number("rendering/scene-wave-strength", 1.0f) * texel);
        wavePhaseSpeed = rendersettings::number("rendering/wave-phase-multiplier", 1.0f);
        phaseLocation = waveProgram->getUniformLocation("u_phase");
        waveProgram->setUniformLocationWith1f(phaseLocation, wavePhase);
        passgl::set1f(waveProgram, "u_waveScale", rendersettings::number("rendering/wave-scale", 1.0f));
    }
    heatProgram = passgl::loadProgram("wave.vert", "heat.frag");
    if (layer.useProgram(heatProgram)) {
        for (int unit = 1; unit <= 3; ++unit) {
            passgl::set1i(heatProgram, ("CC_Texture" + std::to_string(unit)).c_str(), unit);
        }
        passgl::set2f(heatProgram, "u_diffUVSize", scene.x, scene.y);
        passgl::set2f(heatProgram, "u_uvSize", scene.x, scene.y);
        passgl::set1f(heatProgram, "u_heatStrength",
                      rendersettings::number("rendering/scene-heat-strength", 1.0f) * texel);
        heatPhaseSpeed = rendersettings::number("rendering/heat-phase-multiplier", 1.0f);
        phaseHeatLocation = heatProgram->getUniformLocation("u_phaseHeat");
        heatProgram->setUniformLocationWith1f(phaseHeatLocation, heatPhase);
        passgl::set1f(heatProgram, "u_heatScale", rendersettings::number("rendering/heat-scale", 1.0f));
        temperatureLocation = heatProgram->getUniformLocation("u_temperature");
        heatProgram->setUniformLocationWith1f(temperatureLocation, 0.0f);
    }
}

float WavesPass::shimmerFor(const GameRender& layer) const
{
    const GameBoard* board = layer.getBoard();
    const TemperatureBehaviour* temperature = board != nullptr ? board->getTemperature() : nullptr;
    // A board without temperature, or no board at all, gives no shimmer.
    return temperature != nullptr ? passvalues::heatShimmer(temperature->roomTemp, heatShimmerTemp) : 0.0f;
}

void WavesPass::render(GameRender& layer)
{
    layer.screenQuad.bind();
    GameRender::bindTarget(layer.swapFramebuffer, *layer.swapTarget);
    // Cleared before the program check, so a frame without the wave program does not leave older
    // drawing in the swap target.
    glClear(GL_COLOR_BUFFER_BIT);
    if (!layer.useProgram(waveProgram)) {
        return;
    }
    if (!layer.isPaused()) {
        const float dt = layer.director->getDeltaTime();
        // The two phases run at their own speeds from the same frame time, and both stay put
        // during a pause.
        wavePhase = passvalues::advancePhase(wavePhase, dt, wavePhaseSpeed);
        heatPhase = passvalues::advancePhase(heatPhase, dt, heatPhaseSpeed);
    }

    // Waves: the scene into the swap target.
    waveProgram->setUniformLocationWith1f(phaseLocation, wavePhase);
    const unsigned swap = layer.swapTarget->getTexture()->getName();
    const unsigned mask = layer.auxTarget->getTexture()->getName();
    passgl::bindTexture(1, layer.sceneTarget->getTexture());
    passgl::setFiltering(swap, true);
    passgl::bindTexture(2, heatNoiseTexture);
    passgl::setFiltering(mask, false);
    passgl::bindTexture(3, mask);
    // The waved scene replaces what is in the target instead of mixing with it.
    passgl::blend(false);
    layer.screenQuad.drawAll();
    passgl::setFiltering(mask, true);

    // Heat: back into the scene target.
    glBindFramebuffer(GL_FRAMEBUFFER, layer.sceneFramebuffer);
    // Only units 1 and 2 get new textures for the heat draw; unit 3 keeps the mask bound for the
    // waves.
    passgl::bindTexture(2, heatDistortTexture);
    // Leaving here keeps the scene target as it was before the waves; the waved picture is then in
    // the swap target alone.
    if (!layer.useProgram(heatProgram)) {
        return;
    }
    heatProgram->setUniformLocationWith1f(phaseHeatLocation, heatPhase);
    // The draw below runs even when this is 0, because it also carries the waved picture back into
    // the scene target.
    heatProgram->setUniformLocationWith1f(temperatureLocation, shimmerFor(layer));
    passgl::setFiltering(swap, false);
    passgl::bindTexture(1, swap);
    layer.screenQuad.drawAll();
    passgl::setFiltering(swap, true);
}
