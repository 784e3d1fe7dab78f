#include "render/passes/GlowPass.h"

#include "render/GameRender.h"
#include "render/passes/PassGL.h"
#include "renderer/GLHeaders.h"
#include "renderer/GLProgram.h"
#include "renderer/Texture2D.h"

GlowPass::~GlowPass()
{
    passgl::releaseProgram(program);
}

void GlowPass::offsets(float storedSize, bool horizontal, float out[2 * TAPS])
{
    for (int i = 0; i < TAPS; ++i) {
        const float step = storedSize > 0.0f ? float(i - TAPS / 2) / storedSize : 0.0f;
        out[2 * i] = horizontal ? step : 0.0f;
        out[2 * i + 1] = horizontal ? 0.0f : step;
    }
}

void GlowPass::init(GameRender& layer)
{
    const DataTexture& scene = *layer.sceneTarget;
    offsets(float(scene.getStorageWidth()), true, horizontalOffsets);
    offsets(float(scene.getStorageHeight()), false, verticalOffsets);
    const cocos2d::Vec2 sceneExtent = GameRender::extentOf(scene);
    extent[0] = sceneExtent.x;
    extent[1] = sceneExtent.y;
    // The sky's blur runs at half size with the taps one full-size pixel apart, so it spreads as
    // far as the world's: across from the full-size sky glow, then up in the half-size picture.
    const DataTexture& half = *layer.skyBlurAuxTarget;
    offsets(2.0f * float(half.getStorageHeight()), false, skyVerticalOffsets);
    const cocos2d::Vec2 halfExtent = GameRender::extentOf(half);
    skyExtent[0] = halfExtent.x;
    skyExtent[1] = halfExtent.y;
    program = passgl::loadProgram("glow.vert", "glow.frag");
    if (!layer.useProgram(program)) {
        return;
    }
    passgl::set1i(program, "CC_Texture1", 1);
    passgl::set1i(program, "CC_Texture2", 2);
    glUniform1fv(program->getUniformLocation("u_kernel"), TAPS, KERNEL);
    passgl::set2f(program, "u_uvSize", extent[0], extent[1]);
    offsetsLocation = program->getUniformLocation("u_offsets");
    glUniform2fv(offsetsLocation, TAPS, horizontalOffsets);
    useFilterLocation = program->getUniformLocation("u_useFilter");
    filterOwnLocation = program->getUniformLocation("u_filterOwn");
}

void GlowPass::blur(GameRender& layer, const Direction& across, const Direction& up)
{
    // Across, keeping only taps bright enough by the glow image's alpha.
    GameRender::bindTarget(across.framebuffer, *across.target);
    glClear(GL_COLOR_BUFFER_BIT);
    passgl::set2f(program, "u_uvSize", across.uvSize[0], across.uvSize[1]);
    glUniform2fv(offsetsLocation, TAPS, across.offsets);
    program->setUniformLocationWith1f(useFilterLocation, 1.0f);
    program->setUniformLocationWith1f(filterOwnLocation, across.source == layer.glowTarget.get() ? 1.0f : 0.0f);
    passgl::bindTexture(1, across.source->getTexture());
    passgl::setFiltering(across.source->getTexture()->getName(), true);
    passgl::bindTexture(2, layer.glowTarget->getTexture());
    layer.screenQuad.drawAll();
    // Up.
    GameRender::bindTarget(up.framebuffer, *up.target);
    glClear(GL_COLOR_BUFFER_BIT);
    passgl::set2f(program, "u_uvSize", up.uvSize[0], up.uvSize[1]);
    glUniform2fv(offsetsLocation, TAPS, up.offsets);
    program->setUniformLocationWith1f(useFilterLocation, 0.0f);
    passgl::bindTexture(1, up.source->getTexture());
    passgl::setFiltering(up.source->getTexture()->getName(), true);
    layer.screenQuad.drawAll();
}

void GlowPass::render(GameRender& layer)
{
    if (!layer.glowEnabled) {
        return;
    }
    layer.screenQuad.bind();
    if (!layer.useProgram(program)) {
        return;
    }
    passgl::blend(false);
    // What glows in the world: glow image -> aux -> swap, at full size.
    blur(layer, {layer.glowTarget.get(), layer.auxTarget.get(), layer.auxFramebuffer, horizontalOffsets, extent},
         {layer.auxTarget.get(), layer.swapTarget.get(), layer.swapFramebuffer, verticalOffsets, extent});
    // The sky's glow: sky glow -> half-size aux -> half-size sky blur.
    blur(layer,
         {layer.skyGlowTarget.get(), layer.skyBlurAuxTarget.get(), layer.skyBlurAuxFramebuffer, horizontalOffsets,
          extent},
         {layer.skyBlurAuxTarget.get(), layer.skyBlurTarget.get(), layer.skyBlurFramebuffer, skyVerticalOffsets,
          skyExtent});
    GameRender::bindTarget(layer.swapFramebuffer, *layer.swapTarget);
    passgl::activeUnit(0);
    passgl::blend(true);
}
