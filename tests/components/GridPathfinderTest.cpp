#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "components/maze/GridPathfinder.h"
#include "support/ParticleTestElements.h"
#include "world/GameBoard.h"
#include "world/ParticleGrid.h"

namespace {

// An empty board of the game's elements; walls are "Stone" cells.
class GridPathfinderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::useGameElements();
        board = std::make_unique<GameBoard>();
        ASSERT_TRUE(board->reset(128, 32));
        grid = board->getGrid();
    }
    void wall(int x0, int y0, int x1, int y1)
    {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                grid->addParticle(static_cast<uint32_t>(x), static_cast<uint32_t>(y), StringHash("Stone"));
    }
    std::unique_ptr<GameBoard> board;
    ParticleGrid* grid = nullptr;
};

TEST_F(GridPathfinderTest, StepLimitFindsSixtyFiveAndRefusesSixtySix)
{
    GridPathfinder search(128, 32, 1, 1);
    ASSERT_TRUE(search.findPath(*grid, 0, 0, 65, 0, {}));
    EXPECT_EQ(search.path().size(), 66u);
    EXPECT_EQ(search.getFirstStep(), std::make_pair(1.0f, 0.0f));
    // Refused at once: the path of the last search stays.
    EXPECT_FALSE(search.findPath(*grid, 0, 0, 66, 0, {}));
    EXPECT_EQ(search.path().size(), 66u);
    // A detour longer than the limit fails without touching the path either.
    wall(30, 0, 30, 30);
    EXPECT_FALSE(search.findPath(*grid, 20, 0, 40, 0, {}));
    EXPECT_EQ(search.path().size(), 66u);
}

TEST_F(GridPathfinderTest, TiesGoToTheNeighbourOrderBelowRightAboveLeft)
{
    GridPathfinder search(128, 32, 1, 1);
    struct Case {
        int gx, gy;
        std::pair<float, float> first;
    };
    // Two routes of the same length: the neighbour met first (y - 1, x + 1, y + 1, x - 1) wins.
    for (const Case& c :
         {Case{6, 6, {1.0f, 0.0f}}, Case{4, 6, {0.0f, 1.0f}}, Case{6, 4, {0.0f, -1.0f}}, Case{4, 4, {0.0f, -1.0f}}}) {
        ASSERT_TRUE(search.findPath(*grid, 5, 5, c.gx, c.gy, {})) << c.gx << "," << c.gy;
        EXPECT_EQ(search.getFirstStep(), c.first) << c.gx << "," << c.gy;
    }
    // Start on the goal: one node and no step.
    ASSERT_TRUE(search.findPath(*grid, 5, 5, 5, 5, {}));
    EXPECT_EQ(search.path().size(), 1u);
    EXPECT_EQ(search.getFirstStep(), std::make_pair(0.0f, 0.0f));
}

TEST_F(GridPathfinderTest, FootprintNeedsACorridorAsWideAsTheBody)
{
    // A one-cell corridor at row 10 and a two-cell one at rows 20-21, walls around both.
    wall(0, 0, 127, 31);
    for (int x = 2; x <= 40; ++x) {
        grid->removeParticleAt(static_cast<uint32_t>(x), 10);
        grid->removeParticleAt(static_cast<uint32_t>(x), 20);
        grid->removeParticleAt(static_cast<uint32_t>(x), 21);
    }
    GridPathfinder wide(128, 32, 2, 2);
    EXPECT_FALSE(wide.findPath(*grid, 2, 10, 30, 10, {}));
    EXPECT_TRUE(wide.path().empty()) << "a search that runs out of cells empties the path";
    ASSERT_TRUE(wide.findPath(*grid, 2, 20, 30, 20, {}));
    EXPECT_EQ(wide.path().size(), 29u);
    GridPathfinder narrow(128, 32, 1, 1);
    EXPECT_TRUE(narrow.findPath(*grid, 2, 10, 30, 10, {}));
}

TEST_F(GridPathfinderTest, BlockedCellsAndClampingShapeTheSearch)
{
    GridPathfinder search(128, 32, 1, 1);
    // The cell ahead is blocked: the path goes round it.
    ASSERT_TRUE(search.findPath(*grid, 5, 5, 9, 5, {{6, 5}}));
    EXPECT_EQ(search.path().size(), 7u);
    EXPECT_NE(search.getFirstStep(), std::make_pair(1.0f, 0.0f));
    // A blocked goal is never reached.
    EXPECT_FALSE(search.findPath(*grid, 5, 5, 9, 5, {{9, 5}}));
    // Start and goal off the board are moved onto it.
    ASSERT_TRUE(search.findPath(*grid, -4, -7, 1, 0, {}));
    EXPECT_EQ(search.path().front()->x, 0);
    EXPECT_EQ(search.path().front()->y, 0);
    EXPECT_EQ(search.path().size(), 2u);
}

TEST_F(GridPathfinderTest, AreaFreeSkipsCellsOffTheBoard)
{
    wall(10, 10, 10, 10);
    EXPECT_TRUE(GridPathfinder::isAreaFree(*grid, -3.0f, -3.0f, 2.0f, 2.0f, 126.0f, 30.0f, 5.0f, 5.0f) == false);
    EXPECT_TRUE(GridPathfinder::isAreaFree(*grid, -3.0f, -3.0f, 2.0f, 2.0f, -1.0f, -1.0f, 2.0f, 2.0f));
    EXPECT_TRUE(GridPathfinder::isAreaFree(*grid, 126.0f, 30.0f, 4.0f, 4.0f, 127.0f, 31.0f, 4.0f, 4.0f));
    EXPECT_FALSE(GridPathfinder::isAreaFree(*grid, 8.0f, 10.0f, 1.0f, 1.0f, 12.0f, 10.0f, 1.0f, 1.0f));
    EXPECT_TRUE(GridPathfinder::isAreaFree(*grid, 8.0f, 11.0f, 1.0f, 1.0f, 12.0f, 11.0f, 1.0f, 1.0f));
}

} // namespace
