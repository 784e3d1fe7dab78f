/*
 * Checks the rule that removes a particle once its timer has passed its lifetime, together with
 * its saved form, its copies and its random setting. SetUp swaps this plain behaviour in for that
 * of "BuildPowder", so particles put afterwards follow the lifetime rule alone. Time comes from
 * the board: either its step time is set and one particle is stepped, or the whole board is
 * updated with a time.
 */
#include <algorithm>
#include <memory>

#include "elements/LifetimeBehaviour.h"
#include "foundation/JSONNode.h"
#include "tests/elements/ElementBoardFixture.h"
#include "world/SpatialHashCell.h"

using elementtest::ElementBoard;
using qz::tools::JSONNode;

// "BuildPowder" stands in for an element that lives for a while.
class Lifetime : public ElementBoard {
protected:
    void SetUp() override
    {
        ElementBoard::SetUp();
        // Has to happen before the first put, since the tests expect each new particle to carry
        // the replacement.
        testsupport::replaceBehaviour(StringHash("BuildPowder"), [] { return new LifetimeBehaviour(); });
    }
    static LifetimeBehaviour* rule(Particle* p) { return dynamic_cast<LifetimeBehaviour*>(p->getBehaviour()); }
};

TEST_F(Lifetime, AParticleGoesOnceItsTimeHasPassedAndStaysAwakeUntilThen)
{
    Particle* p = put(5, 5, "BuildPowder");
    ASSERT_NE(rule(p), nullptr);
    EXPECT_FLOAT_EQ(rule(p)->getLifetime(), 1.0f);
    // A quarter is exact in binary, so four steps give exactly 1.0 and the comparison with the
    // lifetime is tested at equality. The fifth step reaches 1.25 and removes the particle.
    board->setStepTime(0.25f);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(step(p)) << "never quiet";
    }
    EXPECT_FLOAT_EQ(rule(p)->getTimer(), 1.0f);
    EXPECT_EQ(typeAt(5, 5), "BuildPowder") << "exactly its lifetime is not past it";
    step(p);
    EXPECT_EQ(typeAt(5, 5), "");

    // Stepped by the board it counts the board's step time, and its cell never falls asleep
    // meanwhile.
    grid->clear();
    put(20, 0, "BuildPowder");
    // Eight updates of 0.125 again add up to exactly 1.0; the ninth goes past it.
    for (int i = 0; i < 8; ++i) board->update(0.125f);
    EXPECT_EQ(typeAt(20, 0), "BuildPowder");
    EXPECT_TRUE(grid->getSpatialCell(grid->spatialCellIndex(20, 0)).isAwake());
    board->update(0.125f);
    EXPECT_EQ(typeAt(20, 0), "");
}

TEST_F(Lifetime, SavedTimesRoundTripAndBadOnesFallBackToTheDefaults)
{
    Particle* p = put(5, 5, "BuildPowder");
    struct Case {
        const char* saved;
        float timer;
        float lifetime;
    };
    const Case cases[] = {
        {R"({"timer": 0.5, "lifetime": 2.5})", 0.5f, 2.5f},
        {R"({"timer": 0.5})", 0.5f, 1.0f},
        {R"({})", 0.0f, 1.0f},
        {R"({"timer": "soon", "lifetime": [3]})", 0.0f, 1.0f},
        {R"(17)", 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        // A value no case expects, so that a default of 1 cannot be a leftover from an earlier
        // row.
        rule(p)->setLifetime(7.0f);
        std::unique_ptr<JSONNode> node(JSONNode::parse(c.saved));
        // Loading reports success even for bad values or for a node that is not an object; they
        // only fall back.
        EXPECT_TRUE(rule(p)->deserialize(node.get()));
        EXPECT_FLOAT_EQ(rule(p)->getTimer(), c.timer);
        EXPECT_FLOAT_EQ(rule(p)->getLifetime(), c.lifetime);
    }

    std::unique_ptr<JSONNode> in(JSONNode::parse(R"({"timer": 0.75, "lifetime": 3})"));
    rule(p)->deserialize(in.get());
    std::unique_ptr<JSONNode> out(rule(p)->serialize());
    EXPECT_FLOAT_EQ(static_cast<float>(out->get("timer")->as_double()), 0.75f);
    EXPECT_FLOAT_EQ(static_cast<float>(out->get("lifetime")->as_double()), 3.0f);

    // A copy (as a board copy makes one) carries both times.
    Particle* copy = put(7, 5, "BuildPowder");
    EXPECT_TRUE(rule(p)->copyTo(rule(copy)));
    EXPECT_FLOAT_EQ(rule(copy)->getTimer(), 0.75f);
    EXPECT_FLOAT_EQ(rule(copy)->getLifetime(), 3.0f);
}

TEST_F(Lifetime, RandomLifetimesLieBetweenTheirBounds)
{
    Particle* p = put(5, 5, "BuildPowder");
    // Both start outside the range of 2 to 4, so the first draw replaces them.
    float lowest = 100.0f;
    float highest = 0.0f;
    for (int i = 0; i < 500; ++i) {
        rule(p)->setRandomLifetime(2.0f, 4.0f);
        lowest = std::min(lowest, rule(p)->getLifetime());
        highest = std::max(highest, rule(p)->getLifetime());
    }
    EXPECT_GE(lowest, 2.0f);
    EXPECT_LE(highest, 4.0f);
    // Beyond staying inside the bounds, the draws have to come near both ends. With even draws,
    // all 500 missing the lowest twentieth is practically impossible.
    EXPECT_LT(lowest, 2.1f);
    EXPECT_GT(highest, 3.9f);
}
