/*
 * Places gas particles on the fixture's board, steps them one by one and checks the cell, colour
 * or type they end up with. Free cells in the column above decide how far steam gets in one step;
 * with none in reach it drifts or stays. The smoke test shortens the particle's life through its
 * behaviour, so a few steps run from fade to removal.
 */
#include "elements/SmokeBehaviours.h"
#include "tests/elements/ElementBoardFixture.h"

using elementtest::ElementBoard;

class Gases : public ElementBoard {};

TEST_F(Gases, SteamBubblesUpThroughWaterOrDrifts)
{
    Particle* steam = put(5, 5, "Steam");
    for (uint32_t y = 6; y <= 8; ++y) put(5, y, "Water");
    EXPECT_FALSE(step(steam));
    // Water fills rows 6 to 8, so a single step carries the steam from row 5 to row 9, the first
    // free cell.
    EXPECT_EQ(steam->cell.y, 9u);
    EXPECT_EQ(typeAt(5, 5), "");

    // Water up to the top row: no free cell, so it drifts (or stays when boxed).
    for (uint32_t y = 1; y < 32; ++y) put(10, y, "Water");
    Particle* under = put(10, 0, "Steam");
    put(9, 0, "Wall");
    put(11, 0, "Wall");
    put(9, 1, "Wall");
    put(11, 1, "Wall");
    for (int i = 0; i < 50; ++i) step(under);
    EXPECT_EQ(under->cell.y, 0u);
    EXPECT_EQ(under->cell.x, 10u);

    // Water capped by another element: the bubble does not pass it to the free cells above.
    Particle* capped = put(15, 5, "Steam");
    for (uint32_t y = 6; y <= 9; ++y) put(15, y, "Water");
    put(15, 10, "Sand");
    EXPECT_FALSE(step(capped));
    EXPECT_LT(capped->cell.y, 10u);
    EXPECT_EQ(typeAt(15, 11), "");

    Particle* cold = put(20, 20, "Steam");
    EXPECT_FLOAT_EQ(cold->getLowThreshold(), tweak("Steam -> Water"));
    cold->onTemperatureTransition(tweak("Steam -> Water") - 1);
    EXPECT_EQ(typeAt(20, 20), "Water");
}

TEST_F(Gases, SteamAndSmogRiseMostly)
{
    for (const char* gas : {"Steam", "Smog"}) {
        SCOPED_TRACE(gas);
        grid->clear();
        Particle* p = put(16, 2, gas);
        for (int i = 0; i < 40; ++i) EXPECT_FALSE(step(p));
        // Forty steps must gain at least seven rows, from 2 to 9; the others may go into drifting.
        EXPECT_GT(p->cell.y, 8u);
    }
}

TEST_F(Gases, SmokeFadesAndIsGoneAfterItsLife)
{
    Particle* smoke = put(16, 2, "Smoke");
    auto* rule = dynamic_cast<SmokeBehaviour*>(smoke->getBehaviour());
    ASSERT_NE(rule, nullptr);
    rule->lifetime = 10;
    rule->totalLifetime = 10;
    step(smoke);
    EXPECT_EQ(smoke->color.a, 180);
    EXPECT_EQ(smoke->cell.y, 3u);
    for (int i = 0; i < 9; ++i) step(smoke);
    // One step above and nine here make ten, the whole life; the type goes with the eleventh.
    EXPECT_TRUE(smoke->hasType());
    step(smoke);
    EXPECT_FALSE(smoke->hasType());
}
