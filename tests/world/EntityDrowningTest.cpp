// Drowning and particle-destroying entities on a board with particles.
#include <gtest/gtest.h>

#include "entities/Component_Defense.h"
#include "entities/Component_Removal.h"
#include "entities/StandInComponents.h"
#include "support/ParticleTestElements.h"
#include "world/ParticleGrid.h"

using namespace entitytest;

namespace {

// Each entity type here differs in what it carries: Swimmer can drown and has health, Fish can
// drown but has no Defense, and Digger removes particles. The tests place one of them, fill or
// empty cells around it, and step or dispatch events by hand.
class DrowningFixture : public BoardWithEntities {
protected:
    void SetUp() override
    {
        testsupport::useTestElements();
        BoardWithEntities::SetUp();
        // The Swimmer has 3 s of air and 1 s between hits, and counts as submerged once the
        // covered cells divided by its box area reach 1. With invulnTime at 0, a hit cannot shield
        // it from the next one.
        addTemplate(R"({"type": "Swimmer", "components": [{"type": "TestProbe", "boxW": 2, "boxH": 2},
            {"type": "Drown", "maxDrownTime": 3, "respiteTime": 1, "_percentage": 1},
            {"type": "Defense", "maxHealth": 10, "invulnTime": 0, "_invulnCount": 0, "stunTime": 0}]})");
        addTemplate(R"({"type": "Fish", "components": [{"type": "TestProbe", "boxW": 2, "boxH": 2},
            {"type": "Drown", "maxDrownTime": 1.9}]})");
        addTemplate(R"({"type": "Digger", "components": [{"type": "TestProbe", "boxW": 2, "boxH": 2},
            {"type": "DestroyParticles"}]})");
    }
    // Both corners are inclusive, so flood(10, 10, 12, 12) fills 3 x 3 = 9 cells.
    void flood(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1)
    {
        for (uint32_t y = y0; y <= y1; ++y)
            for (uint32_t x = x0; x <= x1; ++x) board->getGrid()->addParticle(x, y, StringHash("Water"));
    }
    void drain(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1)
    {
        for (uint32_t y = y0; y <= y1; ++y)
            for (uint32_t x = x0; x <= x1; ++x) board->getGrid()->removeParticleAt(x, y);
    }
};

TEST_F(DrowningFixture, TheBlockOfABoxHasOneMoreColumnAndRow)
{
    Entity* swimmer = place("Swimmer", 10, 10);
    auto* drown = componentOf<Component_Drown>(*swimmer, "Drown");
    flood(10, 10, 12, 12); // 9 cells over a box of 4: ratio 2.25
    // The ratio is 2.25 in each row. Normally the entity is submerged when ratio >= percentage, so
    // 2.25 passes and 2.3 does not; inversed, it is when ratio <= percentage, so 2.25 and 2.3 pass
    // and 2.0 does not. Equality counts both ways, and 2.25 is exact in binary, so comparing it is
    // reliable.
    const struct {
        float percentage;
        bool inversed, submerged;
    } rows[] = {{2.25f, false, true}, {2.3f, false, false}, {2.3f, true, true},
                {0.0f, false, true},  {2.25f, true, true},  {2.0f, true, false}};
    for (const auto& row : rows) {
        drown->percentage = row.percentage;
        drown->inversed = row.inversed;
        EXPECT_EQ(drown->isSubmerged(), row.submerged) << row.percentage << (row.inversed ? " inversed" : "");
    }
    drain(10, 10, 12, 12);
    drown->percentage = 0.0f;
    drown->inversed = true;
    EXPECT_TRUE(drown->isSubmerged()) << "inversed with no percentage: only where nothing covers it";
    // One cell in the far corner of the block gives 1 / 4 = 0.25, which is already above 0.
    flood(12, 12, 12, 12);
    EXPECT_FALSE(drown->isSubmerged());
}

TEST_F(DrowningFixture, HitsComeAfterTheAirRunsOutThenEveryRespite)
{
    Entity* swimmer = place("Swimmer", 10, 10);
    auto* drown = componentOf<Component_Drown>(*swimmer, "Drown");
    auto* defense = componentOf<Component_Defense>(*swimmer, "Defense");
    ASSERT_EQ(drown->maxDrownTime, 3.0f);
    // Starts the air count at zero, so that step 1 of the loop is the first 0.125 s under water.
    drown->currentDrownTime = 0.0f;
    flood(10, 10, 12, 12);
    std::vector<int> hitSteps;
    float health = defense->getHealth();
    // After 24 steps the time is exactly 3.0, which is not yet over the limit; step 25 makes it
    // 3.125 and brings the first hit. The next ones follow 8 steps, or 1 s, apart. A step of 0.125
    // adds up without rounding, which keeps these numbers exact.
    for (int i = 1; i <= 41; ++i) {
        step(0.125f);
        if (defense->getHealth() < health) hitSteps.push_back(i);
        health = defense->getHealth();
    }
    EXPECT_EQ(hitSteps, (std::vector<int>{25, 33, 41}));
    EXPECT_EQ(defense->getHealth(), 7.0f);

    // Out of the water the air used in one second comes back in 1 / 2.4 s.
    drown->currentDrownTime = 1.0f;
    drain(10, 10, 12, 12);
    // Each step gives back 0.125 * 2.4 = 0.3, so the value goes 1.0, 0.7, 0.4, 0.1. A fourth step
    // would reach -0.2 and is held at 0.
    for (int i = 0; i < 3; ++i) step(0.125f);
    EXPECT_NEAR(drown->currentDrownTime, 0.1f, 1e-5);
    EXPECT_FALSE(drown->drowning);
    step(0.125f);
    EXPECT_EQ(drown->currentDrownTime, 0.0f);

    drown->currentDrownTime = 2.0f;
    swimmer->dispatch(EntityEvent(entity_events::exitVehicle));
    EXPECT_EQ(drown->currentDrownTime, 0.0f);
}

TEST_F(DrowningFixture, WithoutDefenseTheDrownedEntityIsRemovedAndASubCellBoxCountsAsOneCell)
{
    Entity* fish = place("Fish", 30, 30);
    auto* drown = componentOf<Component_Drown>(*fish, "Drown");
    EXPECT_EQ(drown->maxDrownTime, 1.0f) << "read as a whole number";
    RemovalRecorder removals;
    removals.watch(fish);
    drown->currentDrownTime = 0.0f;
    // Eight steps reach exactly 1.0, which does not exceed the limit; the ninth does, and with no
    // Defense to take a hit the entity is removed.
    for (int i = 0; i < 8; ++i) step(0.125f); // no percentage: submerged anywhere
    EXPECT_TRUE(removals.seen.empty());
    step(0.125f);
    ASSERT_FALSE(removals.seen.empty());
    EXPECT_EQ(removals.seen[0].cause, removal_causes::died);

    Entity* tiny = place("Fish", 40, 40);
    tiny->setSize(0.5f, 0.5f);
    auto* small = componentOf<Component_Drown>(*tiny, "Drown");
    small->percentage = 1.0f;
    flood(40, 40, 40, 40);
    EXPECT_TRUE(small->isSubmerged());
}

TEST_F(DrowningFixture, DestroyParticlesRemovesTheParticleItTouches)
{
    Entity* digger = place("Digger", 5, 5);
    flood(8, 5, 8, 5);
    Particle* water = board->getGrid()->getParticle(8, 5);
    ASSERT_NE(water, nullptr);
    // The contact is built by hand, since the water at x = 8 lies beyond the digger's box and
    // nothing is stepped here. The particle is gone as soon as dispatch returns.
    EventCollision collision;
    collision.particle = water;
    collision.side = EventCollision::Right;
    digger->dispatch(collision);
    EXPECT_EQ(board->getGrid()->getParticle(8, 5), nullptr);
    collision.particle = nullptr;
    collision.other = digger;
    digger->dispatch(collision); // entities are left alone
    EXPECT_EQ(countOf("Digger"), 1u);
}

} // namespace
