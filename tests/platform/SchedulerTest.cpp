/*
 * Drives the scheduler through the director one frame at a time and counts callbacks, so that
 * timing is exact and does not depend on the clock. step(n) runs n frames of 1/60 s unless a frame
 * length is given. Most tests schedule on the address of a local variable, which serves only as an
 * identity; the rest go through a node, whose schedules also depend on whether it is running.
 * Callbacks capture locals by reference, so a schedule must not fire once its test's variables are
 * gone.
 */
#include <gtest/gtest.h>

#include <vector>

#include "cocos2d.h"
#include "support/EngineFixture.h"

using namespace cocos2d;

namespace {

using SchedulerFrames = testsupport::EngineFixture;

TEST_F(SchedulerFrames, TimerRunsAtItsRateOverSixtyFrames)
{
    struct Case {
        float interval;
        int expectedCalls;
    };
    // 0.0454 s is about 2.73 frames. A timer restarting from zero at each call would fire every
    // third frame, 20 times in 60; reaching 22 requires carrying the remainder over. An interval
    // of 0 means every frame.
    for (Case c : {Case{0.045454547f, 22}, Case{0.016666668f, 60}, Case{0.25f, 4}, Case{1.0f, 1}, Case{0.0f, 60}}) {
        int calls = 0;
        float total = 0.0f;
        int target = 0;
        director->getScheduler()->schedule(
            [&](float dt) {
                ++calls;
                total += dt;
            },
            &target, c.interval, false, "tick");
        step(60);
        EXPECT_EQ(calls, c.expectedCalls) << "interval " << c.interval;
        // The tolerance is slightly over one frame (0.0167 s), the time that may still be waiting
        // for the next call.
        EXPECT_NEAR(total, 1.0f, 0.02f) << "the callbacks are handed all the time that passed";
        // The lambda refers to variables of this loop pass, so it must be gone before they are.
        director->getScheduler()->unschedule("tick", &target);
    }
}

TEST_F(SchedulerFrames, LongFrameGivesOneCallNotABurst)
{
    int calls = 0;
    int target = 0;
    director->getScheduler()->schedule([&](float) { ++calls; }, &target, 0.1f, false, "t");
    step(1, 1.0f);
    // The 1.0 s frame spans ten intervals of 0.1 s but gives a single call. The following short
    // frame gives none, so the surplus is dropped rather than paid out later.
    EXPECT_EQ(calls, 1);
    step(1, 0.01f);
    EXPECT_EQ(calls, 1);
}

TEST_F(SchedulerFrames, DelayRepeatAndOnce)
{
    Scene* scene = Scene::create();
    runScene(scene);
    Node* node = Node::create();
    scene->addChild(node);
    std::vector<unsigned> frames;
    unsigned frame = 0;
    // Every 1.0 s after 1.0 s, three calls in all (repeat 2).
    node->schedule([&](float) { frames.push_back(frame); }, 1.0f, 2, 1.0f, "countdown");
    int once = 0;
    node->scheduleOnce([&](float) { ++once; }, 0.0f, "next");
    // `frame` is the loop variable that the callback records. With 0.1 s frames the calls fall on
    // 10, 20 and 30; going on to 300 would expose a fourth.
    for (frame = 1; frame <= 300; ++frame) step(1, 0.1f);
    EXPECT_EQ(frames, (std::vector<unsigned>{10, 20, 30}));
    EXPECT_EQ(once, 1);
    EXPECT_FALSE(node->isScheduled("countdown"));
}

TEST_F(SchedulerFrames, SchedulingAnExistingKeyOnlyChangesTheInterval)
{
    int a = 0, b = 0;
    int target = 0;
    Scheduler* s = director->getScheduler();
    s->schedule([&](float) { ++a; }, &target, 0.5f, CC_REPEAT_FOREVER, 0.0f, false, "check");
    s->schedule([&](float) { ++b; }, &target, 0.25f, CC_REPEAT_FOREVER, 0.0f, false, "check");
    step(60);
    // The second callback is discarded, while its interval takes over: the first one runs every
    // 0.25 s, 4 times in a second instead of 2.
    EXPECT_EQ(b, 0);
    EXPECT_EQ(a, 4);
}

TEST_F(SchedulerFrames, UpdatesRunByPriorityAfterActionsAndPauseWithTheirTarget)
{
    std::vector<int> order;
    int t1 = 0, t2 = 0, t3 = 0;
    Scheduler* s = director->getScheduler();
    s->scheduleUpdate(&t1, 5, false, [&](float) { order.push_back(5); });
    s->scheduleUpdate(&t2, -3, false, [&](float) { order.push_back(-3); });
    s->scheduleUpdate(&t3, 5, false, [&](float) { order.push_back(6); }); // same priority: later
    step();
    // Lower priorities run first; the two entries at 5 keep the order in which they were added.
    EXPECT_EQ(order, (std::vector<int>{-3, 5, 6}));

    order.clear();
    s->pauseTarget(&t2);
    step();
    EXPECT_EQ(order, (std::vector<int>{5, 6}));
    s->resumeTarget(&t2);
    s->unscheduleUpdate(&t1);
    order.clear();
    step();
    // Pausing kept t2's registration and priority, so it comes back in first place. t1 was
    // unscheduled and is gone.
    EXPECT_EQ(order, (std::vector<int>{-3, 6}));
}

TEST_F(SchedulerFrames, NodeSchedulesWaitUntilTheNodeRuns)
{
    struct Ticker : Node {
        int updates = 0;
        void update(float) override { ++updates; }
    };
    auto* node = new Ticker(); // held by the test until the scene takes it
    node->scheduleUpdate();
    int timer = 0;
    node->schedule([&](float) { ++timer; }, "t");
    step(3);
    EXPECT_EQ(node->updates, 0);
    EXPECT_EQ(timer, 0);

    Scene* scene = Scene::create();
    scene->addChild(node);
    node->release();
    runScene(scene); // entering resumes; this frame's update ran before the scene change
    step(2);
    // Only the two frames after runScene() count; nothing is made up for the time spent waiting.
    EXPECT_EQ(node->updates, 2);
    EXPECT_EQ(timer, 2);

    node->unschedule("t");
    node->unscheduleUpdate();
    step(2);
    EXPECT_EQ(node->updates, 2);
    EXPECT_EQ(timer, 2);
}

TEST_F(SchedulerFrames, CallbackMayUnscheduleItselfAndOthers)
{
    int target = 0;
    int a = 0, b = 0;
    Scheduler* s = director->getScheduler();
    s->schedule(
        [&](float) {
            ++a;
            s->unscheduleAllForTarget(&target);
        },
        &target, 0.0f, false, "a");
    s->schedule([&](float) { ++b; }, &target, 0.0f, false, "b");
    step(3);
    EXPECT_EQ(a, 1);
    // Both timers are due in the same frame. The first removes the second before its turn, so the
    // scheduler has to cope with its timers changing while it runs them.
    EXPECT_EQ(b, 0);
}

TEST_F(SchedulerFrames, UnscheduledTargetsForgetTheirPausedStateAndCanScheduleAgain)
{
    int target = 0, calls = 0;
    Scheduler* s = director->getScheduler();
    s->schedule([&](float) { ++calls; }, &target, 0.0f, true, "t"); // starts paused
    step();
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(s->isTargetPaused(&target));
    s->unscheduleAllForTarget(&target);
    // This must drop the paused flag along with the timer, or the schedule made next for the same
    // target would inherit it and not run.
    EXPECT_FALSE(s->isScheduled("t", &target));
    s->schedule([&](float) { ++calls; }, &target, 0.0f, false, "t"); // a fresh, running schedule
    step();
    EXPECT_EQ(calls, 1);
    s->unschedule("t", &target);
    s->scheduleUpdate(&target, 0, false, [&](float) { ++calls; });
    s->scheduleUpdate(&target, 0, false, [&](float) { calls += 100; }); // already updated: ignored
    step();
    // One timer call plus one update. Had the second scheduleUpdate() replaced the first, the
    // count would be 101.
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(s->isUpdateScheduled(&target));
    s->unscheduleUpdate(&target);
    EXPECT_FALSE(s->isUpdateScheduled(&target));
}

TEST_F(SchedulerFrames, PausedDirectorRunsNoTimersButPostedFunctions)
{
    int target = 0, calls = 0, posted = 0;
    director->getScheduler()->schedule([&](float) { ++calls; }, &target, 0.0f, false, "t");
    director->pause();
    director->getScheduler()->performFunctionInCocosThread([&] { ++posted; });
    step(3);
    EXPECT_EQ(calls, 0);
    // Three frames but one call: a posted function is used up when it runs, and the pause does not
    // hold it back.
    EXPECT_EQ(posted, 1);
    director->resume();
    step();
    EXPECT_EQ(calls, 1);
}

TEST_F(SchedulerFrames, StoppedAnimationRunsNothing)
{
    int target = 0, calls = 0;
    director->getScheduler()->schedule([&](float) { ++calls; }, &target, 0.0f, false, "t");
    director->stopAnimation();
    step(3);
    EXPECT_EQ(calls, 0);
    director->startAnimation();
    step();
    EXPECT_EQ(calls, 1);
    // The frame after the restart lasts one normal step; the stopped frames are not added to it.
    EXPECT_FLOAT_EQ(director->getDeltaTime(), 1.0f / 60.0f);
}

} // namespace
