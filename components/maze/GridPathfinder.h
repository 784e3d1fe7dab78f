#pragma once

#include <cstdint>
#include <utility>
#include <vector>

class ParticleGrid;

// The shortest four-way path through the free cells of a board for a body of a given
// footprint: a best-first search with unit steps, a Manhattan estimate and a hard limit of
// 65 steps. A cell is free when no particle occupies it; entities never block. The node
// records of every cell are made once and reused by every search; only the membership of
// the open and closed lists decides what a search has seen.
class GridPathfinder {
public:
    static constexpr int MAX_STEPS = 65;

    struct Node {
        int x = 0;
        int y = 0;
        float cost = 0.0f;
        float estimate = 2147483648.0f;
        Node* parent = nullptr;
    };
    using Cell = std::pair<int, int>;

    GridPathfinder(int width, int height, int footprintWidth, int footprintHeight);

    // Searches from the start cell to the goal cell over the grid (read in place) without
    // entering the blocked cells. Start and goal are clamped onto the board. True when a path
    // was found (path() then holds it); a goal beyond the step limit leaves the old path, a
    // search that runs out of cells empties it.
    bool findPath(const ParticleGrid& grid, int startX, int startY, int goalX, int goalY, std::vector<Cell> blocked);
    // The second node of the path minus the first; (0, 0) for a path shorter than two nodes.
    std::pair<float, float> getFirstStep() const;
    const std::vector<Node*>& path() const { return pathNodes; }

    // No particle in the cells of the union of two boxes (in cells; trunc of the corners,
    // both ends inclusive); cells off the board do not count.
    static bool isAreaFree(const ParticleGrid& grid, float x0, float y0, float w0, float h0, float x1, float y1,
                           float w1, float h1);

    int getWidth() const { return width; }
    int getHeight() const { return height; }

private:
    Node& nodeAt(int x, int y) { return nodes[static_cast<std::size_t>(x + y * width)]; }
    // The free four-way neighbours of n, in the order below (y - 1), right, above, left.
    int getNeighbours(const ParticleGrid& grid, const Node& n, Node* out[4]);
    Node* takeLowestCost() const;
    void removeFromOpenList(Node* n);
    void buildPath(Node* start, Node* goal);

    int width;
    int height;
    int footprintWidth;
    int footprintHeight;
    std::vector<Node> nodes;
    std::vector<Node*> pathNodes;
    // The open list in the order nodes entered it (ties go to the earliest); membership of
    // both lists is marked per node with the number of the search, so that a look-up does
    // not walk the lists.
    std::vector<Node*> open;
    std::vector<uint32_t> openMark;
    std::vector<uint32_t> closedMark;
    uint32_t search = 0;
};
