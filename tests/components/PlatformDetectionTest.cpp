/*
 * Checks the platform, fall and climb passes on small particle grids, painted by hand or from a
 * seeded random generator. Passes binds one pass of each kind to one grid and one shared graph; a
 * test fills the grid, runs the passes in that order and compares the graph's nodes and edges with
 * expected values. Two fall tests put platforms into the graph by hand and run the fall pass
 * alone, which keeps its rules apart from the platform scan. The two terrain tests compare a
 * sliced build with one run straight through, and a rebuild after a local edit with a full build.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "PlatfinderTestSupport.h"
#include "components/pathfinding/PlatformDetection.h"
#include "world/ParticleGrid.h"
#include "world/SpatialHashCell.h"

using namespace platfindertest;

namespace {

using Cartographer = PlatfinderCartographer;

// The three passes over one grid, into one graph.
class Passes {
public:
    // The passes keep pointers to this object's graph, and their callbacks capture this. A copied
    // or moved Passes would still write into the old object, so each test builds its own and
    // leaves it in place.
    explicit Passes(const ParticleGrid& grid)
        : grid(grid), platforms(&grid, settings, [this] { ++completions; }),
          falls(&grid, settings, [this] { ++completions; }), climbs(&grid, settings, [this] { ++completions; })
    {
        // A level covers 7 rows, and the division drops the remainder: 30 rows give 4 levels, 120
        // give 17, and 6 give none.
        graph.setup(7, grid.getHeight() / 7);
        // Has as many levels as graph but never gets a node. It takes the place of the old graph
        // in a full build.
        empty.setup(7, grid.getHeight() / 7);
        platforms.setGraph(&graph);
        falls.setGraph(&graph);
        climbs.setGraph(&graph);
    }

    // Lists every hash cell as changed, which makes a build scan the whole grid. The pointers lead
    // into the grid and last only as long as it does.
    std::vector<const SpatialHashCell*> allCells() const
    {
        std::vector<const SpatialHashCell*> cells;
        for (uint32_t i = 0; i < grid.getHashCellCount(); ++i) cells.push_back(&grid.getSpatialCell(i));
        return cells;
    }

    // Every pass run to its end; a full build unless an old graph and changed cells are given.
    void build(const PlatfinderGraph* old = nullptr, std::vector<const SpatialHashCell*> changed = {})
    {
        // The changed cells count only together with an old graph. Without one the argument is
        // ignored and every cell is passed.
        platforms.startWith(old != nullptr ? *old : empty, old != nullptr ? changed : allCells());
        platforms.runToCompletion();
        // Falls connect nodes that are already in the graph, so this pass starts only after the
        // platform pass has ended. The climb pass follows in the same way.
        falls.start();
        falls.runToCompletion();
        climbs.start();
        climbs.runToCompletion();
    }

    // The same in board-step slices; returns the number of slices.
    int buildInSlices()
    {
        // One counter runs through all three loops, so the result is the total number of updates
        // and not that of the slowest pass.
        int slices = 0;
        platforms.startWith(empty, allCells());
        // The loop has no upper limit: a pass that never reports isDone() hangs the test instead
        // of failing it.
        for (; !platforms.isDone(); ++slices) platforms.update(1.0f / 22.0f);
        falls.start();
        for (; !falls.isDone(); ++slices) falls.update(1.0f / 22.0f);
        climbs.start();
        for (; !climbs.isDone(); ++slices) climbs.update(1.0f / 22.0f);
        return slices;
    }

    // Held by reference, so the grid must outlive this object. The tests declare the grid first
    // for that reason.
    const ParticleGrid& grid;
    // Settings and graphs are declared before the passes because members are constructed in
    // declaration order, and the passes receive the settings in their constructors.
    PlatfinderSettings settings;
    PlatfinderGraph graph;
    PlatfinderGraph empty;
    Cartographer::DetectPlatforms platforms;
    Cartographer::DetectFalls falls;
    Cartographer::DetectClimbs climbs;
    // Raised by the end callback that all three passes share, so a complete build in slices leaves
    // it at 3.
    int completions = 0;
};

// Copies the nodes of one row in the order the graph stores them. Picking a row matters where
// other surfaces carry platforms too, such as the top of a ceiling.
std::vector<PlatformNode> nodesInRow(const PlatfinderGraph& graph, int32_t y)
{
    std::vector<PlatformNode> out;
    for (const auto& level : graph.getLevels()) {
        for (const PlatformNode& node : level) {
            if (node.y == y) out.push_back(node);
        }
    }
    return out;
}

// Returns the address of the graph's own node, not of the wanted value, because edges are looked
// up by that address and edge->to is compared with it. Call it after the last platform has been
// added. The result is null when no node has equal values.
const PlatformNode* findNode(const PlatfinderGraph& graph, const PlatformNode& wanted)
{
    for (const auto& level : graph.getLevels()) {
        for (const PlatformNode& node : level) {
            if (node == wanted) return &node;
        }
    }
    return nullptr;
}

// Ledges, pillars, walls and pools over a floor, the same for one seed.
void paintTerrain(ParticleGrid& grid, uint32_t seed)
{
    // The generator is local and seeded on each call, so the terrain does not depend on which
    // tests ran before.
    std::mt19937 random(seed);
    const int32_t width = static_cast<int32_t>(grid.getWidth());
    const int32_t height = static_cast<int32_t>(grid.getHeight());
    fill(grid, 0, 0, width - 1, 1);
    // One shape for every 600 cells: a grid of 160 by 120 gets 32 of them.
    for (int i = 0; i < width * height / 600; ++i) {
        const int32_t x = static_cast<int32_t>(random() % width);
        // Starts above the two floor rows. The remainder needs a grid of more than 8 rows; with
        // 120 rows y lies between 2 and 113.
        const int32_t y = 2 + static_cast<int32_t>(random() % (height - 8));
        const int32_t w = 1 + static_cast<int32_t>(random() % 30);
        // About one shape in three may be tall, with h up to 20; the others stay at 3 or less.
        // Both corners are filled, so a shape covers h + 1 rows and w + 1 columns before it is cut
        // at the grid's edge.
        const int32_t h = 1 + static_cast<int32_t>(random() % (random() % 3 == 0 ? 20 : 3));
        // About one shape in nine is water, so the terrain also has pools and not just solid
        // ground.
        fill(grid, x, y, std::min(width - 1, x + w), std::min(height - 1, y + h), random() % 9 == 0 ? "Water" : "Rock");
    }
}

class PlatformDetection : public ::testing::Test {
protected:
    void SetUp() override { usePlatfinderElements(); }
};

} // namespace

TEST_F(PlatformDetection, AFlatFloorIsOnePlatformEndingTwoColumnsShortOfTheEdge)
{
    ParticleGrid grid(40, 30);
    fill(grid, 0, 10, 39, 10);
    Passes passes(grid);
    passes.build();
    // 30 rows divided by 7 give 4 whole levels.
    ASSERT_EQ(passes.graph.levelCount(), 4u);
    // The ten free rows below the painted floor leave room for a body, and the grid's lower edge
    // counts as ground at row -1. Columns 38 and 39 are missing from both platforms.
    EXPECT_EQ(passes.graph.level(0), (PlatfinderGraph::Level{{0, 37, -1}})); // on the grid's bottom edge
    EXPECT_EQ(passes.graph.level(1), (PlatfinderGraph::Level{{0, 37, 10}}));
    EXPECT_TRUE(passes.graph.level(2).empty());
    EXPECT_TRUE(passes.graph.level(3).empty());
    // Nothing to fall from or onto beside a platform that spans the whole scan.
    EXPECT_EQ(passes.graph.edgeCount(), 0u);
}

// Each case paints a floor on row 3 and changes one thing, either a gap in the floor or a ceiling
// above it. The cases come in pairs on both sides of a limit.
TEST_F(PlatformDetection, GroundGapsAndCeilings)
{
    struct Case {
        const char* name;
        int32_t gap;     // empty ground cells from column 15
        int32_t ceiling; // rows between the floor and a ceiling over the whole width; 0 for none
        std::vector<PlatformNode> expected;
    };
    // A gap of 4 empties columns 15 to 18, so the platforms are 0..14 and 19..37. A ceiling 6 rows
    // up lies on row 9 and leaves rows 4 to 8, five rows, which is too low; 7 rows up leaves the
    // six rows a body needs.
    const Case cases[] = {
        {"gap of 3 is bridged", 3, 0, {{0, 37, 3}}},          {"gap of 4 splits", 4, 0, {{0, 14, 3}, {19, 37, 3}}},
        {"gap of 5 splits", 5, 0, {{0, 14, 3}, {20, 37, 3}}}, {"ceiling 6 rows above", 0, 6, {}},
        {"ceiling 7 rows above", 0, 7, {{0, 37, 3}}},
    };
    for (const Case& c : cases) {
        ParticleGrid grid(40, 30);
        fill(grid, 0, 3, 39, 3);
        for (int32_t x = 15; x < 15 + c.gap; ++x) grid.removeParticleAt(static_cast<uint32_t>(x), 3);
        if (c.ceiling > 0) fill(grid, 0, 3 + c.ceiling, 39, 3 + c.ceiling);
        grid.commitChanges(false);
        Passes passes(grid);
        passes.build();
        // Only row 3 is compared, since the top of a ceiling is a surface with a platform of its
        // own.
        EXPECT_EQ(nodesInRow(passes.graph, 3), c.expected) << c.name;
    }
}

// Places nodes by hand over an empty grid and runs only the fall pass. A blocker closes a side
// when it reaches into the 4 columns beside that end and lies 1 to 5 rows higher; the other side
// keeps its fall.
TEST_F(PlatformDetection, APlatformJustAboveAnEndClosesThatSide)
{
    struct Case {
        const char* name;
        PlatformNode blocker;
        bool left, right;
    };
    // p spans columns 30..50 on row 14; the window is 4 columns wide and the body 6 rows high.
    const Case cases[] = {
        {"no blocker", {0, 0, 100}, true, true},
        {"left, ending 4 columns away", {10, 26, 17}, false, true},
        {"left, ending 5 columns away", {10, 25, 17}, true, true},
        {"right, starting 4 columns away", {54, 70, 17}, true, false},
        {"right, starting 5 columns away", {55, 70, 17}, true, true},
        {"left, 1 row higher", {10, 26, 15}, false, true},
        {"left, 5 rows higher (next level)", {10, 26, 19}, false, true},
        {"left, 6 rows higher", {10, 26, 20}, true, true},
        {"left, same row", {10, 26, 14}, true, true},
    };
    for (const Case& c : cases) {
        ParticleGrid grid(80, 40);
        Passes passes(grid);
        passes.graph.addPlatform({0, 79, 0});
        passes.graph.addPlatform({30, 50, 14});
        // Row 100 marks the case without a blocker and lies outside the grid of 40 rows, so that
        // node is not added.
        if (c.blocker.y < 40) passes.graph.addPlatform(c.blocker);
        passes.falls.start();
        passes.falls.runToCompletion();
        const PlatformNode* p = findNode(passes.graph, {30, 50, 14});
        bool left = false, right = false;
        for (const PlatformEdge* edge : passes.graph.edgesFrom(p)) {
            EXPECT_EQ(edge->kind(), FallEdge::KIND());
            EXPECT_EQ(*edge->to, (PlatformNode{0, 79, 0})) << c.name;
            // A fall starts on the end column and goes down in the column just outside it: 30 to
            // 29 on the left, 50 to 51 on the right.
            if (edge->startX == 30 && edge->endX == 29) left = true;
            if (edge->startX == 50 && edge->endX == 51) right = true;
        }
        EXPECT_EQ(left, c.left) << c.name;
        EXPECT_EQ(right, c.right) << c.name;
        // The count catches additional edges that the two flags would miss, such as a second fall
        // from the same end.
        EXPECT_EQ(passes.graph.edgesFrom(p).size(), size_t(c.left) + size_t(c.right)) << c.name;
    }
}

// The ledge is on row 25 and its left end is column 30, so the shaft takes columns 26 to 29. Cases
// differ in which nodes lie below and where a single rock sits.
TEST_F(PlatformDetection, AFallLandsOnTheFirstNodeUnderTheEndWithAFreeShaft)
{
    struct Case {
        const char* name;
        std::vector<PlatformNode> nodes; // the ledge first
        std::vector<std::pair<int32_t, int32_t>> rocks;
        PlatformNode landing; // y 100: no fall off the left end
    };
    // In one level the node added first wins, even if another is higher: row 8 beats row 10 when
    // it comes first. A nearer level goes before a lower one, whatever the order of adding. A node
    // that ends at column 26 still catches the fall, one that ends at 25 does not. Rock blocks the
    // shaft from the ledge's own row down to the landing; above, below or beside that stretch it
    // has no effect.
    const Case cases[] = {
        {"first of two in a level", {{30, 50, 25}, {20, 35, 8}, {20, 35, 10}, {0, 79, 0}}, {}, {20, 35, 8}},
        {"the other order", {{30, 50, 25}, {20, 35, 10}, {20, 35, 8}, {0, 79, 0}}, {}, {20, 35, 10}},
        {"own level first", {{30, 50, 25}, {20, 35, 8}, {20, 29, 21}, {0, 79, 0}}, {}, {20, 29, 21}},
        {"only the outer column", {{30, 50, 25}, {0, 26, 8}, {0, 79, 0}}, {}, {0, 26, 8}},
        {"misses both columns", {{30, 50, 25}, {0, 25, 8}, {0, 79, 0}}, {}, {0, 79, 0}},
        {"rock in the shaft", {{30, 50, 25}, {20, 35, 8}, {0, 79, 0}}, {{27, 14}}, {0, 0, 100}},
        {"rock at the ledge's row", {{30, 50, 25}, {20, 35, 8}, {0, 79, 0}}, {{29, 25}}, {0, 0, 100}},
        {"rock above the ledge's row", {{30, 50, 25}, {20, 35, 8}, {0, 79, 0}}, {{27, 26}}, {20, 35, 8}},
        {"rock under the landing", {{30, 50, 25}, {20, 35, 8}, {0, 79, 0}}, {{27, 5}}, {20, 35, 8}},
        {"rock beside the shaft", {{30, 50, 25}, {20, 35, 8}, {0, 79, 0}}, {{25, 14}}, {20, 35, 8}},
    };
    for (const Case& c : cases) {
        ParticleGrid grid(80, 40);
        for (auto [x, y] : c.rocks) grid.addParticle(static_cast<uint32_t>(x), static_cast<uint32_t>(y), "Rock");
        Passes passes(grid);
        for (const PlatformNode& node : c.nodes) passes.graph.addPlatform(node);
        passes.falls.start();
        passes.falls.runToCompletion();
        const PlatformNode* ledge = findNode(passes.graph, c.nodes[0]);
        const PlatformEdge* left = nullptr;
        for (const PlatformEdge* edge : passes.graph.edgesFrom(ledge)) {
            // The ledge's right end can have a fall too, so the edge is picked by its start
            // column.
            if (edge->startX == 30) left = edge;
        }
        // Row 100 in the table stands for no fall at all, which is why a missing edge is expected
        // here.
        if (c.landing.y == 100) {
            EXPECT_EQ(left, nullptr) << c.name;
        } else {
            ASSERT_NE(left, nullptr) << c.name;
            EXPECT_EQ(*left->to, c.landing) << c.name;
            EXPECT_EQ(left->endX, 29) << c.name;
        }
    }
}

// A block from column 20 to 40 stands on a floor. Its left wall is opened from the foot upwards
// while the right wall stays whole, so every case has a changed side and an unchanged one.
TEST_F(PlatformDetection, AWallUnderAnEndGivesAClimbBack)
{
    struct Case {
        const char* name;
        int32_t gap; // empty rows at the foot of the wall column
        bool climb;
    };
    // Five missing rows still leave wall within the body's height, at row 6, and the climb stays.
    // With six missing rows the body finds no wall in front of it, and only the fall remains.
    const Case cases[] = {{"solid wall", 0, true}, {"gap of 5 rows", 5, true}, {"gap of 6 rows", 6, false}};
    for (const Case& c : cases) {
        ParticleGrid grid(60, 40);
        fill(grid, 0, 0, 59, 0);   // floor
        fill(grid, 20, 1, 40, 15); // a block standing on it
        for (int32_t y = 1; y < 1 + c.gap; ++y) grid.removeParticleAt(20, static_cast<uint32_t>(y));
        grid.commitChanges(false);
        Passes passes(grid);
        passes.build();
        const PlatformNode* top = findNode(passes.graph, {20, 40, 15});
        // With the whole body room under the block, the floor runs one column further.
        const PlatformNode* leftFloor = findNode(passes.graph, {0, c.gap >= 6 ? 20 : 19, 0});
        const PlatformNode* rightFloor = findNode(passes.graph, {41, 57, 0});
        ASSERT_TRUE(top && leftFloor && rightFloor) << c.name;

        // Both falls exist in every case, the left one first. The opened wall takes away the way
        // up, not the way down.
        ASSERT_EQ(passes.graph.edgesFrom(top).size(), 2u) << c.name;
        EXPECT_EQ(passes.graph.edgesFrom(top)[0]->to, leftFloor);
        EXPECT_EQ(passes.graph.edgesFrom(top)[1]->to, rightFloor);

        const auto& up = passes.graph.edgesFrom(leftFloor);
        ASSERT_EQ(up.size(), c.climb ? 1u : 0u) << c.name;
        if (c.climb) {
            const auto* climb = dynamic_cast<const ClimbEdge*>(up[0]);
            ASSERT_NE(climb, nullptr);
            EXPECT_EQ(climb->to, top);
            // The climb is the left fall turned round: from floor column 19 to block column 20,
            // going right. Its height is the difference of the two rows, 15 - 0.
            EXPECT_EQ(climb->startX, 19);
            EXPECT_EQ(climb->endX, 20);
            EXPECT_EQ(climb->direction, 1);
            EXPECT_EQ(climb->height, 15);
        }
        // The untouched right side climbs back to the left (direction -1).
        const auto& back = passes.graph.edgesFrom(rightFloor);
        ASSERT_EQ(back.size(), 1u) << c.name;
        const auto* climb = dynamic_cast<const ClimbEdge*>(back[0]);
        ASSERT_NE(climb, nullptr);
        EXPECT_EQ(climb->direction, -1);
        EXPECT_EQ(climb->startX, 41);
        EXPECT_EQ(climb->endX, 40);
    }
}

// Slicing must not change the outcome, so nodes and edges are compared in their stored order as
// well as by value.
TEST_F(PlatformDetection, ABuildInSlicesEqualsTheBuildRunToItsEnd)
{
    for (uint32_t seed : {1u, 2u, 3u}) {
        ParticleGrid grid(160, 120);
        paintTerrain(grid, seed);
        grid.commitChanges(false);
        Passes whole(grid);
        whole.build();
        Passes sliced(grid);
        const int slices = sliced.buildInSlices();
        // Makes sure the work really was spread out; a build that ended in a few updates would
        // make the comparison pointless.
        EXPECT_GT(slices, 20) << seed;
        EXPECT_EQ(sliced.completions, 3) << seed;
        EXPECT_GT(whole.graph.nodeCount(), 20u) << seed;
        EXPECT_GT(whole.graph.edgeCount(), 20u) << seed;
        EXPECT_EQ(sliced.graph.getLevels(), whole.graph.getLevels()) << seed;
        EXPECT_EQ(edgeListsInOrder(sliced.graph), edgeListsInOrder(whole.graph)) << seed;
        // Without at least one climb in the terrain, the equality above would say nothing about
        // the climb pass.
        bool anyClimb = false;
        for (const PlatformEdge* edge : whole.graph.allEdges()) anyClimb |= edge->kind() == ClimbEdge::KIND();
        EXPECT_TRUE(anyClimb) << seed;
    }
}

TEST_F(PlatformDetection, AfterALocalEditOnlyTheLevelsNearItAreScanned)
{
    ParticleGrid grid(160, 120);
    paintTerrain(grid, 7);
    grid.commitChanges(false);
    Passes before(grid);
    before.build();

    // A ledge painted high up on the right.
    fill(grid, 120, 90, 135, 90);
    grid.commitChanges(false);
    // Only the hash cell around column 125, row 90 is reported as changed. The rebuild has to find
    // the levels to scan from that cell and take the rest from the old graph.
    const SpatialHashCell* changed = &grid.getSpatialCell(grid.spatialCellIndex(125, 90));
    Passes after(grid);
    after.build(&before.graph, {changed});

    const auto& ranges = after.platforms.getRanges();
    ASSERT_EQ(ranges.size(), before.graph.levelCount());
    int copied = 0;
    for (uint32_t level = 0; level < ranges.size(); ++level) {
        // The pair (-1, -1) marks a level that was not scanned. Its nodes must equal the old ones,
        // order included.
        if (ranges[level] == std::make_pair(-1, -1)) {
            ++copied;
            EXPECT_EQ(after.graph.level(level), before.graph.level(level)) << level;
        }
    }
    // At most four of the 17 levels may be scanned again. Without this limit a full rescan would
    // pass the test too.
    EXPECT_GE(copied, static_cast<int>(ranges.size()) - 4);
    EXPECT_EQ(nodesInRow(after.graph, 90).size(), nodesInRow(before.graph, 90).size() + 1);

    // The same as building the edited grid from nothing.
    Passes fresh(grid);
    fresh.build();
    // The two graphs own separate nodes, so edges are compared by what they describe and not by
    // address.
    EXPECT_EQ(describeEdgesByValue(after.graph), describeEdgesByValue(fresh.graph));
    for (uint32_t level = 0; level < ranges.size(); ++level) {
        // Takes the level by value, so sorting leaves the graph alone. The order of nodes within a
        // level is left out of this comparison; row and left end decide the sorted order.
        auto sorted = [](PlatfinderGraph::Level nodes) {
            std::sort(nodes.begin(), nodes.end(), [](const PlatformNode& a, const PlatformNode& b) {
                return std::tie(a.y, a.x0) < std::tie(b.y, b.x0);
            });
            return nodes;
        };
        EXPECT_EQ(sorted(after.graph.level(level)), sorted(fresh.graph.level(level))) << level;
    }
}

TEST_F(PlatformDetection, AGridTooLowForTheBodyHasNoPlatforms)
{
    // Heights 3 and 6 give no level at all, and the passes must still come to an end. Height 7 is
    // the smallest that gives one level: one floor row and six rows for the body.
    for (uint32_t height : {3u, 6u, 7u}) {
        ParticleGrid grid(30, height);
        fill(grid, 0, 0, 29, 0);
        Passes passes(grid);
        passes.build();
        // Seven rows hold the floor and the body above it, no more.
        EXPECT_EQ(passes.graph.nodeCount(), height == 7 ? 1u : 0u) << height;
        EXPECT_EQ(passes.graph.levelCount(), height / 7) << height;
        EXPECT_TRUE(passes.platforms.isDone());
    }
}
