/*
 * Implements the actions that last for a time: containers that run other actions, and tweens that
 * change one property of a node. A tween reads the node's current value in startWithTarget() and
 * computes each later value from that start and the progress, so start must come before update.
 * Containers retain their children, translate their own progress into each child's and pass on
 * start and stop. A callback in a child may stop the container in mid-update, which clears
 * _target; the containers therefore check it again after running a child.
 */
#include "2d/ActionInterval.h"

#include <algorithm>
#include <cmath>

#include "2d/Node.h"

namespace cocos2d {

namespace {
// Ends every create(): success gives an autoreleased object, failure frees it and gives null. A
// null action must come with ok false; deleting null is harmless.
template <class T>
T* finish(T* action, bool ok)
{
    if (ok) {
        action->autorelease();
        return action;
    }
    delete action;
    return nullptr;
}

GLubyte lerpByte(GLubyte from, GLubyte to, float t)
{
    // The arithmetic is done in float so that a fall from 255 to 0 does not wrap. Eased progress
    // can overshoot, hence the clamp: 200 to 255 at t = 1.1 gives 260.5, stored as 255.
    float v = from + (static_cast<float>(to) - from) * t;
    return static_cast<GLubyte>(std::clamp(std::lround(v), 0L, 255L));
}

// The copies are autoreleased, and the container built from them takes its own references.
std::vector<FiniteTimeAction*> cloneAll(const std::vector<FiniteTimeAction*>& actions)
{
    std::vector<FiniteTimeAction*> copies;
    for (auto* a : actions) copies.push_back(a->clone());
    return copies;
}
} // namespace

// ---------------------------------------------------------------- Sequence

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions)
{
    auto* seq = new (std::nothrow) Sequence();
    return finish(seq, seq && seq->init(actions));
}

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two)
{
    return create(std::vector<FiniteTimeAction*>{one, two});
}

// Records when each child begins, as a running sum: durations 0.5, 0 and 1 give starts 0, 0.5 and
// 0.5 and a total of 1.5. Null entries are skipped, so _actions and _starts keep the same length.
bool Sequence::init(const std::vector<FiniteTimeAction*>& actions)
{
    float total = 0.0f;
    for (auto* a : actions) {
        if (!a) continue;
        a->retain();
        _actions.push_back(a);
        _starts.push_back(total);
        total += a->getDuration();
    }
    return initWithDuration(total);
}

Sequence::~Sequence()
{
    for (auto* a : _actions) a->release();
}

Sequence* Sequence::clone() const
{
    return Sequence::create(cloneAll(_actions));
}

Sequence* Sequence::reverse() const
{
    std::vector<FiniteTimeAction*> reversed;
    for (auto it = _actions.rbegin(); it != _actions.rend(); ++it) {
        FiniteTimeAction* r = (*it)->reverse();
        // One child without a reverse makes the whole sequence irreversible;
        // ActionInterval::reverse() returns null unless overridden.
        if (!r) return nullptr;
        reversed.push_back(r);
    }
    return Sequence::create(reversed);
}

void Sequence::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // No child is started yet. Each one starts when its turn comes, so it reads the node's values
    // as the previous child left them.
    _current = 0;
    _currentStarted = false;
}

void Sequence::stop()
{
    // Finished children were stopped by update() and later ones have not started, so only the
    // running child needs it.
    if (_current < _actions.size() && _currentStarted) _actions[_current]->stop();
    ActionInterval::stop();
}

void Sequence::update(float t)
{
    float now = t * _duration;
    while (_current < _actions.size()) {
        Node* target = _target;
        if (!target) return; // stopped by one of its own actions
        FiniteTimeAction* action = _actions[_current];
        float start = _starts[_current];
        float d = action->getDuration();
        if (!_currentStarted) {
            // Eased progress can be negative, as with backIn; the first child then waits until
            // time reaches its start.
            if (now < start && t < 1.0f) return;
            action->startWithTarget(target);
            _currentStarted = true;
        }
        float local = d > 0.0f ? (now - start) / d : 1.0f;
        // At the end of the sequence every remaining child is completed, even if rounding leaves
        // its local progress just under 1.
        if (local >= 1.0f || t >= 1.0f) {
            action->update(1.0f);
            // The sequence was stopped from inside the child, and stop() has already stopped that
            // child; advancing now would stop it twice.
            if (!_target) return;
            action->stop();
            ++_current;
            _currentStarted = false;
            continue;
        }
        // Progress that falls back before this child's start holds it at its beginning; earlier
        // children are not reopened.
        action->update(std::max(local, 0.0f));
        return;
    }
}

// ---------------------------------------------------------------- Spawn

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions)
{
    auto* spawn = new (std::nothrow) Spawn();
    return finish(spawn, spawn && spawn->init(actions));
}

Spawn* Spawn::createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two)
{
    return create(std::vector<FiniteTimeAction*>{one, two});
}

bool Spawn::init(const std::vector<FiniteTimeAction*>& actions)
{
    float longest = 0.0f;
    for (auto* a : actions) {
        if (!a) continue;
        a->retain();
        _actions.push_back(a);
        // The spawn lasts as long as its longest child.
        longest = std::max(longest, a->getDuration());
    }
    return initWithDuration(longest);
}

Spawn::~Spawn()
{
    for (auto* a : _actions) a->release();
}

Spawn* Spawn::clone() const
{
    return Spawn::create(cloneAll(_actions));
}

Spawn* Spawn::reverse() const
{
    std::vector<FiniteTimeAction*> reversed;
    for (auto* a : _actions) {
        FiniteTimeAction* r = a->reverse();
        if (!r) return nullptr;
        reversed.push_back(r);
    }
    return Spawn::create(reversed);
}

void Spawn::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // All children start together and so read the same initial values. Two that set the same
    // property overwrite each other, and the later in the list wins.
    for (auto* a : _actions) a->startWithTarget(target);
}

void Spawn::stop()
{
    for (auto* a : _actions) a->stop();
    ActionInterval::stop();
}

void Spawn::update(float t)
{
    float now = t * _duration;
    for (auto* a : _actions) {
        if (!_target) return;
        float d = a->getDuration();
        // Converts shared time to the child's own: in a 2 s spawn a 0.5 s child is at 0.5 when t =
        // 0.125. Once finished it keeps receiving 1 until the spawn ends; instants ignore the
        // repeats through their done flag.
        a->update(d > 0.0f ? std::min(now / d, 1.0f) : 1.0f);
    }
}

// ---------------------------------------------------------------- Repeat

Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times)
{
    auto* repeat = new (std::nothrow) Repeat();
    bool ok = repeat && action;
    if (ok) {
        repeat->_inner = action;
        action->retain();
        repeat->_times = times;
        // A total of 0, from an instant or from zero times, makes the first step pass progress 1,
        // which runs all the rounds at once.
        repeat->initWithDuration(action->getDuration() * times);
    }
    return finish(repeat, ok);
}

Repeat::~Repeat()
{
    CC_SAFE_RELEASE(_inner);
}

Repeat* Repeat::clone() const
{
    return Repeat::create(_inner->clone(), _times);
}

Repeat* Repeat::reverse() const
{
    FiniteTimeAction* r = _inner->reverse();
    return r ? Repeat::create(r, _times) : nullptr;
}

void Repeat::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _completed = 0;
    // With zero times the inner action is neither started nor stopped.
    if (_times > 0) _inner->startWithTarget(target);
}

void Repeat::stop()
{
    // After the last round update() has already stopped the inner action.
    if (_completed < _times) _inner->stop();
    ActionInterval::stop();
}

bool Repeat::isDone() const
{
    return _completed >= _times || ActionInterval::isDone();
}

void Repeat::update(float t)
{
    if (_times == 0) return;
    // The whole part counts finished rounds and the rest is progress in the current one. With 3
    // times, t = 0.5 gives 1.5: round one is completed and restarted, and round two gets 0.5. At
    // the end the exact count is used so that rounding cannot drop the last round.
    float total = t >= 1.0f ? static_cast<float>(_times) : t * _times;
    while (_completed < _times && total >= _completed + 1) {
        _inner->update(1.0f);
        if (!_target) return;
        _inner->stop();
        ++_completed;
        // Starting anew lets relative actions add up: a MoveBy continues from where the last round
        // left the node. The final round is not restarted.
        if (_completed < _times) _inner->startWithTarget(_target);
    }
    if (_completed < _times) _inner->update(total - _completed);
}

// ---------------------------------------------------------------- RepeatForever

RepeatForever* RepeatForever::create(ActionInterval* action)
{
    auto* repeat = new (std::nothrow) RepeatForever();
    bool ok = repeat && action;
    if (ok) {
        repeat->_inner = action;
        action->retain();
    }
    return finish(repeat, ok);
}

RepeatForever::~RepeatForever()
{
    CC_SAFE_RELEASE(_inner);
}

RepeatForever* RepeatForever::clone() const
{
    return RepeatForever::create(_inner->clone());
}

RepeatForever* RepeatForever::reverse() const
{
    ActionInterval* r = _inner->reverse();
    return r ? RepeatForever::create(r) : nullptr;
}

void RepeatForever::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(target);
}

void RepeatForever::stop()
{
    _inner->stop();
    ActionInterval::stop();
}

void RepeatForever::step(float dt)
{
    // Drives the inner action by step(), not update(), so the inner action keeps its own elapsed
    // time.
    _inner->step(dt);
    if (!_target) return;
    if (_inner->isDone()) {
        // Carry the time past the end into the next round, so the period stays exact.
        float over = std::max(_inner->getElapsed() - _inner->getDuration(), 0.0f);
        // Resets the elapsed time, which is why the excess is read first.
        _inner->startWithTarget(_target);
        // An inner length of 0.2 s at 0.25 s starts the next round 0.05 s in. The excess is capped
        // at one round, so a very long frame does not replay every round it covered. A zero-length
        // action runs once per step.
        if (over > 0.0f && _inner->getDuration() > 0.0f) _inner->step(std::min(over, _inner->getDuration()));
    }
}

// ---------------------------------------------------------------- DelayTime

DelayTime* DelayTime::create(float duration)
{
    auto* a = new (std::nothrow) DelayTime();
    return finish(a, a && a->initWithDuration(duration));
}

DelayTime* DelayTime::clone() const
{
    return DelayTime::create(_duration);
}

// ---------------------------------------------------------------- MoveBy / MoveTo

MoveBy* MoveBy::create(float duration, const Vec2& delta)
{
    auto* a = new (std::nothrow) MoveBy();
    bool ok = a && a->initWithDuration(duration);
    if (ok) a->_delta = delta;
    return finish(a, ok);
}

MoveBy* MoveBy::clone() const
{
    return MoveBy::create(_duration, _delta);
}

MoveBy* MoveBy::reverse() const
{
    return MoveBy::create(_duration, -_delta);
}

void MoveBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _start = target->getPosition();
}

void MoveBy::update(float t)
{
    // Computed from the recorded start rather than added to the current position, so errors do not
    // build up, but changes made to the position by others meanwhile are overwritten.
    if (_target) _target->setPosition(_start + _delta * t);
}

MoveTo* MoveTo::create(float duration, const Vec2& position)
{
    auto* a = new (std::nothrow) MoveTo();
    bool ok = a && a->initWithDuration(duration);
    if (ok) a->_end = position;
    return finish(a, ok);
}

MoveTo* MoveTo::clone() const
{
    return MoveTo::create(_duration, _end);
}

void MoveTo::startWithTarget(Node* target)
{
    MoveBy::startWithTarget(target);
    // The offset is known only once MoveBy has recorded the start: from x = 10 to x = 30 it is 20,
    // and MoveBy's update does the rest.
    _delta = _end - _start;
}

// ---------------------------------------------------------------- ScaleTo / ScaleBy

ScaleTo* ScaleTo::create(float duration, float scale)
{
    return create(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY)
{
    auto* a = new (std::nothrow) ScaleTo();
    bool ok = a && a->initWithDuration(duration);
    if (ok) {
        a->_endX = scaleX;
        a->_endY = scaleY;
    }
    return finish(a, ok);
}

ScaleTo* ScaleTo::clone() const
{
    return ScaleTo::create(_duration, _endX, _endY);
}

void ScaleTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _startX = target->getScaleX();
    _startY = target->getScaleY();
    // The axes are handled separately, so a node scaled unevenly at the start can still end at an
    // even scale.
    _deltaX = _endX - _startX;
    _deltaY = _endY - _startY;
}

void ScaleTo::update(float t)
{
    if (!_target) return;
    _target->setScaleX(_startX + _deltaX * t);
    _target->setScaleY(_startY + _deltaY * t);
}

ScaleBy* ScaleBy::create(float duration, float scale)
{
    return create(duration, scale, scale);
}

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY)
{
    auto* a = new (std::nothrow) ScaleBy();
    bool ok = a && a->initWithDuration(duration);
    if (ok) {
        a->_endX = scaleX;
        a->_endY = scaleY;
    }
    return finish(a, ok);
}

ScaleBy* ScaleBy::clone() const
{
    return ScaleBy::create(_duration, _endX, _endY);
}

ScaleBy* ScaleBy::reverse() const
{
    // The reverse of a factor is its reciprocal, 2 becoming 0.5. A factor of 0 has none and stays
    // 0.
    return ScaleBy::create(_duration, _endX != 0.0f ? 1.0f / _endX : 0.0f, _endY != 0.0f ? 1.0f / _endY : 0.0f);
}

void ScaleBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _startX = target->getScaleX();
    _startY = target->getScaleY();
    // Here _endX and _endY are factors, not final scales: a node at scale 2 with factor 1.5 gets a
    // delta of 1 and ends at 3.
    _deltaX = _startX * _endX - _startX;
    _deltaY = _startY * _endY - _startY;
}

// ---------------------------------------------------------------- RotateTo / RotateBy

RotateTo* RotateTo::create(float duration, float degrees)
{
    auto* a = new (std::nothrow) RotateTo();
    bool ok = a && a->initWithDuration(duration);
    if (ok) a->_to = degrees;
    return finish(a, ok);
}

RotateTo* RotateTo::clone() const
{
    return RotateTo::create(_duration, _to);
}

void RotateTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _start = std::fmod(target->getRotation(), 360.0f);
    // Picks the shorter way round. From 350 to 10 degrees the difference is -340, which becomes
    // 20, so the node turns 20 degrees forward through 360.
    _delta = std::fmod(_to - _start, 360.0f);
    if (_delta > 180.0f) _delta -= 360.0f;
    if (_delta < -180.0f) _delta += 360.0f;
}

void RotateTo::update(float t)
{
    if (_target) _target->setRotation(_start + _delta * t);
}

RotateBy* RotateBy::create(float duration, float degrees)
{
    auto* a = new (std::nothrow) RotateBy();
    bool ok = a && a->initWithDuration(duration);
    if (ok) a->_by = degrees;
    return finish(a, ok);
}

RotateBy* RotateBy::clone() const
{
    return RotateBy::create(_duration, _by);
}

RotateBy* RotateBy::reverse() const
{
    return RotateBy::create(_duration, -_by);
}

void RotateBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _start = target->getRotation();
}

void RotateBy::update(float t)
{
    // The angle is not reduced, so 720 makes two full turns.
    if (_target) _target->setRotation(_start + _by * t);
}

// ---------------------------------------------------------------- Fades

FadeTo* FadeTo::create(float duration, GLubyte opacity)
{
    auto* a = new (std::nothrow) FadeTo();
    bool ok = a && a->initWithDuration(duration);
    if (ok) a->_to = opacity;
    return finish(a, ok);
}

FadeTo* FadeTo::clone() const
{
    return FadeTo::create(_duration, _to);
}

void FadeTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // Fades begin at the node's current opacity, so a FadeIn on a half-visible node does not jump
    // to 0 first.
    _from = target->getOpacity();
}

void FadeTo::update(float t)
{
    if (_target) _target->setOpacity(lerpByte(_from, _to, t));
}

FadeIn* FadeIn::create(float duration)
{
    auto* a = new (std::nothrow) FadeIn();
    bool ok = a && a->initWithDuration(duration);
    if (ok) a->_to = 255;
    return finish(a, ok);
}

FadeIn* FadeIn::clone() const
{
    return FadeIn::create(_duration);
}

FadeTo* FadeIn::reverse() const
{
    // Needs no recorded state, as the target opacity is fixed by the class.
    return FadeOut::create(_duration);
}

FadeOut* FadeOut::create(float duration)
{
    auto* a = new (std::nothrow) FadeOut();
    bool ok = a && a->initWithDuration(duration);
    if (ok) a->_to = 0;
    return finish(a, ok);
}

FadeOut* FadeOut::clone() const
{
    return FadeOut::create(_duration);
}

FadeTo* FadeOut::reverse() const
{
    return FadeIn::create(_duration);
}

// ---------------------------------------------------------------- Tints

TintTo* TintTo::create(float duration, GLubyte red, GLubyte green, GLubyte blue)
{
    return create(duration, Color3B(red, green, blue));
}

TintTo* TintTo::create(float duration, const Color3B& color)
{
    auto* a = new (std::nothrow) TintTo();
    bool ok = a && a->initWithDuration(duration);
    if (ok) a->_to = color;
    return finish(a, ok);
}

TintTo* TintTo::clone() const
{
    return TintTo::create(_duration, _to);
}

void TintTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _from = target->getColor();
}

void TintTo::update(float t)
{
    if (!_target) return;
    // Each channel is rounded and clamped on its own, so an overshooting curve cannot wrap a
    // colour byte.
    _target->setColor(Color3B(lerpByte(_from.r, _to.r, t), lerpByte(_from.g, _to.g, t), lerpByte(_from.b, _to.b, t)));
}

TintBy* TintBy::create(float duration, short deltaRed, short deltaGreen, short deltaBlue)
{
    auto* a = new (std::nothrow) TintBy();
    bool ok = a && a->initWithDuration(duration);
    if (ok) {
        a->_dr = deltaRed;
        a->_dg = deltaGreen;
        a->_db = deltaBlue;
    }
    return finish(a, ok);
}

TintBy* TintBy::clone() const
{
    return TintBy::create(_duration, _dr, _dg, _db);
}

TintBy* TintBy::reverse() const
{
    // Negating a short yields an int, so the result is cast back.
    return TintBy::create(_duration, static_cast<short>(-_dr), static_cast<short>(-_dg), static_cast<short>(-_db));
}

void TintBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    const Color3B& c = target->getColor();
    _fromR = c.r;
    _fromG = c.g;
    _fromB = c.b;
}

void TintBy::update(float t)
{
    if (!_target) return;
    auto channel = [t](short from, short delta) {
        // The sum may leave the byte range: 200 with a delta of 100 gives 275 at t = 0.75 and is
        // held at 255. A reverse started from that held value therefore ends at 155, not at 200.
        return static_cast<GLubyte>(std::clamp(std::lround(from + delta * t), 0L, 255L));
    };
    _target->setColor(Color3B(channel(_fromR, _dr), channel(_fromG, _dg), channel(_fromB, _db)));
}

// ---------------------------------------------------------------- Blink

Blink* Blink::create(float duration, int blinks)
{
    auto* a = new (std::nothrow) Blink();
    bool ok = a && a->initWithDuration(duration);
    if (ok) a->_times = blinks;
    return finish(a, ok);
}

Blink* Blink::clone() const
{
    return Blink::create(_duration, _times);
}

void Blink::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _blinkTarget = target;
    // Recorded so that both the end of the run and an early stop can put the visibility back.
    _originalVisible = target->isVisible();
}

void Blink::stop()
{
    if (_blinkTarget) _blinkTarget->setVisible(_originalVisible);
    // Cleared so that a second stop() does not overwrite a visibility set since.
    _blinkTarget = nullptr;
    ActionInterval::stop();
}

void Blink::update(float t)
{
    // Also guards the division below: with no blinks the node is left alone.
    if (!_target || _times <= 0) return;
    float slice = 1.0f / _times;
    float m = std::fmod(t, slice);
    // Each slice is hidden in its first half and shown in its second. With 2 blinks a slice is
    // 0.5, so t = 0.1 hides, 0.3 shows and 0.6 hides again.
    _target->setVisible(t >= 1.0f ? _originalVisible : m > slice / 2);
}

// ---------------------------------------------------------------- ActionFloat

ActionFloat* ActionFloat::create(float duration, float from, float to, ActionFloatCallback callback)
{
    auto* a = new (std::nothrow) ActionFloat();
    bool ok = a && a->initWithDuration(duration);
    if (ok) {
        a->_from = from;
        a->_to = to;
        a->_callback = std::move(callback);
    }
    return finish(a, ok);
}

ActionFloat* ActionFloat::clone() const
{
    return ActionFloat::create(_duration, _from, _to, _callback);
}

ActionFloat* ActionFloat::reverse() const
{
    // Swaps the ends and keeps the same callback.
    return ActionFloat::create(_duration, _to, _from, _callback);
}

void ActionFloat::update(float t)
{
    // No node is needed, since only the callback sees the value: from 10 to 20, t = 0.25 passes
    // 12.5. An overshooting curve passes values beyond the two ends.
    if (_callback) _callback(_from + (_to - _from) * t);
}

} // namespace cocos2d
