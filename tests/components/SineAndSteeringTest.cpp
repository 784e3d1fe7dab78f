/*
 * Checks the weaving mover and the arrive steering by the velocity they leave on an entity's
 * Physics. The mover turns a running angle into a velocity, which goes to a Motion component when
 * the entity has one and to Physics otherwise. The steering changes the velocity toward a target
 * at each steer() call, and step() then moves the body, so a chase alternates the two. Gravity is
 * 0 in the templates, which leaves the velocity to the code under test.
 */
#include <cmath>
#include <vector>

#include "MoverTestSupport.h"
#include "components/body/Component_Motion.h"
#include "components/control/ControlSeams.h"
#include "components/movers/Component_MovementSine.h"
#include "components/movers/SteeringBehaviour.h"
#include "entities/ComponentRegistry.h"

using namespace movertest;

namespace {

// Stands in for the entity's "Motion": remembers the direction requests it is handed.
class MoveRecorder : public Component, public MotionDrive {
public:
    // Keeps the request and moves nothing, so a velocity found on Physics could not have come from
    // here.
    void move(float dirX, float dirY, float dt) override { requests.push_back({dirX, dirY, dt}); }
    void setShouldJump(bool) override {}
    bool getShouldJump() const override { return false; }
    void setSpeedBoost(float, float) override {}
    struct Request {
        float x, y, dt;
    };
    std::vector<Request> requests;
};

class SineBoard : public MoverBoard {
protected:
    void SetUp() override
    {
        MoverBoard::SetUp();
        addTemplate(R"({"type": "Weaver", "components": [{"type": "Physics", "gravity": 0},
            {"type": "MovementSine", "_dir": [1, 0], "_amplitude": 1, "_frequency": 1}]})");
    }
    void TearDown() override
    {
        // The registry outlives the test, so the real Motion is put back even after tests that
        // never replaced it; a recorder left behind would be built into later entities.
        ComponentRegistry::getInstance().unregisterFactory("Motion");
        ComponentRegistry::getInstance().registerFactory("Motion", [] { return new Component_Motion(); });
        MoverBoard::TearDown();
    }
    static Component_MovementSine* sineOf(Entity* e) { return componentOf<Component_MovementSine>(*e, "MovementSine"); }
};

// The 1 by 1 box puts the centre half a cell from the position, which is why the position targets
// below are given from 5.5.
class SteeringBoard : public MoverBoard {
protected:
    void SetUp() override
    {
        MoverBoard::SetUp();
        addTemplate(R"({"type": "Steered", "components": [{"type": "HitBox", "rect": [0, 0, 1, 1]},
            {"type": "Physics", "gravity": 0}]})");
    }
};

// Records "SteerDone".
class SteerDoneLog : public EntityEventListener {
public:
    int count = 0;
    void onEntityEvent(const EntityEvent& event) override { count += event.is(StringHash("SteerDone")) ? 1 : 0; }
};

} // namespace

TEST_F(SineBoard, AQuarterPeriodTurnsTheVelocityAQuarterWayIntoTheWeave)
{
    // An update first adds dt x frequency x 2 pi to the angle; the velocity is then dir plus dir
    // turned a quarter left, times amplitude x sin(angle). For the second row that is (0, 2) +
    // (-2, 0) x 0.5 x 1 = (-1, 2).
    struct Case {
        float dirX, dirY, amplitude, dt, vx, vy;
    };
    const Case cases[] = {
        {1, 0, 1, 0.25f, 1, 1},     // sin(pi/2) = 1: one cell sideways, counter-clockwise
        {0, 2, 0.5f, 0.25f, -1, 2}, // the sideways part is scaled by amplitude and by dir's length
        {1, 0, 1, 0.75f, 1, -1},    // three quarters: the other side
        {1, 0, 0, 0.25f, 1, 0},     // no amplitude: the direction alone
        {1, 0, 1, 0.5f, 1, 0},      // half a period: back on the line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dirX << "," << c.dirY << " a" << c.amplitude << " dt" << c.dt);
        Entity* e = place("Weaver", 5, 5);
        ASSERT_NE(e, nullptr);
        Component_MovementSine* sine = sineOf(e);
        sine->dir.set(c.dirX, c.dirY);
        sine->amplitude = c.amplitude;
        sine->update(c.dt);
        EXPECT_NEAR(physicsOf(e)->velocity.x, c.vx, 1e-5f);
        EXPECT_NEAR(physicsOf(e)->velocity.y, c.vy, 1e-5f);
        // Each row needs a fresh entity, because the angle carries on from update to update.
        e->remove(removal_causes::arbitrary);
        manager->flushPending();
    }
}

TEST_F(SineBoard, WithoutAmplitudeEveryStepMovesAlongTheDirection)
{
    addTemplate(R"({"type": "Straight", "components": [{"type": "Physics", "gravity": 0},
        {"type": "MovementSine", "_dir": [0.5, 0.25], "_amplitude": 0, "_frequency": 3}]})");
    Entity* e = place("Straight", 5, 5);
    ASSERT_NE(e, nullptr);
    for (int i = 0; i < 20; ++i) {
        step();
        EXPECT_FLOAT_EQ(physicsOf(e)->velocity.x, 0.5f) << i;
        EXPECT_FLOAT_EQ(physicsOf(e)->velocity.y, 0.25f) << i;
    }
    EXPECT_GT(e->x, 5.0f + 19 * 0.5f * 0.4f - 1e-3f) << "the body moved by its velocity";
}

TEST_F(SineBoard, AMotionComponentIsHandedTheVelocityInsteadOfThePhysics)
{
    // The factory is swapped before the template is added and the entity placed, so that the
    // Walker's Motion is a recorder.
    ComponentRegistry::getInstance().unregisterFactory("Motion");
    ComponentRegistry::getInstance().registerFactory("Motion", [] { return new MoveRecorder(); });
    addTemplate(R"({"type": "Walker", "components": [{"type": "Physics", "gravity": 0}, {"type": "Motion"},
        {"type": "MovementSine", "_dir": [1, 0], "_amplitude": 1, "_frequency": 1}]})");
    Entity* e = place("Walker", 5, 5);
    ASSERT_NE(e, nullptr);
    sineOf(e)->update(0.25f);
    auto* motion = componentOf<MoveRecorder>(*e, "Motion");
    ASSERT_EQ(motion->requests.size(), 1u);
    EXPECT_NEAR(motion->requests[0].x, 1.0f, 1e-5f);
    EXPECT_NEAR(motion->requests[0].y, 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(motion->requests[0].dt, 0.25f);
    EXPECT_EQ(physicsOf(e)->velocity.x, 0.0f) << "Physics is left to Motion";
}

TEST_F(SineBoard, AReloadedWeaverContinuesInPhaseAndACopyToo)
{
    Entity* e = place("Weaver", 5, 5);
    ASSERT_NE(e, nullptr);
    // Seven updates of 0.05 bring the weave to 0.35 of a period. A twin that began again at angle
    // 0 would then differ at the next update, with a sine of about 0.31 against 0.59.
    for (int i = 0; i < 7; ++i) sineOf(e)->update(0.05f);
    Entity* back = reloaded("Weaver");
    ASSERT_NE(back, nullptr);
    Entity* copy = manager->createCopy(e);
    ASSERT_NE(copy, nullptr);
    manager->flushPending();
    EXPECT_FLOAT_EQ(sineOf(back)->angle, sineOf(e)->angle);
    for (Entity* twin : {back, copy}) {
        sineOf(e)->update(0.05f);
        sineOf(twin)->update(0.05f);
        EXPECT_FLOAT_EQ(physicsOf(twin)->velocity.y, physicsOf(e)->velocity.y);
        EXPECT_NE(physicsOf(twin)->velocity.y, 0.0f);
        sineOf(e)->angle -= 0.05f * 6.2831855f; // the next twin starts from the same phase
    }
}

TEST_F(SteeringBoard, ArriveClampsTheChangeSlowsDownNearTheGoalAndStopsOnIt)
{
    struct Case {
        float targetDx;
        float vx;
        bool done;
    };
    // maxSpeed 2, maxForce 0.5, slowing distance 10 (squared 100), from rest.
    const Case cases[] = {
        {20.0f, 0.5f, false}, // desired (2, 0), the change clamped to 0.5
        {5.0f, 0.5f, false},  // desired 2 x 25 / 100 = 0.5, not clamped
        {2.0f, 0.08f, false}, // desired 2 x 4 / 100
        {0.2f, 0.0f, true},   // d2 0.04 below 0.1: arrived
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.targetDx);
        Entity* e = place("Steered", 5, 5);
        ASSERT_NE(e, nullptr);
        SteerDoneLog done;
        e->addListener(&done, StringHash("SteerDone"));
        Arrive arrive(e);
        arrive.setMaxSpeed(2.0f);
        arrive.setMaxForce(0.5f);
        arrive.setTarget(new SteeringBehaviour::PositionTarget(cocos2d::Vec2(5.5f + c.targetDx, 5.5f)));
        // The arrived row starts with speed 1, so that ending at 0 shows a real stop.
        physicsOf(e)->velocity.set(c.done ? 1.0f : 0.0f, 0.0f);
        arrive.steer(1.0f / 60.0f);
        EXPECT_NEAR(physicsOf(e)->velocity.x, c.vx, 1e-5f);
        EXPECT_EQ(physicsOf(e)->velocity.y, 0.0f);
        // No step() runs in between, so the second call sees the same distance.
        arrive.steer(1.0f / 60.0f);
        EXPECT_EQ(done.count, c.done ? 2 : 0) << "sent again at every step while arrived";
        // The log lives on this iteration's stack and must be unhooked before it goes.
        e->removeListener(&done);
        e->remove(removal_causes::arbitrary);
        manager->flushPending();
    }
}

TEST_F(SteeringBoard, SpeedStaysUnderTheLimitAndAStrayVelocityIsTurnedTowardTheGoal)
{
    Entity* e = place("Steered", 5, 5);
    ASSERT_NE(e, nullptr);
    Arrive arrive(e);
    arrive.setMaxSpeed(1.0f);
    arrive.setMaxForce(0.25f);
    arrive.setTarget(new SteeringBehaviour::PositionTarget(cocos2d::Vec2(35.5f, 5.5f)));
    physicsOf(e)->velocity.set(0.0f, 3.0f); // moving away from the line, faster than allowed
    // Far from the goal the desired velocity is (1, 0); the change of (1, -3) is cut to length
    // 0.25, giving about (0.08, 2.76), and scaling that to length 1 leaves x near 0.03. A dt of 0
    // still steers, so the force is a limit per call, not per second.
    arrive.steer(0.0f);
    const cocos2d::Vec2 v = physicsOf(e)->velocity;
    EXPECT_NEAR(std::sqrt(v.x * v.x + v.y * v.y), 1.0f, 1e-5f) << "scaled down to maxSpeed";
    EXPECT_GT(v.x, 0.0f);
    arrive.setTarget(nullptr);
    physicsOf(e)->velocity.set(0.3f, 0.0f);
    arrive.steer(0.0f);
    EXPECT_EQ(physicsOf(e)->velocity.x, 0.3f) << "no target: nothing is steered";
}

TEST_F(SteeringBoard, AnEntityTargetWithAnOffsetIsFollowedAsItMoves)
{
    Entity* e = place("Steered", 5, 5);
    Entity* leader = place("Steered", 20, 5);
    ASSERT_NE(e, nullptr);
    ASSERT_NE(leader, nullptr);
    auto* target = new SteeringBehaviour::EntityTarget(leader, cocos2d::Vec2(0.0f, 3.0f));
    EXPECT_EQ(target->getPosition(), cocos2d::Vec2(20.5f, 8.5f)) << "three cells above the centre";
    SteerDoneLog done;
    e->addListener(&done, StringHash("SteerDone"));
    Arrive arrive(e);
    arrive.setMaxSpeed(1.0f);
    arrive.setMaxForce(0.2f);
    arrive.setSlowingDistance(2.0f);
    arrive.setTarget(target);
    // Steer first, then step, so that the body moves with the new velocity. The cap of 600 rounds
    // ends the loop when the goal is never reached.
    for (int i = 0; i < 600 && done.count == 0; ++i) {
        arrive.steer(1.0f / 60.0f);
        step();
    }
    ASSERT_GT(done.count, 0) << "reached the point above the leader";
    // Arrival means a squared distance below 0.1, about 0.32 cells, hence the tolerance of 0.35.
    EXPECT_NEAR(e->getCenterX(), 20.5f, 0.35f);
    EXPECT_NEAR(e->getCenterY(), 8.5f, 0.35f);

    // No new target is set: the same one follows the leader's place. The new centre (10.5, 12.5)
    // plus the offset gives (10.5, 15.5).
    leader->setPosition(10.0f, 12.0f);
    // Without the reset the loop below would end before its first round.
    done.count = 0;
    for (int i = 0; i < 600 && done.count == 0; ++i) {
        arrive.steer(1.0f / 60.0f);
        step();
    }
    ASSERT_GT(done.count, 0) << "followed the leader to its new place";
    EXPECT_NEAR(e->getCenterX(), 10.5f, 0.35f);
    EXPECT_NEAR(e->getCenterY(), 15.5f, 0.35f);
    e->removeListener(&done);
}
