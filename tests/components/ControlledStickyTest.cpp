/*
 * Checks a player-driven wheel that clings to surfaces: rolling, braking, climbing, jumping, air
 * steering, and saving. Stick input reaches the wheel as EventControlUpdate through drive(), which
 * changes speed and direction but does not advance the world; step() moves the wheel and runs its
 * timers. Tests of pure speed therefore only call drive(), while those about walls and jumps step
 * as well. Expected values come from the settings written out in addWheel(), multiplied by the
 * frame factor kF.
 */
#include <cmath>
#include <string>

#include "MoverTestSupport.h"
#include "components/control/Component_Controllable.h"
#include "components/control/ControllableButtonHandler.h"
#include "components/movers/Component_ControlledMovementSticky.h"
#include "entities/Component_Animation.h"
#include "entities/Component_Render.h"
#include "entities/EntityNodeDepot.h"

using namespace movertest;

namespace {

using Dir = Component_MovementSticky::Dir;
constexpr float kStep = 1.0f / 60.0f;
constexpr float kF = 0.4f; // the frame factor of a 60 Hz step

// A 2 x 2 wheel clinging counter-clockwise to a floor (rolling right), with the rolling
// settings spelled out.
class WheelBoard : public MoverBoard {
protected:
    void SetUp() override
    {
        boardHeight = 60;
        MoverBoard::SetUp();
        EntityNodeDepot::getInstance().loadFromDisk(); // the effects, before the test's own templates
        addWheel("Wheel", R"("falling": 0, "clockWise": 0, "dirX": 1, "dirY": 0)");
        // The floor fills rows 0 to 4, so a wheel placed at y = 5 rests on it. The wall begins at
        // x = 30, so a wheel two cells wide touches it at x = 28.
        paint(0, 0, 39, 4, "Wood");
        paint(30, 5, 39, 29, "Wood");
        // Many tests send stick events before any step has run, so the step time that scales the
        // accelerations is given here.
        Component_Physics::noteStepTime(kStep);
    }
    // The state text is spliced in as the last keys of the component, so it must be non-empty and
    // carry no trailing comma. unstuckAcceleration is left out deliberately; the save test relies
    // on its default.
    void addWheel(const std::string& type, const std::string& state)
    {
        addTemplate(R"({"type": ")" + type + R"(", "components": [{"type": "HitBox", "rect": [0, 0, 2, 2]},
            {"type": "Render", "pfg": "GameResources/Graphics/Entities/PlayerWheel.pfg", "frame": "Rotate0"},
            {"type": "Animation", "animID": "Rotate", "frameRate": 0.2, "playing": 0, "looping": 0},
            {"type": "Physics", "gravity": -0.1, "canBeBuried": 0},
            {"type": "ControlledMovementSticky", "speed": 0, "maxStuckSpeed": 0.6, "stuckAcceleration": 0.1,
             "stuckDeceleration": 0.05, "unstuckSpeed": 0.5, "jumpSpeed": 1.5, )" +
                    state + "}]}");
    }
    static Component_ControlledMovementSticky* wheelOf(Entity* e)
    {
        return componentOf<Component_ControlledMovementSticky>(*e, "ControlledMovementSticky");
    }
    static Component_Animation* animationOf(Entity* e) { return componentOf<Component_Animation>(*e, "Animation"); }
    std::size_t countOf(const char* type) const
    {
        // Effects created a moment ago may still be pending; flushing first makes them countable.
        manager->flushPending();
        return manager->getEntitiesByType(StringHash(type)).size();
    }
    void drive(Entity* e, float stickX) { e->dispatch(EventControlUpdate(0, stickX, 0.0f)); }
};

} // namespace

TEST_F(WheelBoard, PushingRollsFasterUpToTheLimitAndPushingBackTurnsWithSparksAtSpeed)
{
    Entity* e = place("Wheel", 10, 5);
    ASSERT_NE(e, nullptr);
    Component_ControlledMovementSticky* wheel = wheelOf(e);
    ASSERT_EQ(wheel->state, Component_MovementSticky::Clinging);
    EXPECT_EQ(wheel->fallingMode, Component_ControlledMovementSticky::PlayerCrawl);
    EXPECT_FALSE(wheel->clockWise);

    float expected = 0.0f;
    // At 0.04 per push the limit of 0.6 is reached after 15 pushes; the last three show that it
    // holds.
    for (int i = 0; i < 18; ++i) {
        drive(e, 1.0f);
        expected = std::min(expected + 0.1f * kF, 0.6f);
        EXPECT_NEAR(wheel->speed, expected, 1e-5f) << i;
    }
    EXPECT_FLOAT_EQ(wheel->speed, 0.6f) << "held at maxStuckSpeed";
    EXPECT_TRUE(wheel->moving);
    EXPECT_EQ(animationOf(e)->animID, "Rotate");
    EXPECT_TRUE(animationOf(e)->playing && animationOf(e)->looping);
    EXPECT_FALSE(wheel->clockWise) << "right is counter-clockwise";

    // The direction flips on the very first opposite push, without braking to zero first. The
    // speed of 0.6 is above 0.3, half the limit, so one spark effect appears.
    drive(e, -1.0f);
    EXPECT_TRUE(wheel->clockWise);
    EXPECT_EQ(wheel->dirX, -1);
    EXPECT_EQ(countOf("ReapTireTurn"), 1u) << "faster than half the limit: sparks";
    while (wheel->speed >= 0.3f) drive(e, -0.5f); // truncated to no input: braking
    drive(e, 1.0f);                               // slow now: a plain turn
    EXPECT_FALSE(wheel->clockWise);
    EXPECT_EQ(countOf("ReapTireTurn"), 1u);
}

TEST_F(WheelBoard, LettingGoBrakesToAStopAndTheWheelStopsTurning)
{
    Entity* e = place("Wheel", 10, 5);
    ASSERT_NE(e, nullptr);
    Component_ControlledMovementSticky* wheel = wheelOf(e);
    // Three pushes give 0.12; letting go takes off 0.02, leaving 0.10. About five more brakes
    // reach zero, so the bound of 20 only ends a loop that would never stop.
    for (int i = 0; i < 3; ++i) drive(e, 1.0f);
    const float top = wheel->speed;
    drive(e, 0.0f);
    EXPECT_NEAR(wheel->speed, top - 0.05f * kF, 1e-5f);
    EXPECT_FALSE(wheel->moving);
    for (int i = 0; i < 20 && wheel->speed > 0.0f; ++i) {
        EXPECT_TRUE(animationOf(e)->looping) << "turning while it rolls";
        drive(e, 0.0f);
    }
    // An exact zero is expected because braking stops at zero instead of running past it.
    EXPECT_EQ(wheel->speed, 0.0f);
    drive(e, 0.0f);
    EXPECT_FALSE(animationOf(e)->looping) << "the turn in progress is the last";
}

TEST_F(WheelBoard, RollingIntoAWallCostsSpeedBeforeItClimbs)
{
    Entity* e = place("Wheel", 26, 5);
    ASSERT_NE(e, nullptr);
    Component_ControlledMovementSticky* wheel = wheelOf(e);
    bool climbed = false;
    for (int i = 0; i < 120 && !climbed; ++i) {
        drive(e, 1.0f);
        // The speed is taken after the push and before the step, so the difference across the step
        // is the cost of the corner alone: 4 x 0.05 x 0.4 = 0.08, never below zero.
        const float before = wheel->speed;
        step();
        if (wheel->surfaceDir == Dir(1, 0)) {
            climbed = true;
            EXPECT_NEAR(wheel->speed, std::max(before - 4.0f * 0.05f * kF, 0.0f), 1e-5f);
            EXPECT_FLOAT_EQ(e->x, 28.0f) << "against the wall";
            EXPECT_EQ(wheel->dirY, 1) << "counter-clockwise: up the wall on its right";
        }
    }
    ASSERT_TRUE(climbed);
}

TEST_F(WheelBoard, JumpsGoStraightOffTheSurfaceWithGravityOffAtFirst)
{
    Entity* e = place("Wheel", 10, 5);
    ASSERT_NE(e, nullptr);
    Component_ControlledMovementSticky* wheel = wheelOf(e);
    wheel->jump();
    EXPECT_EQ(wheel->state, Component_ControlledMovementSticky::Jumping);
    EXPECT_EQ(physicsOf(e)->velocity, cocos2d::Vec2(0.0f, 1.5f)) << "straight up at jumpSpeed";
    EXPECT_EQ(countOf("ReapTireJump"), 1u);
    // 29 steps are 0.483 s and the two further ones make 0.517 s, so the checks sit on either side
    // of the half second without gravity.
    for (int i = 0; i < 29; ++i) step(); // 0.48 s
    EXPECT_FALSE(physicsOf(e)->gravityEnabled);
    EXPECT_FLOAT_EQ(physicsOf(e)->velocity.y, 1.5f);
    EXPECT_FLOAT_EQ(e->x, 10.0f) << "straight up";
    step();
    step();
    EXPECT_TRUE(physicsOf(e)->gravityEnabled) << "after 0.5 s";
    // The lambda lets the loop end as soon as the wheel clings again; 300 steps, or 5 s, is the
    // most it waits.
    ASSERT_TRUE([&] {
        for (int i = 0; i < 300; ++i) {
            if (wheel->state == Component_MovementSticky::Clinging) return true;
            step();
        }
        return false;
    }()) << "lands again";
    EXPECT_EQ(wheel->surfaceDir, Dir(0, -1));

    // Off a right wall the jump goes left, and the stick only starts and stops the sound.
    Entity* w = place("Wheel", 28, 10);
    ASSERT_NE(w, nullptr);
    Component_ControlledMovementSticky* onWall = wheelOf(w);
    // The wheel is put on the wall by hand instead of being driven there. The jump leaves at right
    // angles to the surface, so all of jumpSpeed goes into -x.
    onWall->stickTo(Dir(1, 0));
    onWall->jump();
    EXPECT_EQ(physicsOf(w)->velocity, cocos2d::Vec2(-1.5f, 0.0f));
    drive(w, 1.0f);
    EXPECT_TRUE(onWall->moving);
    EXPECT_EQ(physicsOf(w)->velocity, cocos2d::Vec2(-1.5f, 0.0f)) << "no steering";
    drive(w, 0.0f);
    EXPECT_FALSE(onWall->moving);
}

TEST_F(WheelBoard, InTheAirTheStickSteersAndLettingGoBrakesFromEitherSide)
{
    addWheel("Dropped", R"("falling": 1)");
    Entity* e = place("Dropped", 10, 25);
    ASSERT_NE(e, nullptr);
    Component_ControlledMovementSticky* wheel = wheelOf(e);
    ASSERT_EQ(wheel->state, Component_MovementSticky::Falling);
    struct Case {
        float vx, stick, after;
    };
    // A stick below 0.1 counts as released and brakes by 0.02 towards zero: 0.3 becomes 0.28, and
    // 0.01 stops at 0. Otherwise the push scales with the stick: 1.0 adds 0.04, -0.5 only -0.02.
    // From 0.48 a full push would give 0.52, which is cut to unstuckSpeed, 0.5.
    const Case cases[] = {
        {0.3f, 0.05f, 0.3f - 0.05f * kF},
        {-0.3f, -0.09f, -0.3f + 0.05f * kF},
        {0.01f, 0.0f, 0.0f},
        {0.0f, 1.0f, 0.1f * kF},
        {0.48f, 1.0f, 0.5f},
        {-0.2f, -0.5f, -0.2f - 0.05f * kF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.vx << " stick " << c.stick);
        // Each case sets its own starting velocity, so the cases do not depend on one another.
        physicsOf(e)->velocity.x = c.vx;
        drive(e, c.stick);
        EXPECT_NEAR(physicsOf(e)->velocity.x, c.after, 1e-5f);
        EXPECT_EQ(wheel->moving, std::fabs(c.stick) >= 0.1f);
    }
}

TEST_F(WheelBoard, TheJumpButtonJumpsOnlyWhileTheWheelClings)
{
    std::unique_ptr<ControllableButtonHandler> handler = ControllableButtonHandler::create("StickyJump");
    ASSERT_NE(handler, nullptr);
    addWheel("Airborne", R"("falling": 1)");
    Entity* air = place("Airborne", 10, 25);
    handler->attach(air);
    handler->press();
    EXPECT_EQ(wheelOf(air)->state, Component_MovementSticky::Falling);
    EXPECT_EQ(countOf("ReapTireJump"), 0u);

    Entity* e = place("Wheel", 10, 5);
    // The same handler is attached to a second wheel, so the different outcome comes from the
    // wheel's state alone.
    handler->attach(e);
    handler->press();
    EXPECT_EQ(wheelOf(e)->state, Component_ControlledMovementSticky::Jumping);
    EXPECT_EQ(countOf("ReapTireJump"), 1u);
    handler->press();
    EXPECT_EQ(countOf("ReapTireJump"), 1u) << "no second jump in the air";
}

TEST_F(WheelBoard, ASavedJumpLandsAndTheSettingsSurviveSaveAndCopy)
{
    Entity* e = place("Wheel", 10, 5);
    ASSERT_NE(e, nullptr);
    Component_ControlledMovementSticky* wheel = wheelOf(e);
    wheel->jump();
    // A few steps let the timer run, so that the comparisons below are made with a jump under way.
    for (int i = 0; i < 5; ++i) step();
    Entity* back = reloaded("Wheel");
    ASSERT_NE(back, nullptr);
    Component_ControlledMovementSticky* restored = wheelOf(back);
    EXPECT_EQ(restored->state, Component_ControlledMovementSticky::Jumping);
    // The falling mode must be restored together with the state; a wheel that is rolling has
    // PlayerCrawl here instead.
    EXPECT_EQ(restored->fallingMode, Component_ControlledMovementSticky::JumpMode);
    EXPECT_FLOAT_EQ(restored->timer, wheel->timer);
    EXPECT_FLOAT_EQ(restored->maxStuckSpeed, 0.6f);
    EXPECT_FLOAT_EQ(restored->unstuckAcceleration, 0.1f) << "defaults to stuckAcceleration";
    EXPECT_FLOAT_EQ(restored->jumpSpeed, 1.5f);

    Entity* copy = manager->createCopy(e);
    manager->flushPending();
    ASSERT_NE(copy, nullptr);
    EXPECT_FLOAT_EQ(wheelOf(copy)->timer, wheel->timer);
    EXPECT_FLOAT_EQ(wheelOf(copy)->stuckDeceleration, 0.05f);
}
