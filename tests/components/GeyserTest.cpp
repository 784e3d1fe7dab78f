#include <string>

#include <gtest/gtest.h>

#include "DisastersTestSupport.h"
#include "components/disasters/Component_Geyser.h"
#include "world/TemperatureBehaviour.h"

namespace {

using reactiontest::componentOf;

// A geyser of 6 x 3 cells standing at (20, 10) on a 40 x 60 board; the search area is the 20
// columns 13 ... 32 of the rows 12 down to 1 (its middle row is 11).
class DisastersTestGeyser : public disastertest::DisasterBoard {
protected:
    void SetUp() override
    {
        boardWidth = 40;
        boardHeight = 60;
        DisasterBoard::SetUp();
        addTemplate(R"({"type": "Spring", "components": [{"type": "HitBox", "rect": [0, 0, 6, 3]},
            {"type": "Geyser", "_minMaxAbsorbParticleTime": [0.05, 0.05], "_emitOffset": [0, 3], "_heatTemp": 500}]})");
    }
    Component_Geyser* spring()
    {
        Entity* entity = place("Spring", 20.0f, 10.0f);
        return componentOf<Component_Geyser>(*entity, "Geyser");
    }
    // Steps until the geyser erupts; the steps taken (-1: not within ten seconds).
    int untilBurst(Component_Geyser* geyser)
    {
        for (int i = 0; i < 600; ++i) {
            if (geyser->getState() == Component_Geyser::State::Bursting) return i;
            step();
        }
        return -1;
    }
};

// The eruption starts on the 11th fluid cell; fluids not listed and immovable ones stay.
TEST_F(DisastersTestGeyser, EruptsOnTheEleventhFluidCell)
{
    paint(15, 1, 30, 1, "Water"); // 16 cells in the lowest row it searches
    paint(15, 2, 30, 2, "Lava");  // not a fluid it drinks
    Component_Geyser* geyser = spring();
    ASSERT_GE(untilBurst(geyser), 0);
    EXPECT_EQ(geyser->burstParticleSum, 11);
    EXPECT_EQ(cellsOf("Water").size(), 16u - 11u);
    EXPECT_EQ(cellsOf("Lava").size(), 16u);
    ASSERT_EQ(geyser->burstParticleCount.size(), 1u);
    EXPECT_EQ(geyser->burstParticleCount[0].first, StringHash("Steam"));
    EXPECT_EQ(geyser->pickBurstElement(), StringHash("Steam"));
}

// With nothing to drink it erupts with steam after 10 x the absorb interval.
TEST_F(DisastersTestGeyser, EruptsWithSteamWhenDry)
{
    Component_Geyser* geyser = spring();
    EXPECT_FLOAT_EQ(geyser->getWaitingLimit(), 0.5f);
    const int steps = untilBurst(geyser);
    EXPECT_NEAR(steps, 31, 2);
    EXPECT_EQ(geyser->pickBurstElement(), StringHash("Steam"));
}

// The default jet: 48 rows whose half widths grow by one every five rows up to 10; the cells on
// the jet's axis above the geyser get hot during the eruption.
TEST_F(DisastersTestGeyser, TheJetHasItsShapeAndHeatsItsAxis)
{
    Component_Geyser* geyser = spring();
    const std::vector<int32_t>& shape = geyser->getJetShape();
    ASSERT_EQ(shape.size(), 48u);
    EXPECT_EQ(shape[0], 1);
    EXPECT_EQ(shape[5], 2);
    EXPECT_EQ(shape.back(), 10);
    board->getTemperature()->set(23, 14, 20.0f);
    ASSERT_GE(untilBurst(geyser), 0);
    for (int i = 0; i < 40; ++i) step();
    EXPECT_GT(board->getTemperature()->get(23, 14), 450.0f);
}

} // namespace
