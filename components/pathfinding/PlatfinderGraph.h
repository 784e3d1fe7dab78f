#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "foundation/StringHash.h"

namespace qz::tools {
class JSONNode;
}

// One platform: a horizontal run of cells on which the walkers' body fits. Columns x0..x1
// (inclusive) of the ground row y; a walker stands in row y + 1. Rows grow upward.
struct PlatformNode {
    int32_t x0 = 0;
    int32_t x1 = 0;
    int32_t y = 0;

    // The middle column, (x0 + x1) / 2 in integer division.
    float centre() const { return static_cast<float>((x0 + x1) / 2); }

    friend bool operator==(const PlatformNode& a, const PlatformNode& b)
    {
        return a.x0 == b.x0 && a.x1 == b.x1 && a.y == b.y;
    }
};

// What one walker can do: the step its body climbs by walking, the highest wall it climbs
// and the deepest fall it takes. Edges compare against these as unsigned numbers, so a
// negative value allows any height.
struct PlatfinderCapabilities {
    int32_t slopeClimbHeight = 0;
    int32_t climbHeight = 0;
    int32_t fallHeight = 35;
};

// A way from one platform to another. The graph owns its edges; `from` and `to` point into
// the graph's levels.
class PlatformEdge {
public:
    PlatformEdge() = default;
    PlatformEdge(const PlatformEdge&) = delete;
    PlatformEdge& operator=(const PlatformEdge&) = delete;
    virtual ~PlatformEdge() = default;

    // The kind's name ("Fall", "Climb", "Loop"); its hash is written in the saved form.
    virtual const StringHash& kind() const = 0;
    virtual float cost() const = 0;
    // A new edge of the same kind with the kind's own fields; from, to, startX and endX are
    // left for the caller.
    virtual PlatformEdge* clone() const = 0;
    virtual bool isUsableBy(const PlatfinderCapabilities& capabilities) const = 0;

    PlatformNode* from = nullptr;
    PlatformNode* to = nullptr;
    // The column where the traversal begins, and the one where it ends.
    int32_t startX = 0;
    int32_t endX = 0;
};

// Off one end of `from` down onto `to`: off the left end startX = from.x0, endX = x0 - 1;
// off the right end startX = from.x1, endX = x1 + 1.
class FallEdge : public PlatformEdge {
public:
    static const StringHash& KIND();
    const StringHash& kind() const override { return KIND(); }
    float cost() const override;
    PlatformEdge* clone() const override { return new FallEdge(); }
    bool isUsableBy(const PlatfinderCapabilities& capabilities) const override;
};

// The way back up a fall: from the lower node to the end of the higher one. direction is
// endX - startX (+1 climbing to the right, -1 to the left), height to.y - from.y.
class ClimbEdge : public PlatformEdge {
public:
    static const StringHash& KIND();
    const StringHash& kind() const override { return KIND(); }
    float cost() const override;
    PlatformEdge* clone() const override;
    bool isUsableBy(const PlatfinderCapabilities& capabilities) const override;

    int32_t direction = 0;
    int32_t height = 0;
};

// A node to itself: the search's start marker, never stored in a graph.
class LoopEdge : public PlatformEdge {
public:
    static const StringHash& KIND();
    const StringHash& kind() const override { return KIND(); }
    float cost() const override { return 0.0f; }
    PlatformEdge* clone() const override { return new LoopEdge(); }
    bool isUsableBy(const PlatfinderCapabilities&) const override { return true; }
};

// |a.y - b.y| + |centre(a) - centre(b)|: the search's estimate between two platforms.
float platformDistance(const PlatformNode& a, const PlatformNode& b);

// The platforms of a board in levels of `levelHeight` standing rows, and the edges between
// them. Nodes are held by value in their level and keep their address until the graph is
// cleared, loaded, copied into or given a platform; edges and walkers keep plain pointers.
//
// Every change that can move or destroy nodes or edges gives the graph a new generation
// number (unique across all graphs of the process): whoever keeps pointers into a graph
// keeps the generation it read with them and drops the pointers once generation() differs.
class PlatfinderGraph {
public:
    using Level = std::vector<PlatformNode>;
    using EdgeList = std::vector<PlatformEdge*>;

    PlatfinderGraph();
    PlatfinderGraph(const PlatfinderGraph&) = delete;
    PlatfinderGraph& operator=(const PlatfinderGraph&) = delete;
    ~PlatfinderGraph();

    // Sets the level height and the number of levels (new levels empty).
    void setup(uint32_t height, uint32_t count);
    uint32_t getLevelHeight() const { return levelHeight; }
    uint32_t levelCount() const { return static_cast<uint32_t>(levels.size()); }
    // The level of the platforms whose ground row is y: (y + 1) / levelHeight.
    int32_t levelOf(int32_t y) const;
    const Level& level(uint32_t index) const { return levels[index]; }
    Level& level(uint32_t index) { return levels[index]; }
    const std::vector<Level>& getLevels() const { return levels; }
    size_t nodeCount() const;

    // Appends a copy of the node to its level; false (nothing added) when that level does
    // not exist.
    bool addPlatform(const PlatformNode& node);
    // Appends the edge to the list of its `from` node and takes it over.
    void addEdge(PlatformEdge* edge);
    // The node's edges in the order they were added; empty when it has none.
    const EdgeList& edgesFrom(const PlatformNode* node) const;
    // Every edge, table entry by table entry (entries in the order their first edge came),
    // each list in order.
    std::vector<PlatformEdge*> allEdges() const;
    size_t edgeCount() const;
    // Empties every level (their number and the level height stay) and destroys every edge.
    void clear();

    // The platform under an entity box (cells, lower-left corner): the highest node below
    // the box's mid-height that meets its columns, searched from the mid-height's level
    // down; null when none.
    const PlatformNode* findPlatformBelow(float x, float y, float w, float h) const;

    // Into an empty graph: the source's levels and a copy of each of its edges, joined to
    // this graph's nodes (the first of the same level with the same x0).
    void copyFrom(const PlatfinderGraph& source);

    // The saved form: {"levelHeight", "levelCount", "nodes", "edges"}.
    qz::tools::JSONNode* toJSON() const;
    // Reads the saved form. False, graph unchanged, for a missing node or one that is not an
    // object, and (with a log line) for a graph that cannot be this board's: a level height
    // below 1, more than boardHeight / levelHeight + 2 levels, a number that does not read,
    // a node outside the levels or an edge to a node that does not exist. An edge of a kind
    // other than fall or climb ends the reading with false, keeping the edges before it.
    bool fromJSON(const qz::tools::JSONNode* node, uint32_t boardHeight);

    uint64_t generation() const { return generationNumber; }

private:
    struct EdgeEntry {
        PlatformNode* node;
        EdgeList edges;
    };

    void destroyEdges();
    void renew();
    void swapContents(PlatfinderGraph& other);

    std::vector<Level> levels;
    std::vector<EdgeEntry> entries;
    std::unordered_map<const PlatformNode*, size_t> entryOf;
    uint32_t levelHeight = 7;
    uint64_t generationNumber = 0;
};

// One path query on one graph: a best-first search over the usable edges, ordered by the
// estimate of the node reached plus the cost of the node it is reached from. The result
// points into the graph and lives as long as the search and the graph's generation.
class PlatfinderSearch {
public:
    PlatfinderSearch();
    ~PlatfinderSearch();
    PlatfinderSearch(const PlatfinderSearch&) = delete;
    PlatfinderSearch& operator=(const PlatfinderSearch&) = delete;

    // True when the goal was reached.
    bool run(const PlatfinderGraph& graph, const PlatformNode* start, const PlatformNode* goal,
             const PlatfinderCapabilities& capabilities);
    // The edges from start to goal in walking order (after a successful run); empty when
    // start is the goal.
    std::vector<const PlatformEdge*> path() const;
    // The edges to the reached node nearest the goal (after a failed run); empty when the
    // start is nearest. Of equally near nodes the one reached first.
    std::vector<const PlatformEdge*> pathToNearest() const;

private:
    struct Open {
        const PlatformEdge* edge;
        float cost;
    };
    struct Entry {
        const PlatformEdge* edge;
        float priority;
    };

    std::vector<const PlatformEdge*> pathTo(const PlatformNode* node) const;

    LoopEdge marker;
    const PlatformNode* startNode = nullptr;
    const PlatformNode* goalNode = nullptr;
    std::unordered_map<const PlatformNode*, Open> open;
    std::unordered_map<const PlatformNode*, const PlatformEdge*> closed;
    std::vector<const PlatformNode*> taken;
    std::vector<Entry> queue;
};
