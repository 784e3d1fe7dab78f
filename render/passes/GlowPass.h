#pragma once

#include "render/passes/RenderPass.h"

class DataTexture;

namespace cocos2d {
class GLProgram;
}

// Blurs the glow image (at half size) and the sky's glow (at a quarter) with nine taps one
// full-size pixel apart, each across into its aux target and then up into its blur target; the
// combiner adds both to the picture, the sky's only where the sky is seen (only while glow is
// on). The kernel sums to 1.9, so the blur also brightens.
class GlowPass : public RenderPass {
public:
    static constexpr int TAPS = 9;
    static constexpr float KERNEL[TAPS] = {0.1f, 0.2f, 0.2f, 0.3f, 0.3f, 0.3f, 0.2f, 0.2f, 0.1f};

    GlowPass() = default;
    ~GlowPass() override;

    void init(GameRender& layer) override;
    void render(GameRender& layer) override;

    cocos2d::GLProgram* getProgram() const { return program; }
    // The taps of one direction: (k / storedWidth, 0) or (0, k / storedHeight) for k = -4 .. 4.
    static void offsets(float storedSize, bool horizontal, float out[2 * TAPS]);

private:
    // One direction of a blur: from a picture into a target, its texture extent and taps.
    struct Direction {
        DataTexture* source;
        DataTexture* target;
        unsigned framebuffer;
        const float* offsets;
        const float* uvSize;
    };
    void blur(GameRender& layer, cocos2d::GLProgram* blurring, const Direction& across, const Direction& up);

    cocos2d::GLProgram* program = nullptr;
    cocos2d::GLProgram* skyProgram = nullptr;
    float horizontalOffsets[2 * TAPS] = {};
    float halfVerticalOffsets[2 * TAPS] = {};
    float quarterVerticalOffsets[2 * TAPS] = {};
    float extent[2] = {1.0f, 1.0f};
    float halfUVSize[2] = {1.0f, 1.0f};
    float quarterUVSize[2] = {1.0f, 1.0f};
};
