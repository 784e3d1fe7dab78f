/*
 * Runs the engine's frame loop and owns the services it needs. A frame goes from mainLoop or
 * stepFrame into runFrame, which updates the scheduler (and through it the actions), applies a
 * pending scene change, draws the running scene and clears the autorelease pool. Scene changes are
 * only recorded by replaceScene and carried out by setNextScene between the callbacks and the
 * drawing. Ending works the same way: end sets a flag, and the next loop call tears things down
 * through purgeDirector.
 */
#include "base/Director.h"

#include <algorithm>

#include "2d/ActionManager.h"
#include "2d/Scene.h"
#include "2d/Transition.h"
#include "base/AutoreleasePool.h"
#include "base/EventDispatcher.h"
#include "base/Scheduler.h"
#include "desktop/GLView.h"
#include "renderer/Renderer.h"

namespace cocos2d {

Director* Director::s_instance = nullptr;

namespace {
// Holding the factory in a function-local static means it is built on first use, so another file
// may register its factory from a static initializer, whatever the order of initialization.
std::function<std::unique_ptr<DrawDelegate>()>& drawDelegateFactory()
{
    static std::function<std::unique_ptr<DrawDelegate>()> factory;
    return factory;
}
} // namespace

Director* Director::getInstance()
{
    // Creates the director on first use, and creates a new one if called again after
    // destroyInstance.
    if (!s_instance) s_instance = new Director();
    return s_instance;
}

void Director::destroyInstance()
{
    if (!s_instance) return;
    Director* director = s_instance;
    director->purgeDirector();
    // Objects autoreleased during the last frame still count on the services: drain first.
    PoolManager::getInstance()->getCurrentPool()->clear();
    // Forgotten only after the pool is drained: a destructor that calls getInstance during the
    // drain still gets this director, where a null pointer here would make it create a second one.
    s_instance = nullptr;
    director->release();
}

void Director::setDrawDelegateFactory(std::function<std::unique_ptr<DrawDelegate>()> factory)
{
    drawDelegateFactory() = std::move(factory);
}

Director::Director()
{
    // The services are created with new, so the director holds their first reference and gives it
    // back with release.
    _scheduler = new Scheduler();
    _actionManager = new ActionManager();
    // Actions step before every node update.
    ActionManager* manager = _actionManager;
    // The manager's own address is the scheduler's key for this entry, and unscheduleUpdate takes
    // the same kind of key.
    _scheduler->scheduleUpdate(static_cast<void*>(manager), Scheduler::PRIORITY_SYSTEM, false,
                               [manager](float dt) { manager->update(dt); });
    _eventDispatcher = new EventDispatcher();
    // The factory is read once, here. Registering one later does not change a director that
    // already exists; that needs setDrawDelegate.
    if (drawDelegateFactory()) _drawDelegate = drawDelegateFactory()();
    // Each stack needs its first matrix before use, because the matrix methods call back() without
    // checking for an empty vector.
    resetMatrixStack();
    _lastUpdate = std::chrono::steady_clock::now();
}

Director::~Director()
{
    // The delegate goes first, while the director still holds its reference to the view.
    _drawDelegate.reset();
    CC_SAFE_RELEASE(_openGLView);
    _scheduler->unscheduleUpdate(_actionManager);
    _actionManager->removeAllActions();
    _actionManager->release();
    _scheduler->release();
    _eventDispatcher->release();
}

// ------------------------------------------------------------------ view

void Director::setOpenGLView(GLView* view)
{
    if (view == _openGLView) return;
    // Retain comes before release, and the early return above handles setting the same view again.
    CC_SAFE_RETAIN(view);
    CC_SAFE_RELEASE(_openGLView);
    _openGLView = view;
    if (view) {
        setViewport();
        setProjection();
    }
}

Size Director::getWinSize() const
{
    return _openGLView ? _openGLView->getDesignResolutionSize() : Size::ZERO;
}

Size Director::getWinSizeInPixels() const
{
    return _openGLView ? _openGLView->getFrameSize() : Size::ZERO;
}

Size Director::getVisibleSize() const
{
    return _openGLView ? _openGLView->getVisibleSize() : Size::ZERO;
}

Vec2 Director::getVisibleOrigin() const
{
    return _openGLView ? _openGLView->getVisibleOrigin() : Vec2::ZERO;
}

Rect Director::getSafeAreaRect() const
{
    return Rect(getVisibleOrigin(), getVisibleSize());
}

Vec2 Director::convertToGL(const Vec2& point) const
{
    // Flips y against the design height: with a height of 720, y = 100 becomes 620. The flip is
    // its own inverse, which is why convertToUI uses the same formula. Without a view the height
    // is 0 and y only changes sign.
    return Vec2(point.x, getWinSize().height - point.y);
}

Vec2 Director::convertToUI(const Vec2& point) const
{
    return Vec2(point.x, getWinSize().height - point.y);
}

void Director::setViewport()
{
    // The GL viewport itself is set by the drawing side at the start of each frame.
}

void Director::setProjection()
{
    Size size = getWinSize();
    Mat4 projection;
    // Maps design units directly to the screen with the origin at the bottom left: for a 1280 x
    // 720 design size, x runs from 0 to 1280 and y from 0 to 720.
    Mat4::createOrthographicOffCenter(0, size.width, 0, size.height, -1024, 1024, &projection);
    loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, projection);
    loadIdentityMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

// ------------------------------------------------------------------ scenes

void Director::runWithScene(Scene* scene)
{
    if (!scene) {
        log("Director::runWithScene: null scene");
        return;
    }
    if (_runningScene || _nextScene) {
        log("Director::runWithScene: a scene already runs; replacing it");
    }
    // Even the first scene goes through the pending slot, so it is entered during the next frame
    // and not inside this call.
    replaceScene(scene);
}

void Director::replaceScene(Scene* scene)
{
    if (!scene) {
        log("Director::replaceScene: null scene ignored");
        return;
    }
    // The pending scene already holds its reference; going on would only retain and release it
    // again.
    if (scene == _nextScene) return;
    scene->retain();
    // Two calls before the same frame leave only the last scene pending. The earlier one is
    // released without ever being entered.
    CC_SAFE_RELEASE(_nextScene);
    _nextScene = scene;
    _sendCleanupToScene = true;
}

void Director::setNextScene()
{
    Scene* next = _nextScene;
    // Cleared before any scene callback runs, so a replaceScene made from onExit or onEnter stays
    // pending for the next frame and is not overwritten.
    _nextScene = nullptr;
    auto* runningTransition = dynamic_cast<TransitionScene*>(_runningScene);
    bool nextIsTransition = dynamic_cast<TransitionScene*>(next) != nullptr;
    // Entering a transition from a plain scene: the transition drives the old scene's exit.
    // Leaving a transition for its own incoming scene: that scene is already running.
    bool nextAlreadyEntered = runningTransition && runningTransition->getInScene() == next;

    if (_runningScene) {
        if (runningTransition) {
            runningTransition->onExitTransitionDidStart();
            runningTransition->onExit();
            runningTransition->cleanup();
            // Left for another scene than its own: the incoming scene goes too.
            if (!nextAlreadyEntered) {
                Scene* in = runningTransition->getInScene();
                // The incoming scene gets the exit calls only if it was entered; cleanup runs in
                // both cases.
                if (in->isRunning()) {
                    in->onExitTransitionDidStart();
                    in->onExit();
                }
                in->cleanup();
            }
        } else if (!nextIsTransition) {
            _runningScene->onExitTransitionDidStart();
            _runningScene->onExit();
            _runningScene->cleanup();
        }
        _runningScene->release();
    }
    _runningScene = next; // the reference taken by replaceScene now belongs to the running scene
    // next is null when purgeDirector ends the running scene, and then nothing is entered.
    if (next && !nextAlreadyEntered) {
        next->onEnter();
        next->onEnterTransitionDidFinish();
    }
}

// ------------------------------------------------------------------ timing

void Director::pause()
{
    _paused = true;
}

void Director::resume()
{
    if (!_paused) return;
    _paused = false;
    // The time spent paused must not reach the scheduler as one large step, so the first frame
    // after resuming gets dt = 0.
    _nextDeltaTimeZero = true;
}

void Director::stopAnimation()
{
    _invalid = true;
}

void Director::startAnimation()
{
    _invalid = false;
    _nextDeltaTimeZero = true;
    // mainLoop returns before it touches _lastUpdate while stopped, so the clock is restarted
    // here.
    _lastUpdate = std::chrono::steady_clock::now();
}

void Director::setAnimationInterval(float interval)
{
    _animationInterval = interval;
}

void Director::purgeCachedData()
{
    if (_drawDelegate) _drawDelegate->purgeCachedData();
    // A callback must not call addPurgeCallback, since growing the vector would invalidate this
    // loop. Callbacks stay registered for the director's whole life, so what they capture must
    // last as long.
    for (auto& cb : _purgeCallbacks) cb();
}

void Director::setScheduler(Scheduler* scheduler)
{
    if (!scheduler || scheduler == _scheduler) return;
    scheduler->retain();
    _scheduler->release();
    _scheduler = scheduler;
}

void Director::setActionManager(ActionManager* manager)
{
    if (!manager || manager == _actionManager) return;
    manager->retain();
    _actionManager->release();
    _actionManager = manager;
}

// ------------------------------------------------------------------ matrix stacks

void Director::resetMatrixStack()
{
    for (auto& stack : _stacks) {
        stack.clear();
        stack.push_back(Mat4::IDENTITY);
    }
}

void Director::pushMatrix(MATRIX_STACK_TYPE type)
{
    auto& stack = _stacks[static_cast<int>(type)];
    // Duplicates the top, so changes made after the push can be undone by one popMatrix.
    stack.push_back(stack.back());
}

void Director::popMatrix(MATRIX_STACK_TYPE type)
{
    auto& stack = _stacks[static_cast<int>(type)];
    // The bottom matrix is never popped, which keeps back() valid in the other matrix methods.
    if (stack.size() <= 1) {
        log("Director::popMatrix: stack underflow ignored");
        return;
    }
    stack.pop_back();
}

void Director::loadIdentityMatrix(MATRIX_STACK_TYPE type)
{
    _stacks[static_cast<int>(type)].back() = Mat4::IDENTITY;
}

void Director::loadMatrix(MATRIX_STACK_TYPE type, const Mat4& mat)
{
    _stacks[static_cast<int>(type)].back() = mat;
}

void Director::multiplyMatrix(MATRIX_STACK_TYPE type, const Mat4& mat)
{
    Mat4& top = _stacks[static_cast<int>(type)].back();
    top = top * mat;
}

const Mat4& Director::getMatrix(MATRIX_STACK_TYPE type) const
{
    // The reference points into the vector: a later pushMatrix on the same stack can invalidate
    // it, so copy the matrix to keep it.
    return _stacks[static_cast<int>(type)].back();
}

// ------------------------------------------------------------------ the frame

void Director::mainLoop()
{
    if (_purgeDirectorInNextLoop) {
        purgeDirector();
        return;
    }
    if (_invalid) return;
    auto now = std::chrono::steady_clock::now();
    float dt = std::chrono::duration<float>(now - _lastUpdate).count();
    // Updated even when dt is then forced to 0, so the dropped time does not come back in the next
    // frame.
    _lastUpdate = now;
    if (_nextDeltaTimeZero) {
        dt = 0.0f;
        _nextDeltaTimeZero = false;
    }
    runFrame(std::max(dt, 0.0f));
}

void Director::stepFrame(float dt)
{
    // Input runs before the ending check, so an end() called by an input handler takes effect in
    // this same call, without another frame.
    if (_openGLView) _openGLView->processQueuedInput();
    if (_purgeDirectorInNextLoop) {
        purgeDirector();
        return;
    }
    if (_invalid) return;
    // The caller's dt is used as given, and a pending zero request is used up by this frame.
    _nextDeltaTimeZero = false;
    runFrame(dt);
}

void Director::stepFrames(int frames, float dt)
{
    for (int i = 0; i < frames; ++i) stepFrame(dt);
}

void Director::runFrame(float dt)
{
    _deltaTime = dt;
    if (!_paused)
        _scheduler->update(dt);
    else
        _scheduler->runFunctionsFromOtherThreads();
    // A scene replaced from a scheduled callback is switched in the same frame, once the scheduler
    // has returned, so the old scene is not torn down under its own callback.
    if (_nextScene) setNextScene();
    drawScene();
    ++_totalFrames;
    // Last in the frame, so objects autoreleased by callbacks or by the visit live until drawing
    // is over.
    PoolManager::getInstance()->getCurrentPool()->clear();
}

void Director::drawScene()
{
    Renderer* renderer = getRenderer();
    if (_drawDelegate)
        _drawDelegate->beginFrame();
    else
        renderer->beginFrame();
    if (_runningScene) {
        pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
        _runningScene->visit(renderer, Mat4::IDENTITY, 0);
        popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    }
    // Without drawing set up nothing runs the queued commands: drop them with the frame, or
    // they would outlive the nodes that queued them.
    if (_drawDelegate)
        _drawDelegate->endFrame();
    else
        renderer->discardFrame();
    if (_openGLView) _openGLView->swapBuffers();
}

void Director::end()
{
    // Only a flag, so it can be called from inside a scene's own callback without destroying that
    // scene while it runs.
    _purgeDirectorInNextLoop = true;
}

void Director::purgeDirector()
{
    _purgeDirectorInNextLoop = false;
    // Leaving for "no scene" runs the same exit path as a scene change.
    CC_SAFE_RELEASE_NULL(_nextScene);
    // The pending scene was just dropped, so setNextScene sees a null next: it exits, cleans up
    // and releases the running scene and enters none.
    if (_runningScene) setNextScene();
    stopAnimation();
    _ended = true;
    if (_openGLView) _openGLView->end();
}

} // namespace cocos2d
