/*
 * Keeps an outgoing and an incoming scene alive and drawn together for a set time, then has the
 * Director switch to the incoming one. initWithDuration takes the running scene as the outgoing
 * one and holds a reference to both. onEnter starts the incoming scene and the clock, update adds
 * up time until finish, and onExit completes the outgoing scene's exit, which onEnter had only
 * begun.
 */
#include "2d/Transition.h"

#include <algorithm>

#include "base/Director.h"
#include "base/EventDispatcher.h"

namespace cocos2d {

TransitionScene* TransitionScene::create(float duration, Scene* scene)
{
    auto* t = new (std::nothrow) TransitionScene();
    if (t && t->initWithDuration(duration, scene)) {
        t->autorelease();
        return t;
    }
    delete t;
    return nullptr;
}

TransitionScene::TransitionScene() = default;

TransitionScene::~TransitionScene()
{
    CC_SAFE_RELEASE(_inScene);
    CC_SAFE_RELEASE(_outScene);
}

bool TransitionScene::initWithDuration(float duration, Scene* scene)
{
    if (!scene) {
        log("TransitionScene: no incoming scene");
        return false;
    }
    if (!Scene::init()) return false;
    // A negative duration becomes zero; progress then reads 1 at once and the first update
    // finishes the transition.
    _duration = std::max(duration, 0.0f);
    _inScene = scene;
    _inScene->retain();
    _outScene = Director::getInstance()->getRunningScene();
    if (!_outScene) {
        // Nothing to leave: an empty scene stands in.
        _outScene = new (std::nothrow) Scene();
        _outScene->init();
    } else {
        _outScene->retain();
    }
    if (_inScene == _outScene) {
        log("TransitionScene: the incoming scene is already running");
        // Both references are already held here; create deletes the object on failure and the
        // destructor releases them.
        return false;
    }
    return true;
}

float TransitionScene::getProgress() const
{
    return _duration > 0.0f ? std::min(_elapsed / _duration, 1.0f) : 1.0f;
}

void TransitionScene::onEnter()
{
    Scene::onEnter();
    // No input while the scenes change.
    _eventDispatcher->setEnabled(false);
    _outScene->onExitTransitionDidStart();
    _inScene->onEnter();
    scheduleUpdate();
}

void TransitionScene::update(float dt)
{
    if (_finished) return;
    _elapsed += dt;
    // The small margin accepts a sum that rounding left just short: with a duration of 0.5, an
    // elapsed 0.499995 already ends it.
    if (_elapsed + 1e-5f >= _duration) finish();
}

void TransitionScene::finish()
{
    if (_finished) return;
    _finished = true;
    // Makes progress read exactly 1 from now on, whatever the last time step was.
    _elapsed = _duration;
    unscheduleUpdate();
    // A scene change the game asked for meanwhile wins.
    Director* director = Director::getInstance();
    if (!director->getNextScene()) director->replaceScene(_inScene);
}

void TransitionScene::onExit()
{
    Scene::onExit();
    // Undoes the block set in onEnter; without it input would stay off after the transition.
    _eventDispatcher->setEnabled(true);
    _outScene->onExit();
    // The incoming scene only now hears that its entrance is over (so do popups pushed meanwhile).
    if (_inScene->isRunning()) _inScene->onEnterTransitionDidFinish();
}

void TransitionScene::cleanup()
{
    Scene::cleanup();
    // The outgoing scene is finished for good, while the incoming one runs on and so is not
    // cleaned up here.
    _outScene->cleanup();
}

void TransitionScene::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    Scene::visit(renderer, parentTransform, parentFlags);
}

void TransitionScene::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    Scene::draw(renderer, transform, flags);
    // The scene visited last is drawn over the other.
    if (_inSceneOnTop) {
        _outScene->visit(renderer, transform, flags);
        _inScene->visit(renderer, transform, flags);
    } else {
        _inScene->visit(renderer, transform, flags);
        _outScene->visit(renderer, transform, flags);
    }
}

TransitionFadeTR* TransitionFadeTR::create(float duration, Scene* scene)
{
    auto* t = new (std::nothrow) TransitionFadeTR();
    if (t && t->initWithDuration(duration, scene)) {
        t->autorelease();
        return t;
    }
    delete t;
    return nullptr;
}

float TransitionFadeTR::tileProgress(int column, int row) const
{
    // Tiles nearer the top-right corner turn first; the last one finishes at progress 1.
    float fx = (GRID_COLUMNS - 1 - column) / static_cast<float>(GRID_COLUMNS);
    float fy = (GRID_ROWS - 1 - row) / static_cast<float>(GRID_ROWS);
    // Ranges from 0 for tile (11, 8), top right, to about 0.903 for tile (0, 0), the average of
    // 11/12 and 8/9.
    float start = (fx + fy) * 0.5f;
    float p = getProgress();
    float span = 1.0f - start;
    // Tiles within the grid keep a positive span; this guards the division for indices outside it,
    // such as (-1, -1), where start is 1.
    if (span <= 0.0f) return p >= 1.0f ? 1.0f : 0.0f;
    // Each tile stretches its fade over the time left after its start, so later tiles fade faster
    // and all reach 1 together. At progress 0.5, tile (11, 8) is at 0.5 and tile (0, 0) still at
    // 0.
    return std::clamp((p - start) / span, 0.0f, 1.0f);
}

} // namespace cocos2d
