#pragma once

#include <memory>
#include <string>

#include "modes/tools/BrushStamp.h"
#include "modes/tools/GameBoardTool.h"
#include "modes/tools/ToolSoundLoop.h"

// The lock of a straight stroke, shared by the line and the entity path tools. The first cell
// of a stroke is its anchor; the first point that leaves the anchor's column locks the stroke
// to the anchor's row (else the first that leaves its row locks it to the anchor's column).
class LineAxisLock {
public:
    static constexpr int32_t AXIS_FREE = 0;
    static constexpr int32_t AXIS_HORIZONTAL = 1;
    static constexpr int32_t AXIS_VERTICAL = 2;

    // The brush centre of the point, locked to the stroke's axis (the first point anchors).
    BrushStamp::Centre project(const qz::tools::Vector2<float>& point, uint32_t brushSize);
    // The stroke ended: the next one starts a new line.
    void reset();

    int32_t getAxis() const { return lineAxis; }
    const BrushStamp::Centre* getAnchor() const { return lineAnchor.get(); }

private:
    std::unique_ptr<BrushStamp::Centre> lineAnchor;
    int32_t lineAxis = AXIS_FREE;
};

// The line tool: paints a straight band with the brush's stamp, locked to one axis
// (LineAxisLock).
class GameBoardToolLine : public GameBoardTool {
public:
    // The axis lock.
    static constexpr int32_t AXIS_FREE = LineAxisLock::AXIS_FREE;
    static constexpr int32_t AXIS_HORIZONTAL = LineAxisLock::AXIS_HORIZONTAL;
    static constexpr int32_t AXIS_VERTICAL = LineAxisLock::AXIS_VERTICAL;

    GameBoardToolLine();
    ~GameBoardToolLine() override = default;

    std::string getIconFile() const override;
    const std::string& getName() const override;
    // Posts "used_Line" and "created_<element>", then stamps at the point projected on the axis
    // (new particles in empty cells only; maze tiles convert nothing here). "used_Line" comes
    // with every point of a stroke; what counts whole lines is "drawn_Line" (endStroke).
    void applyAt(const qz::tools::Vector2<float>& point) override;
    // The brush's erase at the projected point.
    void eraseAt(const qz::tools::Vector2<float>& point) override;
    void beginStroke() override;
    // Forgets the anchor and the axis: the next stroke starts a new line. A stroke that painted
    // posts "drawn_Line" once (the missions count lines by it).
    void endStroke() override;

    int32_t getAxis() const { return lock.getAxis(); }
    const BrushStamp::Centre* getAnchor() const { return lock.getAnchor(); }

private:
    LineAxisLock lock;
    ToolSoundLoop soundLoop;
    // The stroke under way has painted a point (an erasing one has not).
    bool strokePainted = false;
};
