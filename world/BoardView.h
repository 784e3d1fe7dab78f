#pragma once

#include "world/GridTypes.h"

// A rectangle in camera space (board cells, the board's centre at 0).
struct ViewRect {
    float left = 0.0f;
    float bottom = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
};

// What the board and its fields read of the view the board is shown through: its zoom and the
// part of the board it shows. The game camera (render/KRVCamera.h) is one; the mode that runs
// a board hands it its camera, and a board nobody shows has none.
class BoardView {
public:
    virtual ~BoardView() = default;

    virtual float getZoom() const = 0;
    // The cells in view, with the view's margin and clamped to the board, as the half-open
    // rectangle the grid and the weather use.
    virtual CellRect getVisibleCellRect() const = 0;
    // The view's rectangle in camera space.
    virtual ViewRect getVisibleRect() = 0;
};
