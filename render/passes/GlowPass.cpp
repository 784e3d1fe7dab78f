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
}

void GlowPass::render(GameRender& layer)
{
    if (!layer.glowEnabled) {
        return;
    }
    layer.screenQuad.bind();
    GameRender::bindTarget(layer.auxFramebuffer, *layer.sceneTarget);
    glClear(GL_COLOR_BUFFER_BIT);
    if (!layer.useProgram(program)) {
        return;
    }
    // Across.
    passgl::set2f(program, "u_uvSize", extent[0], extent[1]);
    glUniform2fv(offsetsLocation, TAPS, horizontalOffsets);
    program->setUniformLocationWith1f(useFilterLocation, 1.0f);
    passgl::bindTexture(1, layer.glowTarget->getTexture());
    passgl::setFiltering(layer.glowTarget->getTexture()->getName(), true);
    passgl::blend(false);
    layer.screenQuad.drawAll();
    // Up.
    passgl::set2f(program, "u_uvSize", extent[0], extent[1]);
    glUniform2fv(offsetsLocation, TAPS, verticalOffsets);
    program->setUniformLocationWith1f(useFilterLocation, 0.0f);
    glBindFramebuffer(GL_FRAMEBUFFER, layer.swapFramebuffer);
    glClear(GL_COLOR_BUFFER_BIT);
    passgl::bindTexture(1, layer.auxTarget->getTexture());
    layer.screenQuad.drawAll();
    passgl::activeUnit(0);
    passgl::blend(true);
}
