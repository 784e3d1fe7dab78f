/*
 * Draws a chain of flare sprites in clip space over the final picture, faded by the board's clock
 * and by how much of the light is visible. Each frame first moves the fade, then finds the sky
 * light through LightScatteringPass, so that both passes agree on where it stands. A one-texel
 * draw then stores the visibility in the light-data target, and the flare program reads it back as
 * its second texture, so that draw has to come before the chain. init loads the pictures and looks
 * up the uniform locations that render relies on.
 */
#include "render/passes/LensFlarePass.h"

#include "base/Director.h"
#include "pictures/TextureFile.h"
#include "render/GameRender.h"
#include "render/KRVCamera.h"
#include "render/passes/LightScatteringPass.h"
#include "render/passes/PassGL.h"
#include "renderer/GLHeaders.h"
#include "renderer/GLProgram.h"
#include "renderer/Texture2D.h"
#include "world/GameBoard.h"

LensFlarePass::~LensFlarePass()
{
    texturefile::release(lensFlareTexture);
    texturefile::release(lensFlareNightTexture);
    passgl::releaseProgram(visibilityProgram);
    passgl::releaseProgram(flareProgram);
}

cocos2d::Vec3 LensFlarePass::skyLightPosition(GameRender& layer)
{
    // Uses the static helper, so it neither needs a LightScatteringPass object nor changes one.
    // The isDay set here later picks the flare picture and is passed to the visibility shader, so
    // this has to be called before either use.
    const passvalues::SkyLight light = LightScatteringPass::skyLightOf(layer);
    isDay = light.isDay;
    return light.position;
}

bool LensFlarePass::updateFade(uint32_t hour, float dt)
{
    // The new intensity is computed from the old one and stored back, so this should run once a
    // frame; a second call would move the fade twice.
    const passvalues::FlareFade fade = passvalues::updateFlareFade(flareIntensity, hour, dt);
    flareIntensity = fade.intensity;
    flareFade = fade.fade;
    return fade.drawn;
}

void LensFlarePass::init(GameRender& layer)
{
    lensFlareTexture = texturefile::load(DAY_PICTURE, false);
    lensFlareNightTexture = texturefile::load(NIGHT_PICTURE, false);
    visibilityProgram = passgl::loadProgram("sunVisibility.vert", "sunVisibility.frag");
    // If the program can't be used, the locations keep their -1, and render makes the same test
    // before it sets them.
    if (layer.useProgram(visibilityProgram)) {
        const cocos2d::Vec2 scene = GameRender::extentOf(*layer.sceneTarget);
        passgl::set1i(visibilityProgram, "CC_Texture1", 1);
        passgl::set1i(visibilityProgram, "CC_Texture2", 2);
        sunCenterLocation = visibilityProgram->getUniformLocation("u_sunCenter");
        sunSizeLocation = visibilityProgram->getUniformLocation("u_sunSize");
        sunLocation = visibilityProgram->getUniformLocation("u_sun");
        passgl::set2f(visibilityProgram, "u_uvSize", scene.x, scene.y);
    }
    flareProgram = passgl::loadProgram("lensFlare.vert", "lensFlare.frag");
    if (layer.useProgram(flareProgram)) {
        passgl::set1i(flareProgram, "CC_Texture1", 1);
        passgl::set1i(flareProgram, "CC_Texture2", 2);
        uvSizeLocation = flareProgram->getUniformLocation("u_uvSize");
        uvPosLocation = flareProgram->getUniformLocation("u_uvPos");
        vertexScaleLocation = flareProgram->getUniformLocation("u_vertexScale");
        vertexOffsetLocation = flareProgram->getUniformLocation("u_vertexOffset");
        visLevelLocation = flareProgram->getUniformLocation("u_visLevel");
        intensityLocation = flareProgram->getUniformLocation("u_intensity");
    }
}

void LensFlarePass::render(GameRender& layer)
{
    KRVCamera* camera = layer.getCamera();
    GameBoard* board = layer.getBoard();
    if (camera == nullptr || board == nullptr) {
        return;
    }
    // The fade moves only when there is both a camera and a board. A faded-out flare ends the
    // frame here, before any GL state is touched.
    if (!updateFade(board->getClock().getHour(), layer.director->getDeltaTime())) {
        return;
    }
    // Sizes are divided by the zoom relative to its minimum: a zoom of 2 over a minimum of 1
    // halves them. A minimum of zero counts as a ratio of 1, which avoids the division.
    const float z = camera->getMinZoom() != 0.0f ? camera->getZoom() / camera->getMinZoom() : 1.0f;
    const cocos2d::Vec2 element(passvalues::FLARE_ELEMENT_SIZE / z, passvalues::FLARE_ELEMENT_SIZE / z);
    const cocos2d::Vec2 sun(passvalues::FLARE_SUN_SIZE / z, passvalues::FLARE_SUN_SIZE / z);

    const cocos2d::Vec3 sky = skyLightPosition(layer);
    const cocos2d::Vec2 position = camera->getTarget() + camera->shake.offset;
    cocos2d::Vec3 light;
    // A fourth component of 1 makes this a point, so the view's translation applies. The sizes
    // below use 0 and are only scaled, as lengths must not move with the camera.
    layer.viewMatrix.transformVector(sky.x + position.x, sky.y + position.y, sky.z, 1.0f, &light);
    cocos2d::Vec3 sunClip;
    cocos2d::Vec3 elementClip;
    cocos2d::Vec3 targetClip;
    layer.viewMatrix.transformVector(sun.x, sun.y, 0.0f, 0.0f, &sunClip);
    layer.viewMatrix.transformVector(element.x, element.y, 0.0f, 0.0f, &elementClip);
    layer.viewMatrix.transformVector(camera->getTarget().x, camera->getTarget().y, 0.0f, 0.0f, &targetClip);

    // How much of the sun the glow image shows, into the first texel of the light-data target.
    layer.screenQuad.bind();
    // With a viewport of one pixel, the full-screen quad shades a single texel, which holds the
    // result for the whole light.
    glViewport(0, 0, 1, 1);
    glBindFramebuffer(GL_FRAMEBUFFER, layer.lightDataFramebuffer);
    // glClear does not heed the viewport, so this empties the entire light-data target, the shadow
    // rows that LightingPass drew there included. The lighting must be done with them by now.
    glClear(GL_COLOR_BUFFER_BIT);
    if (layer.useProgram(visibilityProgram)) {
        const cocos2d::Vec2 scene = GameRender::extentOf(*layer.sceneTarget);
        visibilityProgram->setUniformLocationWith1f(sunLocation, isDay ? 1.0f : 0.0f);
        // Turns clip space from -1 to 1 into the used part of the texture: x = 0.5 with an extent
        // of 0.8 gives 1.5 * 0.5 * 0.8 = 0.6.
        visibilityProgram->setUniformLocationWith2f(sunCenterLocation, (light.x + 1.0f) * 0.5f * scene.x,
                                                    (light.y + 1.0f) * 0.5f * scene.y);
        // A size is a length, so it is halved like the position but without the shift by 1.
        visibilityProgram->setUniformLocationWith2f(sunSizeLocation, sunClip.x * 0.5f * scene.x,
                                                    sunClip.y * 0.5f * scene.y);
        passgl::bindTexture(1, layer.glowTarget->getTexture());
        passgl::bindTexture(2, layer.skyGlowTarget->getTexture());
        layer.screenQuad.drawAll();
    }

    // The chain over the final picture.
    passgl::blend(true);
    // This blending expects colours already multiplied by their alpha: the sprite is added whole
    // and the picture behind is dimmed by the sprite's alpha.
    passgl::blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // The chain goes straight to the framebuffer saved by the layer, within the camera's viewport,
    // so the one-pixel viewport from the measurement has to be replaced here.
    glBindFramebuffer(GL_FRAMEBUFFER, layer.savedFramebuffer);
    const KRVCamera::Viewport& view = camera->getViewport();
    glViewport(GLint(view.x), GLint(view.y), GLsizei(view.width), GLsizei(view.height));
    if (!layer.useProgram(flareProgram)) {
        return;
    }
    passgl::bindTexture(1, isDay ? lensFlareTexture : lensFlareNightTexture);
    passgl::bindTexture(2, layer.lightDataTarget->getTexture());
    // The light, the target and the element size are all in clip space by now, so the offsets that
    // come back are used without a matrix.
    chain = passvalues::flareChain(cocos2d::Vec2(light.x, light.y), cocos2d::Vec2(targetClip.x, targetClip.y),
                                   cocos2d::Vec2(elementClip.x, elementClip.y));
    layer.unitQuad.bind();
    for (const passvalues::FlareElement& flare : chain) {
        flareProgram->setUniformLocationWith1f(intensityLocation, flareIntensity);
        flareProgram->setUniformLocationWith1f(visLevelLocation, flare.visibility);
        flareProgram->setUniformLocationWith4f(vertexScaleLocation, elementClip.x, elementClip.y, 1.0f, 1.0f);
        // Each element shows one frame of the picture: a strip FLARE_FRAME_WIDTH wide and of full
        // height, starting at the element's own uvX.
        flareProgram->setUniformLocationWith2f(uvSizeLocation, passvalues::FLARE_FRAME_WIDTH, 1.0f);
        flareProgram->setUniformLocationWith4f(vertexOffsetLocation, flare.offset.x, flare.offset.y, 0.0f, 0.0f);
        flareProgram->setUniformLocationWith2f(uvPosLocation, flare.uvX, 0.0f);
        layer.unitQuad.drawAll();
    }
}
