#pragma once

#include <string>

namespace cocos2d {
class Texture2D;
}

// The look of a ray (a catching beam, a launched ray): a centre and an envelope picture that
// run along the strip at their own speeds and a picture for its tip, read from
// "GameResources/Rays/<name>.json" on first use and kept for the rest of the run. A file that
// cannot be read or parsed leaves only the name: such a ray draws with no pictures.
struct RayMaterial {
    static constexpr const char* FOLDER = "GameResources/Rays/";

    std::string name;
    cocos2d::Texture2D* centerTexture = nullptr; // null without a GL context
    cocos2d::Texture2D* envelopeTexture = nullptr;
    cocos2d::Texture2D* tipTexture = nullptr;
    std::string centerFile, envelopeFile, tipFile;
    float centerScale = 1.0f;
    float envelopeScale = 1.0f;
    float tipScale = 1.0f;
    float centerSpeed = 0.0f;
    float envelopeSpeed = 0.0f;
    float opacity = 1.0f;
    unsigned blendSource = 1;           // GL_ONE
    unsigned blendDestination = 0x0303; // GL_ONE_MINUS_SRC_ALPHA

    explicit RayMaterial(const std::string& materialName);
    ~RayMaterial();
    RayMaterial(const RayMaterial&) = delete;
    RayMaterial& operator=(const RayMaterial&) = delete;

    // The cached material of that name (never null).
    static RayMaterial* get(const std::string& name);
    // Reads a material's text; false (logged) when it does not parse.
    bool parse(const std::string& text);
};
