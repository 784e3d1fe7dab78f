/*
 * Checks elements that act when a pulse head lies on or beside them: one heats, one cools, one
 * drains liquids. Each test writes a head into the electro field, steps the element's rule, and
 * reads the result from temperatures, neighbouring cells, glow or events. The tests do not advance
 * the electro field themselves, so they remove a head by hand when power should end.
 */
#include <memory>
#include <string>

#include "elements/EffectorBehaviours.h"
#include "elements/ElectroField.h"
#include "foundation/JSONNode.h"
#include "tests/elements/ElementBoardFixture.h"

using elementtest::ElementBoard;
using qz::tools::JSONNode;

class Effectors : public ElementBoard {
protected:
    void SetUp() override
    {
        ElementBoard::SetUp();
        electro = board->getElectroField();
    }
    void head(uint32_t x, uint32_t y) { elementtest::headAt(*electro, x, y); }
    void clearHead(uint32_t x, uint32_t y) { electro->setCell(x, y, ElectroCell::Empty); }

    ElectroField* electro = nullptr;
};

TEST_F(Effectors, HeaterWorksOnlyOnPoweredSteps)
{
    Particle* heater = put(10, 10, "E.Heater");
    const float before = field->get(10, 10);
    EXPECT_TRUE(step(heater));
    EXPECT_FLOAT_EQ(field->get(10, 10), before);
    head(10, 11);
    EXPECT_FALSE(step(heater));
    EXPECT_FLOAT_EQ(field->get(10, 10), before + tweak("Heater Temp"));
    // The cast truncates: 0.75 * 255 = 191.25 becomes 191.
    EXPECT_EQ(heater->glowStrength, uint8_t(0.75f * 255.0f));
    clearHead(10, 11);
    EXPECT_TRUE(step(heater));
    EXPECT_EQ(heater->glowStrength, 0);
}

TEST_F(Effectors, CoolerKeepsCoolingForItsPeriodInWholeSteps)
{
    const float period = tweak("E.Cooler Period");
    ASSERT_GE(period, 1.0f);
    EXPECT_EQ(period, float(int(period))) << "the period counts whole steps";
    Particle* cooler = put(10, 10, "E.Cooler");
    head(9, 10);
    int cooling = 0;
    // The head is gone after the first step, so further cooling comes from the period alone. The
    // powered step counts too: a period of 5 would cool at s = 0 to 4. The period must stay below
    // 40 for the count to show that cooling ends.
    for (int s = 0; s < 40; ++s) {
        if (!step(cooler)) ++cooling;
        if (s == 0) clearHead(9, 10);
    }
    EXPECT_EQ(cooling, int(period));

    // A board without the tweak: period 0, never cools.
    board->getTweaks().setValue("E.Cooler Period", 0.0f);
    Particle* idle = put(20, 20, "E.Cooler");
    head(20, 21);
    EXPECT_TRUE(step(idle));
}

TEST_F(Effectors, OpenDrainSwallowsLiquidsOncePerElementAndClosedDrainNothing)
{
    Particle* drain = put(10, 10, "E.Drain");
    const char* around[] = {"Water", "Oil", "Water", "Oil", "Sand", "Water", "Oil", "Water"};
    int i = 0;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            // The index advances only off the centre, so the eight names fill the ring around the
            // drain: four Water, three Oil and one Sand.
            if (dx != 0 || dy != 0) put(uint32_t(10 + dx), uint32_t(10 + dy), around[i++]);
        }
    }
    elementtest::GameEvents events;
    EXPECT_TRUE(step(drain)); // closed
    EXPECT_EQ(typeAt(9, 9), "Water");
    elementtest::headAt(*electro, 10, 10);
    EXPECT_TRUE(step(drain)); // opens and drains
    electro->setCell(10, 10, ElectroCell::Empty);
    EXPECT_TRUE(dynamic_cast<EDrainBehaviour*>(drain->getBehaviour())->state);
    int left = 0;
    for (int dy = -1; dy <= 1; ++dy) {
        // The centre is left out because the drain itself stands there.
        for (int dx = -1; dx <= 1; ++dx) left += (dx || dy) && !typeAt(uint32_t(10 + dx), uint32_t(10 + dy)).empty();
    }
    EXPECT_EQ(left, 1); // the sand
    // Four waters vanish in one step but post a single event.
    EXPECT_EQ(events.count("drained_Water"), 1);
    EXPECT_EQ(events.count("drained_Oil"), 1);
    std::unique_ptr<JSONNode> saved(drain->getBehaviour()->serialize());
    EXPECT_EQ(saved->get("state")->as_int(), 1);
}
