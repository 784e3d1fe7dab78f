/*
 * Runs two separable blurs, one for the world's glow and one for the sky's, each as a horizontal
 * draw into an aux target and a vertical draw from there into the blur target. init works out the
 * tap offsets and texture extents from the targets' storage sizes and stores the kernel in both
 * programs, so it has to run after the targets exist. render hands blur a pair of directions for
 * each glow. The second direction reads what the first has just written, so their order is fixed.
 */
#include "render/passes/GlowPass.h"

#include "render/GameRender.h"
#include "render/passes/PassGL.h"
#include "renderer/GLHeaders.h"
#include "renderer/GLProgram.h"
#include "renderer/Texture2D.h"

GlowPass::~GlowPass()
{
    passgl::releaseProgram(program);
    passgl::releaseProgram(skyProgram);
}

void GlowPass::offsets(float storedSize, bool horizontal, float out[2 * TAPS])
{
    for (int i = 0; i < TAPS; ++i) {
        // With nine taps, i - 4 runs from -4 to 4, so a stored size of 1024 gives steps from
        // -4/1024 to 4/1024. A size of zero puts every tap on the centre instead of dividing by
        // zero.
        const float step = storedSize > 0.0f ? float(i - TAPS / 2) / storedSize : 0.0f;
        out[2 * i] = horizontal ? step : 0.0f;
        out[2 * i + 1] = horizontal ? 0.0f : step;
    }
}

void GlowPass::init(GameRender& layer)
{
    const DataTexture& scene = *layer.sceneTarget;
    offsets(float(scene.getStorageWidth()), true, horizontalOffsets);
    const cocos2d::Vec2 sceneExtent = GameRender::extentOf(scene);
    // Measured on the scene target but used by render for reading both full-size glow images, so
    // those must fill the same share of their storage as the scene does.
    extent[0] = sceneExtent.x;
    extent[1] = sceneExtent.y;
    // The blurs run at a half (the world's glow) and a quarter (the sky's) of the size, with the
    // taps one full-size pixel apart, so the glow spreads as far as at full size: across from
    // the full-size glow image, then up in the smaller one.
    const DataTexture& half = *layer.glowBlurAuxTarget;
    // A half target stored 512 high gives steps of 1/1024, half of one of its own texels. Linear
    // filtering, switched on in blur, is what makes such in-between taps count.
    offsets(2.0f * float(half.getStorageHeight()), false, halfVerticalOffsets);
    const cocos2d::Vec2 halfExtent = GameRender::extentOf(half);
    halfUVSize[0] = halfExtent.x;
    halfUVSize[1] = halfExtent.y;
    const DataTexture& quarter = *layer.skyBlurAuxTarget;
    offsets(4.0f * float(quarter.getStorageHeight()), false, quarterVerticalOffsets);
    const cocos2d::Vec2 quarterExtent = GameRender::extentOf(quarter);
    quarterUVSize[0] = quarterExtent.x;
    quarterUVSize[1] = quarterExtent.y;
    program = passgl::loadProgram("glow.vert", "glow.frag");
    skyProgram = passgl::loadProgram("glow.vert", "glowSky.frag");
    // Uniform values stay with a program, so the texture units and the kernel are set once here
    // and blur sends only what changes from draw to draw.
    for (cocos2d::GLProgram* blurring : {program, skyProgram}) {
        if (!layer.useProgram(blurring)) {
            continue;
        }
        passgl::set1i(blurring, "CC_Texture1", 1);
        passgl::set1i(blurring, "CC_Texture2", 2);
        glUniform1fv(blurring->getUniformLocation("u_kernel"), TAPS, KERNEL);
    }
}

void GlowPass::blur(GameRender& layer, cocos2d::GLProgram* blurring, const Direction& across, const Direction& up)
{
    if (!layer.useProgram(blurring)) {
        return;
    }
    const int offsetsAt = blurring->getUniformLocation("u_offsets");
    const int filterAt = blurring->getUniformLocation("u_useFilter");
    // Across, keeping only taps bright enough by the glow image's alpha.
    GameRender::bindTarget(across.framebuffer, *across.target);
    glClear(GL_COLOR_BUFFER_BIT);
    passgl::set2f(blurring, "u_uvSize", across.uvSize[0], across.uvSize[1]);
    glUniform2fv(offsetsAt, TAPS, across.offsets);
    blurring->setUniformLocationWith1f(filterAt, 1.0f);
    passgl::bindTexture(1, across.source->getTexture());
    passgl::setFiltering(across.source->getTexture()->getName(), true);
    // Unit 2 holds the world's glow image for the sky's blur too, so the brightness test reads the
    // same alpha in both.
    passgl::bindTexture(2, layer.glowTarget->getTexture());
    layer.screenQuad.drawAll();
    // Up.
    GameRender::bindTarget(up.framebuffer, *up.target);
    glClear(GL_COLOR_BUFFER_BIT);
    passgl::set2f(blurring, "u_uvSize", up.uvSize[0], up.uvSize[1]);
    glUniform2fv(offsetsAt, TAPS, up.offsets);
    // The filter is off for the second draw, because the dim taps were already dropped on the way
    // across and a second test would cut into the blurred edge.
    blurring->setUniformLocationWith1f(filterAt, 0.0f);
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
    // Blending is off so that each draw stores its sums as they are, alpha included, instead of
    // mixing them with the cleared target.
    passgl::blend(false);
    blur(layer, program,
         {layer.glowTarget.get(), layer.glowBlurAuxTarget.get(), layer.glowBlurAuxFramebuffer, horizontalOffsets,
          extent},
         {layer.glowBlurAuxTarget.get(), layer.glowBlurTarget.get(), layer.glowBlurFramebuffer, halfVerticalOffsets,
          halfUVSize});
    blur(layer, skyProgram,
         {layer.skyGlowTarget.get(), layer.skyBlurAuxTarget.get(), layer.skyBlurAuxFramebuffer, horizontalOffsets,
          extent},
         {layer.skyBlurAuxTarget.get(), layer.skyBlurTarget.get(), layer.skyBlurFramebuffer, quarterVerticalOffsets,
          quarterUVSize});
    // Leaves the swap target bound, unit 0 active and blending on for what follows. With glow off,
    // the early return above skips this too and leaves the state untouched.
    GameRender::bindTarget(layer.swapFramebuffer, *layer.swapTarget);
    passgl::activeUnit(0);
    passgl::blend(true);
}
