// Entity and spatial-cell queries of the particle grid.
#include <algorithm>
#include <cmath>

#include "world/EntityAccess.h"
#include "world/ParticleGrid.h"

namespace {

// Floor box of an entity contains the cell (x, y), both ends inclusive.
bool floorBoxContains(const EntityBox& box, float x, float y)
{
    // Flooring both edges makes the test work on whole cells: a box with x 2.7 and w 3.0 spans
    // floor(2.7) = 2 to floor(5.7) = 5, so cells 2, 3, 4 and 5 all count as inside.
    return std::floor(box.x) <= x && std::floor(box.y) <= y && x <= std::floor(box.x + box.w) &&
           y <= std::floor(box.y + box.h);
}

} // namespace

// Needs no grid instance, which lets getEntitiesAt hand its address over as the box function and
// the overlap lambda call it without capturing this.
EntityBox ParticleGrid::entityBox(const Entity* entity)
{
    return entityaccess::box(entity);
}

// Files the entity under one spatial cell only, the one holding the centre of its box. A box may
// therefore stick out into cells that don't list it, which is why the queries below also search
// adjacent cells. A null entity is ignored.
void ParticleGrid::placeEntity(Entity* entity)
{
    if (entity == nullptr) {
        return;
    }
    const EntityBox box = entityBox(entity);
    const uint32_t cx = toCellIndex(box.x + box.w / 2.0f);
    const uint32_t cy = toCellIndex(box.y + box.h / 2.0f);
    spatialCells[spatialCellIndex(cx, cy)].addEntity(entity);
}

// ---------------------------------------------------------------------------------------
// Queries

void ParticleGrid::collectEntitiesInCell(SpatialHashCell& cell, const std::function<bool(const Entity*)>& keep)
{
    // Appends without clearing, so the caller empties entityResults once before its loop over
    // cells. Entries whose spatial cell is null are skipped here, while pending additions are
    // accepted on the keep test alone. Keep runs during the iteration and must not change either
    // list.
    for (Entity* entity : cell.entities) {
        if (entityaccess::spatialCell(entity) != nullptr && keep(entity)) {
            entityResults.push_back(entity);
        }
    }
    for (Entity* entity : cell.pendingEntityAdditions) {
        if (keep(entity)) {
            entityResults.push_back(entity);
        }
    }
}

// Returns the cell around (x, y) plus its direct neighbours, cut off at the borders: nine cells in
// the interior, four in a corner of a grid at least two cells wide and high. The reference is to
// cellResults, which the next call of this method or getSpatialCells overwrites.
const std::vector<SpatialHashCell*>& ParticleGrid::getNeighbourCells(uint32_t x, uint32_t y)
{
    cellResults.clear();
    x = std::min(x, width - 1);
    y = std::min(y, height - 1);
    const SpatialHashCell& centre = spatialCells[spatialCellIndex(x, y)];
    // The indices are unsigned, so column 0 is tested first; subtracting 1 from it would wrap to a
    // huge value.
    const uint32_t c0 = centre.column > 0 ? centre.column - 1 : 0;
    const uint32_t c1 = std::min(centre.column + 1, hashColumns - 1);
    const uint32_t r0 = centre.row > 0 ? centre.row - 1 : 0;
    const uint32_t r1 = std::min(centre.row + 1, hashRows - 1);
    for (uint32_t c = c0; c <= c1; ++c) {
        for (uint32_t r = r0; r <= r1; ++r) {
            cellResults.push_back(&spatialCells[r * hashColumns + c]);
        }
    }
    return cellResults;
}

const std::vector<SpatialHashCell*>&
ParticleGrid::getSpatialCells(const std::vector<std::pair<uint32_t, uint32_t>>& pairs)
{
    cellResults.clear();
    for (const auto& [column, row] : pairs) {
        // Pairs outside the hash grid are dropped, so the result can be shorter than the input and
        // positions need not match. Order and duplicates are kept.
        if (column < hashColumns && row < hashRows) {
            cellResults.push_back(&spatialCells[row * hashColumns + column]);
        }
    }
    return cellResults;
}

const std::vector<Entity*>& ParticleGrid::getEntitiesAt(uint32_t x, uint32_t y)
{
    x = std::min(x, width - 1);
    y = std::min(y, height - 1);
    return getEntitiesAtCell(x, y, &ParticleGrid::entityBox);
}

// The caller supplies the box, so entities can be tested against something other than their
// current one. Coordinates are compared as given; only the cell lookup clamps them, so
// getEntitiesAt clamps before it calls.
const std::vector<Entity*>& ParticleGrid::getEntitiesAtCell(uint32_t x, uint32_t y,
                                                            const std::function<EntityBox(const Entity*)>& boxOf)
{
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    // Taken as a copy, so a boxOf that runs another cell query and refills cellResults can't
    // disturb this loop.
    std::vector<SpatialHashCell*> neighbourhood = getNeighbourCells(x, y);
    entityResults.clear();
    for (SpatialHashCell* cell : neighbourhood) {
        collectEntitiesInCell(*cell, [&](const Entity* e) { return floorBoxContains(boxOf(e), fx, fy); });
    }
    return entityResults;
}

// Returns the first match in column-then-row order, not the nearest one, or null if there is none.
// It searches at most four cells, those on the side of the centre where the point lies, and so
// relies on boxes reaching no further than about half a cell from their own centre.
Entity* ParticleGrid::getEntityAt(uint32_t x, uint32_t y)
{
    x = std::min(x, width - 1);
    y = std::min(y, height - 1);
    const SpatialHashCell& centre = spatialCells[spatialCellIndex(x, y)];
    uint32_t c0, c1, r0, r1;
    if (static_cast<float>(x) <= centre.centerX()) {
        c0 = centre.column > 0 ? centre.column - 1 : 0;
        c1 = centre.column;
    } else {
        c0 = centre.column;
        c1 = std::min(centre.column + 1, hashColumns - 1);
    }
    if (static_cast<float>(y) <= centre.centerY()) {
        r0 = centre.row > 0 ? centre.row - 1 : 0;
        r1 = centre.row;
    } else {
        r0 = centre.row;
        r1 = std::min(centre.row + 1, hashRows - 1);
    }
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    for (uint32_t c = c0; c <= c1; ++c) {
        for (uint32_t r = r0; r <= r1; ++r) {
            SpatialHashCell& cell = spatialCells[r * hashColumns + c];
            for (Entity* entity : cell.entities) {
                if (entityaccess::spatialCell(entity) != nullptr && floorBoxContains(entityBox(entity), fx, fy)) {
                    return entity;
                }
            }
            for (Entity* entity : cell.pendingEntityAdditions) {
                if (floorBoxContains(entityBox(entity), fx, fy)) {
                    return entity;
                }
            }
        }
    }
    return nullptr;
}

// The result lives in entityResults and lasts until the next query that refills it; copy it to
// keep it longer.
const std::vector<Entity*>& ParticleGrid::getEntitiesInRect(float x, float y, float w, float h)
{
    entityResults.clear();
    const float maxX = static_cast<float>(width - 1);
    const float maxY = static_cast<float>(height - 1);
    if (!(x >= 0.0f)) x = 0.0f; // also catches NaN
    if (!(y >= 0.0f)) y = 0.0f;
    x = std::min(x, maxX);
    y = std::min(y, maxY);
    if (!(w >= 0.0f)) w = 0.0f;
    if (!(h >= 0.0f)) h = 0.0f;
    // Depends on x being clamped already. With width 200, x 190 and w 50, w becomes min(50, 9) =
    // 9, so the right edge ends at 199, the last valid coordinate.
    w = std::min(w, static_cast<float>(width) - x - 1.0f);
    h = std::min(h, static_cast<float>(height) - y - 1.0f);

    const SpatialHashCell& s = spatialCells[spatialCellIndex(toCellIndex(x), toCellIndex(y))];
    const SpatialHashCell& e = spatialCells[spatialCellIndex(toCellIndex(x + w), toCellIndex(y + h))];
    uint32_t c0 = s.column;
    uint32_t c1 = e.column;
    uint32_t r0 = s.row;
    uint32_t r1 = e.row;
    // Each side grows by one cell only if the rectangle passes the centre of its border cell,
    // since entities filed next door may reach in from there.
    if (x < s.centerX() && c0 > 0) --c0;
    if (x + w > e.centerX() && c1 + 1 < hashColumns) ++c1;
    if (y < s.centerY() && r0 > 0) --r0;
    if (y + h > e.centerY() && r1 + 1 < hashRows) ++r1;

    // The test holds one pointer, so it fits in the function object's own storage: bodies run
    // this query for every sweep and it allocates nothing.
    const EntityBox rect{x, y, w, h};
    // Strict comparisons mean that touching edges don't overlap: a rectangle from 10 to 15 misses
    // a box starting at 15. The captured pointer refers to the local rect, so this function object
    // must not outlive the call.
    const std::function<bool(const Entity*)> overlaps = [r = &rect](const Entity* entity) {
        const EntityBox b = entityBox(entity);
        return r->x < b.x + b.w && b.x < r->x + r->w && r->y < b.y + b.h && b.y < r->y + r->h;
    };
    for (uint32_t c = c0; c <= c1; ++c) {
        for (uint32_t r = r0; r <= r1; ++r) collectEntitiesInCell(spatialCells[r * hashColumns + c], overlaps);
    }
    return entityResults;
}

// Finds where the ray leaves the grid, walks the block of cells between origin and exit, and keeps
// those whose scaled box meets the line. The pairs are (column, row), nearest first, in the form
// getSpatialCells takes.
std::vector<std::pair<uint32_t, uint32_t>> ParticleGrid::raycastSpatialCells(const Vec2f& o, const Vec2f& d,
                                                                             float scale) const
{
    // Exit points on the vertical and horizontal edges.
    Vec2f exitV{10000.0f, 10000.0f};
    // A direction nearly parallel to the vertical edges skips this division and keeps the far
    // placeholder, which then loses the distance comparison on grids well below that size.
    if (!(d.x > -0.1f && d.x < 0.1f)) {
        const float xe = d.x < -0.1f ? 0.0f : static_cast<float>(width - 1);
        // For o (50, 40), d (1, 0.5) and width 200, xe is 199 and y is 40 + 0.5 * 149 = 114.5.
        exitV = Vec2f{xe, o.y + d.y * (xe - o.x) / d.x};
    }
    Vec2f exitH{10000.0f, 10000.0f};
    if (!(d.y > -0.1f && d.y < 0.1f)) {
        const float ye = d.y < -0.1f ? 0.0f : static_cast<float>(height - 1);
        exitH = Vec2f{o.x + d.x * (ye - o.y) / d.y, ye};
    }
    auto dist2 = [&](const Vec2f& p) { return (p.x - o.x) * (p.x - o.x) + (p.y - o.y) * (p.y - o.y); };
    // The nearer exit is the edge the ray reaches first; squared distances are enough to compare.
    const Vec2f end = dist2(exitV) < dist2(exitH) ? exitV : exitH;

    const SpatialHashCell& s = spatialCells[spatialCellIndex(toCellIndex(o.x), toCellIndex(o.y))];
    const SpatialHashCell& e = spatialCells[spatialCellIndex(toCellIndex(end.x), toCellIndex(end.y))];

    // Builds one walk (columns or rows): first, last, direction.
    auto buildWalk = [](uint32_t first, uint32_t last, float originValue, float originCentre, float endValue,
                        float endCentre, uint32_t count, int& stepOut, int64_t& fromOut, int64_t& toOut) {
        int64_t from = first;
        int64_t to = last;
        // Both ends are extended by one cell where the point lies on the outer side of its cell's
        // centre. Going from 5 down to 2 can thus become 6 down to 1. Extension only moves the
        // ends apart, so stepping from the first always reaches the last.
        if (last < first) {
            stepOut = -1;
            if (originValue > originCentre) from = std::min<int64_t>(from + 1, count - 1);
            if (endValue < endCentre) to = std::max<int64_t>(to - 1, 0);
        } else {
            stepOut = 1;
            if (originValue < originCentre) from = std::max<int64_t>(from - 1, 0);
            if (endValue > endCentre) to = std::min<int64_t>(to + 1, count - 1);
        }
        fromOut = from;
        toOut = to;
    };
    int stepC = 1, stepR = 1;
    int64_t c0, c1, r0, r1;
    buildWalk(s.column, e.column, o.x, s.centerX(), end.x, e.centerX(), hashColumns, stepC, c0, c1);
    buildWalk(s.row, e.row, o.y, s.centerY(), end.y, e.centerY(), hashRows, stepR, r0, r1);

    struct Hit {
        uint32_t column;
        uint32_t row;
        float distance;
    };
    std::vector<Hit> hits;
    // The loops test for the end after the body, so the last cell is included and the same code
    // serves both step directions.
    for (int64_t c = c0;; c += stepC) {
        for (int64_t r = r0;; r += stepR) {
            const SpatialHashCell& cell = spatialCells[static_cast<size_t>(r * hashColumns + c)];
            const float cx = static_cast<float>(cell.originX) + static_cast<float>(cell.boxWidth) / 2.0f;
            const float cy = static_cast<float>(cell.originY) + static_cast<float>(cell.boxHeight) / 2.0f;
            const float hw = static_cast<float>(cell.boxWidth) * scale / 2.0f;
            const float hh = static_cast<float>(cell.boxHeight) * scale / 2.0f;
            // The line through o with direction d crosses the box unless every corner lies
            // strictly on the same side of it.
            const float corners[4][2] = {
                {cx - hw, cy - hh}, {cx + hw, cy - hh}, {cx - hw, cy + hh}, {cx + hw, cy + hh}};
            int positive = 0;
            int negative = 0;
            for (const auto& corner : corners) {
                // The sign tells on which side of the line a corner lies. With o (0, 0) and d (1,
                // 0) it equals the corner's y: a box from 5 to 15 gives four positives and is
                // dropped, one from -5 to 5 gives two of each and stays. A corner exactly on the
                // line counts for neither side, so a mere touch is kept.
                const float side = d.x * (corner[1] - o.y) - d.y * (corner[0] - o.x);
                if (side > 0.0f) ++positive;
                if (side < 0.0f) ++negative;
            }
            if (positive != 4 && negative != 4) {
                const float ccx = cell.centerX();
                const float ccy = cell.centerY();
                hits.push_back(Hit{static_cast<uint32_t>(c), static_cast<uint32_t>(r),
                                   (ccx - o.x) * (ccx - o.x) + (ccy - o.y) * (ccy - o.y)});
            }
            if (r == r1) break;
        }
        if (c == c1) break;
    }
    // Stable, so cells at equal distance stay in walk order.
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.distance < b.distance; });
    std::vector<std::pair<uint32_t, uint32_t>> result;
    result.reserve(hits.size());
    for (const Hit& hit : hits) {
        result.emplace_back(hit.column, hit.row);
    }
    return result;
}
