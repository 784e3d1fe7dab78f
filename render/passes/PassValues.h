#pragma once
// The numbers the water, waves, light-scattering, lens-flare, particle-system and
// navigation-map passes compute each frame before they hand them to their shaders. Kept apart
// from the drawing so they can be checked without a GL context.

#include <array>
#include <cstdint>

#include "math/Mat4.h"
#include "math/Vec2.h"

namespace passvalues {

// --- phases --------------------------------------------------------------------------------

// The fractional part of phase + dt × speed: a phase that runs around [0, 1).
float advancePhase(float phase, float dt, float speed);

// --- water ---------------------------------------------------------------------------------

// A triangle wave over the water phase: 0 at phase 0, 1 at 0.5, back to 0 at 1.
float rayStrength(float waterPhase);
// 1 at the camera's closest zoom, 0 at its farthest (1 when both limits are equal).
float raySize(float zoom, float minZoom, float maxZoom);

// --- waves -----------------------------------------------------------------------------------

// The heat shimmer's "u_temperature": 1 once the room temperature reaches the very-hot limit.
float heatShimmer(float roomTemperature, float veryHotTemperature);

// --- the sky light (sun or moon) -------------------------------------------------------------

struct SkyLight {
    cocos2d::Vec3 position; // relative to the camera's position, in cells
    bool isDay = true;      // the sun (true) or the moon (false)
};
// Where the sun and moon stand at a fraction of the day, over the camera's visible board
// rectangle (left, bottom, right, top); the lower of the two gives way to the other.
SkyLight skyLightPosition(float dayFraction, float left, float bottom, float right, float top);

// --- light scattering ---------------------------------------------------------------------------

constexpr float SCATTER_FADE_SPEED = 0.1f; // per second: full after 10 s
constexpr float SCATTER_SOURCE_SIZE = 80.0f;

float scatterIntensity(float intensity, float dt);

// The sun or moon sprite of the scattering pass: its lower-left corner and size, and whether it
// is drawn at all (not when it lies lower than twice its size below the camera).
struct SkySprite {
    cocos2d::Vec2 offset;
    cocos2d::Vec2 size;
    bool drawn = false;
};
SkySprite scatterSprite(const cocos2d::Vec3& skyLight, const cocos2d::Vec2& cameraPosition, float zoom, float minZoom,
                        float intensity);

// "u_lightPositionOnScreen": the sky light (camera-relative) through the view matrix, clamped to
// the screen and moved to [0, 1].
cocos2d::Vec2 lightPositionOnScreen(const cocos2d::Mat4& viewMatrix, const cocos2d::Vec3& skyLight,
                                    const cocos2d::Vec2& cameraPosition);

// --- lens flare ----------------------------------------------------------------------------

constexpr int FLARE_ELEMENTS = 13;
constexpr float FLARE_FRAME_WIDTH = 0.07692308f; // one frame of the 13-frame strip
constexpr float FLARE_FADE_SPEED = 1.0f;
constexpr float FLARE_SUN_SIZE = 40.0f;
constexpr float FLARE_ELEMENT_SIZE = 10.0f;
constexpr std::array<float, 3> FLARE_VISIBILITY_LEVELS = {0.3f, 0.6f, 0.9f};

// The flare fades in while the clock's hour is 12 (noon) or at midnight and out otherwise.
struct FlareFade {
    float intensity = 1.0f;
    float fade = FLARE_FADE_SPEED;
    bool drawn = true;
};
FlareFade updateFlareFade(float intensity, uint32_t hour, float dt);

// One flare sprite: its "u_vertexOffset" (x, y), "u_uvPos" x and "u_visLevel".
struct FlareElement {
    cocos2d::Vec2 offset;
    float uvX = 0.0f;
    float visibility = 0.0f;
};
// The chain from the sky light P (clip space) toward the camera target t (clip space) for
// elements of size e (clip space).
std::array<FlareElement, FLARE_ELEMENTS> flareChain(const cocos2d::Vec2& lightClip, const cocos2d::Vec2& targetClip,
                                                    const cocos2d::Vec2& elementClip);

// --- point sprites ---------------------------------------------------------------------------

// What the particle-system pass uploads for one sprite (ten floats, 40 bytes).
struct SpriteVertex {
    float x, y;       // board position minus the board's half size
    float u, v;       // texture offset of the current frame
    float r, g, b, a; // colour and alpha at this age
    float rotation;
    float size;
};
static_assert(sizeof(SpriteVertex) == 40);

// The frame and colour of a sprite at its age.
struct SpriteState {
    float x = 0.0f, y = 0.0f;
    float age = 0.0f, lifetime = 1.0f, frameDuration = 0.0f;
    int32_t frameCount = 1, animation = 0;
    float startRed = 1.0f, startGreen = 1.0f, startBlue = 1.0f;
    float endRed = 1.0f, endGreen = 1.0f, endBlue = 1.0f;
    float rotation = 0.0f, size = 0.0f;
};
struct SpriteLook {
    float frameWidth = 1.0f, frameHeight = 1.0f; // fractions of the material's image
    float alphaStart = 1.0f, alphaEnd = 1.0f;
};
SpriteVertex spriteVertex(const SpriteState& sprite, const SpriteLook& look, float boardWidth, float boardHeight);

// --- navigation map ------------------------------------------------------------------------

// The mini-map quad in the widget's area: its "u_vertexOffset" (x, y) and size (qw, qh), in
// pixels around the viewport's centre.
struct MapQuad {
    cocos2d::Vec2 offset;
    cocos2d::Vec2 size;
};
MapQuad miniMapQuad(float textureWidth, float textureHeight, float centerX, float centerY, float areaWidth,
                    float areaHeight, float viewportWidth, float viewportHeight);

} // namespace passvalues
