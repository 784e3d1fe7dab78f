#include "render/passes/LightingPass.h"

#include "render/GameRender.h"
#include "render/RenderSettings.h"
#include "render/passes/PassGL.h"
#include "renderer/GLHeaders.h"
#include "renderer/GLProgram.h"
#include "renderer/Texture2D.h"

LightingPass::~LightingPass()
{
    passgl::releaseProgram(directionalProgram);
}

void LightingPass::init(GameRender& layer)
{
    softShadows = rendersettings::flag("rendering-user/soft-shadows", false);
    directionalIntensity = rendersettings::number("rendering/directional-intensity", 0.2f);
    directionalProgram = passgl::loadProgram("lightDir.vert", "lightDirSimple.frag");
    if (!layer.useProgram(directionalProgram)) {
        return;
    }
    const float w = float(layer.boardWidth);
    const float h = float(layer.boardHeight);
    const cocos2d::Vec2 swap = GameRender::extentOf(*layer.swapTarget);
    passgl::set2f(directionalProgram, "u_uvSize", swap.x, swap.y);
    passgl::set2f(directionalProgram, "u_occlusionMapUVSize",
                  float(layer.occlusionTarget->getWidth()) / float(layer.occlusionTarget->getStorageWidth()),
                  float(layer.lightMask->getHeight()) / float(layer.lightMask->getStorageHeight()));
    passgl::set2f(directionalProgram, "u_gridHalf", w * 0.5f, h * 0.5f);
    passgl::set2f(directionalProgram, "u_gridSize", w, h);
    passgl::set2f(directionalProgram, "u_PixelUVSize", 1.0f / float(layer.lightMask->getStorageWidth()),
                  1.0f / float(layer.lightMask->getStorageHeight()));
}

void LightingPass::render(GameRender& layer)
{
    const unsigned remembered = passgl::boundTexture(0);

    // The lit scene.
    passgl::setFiltering(layer.sceneTarget->getTexture()->getName(), true);
    passgl::blendFunc(GL_ONE, GL_ZERO);
    layer.screenQuad.bind();
    glBindFramebuffer(GL_FRAMEBUFFER, layer.swapFramebuffer);
    passgl::bindTexture(1, layer.lightMask->getTexture());
    passgl::setFiltering(layer.lightMask->getTexture()->getName(), true);
    passgl::bindTexture(2, layer.sceneTarget->getTexture());
    passgl::bindTexture(3, layer.effectLayer->getTexture());
    passgl::blend(false);
    passgl::bindTexture(0, layer.lightMapTarget->getTexture());
    passgl::setFiltering(layer.lightMapTarget->getTexture()->getName(), false);
    if (layer.useProgram(directionalProgram)) {
        passgl::setMatrices(directionalProgram, layer.inverseViewMatrix);
        // The sun is not walked through the cells yet: its light stays out of the picture.
        passgl::set1f(directionalProgram, "u_lightIntensity", 0.0f);
        glViewport(0, 0, GLsizei(layer.swapTarget->getWidth()), GLsizei(layer.swapTarget->getHeight()));
        layer.screenQuad.drawAll();
    }

    passgl::blend(true);
    passgl::blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    passgl::bindTexture(0, remembered);
}
