#pragma once

#include <cstdint>

class Entity;

// A box of board cells an entity's reactions look at, both ends included, signed (a box left
// of or below the board has negative bounds until it is clipped).
struct ReactionCells {
    int64_t x0 = 0;
    int64_t y0 = 0;
    int64_t x1 = -1;
    int64_t y1 = -1;

    // The body: columns floor(x) to floor(floor(x) + w - 1), rows likewise.
    static ReactionCells body(const Entity& entity);
    // The body and one more column and row: columns floor(x) to floor(floor(x) + w).
    static ReactionCells contact(const Entity& entity);
    // Grown by one cell on every side.
    ReactionCells grown() const { return ReactionCells{x0 - 1, y0 - 1, x1 + 1, y1 + 1}; }
    // Kept within a grid of width x height (empty when nothing is left).
    ReactionCells clippedTo(uint32_t width, uint32_t height) const;
    bool isEmpty() const { return x1 < x0 || y1 < y0; }
    int64_t columns() const { return isEmpty() ? 0 : x1 - x0 + 1; }
    int64_t rows() const { return isEmpty() ? 0 : y1 - y0 + 1; }
};
