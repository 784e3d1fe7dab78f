#pragma once

#include <cstdint>
#include <string>

#include "foundation/GlobalNotifier.h"
#include "world/GridTypes.h"

class GameBoard;
class ParticleGrid;

// A per-cell light picture as the lighting pass leaves it: one byte per cell, rows from the
// bottom, `stride` bytes apart; width × height cells hold data.
struct LightMaskView {
    const uint8_t* bytes = nullptr;
    uint32_t stride = 0;
    uint32_t width = 0;
    uint32_t height = 0;
};

// How bright a cell of a board is, 0 to 255, for the elements that grow or change with light.
// With the player's lights on it averages the render layer's light mask over a small window
// of cells; with lights off, or while no render layer draws the board, it walks the column
// above the cell and takes away each cell's occlusion. Both give 0 at night.
class LightCounter : public qz::tools::GlobalListener {
public:
    static constexpr const char* CONFIGURATION_EVENT = "updateGameRenderConfiguration";
    enum class Sampler { Mask, Column };

    LightCounter();
    explicit LightCounter(qz::tools::GlobalNotifier& notifier);
    ~LightCounter() override;

    void onEvent(const std::string& name, const qz::tools::Any& data) override;
    // "rendering-user/lights-enabled" (on when missing): on samples the mask, off the column.
    void chooseSampler();
    Sampler getSampler() const { return sampler; }

    // The mask window: width columns centred on the point, height rows from it upward (both
    // at least 1).
    void setSampleSize(uint32_t width, uint32_t height);
    uint32_t getSampleWidth() const { return sampleWidth; }
    uint32_t getSampleHeight() const { return sampleHeight; }

    // The light at a board point (cells) of the board the asking particle lives on.
    uint8_t getLight(const GameBoard& board, const Vec2f& point) const;

    // The mean over the cells of columns [x0, x1) and rows [y0, y1) with the mask sampler (the
    // window clipped to the board and the mask, an empty one giving 0); with the column sampler,
    // the column (x0 + x1) / 2 from row y0. 0 at night.
    uint8_t getLightOver(const GameBoard& board, int32_t x0, int32_t y0, int32_t x1, int32_t y1) const;

    // The samplers on their own (cell x, y of the point; no night check).
    static uint8_t sampleMask(const LightMaskView& mask, uint32_t gridWidth, uint32_t gridHeight, int32_t x, int32_t y,
                              uint32_t sampleWidth, uint32_t sampleHeight);
    static uint8_t sampleMaskWindow(const LightMaskView& mask, uint32_t gridWidth, uint32_t gridHeight, int64_t x0,
                                    int64_t y0, int64_t x1, int64_t y1);
    static uint8_t sampleColumn(const ParticleGrid& grid, uint32_t gridWidth, uint32_t gridHeight, int32_t x,
                                int32_t y);

    // The solid threshold: an occlusion above it stops the light. Read from
    // "rendering/particle-lighting-solid-threshold" (250) the first time a column is walked.
    static float solidThreshold();

private:
    void subscribe();

    Sampler sampler = Sampler::Mask;
    uint32_t sampleWidth = 1;
    uint32_t sampleHeight = 1;
};
