#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "world/GridTypes.h"

class GameBoard;

// How bright it is at a point of a board, 0 to 255 (0 at night), for the elements that grow
// with light. The render layer measures light; it installs the maker at launch, and each
// kind of growing element keeps one probe with its own sample window.
class LightProbe {
public:
    using Maker = std::function<std::unique_ptr<LightProbe>(uint32_t sampleWidth, uint32_t sampleHeight)>;

    virtual ~LightProbe() = default;
    // The light at a board point (cells) of the board the asking particle lives on.
    virtual uint8_t getLight(const GameBoard& board, const Vec2f& point) const = 0;
    // The mean light of the cells of columns [x0, x1) and rows [y0, y1), the window clipped
    // to the board (an empty window gives 0); where no light picture is measured, the light
    // reaching the cell (x0 + x1) / 2, y0 from the sky. 0 at night.
    virtual uint8_t getLightOver(const GameBoard& board, int32_t x0, int32_t y0, int32_t x1, int32_t /*y1*/) const
    {
        return getLight(board, Vec2f{float(x0 + x1) * 0.5f, float(y0)});
    }

    static void installMaker(Maker maker);
    // A probe sampling width columns centred on the point and height rows from it upward;
    // null (with a log line) while no maker is installed.
    static std::unique_ptr<LightProbe> make(uint32_t sampleWidth, uint32_t sampleHeight);
};
