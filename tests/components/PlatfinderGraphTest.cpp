/*
 * Checks PlatfinderGraph on graphs made by hand, without a board or detection passes: how nodes
 * are sorted into levels, how a box finds the platform below it, how copying and the saved text
 * restore edges, and how PlatfinderSearch walks them. Nodes lie by value in an array for each
 * level and edges hold raw pointers to them. That shapes the tests: nodes go in first and pointers
 * are taken afterwards, or room is reserved, and copied or loaded graphs are checked to point at
 * their own nodes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "PlatfinderTestSupport.h"
#include "components/pathfinding/PlatfinderGraph.h"
#include "foundation/JSONNode.h"
#include "support/LogCapture.h"

using qz::tools::JSONNode;
using namespace platfindertest;

namespace {

// Tests pass the raw pointer to addEdge() and never delete it, so the graph takes ownership.
// Stepping off the left end means startX = x0 and endX = x0 - 1, off the right end x1 and x1 + 1.
FallEdge* fall(PlatformNode* from, PlatformNode* to, int32_t startX, int32_t endX)
{
    auto* edge = new FallEdge();
    edge->from = from;
    edge->to = to;
    edge->startX = startX;
    edge->endX = endX;
    return edge;
}

// The climb goes up the right side of the target: for one that ends at column 10 it starts at 11
// and moves left, direction -1, to 10. The height is given freely, not taken from the rows, so
// search tests can set costs with it.
ClimbEdge* climb(PlatformNode* from, PlatformNode* to, int32_t height)
{
    auto* edge = new ClimbEdge();
    edge->from = from;
    edge->to = to;
    edge->startX = to->x1 + 1;
    edge->endX = to->x1;
    edge->direction = -1;
    edge->height = height;
    return edge;
}

// Points into the level's own array, so adding another node to that level can move it. Call this
// after the last addPlatform().
PlatformNode* nodeAt(PlatfinderGraph& graph, uint32_t level, size_t index)
{
    return &graph.level(level)[index];
}

} // namespace

TEST(PlatfinderEdges, KindsHashTheirNamesAsTheSavedFormWritesThem)
{
    // Saved edge lines begin with these numbers. If a kind's name or the hash function changed,
    // edges already saved would no longer be recognised, so the values are pinned as literals.
    EXPECT_EQ(FallEdge::KIND().hash(), 2089098500);
    EXPECT_EQ(ClimbEdge::KIND().hash(), 217608172);
    EXPECT_EQ(LoopEdge::KIND().hash(), 2089329471);
    EXPECT_EQ(FallEdge().kind(), StringHash("Fall"));
    EXPECT_EQ(ClimbEdge().kind(), StringHash("Climb"));
}

TEST(PlatfinderEdges, CostsAndLimitsCompareAsUnsigned)
{
    PlatformNode high{0, 9, 40};
    PlatformNode low{0, 9, 5};
    FallEdge drop;
    drop.from = &high;
    drop.to = &low;
    EXPECT_FLOAT_EQ(drop.cost(), 17.5f);

    ClimbEdge up;
    up.from = &low;
    up.to = &high;
    up.height = 35;
    EXPECT_FLOAT_EQ(up.cost(), 35 * 1.33f);

    struct Case {
        int32_t slope, climbHeight, fallHeight;
        bool fallUsable, climbUsable;
    };
    const Case cases[] = {
        {0, 0, 35, true, false},  // a fall of exactly fallHeight; no climb without a wall climber
        {0, 0, 34, false, false}, // one row deeper than allowed
        {0, 35, 0, false, true},  // a climb of exactly climbHeight
        {0, 34, 0, false, false}, // one row higher than allowed
        {35, 0, 0, false, true},  // climbHeight 0: the slope step alone
        {0, 0, -1, true, false},  // -1 allows every fall
        {-1, 0, 0, false, true},  // and every climb through the slope step
        {0, -5, 0, false, true},
    };
    for (const Case& c : cases) {
        // Negative limits work because the comparison is unsigned: -1 becomes 4294967295, more
        // than any height here, and so means no limit. Compared as signed, 35 <= -1 would be false
        // and refuse everything.
        PlatfinderCapabilities capabilities{c.slope, c.climbHeight, c.fallHeight};
        EXPECT_EQ(drop.isUsableBy(capabilities), c.fallUsable)
            << c.slope << " " << c.climbHeight << " " << c.fallHeight;
        EXPECT_EQ(up.isUsableBy(capabilities), c.climbUsable) << c.slope << " " << c.climbHeight << " " << c.fallHeight;
    }
    EXPECT_EQ(PlatfinderCapabilities().fallHeight, 35);
    EXPECT_EQ(PlatfinderCapabilities().climbHeight, 0);
}

TEST(PlatfinderGraph, NodesGoToTheLevelOfTheirStandingRow)
{
    PlatfinderGraph graph;
    graph.setup(7, 3);
    struct Case {
        int32_t y;
        int32_t level;
        bool stored;
    };
    const Case cases[] = {{-1, 0, true}, {5, 0, true},  {6, 1, true},   {12, 1, true},
                          {13, 2, true}, {19, 2, true}, {20, 3, false}, {-2, -1, false}};
    // The level is (y + 1) / 7 rounded down, y + 1 being the standing row: y = 5 gives 6 / 7 = 0,
    // y = 6 gives 7 / 7 = 1. For y = -2 it must be -1, though C++ division of -1 by 7 gives 0. y =
    // 20 gives level 3, past the three levels, and is not stored.
    for (const Case& c : cases) {
        EXPECT_EQ(graph.levelOf(c.y), c.level) << c.y;
        EXPECT_EQ(graph.addPlatform({0, 3, c.y}), c.stored) << c.y;
    }
    EXPECT_EQ(graph.level(0).size(), 2u);
    EXPECT_EQ(graph.level(1).size(), 2u);
    EXPECT_EQ(graph.level(2).size(), 2u);

    PlatformNode* first = nodeAt(graph, 0, 0);
    graph.addEdge(fall(nodeAt(graph, 1, 0), first, 0, -1));
    graph.addEdge(fall(nodeAt(graph, 2, 0), first, 0, -1));
    graph.addEdge(fall(nodeAt(graph, 1, 0), nodeAt(graph, 0, 1), 3, 4));
    // edgesFrom() lists outgoing edges in the order they were added. Arriving ones do not count,
    // so first has none although two edges end there.
    ASSERT_EQ(graph.edgesFrom(nodeAt(graph, 1, 0)).size(), 2u);
    EXPECT_EQ(graph.edgesFrom(nodeAt(graph, 1, 0))[1]->endX, 4);
    EXPECT_TRUE(graph.edgesFrom(first).empty());
    EXPECT_EQ(graph.allEdges().size(), 3u);

    // Clearing drops nodes and edges but keeps the level layout. Node pointers taken before, such
    // as first, must not be used from here on.
    graph.clear();
    EXPECT_EQ(graph.levelCount(), 3u);
    EXPECT_EQ(graph.getLevelHeight(), 7u);
    EXPECT_EQ(graph.nodeCount(), 0u);
    EXPECT_EQ(graph.edgeCount(), 0u);
}

TEST(PlatfinderGraph, PlatformBelowABox)
{
    PlatfinderGraph none;
    EXPECT_EQ(none.findPlatformBelow(0, 0, 4, 6), nullptr);

    PlatfinderGraph graph;
    // The expected nodes rely on the order of adding, which sets the index within a level. Level 2
    // stays empty, so a lookup from above has to pass through it.
    graph.setup(7, 4);
    graph.addPlatform({0, 30, -1});  // on the bottom edge of the world
    graph.addPlatform({10, 20, 2});  // level 0
    graph.addPlatform({12, 18, 4});  // level 0, higher
    graph.addPlatform({40, 50, 10}); // level 1
    graph.addPlatform({40, 50, 10}); // the same again: the first is kept
    graph.addPlatform({60, 70, 25}); // level 3 (the top one)

    struct Case {
        float x, y, w, h;
        const PlatformNode* expected;
    };
    // A box covers columns floor(x) to ceil(x + w) and looks down from its mid-height y + h / 2. A
    // node fits if it overlaps those columns, ends included, and its row lies below the
    // mid-height. For x = 19.5 and width 1 the columns are 19 to 21, which meet 10..20 but not
    // 12..18.
    const Case cases[] = {
        {14, 5, 2, 4, nodeAt(graph, 0, 2)},     // mid-height 7: the higher of two nodes
        {19.5f, 5, 1, 4, nodeAt(graph, 0, 1)},  // columns 19..21 meet only the lower one
        {21, 5, 1, 4, nodeAt(graph, 0, 0)},     // columns 21..22 miss both: the bottom edge
        {14, -3, 2, 2, nodeAt(graph, 0, 0)},    // mid-height -2 counts as row 0: only ground row -1
        {14, 3, 2, 0, nodeAt(graph, 0, 1)},     // mid-height 3: the node at row 4 is not below
        {45, 30, 2, 4, nodeAt(graph, 1, 0)},    // down from level 4 to the first level with a candidate
        {65, 500, 2, 4, nodeAt(graph, 3, 0)},   // far above the levels: from the top level
        {36, 12, 4, 4, nodeAt(graph, 1, 0)},    // ceil(36 + 4) = 40 touches x0
        {50.5f, 12, 4, 4, nodeAt(graph, 1, 0)}, // floor(50.5) = 50 touches x1
        {28, 12, 4, 4, nodeAt(graph, 0, 0)},    // past level 1's node: the bottom edge
        {80, 12, 4, 4, nullptr},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(graph.findPlatformBelow(c.x, c.y, c.w, c.h), c.expected) << "case " << i;
    }
}

TEST(PlatfinderGraph, CopyJoinsTheCopiedEdgesToItsOwnNodes)
{
    PlatfinderGraph source;
    source.setup(7, 3);
    source.addPlatform({0, 10, 15});
    source.addPlatform({5, 25, 2});
    source.addPlatform({30, 40, 2});
    PlatformNode* top = nodeAt(source, 2, 0);
    PlatformNode* left = nodeAt(source, 0, 0);
    PlatformNode* right = nodeAt(source, 0, 1);
    source.addEdge(fall(top, left, 10, 11));
    source.addEdge(climb(left, top, 13));
    source.addEdge(fall(top, right, 0, -1));

    PlatfinderGraph copy;
    // The target starts with another layout and a node of its own, so whatever copyFrom() failed
    // to replace would show.
    copy.setup(5, 1);
    copy.addPlatform({1, 2, 0});
    copy.copyFrom(source);
    EXPECT_EQ(copy.getLevelHeight(), 7u);
    ASSERT_EQ(copy.levelCount(), 3u);
    EXPECT_EQ(copy.getLevels(), source.getLevels());
    EXPECT_EQ(describeEdges(copy), describeEdges(source));
    // Equal contents are not enough: an edge that still pointed into source would dangle as soon
    // as source changed or went away.
    for (const PlatformEdge* edge : copy.allEdges()) {
        EXPECT_TRUE(ownsNode(copy, edge->from) && ownsNode(copy, edge->to));
    }
    const auto& fromLeft = copy.edgesFrom(nodeAt(copy, 0, 0));
    ASSERT_EQ(fromLeft.size(), 1u);
    // The copy has to be made as the edge's real type. Copied as a plain PlatformEdge, a climb
    // would lose its height and direction.
    const auto* copiedClimb = dynamic_cast<const ClimbEdge*>(fromLeft[0]);
    ASSERT_NE(copiedClimb, nullptr);
    EXPECT_EQ(copiedClimb->height, 13);
    EXPECT_EQ(copiedClimb->direction, -1);
    EXPECT_EQ(copiedClimb->to, nodeAt(copy, 2, 0));
}

TEST(PlatfinderGraph, GenerationChangesWheneverNodesMayMove)
{
    PlatfinderGraph graph;
    graph.setup(7, 2);
    graph.addPlatform({0, 5, 0});
    // A lookup, a new edge and saving leave the nodes where they are, so the number must stay.
    // Whoever keeps node pointers compares it to learn whether they still hold.
    const uint64_t built = graph.generation();
    graph.findPlatformBelow(1, 1, 2, 2);
    graph.addEdge(fall(nodeAt(graph, 0, 0), nodeAt(graph, 0, 0), 0, -1));
    std::unique_ptr<JSONNode> saved(graph.toJSON());
    EXPECT_EQ(graph.generation(), built);

    std::vector<uint64_t> seen{built};
    graph.clear();
    seen.push_back(graph.generation());
    ASSERT_TRUE(graph.fromJSON(saved.get(), 100));
    seen.push_back(graph.generation());
    // Numbers differ between graphs too, not only within one, so a holder cannot take a fresh or
    // copied graph for the one it knew.
    PlatfinderGraph other;
    seen.push_back(other.generation());
    other.copyFrom(graph);
    seen.push_back(other.generation());
    graph.addPlatform({7, 9, 0});
    seen.push_back(graph.generation());
    // unique() finds only neighbouring duplicates, hence the sort. It returns end() only if all
    // six values differ.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end());
}

// ---------------------------------------------------------------------------------------
// Saved form

TEST(PlatfinderGraphSaving, WritesNodesLevelByLevelAndEdgesByNumber)
{
    // The level 2 node is added first but written last, because nodes are numbered from the lowest
    // level up and by position within a level: {0, 9, 3} is 0, {-4, 2, -1} is 1 and {20, 30, 16}
    // is 2.
    PlatfinderGraph graph;
    graph.setup(7, 3);
    graph.addPlatform({20, 30, 16}); // level 2
    graph.addPlatform({0, 9, 3});    // level 0
    graph.addPlatform({-4, 2, -1});  // level 0
    graph.addEdge(fall(nodeAt(graph, 2, 0), nodeAt(graph, 0, 0), 20, 19));
    graph.addEdge(climb(nodeAt(graph, 0, 0), nodeAt(graph, 2, 0), 13));

    std::unique_ptr<JSONNode> saved(graph.toJSON());
    // Edges keep the order of adding, here the fall from node 2 before the climb from node 0. A
    // line holds kind, from, to, startX and endX; a climb adds direction and height, here -1 and
    // 13.
    EXPECT_EQ(JSONNode::toString(saved.get()),
              "{\"edges\":\"2089098500 2 0 20 19\\n217608172 0 2 31 30 -1 13\\n\",\"levelCount\":3,"
              "\"levelHeight\":7,\"nodes\":\"0 9 3\\n-4 2 -1\\n20 30 16\\n\"}\n");
}

TEST(PlatfinderGraphSaving, RandomGraphsReadBackAsWritten)
{
    std::mt19937 random(51);
    for (int round = 0; round < 40; ++round) {
        PlatfinderGraph graph;
        const uint32_t levels = 1 + random() % 12;
        graph.setup(7, levels);
        const int nodes = static_cast<int>(random() % 40);
        for (int i = 0; i < nodes; ++i) {
            const int32_t x0 = static_cast<int32_t>(random() % 300) - 10;
            // Rows run from -1 to levels * 7 - 2, the range addPlatform() stores: two levels give
            // -1 to 12, and (12 + 1) / 7 = 1 is the last level. The casts to signed come before
            // the subtractions, which could otherwise wrap around.
            graph.addPlatform(
                {x0, x0 + static_cast<int32_t>(random() % 50), static_cast<int32_t>(random() % (levels * 7)) - 1});
        }
        std::vector<PlatformNode*> all;
        for (uint32_t l = 0; l < levels; ++l) {
            for (PlatformNode& node : graph.level(l)) all.push_back(&node);
        }
        // Without nodes there can be no edges: random() % all.size() would divide by zero.
        const int edges = all.empty() ? 0 : static_cast<int>(random() % 60);
        for (int i = 0; i < edges; ++i) {
            PlatformNode* a = all[random() % all.size()];
            PlatformNode* b = all[random() % all.size()];
            if (random() % 2) {
                graph.addEdge(fall(a, b, a->x0, a->x0 - 1));
            } else {
                // b may lie below a or be the same node, so negative and zero heights have to
                // survive the text too.
                graph.addEdge(climb(a, b, b->y - a->y));
            }
        }
        std::unique_ptr<JSONNode> saved(graph.toJSON());
        // Through the text, as a world file carries it.
        std::unique_ptr<JSONNode> reread(JSONNode::parse(JSONNode::toString(saved.get())));
        PlatfinderGraph back;
        ASSERT_TRUE(back.fromJSON(reread.get(), levels * 7)) << round;
        EXPECT_EQ(back.getLevelHeight(), 7u);
        EXPECT_EQ(back.getLevels(), graph.getLevels()) << round;
        EXPECT_EQ(describeEdges(back), describeEdges(graph)) << round;
    }
}

namespace {

// In this raw string the backslash and n reach the JSON parser as an escape, which it turns into
// the breaks between records. The nodes are numbers 0 and 1; the fall goes from 1 to 0 and the
// climb back up, 16 - 3 = 13 rows.
const char* const kGoodGraph = R"({"levelHeight": 7, "levelCount": 3,
    "nodes": "0 9 3\n20 30 16\n",
    "edges": "2089098500 1 0 20 19\n217608172 0 1 19 20 1 13\n"})";

std::unique_ptr<JSONNode> parsed(const std::string& text)
{
    return std::unique_ptr<JSONNode>(JSONNode::parse(text));
}

} // namespace

TEST(PlatfinderGraphSaving, MalformedGraphsAreRefusedWithoutHarm)
{
    // The return value alone does not tell whether the graph was touched: a Loop line gives false
    // but leaves 2 nodes and 1 edge, and levelCount 0 gives true while the old nodes stay. The
    // second argument of fromJSON(), 100 here, bounds levelCount: 16 passes and 17 does not,
    // although just 100 / 7 = 14 whole levels fit.
    struct Case {
        const char* name;
        std::string json;
        bool result;
        bool logged;
        // What the graph holds afterwards: "unchanged" (the one it had), or its nodes and edges.
        size_t nodes;
        size_t edges;
        // When this is true, the two counts above are not checked.
        bool unchanged;
    };
    const Case cases[] = {
        {"not an object", "[1, 2]", false, true, 0, 0, true},
        {"text", "\"graph\"", false, true, 0, 0, true},
        {"missing levelHeight", R"({"levelCount": 2, "nodes": "", "edges": ""})", false, true, 0, 0, true},
        {"missing levelCount", R"({"levelHeight": 7})", false, true, 0, 0, true},
        {"levelHeight 0", R"({"levelHeight": 0, "levelCount": 3, "nodes": "0 9 3\n"})", false, true, 0, 0, true},
        {"levelHeight -7", R"({"levelHeight": -7, "levelCount": 3})", false, true, 0, 0, true},
        {"levelHeight text", R"({"levelHeight": "7", "levelCount": 3})", false, true, 0, 0, true},
        {"levelHeight 7.5", R"({"levelHeight": 7.5, "levelCount": 3})", false, true, 0, 0, true},
        {"levelCount 10^9", R"({"levelHeight": 7, "levelCount": 1000000000, "nodes": "0 9 3\n"})", false, true, 0, 0,
         true},
        {"levelCount past the board", R"({"levelHeight": 7, "levelCount": 17})", false, true, 0, 0, true},
        {"levelCount at the limit", R"({"levelHeight": 7, "levelCount": 16, "nodes": "0 9 3\n"})", true, false, 1, 0,
         false},
        {"levelCount -1", R"({"levelHeight": 7, "levelCount": -1})", false, true, 0, 0, true},
        {"node above the levels", R"({"levelHeight": 7, "levelCount": 2, "nodes": "0 9 3\n0 9 13\n"})", false, true, 0,
         0, true},
        {"node below row -1", R"({"levelHeight": 7, "levelCount": 2, "nodes": "0 9 -2\n"})", false, true, 0, 0, true},
        {"truncated node", R"({"levelHeight": 7, "levelCount": 2, "nodes": "0 9 3\n4 8"})", false, true, 0, 0, true},
        {"truncated edge", R"({"levelHeight": 7, "levelCount": 3, "nodes": "0 9 3\n20 30 16\n",
            "edges": "2089098500 1 0 20"})",
         false, true, 0, 0, true},
        {"truncated climb", R"({"levelHeight": 7, "levelCount": 3, "nodes": "0 9 3\n20 30 16\n",
            "edges": "217608172 0 1 19 20 1"})",
         false, true, 0, 0, true},
        {"word among numbers", R"({"levelHeight": 7, "levelCount": 2, "nodes": "0 nine 3\n"})", false, true, 0, 0,
         true},
        {"number too large", R"({"levelHeight": 7, "levelCount": 2, "nodes": "0 99999999999 3\n"})", false, true, 0, 0,
         true},
        {"edge index 10^6", R"({"levelHeight": 7, "levelCount": 3, "nodes": "0 9 3\n20 30 16\n",
            "edges": "2089098500 1000000 0 20 19\n"})",
         false, true, 0, 0, true},
        {"edge to node 10^6", R"({"levelHeight": 7, "levelCount": 3, "nodes": "0 9 3\n20 30 16\n",
            "edges": "2089098500 1 1000000 20 19\n"})",
         false, true, 0, 0, true},
        {"edge index -1", R"({"levelHeight": 7, "levelCount": 3, "nodes": "0 9 3\n20 30 16\n",
            "edges": "2089098500 -1 0 20 19\n"})",
         false, true, 0, 0, true},
        {"nodes not a text", R"({"levelHeight": 7, "levelCount": 3, "nodes": [0, 9, 3]})", false, true, 0, 0, true},
        // Kept as the saved form has it: a "Loop" line ends the reading, the edges before it stay.
        {"Loop line", R"({"levelHeight": 7, "levelCount": 3, "nodes": "0 9 3\n20 30 16\n",
            "edges": "2089098500 1 0 20 19\n2089329471 0 0 0 0\n217608172 0 1 19 20 1 13\n"})",
         false, true, 2, 1, false},
        {"missing texts", R"({"levelHeight": 7, "levelCount": 3})", true, false, 0, 0, false},
        {"levelCount 0", R"({"levelHeight": 9, "levelCount": 0, "nodes": "0 9 3\n"})", true, false, 0, 0, true},
    };
    for (const Case& c : cases) {
        PlatfinderGraph graph;
        std::unique_ptr<JSONNode> good = parsed(kGoodGraph);
        // Every case starts from a filled graph, so a load that emptied it before refusing would
        // be noticed. The log capture begins after this call and holds only what the case itself
        // reports.
        ASSERT_TRUE(graph.fromJSON(good.get(), 100));
        const auto levelsBefore = graph.getLevels();
        const auto edgesBefore = describeEdges(graph);
        testsupport::LogCapture log;
        std::unique_ptr<JSONNode> node = parsed(c.json);
        ASSERT_NE(node, nullptr) << c.name;
        EXPECT_EQ(graph.fromJSON(node.get(), 100), c.result) << c.name;
        EXPECT_EQ(log.contains("[PlatfinderGraph::fromJSON]"), c.logged) << c.name;
        if (c.unchanged) {
            EXPECT_EQ(graph.getLevels(), levelsBefore) << c.name;
            EXPECT_EQ(describeEdges(graph), edgesBefore) << c.name;
        } else {
            EXPECT_EQ(graph.nodeCount(), c.nodes) << c.name;
            EXPECT_EQ(graph.edgeCount(), c.edges) << c.name;
        }
        // Whatever was kept points only at the graph's own nodes.
        for (const PlatformEdge* edge : graph.allEdges()) {
            EXPECT_TRUE(ownsNode(graph, edge->from) && ownsNode(graph, edge->to)) << c.name;
        }
    }

    // Null is refused like other bad input. An empty graph given levelCount 0 still takes over the
    // levelHeight, 9 here.
    PlatfinderGraph graph;
    EXPECT_FALSE(graph.fromJSON(nullptr, 100));
    std::unique_ptr<JSONNode> zero = parsed(R"({"levelHeight": 9, "levelCount": 0})");
    ASSERT_TRUE(graph.fromJSON(zero.get(), 100));
    EXPECT_EQ(graph.getLevelHeight(), 9u);
}

// ---------------------------------------------------------------------------------------
// Search

namespace {

// Platforms side by side in one level; the search does not look at the geometry.
class SearchGraph : public ::testing::Test {
protected:
    using Hops = std::vector<std::pair<const PlatformNode*, const PlatformNode*>>;

    void SetUp() override
    {
        graph.setup(7, 20);
        // Room for every node a test adds, so that the pointers add() hands out stay.
        for (uint32_t l = 0; l < graph.levelCount(); ++l) graph.level(l).reserve(8);
    }

    // y must lie in the 20 levels, from -1 to 138: other rows are not stored, and back() would
    // then give an older node or read an empty array. A ninth node in one level would outgrow the
    // reserved room and could move the earlier ones.
    PlatformNode* add(int32_t x0, int32_t x1, int32_t y)
    {
        graph.addPlatform({x0, x1, y});
        auto& level = graph.level(graph.levelOf(y));
        return &level.back();
    }

    // Reduces a path to node pairs so that it can be written out in a test. Two edges between the
    // same nodes look alike here; compare edge pointers where that matters.
    static Hops hops(const std::vector<const PlatformEdge*>& path)
    {
        Hops out;
        for (const PlatformEdge* edge : path) out.emplace_back(edge->from, edge->to);
        return out;
    }

    PlatfinderGraph graph;
    PlatfinderCapabilities walker{0, 0, 35};
};

} // namespace

TEST_F(SearchGraph, FromANodeToItselfAtOnce)
{
    PlatformNode* a = add(0, 10, 0);
    PlatformNode* b = add(20, 30, 0);
    graph.addEdge(fall(a, b, 10, 11));
    PlatfinderSearch search;
    // Success with no edges: an empty path does not by itself mean failure, so callers have to
    // look at the return value.
    ASSERT_TRUE(search.run(graph, a, a, walker));
    EXPECT_TRUE(search.path().empty());
}

TEST_F(SearchGraph, FollowsUsableEdgesOnly)
{
    PlatformNode* top = add(0, 20, 60);
    PlatformNode* middle = add(0, 20, 40);
    PlatformNode* bottom = add(0, 20, 20);
    PlatformNode* ground = add(30, 60, 0);
    graph.addEdge(fall(top, ground, 20, 21)); // 60 rows: too deep
    graph.addEdge(fall(top, middle, 0, -1));
    graph.addEdge(fall(middle, bottom, 0, -1));
    graph.addEdge(fall(bottom, ground, 20, 21));
    graph.addEdge(climb(ground, bottom, 20)); // too high for this walker

    PlatfinderSearch search;
    // The direct fall is 60 rows, over the walker's limit of 35, while each of the three steps is
    // 20 and passes.
    ASSERT_TRUE(search.run(graph, top, ground, walker));
    EXPECT_EQ(hops(search.path()), (Hops{{top, middle}, {middle, bottom}, {bottom, ground}}));

    // Back up only for a climber.
    EXPECT_FALSE(search.run(graph, ground, top, walker));
    PlatfinderCapabilities climber{0, 20, 35};
    // climbHeight 20 just allows the climb of 20 from ground to bottom, but no edge leads further
    // up, so the search still fails.
    ASSERT_FALSE(search.run(graph, ground, top, climber));
    // The nearest reached node to the top is the one the climb reaches.
    EXPECT_EQ(hops(search.pathToNearest()), (Hops{{ground, bottom}}));

    // Everything allowed: the direct fall.
    ASSERT_TRUE(search.run(graph, top, ground, PlatfinderCapabilities{0, 0, -1}));
    EXPECT_EQ(hops(search.path()), (Hops{{top, ground}}));
}

TEST_F(SearchGraph, AFailedSearchFromTheNearestNodeGivesAnEmptyPath)
{
    PlatformNode* start = add(0, 10, 30);
    PlatformNode* away = add(100, 110, 0);
    PlatformNode* goal = add(0, 10, 60);
    graph.addEdge(fall(start, away, 10, 11));
    PlatfinderSearch search;
    // The fall of 30 rows is allowed, so away is reached, but it is farther from goal than start
    // in both columns and rows. Start itself stays the nearest node, and a path to it has no
    // edges.
    EXPECT_FALSE(search.run(graph, start, goal, walker));
    EXPECT_TRUE(search.path().empty());
    EXPECT_TRUE(search.pathToNearest().empty());
}

TEST_F(SearchGraph, AWaitingNodeKeepsTheEdgeItWasQueuedWith)
{
    // Climb heights are free here, so costs do not follow the rows: start -> a costs 13.3,
    // start -> b -> a costs 0. b is nearer the goal, so it is taken first and lowers a's cost,
    // but a's queue entry keeps the edge it came with, and the path is read from that.
    PlatformNode* start = add(100, 110, 0);
    PlatformNode* a = add(40, 50, 0);
    PlatformNode* b = add(20, 30, 0);
    PlatformNode* goal = add(0, 10, 0);
    ClimbEdge* direct = climb(start, a, 10);
    graph.addEdge(direct);
    graph.addEdge(climb(start, b, 0));
    graph.addEdge(climb(b, a, 0));
    graph.addEdge(fall(a, goal, 40, 39));
    PlatfinderSearch search;
    ASSERT_TRUE(search.run(graph, start, goal, PlatfinderCapabilities{0, 20, 35}));
    const auto path = search.path();
    // The cheaper way over b would have three edges, so the size already shows that a was reached
    // by its queued edge.
    ASSERT_EQ(path.size(), 2u);
    EXPECT_EQ(path[0], direct);
    EXPECT_EQ(path[1]->to, goal);
}

TEST_F(SearchGraph, NullEndsFindNothing)
{
    PlatformNode* a = add(0, 10, 0);
    PlatfinderSearch search;
    // Either end may be null, as findPlatformBelow() can return null. The search then reports
    // failure and leaves both paths empty.
    EXPECT_FALSE(search.run(graph, nullptr, a, walker));
    EXPECT_FALSE(search.run(graph, a, nullptr, walker));
    EXPECT_TRUE(search.path().empty());
    EXPECT_TRUE(search.pathToNearest().empty());
}
