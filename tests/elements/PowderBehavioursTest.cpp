/*
 * Puts single grains on a small board, steps them or hands them a temperature directly, and checks
 * the element, velocity or field value that results. Row 0 is the bottom and y grows upwards, so a
 * falling grain has a negative y velocity. A step that returns true means the grain rests, false
 * that it stays active. Results are read back by cell with typeAt, because a change of element or
 * a landing can leave something else, or nothing, where the grain was.
 */
#include <memory>

#include "elements/PowderBehaviours.h"
#include "foundation/JSONNode.h"
#include "tests/elements/ElementBoardFixture.h"

using elementtest::ElementBoard;
using qz::tools::JSONNode;

class Powders : public ElementBoard {};

struct MeltCase {
    const char* element;
    const char* thresholdTweak;
    float offset; // temperature handed over, relative to the threshold
    const char* becomes;
};

TEST_F(Powders, HeatChangesTheElementAboveItsThreshold)
{
    // Permafrost has two rows because it has two outcomes: just above "Ice -> Water" it melts,
    // just above "Ice -> Steam" it turns straight into steam.
    const MeltCase cases[] = {
        {"Sand", "Sand -> Glass", 1.0f, "Glass"},         {"SandWet", "Mud -> Soil", 1.0f, "Sand"},
        {"Stone", "Stone -> Lava", 1.0f, "Lava"},         {"Snow", "Snow -> Water", 1.0f, "Water"},
        {"Snowflake", "Snow -> Water", 1.0f, "Raindrop"}, {"Permafrost", "Ice -> Water", 1.0f, "Water"},
        {"Permafrost", "Ice -> Steam", 1.0f, "Steam"},
    };
    uint32_t x = 1;
    for (const MeltCase& c : cases) {
        SCOPED_TRACE(std::string(c.element) + " -> " + c.becomes);
        Particle* p = put(x, 10, c.element);
        ASSERT_NE(p, nullptr);
        // Permafrost reports the lower of its limits, "Ice -> Water", as its high threshold, so
        // the steam row has nothing to compare here. The std::string makes this a comparison of
        // text, not of pointers.
        if (std::string(c.thresholdTweak) != "Ice -> Steam") {
            EXPECT_FLOAT_EQ(p->getHighThreshold(), tweak(c.thresholdTweak));
        }
        p->onTemperatureTransition(tweak(c.thresholdTweak) + c.offset);
        EXPECT_EQ(typeAt(x, 10), c.becomes);
        // Leaves an empty column between cases, so neighbours cannot affect each other.
        x += 2;
    }
}

TEST_F(Powders, SqueezedGrainIsPushedSidewaysAboutOneStepInFour)
{
    // A grain on the bottom row with one above it: never rolls (the cells below are beyond
    // the world), but gets pushed toward a free side.
    Particle* grain = put(10, 0, "Sand");
    put(10, 1, "Sand");
    const float friction = tweak("Sand Friction");
    int pushed = 0;
    for (int i = 0; i < 800; ++i) {
        // Starting from rest each time means a sideways velocity after the step can only come from
        // a push in that step.
        grain->setVelocity(0.0f, 0.0f);
        step(grain);
        if (grain->velocity.x != 0.0f) {
            ++pushed;
            EXPECT_FLOAT_EQ(std::abs(grain->velocity.x), friction);
        }
        // A push sets velocity only; the step itself leaves the grain in its column.
        ASSERT_EQ(grain->cell.x, 10u);
    }
    // One push in four gives about 200 in 800 steps; the bounds leave 60 either way for chance.
    EXPECT_GT(pushed, 140);
    EXPECT_LT(pushed, 260);

    // Walled in on both sides: never pushed.
    put(9, 0, "Stone");
    put(11, 0, "Stone");
    for (int i = 0; i < 200; ++i) {
        step(grain);
        EXPECT_EQ(grain->velocity.x, 0.0f);
    }
}

TEST_F(Powders, GrainOnAPileRollsDiagonallyDown)
{
    for (const char* element : {"Sand", "SandWet", "Soil", "Stone"}) {
        SCOPED_TRACE(element);
        // Removes the wall and grain of the previous element, since all four use the same cells.
        grid->clear();
        put(10, 0, "Wall");
        Particle* grain = put(10, 1, element);
        // Rolling is a matter of chance, so the loop runs until the column changes, with 300 steps
        // as the cap. The same particle moves, so the pointer can still be read afterwards.
        for (int i = 0; i < 300 && grain->cell.x == 10; ++i) step(grain);
        EXPECT_EQ(grain->cell.y, 0u);
        EXPECT_TRUE(grain->cell.x == 9 || grain->cell.x == 11);
        EXPECT_EQ(typeAt(10, 1), "");
    }
}

TEST_F(Powders, StoneSlidesOnlyWhileItHasRollsLeft)
{
    Particle* stone = put(10, 0, "Stone");
    put(10, 1, "Wall");
    // The roll counter lives in the behaviour, not in the particle, so the test needs the concrete
    // type.
    auto* rule = dynamic_cast<StoneBehaviour*>(stone->getBehaviour());
    ASSERT_NE(rule, nullptr);
    EXPECT_GE(rule->rollAmount, 500);
    EXPECT_LT(rule->rollAmount, 1000);

    std::unique_ptr<JSONNode> saved(JSONNode::parse("{\"rollAmount\": 3}"));
    ASSERT_TRUE(rule->deserialize(saved.get()));
    // Each step of the squeezed stone uses up one roll: 3, 2, 1, 0.
    for (int i = 0; i < 3; ++i) step(stone);
    EXPECT_EQ(rule->rollAmount, 0);
    for (int i = 0; i < 300; ++i) {
        stone->setVelocity(0.0f, 0.0f);
        // With no rolls left the stone rests on every step and is no longer pushed.
        EXPECT_TRUE(step(stone));
        EXPECT_EQ(stone->velocity.x, 0.0f);
    }

    // Missing, non-number or absurd values read without harm.
    for (const char* text : {"{}", "{\"rollAmount\": \"x\"}", "null", "{\"rollAmount\": 1e300}"}) {
        std::unique_ptr<JSONNode> node(JSONNode::parse(text));
        // A nonzero start shows that a missing or unreadable value is written as 0 instead of
        // leaving the old count.
        rule->rollAmount = 7;
        EXPECT_TRUE(rule->deserialize(node.get()));
        EXPECT_GE(rule->rollAmount, 0) << text;
        // 1e300 does not fit an int, so this case only requires a count that is not negative.
        if (std::string(text) != "{\"rollAmount\": 1e300}") {
            EXPECT_EQ(rule->rollAmount, 0) << text;
        }
    }

    rule->rollAmount = 42;
    std::unique_ptr<JSONNode> written(rule->serialize());
    EXPECT_EQ(written->get("rollAmount")->as_int(), 42);
    StoneBehaviour other;
    EXPECT_TRUE(rule->copyTo(&other));
    EXPECT_EQ(other.rollAmount, 42);
    // Copying into a behaviour of another type is refused with false.
    SandBehaviour sand;
    EXPECT_FALSE(rule->copyTo(&sand));
}

TEST_F(Powders, SnowCoolsItsCellDriftsInTheAirAndRestsOnGround)
{
    const float cold = tweak("Snow Temp");
    ASSERT_LT(cold, 0.0f);
    Particle* lying = put(3, 0, "Snow");
    field->set(3, 0, 10.0f);
    EXPECT_TRUE(step(lying));
    EXPECT_TRUE(step(lying));
    // The snow temperature is negative and is added once per step, so two steps on a cell at 10
    // leave 10 + 2 * cold.
    EXPECT_FLOAT_EQ(field->get(3, 0), 10.0f + 2 * cold);
    EXPECT_EQ(lying->velocity.x, 0.0f);

    Particle* falling = put(8, 20, "Snow");
    for (int i = 0; i < 50; ++i) {
        falling->setVelocity(0.0f, 0.0f);
        EXPECT_FALSE(step(falling));
        EXPECT_GE(falling->velocity.x, -0.1f);
        EXPECT_LE(falling->velocity.x, 0.1f);
        // The lift of 0.02 is exact because velocity is zeroed before each step; only the sideways
        // drift varies, within 0.1 either way.
        EXPECT_FLOAT_EQ(falling->velocity.y, 0.02f);
    }

    // Moving snow cools the cell it arrives in.
    field->set(8, 19, 0.0f);
    ASSERT_TRUE(grid->moveParticle(falling, CellCoord{8, 19}));
    // No step runs here: the move alone must have cooled the cell, which was set to 0 just before.
    EXPECT_LE(field->get(8, 19), cold);
}

TEST_F(Powders, SnowflakeLandsByWhatIsBelow)
{
    struct Landing {
        const char* below;
        const char* becomes; // "" when the flake disappears
    };
    // On ice the flake joins the ice, on a wall or metal it settles as snow, and on water or sand
    // it vanishes.
    const Landing cases[] = {{"Ice", "Ice"}, {"Wall", "Snow"}, {"Metal", "Snow"}, {"Water", ""}, {"Sand", ""}};
    uint32_t x = 1;
    for (const Landing& c : cases) {
        SCOPED_TRACE(c.below);
        put(x, 5, c.below);
        Particle* flake = put(x, 6, "Snowflake");
        // The step returns false even when the flake is replaced or removed, so the pointer is not
        // used after it.
        EXPECT_FALSE(step(flake));
        EXPECT_EQ(typeAt(x, 6), c.becomes);
        x += 2;
    }
    // At the bottom of the world the flake is gone; above a gas it keeps falling.
    Particle* bottom = put(30, 0, "Snowflake");
    step(bottom);
    EXPECT_EQ(typeAt(30, 0), "");
    put(28, 10, "Steam");
    Particle* through = put(28, 11, "Snowflake");
    through->setVelocity(0.0f, 0.0f);
    step(through);
    EXPECT_EQ(typeAt(28, 11), "Snowflake");
    EXPECT_FLOAT_EQ(through->velocity.y, 0.02f);
}

TEST_F(Powders, RaindropSoaksInOrJoinsWater)
{
    put(2, 5, "Soil");
    Particle* onSoil = put(2, 6, "Raindrop");
    step(onSoil);
    // Soil takes up the drop and becomes mud, while sand further down swallows it and stays sand.
    EXPECT_EQ(typeAt(2, 5), "Mud");
    EXPECT_EQ(typeAt(2, 6), "");

    put(4, 5, "Water");
    step(put(4, 6, "Raindrop"));
    // Over water the drop turns into water in its own cell, adding to the pool.
    EXPECT_EQ(typeAt(4, 6), "Water");

    put(6, 5, "Sand");
    step(put(6, 6, "Raindrop"));
    EXPECT_EQ(typeAt(6, 6), "");
    EXPECT_EQ(typeAt(6, 5), "Sand");

    step(put(8, 0, "Raindrop"));
    EXPECT_EQ(typeAt(8, 0), "");

    Particle* falling = put(10, 20, "Raindrop");
    falling->setVelocity(0.0f, 0.0f);
    EXPECT_FALSE(step(falling));
    // One step from rest gives a downward speed between 0.05 and 0.1.
    EXPECT_LE(falling->velocity.y, -0.05f);
    EXPECT_GE(falling->velocity.y, -0.1f);
}

TEST_F(Powders, PermafrostKeepsCoolingAndNeverSleeps)
{
    Particle* p = put(5, 5, "Permafrost");
    // Unlike lying snow it never reports rest, so the cooling adds up with every step.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(step(p));
    EXPECT_FLOAT_EQ(field->get(5, 5), 3 * tweak("Ice Temp"));
}
