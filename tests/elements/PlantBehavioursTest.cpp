#include <algorithm>
#include <string>

#include "elements/PlantBehaviours.h"
#include "tests/elements/ElementBoardFixture.h"

using elementtest::ElementBoard;

class Plants : public ElementBoard {
protected:
    int around(uint32_t x, uint32_t y, const char* type) const
    {
        int n = 0;
        for (const auto& d : kNeighbour8) n += typeAt(x + d[0], y + d[1]) == type ? 1 : 0;
        return n;
    }
    void clearAround(uint32_t x, uint32_t y)
    {
        for (const auto& d : kNeighbour8) grid->removeParticleAt(x + d[0], y + d[1]);
    }
};

// Foliage burns above 300 degrees, wood above "Wood Burn": never at the limit itself, about
// one step in eight above it, with two puffs of smoke (foliage) or five (wood) and fire in
// every other free cell around.
TEST_F(Plants, PlantsAndWoodCatchFireOnlyAboveTheirBurningTemperature)
{
    struct Case {
        const char* element;
        float limit;
        int smoke;
    };
    const Case cases[] = {
        {"Folliage", 300.0f, 2},
        {"Wood", tweak("Wood Burn"), 5},
        {"WoodBroken", tweak("Wood Burn"), 5},
    };
    ASSERT_GT(tweak("Wood Burn"), 0.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        grid->clear();
        Particle* plant = put(10, 10, c.element);
        EXPECT_FLOAT_EQ(plant->getHighThreshold(), c.limit);
        EXPECT_TRUE(step(plant)) << "a plant rests";

        field->set(10, 10, c.limit);
        for (int i = 0; i < 300; ++i) plant->onTemperatureTransition(c.limit);
        EXPECT_EQ(typeAt(10, 10), c.element);
        EXPECT_EQ(around(10, 10, "Fire"), 0) << "not at the limit itself";

        field->set(10, 10, c.limit + 1.0f);
        int steps = 0;
        while (around(10, 10, "Fire") == 0 && steps < 300) {
            plant->onTemperatureTransition(c.limit + 1.0f);
            ++steps;
        }
        EXPECT_GT(steps, 1) << "by chance, not at once";
        EXPECT_EQ(around(10, 10, "Smoke"), c.smoke);
        EXPECT_EQ(around(10, 10, "Fire"), 8 - c.smoke);
    }
}

TEST_F(Plants, HotWoodKeepsBurningUntilItIsGone)
{
    // Each burn takes the wood with one chance in 32: it burns many times on average.
    int mostBurns = 0;
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        grid->clear();
        qz::tools::srand(seed);
        Particle* wood = put(10, 10, "Wood");
        field->set(10, 10, tweak("Wood Burn") + 50.0f);
        int burns = 0;
        int steps = 0;
        while (typeAt(10, 10) == "Wood" && steps < 5000) {
            wood->onTemperatureTransition(tweak("Wood Burn") + 50.0f);
            if (around(10, 10, "Fire") > 0) {
                ++burns;
                clearAround(10, 10);
            }
            ++steps;
        }
        EXPECT_EQ(typeAt(10, 10), "") << "gone after " << steps << " steps";
        mostBurns = std::max(mostBurns, burns);
    }
    EXPECT_GT(mostBurns, 3) << "it burns on and on before it goes";
}

// On a stepped board fire beside wood heats it until the wood burns.
TEST_F(Plants, FireBesideWoodSetsItAlight)
{
    for (uint32_t x = 8; x <= 14; ++x)
        for (uint32_t y = 0; y <= 4; ++y) put(x, y, "Wood");
    const auto countWood = [&] {
        int n = 0;
        for (uint32_t x = 8; x <= 14; ++x)
            for (uint32_t y = 0; y <= 4; ++y) n += typeAt(x, y) == "Wood" ? 1 : 0;
        return n;
    };
    for (uint32_t x = 8; x <= 14; ++x) put(x, 5, "Fire");
    for (int i = 0; i < 22 * 20 && countWood() == 35; ++i) {
        for (uint32_t x = 8; x <= 14; ++x) {
            if (typeAt(x, 5).empty()) grid->addParticle(x, 5, "Fire");
        }
        board->update(1.0f / 22.0f);
    }
    EXPECT_LT(countWood(), 35);
}

// Heat reaches wood only through the temperature field's exchange between neighbouring cells:
// a flame heats its own cell and rises. A stroke of fire lying on the wood (two rows, as the
// brush paints) lights it; the same stroke with two empty rows between them rises away and
// leaves the wood below its burning temperature.
TEST_F(Plants, AStrokeOfFireOnWoodLightsItButOneTwoRowsHigherRisesAway)
{
    struct Case {
        uint32_t gap;
        bool burns;
    };
    for (const Case& c : {Case{0, true}, Case{2, false}}) {
        SCOPED_TRACE(c.gap);
        board->reset(32, 32);
        grid = board->getGrid();
        field = board->getTemperature();
        for (uint32_t x = 8; x <= 20; ++x)
            for (uint32_t y = 0; y <= 4; ++y) put(x, y, "Wood");
        for (uint32_t x = 8; x <= 20; ++x)
            for (uint32_t y = 5 + c.gap; y <= 6 + c.gap; ++y) put(x, y, "Fire");
        float hottest = 0.0f;
        for (int i = 0; i < 22 * 15; ++i) {
            board->update(1.0f / 22.0f);
            for (uint32_t x = 8; x <= 20; ++x) hottest = std::max(hottest, field->get(x, 4));
        }
        int wood = 0;
        for (uint32_t x = 8; x <= 20; ++x)
            for (uint32_t y = 0; y <= 4; ++y) wood += typeAt(x, y) == "Wood" ? 1 : 0;
        if (c.burns) {
            EXPECT_LT(wood, 65) << "the wood under the flames burns";
        } else {
            EXPECT_EQ(wood, 65) << "flames rising two rows above the wood do not reach it";
            EXPECT_LT(hottest, tweak("Wood Burn"));
        }
    }
}
