#pragma once

#include <string>

#include "render/passes/RenderPass.h"

namespace cocos2d {
class GLProgram;
class Texture2D;
} // namespace cocos2d

// Draws the particle grid over the entities into the scene target. This form draws the cells
// in their flat colours (the colour layer through the main program over the board mesh); the
// textured look, the foreground picture, the occlusion image and the glow shares come with the
// other programs of the pass.
class MainPass : public RenderPass {
public:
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
    cocos2d::GLProgram* getMainProgram() const { return mainProgram; }

    // Animation times of the textured look, in [0, 1), shared by every main pass and kept
    // across relayouts; they stand still while the game is paused.
    static inline float curlinessTime = 0.0f;
    static inline float speedTime = 0.0f;
    static void advanceTimes(float dt);

private:
    cocos2d::GLProgram* mainProgram = nullptr;
    cocos2d::Texture2D* foregroundTexture = nullptr;
    std::string foregroundPath;
    bool textured = true;
    float foregroundPixelsPerCell = 4.0f;
};
