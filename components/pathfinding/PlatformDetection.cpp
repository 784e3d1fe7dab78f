/*
 * Builds a platform graph from the solid cells of a grid, in slices small enough for one board
 * step. DetectPlatforms fills the levels with nodes, DetectFalls joins them with downward edges,
 * and DetectClimbs tests each of those edges for a way back up. They have to run in that order on
 * one graph: edges point at nodes, which adding a platform can move, and climbs are derived from
 * falls. The detectors keep their position in member fields, so work resumes where the last step
 * stopped. Their update() reports completion through the callback; runToCompletion() does not.
 */
#include "components/pathfinding/PlatformDetection.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "world/ParticleDescriptor.h"
#include "world/ParticleGrid.h"
#include "world/SpatialHashCell.h"

// ---------------------------------------------------------------------------------------
// Cell tests

bool PlatfinderCartographer::Task::solid(int32_t x, int32_t y) const
{
    // Negative columns and rows wrap to large unsigned values: the grid reads
    // them as Outside.
    const Particle* particle = grid->getParticle(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
    // An absent particle, or one without a descriptor, counts as open space.
    if (particle == nullptr) return false;
    const ParticleDescriptor* descriptor = particle->getDescriptor();
    return descriptor != nullptr && descriptor->props.test(ElementProperty::Solid);
}

bool PlatfinderCartographer::Task::groundUnder(int32_t from, int32_t to, int32_t row) const
{
    for (int32_t c = from; c < to; ++c) {
        if (solid(c, row - 1)) return true;
    }
    return false;
}

bool PlatfinderCartographer::Task::boxClear(int32_t xFrom, int32_t xTo, int32_t rowFrom, int32_t rowTo) const
{
    for (int32_t r = rowFrom; r < rowTo; ++r) {
        for (int32_t c = xFrom; c < xTo; ++c) {
            if (solid(c, r)) return false;
        }
    }
    return true;
}

bool PlatfinderCartographer::Task::wallIn(int32_t column, int32_t rowFrom, int32_t rowTo) const
{
    for (int32_t r = rowFrom; r < rowTo; ++r) {
        if (solid(column, r)) return true;
    }
    return false;
}

// One solid cell anywhere under the window is enough, so the body may overhang a ledge. With W = 4
// and H = 6, x = 10 and row = 8 need ground somewhere in columns 10..13 of row 7, and those
// columns free in rows 8..13.
bool PlatfinderCartographer::Task::standable(int32_t x, int32_t row) const
{
    const int32_t w = settings.windowWidth;
    return groundUnder(x, x + w, row) && boxClear(x, x + w, row, row + settings.clearance);
}

// ---------------------------------------------------------------------------------------
// Waiting for the changes to settle

void PlatfinderCartographer::WaitChange::start()
{
    lastCount = 0;
    timer = 0.0f;
}

// A count that differs from the last one, up or down, restarts the wait, and while it is zero the
// timer stands still. Completing does not reset the timer; start() does.
void PlatfinderCartographer::WaitChange::update(float dt)
{
    const size_t count = changedCount ? changedCount() : 0;
    if (count != lastCount) {
        timer = 0.0f;
        lastCount = count;
    }
    if (lastCount != 0) {
        timer += dt;
        if (timer > WAIT) complete();
    }
}

// ---------------------------------------------------------------------------------------
// Platforms

void PlatfinderCartographer::DetectPlatforms::startWith(const PlatfinderGraph& old,
                                                        const std::vector<const SpatialHashCell*>& changed)
{
    PlatfinderGraph& target = *graph;
    // The old graph must be a different object, since its levels are read after this call has
    // emptied the target.
    target.clear();
    const uint32_t count = target.levelCount();
    const int32_t width = static_cast<int32_t>(grid->getWidth());
    const int32_t w = settings.windowWidth;
    const int32_t levelHeight = static_cast<int32_t>(target.getLevelHeight());
    // first > second marks a level no change has touched, and min/max can widen the pair from
    // there.
    ranges.assign(count, {width, 0});

    // A graph of another shape (read from a file written for other settings)
    // cannot lend its levels: every level is scanned again.
    const bool oldFits = old.levelCount() == count && old.getLevelHeight() == target.getLevelHeight();
    if (!oldFits) {
        for (auto& range : ranges) range = {-w, width - 1 + w + 1};
    }

    const int32_t cellHeight = static_cast<int32_t>(grid->getSettings().hashCellHeight);
    // Rounded up: a hash cell 16 rows high over levels of 7 rows gives (16 + 6) / 7 = 3 levels.
    const int32_t span = levelHeight > 0 ? (cellHeight + levelHeight - 1) / levelHeight : 0;
    const int32_t adjacency = static_cast<int32_t>(grid->getSettings().hashVerticalAdjacency);
    for (const SpatialHashCell* cell : changed) {
        const int32_t cellLevel = target.levelOf(static_cast<int32_t>(cell->minY) + adjacency);
        int32_t first = 0;
        int32_t n = span;
        // The scan starts one level lower because a body standing there can reach up into the
        // changed rows. With levels of 7 rows and minY + adjacency = 32, cellLevel is 33 / 7 = 4,
        // so levels 3 and up are scanned.
        if (cellLevel > 0) {
            first = cellLevel - 1;
            n = span + 1;
        }
        const int32_t levels = std::min<int32_t>(n, static_cast<int32_t>(count) - first);
        for (int32_t j = first; j < first + levels; ++j) {
            ranges[j].first = std::min(ranges[j].first, static_cast<int32_t>(cell->minX) - w);
            ranges[j].second = std::max(ranges[j].second, static_cast<int32_t>(cell->maxX) + w + 1);
        }
    }

    for (uint32_t j = 0; j < count; ++j) {
        auto& range = ranges[j];
        const PlatfinderGraph::Level* oldLevel = oldFits ? &old.level(j) : nullptr;
        if (range.first > range.second) {
            range = {-1, -1};
            if (oldLevel != nullptr) {
                for (const PlatformNode& node : *oldLevel) target.addPlatform(node);
            }
            continue;
        }
        // The tests below use this fixed copy, so widening the range for one node does not pull in
        // its neighbours.
        const int32_t low = range.first;
        const int32_t high = range.second;
        const float middle = (static_cast<float>(low) + static_cast<float>(high)) * 0.5f;
        if (oldLevel != nullptr) {
            for (const PlatformNode& node : *oldLevel) {
                // The middle test catches a node that covers the whole range with both ends
                // outside it: for range 10..20 and node 5..40, neither end lies inside, but 5 < 15
                // < 40.
                const bool overlaps = (low < node.x0 && node.x0 < high) || (low < node.x1 && node.x1 < high) ||
                                      (static_cast<float>(node.x0) < middle && middle < static_cast<float>(node.x1));
                if (overlaps) {
                    // This node is not copied, so the scan must cover its full extent to find it
                    // again.
                    range.first = std::min(range.first, node.x0 - w);
                    range.second = std::max(range.second, node.x1 + w);
                } else {
                    target.addPlatform(node);
                }
            }
        }
        // Clamping to column 0 also keeps a scanned range distinct from the (-1, -1) mark of a
        // copied level.
        range.first = std::max(range.first, 0);
        range.second = std::min(range.second, width - 1);
    }

    level = 0;
    inPlatform = false;
    done = false;
    nextLevel();
}

// Moves to the next level that has a range to scan, or ends the task. Levels are visited upward,
// so once the body fails to fit at one level's first row, the higher levels need no look.
void PlatfinderCartographer::DetectPlatforms::nextLevel()
{
    const uint32_t count = static_cast<uint32_t>(ranges.size());
    while (level < count && ranges[level].first == -1 && ranges[level].second == -1) ++level;
    if (level >= count) {
        done = true;
        return;
    }
    const int32_t levelHeight = static_cast<int32_t>(graph->getLevelHeight());
    rangeStart = ranges[level].first;
    rangeEnd = ranges[level].second + 1;
    x = rangeStart;
    // A level's rows are standing rows: with a height of 7, level 2 covers rows 14..20 and the
    // ground below them, rows 13..19.
    row = static_cast<int32_t>(level) * levelHeight;
    clearEndRow = row + settings.clearance;
    levelEndRow = row + levelHeight;
    // The body does not fit under the top of the grid from here on.
    if (row + settings.clearance > static_cast<int32_t>(grid->getHeight()) - 1) done = true;
}

// Leaves column untouched when nothing is found; endPlatform() then falls back on lastGround.
bool PlatfinderCartographer::DetectPlatforms::rightmostGround(int32_t from, int32_t to, int32_t& column) const
{
    for (int32_t c = to - 1; c >= from; --c) {
        if (solid(c, row - 1)) {
            column = c;
            return true;
        }
    }
    return false;
}

// After a failed window at x = 20 with W = 4, windowEnd is 24 and columns 22 down to 18 are
// searched. Column 23 is left out because the last window that fitted, 19..22, did not include it.
void PlatfinderCartographer::DetectPlatforms::endPlatform()
{
    int32_t column = 0;
    // From windowEnd - 2 down to x - 2, both included.
    building.x1 = rightmostGround(x - 2, windowEnd - 1, column) ? column : lastGround;
    building.y = row - 1;
    graph->addPlatform(building);
    inPlatform = false;
}

void PlatfinderCartographer::DetectPlatforms::step()
{
    if (done) return;
    const int32_t w = settings.windowWidth;
    windowEnd = x + w;
    const bool fits = standable(x, row);
    if (fits) rightmostGround(x, windowEnd, lastGround);
    if (!inPlatform) {
        if (fits) {
            // The left end is the first ground column, not the window's edge: a window at 10..13
            // with ground from 12 on starts the platform at 12. standable() guarantees that one is
            // found.
            for (int32_t c = x; c < windowEnd; ++c) {
                if (solid(c, row - 1)) {
                    building.x0 = c;
                    break;
                }
            }
            building.y = row - 1;
            inPlatform = true;
        }
    } else if (!fits) {
        endPlatform();
    }
    ++x;
    // The window has reached the end of the range (a range narrower than the
    // window ends at once).
    if (x + w >= rangeEnd) {
        if (inPlatform) {
            // Close the platform with a window narrowing toward the end of the range.
            while (x < windowEnd && groundUnder(x, windowEnd, row) &&
                   boxClear(x, windowEnd, row, row + settings.clearance)) {
                rightmostGround(x, windowEnd, lastGround);
                ++x;
            }
            endPlatform();
        }
        // Any open platform has been closed by now, so a platform never carries over into the next
        // row.
        ++row;
        if (row < levelEndRow) {
            x = rangeStart;
            clearEndRow = row + settings.clearance;
        } else {
            ++level;
            nextLevel();
        }
    }
}

// done is true until startWith() has prepared a scan, so an update before that completes at once
// with nothing scanned.
void PlatfinderCartographer::DetectPlatforms::update(float)
{
    for (int i = 0; i < STEPS_PER_UPDATE && !done; ++i) step();
    if (done) complete();
}

void PlatfinderCartographer::DetectPlatforms::runToCompletion()
{
    while (!done) step();
}

// ---------------------------------------------------------------------------------------
// Falls

void PlatfinderCartographer::DetectFalls::start()
{
    // The level count is read once here, so the graph needs its final platforms before the start.
    level = 0;
    next = 0;
    levelCount = graph->levelCount();
    nodesProcessed = 0;
    levelsFinished = 0;
}

// Handles at most one level per call, and an empty level uses up a call as well. nodesProcessed
// accumulates across calls; the callers reset it.
void PlatfinderCartographer::DetectFalls::step(size_t budget)
{
    if (isDone()) return;
    const PlatfinderGraph::Level& nodes = graph->level(level);
    while (next < nodes.size() && nodesProcessed < budget) {
        process(level, nodes[next]);
        ++next;
        ++nodesProcessed;
    }
    if (next >= nodes.size()) {
        ++levelsFinished;
        ++level;
        next = 0;
    }
}

void PlatfinderCartographer::DetectFalls::process(uint32_t nodeLevel, const PlatformNode& p)
{
    const int32_t w = settings.windowWidth;
    const int32_t h = settings.clearance;
    bool leftOpen = true;
    bool rightOpen = true;
    // A platform just above and beside an end (within W columns) closes that
    // side.
    for (uint32_t l = nodeLevel; l <= nodeLevel + 1 && l < levelCount; ++l) {
        for (const PlatformNode& q : graph->level(l)) {
            const int32_t rise = q.y - p.y;
            if (rise <= 0 || rise >= h) continue;
            // With p.x0 = 20 and W = 4, a higher platform ending at column 16..19 closes the left
            // side, while one ending at 15 leaves it open.
            if (leftOpen && q.x1 < p.x0) leftOpen = q.x1 < p.x0 - w;
            if (rightOpen && q.x0 > p.x1) rightOpen = q.x0 > p.x1 + w;
        }
    }
    if (!leftOpen && !rightOpen) return;

    auto spans = [](const PlatformNode& q, int32_t column) { return q.x0 <= column && column <= q.x1; };
    // The signed 64-bit counter lets the loop pass below level 0 and end; an unsigned one would
    // wrap.
    for (int64_t l = nodeLevel; l >= 0; --l) {
        for (PlatformNode& q : graph->level(static_cast<uint32_t>(l))) {
            if (static_cast<uint32_t>(l) == nodeLevel && q.y >= p.y) continue;
            // The landing node must lie under the nearest or the farthest of the W columns beyond
            // the end. For p.x0 = 20, p.y = 15, q.y = 8 and W = 4, the shaft is columns 16..19,
            // rows 9..15.
            if (leftOpen && (spans(q, p.x0 - w) || spans(q, p.x0 - 1)) && boxClear(p.x0 - w, p.x0, q.y + 1, p.y + 1)) {
                auto* edge = new FallEdge();
                // p is an element of this graph's own level, seen through step()'s const
                // reference, so the cast yields the mutable pointer an edge stores.
                edge->from = const_cast<PlatformNode*>(&p);
                edge->to = &q;
                edge->startX = p.x0;
                edge->endX = p.x0 - 1;
                graph->addEdge(edge);
                // The first match settles this side; between two fitting nodes of one level, their
                // order in the list decides.
                leftOpen = false;
                if (!rightOpen) return;
            }
            if (rightOpen && (spans(q, p.x1 + 1) || spans(q, p.x1 + w)) &&
                boxClear(p.x1 + 1, p.x1 + 1 + w, q.y + 1, p.y + 1)) {
                auto* edge = new FallEdge();
                edge->from = const_cast<PlatformNode*>(&p);
                edge->to = &q;
                edge->startX = p.x1;
                edge->endX = p.x1 + 1;
                graph->addEdge(edge);
                rightOpen = false;
                if (!leftOpen) return;
            }
        }
        if (!leftOpen && !rightOpen) return;
    }
}

void PlatfinderCartographer::DetectFalls::update(float)
{
    nodesProcessed = 0;
    levelsFinished = 0;
    while (levelsFinished < LEVELS_PER_UPDATE && !isDone()) {
        step(NODES_PER_UPDATE);
        // Without this break, a level with nodes left would make no progress once the budget is
        // spent, and the loop would not end.
        if (nodesProcessed >= NODES_PER_UPDATE) break;
    }
    if (isDone()) complete();
}

void PlatfinderCartographer::DetectFalls::runToCompletion()
{
    // At least 1, because a zero budget could never get past a level that has nodes.
    const size_t budget = std::max<size_t>(1, static_cast<size_t>(grid->getWidth()) * grid->getHeight());
    while (!isDone()) {
        nodesProcessed = 0;
        step(budget);
    }
}

// ---------------------------------------------------------------------------------------
// Climbs

void PlatfinderCartographer::DetectClimbs::start()
{
    // Each edge present is taken for a fall, so no climbs may exist yet. The separate list also
    // keeps the climbs added in step() from becoming candidates.
    candidates.clear();
    for (const PlatformEdge* edge : graph->allEdges()) candidates.push_back(edge);
    next = 0;
}

// Follows the wall upward one row at a time, from the lower platform's standing row to the upper
// one's ground row. Each row needs a solid cell in the wall column within the body's height and
// free space for the body beside it. The wall may shift away from the upper platform but never
// back toward it.
bool PlatfinderCartographer::DetectClimbs::climbable(const PlatformNode& lower, const PlatformNode& upper, int32_t land,
                                                     int32_t leave) const
{
    const int32_t w = settings.windowWidth;
    const int32_t h = settings.clearance;
    const int32_t diff = leave - land;
    if (diff != 1 && diff != -1) return false;
    // Two wall columns are tried per row: with leave = 20 and diff = 1 the limit is 18, so 20 and
    // 19 are tested before giving up.
    int32_t limit = leave - 2 * diff;
    int32_t wall = leave;
    for (int32_t i = lower.y + 1; i <= upper.y; ++i) {
        int32_t g = wall;
        for (;;) {
            const bool bodyClear = diff > 0 ? boxClear(g - w, g, i, i + h) : boxClear(g + 1, g + w, i, i + h);
            if (wallIn(g, i, i + h) && bodyClear) break;
            g -= diff;
            if (g == limit) return false;
        }
        if (g != wall) {
            // A shift moves the limit along, allowing one more column in later rows: once the wall
            // is at 19 the limit is 17, so 18 may be tried next.
            limit = g - 2 * diff;
            wall = g;
        }
    }
    return true;
}

void PlatfinderCartographer::DetectClimbs::step()
{
    if (isDone()) return;
    const PlatformEdge* fall = candidates[next];
    PlatformNode* upper = fall->from;
    PlatformNode* lower = fall->to;
    // The fall's landing column becomes the climb's start and its leaving column the end. A fall
    // off the right end at 30 lands at 31, so the climb runs from 31 to 30 with direction -1. A
    // fall that cannot be climbed simply gets no counterpart.
    if (upper != nullptr && lower != nullptr && climbable(*lower, *upper, fall->endX, fall->startX)) {
        auto* edge = new ClimbEdge();
        edge->from = lower;
        edge->to = upper;
        edge->startX = fall->endX;
        edge->endX = fall->startX;
        edge->direction = fall->startX - fall->endX;
        edge->height = upper->y - lower->y;
        graph->addEdge(edge);
    }
    ++next;
}

void PlatfinderCartographer::DetectClimbs::update(float)
{
    for (size_t i = 0; i < CANDIDATES_PER_UPDATE && !isDone(); ++i) step();
    if (isDone()) {
        // Drops the pointers to edges the graph owns before the callback runs. The list must be
        // emptied along with resetting next, or isDone() would turn false again.
        candidates.clear();
        next = 0;
        complete();
    }
}

void PlatfinderCartographer::DetectClimbs::runToCompletion()
{
    while (!isDone()) step();
}
