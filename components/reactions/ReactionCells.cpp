/*
 * Turns an entity's position and size into inclusive ranges of board cells. Bounds are computed in
 * double, limited by reactionCellBound and kept signed, so clippedTo must run before they index a
 * grid.
 */
#include "components/reactions/ReactionCells.h"

#include <algorithm>
#include <cmath>

#include "entities/Entity.h"

namespace {

// A cell bound from a box coordinate, through a signed integer and within a range no board
// reaches (NaN reads as far left).
int64_t reactionCellBound(double value)
{
    // Negated so that NaN, which fails the comparison, also returns here instead of reaching the
    // integer cast.
    if (!(value > -1.0e9)) return -1000000000;
    if (value > 1.0e9) return 1000000000;
    return static_cast<int64_t>(std::floor(value));
}

} // namespace

ReactionCells ReactionCells::body(const Entity& entity)
{
    ReactionCells cells;
    cells.x0 = reactionCellBound(std::floor(double(entity.getX())));
    cells.y0 = reactionCellBound(std::floor(double(entity.getY())));
    // With x = 2.7 and width 3, x0 is 2 and x1 is 4, three columns.
    cells.x1 = reactionCellBound(double(cells.x0) + entity.getWidth() - 1.0);
    cells.y1 = reactionCellBound(double(cells.y0) + entity.getHeight() - 1.0);
    return cells;
}

ReactionCells ReactionCells::contact(const Entity& entity)
{
    ReactionCells cells;
    cells.x0 = reactionCellBound(std::floor(double(entity.getX())));
    cells.y0 = reactionCellBound(std::floor(double(entity.getY())));
    cells.x1 = reactionCellBound(double(cells.x0) + entity.getWidth());
    cells.y1 = reactionCellBound(double(cells.y0) + entity.getHeight());
    return cells;
}

ReactionCells ReactionCells::clippedTo(uint32_t width, uint32_t height) const
{
    ReactionCells cells = *this;
    cells.x0 = std::max<int64_t>(cells.x0, 0);
    cells.y0 = std::max<int64_t>(cells.y0, 0);
    // A box at columns 12 to 14 on a grid 10 wide gets x1 = 9, below x0, which isEmpty reports.
    cells.x1 = std::min<int64_t>(cells.x1, int64_t(width) - 1);
    cells.y1 = std::min<int64_t>(cells.y1, int64_t(height) - 1);
    return cells;
}
