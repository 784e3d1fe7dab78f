/*
 * Draws the board's entities, then lasers, then rays, twice per frame: first into the glow image,
 * then into the scene. Lasers and rays are drawn from lists of pointers, and their motion comes
 * from phases that advance once per frame before either round, so both images show the same
 * moment. Entities draw themselves through the entity manager with this pass's program, while
 * lasers and ray tips use the layer's unit quad and ray bodies a mesh refilled for each ray. init
 * must run before render, since it loads the programs and sizes the strip buffers.
 */
#include "render/passes/EntitiesPass.h"

#include <algorithm>
#include <cmath>

#include "base/Director.h"
#include "entities/EntityManager.h"
#include "pictures/TextureFile.h"
#include "render/GameRender.h"
#include "render/RayMaterial.h"
#include "render/passes/PassGL.h"
#include "renderer/GLHeaders.h"
#include "renderer/GLProgram.h"
#include "renderer/Texture2D.h"
#include "world/GameBoard.h"

namespace {

constexpr float kPi = 3.14159265358979323846f;
const char* const kRendering = "GameResources/Graphics/Rendering/";

// Loads a picture and makes it wrap in both directions, so texture coordinates beyond 1 tile it
// instead of smearing its edge; beams rely on this for their length. The texture stays bound to
// the active unit.
cocos2d::Texture2D* repeatingPicture(const char* name)
{
    cocos2d::Texture2D* texture = texturefile::load(std::string(kRendering) + name, true);
    if (texture != nullptr) {
        glBindTexture(GL_TEXTURE_2D, texture->getName());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    }
    return texture;
}

// Uses floor rather than truncation, so values running backwards wrap too: 1.25 gives 0.25 and
// -0.25 gives 0.75.
float fraction(float value)
{
    return value - std::floor(value);
}

} // namespace

EntitiesPass::~EntitiesPass()
{
    passgl::releaseProgram(entityProgram);
    passgl::releaseProgram(laserProgram);
    passgl::releaseProgram(rayProgram);
    texturefile::release(beamTexture);
    texturefile::release(beamOverlayTexture);
    texturefile::release(beamAnimatedTexture);
    texturefile::release(impactTexture);
    texturefile::release(impactOverlayTexture);
    rayMesh.destroy();
    // The lists hold plain pointers to objects this pass doesn't own, so they are emptied and
    // nothing in them is deleted.
    lasers.clear();
    rays.clear();
}

// A ray is listed once however often it is registered; a second entry would advance its phases
// twice per frame and draw it twice. Null is turned away here because the loops use each pointer
// unchecked. The ray must stay alive until it is unregistered.
void EntitiesPass::registerRay(RayInstance* ray)
{
    if (ray != nullptr && std::find(rays.begin(), rays.end(), ray) == rays.end()) {
        rays.push_back(ray);
    }
}

// Must be called before a registered ray is destroyed, or the next frame would read a dead
// pointer. A ray that isn't listed is ignored, and the others keep their drawing order.
void EntitiesPass::unregisterRay(RayInstance* ray)
{
    auto found = std::find(rays.begin(), rays.end(), ray);
    if (found != rays.end()) {
        rays.erase(found);
    }
}

// Moves each ray's two phases by its material's speeds, and the one phase all lasers share.
// Wrapping keeps the numbers small, so they don't lose precision in a long session: phase 0.9, a
// step of 0.5 s and speed 0.4 give 1.1, stored as 0.1.
void EntitiesPass::advancePhases(float dt)
{
    for (RayInstance* ray : rays) {
        const RayMaterial* material = RayMaterial::get(ray->material);
        ray->centrePhase = fraction(ray->centrePhase + dt * material->centerSpeed);
        ray->envelopePhase = fraction(ray->envelopePhase + dt * material->envelopeSpeed);
    }
    laserPhase = fraction(laserPhase + dt * laserPhaseSpeed);
}

// Turns a laser's end points from board coordinates into a placement around the board's middle.
// From (2, 3) to (6, 6) on a board with half size 10 by 10, the length is 5, the angle atan2(3,
// 4), about 0.64 radians, and the centre (-6, -5.5). Equal end points give length 0, and so a beam
// with no area.
void EntitiesPass::laserTransform(const LaserDrawable& laser, float halfWidth, float halfHeight, float& centreX,
                                  float& centreY, float& angle, float& length, float& thickness)
{
    const float dx = laser.end[0] - laser.start[0];
    const float dy = laser.end[1] - laser.start[1];
    length = std::hypot(dx, dy);
    angle = std::atan2(dy, dx);
    centreX = (laser.start[0] + laser.end[0]) * 0.5f - halfWidth;
    centreY = (laser.start[1] + laser.end[1]) * 0.5f - halfHeight;
    thickness = 1.2f * laser.width;
}

void EntitiesPass::init(GameRender& layer)
{
    beamTexture = repeatingPicture("laserM.png");
    beamOverlayTexture = repeatingPicture("laserM_overlay.png");
    beamAnimatedTexture = repeatingPicture("laserM_animatedOverlay.png");
    impactTexture = repeatingPicture("laserCircle.png");
    impactOverlayTexture = repeatingPicture("laserCircleOverlay.png");

    entityProgram = passgl::loadProgram("texQuadScaledMask.vert", "texQuadScaledMask.frag");
    laserProgram = passgl::loadProgram("laser.vert", "laser.frag");
    rayProgram = passgl::loadProgram("ray.vert", "ray.frag");

    if (layer.useProgram(entityProgram)) {
        passgl::set1i(entityProgram, "CC_Texture1", 1);
        passgl::set1i(entityProgram, "CC_Texture2", 2);
        passgl::set1i(entityProgram, "CC_Texture3", 3);
        // Shifts entities by half the board, putting its middle at the origin, as the laser and
        // ray code does with its own half sizes.
        passgl::set4f(entityProgram, "u_vertexOffset", -float(layer.boardWidth) * 0.5f,
                      -float(layer.boardHeight) * 0.5f, 0.0f, 0.0f);
        passgl::set4f(entityProgram, "u_vertexScale", 1.0f, 1.0f, 1.0f, 1.0f);
    }
    if (layer.useProgram(rayProgram)) {
        passgl::set1i(rayProgram, "CC_Texture1", 1);
        passgl::set1i(rayProgram, "CC_Texture2", 2);
        passgl::set2f(rayProgram, "u_uvPosRay", 0.0f, 0.0f);
        passgl::set2f(rayProgram, "u_uvPosEnvelope", 0.0f, 0.0f);
        passgl::set2f(rayProgram, "u_scaleCenter", 1.0f, 1.0f);
        passgl::set2f(rayProgram, "u_scaleEnvelope", 1.0f, 1.0f);
        passgl::set1f(rayProgram, "u_opacity", 1.0f);
        passgl::set4f(rayProgram, "u_color", 1.0f, 1.0f, 1.0f, 1.0f);
        passgl::set1f(rayProgram, "u_timeCenter", 0.0f);
        passgl::set1f(rayProgram, "u_timeEnvelope", 0.0f);
        passgl::set1f(rayProgram, "u_raySelector", 1.0f);
    }
    // Room for 10 cross-sections of a ray: two vertices each, with four floats per vertex
    // (position and texture coordinate), make 80 floats.
    stripVertices.assign(10u * 8u, 0.0f);
    // The 9 gaps between 10 sections take two triangles each, so 10 x 6 - 6 = 54 indices.
    stripIndices.assign(10u * 6u - 6u, 0u);
    if (rayProgram != nullptr) {
        // 20 vertices of 16 bytes, matching the buffers above. The contents are replaced for each
        // ray, hence the dynamic usage hint. Without the program there is no mesh, and drawRays
        // returns on the same condition.
        rayMesh.create(rayProgram, stripVertices.data(), 20u, 16u, stripIndices.data(), uint32_t(stripIndices.size()),
                       GL_DYNAMIC_DRAW);
        rayMesh.addAttribute("a_position", 2, GL_FLOAT, false, 16, 0);
        rayMesh.addAttribute("a_texCoord", 2, GL_FLOAT, false, 16, 8);
    }
    if (layer.useProgram(laserProgram)) {
        passgl::set1i(laserProgram, "CC_Texture1", 1);
        passgl::set1i(laserProgram, "CC_Texture2", 2);
        passgl::set1i(laserProgram, "CC_Texture3", 3);
        passgl::set2f(laserProgram, "u_uvPos", 0.0f, 0.0f);
        passgl::set2f(laserProgram, "u_uvSize", 1.0f, 1.0f);
        passgl::set1f(laserProgram, "u_opacity", 1.0f);
        passgl::set4f(laserProgram, "u_color", 1.0f, 1.0f, 1.0f, 1.0f);
        passgl::set1f(laserProgram, "u_time", 0.0f);
    }
}

void EntitiesPass::render(GameRender& layer)
{
    // A pause freezes the animation, but everything is still drawn.
    if (!layer.isPaused()) {
        advancePhases(layer.director->getDeltaTime());
    }
    GameBoard* board = layer.getBoard();
    EntityManager* entities = board != nullptr ? board->getEntityManager() : nullptr;
    const bool drawing = layer.useProgram(entityProgram);
    layer.unitQuad.bind();
    if (drawing) {
        passgl::setMatrices(entityProgram, layer.viewMatrix);
    }

    // The glow image: what entities cover darkens it, then what belongs to it alone.
    if (layer.glowEnabled) {
        if (drawing && entities != nullptr) {
            // The sky's glow and whether the sky is seen: entities hide both.
            glBindFramebuffer(GL_FRAMEBUFFER, layer.skyGlowFramebuffer);
            // This blend adds no colour and only scales what is there by one minus the entity's
            // alpha: alpha 1 leaves black, and 0.25 keeps three quarters. It stays in force for
            // the glow image below.
            passgl::blendFunc(GL_ZERO, GL_ONE_MINUS_SRC_ALPHA);
            entities->render(entityProgram, false, &layer);
            glBindFramebuffer(GL_FRAMEBUFFER, layer.glowFramebuffer);
            entities->render(entityProgram, false, &layer);
            // Only after the covering is done does the blend change to normal mixing, for the
            // entities' own glow. In the other order, the entities would darken the glow they had
            // just added.
            passgl::blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            entities->render(entityProgram, true, &layer);
        }
        // Needed when the block above was skipped, since the lasers and rays that follow draw into
        // whatever is bound.
        glBindFramebuffer(GL_FRAMEBUFFER, layer.glowFramebuffer);
    } else {
        // With glow off, both images are still cleared: ColorCorrectionPass binds the glow image
        // without testing the switch, so an earlier frame's glow must not remain in it. The glow
        // framebuffer is left bound, as in the other branch.
        GameRender::bindTarget(layer.skyGlowFramebuffer, *layer.swapTarget);
        glClear(GL_COLOR_BUFFER_BIT);
        glBindFramebuffer(GL_FRAMEBUFFER, layer.glowFramebuffer);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    drawLasers(layer);
    drawRays(layer);

    // The scene.
    passgl::blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    layer.unitQuad.bind();
    if (drawing) {
        // Laser and ray drawing may have left another program current, so the entity program is
        // chosen again.
        layer.useProgram(entityProgram);
        passgl::setMatrices(entityProgram, layer.viewMatrix);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, layer.sceneFramebuffer);
    if (drawing && entities != nullptr) {
        entities->render(entityProgram, false, &layer);
    }
    // Drawn after the entities, and so on top of them. Both methods set their own blending, which
    // replaces the one used for entities.
    drawLasers(layer);
    drawRays(layer);
}

void EntitiesPass::drawLasers(GameRender& layer)
{
    if (lasers.empty() || !layer.useProgram(laserProgram)) {
        return;
    }
    layer.unitQuad.bind();
    passgl::blend(true);
    // Additive blending: a beam only brightens what is behind it, and crossing beams add up.
    passgl::blendFunc(GL_SRC_ALPHA, GL_ONE);
    const float halfW = float(layer.boardWidth) * 0.5f;
    const float halfH = float(layer.boardHeight) * 0.5f;
    for (const LaserDrawable* laser : lasers) {
        // Colour parts are stored from 0 to 255 and the shader is given 0 to 1; 51 becomes 0.2.
        const float colour[4] = {laser->colour[0] / 255.0f, laser->colour[1] / 255.0f, laser->colour[2] / 255.0f,
                                 laser->colour[3] / 255.0f};
        // All lasers share one phase; negating the time runs the flagged ones the other way.
        passgl::set1f(laserProgram, "u_time", laser->overlayFlag ? -laserPhase : laserPhase);
        float cx = 0.0f, cy = 0.0f, angle = 0.0f, length = 0.0f, thickness = 0.0f;
        laserTransform(*laser, halfW, halfH, cx, cy, angle, length, thickness);
        // Applied from right to left: the quad is stretched, turned, moved into place and then
        // seen through the camera. Stretching after the turn would skew a slanted beam.
        const cocos2d::Mat4 model = layer.viewMatrix * cocos2d::Mat4::translation(cx, cy, 0.0f) *
                                    cocos2d::Mat4::rotationZ(angle) * cocos2d::Mat4::scale(length, thickness, 1.0f);
        passgl::setMatrices(laserProgram, model);
        passgl::set2f(laserProgram, "u_uvPos", 0.0f, 0.0f);
        // The picture repeats along the beam instead of stretching with it: at a factor of 0.5, a
        // beam of length 5 would show it 2.5 times.
        passgl::set2f(laserProgram, "u_uvSize", length * laserUVScale, 1.0f);
        passgl::set1f(laserProgram, "u_opacity", 0.75f);
        passgl::set4f(laserProgram, "u_color", colour[0], colour[1], colour[2], colour[3]);
        passgl::bindTexture(1, beamTexture);
        passgl::bindTexture(2, beamOverlayTexture);
        passgl::bindTexture(3, beamAnimatedTexture);
        layer.unitQuad.drawAll();

        for (const auto& impact : laser->caps) {
            const float* q = impact.first;
            // A null point means there is no circle at that place.
            if (q == nullptr) {
                continue;
            }
            // The circle swells by up to 5% of the laser's width. The sine is 0 at phase 0 and
            // again near 1, so the size doesn't jump when the phase wraps. Width 2 and factor 1
            // give 2.0 at phase 0 and 2.1 at 0.5.
            const float size = laser->width * (0.05f * std::sin(kPi * laserPhase) + impact.second);
            const cocos2d::Mat4 circle = layer.viewMatrix *
                                         cocos2d::Mat4::translation(q[0] - halfW, q[1] - halfH, 0.0f) *
                                         cocos2d::Mat4::scale(size, size, size);
            passgl::setMatrices(laserProgram, circle);
            passgl::set2f(laserProgram, "u_uvPos", 0.0f, 0.0f);
            passgl::set2f(laserProgram, "u_uvSize", 1.0f, 1.0f);
            passgl::set1f(laserProgram, "u_opacity", 1.0f);
            passgl::set4f(laserProgram, "u_color", colour[0], colour[1], colour[2], colour[3]);
            passgl::bindTexture(1, impactTexture);
            passgl::bindTexture(2, impactOverlayTexture);
            // Takes the animated beam picture off unit 3 so the circle can't sample it; the next
            // laser binds it again.
            passgl::bindTexture(3, 0u);
            layer.unitQuad.drawAll();
        }
    }
}

void EntitiesPass::drawRays(GameRender& layer)
{
    if (rays.empty() || rayProgram == nullptr) {
        return;
    }
    passgl::blend(true);
    const float halfW = float(layer.boardWidth) * 0.5f;
    const float halfH = float(layer.boardHeight) * 0.5f;
    for (RayInstance* ray : rays) {
        const RayMaterial* m = RayMaterial::get(ray->material);
        // Blending belongs to the material, so it is set again for each ray.
        passgl::blendFunc(m->blendSource, m->blendDestination);
        // All rays share these buffers, so each ray must be uploaded and drawn before the next is
        // built. The result counts cross-sections: 10 give 20 vertices and 54 indices, while one
        // gives no triangles.
        const uint32_t n = ray->buildStrip(halfW, halfH, stripVertices, stripIndices);
        rayMesh.update(stripVertices.data(), 2u * n, stripIndices.data(), 6u * n - 6u);
        rayMesh.bind();
        layer.useProgram(rayProgram);
        passgl::setMatrices(rayProgram, layer.viewMatrix);
        // A reversed ray negates both times, so its pictures run the opposite way while the stored
        // phases still count up.
        const float sign = ray->reversed ? -1.0f : 1.0f;
        const float colour[4] = {ray->color[0] / 255.0f, ray->color[1] / 255.0f, ray->color[2] / 255.0f,
                                 ray->color[3] / 255.0f};
        passgl::set1f(rayProgram, "u_timeCenter", sign * ray->centrePhase);
        passgl::set1f(rayProgram, "u_timeEnvelope", sign * ray->envelopePhase);
        passgl::set2f(rayProgram, "u_uvPosRay", 0.0f, 0.0f);
        passgl::set2f(rayProgram, "u_uvPosEnvelope", 0.0f, 0.0f);
        passgl::set2f(rayProgram, "u_scaleCenter", m->centerScale, 1.0f);
        passgl::set2f(rayProgram, "u_scaleEnvelope", m->envelopeScale, 1.0f);
        passgl::set1f(rayProgram, "u_opacity", ray->opacity);
        passgl::set4f(rayProgram, "u_color", colour[0], colour[1], colour[2], colour[3]);
        // Set for every ray, because the tip drawn at the end of the previous round left it at 0.
        passgl::set1f(rayProgram, "u_raySelector", 1.0f);
        passgl::bindTexture(1, m->centerTexture);
        passgl::bindTexture(2, m->envelopeTexture);
        // Lets triangles of either winding show, whichever way the strip runs. Culling isn't
        // switched back on here.
        glDisable(GL_CULL_FACE);
        // The null pointer is offset 0 in the bound index buffer, so the mesh must still be bound
        // at this point.
        glDrawElements(GL_TRIANGLES, GLsizei(6u * n - 6u), GL_UNSIGNED_SHORT, nullptr);

        // The tip.
        layer.unitQuad.bind();
        // The tip pulses between 1.25 and 1.45 times the ray's width, before the material's scale.
        // Width 2 and scale 1 give 2.5 at phase 0 and 2.9 at 0.5.
        const float size = (ray->width * std::sin(kPi * ray->centrePhase) * 0.2f + ray->width * 1.25f) * m->tipScale;
        // Unlike the laser circles, the tip is moved back by half its size on both axes.
        const cocos2d::Mat4 tip =
            layer.viewMatrix *
            cocos2d::Mat4::translation(ray->p3[0] - halfW - size * 0.5f, ray->p3[1] - halfH - size * 0.5f, 0.0f) *
            cocos2d::Mat4::scale(size, size, 1.0f);
        passgl::setMatrices(rayProgram, tip);
        passgl::set1f(rayProgram, "u_timeCenter", 0.0f);
        passgl::set1f(rayProgram, "u_timeEnvelope", 0.0f);
        passgl::set2f(rayProgram, "u_scaleCenter", 1.0f, 1.0f);
        passgl::set2f(rayProgram, "u_scaleEnvelope", 1.0f, 1.0f);
        // Switches the shared ray program from strip to tip. Opacity and colour aren't sent again,
        // so the tip keeps those of its ray.
        passgl::set1f(rayProgram, "u_raySelector", 0.0f);
        passgl::bindTexture(1, m->tipTexture);
        layer.unitQuad.drawAll();
    }
}
