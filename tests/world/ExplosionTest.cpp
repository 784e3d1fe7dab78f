/*
 * Checks how explosions spread over a grid and how a particle's behaviour reads, fills, clears and
 * burns the eight cells around it. The tests lay out particles by element name, trigger one
 * action, and read the result back as cell types or counts. Where chance decides the outcome, they
 * repeat the call up to a fixed limit or test a bound instead of an exact number. Most need just a
 * bare grid, while the burning test builds a whole board because it has to set a temperature.
 */
#include <cmath>
#include <memory>
#include <set>

#include <gtest/gtest.h>

#include "PassTestSupport.h"
#include "world/Explosion.h"
#include "world/GameBoard.h"
#include "world/TemperatureBehaviour.h"

using passtest::PassFixture;

namespace {

class ExplosionTest : public PassFixture {};
class NeighbourHelperTest : public PassFixture {};

TEST_F(ExplosionTest, BurnsADiscAndConvertsWhatItOverpowers)
{
    auto grid = makeGrid(40, 40);
    // A block of rock (hardness 0.5) on one side of the centre.
    for (uint32_t x = 22; x < 28; ++x) {
        for (uint32_t y = 18; y < 23; ++y) {
            add(*grid, x, y, "Rock");
        }
    }
    explodeAt(*grid, 20, 20, 8);
    EXPECT_EQ(typeAt(*grid, 20, 20), "Fire");
    EXPECT_GT(countOf(*grid, "Fire"), 40u);
    // This comes to 10 / 0.9 + 1, about 12.1 cells. From the centre at 20 that stays clear of the
    // edges of a 40 x 40 grid, so clipping cannot hide an overshoot.
    const float reach = (8.0f + 2.0f) / 0.9f + 1.0f;
    for (uint32_t y = 0; y < 40; ++y) {
        for (uint32_t x = 0; x < 40; ++x) {
            if (typeAt(*grid, x, y) == "Fire") {
                // The coordinates become floats before the subtraction; as unsigned values, 5 - 20
                // would wrap to a huge number.
                EXPECT_LE(std::hypot(float(x) - 20.0f, float(y) - 20.0f), reach) << x << "," << y;
            }
        }
    }
    // The near face of the rock burns; the rock weakens the rays so its far side stays.
    EXPECT_EQ(typeAt(*grid, 22, 20), "Fire");
    EXPECT_EQ(typeAt(*grid, 27, 20), "Rock");
}

TEST_F(ExplosionTest, HardnessZeroStopsEveryRayAndNegativeHardnessIsIgnored)
{
    auto grid = makeGrid(30, 30);
    add(*grid, 10, 10, "Wall");
    explodeAt(*grid, 10, 10, 6);
    EXPECT_EQ(typeAt(*grid, 10, 10), "Wall");
    EXPECT_EQ(countOf(*grid, "Fire"), 0u);

    // The glass runs through the centre itself, so the rays start inside it. All five cells must
    // survive while fire still appears beyond them, and since the first explosion left no Fire,
    // the count below belongs to this one alone.
    for (uint32_t x = 18; x < 23; ++x) {
        add(*grid, x, 20, "Glass");
    }
    explodeAt(*grid, 20, 20, 6);
    EXPECT_EQ(countOf(*grid, "Glass"), 5u);
    EXPECT_GT(countOf(*grid, "Fire"), 20u);
}

TEST_F(ExplosionTest, RaysStopAtTheWorldEdgeAndSmallRadiiDoLittle)
{
    auto grid = makeGrid(12, 12);
    // From the corner, many rays leave the grid at once and have to end there without touching
    // anything.
    explodeAt(*grid, 0, 0, 5);
    EXPECT_EQ(typeAt(*grid, 0, 0), "Fire");
    EXPECT_GT(countOf(*grid, "Fire"), 3u);

    auto small = makeGrid(12, 12);
    explodeAt(*small, 6, 6, 1);
    for (uint32_t y = 0; y < 12; ++y) {
        for (uint32_t x = 0; x < 12; ++x) {
            if (typeAt(*small, x, y) == "Fire") {
                EXPECT_LE(std::hypot(float(x) - 6.0f, float(y) - 6.0f), 4.2f) << x << "," << y;
            }
        }
    }
}

TEST_F(NeighbourHelperTest, RemoveAndAbsorbRespectTheirSetsAndTheEdge)
{
    auto grid = makeGrid(10, 10);
    Particle* centre = add(*grid, 5, 5, "Rock");
    const uint32_t around[8][2] = {{4, 4}, {5, 4}, {6, 4}, {4, 5}, {6, 5}, {4, 6}, {5, 6}, {6, 6}};
    // Even indices become Wall and odd ones Sand, four of each. Of the four direct neighbours, (5,
    // 4) and (4, 5) are Sand, hence the 2 expected from getNeighbours4OfType.
    for (int i = 0; i < 8; ++i) {
        add(*grid, around[i][0], around[i][1], i % 2 == 0 ? "Wall" : "Sand");
    }
    ParticleBehaviour* behaviour = centre->getBehaviour();
    // An empty set absorbs nothing, whereas for removeNeighbours an empty set clears everything.
    EXPECT_TRUE(behaviour->absorbNeighbours({}).empty());
    EXPECT_EQ(behaviour->getNeighbours().size(), 8u);
    EXPECT_EQ(behaviour->getNeighboursOfType(StringHash("Sand")).size(), 4u);
    EXPECT_EQ(behaviour->getNeighbours4OfType(StringHash("Sand")).size(), 2u);

    // The result names the types actually taken: four grains give a single Sand entry, and Oil is
    // missing because none was there.
    const std::set<StringHash> absorbed = behaviour->absorbNeighbours({StringHash("Sand"), StringHash("Oil")});
    EXPECT_EQ(absorbed, (std::set<StringHash>{StringHash("Sand")}));
    EXPECT_EQ(countOf(*grid, "Sand"), 0u);
    // The set passed here lists the types to keep, so the four walls stay. The empty set two lines
    // on keeps nothing and removes them.
    behaviour->removeNeighbours({StringHash("Wall")});
    EXPECT_EQ(countOf(*grid, "Wall"), 4u);
    behaviour->removeNeighbours({});
    EXPECT_EQ(countOf(*grid, "Wall"), 0u);
    EXPECT_EQ(typeAt(*grid, 5, 5), "Rock");

    // In a corner the outside particle counts as a neighbour and is never removed.
    Particle* corner = add(*grid, 0, 0, "Rock");
    // Three of the eight cells around (0, 0) lie inside the grid and are empty; the other five are
    // off the grid and each yields the outside particle.
    EXPECT_EQ(corner->getBehaviour()->getNeighbours().size(), 5u);
    corner->getBehaviour()->removeNeighbours({});
    EXPECT_EQ(grid->getParticle(0, UINT32_MAX), grid->getOutside());
    bool sawOutside = false;
    // A single draw need not return the outside particle, so one hit in 64 is enough. Excluding
    // its type leaves no candidate at all, hence nullptr on every draw.
    for (int i = 0; i < 64; ++i) {
        sawOutside = sawOutside || corner->getBehaviour()->getRandomNeighbour({}) == grid->getOutside();
        EXPECT_EQ(corner->getBehaviour()->getRandomNeighbour({StringHash("Outside")}), nullptr);
    }
    EXPECT_TRUE(sawOutside);
}

TEST_F(NeighbourHelperTest, SpawningCopyingAndReplacing)
{
    auto grid = makeGrid(10, 10);
    Particle* centre = add(*grid, 5, 5, "Rock");
    ParticleBehaviour* behaviour = centre->getBehaviour();
    behaviour->spawnInRandomNeighbours(StringHash("Smoke"), 0);
    EXPECT_EQ(countOf(*grid, "Smoke"), 0u);
    behaviour->spawnInRandomNeighbours(StringHash("Smoke"), 3);
    EXPECT_EQ(countOf(*grid, "Smoke"), 3u);
    // Three cells already hold Smoke, so the total ends at 8, the number of cells around the
    // centre, and not at 11.
    behaviour->spawnInRandomNeighbours(StringHash("Smoke"), 8);
    EXPECT_EQ(countOf(*grid, "Smoke"), 8u);
    behaviour->removeNeighbours({});
    // The return value is the number of copies made. Eight copies plus the centre give 9 Rock, and
    // a second call finds no free cell and returns 0.
    EXPECT_EQ(behaviour->copyIntoNeighbours(centre), 8);
    EXPECT_EQ(countOf(*grid, "Rock"), 9u);
    EXPECT_EQ(behaviour->copyIntoNeighbours(centre), 0);

    Particle* replaced = nullptr;
    // A call may replace nothing and return nullptr. Stopping at the first success means exactly
    // one Rock turns into Sand, which the count of 8 relies on.
    for (int i = 0; i < 64 && replaced == nullptr; ++i) {
        replaced = behaviour->replaceRandomNeighbour(StringHash("Rock"), StringHash("Sand"));
    }
    ASSERT_NE(replaced, nullptr);
    EXPECT_EQ(replaced->getType(), StringHash("Sand"));
    EXPECT_EQ(countOf(*grid, "Rock"), 8u);
    EXPECT_EQ(behaviour->replaceRandomNeighbour(StringHash("Oil"), StringHash("Sand")), nullptr);
}

TEST_F(NeighbourHelperTest, BurnNeedsHeatAboveTheThreshold)
{
    auto board = std::make_unique<GameBoard>();
    ASSERT_TRUE(board->reset(20, 20));
    Particle* wood = board->getGrid()->addParticle(10, 10, StringHash("Rock"));
    ASSERT_NE(wood, nullptr);
    board->getTemperature()->set(10, 10, 100.0f);
    // The heat equals the threshold, which must not be enough. The call is repeated because a
    // single refusal could also be chance.
    for (int i = 0; i < 50; ++i) {
        EXPECT_FALSE(wood->getBehaviour()->burn(100.0f, 2));
    }
    board->getTemperature()->set(10, 10, 100.5f);
    bool burned = false;
    // Stops at the first success, as the Smoke and Fire counts below hold for one burn only.
    for (int i = 0; i < 200 && !burned; ++i) {
        burned = wood->getBehaviour()->burn(100.0f, 2);
    }
    ASSERT_TRUE(burned);
    EXPECT_EQ(countOf(*board->getGrid(), "Smoke"), 2u);
    EXPECT_EQ(countOf(*board->getGrid(), "Fire"), 6u);
}

TEST_F(NeighbourHelperTest, SettleSlidesOffPilesAndSkipsMovingParticles)
{
    auto grid = makeGrid(10, 10);
    add(*grid, 5, 0, "Rock");
    Particle* top = add(*grid, 5, 1, "Sand");
    add(*grid, 4, 0, "Rock"); // the left side is blocked below: only the right slope is free
    add(*grid, 6, 0, "Rock");
    top->setVelocity(0.0f, -0.5f);
    // Draws the number that follows seed 3, then seeds again before settle runs. If the next draw
    // still matches, settle returned for the moving grain without using up a random number.
    qz::tools::srand(3);
    const int expected = qz::tools::rand();
    qz::tools::srand(3);
    EXPECT_FALSE(top->getBehaviour()->settle(0.2f));
    EXPECT_EQ(qz::tools::rand(), expected);

    // A grain on a one-wide step slides down the free diagonal when one lies there.
    auto pile = makeGrid(10, 10);
    add(*pile, 5, 0, "Rock");
    add(*pile, 5, 1, "Rock");
    // The grain sits on a column two high, with (4, 1) and (6, 1) free and rock beneath both.
    // Either slope is valid, so the test accepts x = 4 or 6 but insists on y = 1.
    Particle* grain = add(*pile, 5, 2, "Sand");
    add(*pile, 6, 0, "Rock");
    add(*pile, 4, 0, "Rock");
    bool moved = false;
    for (int i = 0; i < 400 && !moved; ++i) {
        moved = grain->getBehaviour()->settle(0.2f);
    }
    ASSERT_TRUE(moved);
    EXPECT_EQ(grain->cell.y, 1u);
    EXPECT_TRUE(grain->cell.x == 4 || grain->cell.x == 6);
}

} // namespace
