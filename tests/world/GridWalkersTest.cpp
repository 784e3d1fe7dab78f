/*
 * Walks lines and rectangles over a ParticleGrid cell by cell and compares the visited cells, in
 * order, with lists worked out by hand. The two walkers end differently, hence two cellsOf()
 * helpers: a line is done on its last cell, a rectangle only after it. Reading beyond the grid
 * gives its outside particle and not null, which stands for an empty cell. The last tests ask the
 * coarser spatial hash for cells along a ray and around a point.
 */
#include <gtest/gtest.h>

#include "support/ParticleTestElements.h"
#include "world/GridWalkers.h"
#include "world/ParticleGrid.h"

namespace {

class Walkers : public ::testing::Test {
protected:
    void SetUp() override { testsupport::useTestElements(); }

    // A line walk includes its end cell: it is done once the end is the current cell.
    static std::vector<CellCoord> cellsOf(LineWalker walker)
    {
        std::vector<CellCoord> visited{walker.cell()};
        // The limit of 1000 cells turns a walk that never ends into a failed comparison instead of
        // a hang.
        while (!walker.isDone() && visited.size() < 1000) {
            walker.advance();
            visited.push_back(walker.cell());
        }
        return visited;
    }
    // A rectangle walk is done once it has left its last row.
    static std::vector<CellCoord> cellsOf(RectWalker walker)
    {
        std::vector<CellCoord> visited;
        while (!walker.isDone() && visited.size() < 1000) {
            visited.push_back(walker.cell());
            walker.advance();
        }
        return visited;
    }
};

} // namespace

TEST_F(Walkers, LineFollowsBresenham)
{
    ParticleGrid grid(10, 10, GridSettings{});
    struct Case {
        CellCoord from, to;
        std::vector<CellCoord> cells;
    } cases[] = {
        {{2, 2}, {5, 3}, {{2, 2}, {3, 2}, {4, 3}, {5, 3}}},
        {{5, 3}, {2, 2}, {{5, 3}, {4, 3}, {3, 2}, {2, 2}}},
        {{1, 1}, {1, 4}, {{1, 1}, {1, 2}, {1, 3}, {1, 4}}},
        {{0, 0}, {2, 2}, {{0, 0}, {1, 1}, {2, 2}}},
        {{3, 3}, {3, 3}, {{3, 3}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cellsOf(LineWalker(grid, c.from, c.to)), c.cells) << c.from.x << "," << c.from.y;
    }
}

TEST_F(Walkers, LineReadsParticlesAndOutside)
{
    ParticleGrid grid(4, 4, GridSettings{});
    Particle* rock = grid.addParticle(1, 0, "Rock");
    LineWalker walker(grid, CellCoord{0, 0}, CellCoord{6, 0});
    EXPECT_EQ(walker.current(), nullptr);
    walker.advance();
    EXPECT_EQ(walker.current(), rock);
    walker.advance();
    walker.advance();
    walker.advance(); // x = 4: beyond the grid
    EXPECT_EQ(walker.current(), grid.getOutside());

    // -2 becomes 4294967294 as an unsigned row; the walk still heads down, from row 0 to a wrapped
    // row.
    LineWalker down(grid, CellCoord{0, 0}, CellCoord{0, static_cast<uint32_t>(-2)});
    down.advance();
    EXPECT_EQ(down.current(), grid.getOutside()); // below row 0 wraps and reads as outside
}

TEST_F(Walkers, RectangleWalksRowByRow)
{
    ParticleGrid grid(10, 10, GridSettings{});
    EXPECT_EQ(cellsOf(RectWalker(grid, 0u, 0u, 2u, 2u)), (std::vector<CellCoord>{{0, 0}, {1, 0}, {0, 1}, {1, 1}}));
    // Starts in cell 9, the last column, so the next step to x = 10 is outside.
    RectWalker edge(grid, 9.5f, 0.0f, 2.0f, 1.0f);
    EXPECT_EQ(edge.current(), nullptr);
    edge.advance();
    EXPECT_EQ(edge.current(), grid.getOutside());
}

TEST_F(Walkers, EmptyRectanglesWalkNothing)
{
    ParticleGrid grid(10, 10, GridSettings{});
    // A width of half a cell, a height of zero and a negative width each leave the walker done
    // before the first step.
    EXPECT_TRUE(RectWalker(grid, 0.5f, 0.0f, 0.5f, 3.0f).isDone());
    EXPECT_TRUE(RectWalker(grid, 0u, 0u, 3u, 0u).isDone());
    EXPECT_TRUE(RectWalker(grid, 1.0f, 1.0f, -2.0f, 3.0f).isDone());
}

TEST_F(Walkers, RaycastVisitsTheSpatialCellsAlongTheLineNearestFirst)
{
    ParticleGrid grid(100, 100, GridSettings{});
    using Pairs = std::vector<std::pair<uint32_t, uint32_t>>;
    // Spatial cells are 20 cells wide here, five a side, so (50, 50) lies in (2, 2).
    EXPECT_EQ(grid.raycastSpatialCells(Vec2f{50, 50}, Vec2f{0, 1}, 1.0f), (Pairs{{2, 2}, {2, 3}, {2, 4}}));
    // The test is against the infinite line, so the cell behind the origin is kept as well.
    EXPECT_EQ(grid.raycastSpatialCells(Vec2f{50, 50}, Vec2f{-1, 0}, 1.0f), (Pairs{{2, 2}, {3, 2}, {1, 2}, {0, 2}}));
    const Pairs diagonal = grid.raycastSpatialCells(Vec2f{5, 5}, Vec2f{1, 1}, 1.0f);
    ASSERT_FALSE(diagonal.empty());
    EXPECT_EQ(diagonal.front(), (std::pair<uint32_t, uint32_t>{0, 0}));
    EXPECT_EQ(diagonal.back(), (std::pair<uint32_t, uint32_t>{4, 4}));

    const std::vector<SpatialHashCell*>& cells = grid.getSpatialCells(Pairs{{2, 3}, {9, 9}, {0, 0}});
    ASSERT_EQ(cells.size(), 2u); // pairs beyond the hash are dropped
    // The index is row * 5 + column: (2, 3) gives 3 * 5 + 2 = 17.
    EXPECT_EQ(cells[0]->index, 17u);
    EXPECT_EQ(cells[1]->index, 0u);
}

TEST_F(Walkers, NeighbourCellsAreCutAtTheEdges)
{
    ParticleGrid grid(100, 100, GridSettings{});
    // A full block is 3 by 3 = 9 cells; in a corner 2 by 2 = 4 remain.
    EXPECT_EQ(grid.getNeighbourCells(50, 50).size(), 9u);
    EXPECT_EQ(grid.getNeighbourCells(0, 0).size(), 4u);
    const auto& far = grid.getNeighbourCells(5000, 5000); // limited to (99, 99)
    ASSERT_EQ(far.size(), 4u);
    EXPECT_EQ(far.back()->index, 24u);
}
