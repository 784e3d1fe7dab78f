/*
 * Runs cocos2d actions on a node in a running scene and checks what they leave behind. Time moves
 * only when a test calls step(), at 60 frames to the second, so 6 steps cover 0.1 s and results
 * can be predicted frame by frame. The tests cover end values, the order of sequences, repeats,
 * eases and the ways an action stops early: removal of its node, a tag, or a node that has not
 * entered the scene.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "cocos2d.h"
#include "support/EngineFixture.h"

using namespace cocos2d;

namespace {

// Gives each test a fresh running scene with one child. The node has to be in a running scene
// because actions on a node outside one stand still.
class Actions : public testsupport::EngineFixture {
protected:
    void SetUp() override
    {
        // The base set-up comes first, since the scene is created and run on the engine it
        // prepares.
        EngineFixture::SetUp();
        scene = Scene::create();
        runScene(scene);
        node = Node::create();
        scene->addChild(node);
    }
    Scene* scene = nullptr;
    Node* node = nullptr;
};

TEST_F(Actions, IntervalActionsReachTheirEndValues)
{
    node->setPosition(10, 20);
    node->runAction(Spawn::create(MoveBy::create(0.2f, Vec2(30, -20)), ScaleTo::create(0.2f, 2.0f, 3.0f),
                                  FadeTo::create(0.2f, 55), TintTo::create(0.2f, 160, 220, 255),
                                  RotateBy::create(0.2f, 180.0f), nullptr));
    // Six frames are 0.1 s of 0.2 s: x is 10 + 30 / 2 = 25 and the scale is half of the way from 1
    // to 2.
    step(6); // halfway
    EXPECT_NEAR(node->getPositionX(), 25.0f, 1e-3f);
    EXPECT_NEAR(node->getScaleX(), 1.5f, 1e-3f);
    step(6);
    // A finished action is taken off its node, so the count falls to zero without any stop call.
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
    EXPECT_FLOAT_EQ(node->getPositionX(), 40.0f);
    EXPECT_FLOAT_EQ(node->getPositionY(), 0.0f);
    EXPECT_FLOAT_EQ(node->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 3.0f);
    EXPECT_EQ(node->getOpacity(), 55);
    EXPECT_EQ(node->getColor(), Color3B(160, 220, 255));
    EXPECT_FLOAT_EQ(node->getRotation(), 180.0f);
}

TEST_F(Actions, SequenceRunsStepsAndCallbacksInOrder)
{
    std::vector<std::string> events;
    // The callback in the middle records the position to show that the move has reached its end
    // value before the next step begins.
    node->runAction(Sequence::create(
        CallFunc::create([&] { events.push_back("start"); }), MoveTo::create(0.1f, Vec2(100, 0)),
        CallFunc::create([&] { events.push_back("moved@" + std::to_string(int(node->getPositionX()))); }),
        DelayTime::create(0.1f), CallFunc::create([&] { events.push_back("end"); }), nullptr));
    step();
    EXPECT_EQ(events, std::vector<std::string>{"start"});
    // Together with the first step this makes six frames, the full 0.1 s of the move.
    step(5);
    EXPECT_EQ(events, (std::vector<std::string>{"start", "moved@100"}));
    step(6);
    EXPECT_EQ(events, (std::vector<std::string>{"start", "moved@100", "end"}));
    step(10);
    EXPECT_EQ(events.size(), 3u); // callbacks run once
}

TEST_F(Actions, ScoreBounceScalesByThenTo)
{
    node->setScale(1.0f);
    // ScaleBy multiplies the current scale, hence the explicit 1.0 above, while ScaleTo goes to
    // its own values from wherever the first step ended.
    node->runAction(Sequence::create(ScaleBy::create(0.1f, 1.2f, 1.1f), ScaleTo::create(0.1f, 0.25f, 0.3f), nullptr));
    step(6);
    EXPECT_FLOAT_EQ(node->getScaleX(), 1.2f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 1.1f);
    step(6);
    EXPECT_FLOAT_EQ(node->getScaleX(), 0.25f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 0.3f);
}

TEST_F(Actions, RepeatForeverKeepsThePeriodAndRepeatStopsAfterCount)
{
    node->runAction(RepeatForever::create(
        Sequence::create(MoveBy::create(0.5f, Vec2(10, 0)), MoveBy::create(0.5f, Vec2(-10, 0)), nullptr)));
    // 210 frames are 3.5 s and one period is 1 s, so the node is at the far end of its fourth
    // trip. Time lost or gained at each repeat would add up and show as a shift.
    step(60 * 3 + 30); // three and a half periods
    EXPECT_NEAR(node->getPositionX(), 10.0f, 1e-2f);

    Node* other = Node::create();
    scene->addChild(other);
    int calls = 0;
    other->runAction(
        Repeat::create(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++calls; }), nullptr), 3));
    // Three rounds of 0.1 s need about 18 frames; the rest show that no fourth call follows.
    step(60);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(other->getNumberOfRunningActions(), 0);
}

TEST_F(Actions, FloatTweenAndEasesEndExactly)
{
    std::vector<float> values;
    // 0.05 s is three frames. The first value must be below 180, which shows that the tween passes
    // through values instead of jumping to the end.
    node->runAction(ActionFloat::create(0.05f, 0.0f, 180.0f, [&](float v) { values.push_back(v); }));
    step(3);
    ASSERT_FALSE(values.empty());
    EXPECT_FLOAT_EQ(values.back(), 180.0f);
    EXPECT_LT(values.front(), 180.0f);

    // Every ease ends at the inner action's end value, whatever it does in between.
    using Make = std::function<ActionInterval*(ActionInterval*)>;
    std::vector<Make> eases = {
        [](ActionInterval* a) { return EaseBackOut::create(a); },
        [](ActionInterval* a) { return EaseBackIn::create(a); },
        [](ActionInterval* a) { return EaseElasticOut::create(a); },
        [](ActionInterval* a) { return EaseElasticIn::create(a); },
        [](ActionInterval* a) { return EaseExponentialIn::create(a); },
        [](ActionInterval* a) { return EaseInOut::create(a, 0.9f); },
    };
    for (const Make& make : eases) {
        // Back to the start each time; otherwise the second ease would move from 50 to 50 and pass
        // without doing anything.
        node->setPosition(0, 0);
        node->runAction(make(MoveTo::create(0.2f, Vec2(50, 0))));
        // 0.2 s is 12 frames, with one more to allow for rounding.
        step(13);
        EXPECT_NEAR(node->getPositionX(), 50.0f, 1e-3f);
    }
    // Back-out overshoots on the way.
    EXPECT_GT(ease::backOut(0.7f), 1.0f);
    // Back-in does the opposite and first pulls behind its start.
    EXPECT_LT(ease::backIn(0.2f), 0.0f);
}

TEST_F(Actions, RemovingWithCleanupStopsPendingCallbacks)
{
    bool arrived = false;
    node->runAction(
        Sequence::create(MoveBy::create(0.5f, Vec2(10, 0)), CallFunc::create([&] { arrived = true; }), nullptr));
    step(10);
    // Removal also cleans up the node's actions by default. After 10 of 30 frames the callback is
    // still pending, and 60 further frames would have reached it.
    node->removeFromParent();
    step(60);
    EXPECT_FALSE(arrived);
}

TEST_F(Actions, RemoveSelfInsideSequenceIsSafe)
{
    bool after = false;
    node->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(),
                                     CallFunc::create([&] { after = true; }), nullptr));
    step(30);
    // Asks the scene and not the node, because removal may have released the last reference to the
    // node.
    EXPECT_EQ(scene->getChildrenCount(), 0);
    EXPECT_FALSE(after); // clean-up stopped the rest of the sequence
}

TEST_F(Actions, ActionsOnANodeNotRunningWaitUntilItEnters)
{
    Node* loose = Node::create();
    // Without a parent nothing else owns the node, and the autorelease pool would free it during
    // the steps below. The reference is given back once the scene holds it.
    loose->retain();
    loose->runAction(MoveBy::create(0.1f, Vec2(10, 0)));
    step(10);
    EXPECT_FLOAT_EQ(loose->getPositionX(), 0.0f);
    scene->addChild(loose);
    loose->release();
    // Exactly the action's length: had the ten earlier frames been counted, the node would have
    // arrived sooner, and the check before it entered would have failed.
    step(6);
    EXPECT_FLOAT_EQ(loose->getPositionX(), 10.0f);
}

TEST_F(Actions, TaggedActionsCanBeFoundAndStopped)
{
    Action* a = node->runAction(RepeatForever::create(RotateBy::create(1.0f, 90.0f)));
    a->setTag(42);
    EXPECT_EQ(node->getActionByTag(42), a);
    // Stopped before the first frame, so the rotation must still be 0 afterwards.
    node->stopActionByTag(42);
    EXPECT_EQ(node->getActionByTag(42), nullptr);
    step();
    EXPECT_FLOAT_EQ(node->getRotation(), 0.0f);
}

TEST_F(Actions, FocusTintSequenceRetainedAndRunAgainStartsFromTheNewNode)
{
    auto* highlight = Sequence::create(TintTo::create(0.1f, 160, 220, 255), TintTo::create(0.1f, 255, 255, 255),
                                       TintTo::create(0.1f, 160, 220, 255), nullptr);
    // The original serves only as a template and is not run, so no node keeps it alive. Each node
    // gets a clone, because a running action carries its own target and elapsed time.
    highlight->retain();
    node->runAction(highlight->clone());
    // Three tints of 0.1 s need 18 frames, and the last one ends on the colour checked here.
    step(20);
    EXPECT_EQ(node->getColor(), Color3B(160, 220, 255));
    Node* second = Node::create();
    scene->addChild(second);
    second->runAction(highlight->clone());
    step(20);
    EXPECT_EQ(second->getColor(), Color3B(160, 220, 255));
    highlight->release();
}

} // namespace
