/*
 * Finds a shortest route for a body of several cells with an A* search over the board, moving one
 * cell at a time in four directions. Nodes are created once and reused, and a search number
 * stamped into the marks tells the entries of this search from older ones. findPath stores the
 * route, and getFirstStep then reads the direction of its first move.
 */
#include "components/maze/GridPathfinder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "world/ParticleGrid.h"

// Sizes below 1 are raised to 1, so there is at least one node and the clamps in findPath have a
// valid range.
GridPathfinder::GridPathfinder(int boardWidth, int boardHeight, int bodyWidth, int bodyHeight)
    : width(std::max(1, boardWidth)), height(std::max(1, boardHeight)), footprintWidth(std::max(1, bodyWidth)),
      footprintHeight(std::max(1, bodyHeight))
{
    // The lists and parent links hold pointers into this array, so it must not be resized later.
    nodes.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    openMark.assign(nodes.size(), 0);
    closedMark.assign(nodes.size(), 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            Node& n = nodeAt(x, y);
            n.x = x;
            n.y = y;
        }
    }
}

bool GridPathfinder::isAreaFree(const ParticleGrid& grid, float x0, float y0, float w0, float h0, float x1, float y1,
                                float w1, float h1)
{
    // Tests the rectangle that encloses both positions, which covers the whole move. For a 2 by 2
    // body going from (3, 5) to (4, 5), columns 3 to 5 and rows 5 to 6 must be empty.
    const int left = static_cast<int>(std::min(x0, x1));
    const int right = static_cast<int>(std::max(x0 + w0 - 1.0f, x1 + w1 - 1.0f));
    const int bottom = static_cast<int>(std::min(y0, y1));
    const int top = static_cast<int>(std::max(y0 + h0 - 1.0f, y1 + h1 - 1.0f));
    const int gridWidth = static_cast<int>(grid.getWidth());
    const int gridHeight = static_cast<int>(grid.getHeight());
    // The range is cut to the grid, so cells beyond its edge do not block. Inside it a particle of
    // any type does.
    for (int y = std::max(bottom, 0); y <= top && y < gridHeight; ++y) {
        for (int x = std::max(left, 0); x <= right && x < gridWidth; ++x) {
            if (grid.getParticle(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) != nullptr) return false;
        }
    }
    return true;
}

int GridPathfinder::getNeighbours(const ParticleGrid& grid, const Node& n, Node* out[4])
{
    static constexpr int kOffsets[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    int count = 0;
    const auto fw = static_cast<float>(footprintWidth);
    const auto fh = static_cast<float>(footprintHeight);
    // out is filled from the front without gaps, so only the first count entries are valid.
    for (const auto& offset : kOffsets) {
        const int cx = n.x + offset[0];
        const int cy = n.y + offset[1];
        if (cx < 0 || cy < 0 || cx >= width || cy >= height) continue;
        if (isAreaFree(grid, static_cast<float>(n.x), static_cast<float>(n.y), fw, fh, static_cast<float>(cx),
                       static_cast<float>(cy), fw, fh))
            out[count++] = &nodeAt(cx, cy);
    }
    return count;
}

GridPathfinder::Node* GridPathfinder::takeLowestCost() const
{
    Node* best = nullptr;
    // The node is only looked up, and the caller has to take it off the list. On a tie the one
    // added earlier wins.
    for (Node* n : open)
        if (best == nullptr || n->estimate < best->estimate) best = n;
    return best;
}

void GridPathfinder::removeFromOpenList(Node* n)
{
    auto it = std::find(open.begin(), open.end(), n);
    if (it != open.end()) open.erase(it);
    // 0 is never a valid search number, so it means not open.
    openMark[static_cast<std::size_t>(n - nodes.data())] = 0;
}

void GridPathfinder::buildPath(Node* start, Node* goal)
{
    pathNodes.clear();
    Node* n = goal;
    // A parent chain always ends at the start; the bound guards against a stale loop.
    const std::size_t bound = nodes.size();
    // The route is gathered from goal to start and then reversed. If both are the same node, it
    // holds that node alone.
    while (n != nullptr && n != start && pathNodes.size() < bound) {
        pathNodes.push_back(n);
        n = n->parent;
    }
    pathNodes.push_back(start);
    std::reverse(pathNodes.begin(), pathNodes.end());
}

bool GridPathfinder::findPath(const ParticleGrid& grid, int startX, int startY, int goalX, int goalY,
                              std::vector<Cell> blocked)
{
    startX = std::clamp(startX, 0, width - 1);
    goalX = std::clamp(goalX, 0, width - 1);
    startY = std::clamp(startY, 0, height - 1);
    goalY = std::clamp(goalY, 0, height - 1);
    Node* start = &nodeAt(startX, startY);
    Node* goal = &nodeAt(goalX, goalY);

    // Raising the number makes all marks of earlier searches stale at once, with no need to clear
    // the arrays.
    if (++search == 0) {
        // The marks wrapped: forget every old one.
        std::fill(openMark.begin(), openMark.end(), 0);
        std::fill(closedMark.begin(), closedMark.end(), 0);
        search = 1;
    }
    const auto index = [this](const Node* n) { return static_cast<std::size_t>(n - nodes.data()); };
    open.assign(1, start);
    openMark[index(start)] = search;
    for (const Cell& cell : blocked) {
        if (cell.first < 0 || cell.second < 0 || cell.first >= width || cell.second >= height) continue;
        // Blocked cells count as already visited, so the search never enters them. A blocked start
        // still works, because it is already in the open list.
        closedMark[index(&nodeAt(cell.first, cell.second))] = search;
    }

    const int h = std::abs(goalX - startX) + std::abs(goalY - startY);
    // No route can be shorter than this distance, so a goal too far away is refused before any
    // searching.
    if (h > MAX_STEPS) return false;
    start->cost = 0.0f;
    start->estimate = static_cast<float>(h);
    start->parent = nullptr;

    Node* neighbours[4];
    while (!open.empty()) {
        Node* n = takeLowestCost();
        if (n->cost > static_cast<float>(MAX_STEPS)) return false;
        // The goal is tested when taken from the list, not when first seen, since a cheaper way to
        // it could still turn up before that.
        if (n == goal) {
            buildPath(start, goal);
            return true;
        }
        removeFromOpenList(n);
        closedMark[index(n)] = search;
        const int count = getNeighbours(grid, *n, neighbours);
        for (int i = 0; i < count; ++i) {
            Node* w = neighbours[i];
            if (closedMark[index(w)] == search) continue;
            const float c = n->cost + 1.0f;
            const float e = c + static_cast<float>(std::abs(goalY - w->y) + std::abs(goalX - w->x));
            // Cost and parent of a node not yet open may stem from an earlier search, so they are
            // overwritten without being compared.
            if (openMark[index(w)] != search) {
                w->parent = n;
                w->cost = c;
                w->estimate = e;
                open.push_back(w);
                openMark[index(w)] = search;
            } else if (c < w->cost) {
                w->cost = c;
                w->estimate = e;
                w->parent = n;
            }
        }
    }
    // An exhausted search leaves an empty route, for which getFirstStep returns (0, 0).
    pathNodes.clear();
    return false;
}

std::pair<float, float> GridPathfinder::getFirstStep() const
{
    // A single node means that the start is the goal. A route from (3, 5) to (3, 6) gives (0, 1).
    if (pathNodes.size() < 2) return {0.0f, 0.0f};
    return {static_cast<float>(pathNodes[1]->x - pathNodes[0]->x),
            static_cast<float>(pathNodes[1]->y - pathNodes[0]->y)};
}
