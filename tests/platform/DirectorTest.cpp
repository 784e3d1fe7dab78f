/*
 * Checks scene replacement, fade transitions, shutdown, draw order, screen metrics, matrix stacks
 * and application callbacks on the director that the fixture sets up. The logging scenes and nodes
 * append their name and lifecycle step to a shared log, reached through a file-wide pointer that
 * the fixture aims at its own vector. A test asks the director for a change, advances frames with
 * step(), and compares the log with the exact order it expects. Tests clear the log after their
 * setup, so that only the steps under test are compared.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cocos2d.h"
#include "support/EngineFixture.h"

using namespace cocos2d;

namespace {

// Set by the DirectorScenes fixture for the length of one test. The logging classes use it without
// a null check, so none of their objects may be entered, left or destroyed outside that time.
std::vector<std::string>* g_log = nullptr;

class LoggedScene : public Scene {
public:
    static LoggedScene* create(const std::string& name)
    {
        auto* scene = new LoggedScene();
        scene->init();
        scene->setName(name);
        scene->autorelease();
        return scene;
    }
    // The destructor logs too, which lets a test see when the last reference to a scene is dropped
    // relative to the other steps.
    ~LoggedScene() override { g_log->push_back(getName() + ":destroyed"); }
    void onEnter() override
    {
        // Logged before the base call, so a scene's own line comes ahead of what the base call
        // triggers in its children. The fade test relies on this when it expects
        // "second:enterDone" before "popup:enterDone".
        g_log->push_back(getName() + ":enter");
        Scene::onEnter();
    }
    void onEnterTransitionDidFinish() override
    {
        g_log->push_back(getName() + ":enterDone");
        Scene::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override
    {
        g_log->push_back(getName() + ":exitStart");
        Scene::onExitTransitionDidStart();
    }
    void onExit() override
    {
        g_log->push_back(getName() + ":exit");
        Scene::onExit();
    }
};

class LoggedNode : public Node {
public:
    static LoggedNode* create(const std::string& name)
    {
        auto* node = new LoggedNode();
        node->setName(name);
        node->autorelease();
        return node;
    }
    void onEnterTransitionDidFinish() override
    {
        g_log->push_back(getName() + ":enterDone");
        Node::onEnterTransitionDidFinish();
    }
};

class DirectorScenes : public testsupport::EngineFixture {
protected:
    void SetUp() override
    {
        // The pointer is set before the engine starts and cleared only after it is torn down,
        // because scenes still alive at the end of a test log their exit and destruction during
        // the base TearDown.
        g_log = &log;
        EngineFixture::SetUp();
    }
    void TearDown() override
    {
        EngineFixture::TearDown();
        g_log = nullptr;
    }
    std::vector<std::string> log;
};

TEST_F(DirectorScenes, ReplaceWithoutTransitionAppliesAtTheNextFrame)
{
    auto* first = LoggedScene::create("first");
    runScene(first);
    EXPECT_EQ(director->getRunningScene(), first);
    auto* second = LoggedScene::create("second");
    // replaceScene only queues the new scene; the swap happens in the following step(). In that
    // frame the old scene leaves and is destroyed before the new one enters, so `first` must not
    // be dereferenced afterwards.
    director->replaceScene(second);
    EXPECT_EQ(director->getRunningScene(), first); // not yet
    log.clear();
    step();
    EXPECT_EQ(director->getRunningScene(), second);
    EXPECT_EQ(log, (std::vector<std::string>{"first:exitStart", "first:exit", "first:destroyed", "second:enter",
                                             "second:enterDone"}));
}

TEST_F(DirectorScenes, FadeTransitionRunsBothScenesThenHandsOver)
{
    auto* first = LoggedScene::create("first");
    runScene(first);
    int firstTicks = 0;
    first->schedule([&](float) { ++firstTicks; }, "tick");
    auto* second = LoggedScene::create("second");
    log.clear();

    director->replaceScene(TransitionFadeTR::create(1.0f, second));
    step();
    // During the fade the running scene is the transition itself, neither the outgoing nor the
    // incoming scene.
    auto* transition = dynamic_cast<TransitionScene*>(director->getRunningScene());
    ASSERT_NE(transition, nullptr);
    EXPECT_EQ(transition->getInScene(), second);
    // At this point "first" has only been told that its exit starts, and "second" has entered
    // without its "enterDone"; both missing calls come when the transition ends. Input stays
    // disabled until then.
    EXPECT_EQ(log, (std::vector<std::string>{"first:exitStart", "second:enter"}));
    EXPECT_FALSE(director->getEventDispatcher()->isEnabled());

    // A popup pushed during the transition waits for its end to hear "transition finished".
    second->addChild(LoggedNode::create("popup"));
    step(30);
    EXPECT_GT(firstTicks, 25); // the outgoing scene keeps its schedules meanwhile
    EXPECT_EQ(std::count(log.begin(), log.end(), "popup:enterDone"), 0);

    log.clear();
    // With the steps above this makes 1 + 30 + 31 = 62 frames, just enough to outlast the
    // one-second fade. The outgoing scene is destroyed last, after the incoming scene and its
    // popup have heard that the transition finished.
    step(31);
    EXPECT_EQ(director->getRunningScene(), second);
    EXPECT_EQ(log, (std::vector<std::string>{"first:exit", "second:enterDone", "popup:enterDone", "first:destroyed"}));
    EXPECT_TRUE(director->getEventDispatcher()->isEnabled());
}

TEST_F(DirectorScenes, TransitionTileProgressSweepsFromTheTopRight)
{
    runScene(LoggedScene::create("first"));
    auto* fade = TransitionFadeTR::create(1.0f, LoggedScene::create("second"));
    director->replaceScene(fade);
    // This stops about halfway through the fade, where the top right tile has moved on while tile
    // (0, 0) has not started.
    step(31);
    int last = TransitionFadeTR::GRID_COLUMNS - 1, top = TransitionFadeTR::GRID_ROWS - 1;
    EXPECT_GT(fade->tileProgress(last, top), fade->tileProgress(0, 0));
    EXPECT_FLOAT_EQ(fade->tileProgress(0, 0), 0.0f);
}

TEST_F(DirectorScenes, ReplacingDuringATransitionExitsBothOfItsScenes)
{
    runScene(LoggedScene::create("first"));
    director->replaceScene(TransitionFadeTR::create(1.0f, LoggedScene::create("second")));
    // Ten frames are well inside the one-second fade, so the replacement below meets a transition
    // that still holds two live scenes.
    step(10);
    log.clear();
    auto* third = LoggedScene::create("third");
    director->replaceScene(third);
    step(120);
    EXPECT_EQ(director->getRunningScene(), third);
    // The order is left open here. A count of exactly 1 catches a scene that is skipped as well as
    // one that is exited or destroyed twice.
    for (const char* expected :
         {"first:exit", "second:exit", "third:enter", "third:enterDone", "first:destroyed", "second:destroyed"})
        EXPECT_EQ(std::count(log.begin(), log.end(), expected), 1) << expected;
}

TEST_F(DirectorScenes, EndExitsTheSceneAndEndsTheLoop)
{
    runScene(LoggedScene::create("only"));
    log.clear();
    // end() only marks the director as ending; the scene is left and destroyed in the next step(),
    // which also asks the window to close.
    director->end();
    EXPECT_TRUE(director->isEnding());
    step();
    EXPECT_TRUE(director->hasEnded());
    EXPECT_EQ(director->getRunningScene(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"only:exitStart", "only:exit", "only:destroyed"}));
    EXPECT_TRUE(view->windowShouldClose());
}

TEST_F(DirectorScenes, VisitDrawsNegativeZChildrenFirstAndSkipsHiddenBranches)
{
    struct Drawn : Node {
        void draw(Renderer*, const Mat4&, uint32_t) override { g_log->push_back(getName()); }
    };
    Scene* scene = Scene::create();
    auto make = [](const std::string& name) {
        auto* n = new Drawn();
        n->setName(name);
        n->autorelease();
        return n;
    };
    Node* parent = make("parent");
    scene->addChild(parent);
    // "front" is added before "back", so the expected order can only come from the z values: -1,
    // then the parent itself, then 2. "hiddenChild" is visible in itself but is skipped along with
    // its hidden parent.
    parent->addChild(make("front"), 2);
    parent->addChild(make("back"), -1);
    Node* hidden = make("hidden");
    hidden->addChild(make("hiddenChild"));
    hidden->setVisible(false);
    parent->addChild(hidden, 1);
    runScene(scene);
    // The list holds a single pass over the tree, so it counts on runScene drawing exactly one
    // frame.
    EXPECT_EQ(log, (std::vector<std::string>{"back", "parent", "front"}));
}

TEST_F(DirectorScenes, DeltaTimeAndWindowSizes)
{
    step(1, 0.05f);
    EXPECT_FLOAT_EQ(director->getDeltaTime(), 0.05f);
    EXPECT_EQ(director->getWinSize(), Size(1152, 648));
    EXPECT_EQ(director->getVisibleSize(), Size(1152, 648));
    EXPECT_EQ(director->getVisibleOrigin(), Vec2::ZERO);
    // The y axis is flipped within the design height: 648 - 600 = 48.
    EXPECT_EQ(director->convertToGL(Vec2(10, 600)), Vec2(10, 48));
    // A wider window: fixed height keeps 648 and widens the design area.
    view->setFrameSize(1920, 1080);
    // 1920:1080 and 1152:648 are both 16:9, so the two ratios cancel and the expected width is
    // 1152 again. The larger window shows up in the scale, 1080 / 648 = 1.67.
    EXPECT_NEAR(director->getWinSize().width, 1152.0f * (1920.0f / 1080.0f) / (1152.0f / 648.0f), 1e-2f);
    EXPECT_FLOAT_EQ(director->getWinSize().height, 648.0f);
    EXPECT_FLOAT_EQ(view->getScaleY(), 1080.0f / 648.0f);
    EXPECT_EQ(view->getViewPortRect(), Rect(0, 0, 1920, 1080));
}

TEST_F(DirectorScenes, MatrixStacksPushAndPop)
{
    Mat4 t = Mat4::translation(5, 6, 0);
    director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, t);
    EXPECT_EQ(director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW), t);
    director->loadIdentityMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    EXPECT_TRUE(director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW).isIdentity());
    // The first pop takes away the pushed entry. The second finds only the bottom one, which has
    // to stay so that getMatrix still has something to read.
    director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW); // underflow is refused
    EXPECT_TRUE(director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW).isIdentity());
}

class CountingApp : public Application {
public:
    bool launched = false;
    int background = 0, foreground = 0;
    // The value handed back from the launch callback; false makes run() return 1.
    bool accept = true;
    bool applicationDidFinishLaunching() override
    {
        launched = true;
        return accept;
    }
    void applicationDidEnterBackground() override { ++background; }
    void applicationWillEnterForeground() override { ++foreground; }
};

TEST_F(DirectorScenes, ApplicationLaunchesOnceAndIconifyDrivesBackgroundHandlers)
{
    CountingApp app;
    EXPECT_EQ(Application::getInstance(), &app);
    EXPECT_TRUE(app.launch());
    EXPECT_TRUE(app.launched);
    view->onWindowIconify(true);
    view->onWindowIconify(true); // repeated report: once
    view->onWindowIconify(false);
    EXPECT_EQ(app.background, 1);
    EXPECT_EQ(app.foreground, 1);

    // The loop ends when the director ends.
    runScene(Scene::create());
    // Ending is requested before the loop starts, so runLoop() has to finish the shutdown and
    // return by itself; otherwise the test would hang here.
    director->end();
    app.runLoop();
    EXPECT_TRUE(director->hasEnded());

    CountingApp refusing;
    refusing.accept = false;
    EXPECT_EQ(refusing.run(), 1);
}

} // namespace
