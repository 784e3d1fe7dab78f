#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace cocos2d {
class Texture2D;
}

struct PointSpriteMaterial;

// One short-lived textured particle (smoke, ash, a spark), drawn over the cell grid. Sprites
// are recycled through the point-sprite pool and never freed during a run.
struct PointSprite {
    float x = 0.0f, y = 0.0f; // board cells
    float rotation = 0.0f;
    float size = 0.0f;
    float vx = 0.0f, vy = 0.0f; // cells per second
    float ax = 0.0f, ay = 0.0f;
    float rotationSpeed = 0.0f;
    float age = 0.0f;
    float lifetime = 0.0f;
    float frameDuration = 0.0f;
    PointSpriteMaterial* material = nullptr;
    int32_t animation = 0;
    float startRed = 0.0f, startGreen = 0.0f, startBlue = 0.0f;
    float endRed = 0.0f, endGreen = 0.0f, endBlue = 0.0f;
};

// What the spawning code gives for one sprite; arrays of them are consecutive.
struct PointSpriteDescription {
    float x = 0.0f, y = 0.0f;
    float vx = 0.0f, vy = 0.0f;
    float ax = 0.0f, ay = 0.0f;
    // At most 0.01: one run of the animation.
    float lifetime = 0.0f;
    float startRed = 1.0f, startGreen = 1.0f, startBlue = 1.0f;
    float endRed = 1.0f, endGreen = 1.0f, endBlue = 1.0f;
};
static_assert(sizeof(PointSpriteDescription) == 52, "descriptions are thirteen floats");

// One row of a material's sheet.
struct PointSpriteAnimation {
    int32_t frameCount = 0;
    float frameDurationMin = 0.0f; // seconds per frame
    float frameDurationMax = 0.0f;
    bool canRotate = false;
    float rotationSpeedMin = 0.0f;
    float rotationSpeedMax = 0.0f;
    float sizeMin = 0.0f;
    float sizeMax = 0.0f;
};

// A sprite sheet, its animations and its blending, read from
// "GameResources/PointSprites/<name>.json" on first use and kept for the rest of the run.
// A file that cannot be read or parsed leaves only the name (and no animations): nothing is
// spawned with it.
struct PointSpriteMaterial {
    static constexpr const char* FOLDER = "GameResources/PointSprites/";

    std::string name;
    cocos2d::Texture2D* image = nullptr; // null without a GL context
    int32_t imageWidth = 0;
    int32_t imageHeight = 0;
    float frameWidth = 0.0f; // fractions of the image
    float frameHeight = 0.0f;
    unsigned blendSource = 1;           // GL_ONE
    unsigned blendDestination = 0x0303; // GL_ONE_MINUS_SRC_ALPHA
    std::vector<PointSpriteAnimation> animations;
    float alphaStart = 1.0f;
    float alphaEnd = 1.0f;

    explicit PointSpriteMaterial(const std::string& materialName);
    ~PointSpriteMaterial();
    PointSpriteMaterial(const PointSpriteMaterial&) = delete;
    PointSpriteMaterial& operator=(const PointSpriteMaterial&) = delete;

    // Reads a material's text; false (logged) when it does not parse. `imageFolder` is where
    // the sheet lies.
    bool parse(const std::string& text);
};

// Sprites stepped and drawn with the board's sprites but kept in a list of their own, for
// effects that move their sprites themselves (the nuke's ash). Owned by their components,
// which unregister them before deleting them.
class PointSpriteEmitter {
public:
    virtual ~PointSpriteEmitter() = default;
    virtual void update(float) {}

    std::vector<PointSprite*> sprites;
    PointSpriteMaterial* material = nullptr;
};
