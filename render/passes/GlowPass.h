#pragma once

#include "render/passes/RenderPass.h"

class DataTexture;

namespace cocos2d {
class GLProgram;
}

// Blurs the glow image with nine taps, across into the aux target and then up into the swap
// target, and the sky's glow the same way at half size into the sky blur target; the combiner
// adds both to the picture, the sky's only where the sky is seen (only while glow is on). The
// kernel sums to 1.9, so the blur also brightens.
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
    void blur(GameRender& layer, const Direction& across, const Direction& up);

    cocos2d::GLProgram* program = nullptr;
    float horizontalOffsets[2 * TAPS] = {};
    float verticalOffsets[2 * TAPS] = {};
    float skyVerticalOffsets[2 * TAPS] = {};
    float extent[2] = {1.0f, 1.0f};
    float skyExtent[2] = {1.0f, 1.0f};
    int useFilterLocation = -1;
    int offsetsLocation = -1;
    int filterOwnLocation = -1;
};
