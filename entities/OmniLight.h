#pragma once

#include <cstdint>

#include "world/GridTypes.h"

class GameBoard;

// A light record of a board, read by the lighting pass: a square of `size` cells centred on
// `centre`. Glowing elements and light components create them on their own board, which owns
// them; the creator keeps a plain pointer and hands it back with GameBoard::removeLight.
struct OmniLight {
    // The light that glowing elements and light components give: a 30-cell square of grey.
    static constexpr float STANDARD_SIZE = 30.0f;
    static constexpr ParticleColor STANDARD_COLOUR{75, 75, 75, 255};

    bool active = true;
    float size = 0.0f;
    Vec2f centre;
    ParticleColor colour;
    // The lit square: its lower-left cell and its side, in cells.
    uint32_t minX = 0;
    uint32_t minY = 0;
    uint32_t width = 0;
    uint32_t height = 0;

    // A new record appended to the board's list, its square computed from centre and size.
    static OmniLight* create(GameBoard& board, bool active, float size, const Vec2f& centre,
                             const ParticleColor& colour);

    // Moves the centre and recomputes the square: the lower-left cell is
    // max(0, trunc(centre - size / 2)) per axis and the side is the size truncated, with the
    // side taken from `side` (the record's own size unless a caller says otherwise).
    void placeAt(const Vec2f& newCentre, float side);
    void placeAt(const Vec2f& newCentre) { placeAt(newCentre, size); }
};
