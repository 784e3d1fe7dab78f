#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "render/passes/PassValues.h"
#include "render/passes/RenderPass.h"

namespace cocos2d {
class GLProgram;
}

class GameBoard;
class PointSpriteManager;

// The board's point sprites (smoke, ash, sparks, trails) drawn as GL point sprites into the scene,
// after the waves and before the glow: one point draw per material from one streamed vertex buffer.
// The sprites come in groups, each with its material's sheet, frame size, alphas and blend factors:
// the board's point sprites, or what an installed group source gives instead.
class ParticleSystemPass : public RenderPass {
public:
    static constexpr uint32_t FIRST_CAPACITY = 1000;

    // One material's sprites as the pass draws them.
    struct SpriteGroup {
        std::vector<passvalues::SpriteState> sprites;
        passvalues::SpriteLook look;
        unsigned texture = 0;               // GL name of the material's sheet
        unsigned blendSource = 0x0302;      // GL_SRC_ALPHA
        unsigned blendDestination = 0x0303; // GL_ONE_MINUS_SRC_ALPHA
    };
    // Fills the groups of a board in drawing order: the material groups by material name, then the
    // emitters' groups in registration order.
    using GroupSource = std::function<void(GameBoard& board, std::vector<SpriteGroup>& groups)>;
    // Replaces the board's point sprites by other groups; none (the default) draws the board's.
    static void setGroupSource(GroupSource source);
    // The groups of a point-sprite manager: its material groups in name order, then each
    // emitter's sprites in registration order; empty lists are left out.
    static void collectGroups(const PointSpriteManager& manager, std::vector<SpriteGroup>& out);

    ParticleSystemPass() = default;
    ~ParticleSystemPass() override;

    void init(GameRender& layer) override;
    void render(GameRender& layer) override;

    // Steps 1..3 of the frame for given groups: blending and point sprites on, each group drawn
    // with its material, both off again.
    void drawGroups(GameRender& layer, const std::vector<SpriteGroup>& groups);

    uint32_t getVertexCapacity() const { return uint32_t(spriteVertices.size()); }
    uint32_t getBufferVertexCount() const { return bufferVertexCount; }
    cocos2d::GLProgram* getProgram() const { return program; }

private:
    void drawGroup(GameRender& layer, const SpriteGroup& group);

    cocos2d::GLProgram* program = nullptr;
    int frameSizeXLocation = -1;
    int frameSizeYLocation = -1;
    int targetWidthLocation = -1;
    int posUVLocation = -1;
    int colorLocation = -1;
    int rotSizeLocation = -1;
    unsigned vertexBuffer = 0;
    uint32_t bufferVertexCount = 0;
    std::vector<passvalues::SpriteVertex> spriteVertices;
    std::vector<SpriteGroup> groups;
};
