#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "math/Vec2.h"
#include "render/passes/RenderPass.h"
#include "world/BackgroundDescription.h"

namespace cocos2d {
class GLProgram;
class Texture2D;
} // namespace cocos2d

class DataTexture;

// The world's backdrop, the first pass of a frame: a procedural sky with stars, the sun and
// the moon following the board's clock, shooting stars, up to four picture layers with
// parallax (normal or pixel-perfect), the weather's clouds and bolt pictures, and their share
// of the glow image. Drawn into the scene target, or into the swap target while light
// scattering composes it.
class BackgroundParallax : public RenderPass {
public:
    static constexpr uint32_t MAX_LAYERS = 4;
    static constexpr float SUN_MOON_SIZE = 40.0f;
    static constexpr float STAR_LENGTH = 40.0f;

    struct Layer {
        cocos2d::Texture2D* image = nullptr;
        cocos2d::Texture2D* lights = nullptr;
        float depth = 0.0f;
        float horizonOffset = 0.0f;
        float scaleX = 1.0f;
        float scaleY = 1.0f;
        bool pixelPerfect = false;
        bool verticalRepeat = false;
        float drawnWidth = 0.0f;
        float drawnHeight = 0.0f;
        float verticalTiles = 1.0f;
        bool present = false;
    };

    struct ShootingStar {
        bool active = false;
        cocos2d::Vec2 position;
        cocos2d::Vec2 direction;
        float opacity = 0.0f;
        float opacitySpeed = 0.0f;
        float endHeight = 0.0f;
        float angle = 0.0f;
    };

    // Shooting-star settings ("rendering/..." keys, read at init).
    struct StarSettings {
        float checkPeriod = 1.0f;
        float probability = 10.0f;
        float fadeInSpeed = 1.0f;
        float fadeOutSpeed = 1.0f;
        float speed = 40.0f;
    };

    static std::unique_ptr<BackgroundParallax> create();
    ~BackgroundParallax() override;

    // Ignored for an index above 3. Paths are read from storage (where the game copies the
    // backgrounds), or from the game's own resources when storage lacks them.
    void addLayer(const std::string& imagePath, const std::string& lightsPath, float depth, uint32_t index,
                  float horizonOffset, float scaleX, float scaleY, bool verticalRepeat, bool pixelPerfect);
    void setSky(const BackgroundDescription::Color& ground, const BackgroundDescription::Color& sky,
                float interpolationPoint, float lowerOffset);

    void init(GameRender& layer) override;
    void render(GameRender& layer) override;

    // Sun and moon relative to the camera for a day fraction and a visible size in cells.
    static void sunMoonPositions(float dayFraction, float visibleWidth, float visibleHeight, cocos2d::Vec2& sun,
                                 cocos2d::Vec2& moon);
    // Star intensity from the moon's height: moon y / (vh x 0.5 x 0.8).
    static float starIntensityFor(float moonY, float visibleHeight);
    // One step of the shooting star: starts one now and then while idle, moves, fades and ends
    // it while active. Draws random numbers only when a check falls due.
    static void stepShootingStar(ShootingStar& star, float& checkTimer, const StarSettings& settings, float dt,
                                 float moonY, float visibleWidth, float visibleHeight);

    const Layer& getLayer(uint32_t index) const { return layers[index]; }
    uint32_t getBoardWidth() const { return boardWidth; }
    uint32_t getBoardHeight() const { return boardHeight; }
    float getStarIntensity() const { return starIntensity; }
    const cocos2d::Vec2& getSunPosition() const { return sunPosition; }
    const cocos2d::Vec2& getMoonPosition() const { return moonPosition; }
    const ShootingStar& getShootingStar() const { return shootingStar; }
    cocos2d::GLProgram* getBackgroundProgram() const { return backgroundProgram; }
    cocos2d::GLProgram* getPixelPerfectProgram() const { return pixelPerfectProgram; }
    cocos2d::GLProgram* getSkyProgram() const { return skyProgram; }

    int32_t sunMoonLayer = 0;
    bool skyEnabled = true;
    bool shootingStarsEnabled = true;
    bool cloudsEnabled = true;
    bool sunMoonEnabled = true;

    // Shared by every background (they survive a rebuild).
    static inline float starTime = 0.0f;
    static inline float shootingStarCheckTimer = 0.0f;
    static inline float cloudUploadTimer = 0.0f;

private:
    BackgroundParallax() = default;

    struct View {
        float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f; // camera space
        float visibleWidth = 0.0f;
        float visibleHeight = 0.0f;
        float zoomRatio = 1.0f;
        cocos2d::Vec2 target;
        float bottom = 0.0f;
    };

    void drawSky(GameRender& layer, const View& view);
    void drawLayer(GameRender& layer, const View& view, uint32_t index, bool front);
    void drawSunMoon(GameRender& layer, const View& view, cocos2d::Texture2D* picture);
    void drawShootingStar(GameRender& layer, const View& view);
    void drawClouds(GameRender& layer, const View& view);
    void drawWeatherPictures(GameRender& layer, bool glow);
    // The sun's and moon's glow and the lightning's, hidden by the front layers, into what is bound.
    void drawSkyGlow(GameRender& layer, const View& view);
    // The aux target (the front layers, the same size as the scene) over what is bound.
    void drawFrontLayers(GameRender& layer, unsigned sourceFactor);
    // Drawn size and vertical tiles of a layer on this board.
    void measure(Layer& layer) const;
    void setQuad(float ox, float oy, float sx, float sy, float uvx, float uvy, float uox, float uoy);

    cocos2d::GLProgram* backgroundProgram = nullptr;
    cocos2d::GLProgram* pixelPerfectProgram = nullptr;
    cocos2d::GLProgram* skyProgram = nullptr;
    cocos2d::Texture2D* astra = nullptr;
    cocos2d::Texture2D* astraGlow = nullptr;
    cocos2d::Texture2D* stars = nullptr;
    cocos2d::Texture2D* starsProps = nullptr;
    cocos2d::Texture2D* fallingStar = nullptr;

    Layer layers[MAX_LAYERS];
    BackgroundDescription::Color groundColor;
    BackgroundDescription::Color skyColor;
    float interpolationPoint = 0.0f;
    float interpolationLowerOffset = 0.0f;

    uint32_t boardWidth = 0;
    uint32_t boardHeight = 0;
    cocos2d::Vec2 sunPosition;
    cocos2d::Vec2 moonPosition;
    float starIntensity = 0.0f;
    float nightLightIntensity = 0.0f;
    float starsTileFactor = 0.65f;
    float tiltSpeed = 0.5f;
    ShootingStar shootingStar;

    float horizonPosition = 0.0f;
    float parallaxHorizontalScale = 0.1f;
    StarSettings starSettings;
    cocos2d::Vec2 sceneScale{1.0f, 1.0f};
    cocos2d::Vec2 cloudScale{1.0f, 1.0f};
};
