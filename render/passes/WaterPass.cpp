/*
 * Adds moving light rays to the picture already in the swap target, with one blended draw of the
 * screen quad. init loads the picture and the program and sends the uniforms that stay the same;
 * render advances the phase, sends the two uniforms that change and draws. The swap target is not
 * cleared here, so the scene has to be in it before render runs.
 */
#include "render/passes/WaterPass.h"

#include "base/Director.h"
#include "pictures/TextureFile.h"
#include "render/GameRender.h"
#include "render/KRVCamera.h"
#include "render/passes/PassGL.h"
#include "render/passes/PassValues.h"
#include "renderer/GLHeaders.h"
#include "renderer/GLProgram.h"
#include "renderer/Texture2D.h"

WaterPass::~WaterPass()
{
    texturefile::release(fluidRaysTexture);
    passgl::releaseProgram(program);
}

void WaterPass::init(GameRender& layer)
{
    fluidRaysTexture = texturefile::load(RAYS_PICTURE, true);
    if (fluidRaysTexture != nullptr) {
        passgl::setRepeat(fluidRaysTexture->getName());
    }
    program = passgl::loadProgram("wave.vert", "fluid.frag");
    if (!layer.useProgram(program)) {
        return;
    }
    const cocos2d::Vec2 scene = GameRender::extentOf(*layer.sceneTarget);
    passgl::set1i(program, "CC_Texture1", 1);
    passgl::set1i(program, "CC_Texture2", 2);
    passgl::set2f(program, "u_diffUVSize", scene.x, scene.y);
    passgl::set2f(program, "u_uvSize", scene.x, scene.y);
    rayStrengthLocation = program->getUniformLocation("u_rayStrength");
    raySizeLocation = program->getUniformLocation("u_raySize");
}

void WaterPass::render(GameRender& layer)
{
    layer.screenQuad.bind();
    GameRender::bindTarget(layer.swapFramebuffer, *layer.swapTarget);
    if (!layer.useProgram(program)) {
        return;
    }
    if (!layer.isPaused()) {
        waterPhase = passvalues::advancePhase(waterPhase, layer.director->getDeltaTime(), PHASE_SPEED);
    }
    program->setUniformLocationWith1f(rayStrengthLocation, passvalues::rayStrength(waterPhase));
    const KRVCamera* camera = layer.getCamera();
    // Without a camera the rays keep a size of 1.
    const float size =
        camera != nullptr ? passvalues::raySize(camera->getZoom(), camera->getMinZoom(), camera->getMaxZoom()) : 1.0f;
    program->setUniformLocationWith1f(raySizeLocation, size);

    const unsigned mask = layer.auxTarget->getTexture()->getName();
    passgl::setFiltering(mask, false);
    passgl::bindTexture(1, mask);
    passgl::bindTexture(2, fluidRaysTexture);
    passgl::blend(true);
    layer.screenQuad.drawAll();
    // Filtering is a state of the texture, not of this pass, so it is turned back on for whoever
    // reads the mask next.
    passgl::setFiltering(mask, true);
    passgl::blend(false);
}
