#pragma once

#include <string>

#include "render/passes/RenderPass.h"

namespace cocos2d {
class GLProgram;
class Texture2D;
} // namespace cocos2d

// Draws the particle grid over the entities into the scene target, in flat colours or, with
// textured areas on, with the element atlas and the board's foreground picture; then writes the
// per-cell occlusion image the lighting pass reads and the cells' share of the glow image
// (opaque cells hide what lies behind them, glowing cells add their colour).
class MainPass : public RenderPass {
public:
    static constexpr const char* ATLAS_PATH = "GameResources/Graphics/Elements/ElementTextures.png";

    MainPass() = default;
    ~MainPass() override;

    void init(GameRender& layer) override;
    void render(GameRender& layer) override;

    void setTextured(bool on) { textured = on; }
    bool isTextured() const { return textured; }
    // Loads the board's foreground picture (nearest filtering) and remembers its path.
    void setForeground(const std::string& path);
    const std::string& getForegroundPath() const { return foregroundPath; }
    cocos2d::Texture2D* getForegroundTexture() const { return foregroundTexture; }
    cocos2d::Texture2D* getAtlasTexture() const { return atlasTexture; }
    float getForegroundPixelsPerCell() const { return foregroundPixelsPerCell; }

    cocos2d::GLProgram* getMainProgram() const { return mainProgram; }
    cocos2d::GLProgram* getTexturedProgram() const { return texturedProgram; }
    cocos2d::GLProgram* getForegroundProgram() const { return foregroundProgram; }
    cocos2d::GLProgram* getTexturedOcclusionProgram() const { return texturedOcclusionProgram; }
    cocos2d::GLProgram* getGridOcclusionProgram() const { return gridOcclusionProgram; }
    cocos2d::GLProgram* getEmissiveProgram() const { return emissiveProgram; }

    // Animation times of the textured look, in [0, 1), shared by every main pass and kept
    // across relayouts; they stand still while the game is paused.
    static inline float curlinessTime = 0.0f;
    static inline float speedTime = 0.0f;
    static void advanceTimes(float dt);

    // The uniforms of the textured program that follow from the sizes: the grid (W x H cells,
    // stored Ws x Hs), the atlas (content Aw x Ah, texture Pw x Ph pixels) and the atlas's index
    // step c and patch size a (pixels).
    struct AtlasUniforms {
        float gridUVSize[2];
        float cellUVSize[2];
        float detailUVSize[2];
        float detailPixelUVSize[2];
        float detailAreaUVSize[2];
        float detailAreaScale[2];
        float detailAreaUVMul[2];
        float gridToDetailRatio[2];
    };
    static AtlasUniforms atlasUniforms(float w, float h, float ws, float hs, float aw, float ah, float pw, float ph,
                                       float cellSize, float areaSize);

private:
    cocos2d::GLProgram* mainProgram = nullptr;
    cocos2d::GLProgram* texturedProgram = nullptr;
    cocos2d::GLProgram* foregroundProgram = nullptr;
    cocos2d::GLProgram* texturedOcclusionProgram = nullptr;
    cocos2d::GLProgram* gridOcclusionProgram = nullptr;
    cocos2d::GLProgram* emissiveProgram = nullptr;
    cocos2d::Texture2D* atlasTexture = nullptr;
    cocos2d::Texture2D* foregroundTexture = nullptr;
    std::string foregroundPath;
    bool textured = true;
    float foregroundPixelsPerCell = 4.0f;
    int timeCurlinessLocation = -1;
    int timeSpeedLocation = -1;
    int foregroundCellSizeLocation = -1;
    int textureSizeLocation = -1;
};
