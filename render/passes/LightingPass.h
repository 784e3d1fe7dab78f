#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "render/passes/RenderPass.h"

namespace cocos2d {
class GLProgram;
class Texture2D;
} // namespace cocos2d

class AlphaDataTexture;
class ParticleGrid;
struct CellRect;
struct OmniLight;

// Lights the scene. Sunlight is walked down every column of cells on the worker pool into the
// one-byte light mask; omni lights (the board's light list) are drawn into the light map, each
// cut by a row of shadow distances built from the main pass's occlusion image. A last draw
// combines the scene, the mask, the light map and the cell effects into the swap target, the
// lit picture the passes after it work on.
class LightingPass : public RenderPass {
public:
    // Lights drawn a frame at most (rows of the light data target).
    static constexpr uint32_t MAX_LIGHTS = 512;
    // Texels of a light's shadow row.
    static constexpr uint32_t SHADOW_ROW = 128;

    LightingPass() = default;
    ~LightingPass() override;

    void init(GameRender& layer) override;
    void render(GameRender& layer) override;

    // The worker job: sunlight for this worker's share of the layer's columns [lightMaskFrom,
    // lightMaskTo).
    void fillLightMaskSlice(GameRender& layer, uint8_t workerIndex, uint8_t workerCount);
    // One column of sunlight, from the top row down, into the mask.
    void lightColumn(uint32_t column, AlphaDataTexture& mask, const ParticleGrid& grid, uint32_t height) const;
    // The columns begin .. end-1 lit as lightColumn lights each, walked row by row from the top
    // so that the cell array and the particle records are read along the rows they lie in.
    void lightColumns(uint32_t begin, uint32_t end, AlphaDataTexture& mask, const ParticleGrid& grid,
                      uint32_t height) const;
    // The sun's direction at a day fraction.
    static void sunDirection(float dayFraction, float& x, float& y);
    // The sun level eased for dt seconds towards the weather's target, within 10 .. 255.
    float easeSunLevel(float humidity, float dt);
    // The sun level the weather aims for.
    float sunTarget(float humidity) const;
    // The omni lights' strength at a day fraction.
    float omniMultiplier(float dayFraction) const;
    // The lights of a list that are drawn this frame, in list order: active, overlapping the
    // visible rectangle, at most MAX_LIGHTS.
    static void visibleLights(const std::vector<std::unique_ptr<OmniLight>>& lights, const CellRect& visible,
                              std::vector<const OmniLight*>& out);

    cocos2d::GLProgram* getDirectionalProgram() const { return directionalProgram; }
    cocos2d::GLProgram* getLightProgram() const { return lightProgram; }
    cocos2d::GLProgram* getOcclusionProgram() const { return occlusionProgram; }
    cocos2d::GLProgram* getMainLightsProgram() const { return mainLightsProgram; }
    cocos2d::Texture2D* getOmniLightTexture() const { return omniLightTexture; }
    // Lights drawn by the last frame.
    uint32_t getDrawnLights() const { return drawnLights; }

    // Set by the render layer from its lights toggle.
    bool lightsOn = false;
    bool softShadows = false;
    float directionalIntensity = 0.2f;
    int32_t lightLayers = 6;
    int32_t lightAttenuation = 50;
    int32_t solidThreshold = 250;
    float sunLevel = 255.0f;
    float badWeatherThreshold = 100.0f;
    float badWeatherMaxLevel = 600.0f;
    float attenuationFloor = 0.0f;

private:
    cocos2d::GLProgram* directionalProgram = nullptr;
    cocos2d::GLProgram* lightProgram = nullptr;
    cocos2d::GLProgram* occlusionProgram = nullptr;
    cocos2d::GLProgram* mainLightsProgram = nullptr;
    cocos2d::Texture2D* omniLightTexture = nullptr;
    float boardWidth = 0.0f;
    float boardHeight = 0.0f;
    float occlusionExtent[2] = {1.0f, 1.0f};
    float lightDataRowHeight = 1.0f;
    int lightColourLocation = -1;
    int lightIntensityLocation = -1;
    int lightSizeUVLocation = -1;
    int lightCenterLocation = -1;
    uint32_t drawnLights = 0;
    std::vector<const OmniLight*> visible;
};
