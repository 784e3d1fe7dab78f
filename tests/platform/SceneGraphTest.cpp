/*
 * Checks the node tree's contracts: life cycle order, reference counts, child order and lookup,
 * transforms, and the cascade of colour and opacity. Tests that need a running scene put one up
 * with runScene() and advance frames with step(), which also drains the autorelease pool. The
 * others work on loose nodes and read the results directly. Life cycle tests use a node that
 * writes each hook to a log owned by the fixture, then compare the log with the expected sequence.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cocos2d.h"
#include "support/EngineFixture.h"

using namespace cocos2d;

namespace {

// Records its life cycle hooks into a shared log as "<name>:<hook>".
class RecordingNode : public Node {
public:
    // Follows the engine's create() convention: the new node's single reference belongs to the
    // autorelease pool, so a caller that neither adds nor retains it loses it when the pool
    // drains.
    static RecordingNode* create(const std::string& name, std::vector<std::string>* log)
    {
        auto* node = new RecordingNode();
        node->setName(name);
        node->_log = log;
        node->autorelease();
        return node;
    }
    ~RecordingNode() override
    {
        // The log has to outlive the nodes, since even their destruction writes to it. getName()
        // still works here because the Node base is destroyed only after this body.
        if (_log) _log->push_back(getName() + ":destroyed");
    }
    void onEnter() override
    {
        // Logged before the base call, which passes the event on to the children. The other way
        // round, a child's entry would precede its parent's.
        _log->push_back(getName() + ":enter");
        Node::onEnter();
    }
    void onEnterTransitionDidFinish() override
    {
        _log->push_back(getName() + ":enterDone");
        Node::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override
    {
        _log->push_back(getName() + ":exitStart");
        Node::onExitTransitionDidStart();
    }
    void onExit() override
    {
        _log->push_back(getName() + ":exit");
        Node::onExit();
    }
    void cleanup() override
    {
        _log->push_back(getName() + ":cleanup");
        Node::cleanup();
    }

private:
    std::vector<std::string>* _log = nullptr;
};

class SceneGraph : public testsupport::EngineFixture {
protected:
    std::vector<std::string> log;
};

TEST_F(SceneGraph, AddingToRunningSceneEntersParentBeforeChildrenAndRemovingExitsThenCleansUp)
{
    Scene* scene = Scene::create();
    runScene(scene);

    auto* parent = RecordingNode::create("parent", &log);
    parent->addChild(RecordingNode::create("child", &log));
    scene->addChild(parent);
    // Each stage passes through the whole subtree before the next begins: "enterDone" starts only
    // after the child has entered.
    EXPECT_EQ(log, (std::vector<std::string>{"parent:enter", "child:enter", "parent:enterDone", "child:enterDone"}));
    EXPECT_TRUE(parent->isRunning());

    log.clear();
    parent->removeFromParent();
    step(); // the pool drains at frame end
    // Exit and cleanup happen during the removal, while the pool still holds the nodes.
    // Destruction follows with the drain, the parent logging before its base destructor lets go of
    // the child.
    EXPECT_EQ(log,
              (std::vector<std::string>{"parent:exitStart", "child:exitStart", "parent:exit", "child:exit",
                                        "parent:cleanup", "child:cleanup", "parent:destroyed", "child:destroyed"}));
}

TEST_F(SceneGraph, RemovalWithoutCleanupKeepsActionsAndSchedules)
{
    Scene* scene = Scene::create();
    runScene(scene);
    Node* holder = Node::create();
    scene->addChild(holder);
    Node* moved = Node::create();
    holder->addChild(moved);
    int ticks = 0;
    moved->schedule([&](float) { ++ticks; }, "tick");
    moved->runAction(MoveBy::create(1.0f, Vec2(60, 0)));

    // Removal gives up the parent's reference and the next step() drains the pool's, so without
    // this one the node would be destroyed while detached. It is released once the scene holds the
    // node again.
    moved->retain();
    moved->removeFromParentAndCleanup(false);
    step(5); // not running: paused
    EXPECT_EQ(ticks, 0);
    scene->addChild(moved);
    moved->release();
    step(10);
    EXPECT_EQ(ticks, 10);
    // 60 points in one second is one point per 1/60 s frame, so ten frames give 10. The five
    // frames spent outside the scene add nothing to the action or the timer.
    EXPECT_NEAR(moved->getPositionX(), 10.0f, 1e-3f);
}

TEST_F(SceneGraph, AutoreleasedNodeDiesAtFrameEndUnlessAdded)
{
    auto* orphan = RecordingNode::create("orphan", &log);
    EXPECT_EQ(orphan->getReferenceCount(), 1u);
    Scene* scene = Scene::create();
    auto* child = RecordingNode::create("child", &log);
    scene->addChild(child);
    EXPECT_EQ(child->getReferenceCount(), 2u); // pool + parent
    runScene(scene);                           // the frame ends by draining the pool
    EXPECT_EQ(child->getReferenceCount(), 1u);
    EXPECT_EQ(std::count(log.begin(), log.end(), "orphan:destroyed"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "child:destroyed"), 0);

    // An explicit retain outlives the frame; the matching release frees it.
    auto* held = RecordingNode::create("held", &log);
    held->retain();
    step();
    EXPECT_EQ(std::count(log.begin(), log.end(), "held:destroyed"), 0);
    held->release();
    // The pool's reference went with step(), leaving only the explicit one, so release() destroys
    // the node at once rather than at the next frame end.
    EXPECT_EQ(std::count(log.begin(), log.end(), "held:destroyed"), 1);
}

TEST_F(SceneGraph, NodeWithParentIsNotAddedTwice)
{
    Node* a = Node::create();
    Node* b = Node::create();
    Node* child = Node::create();
    a->addChild(child);
    b->addChild(child);
    EXPECT_EQ(child->getParent(), a);
    EXPECT_EQ(b->getChildrenCount(), 0);
    // Pool plus `a`. A count of 3 would mean that the refused addChild() had still retained the
    // child.
    EXPECT_EQ(child->getReferenceCount(), 2u);
    // A node cannot become its own ancestor either.
    child->addChild(a);
    EXPECT_EQ(child->getChildrenCount(), 0);
}

TEST_F(SceneGraph, ChildrenSortByLocalZThenArrivalAndLookupsFindDirectChildren)
{
    Node* root = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    root->addChild(a, 1, "a");
    // The third argument is an integer tag here and a name in the neighbouring calls, so both
    // kinds of lookup can be tried below.
    root->addChild(b, -1, 7);
    root->addChild(c, 1, "c");
    // No frame runs in this test, so the sort is asked for explicitly.
    root->sortAllChildren();
    EXPECT_EQ(root->getChildren(), (std::vector<Node*>{b, a, c}));
    root->reorderChild(a, 1); // same z, but arrives again: goes after c
    root->sortAllChildren();
    EXPECT_EQ(root->getChildren(), (std::vector<Node*>{b, c, a}));

    EXPECT_EQ(root->getChildByName("c"), c);
    EXPECT_EQ(root->getChildByTag(7), b);
    Node* grandChild = Node::create();
    a->addChild(grandChild, 0, "deep");
    EXPECT_EQ(root->getChildByName("deep"), nullptr);
    EXPECT_EQ(root->getChildByName("missing"), nullptr);
}

TEST_F(SceneGraph, TransformsFollowAnchorScaleAndClockwiseRotation)
{
    Node* parent = Node::create();
    parent->setPosition(100, 50);
    Node* child = Node::create();
    child->setContentSize(Size(40, 20));
    child->setAnchorPoint(Vec2(0.5f, 0.5f));
    child->setPosition(10, 10);
    child->setScale(2.0f);
    parent->addChild(child);

    // Anchor (centre) sits at the position; the box doubles around it.
    Rect box = child->getBoundingBox();
    // The content is 40 × 20, doubled to 80 × 40. Half of that lies on each side of the position
    // (10, 10), so the minimum is 10 - 40 = -30 and 10 - 20 = -10. The box is in the parent's
    // space, so the parent's (100, 50) plays no part.
    EXPECT_FLOAT_EQ(box.getMinX(), -30.0f);
    EXPECT_FLOAT_EQ(box.getMinY(), -10.0f);
    EXPECT_FLOAT_EQ(box.size.width, 80.0f);
    EXPECT_FLOAT_EQ(box.size.height, 40.0f);

    Vec2 world = child->convertToWorldSpace(Vec2(20, 10)); // the anchor itself
    // Scaling leaves the anchor fixed, so it lands on the sum of the positions: 100 + 10 and 50 +
    // 10.
    EXPECT_NEAR(world.x, 110.0f, 1e-4f);
    EXPECT_NEAR(world.y, 60.0f, 1e-4f);
    Vec2 back = child->convertToNodeSpace(world);
    EXPECT_NEAR(back.x, 20.0f, 1e-4f);
    EXPECT_NEAR(back.y, 10.0f, 1e-4f);

    // 90 degrees clockwise: the node's +x axis points down on screen.
    child->setScale(1.0f);
    child->setRotation(90.0f);
    Vec2 right = child->convertToWorldSpace(Vec2(30, 10)); // 10 right of the anchor
    // The offset (10, 0) from the anchor turns into (0, -10), so the anchor's world position (110,
    // 60) becomes (110, 50).
    EXPECT_NEAR(right.x, 110.0f, 1e-4f);
    EXPECT_NEAR(right.y, 50.0f, 1e-4f);
}

TEST_F(SceneGraph, OpacityAndColourCascadeOnlyWhenEnabled)
{
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    parent->setOpacity(128);
    parent->setColor(Color3B(128, 128, 128));
    EXPECT_EQ(child->getDisplayedOpacity(), 255);
    EXPECT_EQ(child->getDisplayedColor(), Color3B::WHITE);

    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    child->setOpacity(128);
    EXPECT_EQ(child->getOpacity(), 128);
    // 128 × 128 / 255 is about 64.25, stored as 64. The node's own opacity stays at 128, which is
    // what shows again once the cascade is off.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    EXPECT_EQ(child->getDisplayedColor(), Color3B(128, 128, 128));

    parent->setCascadeOpacityEnabled(false);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
}

TEST_F(SceneGraph, LayerColorKeepsCornerColoursApartFromNodeOpacity)
{
    auto* layer = LayerColor::create(Color4B(0, 0, 0, 180), 200, 100);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getContentSize(), Size(200, 100));
    layer->setVertexAlpha(0.5f);
    layer->setVertexColor(2, Color4F(1, 0, 0, 1));
    layer->setOpacity(255);
    // setOpacity() changed the node's opacity only. The corner keeps its 0.5, and the two are
    // multiplied when drawing: 255/255 × 0.5.
    EXPECT_FLOAT_EQ(layer->getVertexColor(0).a, 0.5f);
    Color4F drawn[4];
    layer->getDrawColors(drawn);
    EXPECT_FLOAT_EQ(drawn[0].a, 0.5f);
    EXPECT_FLOAT_EQ(drawn[2].a, 1.0f);
    EXPECT_FLOAT_EQ(drawn[2].r, 0.0f); // node colour is black: it multiplies the red corner

    auto* full = LayerColor::create();
    EXPECT_EQ(full->getContentSize(), director->getVisibleSize());
}

TEST_F(SceneGraph, NodeOwnedByValueIsNeverAutoreleased)
{
    {
        Node member;
        // The one reference stands for the object itself. Were it in the pool, a drain would try
        // to delete an object living on the stack.
        EXPECT_EQ(member.getReferenceCount(), 1u);
        int calls = 0;
        director->getScheduler()->schedule([&](float) { ++calls; }, &member, 0.0f, false, "poll");
        step(2);
        EXPECT_EQ(calls, 2);
    } // destroying it unschedules its timers
    // Runs frames after the node is gone. A timer left behind would call a lambda whose `calls` no
    // longer exists.
    step(2);
}

} // namespace
