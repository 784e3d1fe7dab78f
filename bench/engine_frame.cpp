// Cost of one engine frame without drawing: a scene of nodes with updates, timers and running
// actions, and the dispatch of a mouse move to many listeners.

#include <benchmark/benchmark.h>

#include "cocos2d.h"

using namespace cocos2d;

namespace {

struct Updating : Node {
    float t = 0.0f;
    void update(float dt) override { t += dt; }
};

// Gives each benchmark a new director, so that nodes, timers and listeners of an earlier run add
// nothing to its frames. It has to come before the benchmark fetches the director, since a pointer
// taken earlier would be stale.
void setUpDirector()
{
    Director::destroyInstance();
    Director* director = Director::getInstance();
    auto* view = GLViewImpl::createHeadless("bench", Size(1152, 648));
    director->setOpenGLView(view);
    view->setDesignResolutionSize(1152, 648, ResolutionPolicy::FIXED_HEIGHT);
}

void BM_FrameWithNodes(benchmark::State& state)
{
    setUpDirector();
    Director* director = Director::getInstance();
    Scene* scene = Scene::create();
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        auto* node = new Updating();
        // A node made with new starts with one reference. This hands that reference to the
        // autorelease pool, and addChild then keeps the node alive through the scene.
        node->autorelease();
        node->scheduleUpdate();
        // Half of the nodes carry a timer. At 1/60 s a frame, 0.05 s passes in about three frames,
        // so a timer fires on roughly every third step.
        if (i % 2 == 0) node->schedule([](float) {}, 0.05f, "tick");
        // Ten units right and ten back in one second: the nodes do not drift away, and the action
        // never ends, so the load stays the same however many frames are run. The nullptr ends the
        // argument list of Sequence.
        node->runAction(RepeatForever::create(
            Sequence::create(MoveBy::create(0.5f, Vec2(10, 0)), MoveBy::create(0.5f, Vec2(-10, 0)), nullptr)));
        scene->addChild(node, i % 7);
    }
    director->runWithScene(scene);
    // The new scene becomes the running one only during a step, so the first step is taken outside
    // the timing.
    director->stepFrame(1.0f / 60.0f);
    for (auto _ : state) director->stepFrame(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * count);
    Director::destroyInstance();
}
BENCHMARK(BM_FrameWithNodes)->Arg(100)->Arg(1000)->Arg(5000);

void BM_SceneTeardown(benchmark::State& state)
{
    setUpDirector();
    Director* director = Director::getInstance();
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        Scene* scene = Scene::create();
        for (int i = 0; i < count; ++i) {
            auto* node = new Updating();
            node->autorelease();
            node->scheduleUpdate();
            node->schedule([](float) {}, 0.05f, "tick");
            scene->addChild(node);
        }
        // The swap takes effect in the step below, which also lets go of the previous iteration's
        // scene. Both happen while the clock is paused.
        director->replaceScene(scene);
        director->stepFrame(1.0f / 60.0f);
        state.ResumeTiming();
        // Every node leaves with clean-up: its update and timer go.
        scene->removeAllChildren();
        // This step is timed as well, so that clean-up the engine puts off until the next frame is
        // counted.
        director->stepFrame(1.0f / 60.0f);
    }
    state.SetItemsProcessed(state.iterations() * count);
    Director::destroyInstance();
}
BENCHMARK(BM_SceneTeardown)->Arg(1000)->Arg(5000);

void BM_MouseMoveToListeners(benchmark::State& state)
{
    setUpDirector();
    Director* director = Director::getInstance();
    Scene* scene = Scene::create();
    const int count = static_cast<int>(state.range(0));
    int hits = 0;
    for (int i = 0; i < count; ++i) {
        Node* node = Node::create();
        scene->addChild(node, i % 5);
        auto* listener = EventListenerMouse::create();
        // The listener holds a reference to the local hits, which is still in scope when the
        // director is destroyed at the end.
        listener->onMouseMove = [&hits](EventMouse*) { ++hits; };
        director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
    }
    director->runWithScene(scene);
    director->stepFrame(1.0f / 60.0f);
    GLView* view = director->getOpenGLView();
    float x = 0.0f;
    for (auto _ : state) {
        // Injecting only queues the move; processQueuedInput below delivers it. One iteration is
        // thus one event offered to all the listeners, which is why items are counted as
        // iterations times count.
        view->injectCursorMove(x, 100.0f);
        // x runs 0, 1, ... 1001 and then starts again at 0, so the cursor moves on every iteration
        // and stays inside the 1152 wide view.
        x = x > 1000.0f ? 0.0f : x + 1.0f;
        view->processQueuedInput();
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations() * count);
    Director::destroyInstance();
}
BENCHMARK(BM_MouseMoveToListeners)->Arg(50)->Arg(500);

} // namespace
