/*
 * Tests the motion step, move, and the queries around it: jumping, liquid, ice, stun, wall grabs
 * and walking. The usual test puts a walker on a wooden floor, lets it settle, sets the fields a
 * case needs, calls move and reads the velocity before step(DT) lets the board act on it. Jumps go
 * through pressJump and release, which have to alternate, since a button still held starts no
 * second jump. Tests that place a new walker for each case remove the old one and flush the
 * manager first.
 */
#include <cmath>

#include "MotionTestSupport.h"
#include "components/body/Component_Physics.h"
#include "entities/Component_Defense.h"

using namespace bodytest;

namespace {

class MotionStep : public MotionBoard {
protected:
    // A walker standing on a wooden floor whose top is row 10; a pit of columns 5..9 lies
    // under its start, filled until the test opens it.
    Component_Motion* walkerOnFloor()
    {
        // Painting the whole floor also closes a pit that an earlier case has opened.
        paint(0, 0, 39, 9, "Wood");
        Component_Motion* motion = walker(6.0f, 10.0f);
        if (motion != nullptr) settle(motion);
        return motion;
    }
    void openPit()
    {
        // The pit goes through all ten rows of the floor, so the walker at column 6 loses its
        // footing without being moved.
        for (int y = 0; y <= 9; ++y)
            for (int x = 5; x <= 9; ++x) grid->removeParticleAt(x, y);
    }
    // Presses jump for one motion step; true when that step started a jump.
    bool pressJump(Component_Motion* motion)
    {
        // A jump counts when goingUp turns on during this step. While the body still rises from an
        // earlier jump the result is false, whatever the press did. shouldJump stays true
        // afterwards, so release has to come before the next press.
        const bool wasRising = motion->goingUp;
        motion->shouldJump = true;
        motion->move(0.0f, 0.0f, DT);
        const bool jumped = !wasRising && motion->goingUp;
        step(DT);
        return jumped;
    }
    void release(Component_Motion* motion)
    {
        // Letting go takes a whole step, because the component has to see the button up. Tests
        // that count time have to count that step.
        motion->shouldJump = false;
        tick(motion, 0.0f);
    }
};

} // namespace

TEST_F(MotionStep, AWalkerThatRanOffALedgeMayJumpForAMomentOnly)
{
    struct Case {
        int stepsInAir;
        bool jumps;
    };
    // The time allowed for a late jump lies between the two cases. At a sixtieth of a second per
    // step, 5 steps and the press make 6/60 = 0.1 s, and 11 with the press make 12/60 = 0.2 s.
    for (const Case c : {Case{5, true}, Case{11, false}}) {
        SCOPED_TRACE(c.stepsInAir);
        Component_Motion* motion = walkerOnFloor();
        ASSERT_NE(motion, nullptr);
        openPit();
        for (int i = 0; i < c.stepsInAir; ++i) tick(motion, 0.0f);
        ASSERT_FALSE(motion->isOnGround());
        // The press falls on the step at 0.1 s, or at 0.2 s, after the ground went away.
        EXPECT_EQ(pressJump(motion), c.jumps);
        motion->getOwner()->remove(removal_causes::arbitrary);
        manager->flushPending();
    }
}

TEST_F(MotionStep, AJumpFromTheGroundCannotBeTakenAgainAsACoyoteJump)
{
    Component_Motion* motion = walkerOnFloor();
    ASSERT_NE(motion, nullptr);
    ASSERT_TRUE(pressJump(motion));
    EXPECT_TRUE(playing(&motion->getJumpSound()));
    // The next press comes two steps after the first, well within the time in which a walker that
    // ran off a ledge may still jump. The refusal is therefore due to the jump already taken.
    release(motion);
    EXPECT_FALSE(pressJump(motion)) << "one jump per take-off";
}

TEST_F(MotionStep, ASecondJumpInTheAirPlaysTheDoubleJumpSound)
{
    Component_Motion* motion = walkerOnFloor();
    ASSERT_NE(motion, nullptr);
    motion->doubleJumpMax = 2;
    ASSERT_TRUE(pressJump(motion));
    // The jump from the ground must leave this sound silent, so that hearing it later is due to
    // the second press.
    EXPECT_FALSE(playing(motion->getSound("on_doubleJump")));
    release(motion);
    tick(motion, 0.0f);
    EXPECT_TRUE(pressJump(motion));
    EXPECT_TRUE(playing(motion->getSound("on_doubleJump")));
    release(motion);
    EXPECT_FALSE(pressJump(motion)) << "two jumps per take-off";
}

TEST_F(MotionStep, AHeldButtonJumpsOnceUntilPressedAgain)
{
    Component_Motion* motion = walkerOnFloor();
    ASSERT_NE(motion, nullptr);
    int jumps = 0;
    motion->shouldJump = true;
    // 120 steps are two seconds, enough to rise, fall and land with the button down. A jump is
    // counted by the step in which velocity.y equals jumpSpeed exactly, read between move and
    // step(DT).
    for (int i = 0; i < 120; ++i) {
        motion->move(0.0f, 0.0f, DT);
        jumps += motion->physics->velocity.y == motion->jumpSpeed ? 1 : 0;
        step(DT);
    }
    EXPECT_EQ(jumps, 1);
    ASSERT_TRUE(motion->isOnGround()) << "landed again while holding";
    release(motion);
    EXPECT_TRUE(pressJump(motion));
}

TEST_F(MotionStep, AControlledJumpRisesAtLeastTheShortestRiseAndRampsDownWhenHeld)
{
    Component_Motion* motion = walkerOnFloor();
    ASSERT_NE(motion, nullptr);
    // With controlledJump the length of the rise depends on how long the button is held, within
    // the shortest and longest thresholds. The three values are set apart so that each phase
    // covers several steps.
    motion->controlledJump = true;
    motion->minJumpThreshold = 0.1f;
    motion->midJumpThreshold = 0.15f;
    motion->maxJumpThreshold = 0.3f;

    // Released right after the press: the rise still lasts the shortest rise.
    ASSERT_TRUE(pressJump(motion));
    motion->shouldJump = false;
    // Starts at 1 for the step that pressJump has already made.
    int rising = 1;
    for (int i = 0; i < 40; ++i) {
        motion->move(0.0f, 0.0f, DT);
        if (motion->physics->velocity.y == motion->linearSpeed) ++rising;
        step(DT);
    }
    // 0.1 s is 6 steps of a sixtieth. A seventh is allowed because the sum of the steps may come
    // out just under the threshold.
    EXPECT_GE(rising, 6);
    EXPECT_LE(rising, 7);
    settle(motion);

    // Held: linearSpeed until the middle threshold, then a straight ramp to 0 at the longest.
    motion->shouldJump = true;
    motion->move(0.0f, 0.0f, DT);
    ASSERT_EQ(motion->physics->velocity.y, motion->linearSpeed);
    step(DT);
    // Twenty steps reach 0.33 s, past the longest rise of 0.3. On the ramp, a time of 0.2 gives
    // (0.3 - 0.2) / 0.15, two thirds of linearSpeed.
    for (int i = 1; i <= 20; ++i) {
        motion->move(0.0f, 0.0f, DT);
        // The component's own clock is used, not i times DT, so the expected ramp carries the same
        // rounding. The margin of 1e-4 below puts a step that lands on 0.3 with the ended rise and
        // not with the ramp.
        const float t = motion->elapsedJump;
        const float vy = motion->physics->velocity.y;
        if (t <= 0.15f) {
            EXPECT_EQ(vy, motion->linearSpeed) << "step " << i;
        } else if (t < 0.3f - 1e-4f) {
            EXPECT_NEAR(vy, (0.3f - t) / 0.15f * motion->linearSpeed, 1e-4f) << "step " << i;
        } else {
            EXPECT_LE(vy, 1e-3f) << "step " << i << ": the rise has ended";
        }
        step(DT);
    }
}

TEST_F(MotionStep, LiquidCountsFromFourTenthsOfTheBoxAndSubmergedFromNineteenTwentieths)
{
    addTemplate(R"({"type": "Swimmer", "components": [{"type": "HitBox", "rect": [0, 0, 4, 5]},
        {"type": "Physics", "canBeBuried": 0}, {"type": "CollisionResponse", "categories": ["SOLID"]},
        {"type": "Motion", "_canWalk": 1, "_canSwim": 1}],
        "sfx": {"on_jump": ["SFX/test_jump.ogg"]}})");
    struct Case {
        int waterCells; // of the box's 20, row by row from the bottom
        bool inLiquid;
        bool submerged;
    };
    // Of 20 cells, 7 are 0.35 and 8 are 0.4, so the limit itself already counts as in liquid.
    // Likewise 18 are 0.9 and 19 are 0.95, so the submerged limit counts too.
    const Case cases[] = {{7, false, false}, {8, true, false}, {18, true, false}, {19, true, true}, {20, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.waterCells);
        // Four cells go to a row: index 7 lands at column 13, row 11.
        for (int i = 0; i < c.waterCells; ++i) grid->addParticle(10 + i % 4, 10 + i / 4, StringHash("Water"));
        Component_Motion* motion = walker(10.0f, 10.0f, "Swimmer");
        ASSERT_NE(motion, nullptr);
        EXPECT_EQ(motion->countLiquidCells(), c.waterCells);
        EXPECT_EQ(motion->isInLiquid(), c.inLiquid);
        EXPECT_EQ(motion->isSubmergedAtLeast(0.95f), c.submerged);
        motion->move(0.0f, 0.0f, DT);
        EXPECT_EQ(motion->physics->gravityEnabled, !c.inLiquid) << "a swimmer in liquid has no gravity";
        // This test paints no floor, yet the jump is expected in every case, also with 7 cells,
        // where the body does not count as in liquid.
        motion->shouldJump = true;
        motion->move(0.0f, 0.0f, DT);
        EXPECT_TRUE(motion->goingUp) << "jumped";
        EXPECT_EQ(playing(&motion->getJumpSound()), !c.submerged) << "a jump under water is silent";
        motion->getJumpSound().stop();
        motion->getOwner()->remove(removal_causes::arbitrary);
        manager->flushPending();
        // All 20 cells are cleared whatever the case has filled, so removeParticleAt is called on
        // empty ones too.
        for (int i = 0; i < 20; ++i) grid->removeParticleAt(10 + i % 4, 10 + i / 4);
    }
}

TEST_F(MotionStep, IceFactorsApplyOnlyToABodyStandingOnIce)
{
    struct Case {
        const char* floor;
        bool airborne;
        float acceleration;
    };
    const Case cases[] = {
        {"Ice", false, 0.1f}, {"Permafrost", false, 0.1f}, {"Wood", false, 1.0f}, {"Ice", true, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.floor) + (c.airborne ? " below" : " underfoot"));
        paint(0, 0, 39, 9, c.floor);
        Component_Motion* motion = walker(6.0f, 10.0f);
        ASSERT_NE(motion, nullptr);
        settle(motion);
        motion->iceAcceleration = 0.1f;
        motion->groundAcceleration = 1.0f;
        motion->airAcceleration = 0.5f;
        if (c.airborne) {
            ASSERT_TRUE(pressJump(motion));
            // The walker leaves the ice and stays in the air for a few more steps, so the air
            // acceleration has to apply although ice lies below.
            release(motion);
            for (int i = 0; i < 3; ++i) tick(motion, 0.0f);
        }
        // Starting from zero, the speed after one move is that step's gain alone: 0.5 x 0.1 x 0.4
        // = 0.02 on ice, 0.2 on wood and 0.1 in the air.
        motion->physics->velocity.x = 0.0f;
        motion->move(1.0f, 0.0f, DT);
        EXPECT_NEAR(motion->physics->velocity.x, 0.5f * c.acceleration * 0.4f, 1e-6f);
        motion->getOwner()->remove(removal_causes::arbitrary);
        manager->flushPending();
        // The whole floor goes, so the next case stands on its own material and not on a mixture.
        for (int y = 0; y <= 9; ++y)
            for (int x = 0; x <= 39; ++x) grid->removeParticleAt(x, y);
    }
}

TEST_F(MotionStep, TheSpeedFactorRaisesTheCapNotTheAcceleration)
{
    for (const float factor : {1.0f, 2.0f}) {
        SCOPED_TRACE(factor);
        Component_Motion* motion = walkerOnFloor();
        ASSERT_NE(motion, nullptr);
        // The boost of 10 s outlasts the 31 steps of a case, about half a second, so the factor
        // still holds at the last check.
        motion->setSpeedBoost(factor, 10.0f);
        motion->physics->velocity.x = 0.0f;
        motion->move(1.0f, 0.0f, DT);
        EXPECT_NEAR(motion->physics->velocity.x, 0.2f, 1e-6f) << "0.5 x 1 x 0.4 in one step";
        step(DT);
        for (int i = 0; i < 30; ++i) tick(motion, 1.0f);
        // The cap is 0.5 with factor 1 and 1 with factor 2, while the first step gained 0.2 in
        // both cases.
        EXPECT_NEAR(motion->physics->velocity.x, 0.5f * factor, 1e-5f);
        motion->getOwner()->remove(removal_causes::arbitrary);
        manager->flushPending();
    }
}

TEST_F(MotionStep, AStunRampsTheWalkingInputUpAndCapsTheSpeed)
{
    Component_Motion* motion = walkerOnFloor();
    ASSERT_NE(motion, nullptr);
    motion->stun(1.0f, 0.3f, -0.1f);
    // The 0.3 given to the stun serves twice: as the velocity at once, and as the cap while the
    // stun lasts.
    EXPECT_EQ(motion->stunMaxSpeed, 0.3f);
    EXPECT_EQ(motion->physics->velocity.x, 0.3f);
    struct Case {
        float elapsed;
        float gain; // 0.5 x elapsed share x 0.4
    };
    for (const Case c : {Case{0.0f, 0.0f}, Case{0.25f, 0.05f}, Case{0.5f, 0.1f}}) {
        // stunTime counts up towards targetStunTime, so setting it picks a moment of the stun
        // without running the steps before it. A quarter of the way through, the gain is 0.5 x
        // 0.25 x 0.4 = 0.05.
        motion->stunTime = c.elapsed;
        motion->physics->velocity.set(0.0f, 0.0f);
        motion->move(1.0f, 0.0f, DT);
        EXPECT_NEAR(motion->physics->velocity.x, c.gain, 1e-6f) << c.elapsed;
    }
    // The gain would be 0.5 x 0.9 x 0.4 = 0.18 and take 0.28 to 0.46. The stun's cap stops it at
    // 0.3, though walking allows 0.5.
    motion->stunTime = 0.9f;
    motion->physics->velocity.set(0.28f, 0.0f);
    motion->move(1.0f, 0.0f, DT);
    EXPECT_EQ(motion->physics->velocity.x, 0.3f) << "held at the stun's cap, not the walking speed";

    motion->stunTime = 0.0f;
    // 59 steps fall one short of the 1 s. Two more follow, not one, because 60 steps may add up to
    // slightly less than 1.
    for (int i = 0; i < 59; ++i) motion->update(DT);
    EXPECT_EQ(motion->targetStunTime, 1.0f) << "still stunned";
    motion->update(DT);
    motion->update(DT);
    // -1 stands for no stun, and is also what a new component starts with.
    EXPECT_EQ(motion->targetStunTime, -1.0f);
    EXPECT_EQ(motion->stunMaxSpeed, 0.0f);
}

TEST_F(MotionStep, AWallIsCountedInTheGrabBandAndTheWorldsEdgeIsNone)
{
    struct Case {
        const char* what;
        int woodCells; // in column 3, from row 10 up
        int grabCount;
        bool wall;
    };
    const Case cases[] = {
        {"two cells do not make three", 2, 3, false},
        {"three do", 3, 3, true},
        {"one cell is enough for one", 1, 1, true},
        {"cells above the band do not count", 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        paint(0, 0, 39, 9, "Wood");
        // The band is six rows from the feet at row 10, so it ends at row 15 and this wood lies
        // above it. It is there in each case: counting it by mistake would make a wall of the
        // two-cell case and of the case with none.
        paint(3, 17, 3, 20, "Wood");
        // Three cells fill rows 10 to 12. Zero is skipped, as the range would run from row 10 down
        // to 9.
        if (c.woodCells > 0) paint(3, 10, 3, 9 + c.woodCells, "Wood");
        Component_Motion* motion = walker(4.0f, 10.0f);
        ASSERT_NE(motion, nullptr);
        motion->wallJump = true;
        motion->grabCount = c.grabCount;
        motion->grabHeight = 6;
        EXPECT_EQ(motion->isWallAt(-1.0f), c.wall);
        motion->getOwner()->remove(removal_causes::arbitrary);
        manager->flushPending();
        for (int y = 10; y <= 20; ++y) grid->removeParticleAt(3, y);
    }
    // At column 0, looking left asks for column -1. A single cell is enough for a wall here, so
    // the check would fail if even one cell off the board counted.
    Component_Motion* atEdge = walker(0.0f, 10.0f);
    ASSERT_NE(atEdge, nullptr);
    atEdge->wallJump = true;
    atEdge->grabCount = 1;
    atEdge->grabHeight = 6;
    EXPECT_FALSE(atEdge->isWallAt(-1.0f)) << "the cells beyond the board are no wall";
}

TEST_F(MotionStep, ATinyInputTurnsTheWalkerButBarelyMovesIt)
{
    Component_Motion* motion = walkerOnFloor();
    ASSERT_NE(motion, nullptr);
    // Facing left to begin with, so that the turn shows. The choice of animation ignores an input
    // of 0.03, but move turns the body on it.
    motion->facingRight = false;
    motion->physics->velocity.x = 0.0f;
    motion->move(0.03f, 0.0f, DT);
    EXPECT_TRUE(motion->facingRight);
    EXPECT_NEAR(motion->physics->velocity.x, 0.5f * 0.03f * 0.4f, 1e-7f);
}

TEST_F(MotionStep, ADeadBodyStopsWalkingAndJumping)
{
    addTemplate(R"({"type": "Mortal", "components": [{"type": "HitBox", "rect": [0, 0, 2, 3]},
        {"type": "Physics", "canBeBuried": 0}, {"type": "CollisionResponse", "categories": ["SOLID"]},
        {"type": "Defense", "maxHealth": 1}, {"type": "Motion", "_canWalk": 1}]})");
    paint(0, 0, 39, 9, "Wood");
    Component_Motion* motion = walker(6.0f, 10.0f, "Mortal");
    ASSERT_NE(motion, nullptr);
    // Settled on the ground, the walker would be able to walk and jump, so its death is what
    // prevents both.
    settle(motion);
    ASSERT_NE(motion->defense, nullptr);
    motion->defense->dead = true;
    motion->shouldJump = true;
    motion->physics->velocity.x = 0.0f;
    motion->move(1.0f, 0.0f, DT);
    // The request is cleared and not just passed over, so it does not wait for a later step.
    EXPECT_FALSE(motion->shouldJump);
    EXPECT_EQ(motion->physics->velocity.x, 0.0f);
    EXPECT_LE(motion->physics->velocity.y, 0.0f);
}

TEST_F(MotionStep, WithoutABodyTheStepAndTheQueriesDoNothing)
{
    // With neither HitBox nor Physics there is no velocity to change and no box to measure. The
    // calls below have to cope with that and return neutral values.
    addTemplate(R"({"type": "Bodiless", "components": [{"type": "Motion", "_canWalk": 1}]})");
    Component_Motion* motion = walker(6.0f, 10.0f, "Bodiless");
    ASSERT_NE(motion, nullptr);
    motion->shouldJump = true;
    motion->move(1.0f, 0.0f, DT);
    EXPECT_FALSE(motion->isJumping());
    EXPECT_EQ(motion->getJumpPeakY(), 0.0f);
    // The owner serves as its own target, since the test has no other entity.
    motion->bounce(motion->getOwner(), 2.0f, 3.0f);
    motion->stun(1.0f, 0.5f, 0.0f);
    // The stun still records its cap although there is no body to push.
    EXPECT_EQ(motion->stunMaxSpeed, 0.5f);
}
