#pragma once

#include <cstdint>
#include <vector>

#include "pictures/LaserDrawable.h"
#include "pictures/RayInstance.h"
#include "render/RenderMesh.h"
#include "render/passes/RenderPass.h"

namespace cocos2d {
class GLProgram;
class Texture2D;
} // namespace cocos2d

// The first pass after the background: the board's entities drawn through their render
// components with one shared program, the laser beams with their impact circles and the rays,
// all into the glow image and then into the scene, whose framebuffer it leaves bound for the
// main pass. Keeps the lists of lasers and rays in registration order (it does not own them)
// and advances their animation while the game runs.
class EntitiesPass : public RenderPass {
public:
    EntitiesPass() = default;
    ~EntitiesPass() override;

    void init(GameRender& layer) override;
    void render(GameRender& layer) override;

    // Appends the ray unless it is registered; removes its first occurrence.
    void registerRay(RayInstance* ray);
    void unregisterRay(RayInstance* ray);
    const std::vector<RayInstance*>& getRays() const { return rays; }

    void drawLasers(GameRender& layer);
    void drawRays(GameRender& layer);
    // Advances the rays' phases by their materials' speeds and the lasers' phase.
    void advancePhases(float dt);

    cocos2d::GLProgram* getEntityProgram() const { return entityProgram; }
    cocos2d::GLProgram* getLaserProgram() const { return laserProgram; }
    cocos2d::GLProgram* getRayProgram() const { return rayProgram; }
    float getLaserPhase() const { return laserPhase; }

    // The beam's model matrix before the view: centred between its ends, turned along it,
    // len long and 1.2 x width wide.
    static void laserTransform(const LaserDrawable& laser, float halfWidth, float halfHeight, float& centreX,
                               float& centreY, float& angle, float& length, float& thickness);

    std::vector<LaserDrawable*> lasers;
    float laserUVScale = 0.02f;
    float laserPhaseSpeed = 1.0f;

private:
    cocos2d::GLProgram* entityProgram = nullptr;
    cocos2d::GLProgram* laserProgram = nullptr;
    cocos2d::GLProgram* rayProgram = nullptr;
    cocos2d::Texture2D* beamTexture = nullptr;
    cocos2d::Texture2D* beamOverlayTexture = nullptr;
    cocos2d::Texture2D* beamAnimatedTexture = nullptr;
    cocos2d::Texture2D* impactTexture = nullptr;
    cocos2d::Texture2D* impactOverlayTexture = nullptr;
    std::vector<RayInstance*> rays;
    float laserPhase = 0.0f;
    RenderMesh rayMesh;
    std::vector<float> stripVertices;
    std::vector<uint16_t> stripIndices;
};
