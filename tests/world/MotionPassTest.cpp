/*
 * Runs the velocity pass and the density swap on small grids and compares cells, positions and
 * velocities with worked-out values. A test fills a grid, then calls prepare() before each step
 * and runs the pass on the result. The density tests repeat many steps, as a grain needs time to
 * change places; the velocity tests look at a single step. One test runs both passes jointly and
 * in turn, with and without workers, and asks for the same world.
 */
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PassTestSupport.h"
#include "world/BoardPasses.h"
#include "world/ElementReach.h"

using passtest::PassFixture;

namespace {

class DensitySwapTest : public PassFixture {};
class VelocityPassTest : public PassFixture {};

TEST_F(DensitySwapTest, SandSinksThroughWaterToTheBottom)
{
    auto grid = makeGrid(8, 12);
    for (uint32_t y = 0; y < 6; ++y) {
        add(*grid, 3, y, "Water");
    }
    add(*grid, 3, 6, "Sand");
    // How many steps the grain takes is not fixed; the loop ends once it is at the bottom, and 400
    // is the limit.
    for (int step = 0; step < 400 && typeAt(*grid, 3, 0) != "Sand"; ++step) {
        prepare(*grid);
        boardpasses::runDensitySwap(*grid);
    }
    EXPECT_EQ(typeAt(*grid, 3, 0), "Sand");
    // The six water particles have moved up by one row, into rows 1 to 6.
    for (uint32_t y = 1; y < 7; ++y) {
        EXPECT_EQ(typeAt(*grid, 3, y), "Water") << y;
    }
    // Cells and records agree after the swaps.
    for (uint32_t y = 0; y < 7; ++y) {
        EXPECT_EQ(grid->getParticle(3, y)->cell, (CellCoord{3, y}));
    }
}

TEST_F(DensitySwapTest, DensityZeroAndEqualDensitiesNeverSwap)
{
    auto grid = makeGrid(8, 8);
    // Sand over rock (density 0), rock over steam, water over water.
    add(*grid, 1, 0, "Rock");
    add(*grid, 1, 1, "Sand");
    add(*grid, 2, 0, "Steam");
    add(*grid, 2, 1, "Rock");
    add(*grid, 4, 0, "Water");
    add(*grid, 4, 1, "Water");
    // Two water particles look alike by type, so the pointer is kept to tell whether they changed
    // places.
    Particle* upperWater = grid->getParticle(4, 1);
    for (int step = 0; step < 200; ++step) {
        prepare(*grid);
        boardpasses::runDensitySwap(*grid);
    }
    EXPECT_EQ(typeAt(*grid, 1, 1), "Sand");
    EXPECT_EQ(typeAt(*grid, 2, 1), "Rock");
    EXPECT_EQ(grid->getParticle(4, 1), upperWater);
}

TEST_F(DensitySwapTest, ColumnsThatWereNotSteppedAreLeftAlone)
{
    auto grid = makeGrid(16, 8);
    add(*grid, 2, 0, "Water");
    add(*grid, 2, 1, "Sand");
    add(*grid, 12, 0, "Water");
    add(*grid, 12, 1, "Sand");
    for (int step = 0; step < 200; ++step) {
        prepare(*grid);
        // Only the spatial cells of columns 8..15 count as stepped.
        grid->steppedColumnSpans.erase(std::make_pair(0, 7));
        boardpasses::runDensitySwap(*grid);
    }
    // Both columns start alike, so the right one shows that the steps were enough for a swap and
    // the left one that it was skipped.
    EXPECT_EQ(typeAt(*grid, 2, 1), "Sand");
    EXPECT_EQ(typeAt(*grid, 12, 0), "Sand");
}

TEST_F(DensitySwapTest, TwoWorkersKeepEveryParticleAndTheGridConsistent)
{
    startWorkers(2, 77);
    ASSERT_EQ(ThreadsManager::getInstance().getWorkerCount(), 2);
    auto grid = makeGrid(64, 32);
    for (uint32_t x = 0; x < 64; ++x) {
        for (uint32_t y = 0; y < 12; ++y) {
            add(*grid, x, y, "Water");
        }
        for (uint32_t y = 12; y < 20; ++y) {
            add(*grid, x, y, "Sand");
        }
    }
    for (int step = 0; step < 60; ++step) {
        prepare(*grid);
        boardpasses::runDensitySwap(*grid);
    }
    // Swaps move particles but neither add nor remove any: 768 water and 512 sand.
    EXPECT_EQ(countOf(*grid, "Water"), 64u * 12u);
    EXPECT_EQ(countOf(*grid, "Sand"), 64u * 8u);
    size_t sandLow = 0;
    for (uint32_t y = 0; y < 20; ++y) {
        for (uint32_t x = 0; x < 64; ++x) {
            const Particle* p = grid->getParticle(x, y);
            ASSERT_NE(p, nullptr);
            ASSERT_EQ(p->cell, (CellCoord{x, y}));
            // Sand started in rows 12 to 19, so a grain below row 12 shows that swaps took place.
            sandLow += (y < 12 && p->getType() == StringHash("Sand")) ? 1 : 0;
        }
    }
    EXPECT_GT(sandLow, 0u);
}

// The velocity pass and the density swap run as one hand-off make the world the two make in
// turn: the same cells, places and velocities, and the calling thread's generator left where
// they leave it. With a mover too fast to move beside other bands (left to the calling thread,
// so the swap has to wait for it) and without one; with no pool and with two workers.
TEST_F(DensitySwapTest, TheSwapInTheVelocityPassesHandOffMakesTheWorldOfTheTwoInTurn)
{
    // Rows 0 to 9 are water with sand and Ball on top, so there is something to swap, and the
    // Drift particles above give the velocity pass movers. The fast mover has a speed three above
    // elementreach::kColumns.
    auto world = [](ParticleGrid& grid, bool fastMover) {
        for (uint32_t x = 0; x < grid.getWidth(); ++x) {
            for (uint32_t y = 0; y < 10; ++y) {
                add(grid, x, y, "Water");
            }
            for (uint32_t y = 10; y < 16; ++y) {
                add(grid, x, y, x % 3 == 0 ? "Sand" : "Ball");
            }
        }
        for (uint32_t x = 4; x < 120; x += 9) {
            add(grid, x, 24, "Drift")->setVelocity(0.7f, -0.4f);
        }
        if (fastMover) {
            add(grid, 2, 28, "Drift")->setVelocity(static_cast<float>(elementreach::kColumns) + 3.0f, 0.0f);
        }
    };
    // One text per cell, row by row, with type, position and velocity, so two worlds can be
    // compared as plain lists.
    auto snapshot = [](const ParticleGrid& grid) {
        std::vector<std::string> cells;
        for (uint32_t y = 0; y < grid.getHeight(); ++y) {
            for (uint32_t x = 0; x < grid.getWidth(); ++x) {
                const Particle* p = grid.getParticle(x, y);
                std::ostringstream text;
                text << typeAt(grid, x, y);
                if (p != nullptr) {
                    text << ' ' << p->position.x << ' ' << p->position.y << ' ' << p->velocity.x << ' '
                         << p->velocity.y;
                }
                cells.push_back(text.str());
            }
        }
        return cells;
    };
    for (bool fastMover : {false, true}) {
        for (unsigned workers : {0u, 2u}) {
            std::vector<std::string> worlds[2];
            uint32_t callerAfter[2] = {0, 0};
            // Index 0 holds the two passes in turn, index 1 the joint call; all else is set up the
            // same.
            for (int together = 0; together < 2; ++together) {
                // Ends the pool of the run before. Otherwise a case without workers could still
                // find one, and the second run would not begin with new workers.
                ThreadsManager::getInstance().stop();
                if (workers > 0) {
                    startWorkers(workers, 5);
                }
                auto grid = makeGrid(128, 32);
                world(*grid, fastMover);
                // The calling thread starts from the same seed in both runs, otherwise its state
                // after them could not be compared.
                qz::tools::srand(99);
                for (int step = 0; step < 12; ++step) {
                    prepare(*grid);
                    if (together == 1) {
                        boardpasses::runVelocityPassAndDensitySwap(*grid);
                    } else {
                        boardpasses::runVelocityPass(*grid);
                        boardpasses::runDensitySwap(*grid);
                    }
                }
                callerAfter[together] = qz::tools::randomState();
                worlds[together] = snapshot(*grid);
            }
            EXPECT_EQ(worlds[1], worlds[0]) << "fast mover " << fastMover << ", " << workers << " workers";
            EXPECT_EQ(callerAfter[1], callerAfter[0]) << "fast mover " << fastMover << ", " << workers << " workers";
        }
    }
    ThreadsManager::getInstance().stop();
}

struct PathCase {
    float vx;
    float endX;
};

// A floating particle keeps its speed; its path is sampled at most one cell apart with
// single-precision steps, so (10, 0) travels nine tenths and (1.5, 0) two thirds.
TEST_F(VelocityPassTest, FloatingParticleTravelsItsSampledPath)
{
    // All start at x = 2: speed 10 gives 2 + 9 = 11 and 1.5 gives 2 + 1 = 3, while 0.3 and 3
    // travel in full.
    const PathCase cases[] = {{0.3f, 2.3f}, {3.0f, 5.0f}, {10.0f, 11.0f}, {1.5f, 3.0f}};
    for (const PathCase& c : cases) {
        auto grid = makeGrid(20, 10);
        Particle* p = add(*grid, 2, 5, "Drift");
        p->setVelocity(c.vx, 0.0f);
        prepare(*grid);
        boardpasses::runVelocityPass(*grid);
        EXPECT_NEAR(p->position.x, c.endX, 1e-4f) << c.vx;
        EXPECT_EQ(p->cell.x, static_cast<uint32_t>(std::floor(c.endX + 1e-4f))) << c.vx;
        EXPECT_EQ(grid->getParticle(p->cell.x, 5), p) << c.vx;
        EXPECT_FLOAT_EQ(p->velocity.x, c.vx) << c.vx;
        // The start cell is left once the walk crosses into the next one.
        EXPECT_EQ(grid->getParticle(2, 5), c.endX >= 3.0f ? nullptr : p) << c.vx;
    }
}

TEST_F(VelocityPassTest, GravityPullsUnsupportedParticlesAndFrictionSlowsSupportedOnes)
{
    auto grid = makeGrid(20, 10);
    Particle* falling = add(*grid, 2, 5, "Ball");
    Particle* sliding = add(*grid, 8, 0, "Ball");
    sliding->setVelocity(1.0f, 0.0f);
    Particle* tiny = add(*grid, 12, 0, "Ball");
    tiny->setVelocity(0.0005f, 0.0f);
    prepare(*grid);
    boardpasses::runVelocityPass(*grid);
    // One step from rest adds -0.03, and moving by it takes y from 5 to 4.97, which already counts
    // as cell 4.
    EXPECT_FLOAT_EQ(falling->velocity.y, -0.03f);
    EXPECT_EQ(falling->cell, (CellCoord{2, 4}));
    // The bottom row supports: friction and no gravity.
    EXPECT_FLOAT_EQ(sliding->velocity.x, 0.9f);
    EXPECT_FLOAT_EQ(sliding->velocity.y, 0.0f);
    // Friction comes before the move: 8 + 0.9 and not 8 + 1.
    EXPECT_NEAR(sliding->position.x, 8.9f, 1e-5f);
    EXPECT_EQ(sliding->cell, (CellCoord{8, 0}));
    // A speed this small ends at exactly zero instead of shrinking a little each step.
    EXPECT_EQ(tiny->velocity, (Vec2f{0.0f, 0.0f}));
}

TEST_F(VelocityPassTest, PathLeavingTheBoardAndHitsOnSolidsStopDead)
{
    auto grid = makeGrid(20, 10);
    Particle* edge = add(*grid, 19, 5, "Drift");
    edge->setVelocity(1.0f, 0.0f);
    Particle* runner = add(*grid, 2, 7, "Drift");
    runner->setVelocity(3.0f, 0.0f);
    add(*grid, 4, 7, "Rock");
    prepare(*grid);
    boardpasses::runVelocityPass(*grid);
    // Column 19 is the last, so the step to 20 leaves the board; the particle loses its speed and
    // keeps its cell.
    EXPECT_EQ(edge->velocity, (Vec2f{0.0f, 0.0f}));
    EXPECT_EQ(edge->cell, (CellCoord{19, 5}));
    EXPECT_EQ(runner->velocity, (Vec2f{0.0f, 0.0f}));
    // Cell 3 is the last free one before the rock at 4.
    EXPECT_EQ(runner->cell, (CellCoord{3, 7}));
    EXPECT_EQ(grid->getParticle(2, 7), nullptr);
}

TEST_F(VelocityPassTest, CollisionsShareVelocityAndBounce)
{
    auto grid = makeGrid(20, 10);
    // Two particles without bounciness end with the same velocity.
    Particle* b = add(*grid, 2, 5, "Drift");
    Particle* n = add(*grid, 4, 5, "Drift");
    b->setVelocity(2.0f, 0.0f);
    // A bouncy pair: the mover turns back, the one it hit keeps nearly nothing.
    Particle* bb = add(*grid, 10, 8, "Bouncy");
    Particle* bn = add(*grid, 12, 8, "Bouncy");
    bb->setVelocity(2.0f, 0.0f);
    prepare(*grid);
    boardpasses::runVelocityPass(*grid);
    EXPECT_EQ(b->cell, (CellCoord{3, 5}));
    // The sum of both speeds times 0.475 goes to each: (2 + 0) * 0.475 = 0.95.
    EXPECT_FLOAT_EQ(b->velocity.x, 0.95f);
    EXPECT_FLOAT_EQ(n->velocity.x, 0.95f);
    EXPECT_EQ(n->cell, (CellCoord{4, 5}));

    // w weighs the bounce and 1 - w the shared velocity: 0.0002 * 0.95 - 0.9998 * 2 is about
    // -1.9994, so the mover leaves almost as fast as it came.
    const float w = 0.4999f * 2.0f;
    EXPECT_FLOAT_EQ(bb->velocity.x, (1.0f - w) * 0.95f - w * 2.0f);
    EXPECT_FLOAT_EQ(bn->velocity.x, 0.0f);
    EXPECT_EQ(bb->cell, (CellCoord{11, 8}));
}

// A particle whose path stays in its cell ends where its own walk leaves it, whatever runs into
// it in the same pass: the hit shares its velocity, not its place.
TEST_F(VelocityPassTest, AWalkInsideItsCellEndsTheSameWhenAnotherRunsIntoIt)
{
    // The first run leaves the other particle at rest and is the measure for the second.
    for (const bool hit : {false, true}) {
        auto grid = makeGrid(20, 10);
        Particle* slow = add(*grid, 4, 5, "Drift");
        slow->setVelocity(0.3f, 0.0f);
        Particle* fast = add(*grid, 2, 5, "Drift");
        fast->setVelocity(hit ? 2.0f : 0.0f, 0.0f);
        prepare(*grid);
        boardpasses::runVelocityPass(*grid);
        EXPECT_NEAR(slow->position.x, 4.3f, 1e-5f) << hit;
        EXPECT_EQ(slow->cell, (CellCoord{4, 5})) << hit;
        EXPECT_EQ(grid->getParticle(4, 5), slow) << hit;
        // Without a hit the speed stays 0.3; with one it is 0.475 * 2.3 = 1.0925, yet the place
        // checked above is 4.3 in both runs.
        EXPECT_FLOAT_EQ(slow->velocity.x, hit ? 0.475f * (2.0f + 0.3f) : 0.3f) << hit;
        EXPECT_EQ(fast->cell, (CellCoord{hit ? 3u : 2u, 5})) << hit;
    }
}

TEST_F(VelocityPassTest, VerticalHitBouncesTheFallingParticle)
{
    auto grid = makeGrid(10, 10);
    Particle* top = add(*grid, 3, 6, "Bouncy");
    Particle* low = add(*grid, 3, 4, "Bouncy");
    top->setVelocity(0.0f, -2.0f);
    prepare(*grid);
    boardpasses::runVelocityPass(*grid);
    const float w = 0.4999f * 2.0f;
    // The hit stops the fall in row 5, just above the other particle in row 4.
    EXPECT_EQ(top->cell, (CellCoord{3, 5}));
    // Signs are turned against the sideways case: the shared part points down and the bounce up,
    // giving about 1.9994.
    EXPECT_FLOAT_EQ(top->velocity.y, (1.0f - w) * -0.95f + w * 2.0f);
    EXPECT_FLOAT_EQ(low->velocity.y, 0.0f);
}

} // namespace
