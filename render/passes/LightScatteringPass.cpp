/*
 * Draws the sun or moon into the scene target, smears it into rays in the aux target, and then
 * combines those rays with the background from the swap target back into the scene. The scene and
 * aux targets each serve two purposes within one frame, so the order of the steps matters: last
 * frame's mask has to be read from aux before the rays replace it, and the sprite has to be read
 * from the scene before the combined picture is drawn there. skyLightOf supplies the light's
 * position here and to other passes.
 */
#include "render/passes/LightScatteringPass.h"

#include "base/Director.h"
#include "pictures/TextureFile.h"
#include "render/GameRender.h"
#include "render/KRVCamera.h"
#include "render/RenderSettings.h"
#include "render/passes/PassGL.h"
#include "renderer/GLHeaders.h"
#include "renderer/GLProgram.h"
#include "renderer/Texture2D.h"
#include "world/GameBoard.h"

namespace {

// The camera's position with its shake: where the view is centred this frame.
cocos2d::Vec2 shakenPosition(const KRVCamera& camera)
{
    return camera.getTarget() + camera.shake.offset;
}

} // namespace

LightScatteringPass::~LightScatteringPass()
{
    texturefile::release(raySourceTexture);
    texturefile::release(raySourceNightTexture);
    passgl::releaseProgram(scatterProgram);
    passgl::releaseProgram(combinerProgram);
    passgl::releaseProgram(spriteProgram);
}

passvalues::SkyLight LightScatteringPass::skyLightOf(GameRender& layer)
{
    KRVCamera* camera = layer.getCamera();
    GameBoard* board = layer.getBoard();
    if (camera == nullptr || board == nullptr) {
        // Without a camera or a board the caller gets a default SkyLight, so callers need no check
        // of their own.
        return {};
    }
    // The position depends on the visible part of the board as well as on the time, so it changes
    // with the camera's view even while the clock stands still.
    const ViewRect view = camera->getVisibleBoardRect();
    return passvalues::skyLightPosition(board->getClock().getTimeAcc(), view.left, view.bottom, view.right, view.top);
}

cocos2d::Vec3 LightScatteringPass::skyLightPosition(GameRender& layer)
{
    const passvalues::SkyLight light = skyLightOf(layer);
    isDay = light.isDay;
    return light.position;
}

void LightScatteringPass::init(GameRender& layer)
{
    raySourceTexture = texturefile::load(DAY_PICTURE, true);
    raySourceNightTexture = texturefile::load(NIGHT_PICTURE, true);
    const float exposure = rendersettings::number("rendering/scattering-exposure", 1.0f);
    const float decay = rendersettings::number("rendering/scattering-decay", 0.8f);
    const float density = rendersettings::number("rendering/scattering-density", 0.9f);
    const float weight = rendersettings::number("rendering/scattering-weight", 0.9f);
    // Replaces the 0.25 from the declaration, so the light and its rays are drawn at full size.
    // The uniforms below are computed from this value, while render reads it anew for its
    // viewport; changing it after init would make the two disagree.
    scatterScale = 1.0f;
    const cocos2d::Vec2 aux = GameRender::extentOf(*layer.auxTarget);

    scatterProgram = passgl::loadProgram("scatter.vert", "scatter.frag");
    if (layer.useProgram(scatterProgram)) {
        passgl::set1i(scatterProgram, "CC_Texture1", 1);
        passgl::set2f(scatterProgram, "u_uvSize", scatterScale * aux.x, scatterScale * aux.y);
        passgl::set1f(scatterProgram, "u_exposure", exposure);
        passgl::set1f(scatterProgram, "u_decay", decay);
        passgl::set1f(scatterProgram, "u_density", density);
        passgl::set1f(scatterProgram, "u_weight", weight);
        lightPositionLocation = scatterProgram->getUniformLocation("u_lightPositionOnScreen");
    }
    combinerProgram = passgl::loadProgram("scatterCombiner.vert", "scatterCombiner.frag");
    if (layer.useProgram(combinerProgram)) {
        passgl::set1i(combinerProgram, "CC_Texture1", 1);
        passgl::set1i(combinerProgram, "CC_Texture2", 2);
        passgl::set2f(combinerProgram, "u_uvSize", aux.x, aux.y);
        passgl::set2f(combinerProgram, "u_uvSizeSmall", scatterScale * aux.x, scatterScale * aux.y);
        intensityLocation = combinerProgram->getUniformLocation("u_intensity");
    }
    spriteProgram = passgl::loadProgram("texQuadScaled.vert", "texQuadScaled.frag");
    if (layer.useProgram(spriteProgram)) {
        passgl::set1i(spriteProgram, "CC_Texture1", 1);
        // Only a starting value: render sends the sprite's own size before each draw.
        passgl::set4f(spriteProgram, "u_vertexScale", sourceSize.x, sourceSize.y, 1.0f, 1.0f);
        passgl::set2f(spriteProgram, "u_uvPos", 0.0f, 0.0f);
        passgl::set2f(spriteProgram, "u_uvSize", 1.0f, 1.0f);
        passgl::set1f(spriteProgram, "u_opacity", 1.0f);
        vertexOffsetLocation = spriteProgram->getUniformLocation("u_vertexOffset");
        vertexScaleLocation = spriteProgram->getUniformLocation("u_vertexScale");
    }
    const cocos2d::Vec2 scene = GameRender::extentOf(*layer.sceneTarget);
    // simpleProgram belongs to the layer, so what is set on it here is seen by other users of that
    // program until they set their own values.
    if (layer.useProgram(layer.simpleProgram)) {
        layer.simpleProgram->setUniformLocationWith2f(layer.uvSizeLocation, scene.x, scene.y);
        layer.simpleProgram->setUniformLocationWith2f(layer.vertexScaleLocation, 1.0f, 1.0f);
    }
}

void LightScatteringPass::render(GameRender& layer)
{
    KRVCamera* camera = layer.getCamera();
    if (camera == nullptr) {
        return;
    }
    const cocos2d::Vec2 c = shakenPosition(*camera);

    passgl::blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, GLsizei(float(layer.sceneTarget->getWidth()) * scatterScale),
               GLsizei(float(layer.sceneTarget->getHeight()) * scatterScale));
    glBindFramebuffer(GL_FRAMEBUFFER, layer.sceneFramebuffer);
    // Clears to transparent black, so pixels without the light have no alpha either. The clear
    // colour is GL state and also serves the clear of the aux target below.
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);

    // This also sets isDay, which picks the sprite's picture below, so it has to come first.
    const cocos2d::Vec3 p = skyLightPosition(layer);
    // Each frame's intensity is built on the last one's, so the fade moves before the early-outs
    // below and goes on while no sprite is drawn.
    scatterIntensity = passvalues::scatterIntensity(scatterIntensity, layer.director->getDeltaTime());

    // The sun or moon, erased where last frame's mask shows something solid in front of it.
    const passvalues::SkySprite sprite =
        passvalues::scatterSprite(p, c, camera->getZoom(), camera->getMinZoom(), scatterIntensity);
    if (sprite.drawn && layer.useProgram(spriteProgram)) {
        layer.unitQuad.bind();
        spriteProgram->setUniformLocationWith4f(vertexOffsetLocation, sprite.offset.x, sprite.offset.y, 0.0f, 0.0f);
        spriteProgram->setUniformLocationWith4f(vertexScaleLocation, sprite.size.x, sprite.size.y, 1.0f, 1.0f);
        passgl::setMatrices(spriteProgram, layer.viewMatrix);
        passgl::bindTexture(1, isDay ? raySourceTexture : raySourceNightTexture);
        layer.unitQuad.drawAll();

        if (layer.useProgram(layer.simpleProgram)) {
            // The mask is the aux target's size: sample the part of it that holds the picture.
            const cocos2d::Vec2 aux = GameRender::extentOf(*layer.auxTarget);
            // These values stay in the shared program after the pass, in place of the scene's
            // extent set by init.
            layer.simpleProgram->setUniformLocationWith2f(layer.uvSizeLocation, aux.x, aux.y);
            layer.simpleProgram->setUniformLocationWith2f(layer.vertexScaleLocation, 1.0f, 1.0f);
            layer.screenQuad.bind();
            // The aux target still holds last frame's mask at this point. The rays clear it
            // further down, so the cut has to be made before them.
            const unsigned mask = layer.auxTarget->getTexture()->getName();
            passgl::setFiltering(mask, false);
            passgl::bindTexture(1, mask);
            // Nothing of the mask's colour is added; what is in the scene is multiplied by one
            // minus the mask's alpha. An alpha of 1 removes the light, and 0.25 leaves three
            // quarters of it.
            passgl::blendFunc(GL_ZERO, GL_ONE_MINUS_SRC_ALPHA);
            layer.screenQuad.drawAll();
            // Puts the pass's usual blending back, since the draws below set no function of their
            // own.
            passgl::blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        }
    }

    // Rays: from every pixel towards the light, into the aux target.
    glBindFramebuffer(GL_FRAMEBUFFER, layer.auxFramebuffer);
    // From here last frame's mask is gone. If the scatter program can't be used, the aux target
    // stays empty and the combiner finds no rays.
    glClear(GL_COLOR_BUFFER_BIT);
    if (layer.useProgram(scatterProgram)) {
        // The shader needs the light's place in the picture, so the position, which is relative to
        // the camera, is combined with the shaken centre and taken through the view matrix.
        const cocos2d::Vec2 onScreen = passvalues::lightPositionOnScreen(layer.viewMatrix, p, c);
        scatterProgram->setUniformLocationWith2f(lightPositionLocation, onScreen.x, onScreen.y);
        const unsigned scene = layer.sceneTarget->getTexture()->getName();
        // Filtering is linear because samples taken along a line towards the light seldom fall on
        // texel centres.
        passgl::setFiltering(scene, true);
        passgl::bindTexture(1, scene);
        layer.screenQuad.bind();
        layer.screenQuad.drawAll();
    }

    // The background with the rays over it, into the scene target.
    GameRender::bindTarget(layer.sceneFramebuffer, *layer.auxTarget);
    if (layer.useProgram(combinerProgram)) {
        // The fade is applied again when the rays are combined, so they come in gradually together
        // with the sprite.
        combinerProgram->setUniformLocationWith1f(intensityLocation, scatterIntensity);
        const unsigned rays = layer.auxTarget->getTexture()->getName();
        // OpenGL leaves reading from the texture being drawn into undefined. The scene is the
        // target here, so the background comes from swap and the rays from aux.
        passgl::bindTexture(1, layer.swapTarget->getTexture());
        passgl::setFiltering(rays, true);
        passgl::bindTexture(2, rays);
        layer.screenQuad.bind();
        layer.screenQuad.drawAll();
        // Filtering is a property of the texture and outlives the pass, so the aux target is put
        // back to unfiltered sampling for its later readers.
        passgl::setFiltering(rays, false);
    }
}
