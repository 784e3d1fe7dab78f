/*
 * Runs the timing shared by all actions: an interval turns elapsed seconds into progress for
 * update(), an instant runs execute() once per start.
 */
#include "2d/Action.h"

#include <algorithm>

namespace cocos2d {

namespace {
// Sums of per-frame deltas fall a hair short of round durations (12 x 1/60 s vs 0.2 s).
constexpr float kEndTolerance = 1e-5f;
} // namespace

void Action::startWithTarget(Node* target)
{
    _originalTarget = target;
    _target = target;
}

void Action::stop()
{
    _target = nullptr;
}

bool ActionInterval::initWithDuration(float duration)
{
    _duration = std::max(duration, 0.0f);
    _elapsed = 0.0f;
    return true;
}

bool ActionInterval::isDone() const
{
    return _elapsed + kEndTolerance >= _duration;
}

void ActionInterval::startWithTarget(Node* target)
{
    FiniteTimeAction::startWithTarget(target);
    _elapsed = 0.0f;
}

void ActionInterval::step(float dt)
{
    _elapsed += dt;
    float t = _duration > 0.0f ? _elapsed / _duration : 1.0f;
    // Inside the tolerance progress is forced to exactly 1, so the last update lands on the end
    // value.
    if (isDone()) t = 1.0f;
    update(std::clamp(t, 0.0f, 1.0f));
}

void ActionInstant::startWithTarget(Node* target)
{
    FiniteTimeAction::startWithTarget(target);
    _done = false;
}

void ActionInstant::step(float)
{
    update(1.0f);
}

void ActionInstant::update(float)
{
    // The flag is set before execute(), so a nested or repeated update does nothing until the next
    // start.
    if (_done) return;
    _done = true;
    execute();
}

} // namespace cocos2d
