/*
 * Pure calculations behind the passes' uniforms and vertices, free of GL calls and of stored
 * state: phases and intensities come in as arguments and go back as results, so the caller keeps
 * them between frames. Most divisions are guarded against a zero divisor with a fixed fallback.
 * The sky light's position feeds both the scattering sprite and its place on the screen, each of
 * which adds the camera's position back.
 */
#include "render/passes/PassValues.h"

#include <algorithm>
#include <cmath>

#include "render/passes/BackgroundParallax.h"

namespace passvalues {

float advancePhase(float phase, float dt, float speed)
{
    const float next = phase + dt * speed;
    // An infinite or NaN phase would never recover by adding to it, so it restarts at 0.
    if (!std::isfinite(next)) {
        return 0.0f;
    }
    // floor rounds down for negative values too: 1.05 becomes 0.05 and -0.2 becomes 0.8.
    float wrapped = next - std::floor(next);
    // A value just below a whole number can round up to 1.
    return wrapped >= 1.0f ? 0.0f : wrapped;
}

float rayStrength(float waterPhase)
{
    // Phases 0.25 and 0.75 both give 0.5, one on the rising side and one on the falling side.
    return waterPhase < 0.5f ? 2.0f * waterPhase : 1.0f - 2.0f * (waterPhase - 0.5f);
}

float raySize(float zoom, float minZoom, float maxZoom)
{
    const float range = maxZoom - minZoom;
    if (!(range != 0.0f)) {
        return 1.0f;
    }
    // With limits 1 and 5, zoom 2 gives 1 - 1/4 = 0.75. The result is not clamped, so a zoom
    // outside the limits leaves 0 to 1.
    return 1.0f - (zoom - minZoom) / range;
}

float heatShimmer(float roomTemperature, float veryHotTemperature)
{
    return roomTemperature >= veryHotTemperature ? 1.0f : 0.0f;
}

SkyLight skyLightPosition(float dayFraction, float left, float bottom, float right, float top)
{
    cocos2d::Vec2 sun;
    cocos2d::Vec2 moon;
    BackgroundParallax::sunMoonPositions(dayFraction, right - left, top - bottom, sun, moon);
    SkyLight light;
    // At equal height the sun wins.
    light.isDay = moon.y <= sun.y;
    const cocos2d::Vec2& chosen = light.isDay ? sun : moon;
    light.position = cocos2d::Vec3(chosen.x, chosen.y, 0.0f);
    return light;
}

float scatterIntensity(float intensity, float dt)
{
    return std::clamp(intensity + dt * SCATTER_FADE_SPEED, 0.0f, 1.0f);
}

SkySprite scatterSprite(const cocos2d::Vec3& skyLight, const cocos2d::Vec2& cameraPosition, float zoom, float minZoom,
                        float intensity)
{
    // Size shrinks as zoom rises above minZoom: zoom 2 with minZoom 1 gives 80 / 2 = 40, and the
    // sprite is then drawn only while the light's y is above -80.
    const float z = minZoom != 0.0f ? zoom / minZoom : 1.0f;
    SkySprite sprite;
    sprite.size = cocos2d::Vec2(SCATTER_SOURCE_SIZE / z, SCATTER_SOURCE_SIZE / z);
    sprite.offset = cocos2d::Vec2(skyLight.x + cameraPosition.x - sprite.size.x / 2,
                                  skyLight.y + cameraPosition.y - sprite.size.y / 2);
    sprite.drawn = skyLight.y > -2.0f * sprite.size.y && intensity > 0.0f;
    return sprite;
}

cocos2d::Vec2 lightPositionOnScreen(const cocos2d::Mat4& viewMatrix, const cocos2d::Vec3& skyLight,
                                    const cocos2d::Vec2& cameraPosition)
{
    cocos2d::Vec4 q(skyLight.x + cameraPosition.x, skyLight.y + cameraPosition.y, skyLight.z, 1.0f);
    // No division by w follows, so the result is a clip position only for a matrix that keeps w at
    // 1, as an orthographic one does.
    viewMatrix.transformVector(&q);
    const float x = std::clamp(q.x, -1.0f, 1.0f);
    const float y = std::clamp(q.y, -1.0f, 1.0f);
    return cocos2d::Vec2((x + 1.0f) / 2.0f, (y + 1.0f) / 2.0f);
}

FlareFade updateFlareFade(float intensity, uint32_t hour, float dt)
{
    FlareFade result;
    // Hours from 24 upward count as midnight as well. At speed 1 a full fade takes one second:
    // from 0.3 at hour 13, a dt of 0.5 gives -0.2, which becomes 0 and not drawn.
    result.fade = (hour == 12 || hour == 0 || hour >= 24) ? FLARE_FADE_SPEED : -FLARE_FADE_SPEED;
    result.intensity = intensity + dt * result.fade;
    if (result.intensity <= 0.0f) {
        result.intensity = 0.0f;
        result.drawn = false;
    } else {
        result.intensity = std::min(result.intensity, 1.0f);
        result.drawn = true;
    }
    return result;
}

std::array<FlareElement, FLARE_ELEMENTS> flareChain(const cocos2d::Vec2& lightClip, const cocos2d::Vec2& targetClip,
                                                    const cocos2d::Vec2& elementClip)
{
    const float n = float(FLARE_ELEMENTS);
    // Halving the clip distance and multiplying by 4 makes the 13 steps cover twice the way from
    // light to target. With the light at x -1 and the target at 0, each step is 0.5 / 13 * 4,
    // about 0.154, and the last element lands at 1. The vertical aim is always the middle of the
    // screen.
    const cocos2d::Vec2 step(((targetClip.x + 1.0f) * 0.5f - (lightClip.x + 1.0f) * 0.5f) / n * 4.0f,
                             (0.5f - (lightClip.y + 1.0f) * 0.5f) / n * 4.0f);
    std::array<FlareElement, FLARE_ELEMENTS> chain{};
    cocos2d::Vec2 pos = lightClip;
    size_t k = 0;
    for (int j = 0; j < FLARE_ELEMENTS; ++j) {
        // Advanced before use, so the levels run 0.6, 0.9, 0.3 and repeat. The position also steps
        // first, so the chain starts one step away from the light.
        k = (k + 1) % FLARE_VISIBILITY_LEVELS.size();
        pos += step;
        chain[size_t(j)].offset = cocos2d::Vec2(pos.x - elementClip.x * 0.5f, pos.y - elementClip.y * 0.5f);
        chain[size_t(j)].uvX = float(j) * FLARE_FRAME_WIDTH;
        chain[size_t(j)].visibility = FLARE_VISIBILITY_LEVELS[k];
    }
    return chain;
}

SpriteVertex spriteVertex(const SpriteState& s, const SpriteLook& look, float boardWidth, float boardHeight)
{
    // A sprite without a positive lifetime shows its end colour and alpha.
    const float g = s.lifetime > 0.0f ? s.age / s.lifetime : 1.0f;
    int64_t frame = 0;
    if (s.frameDuration > 0.0f && s.frameCount > 0) {
        const double steps = std::floor(double(s.age) / double(s.frameDuration));
        if (std::isfinite(steps) && steps >= 0.0) {
            // The remainder is taken in double before the cast, so a huge age cannot overflow the
            // integer. Age 0.75 with frames of 0.25 gives step 3, which is frame 1 of a two-frame
            // animation.
            frame = int64_t(std::fmod(steps, double(s.frameCount)));
        }
    }
    auto mix = [g](float from, float to) { return from * (1.0f - g) + to * g; };
    SpriteVertex v{};
    v.x = s.x - boardWidth / 2.0f;
    v.y = s.y - boardHeight / 2.0f;
    v.u = float(frame) * look.frameWidth;
    v.v = float(s.animation) * look.frameHeight;
    v.r = mix(s.startRed, s.endRed);
    v.g = mix(s.startGreen, s.endGreen);
    v.b = mix(s.startBlue, s.endBlue);
    v.a = mix(look.alphaStart, look.alphaEnd);
    v.rotation = s.rotation;
    v.size = s.size;
    return v;
}

MapQuad miniMapQuad(float textureWidth, float textureHeight, float centerX, float centerY, float areaWidth,
                    float areaHeight, float viewportWidth, float viewportHeight)
{
    MapQuad quad;
    // The longer side takes the area's length and the other follows the texture's proportions: a
    // 200 x 100 texture in a 50 x 40 area becomes 50 x 25, a 100 x 200 one 20 x 40. A zero height
    // or width falls back to 0 instead of dividing.
    const float w = textureWidth > textureHeight ? areaWidth
                    : textureHeight > 0.0f       ? textureWidth / textureHeight * areaHeight
                                                 : 0.0f;
    const float h = textureHeight > textureWidth ? areaHeight
                    : textureWidth > 0.0f        ? textureHeight / textureWidth * areaWidth
                                                 : 0.0f;
    quad.size = cocos2d::Vec2(w, h);
    // Moves the origin to the viewport's centre, then back by half the quad to its corner: centre
    // 700 in a view 800 wide with w 50 gives 700 - 400 - 25 = 275.
    quad.offset = cocos2d::Vec2(centerX - viewportWidth / 2.0f - w / 2.0f, centerY - viewportHeight / 2.0f - h / 2.0f);
    return quad;
}

} // namespace passvalues
