/*
 * Checks how a ParticleGrid splits its board into spatial cells and decides which of them a step
 * must visit. Adding, moving or waking a particle raises wake requests; a commit with false turns
 * those into awake cells, the step visits them and records them in steppedCells, and a commit with
 * true leaves requests raised for the next round. The tests drive this cycle and then read
 * steppedCells, the wake flags or the visible cells. Cells are 20 by 20 here, numbered row by row
 * from the bottom left, so index = row * columns + column.
 */
#include <gtest/gtest.h>

#include "foundation/Random.h"
#include "support/ParticleTestElements.h"
#include "world/ParticleGrid.h"

namespace {

class SpatialHash : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::useTestElements();
        qz::tools::srand(5);
    }
    // With the default of 0 a still particle settles after its first still step, so most tests
    // need only one quiet step before a cell sleeps.
    static GridSettings settings(uint32_t sleepSteps = 0)
    {
        GridSettings s;
        s.physicsSleepSteps = sleepSteps;
        return s;
    }
    // One board step as the board runs it: commit, particle step, commit keeping wakes.
    static void boardStep(ParticleGrid& grid)
    {
        // The order matters: this commit consumes the requests gathered since the last step, while
        // the one after the step must keep those the step itself raised, or moving particles would
        // fall asleep midway.
        grid.commitChanges(false);
        grid.step(0.045f);
        grid.commitChanges(true);
    }
    static void lowerAllWakeFlags(ParticleGrid& grid)
    {
        for (uint32_t i = 0; i < grid.getHashCellCount(); ++i) {
            grid.getSpatialCell(i).wakeRequested = false;
        }
    }
    // Indexes come out in ascending order, so expected lists must be written that way too.
    static std::vector<uint32_t> wokenCells(ParticleGrid& grid)
    {
        std::vector<uint32_t> woken;
        for (uint32_t i = 0; i < grid.getHashCellCount(); ++i) {
            if (grid.getSpatialCell(i).isWakeRequested()) woken.push_back(i);
        }
        return woken;
    }
};

} // namespace

TEST_F(SpatialHash, CellsCoverTheGridWithClampedEdges)
{
    ParticleGrid grid(100, 50, settings());
    EXPECT_EQ(grid.getHashColumns(), 5u);
    EXPECT_EQ(grid.getHashRows(), 3u);
    // Cell 14 is column 4, row 2. Its row would span 40 to 59, but the board ends at 49; only maxY
    // is cut, while boxHeight keeps the full 20.
    const SpatialHashCell& last = grid.getSpatialCell(14);
    EXPECT_EQ(last.minY, 40u);
    EXPECT_EQ(last.maxY, 49u);
    EXPECT_EQ(last.boxHeight, 20u);

    ParticleGrid narrow(30, 20, settings());
    const SpatialHashCell& second = narrow.getSpatialCell(1);
    EXPECT_EQ(second.minX, 20u);
    EXPECT_EQ(second.maxX, 29u);
    // The wake margins lie one cell inside the clamped edges: 20 + 1 and 29 - 1.
    EXPECT_EQ(second.wakeLeft, 21);
    EXPECT_EQ(second.wakeRight, 28);
    EXPECT_EQ(second.boxWidth, 20u);
}

TEST_F(SpatialHash, CellIndexClampsToTheLastColumnAndRow)
{
    ParticleGrid grid(100, 50, settings());
    // 1000 / 20 gives column 50, clamped to 4, and y 5 lies in row 0.
    EXPECT_EQ(grid.spatialCellIndex(1000, 5), 4u);
    EXPECT_EQ(grid.spatialCellIndex(45, 45), 2 * 5 + 2u);
    // The casts wrap -3 to a huge unsigned value, so negative coordinates land in the last column
    // and row, not the first.
    EXPECT_EQ(grid.spatialCellIndex(static_cast<uint32_t>(-3), static_cast<uint32_t>(-3)), 14u);
}

TEST_F(SpatialHash, ANewGridStepsEveryCellOnce)
{
    ParticleGrid grid(100, 50, settings());
    grid.commitChanges(false);
    for (uint32_t i = 0; i < grid.getHashCellCount(); ++i) {
        EXPECT_TRUE(grid.getSpatialCell(i).isAwake());
    }
    grid.step(0.045f);
    EXPECT_EQ(grid.steppedCells.size(), 15u);
    // Spans are shared by the rows: 15 stepped cells in 3 rows leave 5 distinct column ranges.
    EXPECT_EQ(grid.steppedColumnSpans.size(), 5u);
    EXPECT_EQ(*grid.steppedColumnSpans.rbegin(), (std::pair<int32_t, int32_t>{80, 99}));
    grid.commitChanges(true);
    boardStep(grid);
    EXPECT_TRUE(grid.steppedCells.empty()); // nothing happened: all asleep
}

struct MarginCase {
    uint32_t x, y;
    std::vector<uint32_t> woken; // spatial cells of a 3 x 3 hash over 60 x 60
};

TEST_F(SpatialHash, PlacingWakesNeighboursByTheMarginRule)
{
    const MarginCase cases[] = {
        {30, 30, {}},                                      // middle of the centre cell
        {19, 30, {4}},                                     // right edge of column 0 (row 1 = cell 3) wakes column 1
        {10, 30, {}},  {20, 30, {3}},                      // left edge of column 1 wakes column 0
        {21, 30, {3}}, {38, 30, {5}}, {20, 39, {3, 6, 7}}, // top-left corner: left, top and the diagonal
        {30, 20, {1}},                                     // bottom edge wakes the row below
        {0, 0, {0}},                                       // at the world's edge the neighbour is the cell itself
    };
    for (const MarginCase& c : cases) {
        ParticleGrid grid(60, 60, settings());
        // A new grid starts with its cells' requests raised, which would hide the ones the
        // placement causes. The particle's own cell is missing from the lists because it wakes
        // only at the commit.
        lowerAllWakeFlags(grid);
        grid.addParticle(c.x, c.y, "Rock");
        EXPECT_EQ(wokenCells(grid), c.woken) << c.x << "," << c.y;
    }
}

TEST_F(SpatialHash, WakeAtRaisesItsOwnCellToo)
{
    ParticleGrid grid(60, 60, settings());
    lowerAllWakeFlags(grid);
    grid.wakeAt(30, 30);
    EXPECT_EQ(wokenCells(grid), (std::vector<uint32_t>{4}));
    lowerAllWakeFlags(grid);
    // The neighbours of the top right corner clamp back to cell 8, so no other index appears.
    grid.wakeAt(59, 59);
    EXPECT_EQ(wokenCells(grid), (std::vector<uint32_t>{8}));
}

TEST_F(SpatialHash, ARestingParticleSleepsAfterItsFirstQuietStep)
{
    ParticleGrid grid(100, 100, settings());
    boardStep(grid); // the first step of a new world steps everything
    boardStep(grid);
    ASSERT_TRUE(grid.steppedCells.empty());

    grid.addParticle(50, 50, "Rock");
    const SpatialHashCell& cell = grid.getSpatialCell(grid.spatialCellIndex(50, 50));
    boardStep(grid);
    // The set holds non-const pointers, so the cast serves the lookup only.
    EXPECT_EQ(grid.steppedCells.count(const_cast<SpatialHashCell*>(&cell)), 1u);
    EXPECT_FALSE(cell.isWakeRequested());
    boardStep(grid);
    EXPECT_TRUE(grid.steppedCells.empty());
}

TEST_F(SpatialHash, BusyOrUnsettledParticlesKeepTheirCellAwake)
{
    ParticleGrid grid(40, 40, settings(2));
    boardStep(grid);
    grid.addParticle(5, 5, "Busy");
    for (int i = 0; i < 5; ++i) {
        boardStep(grid);
        EXPECT_EQ(grid.steppedCells.size(), 1u);
    }

    ParticleGrid dynamicGrid(40, 40, settings(2));
    boardStep(dynamicGrid);
    Particle* sand = dynamicGrid.addParticle(5, 5, "Sand");
    sand->setVelocity(0, 0);
    int stepped = 0;
    for (int i = 0; i < 6; ++i) {
        boardStep(dynamicGrid);
        stepped += dynamicGrid.steppedCells.empty() ? 0 : 1;
    }
    // Still for 1, 2, 3 steps: settled only once the count exceeds 2; then one quiet step.
    EXPECT_EQ(stepped, 3);
    // Without the restart, a woken cell would find its old count already past the limit.
    EXPECT_EQ(sand->stillSteps, 0u); // restarted when the cell fell asleep
}

TEST_F(SpatialHash, AddingNextToASleepingCellWakesIt)
{
    ParticleGrid grid(60, 20, settings());
    grid.addParticle(19, 5, "Rock");
    boardStep(grid);
    boardStep(grid);
    ASSERT_TRUE(grid.steppedCells.empty());
    grid.addParticle(20, 5, "Rock"); // left margin of column 1 wakes column 0
    boardStep(grid);
    EXPECT_EQ(grid.steppedCells.size(), 2u);
}

TEST_F(SpatialHash, AddedAndRemovedBetweenCommitsLeavesTheSetButWakesTheCell)
{
    ParticleGrid grid(40, 40, settings());
    // Two steps put the new grid to sleep, so the awake cell at the end can only come from the add
    // and remove.
    boardStep(grid);
    boardStep(grid);
    SpatialHashCell& cell = grid.getSpatialCell(0);
    Particle* p = grid.addParticle(5, 5, "Rock");
    grid.removeParticle(p);
    grid.commitChanges(false);
    EXPECT_TRUE(cell.particles.empty());
    EXPECT_TRUE(cell.isAwake());
}

TEST_F(SpatialHash, PausedCommitsApplyChangesAndLowerNoFlag)
{
    ParticleGrid grid(40, 40, settings());
    boardStep(grid);
    boardStep(grid);
    grid.addParticle(5, 5, "Rock");
    grid.commitChanges(true);
    grid.commitChanges(true);
    EXPECT_TRUE(grid.getSpatialCell(0).isWakeRequested());
    EXPECT_EQ(grid.getSpatialCell(0).particles.size(), 1u);
}

TEST_F(SpatialHash, VisibleCellsFollowTheCameraWithMargins)
{
    ParticleGrid grid(100, 100, settings());
    grid.setCameraRect(CellRect{0, 0, 15, 15});
    grid.updateVisibleCells();
    EXPECT_EQ(grid.visibleCells.size(), 1u);
    boardStep(grid); // the step adds 10 cells beyond the right and top edges
    // The view now reaches past x 20 and y 20, into a second column and row: 2 * 2 cells.
    EXPECT_EQ(grid.visibleCells.size(), 4u);

    Particle* p = grid.addParticle(14, 3, "Rock");
    EXPECT_TRUE(p->isInView());
    // The view's right bound is exclusive: x 14 is inside and x 15 outside, although both share
    // spatial cell 0.
    grid.moveParticle(p, CellCoord{15, 3});
    EXPECT_FALSE(p->isInView());
    grid.clearCameraRect();
    grid.updateVisibleCells();
    EXPECT_TRUE(grid.visibleCells.empty());
}

TEST_F(SpatialHash, FallingParticlesStepTheirCellsUntilTheyLand)
{
    ParticleGrid grid(20, 60, settings());
    boardStep(grid);
    Particle* p = grid.addParticle(5, 45, "Faller");
    int steps = 0;
    // The loop ends on the first step that visits no cell, so the count includes that quiet step;
    // the cap of 100 stops a particle that never rests from hanging the test.
    while (!grid.steppedCells.empty() || steps == 0) {
        boardStep(grid);
        if (++steps > 100) break;
    }
    EXPECT_EQ(p->cell, (CellCoord{5, 0}));
    EXPECT_EQ(grid.getParticle(5, 0), p);
    // The fall from y 45 crosses from cell 2 through cell 1 to cell 0, so the particle's cell
    // pointer must have followed it.
    EXPECT_EQ(p->getSpatialCell(), &grid.getSpatialCell(0));
    EXPECT_LT(steps, 60);
}
