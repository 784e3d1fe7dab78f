#pragma once

#include <cstdint>

#include "foundation/StringHash.h"
#include "foundation/Vector2.h"
#include "world/GridTypes.h"

class GameBoard;
class Particle;

// The round stamp of the brush, shared by the line, pickaxe and entity path tools: the centre
// cell of a board point, the footprint of a brush size around it, and what painting and
// erasing do to the cells of the footprint.
//
// The footprint of size s is a disc of radius s around the centre cell, cut to a window of
// 2s - 1 cells (odd s) or 2s - 2 cells (even s); the even window reaches one cell further
// down and left than up and right. Sizes 1 to 6 cover 1, 4, 25, 35, 69 and 95 cells. The window
// is worked out in signed numbers and clipped to the board, so a stamp at an edge paints the
// part of its disc that lies on the board.
class BrushStamp {
public:
    struct Centre {
        int64_t x = 0;
        int64_t y = 0;
    };

    // What a maze tile element does to cells holding another maze tile.
    enum class MazeTiles {
        // Converted in place (the brush).
        Convert,
        // Left alone like any occupied cell (the line tool).
        AddOnly,
    };

    // The centre cell: the floor of the point, shifted by half a cell first for an even size.
    static Centre centreOf(const qz::tools::Vector2<float>& point, uint32_t size);

    // Calls fn(x, y) for every footprint cell on a board of that size, rows upward, each row
    // left to right.
    template <class Fn>
    static void forEachCell(const Centre& c, uint32_t size, uint32_t width, uint32_t height, Fn&& fn)
    {
        const auto s = static_cast<int64_t>(size);
        const int64_t e = size % 2 == 0 ? 1 : 0;
        const int64_t y0 = c.y - (s - 1) < 0 ? 0 : c.y - (s - 1);
        const int64_t x0 = c.x - (s - 1) < 0 ? 0 : c.x - (s - 1);
        const int64_t y1 = c.y + (s - 1) - e;
        const int64_t x1 = c.x + (s - 1) - e;
        for (int64_t y = y0; y <= y1 && y < static_cast<int64_t>(height); ++y) {
            for (int64_t x = x0; x <= x1 && x < static_cast<int64_t>(width); ++x) {
                if ((x - c.x) * (x - c.x) + (y - c.y) * (y - c.y) < s * s) {
                    fn(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
                }
            }
        }
    }

    // Paints the element into the footprint: new particles in empty cells; "Color" also
    // recolours "Color" particles to the palette's current colour; a maze tile converts maze
    // tiles when `maze` says so. Nothing else is overwritten.
    static void paint(GameBoard& board, const StringHash& element, const Centre& c, uint32_t size, MazeTiles maze);
    // Empties the footprint and asks the entities standing in each of its cells, empty or not,
    // to remove themselves.
    static void erase(GameBoard& board, const Centre& c, uint32_t size);
    // The maze worlds' pre-pass: over the window widened by one row below and one column left,
    // without the disc, every empty cell asks the entities in it to remove themselves.
    static void requestMazeRemovals(GameBoard& board, const Centre& c, uint32_t size);

    // One of the maze walls (mazeWallNames(), elements/MazeBehaviours.h).
    static bool isMazeTile(const StringHash& element);
    // The colour palettes' current colour, which "Color" particles take when painted.
    static ParticleColor paletteColor();
    // The particle already is what painting the element would make: of the element's type and,
    // for "Color", of the palette's current colour.
    static bool holdsElement(const Particle& particle, const StringHash& element);
};
