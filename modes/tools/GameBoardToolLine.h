#pragma once

#include <memory>
#include <string>

#include "modes/tools/BrushStamp.h"
#include "modes/tools/GameBoardTool.h"
#include "modes/tools/ToolSoundLoop.h"

// The line tool: paints a straight band with the brush's stamp. The first cell of a stroke is
// its anchor; the first point that leaves the anchor's column locks the stroke to the anchor's
// row (else the first that leaves its row locks it to the anchor's column).
class GameBoardToolLine : public GameBoardTool {
public:
    // The axis lock.
    static constexpr int32_t AXIS_FREE = 0;
    static constexpr int32_t AXIS_HORIZONTAL = 1;
    static constexpr int32_t AXIS_VERTICAL = 2;

    GameBoardToolLine();
    ~GameBoardToolLine() override = default;

    std::string getIconFile() const override;
    const std::string& getName() const override;
    // Posts "used_Line" and "created_<element>", then stamps at the point projected on the axis
    // (new particles in empty cells only; maze tiles convert nothing here).
    void applyAt(const qz::tools::Vector2<float>& point) override;
    // The brush's erase at the projected point.
    void eraseAt(const qz::tools::Vector2<float>& point) override;
    void beginStroke() override;
    // Forgets the anchor and the axis: the next stroke starts a new line.
    void endStroke() override;

    int32_t getAxis() const { return lineAxis; }
    const BrushStamp::Centre* getAnchor() const { return lineAnchor.get(); }

private:
    // The brush centre of the point, locked to the stroke's axis.
    BrushStamp::Centre project(const qz::tools::Vector2<float>& point);

    std::unique_ptr<BrushStamp::Centre> lineAnchor;
    int32_t lineAxis = AXIS_FREE;
    ToolSoundLoop soundLoop;
};
