/*
 * Checks how a spawner component turns elapsed time into bursts of particles on the board's grid.
 * The fixture registers three entity types: a working Fountain, a Dry one without chances and an
 * Odd one with malformed settings. Tests drive the component directly through update or burst and
 * then count the particles in a rectangle of cells. Where an element is drawn at random, a fixed
 * seed, a tolerance or a check that holds for each outcome keeps the result predictable.
 */
#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "StandInComponents.h"
#include "entities/Component_ParticleSpawner.h"
#include "foundation/Random.h"
#include "support/ParticleTestElements.h"
#include "world/GameBoard.h"
#include "world/Particle.h"
#include "world/ParticleGrid.h"

using namespace entitytest;

namespace {

class SpawnerFixture : public BoardWithEntities {
protected:
    void SetUp() override
    {
        testsupport::useTestElements();
        BoardWithEntities::SetUp();
        // The spawn area is x, y, width and height as fractions of the entity's box, so [0, 0, 1,
        // 1] covers its 4 x 2 cells.
        addTemplate(R"({"type": "Fountain", "components": [{"type": "TestProbe", "boxW": 4, "boxH": 2},
            {"type": "ParticleSpawner", "spawnInterval": 0.5, "spawnCount": 1,
             "spawnChances": [["Water", 3], ["Sand", 1]], "_spawnArea": [0, 0, 1, 1]}]})");
        addTemplate(R"({"type": "Dry", "components": [{"type": "TestProbe", "boxW": 4, "boxH": 2},
            {"type": "ParticleSpawner", "spawnInterval": 0, "spawnCount": 20, "spawnChances": []}]})");
        // Each setting is off in its own way: a count above 255, a weight that is no number, and
        // one element named twice.
        addTemplate(R"({"type": "Odd", "components": [{"type": "TestProbe", "boxW": 4, "boxH": 2},
            {"type": "ParticleSpawner", "spawnInterval": 0, "spawnCount": 260,
             "spawnChances": [["Water", "many"], ["Sand", 1], ["Sand", 2]]}]})");
    }
    // Elements on the cells of a rectangle, by name.
    std::map<std::string, int> countIn(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) const
    {
        // The upper bounds are exclusive, and empty cells are left out, so an element that is
        // absent has no key at all.
        std::map<std::string, int> found;
        for (uint32_t y = y0; y < y1; ++y)
            for (uint32_t x = x0; x < x1; ++x)
                if (const Particle* p = board->getGrid()->getParticle(x, y); p != nullptr) ++found[p->getType().text()];
        return found;
    }
    int totalIn(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) const
    {
        int total = 0;
        for (const auto& [name, count] : countIn(x0, y0, x1, y1)) total += count;
        return total;
    }
};

TEST_F(SpawnerFixture, ABurstFallsOnlyPastTheIntervalOnePerStepKeepingTheRest)
{
    auto* spawner = Component_ParticleSpawner::getFrom(place("Fountain", 10, 10));
    ASSERT_NE(spawner, nullptr);
    // The second step lands exactly on 0.5 and must not burst: the interval has to be exceeded,
    // not just reached.
    const float steps[] = {0.25f, 0.25f, 0.25f, 1.3f, 0.0f};
    const int bursts[] = {0, 0, 1, 2, 3};
    for (int i = 0; i < 5; ++i) {
        spawner->update(steps[i]);
        // A burst adds at most one particle here, so the count stands for the number of bursts as
        // long as each lands on a free cell.
        EXPECT_EQ(totalIn(10, 10, 14, 12), bursts[i]) << "after step " << i + 1;
    }
    // 0.75 - 0.5 + 1.3 - 0.5 = 1.05 is kept, so the empty step still bursts and keeps 0.55.
    EXPECT_NEAR(spawner->elapsedTime, 0.55f, 1e-5f);
    for (const auto& [name, count] : countIn(0, 0, 100, 60)) {
        EXPECT_TRUE(name == "Water" || name == "Sand") << name;
    }
    EXPECT_EQ(totalIn(0, 0, 100, 60), totalIn(10, 10, 14, 12)) << "only inside the entity box";
}

TEST_F(SpawnerFixture, WeightsGiveAboutThreeWaterForEachSand)
{
    auto* spawner = Component_ParticleSpawner::getFrom(place("Fountain", 10, 10));
    EXPECT_FLOAT_EQ(spawner->totalWeight, 4.0f);
    qz::tools::srand(777);
    std::map<std::string, int> picked;
    for (int i = 0; i < 4000; ++i) {
        const float r = static_cast<float>(qz::tools::rand()) / qz::tools::RAND_MAX_VALUE * spawner->totalWeight;
        ++picked[spawner->pick(r).text()];
    }
    // Three quarters of 4000 draws is 3000, with a standard deviation of about 27, so 120 leaves
    // more than four of them.
    EXPECT_NEAR(picked["Water"], 3000, 120);
    EXPECT_NEAR(picked["Sand"], 1000, 120);
    EXPECT_EQ(picked.size(), 2u);
    EXPECT_EQ(std::string(spawner->pick(4.5f).text()), "Water") << "beyond the sum: the largest weight";

    // A whole board's worth of bursts shows the same share among placed particles.
    spawner->spawnArea[0] = -2.5f; // the box reaches 0..99 wide
    spawner->spawnArea[2] = 25.0f;
    // Vertically the same: 10 - 5 * 2 = 0 and 30 * 2 = 60 rows, the full height of the board.
    spawner->spawnArea[1] = -5.0f;
    spawner->spawnArea[3] = 30.0f;
    spawner->spawnCount = 200;
    // 4000 attempts meet 6000 cells, so many hit a taken one. Skipping does not depend on the
    // element drawn, which keeps the ratio near 3.
    for (int i = 0; i < 20; ++i) spawner->burst();
    const auto placed = countIn(0, 0, 100, 60);
    const double water = placed.count("Water") ? placed.at("Water") : 0;
    const double sand = placed.count("Sand") ? placed.at("Sand") : 0;
    // Guards the division below.
    ASSERT_GT(sand, 0.0);
    EXPECT_NEAR(water / sand, 3.0, 0.4);
}

TEST_F(SpawnerFixture, OccupiedAndOffBoardCellsAreSkipped)
{
    Entity* fountain = place("Fountain", 97, 57); // the box reaches past the right and top edges
    auto* spawner = Component_ParticleSpawner::getFrom(fountain);
    for (uint32_t x = 97; x < 100; ++x) board->getGrid()->addParticle(x, 57, StringHash("Rock"));
    spawner->spawnCount = 100;
    spawner->burst();
    const auto found = countIn(97, 57, 100, 60);
    EXPECT_EQ(found.at("Rock"), 3) << "taken cells keep what they had";
    EXPECT_LE(totalIn(97, 57, 100, 60), 9);
    // Row 57 was filled with Rock beforehand, so whatever stands above it came from the burst.
    EXPECT_GT(totalIn(97, 58, 100, 60), 0);
}

TEST_F(SpawnerFixture, TwoFacingChangesRestoreTheArea)
{
    auto* spawner = Component_ParticleSpawner::getFrom(place("Fountain", 10, 10));
    // The first area is its own mirror image; the other two reveal a wrong formula. For the
    // second, 1 - 0.75 - 0.5 = -0.25, and mirrored again 1 + 0.25 - 0.5 = 0.75.
    const float areas[][4] = {{0.0f, 0.0f, 1.0f, 1.0f}, {0.75f, 0.25f, 0.5f, 0.5f}, {-0.5f, 0.0f, 0.25f, 1.0f}};
    for (const auto& area : areas) {
        std::copy(area, area + 4, spawner->spawnArea);
        spawner->setFacingRight(false);
        EXPECT_FLOAT_EQ(spawner->spawnArea[0], 1.0f - area[0] - area[2]);
        spawner->setFacingRight(false); // no change
        EXPECT_FLOAT_EQ(spawner->spawnArea[0], 1.0f - area[0] - area[2]);
        // Also leaves the spawner facing right, which the next area relies on.
        spawner->setFacingRight(true);
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(spawner->spawnArea[i], area[i]);
    }
}

TEST_F(SpawnerFixture, TheSpawnerSwitchesItselfOffAfterItsLifetime)
{
    auto* spawner = Component_ParticleSpawner::getFrom(place("Fountain", 10, 10));
    EXPECT_FLOAT_EQ(spawner->lifetime, 31536000.0f) << "a year by default";
    spawner->lifetime = 1.0f;
    spawner->update(0.6f);
    EXPECT_TRUE(spawner->isEnabled());
    spawner->update(0.6f);
    EXPECT_FALSE(spawner->isEnabled());
    // The lifetime is subtracted when it runs out: 0.6 + 0.6 - 1.0 = 0.2.
    EXPECT_NEAR(spawner->lifetimeTimer, 0.2f, 1e-5f);
}

TEST_F(SpawnerFixture, BadChancesEmitNothingOrCountZeroAndTheSettingsSurviveSaving)
{
    auto* dry = Component_ParticleSpawner::getFrom(place("Dry", 10, 10));
    // With an interval of 0 a step of 0.1 is already enough for a burst, so the empty board is due
    // to the missing chances, not to the timer.
    dry->update(0.1f);
    EXPECT_EQ(totalIn(0, 0, 100, 60), 0) << "no chances, no particles";

    auto* odd = Component_ParticleSpawner::getFrom(place("Odd", 30, 10));
    EXPECT_EQ(odd->spawnCount, 4) << "kept modulo 256";
    ASSERT_EQ(odd->spawnChances.size(), 2u);
    EXPECT_FLOAT_EQ(odd->totalWeight, 2.0f) << "no number counts 0, a repeated name keeps the last";
    odd->update(0.1f);
    // Water is still listed, but a weight of 0 must keep it from being drawn.
    EXPECT_EQ(countIn(30, 10, 34, 12).count("Water"), 0u);

    auto* fountain = Component_ParticleSpawner::getFrom(place("Fountain", 50, 10));
    fountain->setFacingRight(false);
    fountain->spawnArea[2] = 0.5f;
    // 0.3 stays below the interval of 0.5, so both timers are saved with the whole step in them.
    fountain->update(0.3f);
    std::unique_ptr<JSONNode> saved(fountain->serialize());
    auto* loaded = Component_ParticleSpawner::getFrom(place("Fountain", 60, 10));
    ASSERT_TRUE(loaded->deserialize(saved.get()));
    EXPECT_FALSE(loaded->facingRight);
    EXPECT_FLOAT_EQ(loaded->spawnArea[2], 0.5f);
    EXPECT_FLOAT_EQ(loaded->elapsedTime, 0.3f);
    EXPECT_FLOAT_EQ(loaded->lifetimeTimer, 0.3f);
    // The component already held its template's chances before this read; still 4 and 2 entries
    // show that reading replaces them instead of adding to them.
    EXPECT_FLOAT_EQ(loaded->totalWeight, 4.0f);
    EXPECT_EQ(loaded->spawnChances.size(), 2u);
}

} // namespace
