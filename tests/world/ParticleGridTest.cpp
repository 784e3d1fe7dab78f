/*
 * Drives ParticleGrid through adding, moving, swapping, converting, copying, reading and clearing
 * particles, and checks that its parallel records stay in step. A change shows in the cells, the
 * element array and the level bits at once, while the spatial cells' committed lists and the
 * return of removed records wait for commitChanges. The behaviours log their calls in the shared
 * behaviourCalls list, which tests clear just before the action they examine. Many expectations
 * therefore depend on where the commit and the clearing stand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "foundation/JSONNode.h"
#include "foundation/Random.h"
#include "support/LogCapture.h"
#include "support/ParticleTestElements.h"
#include "world/ParticleDescriptor.h"
#include "world/Particle.h"
#include "world/ParticleGrid.h"

using testsupport::behaviourCalls;
using testsupport::RecordingBehaviour;

namespace {

// SetUp puts the test elements in place before each test, since some tests load descriptors of
// their own or replace a behaviour, and seeds the shared generator so that random draws repeat.
class GridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::useTestElements();
        qz::tools::srand(99);
    }
    // Default settings apart from the sleep steps, which are 0 unless a test asks otherwise.
    static GridSettings settings(uint32_t sleepSteps = 0)
    {
        GridSettings s;
        s.physicsSleepSteps = sleepSteps;
        return s;
    }
    // Counts entries equal to the whole text; a call with other coordinates is not counted.
    static size_t count(const std::vector<std::string>& calls, const std::string& text)
    {
        return static_cast<size_t>(std::count(calls.begin(), calls.end(), text));
    }
};

} // namespace

// Rows are padded to the next power of two, so an index can be made by a shift. For a width of 600
// the stride is 1024 = 2^10, 80 rows give 81920 cells, and cell 5,3 is 3 * 1024 + 5 = 3077.
TEST_F(GridTest, RowStrideIsAPowerOfTwo)
{
    ParticleGrid grid(600, 80, settings());
    EXPECT_EQ(grid.getRowStride(), 1024u);
    EXPECT_EQ(grid.getRowShift(), 10);
    EXPECT_EQ(grid.getCellCount(), 81920u);
    EXPECT_EQ(grid.cellIndex(5, 3), 3077u);

    struct Case {
        uint32_t width, stride;
    } cases[] = {{1, 1}, {2, 2}, {3, 4}, {64, 64}, {65, 128}};
    // A width that is already a power of two is kept, as 64 is, while 65 goes up to 128.
    for (const Case& c : cases) {
        ParticleGrid g(c.width, 2, settings());
        EXPECT_EQ(g.getRowStride(), c.stride) << c.width;
    }
}

// An empty cell reads as null and a cell beyond the edges as the shared outside record, so callers
// can tell the two apart. Here x = 10 would still lie in the padding of the 16-wide row, yet it
// counts as outside: the limit is the width, not the stride.
TEST_F(GridTest, CellsBeyondTheEdgesReadAsOutside)
{
    ParticleGrid grid(10, 5, settings());
    Particle* outside = grid.getOutside();
    ASSERT_NE(outside, nullptr);
    EXPECT_EQ(outside->getType(), StringHash("Outside"));
    EXPECT_EQ(grid.getParticle(10, 0), outside);
    EXPECT_EQ(grid.getParticle(0, 5), outside);
    // As an unsigned number -1 is 4294967295, so a step off the left edge lands far beyond the
    // right one.
    EXPECT_EQ(grid.getParticle(static_cast<uint32_t>(-1), 0), outside);
    EXPECT_EQ(grid.getParticle(9, 4), nullptr);
}

// The limit of 200 is twice 10 * 10, taken from width and height and not from the padded rows.
TEST_F(GridTest, PoolMakesRecordsAsTheyAreTakenUpToTwiceTheCellCount)
{
    ParticleGrid grid(10, 10, settings());
    Factory<Particle>& pool = grid.getPool();
    EXPECT_EQ(pool.getCreated(), 0u); // an empty grid holds no records
    EXPECT_EQ(pool.getLimit(), 200u);

    std::vector<Particle*> taken;
    taken.push_back(grid.takeFromPool("Rock"));
    EXPECT_EQ(taken.back()->getPoolIndex(), 0u);
    for (int i = 1; i < 200; ++i) taken.push_back(grid.takeFromPool("Rock"));
    EXPECT_EQ(pool.getCreated(), 200u);
    EXPECT_TRUE(std::none_of(taken.begin(), taken.end(), [](Particle* p) { return p == nullptr; }));

    testsupport::LogCapture log;
    // An exhausted pool gives null and a log line and makes no further record, so callers of
    // takeFromPool have to expect null.
    EXPECT_EQ(grid.takeFromPool("Sand"), nullptr);
    EXPECT_TRUE(log.contains("Factory reached its limit when creating Sand"));
    EXPECT_EQ(pool.getCreated(), 200u);

    // Unlike removeParticle, releaseParticle frees the record at once, and the next take returns
    // it.
    grid.releaseParticle(taken.back());
    EXPECT_EQ(grid.takeFromPool("Sand"), taken.back());
    // The last record was taken again as Sand, so every entry of taken is held exactly once here,
    // and each is released once.
    for (Particle* p : taken) grid.releaseParticle(p);
}

// A successful add sets the behaviour up, reports a move from -1,-1, the position of an unplaced
// record, and only then calls the added hook. A refused add returns null and leaves the cell and
// the pool's free count as they were.
TEST_F(GridTest, AddParticlePlacesAndRefuses)
{
    ParticleGrid grid(10, 10, settings());
    behaviourCalls().clear();
    Particle* p = grid.addParticle(3, 4, "Rock");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(grid.getParticle(3, 4), p);
    EXPECT_EQ(p->position, (Vec2f{3, 4}));
    EXPECT_EQ(p->getSpatialCell(), &grid.getSpatialCell(0));
    EXPECT_EQ(p->getGrid(), &grid);
    EXPECT_EQ(behaviourCalls(), (std::vector<std::string>{"setup Rock", "moved Rock -1,-1->3,4", "added Rock"}));

    const size_t freeBefore = grid.getPool().freeCount();
    EXPECT_EQ(grid.addParticle(3, 4, "Sand"), nullptr); // occupied: nothing taken
    EXPECT_EQ(grid.getPool().freeCount(), freeBefore);

    EXPECT_EQ(grid.addParticle(4, 4, "NoSuchElement"), nullptr);
    EXPECT_EQ(grid.getPool().freeCount(), freeBefore);

    testsupport::LogCapture log;
    // "Ghost" fails at a later point than "NoSuchElement": the log line shows that creating its
    // behaviour was tried. The cell must still be empty afterwards.
    EXPECT_EQ(grid.addParticle(4, 4, "Ghost"), nullptr); // no behaviour registered
    EXPECT_EQ(log.count("Error, creating ParticleBehaviour of type \"Ghost\"!"), 1);
    EXPECT_EQ(grid.getParticle(4, 4), nullptr);
    EXPECT_EQ(grid.getPool().freeCount(), freeBefore);

    EXPECT_EQ(grid.addParticle(10, 0, "Rock"), nullptr);
    EXPECT_EQ(grid.addParticle(0, static_cast<uint32_t>(-1), "Rock"), nullptr);
    // Both adds beyond the edges are refused, but only one line is logged, so a rule that keeps
    // trying cannot flood the log.
    EXPECT_EQ(log.count("[ParticleGrid::addParticle]"), 1); // said once per grid
}

// Everything after the first slash goes to the behaviour in one piece, here "7/b", with the later
// slash left in. The configure call is first in the list, so the variant is known before setup
// runs.
TEST_F(GridTest, VariantNamesAreSplitAtTheFirstSlash)
{
    ParticleGrid grid(4, 4, settings());
    behaviourCalls().clear();
    Particle* p = grid.addParticle(0, 0, "Rock/7/b");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getType(), StringHash("Rock"));
    EXPECT_EQ(behaviourCalls().front(), "configure Rock 7/b");
}

// Removal has two stages. The behaviour is told, the type cleared and the cell emptied at once;
// the record itself stays in the removed list until the commit, so a pointer kept during the step
// does not suddenly name a new particle.
TEST_F(GridTest, RemovedRecordsReturnToThePoolAtTheCommit)
{
    ParticleGrid grid(10, 10, settings());
    Particle* first = grid.addParticle(1, 1, "Rock");
    behaviourCalls().clear();
    grid.removeParticle(first);
    EXPECT_EQ(behaviourCalls(), (std::vector<std::string>{"removed Rock"}));
    EXPECT_FALSE(first->hasType());
    EXPECT_EQ(grid.getParticle(1, 1), nullptr);
    EXPECT_EQ(first->getSpatialCell(), nullptr);
    // A second removal must do nothing: the record would otherwise be listed twice and could be
    // handed out for two particles.
    grid.removeParticle(first); // already removed: nothing
    EXPECT_EQ(behaviourCalls().size(), 1u);
    EXPECT_EQ(grid.getRemovedParticles().size(), 1u);

    Particle* second = grid.addParticle(1, 1, "Rock");
    EXPECT_NE(second, first); // not reused within the step
    grid.commitChanges(false);
    EXPECT_TRUE(grid.getRemovedParticles().empty());
    // The commit puts the position back to -1,-1, from which the next add reports its first move.
    EXPECT_EQ(first->position, (Vec2f{-1, -1}));
    EXPECT_EQ(grid.addParticle(2, 2, "Sand"), first); // last in, first out
}

// The result tells whether the cell lies inside the grid, not whether something was removed: an
// empty cell gives true. Only the real removal adds to the removed list.
TEST_F(GridTest, RemoveParticleAt)
{
    ParticleGrid grid(5, 5, settings());
    grid.addParticle(2, 2, "Rock");
    EXPECT_FALSE(grid.removeParticleAt(5, 0));
    EXPECT_TRUE(grid.removeParticleAt(1, 1)); // empty cell
    EXPECT_TRUE(grid.removeParticleAt(2, 2));
    EXPECT_EQ(grid.getParticle(2, 2), nullptr);
    EXPECT_EQ(grid.getRemovedParticles().size(), 1u);
}

// A particle keeps whether its rules act on moves, and the answer follows its element: a
// stale answer would tell a rule of no moves, or call into a record without rules.
TEST_F(GridTest, WhetherMovesAreReportedFollowsTheElement)
{
    // Rock and Sand listen to moves and Faller does not, so converting one record back and forth
    // has to switch hearsMoves both ways.
    ParticleGrid grid(10, 10, settings());
    Particle* p = grid.addParticle(1, 1, "Rock");
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->hearsMoves);
    ASSERT_TRUE(grid.convertParticle(p, "Faller"));
    EXPECT_FALSE(p->hearsMoves);
    behaviourCalls().clear();
    // The move itself succeeds and only the report is left out.
    ASSERT_TRUE(grid.moveParticleBy(p, 1.0f, 0.0f));
    EXPECT_EQ(p->cell, (CellCoord{2, 1}));
    EXPECT_TRUE(behaviourCalls().empty());
    ASSERT_TRUE(grid.convertParticle(p, "Sand"));
    EXPECT_TRUE(p->hearsMoves);
    ASSERT_TRUE(grid.moveParticleBy(p, 1.0f, 0.0f));
    // A listening particle is told of each move twice, so one move gives two equal entries.
    EXPECT_EQ(count(behaviourCalls(), "moved Sand 2,1->3,1"), 2u);
    grid.removeParticle(p);
    // The flag must fall with the removal, as the record has no behaviour left to call.
    EXPECT_FALSE(p->hearsMoves);
    // A swap tells only the side that listens.
    Particle* faller = grid.addParticle(5, 5, "Faller");
    Particle* rock = grid.addParticle(6, 5, "Rock");
    behaviourCalls().clear();
    ASSERT_TRUE(grid.swapParticles(faller, rock));
    EXPECT_EQ(behaviourCalls(), (std::vector<std::string>{"moved Rock 6,5->5,5", "moved Rock 6,5->5,5"}));
    EXPECT_EQ(grid.getParticle(6, 5), faller);
}

// The cell of a coordinate: truncation (or the floor) through a signed integer, wrapping
// below zero; NaN, the infinities and anything of 2^32 or more either way fall outside.
TEST(CellIndexTest, CoordinatesBecomeCellsByTruncationOrFloorAndTheUnreadableFallOutside)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The largest float below 2^32 is 4294967040, because floats of that size are 256 apart.
    const float below2p32 = std::nextafter(4294967296.0f, 0.0f);
    // For an input v, truncated is the expected result of toCellIndex and floored that of
    // floorToCellIndex.
    struct Case {
        float v;
        uint32_t truncated;
        uint32_t floored;
    };
    // The two conversions differ for negative fractions: -1.5 truncates to -1, which wraps to
    // 4294967295, but floors to -2, which wraps to 4294967294. With -0.5 truncation even gives the
    // valid cell 0. Wrapping does not put every negative number far out: -4294967040 becomes 256.
    // From 2^32 on either side the answer is UINT32_MAX.
    const Case cases[] = {
        {0.0f, 0, 0},
        {-0.0f, 0, 0},
        {0.999f, 0, 0},
        {5.5f, 5, 5},
        {-0.5f, 0, UINT32_MAX},
        {-1.0f, UINT32_MAX, UINT32_MAX},
        {-1.5f, UINT32_MAX, UINT32_MAX - 1},
        {-2.0f, UINT32_MAX - 1, UINT32_MAX - 1},
        {8388607.5f, 8388607, 8388607},
        {-8388607.5f, 4286578689u, 4286578688u},
        {16777216.0f, 16777216, 16777216},
        {-16777216.0f, 4278190080u, 4278190080u},
        {below2p32, 4294967040u, 4294967040u},
        {-below2p32, 256, 256},
        {4294967296.0f, UINT32_MAX, UINT32_MAX},
        {-4294967296.0f, UINT32_MAX, UINT32_MAX},
        {1e30f, UINT32_MAX, UINT32_MAX},
        {inf, UINT32_MAX, UINT32_MAX},
        {-inf, UINT32_MAX, UINT32_MAX},
        {nan, UINT32_MAX, UINT32_MAX},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(toCellIndex(c.v), c.truncated) << c.v;
        EXPECT_EQ(floorToCellIndex(c.v), c.floored) << c.v;
    }
}

// Both calls choose the cell by the floor, but they leave different positions. moveParticleTo
// keeps the fraction, 3.7,2.2 in cell 3,2, while moveParticleBy leaves the particle on the whole
// cell, as the step of 1.2 from 6,2 to 7,2 shows.
TEST_F(GridTest, MoveToAndMoveByFollowTheFloorCell)
{
    ParticleGrid grid(10, 10, settings());
    Particle* p = grid.addParticle(1, 1, "Rock");
    behaviourCalls().clear();
    ASSERT_TRUE(grid.moveParticleTo(p, Vec2f{3.7f, 2.2f}));
    EXPECT_EQ(p->cell, (CellCoord{3, 2}));
    EXPECT_EQ(p->position, (Vec2f{3.7f, 2.2f}));
    EXPECT_EQ(grid.getParticle(3, 2), p);
    EXPECT_EQ(grid.getParticle(1, 1), nullptr);
    EXPECT_EQ(behaviourCalls(), (std::vector<std::string>{"moved Rock 1,1->3.7,2.2", "moved Rock 1,1->3.7,2.2"}));

    Particle* r = grid.addParticle(6, 2, "Rock");
    ASSERT_NE(r, nullptr);
    // 6.7,2.2 floors to 6,2, the cell r itself stands in. It counts as occupied, so steps of less
    // than a cell are refused and do not add up.
    EXPECT_FALSE(grid.moveParticleBy(r, 0.7f, 0.2f)); // its own cell: occupied
    behaviourCalls().clear();
    ASSERT_TRUE(grid.moveParticleBy(r, 1.2f, 0.0f));
    EXPECT_EQ(r->cell, (CellCoord{7, 2}));
    EXPECT_EQ(r->position, (Vec2f{7, 2}));
    EXPECT_EQ(behaviourCalls(), (std::vector<std::string>{"moved Rock 6,2->7,2", "moved Rock 6,2->7,2"}));

    EXPECT_FALSE(grid.moveParticleBy(r, 5.0f, 0.0f));  // beyond the right edge
    // 7 - 8 = -1 wraps to a huge index, and the test against the width refuses it.
    EXPECT_FALSE(grid.moveParticleBy(r, -8.0f, 0.0f)); // beyond the left edge
    // The floor of -0.5 is -1 and so outside; truncation would have let the particle into column
    // 0.
    EXPECT_FALSE(grid.moveParticleTo(r, Vec2f{-0.5f, 2.0f}));
    EXPECT_FALSE(grid.moveParticle(r, CellCoord{3, 2})); // occupied
    // None of the refused moves may have disturbed the particle or its cell.
    EXPECT_EQ(grid.getParticle(7, 2), r);
}

// Spatial cells are 20 wide here, so x = 18 lies in cell 0 and x = 25 in cell 1.
TEST_F(GridTest, MovesAcrossSpatialCellsAreRecordedAsPendingChanges)
{
    ParticleGrid grid(40, 20, settings());
    Particle* p = grid.addParticle(18, 5, "Rock");
    grid.commitChanges(false);
    SpatialHashCell& left = grid.getSpatialCell(0);
    SpatialHashCell& right = grid.getSpatialCell(1);
    ASSERT_EQ(left.particles.count(p), 1u);

    // The particle's own spatial cell changes at once, and both cells note the change as pending.
    // Only the receiving one reports arrivals.
    ASSERT_TRUE(grid.moveParticle(p, CellCoord{25, 5}));
    EXPECT_EQ(p->getSpatialCell(), &right);
    EXPECT_TRUE(left.isPending(p));
    EXPECT_TRUE(right.isPending(p));
    EXPECT_FALSE(left.hasPendingArrivals());
    EXPECT_TRUE(right.hasPendingArrivals());
    EXPECT_EQ(left.particles.count(p), 1u); // the walked set changes only at the commit
    // Until here the committed lists stay as they were, so code walking one may move particles
    // without upsetting its walk.
    grid.commitChanges(false);
    EXPECT_EQ(left.particles.count(p), 0u);
    EXPECT_EQ(right.particles.count(p), 1u);
    EXPECT_TRUE(left.pendingParticles.empty());
    EXPECT_TRUE(right.pendingParticles.empty());
}

// Where a particle is committed in a row of three spatial cells (0 for x < 20, 1, 2): the
// cell index, or -1 for none; fails when it is committed in more than one or listed twice,
// or when a cell still lists pending changes.
int committedIn(const ParticleGrid& grid, const Particle* p)
{
    int found = -1;
    for (uint32_t i = 0; i < grid.getHashCellCount(); ++i) {
        const CommittedParticles& list = grid.getSpatialCell(i).particles;
        // Copies are counted by walking the list, so a particle entered twice is found; a mere
        // membership test would miss it.
        const auto copies = std::count(list.begin(), list.end(), p);
        EXPECT_LE(copies, 1) << "cell " << i;
        if (copies != 0) {
            EXPECT_EQ(found, -1) << "committed in cells " << found << " and " << i;
            found = static_cast<int>(i);
        }
        EXPECT_TRUE(grid.getSpatialCell(i).pendingParticles.empty()) << "cell " << i;
    }
    return found;
}

// The commit goes through the cells one after another, and a particle may have left or entered
// several since the last one. The table runs journeys in both directions, so that a result
// depending on which cell is handled first would show. With cells 20 wide, x = 10, 30 and 50 stand
// for cells 0, 1 and 2.
TEST_F(GridTest, MovesBetweenCommitsEndInTheLastCellWhateverTheCommitOrder)
{
    struct Case {
        const char* name;
        uint32_t start;
        std::vector<uint32_t> moves; // x of each move, at y = 5
        int cell;
    } cases[] = {
        {"to a later cell", 10, {30}, 1},
        {"to an earlier cell", 50, {30}, 1},
        {"away and back", 10, {30, 11}, 0},
        {"away and back from a later cell", 50, {30, 51}, 2},
        {"across two cells", 10, {30, 50}, 2},
        {"back across two cells", 50, {30, 10}, 0},
        {"away, back and away again", 30, {10, 31, 50}, 2},
        {"within its cell", 30, {31, 32}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleGrid grid(60, 20, settings());
        Particle* neighbour = grid.addParticle(15, 2, "Rock"); // keeps cell 0's list from being trivial
        Particle* p = grid.addParticle(c.start, 5, "Rock");
        grid.commitChanges(false);
        // No commit between the moves: their notes pile up in the cells. In "away and back" the
        // particle is still in cell 0's committed list when it returns, and it must not be entered
        // again.
        for (uint32_t x : c.moves) {
            ASSERT_TRUE(grid.moveParticle(p, CellCoord{x, 5})) << x;
        }
        EXPECT_FALSE(grid.isEmpty());
        grid.commitChanges(false);
        EXPECT_EQ(committedIn(grid, p), c.cell);
        EXPECT_EQ(committedIn(grid, neighbour), 0);
        // The particle's own pointer and the committed lists must name the same cell.
        EXPECT_EQ(p->getSpatialCell(), &grid.getSpatialCell(static_cast<uint32_t>(c.cell)));
    }
}

// The record of a removed particle filed again before the commit (as a record reused from
// the pool would be), and particles added and removed within one step.
TEST_F(GridTest, ARecordListedInSeveralCellsEndsWhereItWasLastFiled)
{
    // The steps of one case. "removed and filed in an earlier cell" starts committed in cell 2, is
    // removed from it, is filed in cell 0 and must end in cell 0 alone.
    struct Case {
        const char* name;
        int committedFirst;       // cell it is committed in at the start, -1 for none
        std::vector<int> filings; // cells it is filed in, in order; -1 removes it
        int cell;                 // where it ends committed
    } cases[] = {
        {"removed and filed in a later cell", 0, {-1, 2}, 2},
        {"removed and filed in an earlier cell", 2, {-1, 0}, 0},
        {"removed and filed in its own cell", 1, {-1, 1}, 1},
        {"removed, filed elsewhere, removed again", 1, {-1, 2, -1}, -1},
        {"new, added and removed", -1, {0, -1}, -1},
        {"new, added, removed and added again", -1, {2, -1, 2}, 2},
        {"new, filed in three cells in turn", -1, {2, -1, 0, -1, 1}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleGrid grid(60, 20, settings());
        // The record is filed in the spatial cells directly, because the grid does not hand out a
        // removed record before the commit and so could not produce these orders.
        Particle* p = grid.takeFromPool("Rock");
        ASSERT_NE(p, nullptr);
        // The cell the record was last filed in, or null when it is in none; a removal has to go
        // to that cell.
        SpatialHashCell* filed = nullptr;
        if (c.committedFirst >= 0) {
            filed = &grid.getSpatialCell(static_cast<uint32_t>(c.committedFirst));
            filed->addParticle(p);
            grid.commitChanges(false);
            ASSERT_EQ(committedIn(grid, p), c.committedFirst);
        }
        for (int f : c.filings) {
            if (f < 0) {
                ASSERT_NE(filed, nullptr);
                filed->removeParticle(p);
                filed = nullptr;
            } else {
                filed = &grid.getSpatialCell(static_cast<uint32_t>(f));
                filed->addParticle(p);
            }
        }
        grid.commitChanges(false);
        EXPECT_EQ(committedIn(grid, p), c.cell);
        // Every cell the record passed through changed, so each is stepped.
        std::vector<int> touched = c.filings;
        // The starting cell counts as well: it lost the record even when no filing names it.
        touched.push_back(c.committedFirst);
        for (int f : touched) {
            if (f >= 0) {
                EXPECT_TRUE(grid.getSpatialCell(static_cast<uint32_t>(f)).isAwake()) << f;
            }
        }
        // The record must be out of every list before it goes back to the pool, or a cell would
        // keep pointing to a record that can be handed out again.
        if (filed != nullptr) filed->removeParticle(p);
        grid.commitChanges(false);
        EXPECT_EQ(committedIn(grid, p), -1);
        grid.releaseParticle(p);
    }
}

// Clearing and copying must meet each particle once although the committed lists are out of date.
TEST_F(GridTest, ClearAndCopyToSeePendingMovesInBothDirections)
{
    const auto build = [](ParticleGrid& grid) {
        Particle* right = grid.addParticle(10, 5, "Rock");
        Particle* left = grid.addParticle(50, 5, "Sand");
        grid.addParticle(30, 5, "Rock");
        grid.commitChanges(false);
        // One particle goes from cell 0 to cell 2 and the other from 2 to 0, with no commit after.
        // A walk in index order that trusted the old lists and the arrivals alike would meet them
        // twice.
        EXPECT_TRUE(grid.moveParticle(right, CellCoord{55, 6}));
        EXPECT_TRUE(grid.moveParticle(left, CellCoord{5, 6}));
    };
    {
        ParticleGrid grid(60, 20, settings());
        build(grid);
        ParticleGrid target(60, 20, settings());
        ASSERT_TRUE(grid.copyTo(target));
        // Only the target is committed, so that its lists can be counted; the source keeps its
        // pending moves.
        target.commitChanges(false);
        size_t copies = 0;
        for (uint32_t i = 0; i < target.getHashCellCount(); ++i) copies += target.getSpatialCell(i).particles.size();
        EXPECT_EQ(copies, 3u) << "each particle copied once";
        ASSERT_NE(target.getParticle(55, 6), nullptr);
        ASSERT_NE(target.getParticle(5, 6), nullptr);
        EXPECT_EQ(target.getParticle(5, 6)->getType(), StringHash("Sand"));
        EXPECT_EQ(committedIn(target, target.getParticle(55, 6)), 2);
    }
    {
        ParticleGrid grid(60, 20, settings());
        build(grid);
        behaviourCalls().clear();
        grid.clear();
        // Each particle is told of its removal exactly once, the two that are between cells
        // included.
        EXPECT_EQ(count(behaviourCalls(), "removed Rock"), 2u);
        EXPECT_EQ(count(behaviourCalls(), "removed Sand"), 1u);
        EXPECT_EQ(grid.getPool().freeCount(), grid.getPool().getCreated());
        EXPECT_TRUE(grid.isEmpty());
        for (uint32_t i = 0; i < grid.getHashCellCount(); ++i) {
            EXPECT_TRUE(grid.getSpatialCell(i).particles.empty()) << i;
            EXPECT_TRUE(grid.getSpatialCell(i).pendingParticles.empty()) << i;
        }
    }
}

// isEmpty takes uncommitted changes into account: the add makes the grid non-empty at once, and
// the removal makes it empty again. The cell's list of pending changes is no measure of that, as
// it still holds the record.
TEST_F(GridTest, AParticleAddedAndRemovedBeforeTheCommitLeavesTheGridEmpty)
{
    ParticleGrid grid(60, 20, settings());
    Particle* p = grid.addParticle(30, 5, "Rock");
    EXPECT_FALSE(grid.isEmpty());
    grid.removeParticle(p);
    EXPECT_TRUE(grid.isEmpty());
    EXPECT_FALSE(grid.getSpatialCell(1).pendingParticles.empty()) << "the cell still changed";
}

// Swapping trades places without either side needing a free cell. The first particle gets both its
// reports before the second gets any.
TEST_F(GridTest, SwapExchangesCellsAndReportsBothMovesTwice)
{
    ParticleGrid grid(40, 20, settings());
    Particle* a = grid.addParticle(2, 2, "Rock");
    Particle* b = grid.addParticle(30, 2, "Sand");
    grid.commitChanges(false);
    behaviourCalls().clear();
    EXPECT_TRUE(grid.swapParticles(a, b));
    EXPECT_EQ(grid.getParticle(2, 2), b);
    EXPECT_EQ(grid.getParticle(30, 2), a);
    EXPECT_EQ(a->cell, (CellCoord{30, 2}));
    EXPECT_EQ(b->cell, (CellCoord{2, 2}));
    EXPECT_EQ(behaviourCalls(), (std::vector<std::string>{"moved Rock 2,2->30,2", "moved Rock 2,2->30,2",
                                                          "moved Sand 30,2->2,2", "moved Sand 30,2->2,2"}));
    EXPECT_EQ(a->getSpatialCell(), &grid.getSpatialCell(1));
    EXPECT_EQ(b->getSpatialCell(), &grid.getSpatialCell(0));
    // The spatial cells of a and b already changed with the swap; their committed lists follow
    // here.
    grid.commitChanges(false);
    EXPECT_EQ(grid.getSpatialCell(0).particles.count(b), 1u);
    EXPECT_EQ(grid.getSpatialCell(0).particles.count(a), 0u);
}

// The record stays the same, so pointers to the particle remain good, but its look and motion come
// from the new element: the colour and velocity set by hand are lost.
TEST_F(GridTest, ConvertChangesTheElementInPlace)
{
    ParticleGrid grid(10, 10, settings());
    Particle* p = grid.addParticle(4, 4, "Rock");
    p->color = ParticleColor{1, 1, 1, 1};
    p->setVelocity(0.5f, 0.5f);
    behaviourCalls().clear();
    ASSERT_TRUE(grid.convertParticle(p, "Faller"));
    EXPECT_EQ(grid.getParticle(4, 4), p);
    EXPECT_EQ(p->getType(), StringHash("Faller"));
    EXPECT_EQ(p->color, (ParticleColor{10, 20, 30, 255}));
    EXPECT_EQ(p->velocity, (Vec2f{0, -1})); // the new element's initial velocity
    // Rock is told that it goes, and Faller adds no call of its own to the list.
    EXPECT_EQ(behaviourCalls(), (std::vector<std::string>{"removed Rock"}));

    behaviourCalls().clear();
    ASSERT_TRUE(grid.convertParticle(p, "Sand"));
    // On conversion the added hook comes before the move report, the reverse of addParticle. The
    // move is reported once, from the cell to itself.
    EXPECT_EQ(behaviourCalls(), (std::vector<std::string>{"setup Sand", "added Sand", "moved Sand 4,4->4,4"}));
}

// The new element is checked before the old one is touched: Rock hears nothing and stays. Three
// refusals give two log lines, one for each name.
TEST_F(GridTest, ConvertToAnUnknownElementIsRefused)
{
    ParticleGrid grid(10, 10, settings());
    Particle* p = grid.addParticle(4, 4, "Rock");
    behaviourCalls().clear();
    testsupport::LogCapture log;
    EXPECT_FALSE(grid.convertParticle(p, "NoSuchThing"));
    EXPECT_FALSE(grid.convertParticle(p, "NoSuchThing"));
    EXPECT_FALSE(grid.convertParticle(p, "Ghost"));
    EXPECT_EQ(log.count("[ParticleGrid::convertParticle]"), 2); // once per name
    EXPECT_TRUE(behaviourCalls().empty());
    EXPECT_EQ(p->getType(), StringHash("Rock"));
    // A commit and a step must still run after the refused conversions.
    grid.commitChanges(false);
    grid.step(0.05f);
}

// A copy carries over the behaviour's state, here the counter, but is not announced as added,
// since that hook is for new particles. Setup runs twice, so a behaviour's setup has to bear being
// repeated.
TEST_F(GridTest, CopiesArePlacedWithSetupButWithoutOnAdded)
{
    ParticleGrid grid(10, 10, settings());
    Particle* source = grid.addParticle(1, 1, "Rock");
    static_cast<RecordingBehaviour*>(source->getBehaviour())->counter = 5;
    behaviourCalls().clear();
    Particle* copy = grid.addParticleCopy(CellCoord{2, 2}, source);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->cell, (CellCoord{2, 2}));
    EXPECT_EQ(static_cast<RecordingBehaviour*>(copy->getBehaviour())->counter, 5);
    EXPECT_EQ(count(behaviourCalls(), "setup Rock"), 2u); // from setType, then again
    EXPECT_EQ(count(behaviourCalls(), "added Rock"), 0u);
    // An occupied cell refuses a copy just as it refuses an add.
    EXPECT_EQ(grid.addParticleCopy(CellCoord{2, 2}, source), nullptr);

    // A loose copy has a type and a behaviour but stands in no cell. Releasing it still tells the
    // behaviour of its removal.
    Particle* loose = grid.takeCopyFromPool(source);
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(static_cast<RecordingBehaviour*>(loose->getBehaviour())->counter, 5);
    behaviourCalls().clear();
    grid.releaseParticle(loose);
    EXPECT_EQ(behaviourCalls(), (std::vector<std::string>{"removed Rock"}));
}

// What was changed on the particle itself is copied, such as the colour set by hand, not just the
// element. A particle removed but not yet committed is left out.
TEST_F(GridTest, CopyToRebuildsEveryParticleInTheTarget)
{
    ParticleGrid grid(30, 30, settings());
    grid.addParticle(1, 1, "Rock");
    Particle* sand = grid.addParticle(25, 25, "Sand");
    sand->color = ParticleColor{7, 7, 7, 7};
    Particle* gone = grid.addParticle(5, 5, "Rock");
    grid.removeParticle(gone);

    ParticleGrid target(30, 30, settings());
    ASSERT_TRUE(grid.copyTo(target));
    ASSERT_NE(target.getParticle(1, 1), nullptr);
    ASSERT_NE(target.getParticle(25, 25), nullptr);
    EXPECT_EQ(target.getParticle(25, 25)->color, (ParticleColor{7, 7, 7, 7}));
    EXPECT_EQ(target.getParticle(5, 5), nullptr);
    EXPECT_EQ(grid.getParticle(25, 25), sand); // the source is untouched

    // A target smaller than the source is refused with false.
    ParticleGrid tooSmall(10, 10, settings());
    EXPECT_FALSE(grid.copyTo(tooSmall));
}

// Every cell's entry in the element array is the element of the particle in the cell (0 for
// an empty cell), padding beyond the width included.
void expectElementsFollowCells(const ParticleGrid& grid, const char* after)
{
    SCOPED_TRACE(after);
    const Particle* const* cells = grid.cellData();
    const uint16_t* elements = grid.elementData();
    int wrong = 0;
    // Runs over the padded cell count rather than width times height, so that a stray write beyond
    // the width is found too.
    for (uint32_t i = 0; i < grid.getCellCount(); ++i) {
        const Particle* p = cells[i];
        // A particle without a descriptor still counts as present, which is why it has a value
        // apart from that of an empty cell.
        const uint16_t expected = p == nullptr               ? ElementIndex::Empty
                                  : p->descriptor == nullptr ? ElementIndex::Unbound
                                                             : p->descriptor->index;
        wrong += elements[i] != expected ? 1 : 0;
    }
    EXPECT_EQ(wrong, 0);
}

// The element array repeats what the cells hold, so each operation that writes a cell must write
// its entry too. The check runs after each group of operations, and its label names the group that
// broke the match.
TEST_F(GridTest, TheElementArrayFollowsEveryChangeOfTheCells)
{
    ParticleGrid grid(30, 20, settings());
    expectElementsFollowCells(grid, "new");
    Particle* rock = grid.addParticle(1, 1, "Rock");
    Particle* sand = grid.addParticle(2, 1, "Sand");
    Particle* water = grid.addParticle(25, 15, "Water");
    EXPECT_EQ(grid.addParticle(1, 1, "Sand"), nullptr);
    // A record taken and released without being placed must leave the array alone.
    grid.releaseParticle(grid.takeFromPool("Steam"));
    expectElementsFollowCells(grid, "add");
    // The elements need different numbers, or a stale entry after a swap could not be seen.
    ASSERT_NE(grid.elementData()[grid.cellIndex(2, 1)], grid.elementData()[grid.cellIndex(1, 1)]);

    grid.moveParticle(rock, CellCoord{5, 5});
    grid.moveParticleTo(sand, Vec2f{21.5f, 3.25f});
    grid.moveParticleBy(water, -3.0f, -2.0f);
    expectElementsFollowCells(grid, "moves");
    grid.swapParticles(rock, water);
    grid.swapParticles(sand, rock);
    expectElementsFollowCells(grid, "swaps");
    ASSERT_TRUE(grid.convertParticle(sand, "Steam"));
    EXPECT_FALSE(grid.convertParticle(rock, "NoSuchThing"));
    expectElementsFollowCells(grid, "conversions");
    grid.removeParticle(water);
    // After the swaps water stood at 5,5, so this call finds the cell already emptied and must
    // leave its entry at Empty.
    grid.removeParticleAt(CellCoord{5, 5});
    grid.commitChanges(false);
    expectElementsFollowCells(grid, "removals");

    for (uint32_t x = 0; x < 30; ++x) grid.addParticle(x, 10, x % 2 != 0 ? "Sand" : "Water");
    ParticleGrid copy(30, 20, settings());
    ASSERT_TRUE(grid.copyTo(copy));
    expectElementsFollowCells(copy, "copy");
    std::unique_ptr<qz::tools::JSONNode> particles(qz::tools::JSONNode::newObject());
    grid.writeParticles(*particles);
    ParticleGrid read(30, 20, settings());
    read.addParticle(3, 10, "Rock"); // the record for this cell is refused
    // The source holds 32 particles: 30 in row 10, the rock and the converted Steam. The record
    // for the taken cell 3,10 is refused, which leaves 31.
    EXPECT_EQ(read.readParticles(*particles), 31u);
    expectElementsFollowCells(read, "read");
    EXPECT_EQ(read.getParticle(3, 10)->getType(), StringHash("Rock"));
    grid.clear();
    expectElementsFollowCells(grid, "clear");
    EXPECT_EQ(std::count(grid.elementData(), grid.elementData() + grid.getCellCount(), ElementIndex::Empty),
              static_cast<std::ptrdiff_t>(grid.getCellCount()));
}

// Every particle that carries a surface level has its cell's level bit set, and no empty cell
// has one.
void expectLevelBitsFollowLevels(const ParticleGrid& grid, const char* after)
{
    SCOPED_TRACE(after);
    int wrong = 0;
    for (uint32_t x = 0; x < grid.getWidth(); ++x) {
        // Each column has its own run of 64-bit words, with one bit for each row. Row 130 is bit 2
        // of the column's word 2.
        const uint64_t* words = grid.levelBitData() + static_cast<size_t>(x) * grid.getLevelWords();
        for (uint32_t y = 0; y < grid.getHeight(); ++y) {
            const bool bit = ((words[y / 64] >> (y % 64)) & 1u) != 0;
            const Particle* p = grid.getParticle(x, y);
            // The check is one-sided for plain particles: a set bit over one without a level
            // passes. A set bit thus means only that a level may be there, and a reader has to
            // look at the particle.
            if (p == nullptr ? bit : (p->transitionLevel != -1 && !bit)) {
                ADD_FAILURE() << "cell " << x << "," << y;
                ++wrong;
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(GridTest, TheLevelBitsFollowEveryParticleThatCarriesALevel)
{
    // Taller than one 64-row word, so that moves cross from word to word.
    ParticleGrid grid(12, 150, settings());
    // The level is written straight into the particle, so the grid has to be told by
    // noteTransitionLevel before the bit can follow.
    auto level = [&grid](Particle* p, int32_t k) {
        p->transitionLevel = k;
        grid.noteTransitionLevel(p);
        return p;
    };
    // Rows 63 and 64 are the last bit of one word and the first of the next.
    Particle* a = level(grid.addParticle(1, 63, "Rock"), 0);
    Particle* b = level(grid.addParticle(1, 64, "Rock"), 1);
    Particle* c = level(grid.addParticle(11, 149, "Sand"), 2);
    Particle* plain = grid.addParticle(5, 100, "Rock");
    expectLevelBitsFollowLevels(grid, "noted");

    // From bit 63 of word 0 to bit 2 of word 2; the old bit must go, as the cell left behind is
    // empty.
    ASSERT_TRUE(grid.moveParticle(a, CellCoord{1, 130}));
    ASSERT_TRUE(grid.moveParticleTo(b, Vec2f{7.5f, 0.25f}));
    ASSERT_TRUE(grid.moveParticleBy(c, -11.0f, -149.0f));
    expectLevelBitsFollowLevels(grid, "moves");

    // The level travels with its particle, so the bit has to be set in the cell where a arrives.
    grid.swapParticles(a, plain); // a levelled and a plain particle
    grid.swapParticles(b, c);     // two levelled ones
    expectLevelBitsFollowLevels(grid, "swaps");

    grid.removeParticle(a);
    grid.commitChanges(false);
    expectLevelBitsFollowLevels(grid, "removal");
    level(grid.addParticle(5, 100, "Rock"), 1); // added again where the levelled one was
    grid.removeParticle(b);
    grid.commitChanges(false);
    expectLevelBitsFollowLevels(grid, "added again");

    ParticleGrid copy(12, 150, settings());
    ASSERT_TRUE(grid.copyTo(copy));
    expectLevelBitsFollowLevels(copy, "copy");
    grid.clear();
    expectLevelBitsFollowLevels(grid, "clear");
}

// Reading a world makes the records it needs at once, and hands them out in the order growing
// the pool would: record k of the text takes the k-th record made (a record that is not placed
// goes back and is taken by the next one).
TEST_F(GridTest, ReadingAWorldMakesItsRecordsInOneGo)
{
    // Thirty full rows of 100 give the 3000 records expected below.
    ParticleGrid source(100, 40, settings());
    for (uint32_t y = 0; y < 30; ++y) {
        for (uint32_t x = 0; x < 100; ++x) source.addParticle(x, y, (x + y) % 3 != 0 ? "Sand" : "Rock");
    }
    std::unique_ptr<qz::tools::JSONNode> particles(qz::tools::JSONNode::newObject());
    source.writeParticles(*particles);
    std::string flat = particles->get("particleFlat")->as_string();
    // The records stand in one string with a bar between them. The extra record goes in after a
    // bar about a third of the way along, with a bar of its own at the end. Its x of 500 lies
    // beyond the width of 100, so it parses but cannot be placed.
    const size_t third = flat.find('|', flat.size() / 3);
    flat.insert(third + 1,
                R"({"color":[1,2,3,4],"position":[500,5],"transXParticle":0,"type":"Sand","velocity":[0,0]}|)");
    particles->get("particleFlat")->setStringValue(flat);

    ParticleGrid grid(100, 40, settings());
    EXPECT_EQ(grid.readParticles(*particles), 3000u);
    EXPECT_EQ(grid.getPool().getCreated(), 3001u) << "one record for each in the text, the one outside included";
    std::vector<uint32_t> indexes;
    // No commit is called here: readParticles must leave the particles in the committed lists
    // already.
    for (uint32_t i = 0; i < grid.getHashCellCount(); ++i) {
        for (const Particle* p : grid.getSpatialCell(i).particles) indexes.push_back(p->getPoolIndex());
    }
    // The cells are walked in another order than the text was read, so the indexes are sorted
    // before the ends are checked. Of the 3001 records made, the one numbered 3000 is left over.
    std::sort(indexes.begin(), indexes.end());
    ASSERT_EQ(indexes.size(), 3000u);
    EXPECT_EQ(indexes.front(), 0u);
    EXPECT_EQ(indexes.back(), 2999u) << "the record given back was taken again";
}

// The records copied for a world's text finished later give the text the tree gives, records
// whose element's name the plain text cannot carry (a quote in it) among plain ones included.
TEST_F(GridTest, ACopiedTextIsTheTreesTextWithOddNamesAmongPlainOnes)
{
    const std::string odd = "Odd\"Rock";
    ASSERT_TRUE(ParticleDescriptorDepot::getInstance()->loadFromText(
        "{\"descriptors\": [" + testsupport::descriptorJSON("Outside", ", \"density\": 0") + "," +
        testsupport::descriptorJSON("Rock", ", \"solid\": true, \"density\": 0") + "," +
        testsupport::descriptorJSON("Odd\\\"Rock", ", \"solid\": true, \"density\": 0") + "]}"));
    testsupport::replaceBehaviour(StringHash(odd), [odd] { return new RecordingBehaviour(odd); });
    ParticleGrid grid(40, 20, settings());
    // Every third particle, from x = 1 on, has the odd name, so the two kinds of record keep
    // alternating.
    for (uint32_t x = 0; x < 30; ++x)
        ASSERT_NE(grid.addParticle(x, 3, StringHash(x % 3 == 1 ? odd : std::string("Rock"))), nullptr) << x;
    grid.commitChanges(false);

    std::unique_ptr<qz::tools::JSONNode> tree(qz::tools::JSONNode::newObject());
    grid.writeParticles(*tree);
    const std::string plain = qz::tools::JSONNode::toString(tree.get());
    // The records are text inside a JSON string, so they are escaped twice: the quote in the name
    // becomes \" in the record and \\\" in the whole. Both names must occur, or the comparison
    // would prove little.
    ASSERT_NE(plain.find(R"(Odd\\\"Rock)"), std::string::npos) << plain.substr(0, 300);
    ASSERT_NE(plain.find(R"(\"Rock\")"), std::string::npos);
    qz::tools::json::TextHooks hooks;
    std::unique_ptr<qz::tools::JSONNode> copied(qz::tools::JSONNode::newObject());
    // The copied part is completed through the hooks, so toString must get the same object that
    // writeParticles filled.
    grid.writeParticles(*copied, hooks);
    EXPECT_TRUE(qz::tools::JSONNode::toString(copied.get(), hooks) == plain) << "the same bytes";
}

// Clear must reach particles that are committed and those still pending, here ten Rocks and one
// Sand, and give back all their records without waiting for a commit.
TEST_F(GridTest, ClearReturnsEveryRecord)
{
    ParticleGrid grid(10, 10, settings());
    for (uint32_t x = 0; x < 10; ++x) grid.addParticle(x, 0, "Rock");
    grid.commitChanges(false);
    grid.addParticle(0, 5, "Sand"); // still pending
    behaviourCalls().clear();
    grid.clear();
    EXPECT_EQ(count(behaviourCalls(), "removed Rock"), 10u);
    EXPECT_EQ(grid.getPool().freeCount(), grid.getPool().getCreated()); // every record is free again
    for (uint32_t x = 0; x < 10; ++x) EXPECT_EQ(grid.getParticle(x, 0), nullptr);
    EXPECT_EQ(grid.getParticle(0, 5), nullptr);
    for (uint32_t i = 0; i < grid.getHashCellCount(); ++i) {
        EXPECT_TRUE(grid.getSpatialCell(i).particles.empty());
    }
}

namespace {

// On its removal takes its right-hand neighbour with it and notes whether the cell on its left
// still holds a particle.
class TakingBehaviour : public ParticleBehaviour {
public:
    // Relies on being called while the record still knows its grid and cell. It then removes a
    // neighbour from inside the removal, so whoever is walking the grid must bear particles
    // vanishing ahead of the walk.
    void onRemoved() override
    {
        ParticleGrid* grid = getGrid();
        const CellCoord at = getParticle()->cell;
        behaviourCalls().push_back("taking at " + std::to_string(at.x) + "," + std::to_string(at.y) +
                                   (grid->getParticle(at.x - 1, at.y) != nullptr ? ", left held" : ", left empty"));
        grid->removeParticleAt(CellCoord{at.x + 1, at.y});
    }
};

} // namespace

// Destroying a grid must give the same calls in the same order as clearing one, nested removals
// included. Two equal grids are built, one is cleared and the other destroyed, and the two lists
// are compared.
TEST_F(GridTest, AGridGoingAwayTellsEachElementOnceAsClearDoes)
{
    testsupport::replaceBehaviour("Water", [] { return new TakingBehaviour; });
    // Committed, pending and already removed particles; a Water takes its right-hand neighbour
    // (told once, when taken) and sees whether its left-hand one was told before it.
    auto build = [](ParticleGrid& grid) {
        // Nine particles in the bottom row, of which the one at 8,0 is removed again below,
        // leaving eight.
        for (uint32_t x = 1; x < 10; ++x) grid.addParticle(x, 0, x % 2 != 0 ? "Rock" : "Sand");
        grid.addParticle(5, 1, "Water");
        grid.addParticle(4, 1, "Rock");
        grid.addParticle(6, 1, "Sand");
        grid.commitChanges(false);
        // Takes the Rock at 3,1 while both are still pending; the Water at 5,1 does the same to
        // the committed Sand at 6,1.
        grid.addParticle(2, 1, "Water"); // still pending
        grid.addParticle(1, 1, "Sand");
        grid.addParticle(3, 1, "Rock");
        grid.removeParticleAt(CellCoord{8, 0}); // told already
    };
    // Keeps only entries that begin with "removed " or "taking ", in their order; rfind with
    // position 0 matches at the start alone.
    auto removals = [] {
        std::vector<std::string> told;
        for (const std::string& call : behaviourCalls()) {
            if (call.rfind("removed ", 0) == 0 || call.rfind("taking ", 0) == 0) told.push_back(call);
        }
        return told;
    };

    ParticleGrid cleared(10, 10, settings());
    build(cleared);
    // Emptied after the build, since the removal at 8,0 was logged during it.
    behaviourCalls().clear();
    cleared.clear();
    const std::vector<std::string> expected = removals();

    auto going = std::make_unique<ParticleGrid>(10, 10, settings());
    build(*going);
    behaviourCalls().clear();
    // The destructor runs here, and its calls land in the shared list, which outlives the grid.
    going.reset();
    EXPECT_EQ(removals(), expected);

    // 8 in the bottom row, 6 in the row above; the two taken neighbours are told once each.
    EXPECT_EQ(expected.size(), 14u);
    // The two Waters log "taking" instead of "removed", so 14 - 2 = 12 remain for Rock and Sand. A
    // taken neighbour told again by the walk would raise that number.
    EXPECT_EQ(count(expected, "removed Rock") + count(expected, "removed Sand"), 12u);
    EXPECT_EQ(std::count_if(expected.begin(), expected.end(),
                            [](const std::string& call) { return call.rfind("taking ", 0) == 0; }),
              2);
}
