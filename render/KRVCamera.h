#pragma once

#include "world/GridTypes.h"

// The area a camera shows in board-centred cell units (the board's centre at 0).
struct ViewRect {
    float left = 0.0f;
    float bottom = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
};

// The game camera. The board reads the rectangle of cells it shows (minimum inclusive,
// maximum exclusive, margin included, clamped to the board) and the weather reads the area it
// shows.
class KRVCamera {
public:
    const CellRect& getVisibleCells() const { return visibleCells; }
    void setVisibleCells(const CellRect& rect) { visibleCells = rect; }
    const ViewRect& getVisibleRect() const { return visibleRect; }
    void setVisibleRect(const ViewRect& rect) { visibleRect = rect; }

private:
    CellRect visibleCells;
    ViewRect visibleRect;
};
