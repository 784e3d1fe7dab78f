/*
 * Checks the job powder grains: which names share the behaviour, how a grain falls, what ends it,
 * and what saving and copying carry over. Grains are stepped by hand with the board's step time
 * set to kTick, so elapsed time is the number of steps times kTick. A grain can end by landing or
 * by running out of time, and the tests keep the two apart by the height of the column it falls
 * through.
 */
#include <memory>
#include <string>

#include "elements/JobPowderBehaviours.h"
#include "foundation/JSONNode.h"
#include "tests/elements/ElementBoardFixture.h"

using elementtest::ElementBoard;
using qz::tools::JSONNode;

namespace {

// Used for the fixture's board and the tall one alike; 22 steps add up to a time of 1.
constexpr float kTick = 1.0f / 22.0f;

} // namespace

class JobPowders : public ElementBoard {
protected:
    void SetUp() override
    {
        ElementBoard::SetUp();
        // Comes after the base SetUp, which provides the board.
        board->setStepTime(kTick);
    }
    // Null when the particle has another behaviour, which is what the name test relies on.
    static JobPowderBehaviour* powderOf(Particle* p) { return dynamic_cast<JobPowderBehaviour*>(p->getBehaviour()); }
};

TEST_F(JobPowders, EveryJobNameIsAGrainOfTheSameKind)
{
    ASSERT_EQ(jobPowderNames().size(), 8u);
    EXPECT_EQ(jobPowderNames().front(), "WalkPowder");
    EXPECT_EQ(jobPowderNames().back(), "BuildPowder");
    uint32_t x = 1;
    for (const std::string& name : jobPowderNames()) {
        SCOPED_TRACE(name);
        Particle* grain = put(x, 20, name.c_str());
        // The eight names take columns 1, 4, up to 22, so grains in a row never touch.
        x += 3;
        EXPECT_NE(powderOf(grain), nullptr);
        // A variant means nothing: set up as a plain grain.
        Particle* variant = grid->addParticle(CellCoord{x, 25}, StringHash(name + "/3"));
        ASSERT_NE(variant, nullptr);
        EXPECT_GT(powderOf(variant)->getLifetime().getLifetime(), 0.0f);
    }
}

TEST_F(JobPowders, GrainsFallDiagonallyAndVanishOnLanding)
{
    Particle* grain = put(10, 5, "WalkPowder");
    int rows = 0;
    uint32_t lastX = 10;
    int diagonal = 0;
    while (grain->hasType() && rows < 20) {
        const uint32_t y = grain->cell.y;
        EXPECT_FALSE(step(grain));
        // The step that removes the grain is not counted as a row, and its cell is not read
        // afterwards.
        if (!grain->hasType()) break;
        EXPECT_EQ(grain->cell.y, y - 1); // one row a step
        diagonal += grain->cell.x != lastX ? 1 : 0;
        lastX = grain->cell.x;
        ++rows;
    }
    // Five rows down to row 0, where it stands and goes on its next step.
    EXPECT_EQ(rows, 5);
    // Equal to rows: the column changed on each of the five steps, so no step went straight down.
    EXPECT_EQ(diagonal, 5);
    EXPECT_FALSE(grain->hasType());

    // On a floor: gone on the first step. Blocked diagonally but free below: straight down.
    put(3, 10, "Wall");
    Particle* onFloor = put(3, 11, "StopPowder");
    step(onFloor);
    EXPECT_FALSE(onFloor->hasType());
    // Walls at both lower diagonals of (20, 10) leave only (20, 9) open.
    put(19, 9, "Wall");
    put(21, 9, "Wall");
    Particle* funnel = put(20, 10, "DigSidePowder");
    step(funnel);
    EXPECT_EQ(typeAt(20, 9), "DigSidePowder");
}

TEST_F(JobPowders, LifetimeLiesBetweenTheTweaksAndEndsTheGrain)
{
    const float shortest = tweak("JobPowder Min Lifetime");
    const float longest = tweak("JobPowder Max Lifetime");
    ASSERT_LT(shortest, longest);
    for (int i = 0; i < 50; ++i) {
        Particle* grain = put(uint32_t(i % 30), 31, "FloatPowder");
        const float life = powderOf(grain)->getLifetime().getLifetime();
        EXPECT_GE(life, shortest);
        EXPECT_LE(life, longest);
        // Columns repeat after 30 grains, so each grain is taken out before its cell is used
        // again.
        grid->removeParticle(grain);
        grid->commitChanges(false);
    }
    // A grain falling through a tall empty column still goes when its time is up.
    GameBoard tall;
    // At one row a step, the 1000 steps allowed below cannot bring the grain from row 3999 to the
    // floor, so only its lifetime can end it.
    ASSERT_TRUE(tall.reset(8, 4000));
    tall.setStepTime(kTick);
    Particle* grain = tall.getGrid()->addParticle(CellCoord{4, 3999}, "ClimbPowder");
    ASSERT_NE(grain, nullptr);
    const float life = powderOf(grain)->getLifetime().getLifetime();
    int steps = 0;
    while (grain->hasType() && steps < 1000) {
        grain->getBehaviour()->update();
        ++steps;
    }
    // The grain goes on the first step that passes its lifetime, up to one tick late. For a life
    // of 1.03 that is step 23, at about 1.045. The extra hundredth absorbs rounding.
    EXPECT_NEAR(steps * kTick, life, kTick * 1.01f);
}

TEST_F(JobPowders, SavedGrainsKeepTheirTimeAndCopiesTheirs)
{
    Particle* grain = put(10, 20, "ExplodePowder");
    step(grain);
    std::unique_ptr<JSONNode> saved(grain->getBehaviour()->serialize());
    const JSONNode* life = saved->get("lifetime");
    ASSERT_NE(life, nullptr);
    EXPECT_NEAR(life->get("timer")->as_double(), kTick, 1e-5);

    Particle* loaded = put(15, 20, "ExplodePowder");
    loaded->getBehaviour()->deserialize(saved.get());
    EXPECT_FLOAT_EQ(powderOf(loaded)->getLifetime().getLifetime(), powderOf(grain)->getLifetime().getLifetime());
    EXPECT_FLOAT_EQ(powderOf(loaded)->getLifetime().getTimer(), powderOf(grain)->getLifetime().getTimer());

    std::unique_ptr<JSONNode> odd(JSONNode::parse(R"({"lifetime": {"timer": "x"}})"));
    loaded->getBehaviour()->deserialize(odd.get());
    // The unreadable timer and the missing lifetime replace the values loaded just before with the
    // defaults 0 and 1.
    EXPECT_FLOAT_EQ(powderOf(loaded)->getLifetime().getTimer(), 0.0f);
    EXPECT_FLOAT_EQ(powderOf(loaded)->getLifetime().getLifetime(), 1.0f);

    Particle* other = put(20, 20, "BuildPowder");
    // Copying works between two different job names because both use the same behaviour.
    ASSERT_TRUE(grain->getBehaviour()->copyTo(other->getBehaviour()));
    EXPECT_FLOAT_EQ(powderOf(other)->getLifetime().getTimer(), powderOf(grain)->getLifetime().getTimer());
}
