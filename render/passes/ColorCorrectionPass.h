#pragma once

#include <string>

#include "render/passes/RenderPass.h"

namespace cocos2d {
class GLProgram;
class Texture2D;
} // namespace cocos2d

class GameClock;

// Maps the lit scene through the board's colour look-up picture into the scene target,
// blending the tables of the day clock's current and next state, with the light map and the
// glow image folded in. The picture follows the board on screen: when that board's table name
// is another than the one the pass last took from a board (a world read, a reset, an undo),
// the pass takes the new one before it draws.
class ColorCorrectionPass : public RenderPass {
public:
    // The picture for names that cannot be used.
    static constexpr const char* DEFAULT_TABLE = "LUTTable";

    ColorCorrectionPass() = default;
    ~ColorCorrectionPass() override;

    void init(GameRender& layer) override;
    void render(GameRender& layer) override;

    // Loads "GameResources/Graphics/Rendering/" + name + ".png" (linear filtering), shown until
    // the board on screen takes another table. A name that is not a plain picture name (world
    // files carry it) is refused with a log line and the default table is used.
    void setLookupTexture(const std::string& name);
    cocos2d::Texture2D* getLookupTexture() const { return lookupTexture; }
    const std::string& getLookupName() const { return lookupName; }
    cocos2d::GLProgram* getProgram() const { return program; }

    struct ClockBlend {
        float fromIndex = 0.0f;
        float toIndex = 0.0f;
        float weight = 0.0f;
    };
    // The tables to blend and the weight of the second for a day clock.
    static ClockBlend blendFor(const GameClock& clock);

private:
    cocos2d::Texture2D* lookupTexture = nullptr;
    std::string lookupName;
    // The table name last taken from the board on screen.
    std::string boardTable;
    cocos2d::GLProgram* program = nullptr;
};
