#pragma once

#include "world/GridTypes.h"

// The game camera. The board reads the rectangle of cells it shows (minimum inclusive,
// maximum exclusive, margin included, clamped to the board).
class KRVCamera {
public:
    const CellRect& getVisibleCells() const { return visibleCells; }
    void setVisibleCells(const CellRect& rect) { visibleCells = rect; }

private:
    CellRect visibleCells;
};
