/*
 * Actions that change a node over time, plus containers that combine them. ActionManager drives
 * them: addAction calls startWithTarget, each update pass calls step and then isDone, and removal
 * calls stop. It sees just the outermost action, so a container has to pass these calls on to what
 * it holds. MoveTo, ScaleBy, FadeIn and FadeOut inherit update from their base, which works from
 * that base's fields. Start values live in the action object itself, so running the same effect on
 * two nodes takes two objects, which clone provides.
 */
#pragma once
// Actions with a duration: composition (Sequence, Spawn, Repeat), movement, scale, rotation,
// opacity, tint, delays and a float tween.

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <vector>

#include "2d/Action.h"
#include "math/Color.h"
#include "math/Vec2.h"

namespace cocos2d {

namespace detail {
// Ends the recursion once no arguments are left.
inline void collectActions(std::vector<FiniteTimeAction*>&) {}
// A literal nullptr matches this overload exactly, so it wins over the pointer one and nothing is
// appended. Keep nullptr last: this body finds only the overloads declared up to here, not the
// pointer overload below.
template <class... Rest>
void collectActions(std::vector<FiniteTimeAction*>& out, std::nullptr_t, Rest... rest)
{
    collectActions(out, rest...);
}
template <class... Rest>
void collectActions(std::vector<FiniteTimeAction*>& out, FiniteTimeAction* action, Rest... rest)
{
    // A typed null pointer lands here and is dropped, so create(a, cond ? b : nullptr, c) yields a
    // and c, in order, when cond is false.
    if (action) out.push_back(action);
    collectActions(out, rest...);
}
} // namespace detail

// Runs its actions one after the other.
class Sequence : public ActionInterval {
public:
    // Sequence::create(a, b, c, nullptr): the trailing nullptr is accepted and ignored.
    template <class... Actions>
    static Sequence* create(FiniteTimeAction* first, Actions... rest)
    {
        std::vector<FiniteTimeAction*> actions;
        detail::collectActions(actions, first, rest...);
        // A vector does not convert to FiniteTimeAction*, so this picks the vector overload and
        // does not recurse.
        return create(actions);
    }
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    static Sequence* createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two);

    ~Sequence() override;
    Sequence* clone() const override;
    Sequence* reverse() const override;
    void startWithTarget(Node* target) override;
    // Runs when the sequence finishes and also when it is removed halfway, so an inner action may
    // still be in progress here.
    void stop() override;
    void update(float t) override;

protected:
    bool init(const std::vector<FiniteTimeAction*>& actions);

    // Raw pointers: changing the vector alters no reference count, so every retain needs its
    // release written out by hand.
    std::vector<FiniteTimeAction*> _actions;
    std::vector<float> _starts;
    // Zero is also a valid index, so this value alone cannot tell whether the action at that index
    // has begun.
    size_t _current = 0;
    bool _currentStarted = false;
};

// Runs its actions together; lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    template <class... Actions>
    static Spawn* create(FiniteTimeAction* first, Actions... rest)
    {
        std::vector<FiniteTimeAction*> actions;
        detail::collectActions(actions, first, rest...);
        return create(actions);
    }
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    static Spawn* createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two);

    ~Spawn() override;
    Spawn* clone() const override;
    Spawn* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    bool init(const std::vector<FiniteTimeAction*>& actions);

    std::vector<FiniteTimeAction*> _actions;
};

// Runs an action a number of times.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned int times);

    ~Repeat() override;
    Repeat* clone() const override;
    Repeat* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    bool isDone() const override;
    // Borrowed pointer: no reference is added, so a caller that keeps it must retain it.
    FiniteTimeAction* getInnerAction() const { return _inner; }

protected:
    FiniteTimeAction* _inner = nullptr;
    unsigned int _times = 0;
    unsigned int _completed = 0;
};

// Runs an action again and again until stopped.
class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* action);

    ~RepeatForever() override;
    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    // The work happens here, because update is empty. Anything that drove this action through
    // update alone would see no effect.
    void step(float dt) override;
    void update(float) override {}
    // Since this is never true, ActionManager::update does not drop the action by itself; it runs
    // until one of the remove calls takes it out.
    bool isDone() const override { return false; }
    ActionInterval* getInnerAction() const { return _inner; }

protected:
    ActionInterval* _inner = nullptr;
};

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    DelayTime* clone() const override;
    DelayTime* reverse() const override { return clone(); }
    void update(float) override {}
};

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    MoveBy* clone() const override;
    MoveBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 _delta;
    Vec2 _start;
};

// The inherited MoveBy::update cannot see _end, so startWithTarget must turn it into _start and
// _delta first: a node at x 10 with an end of 30 needs a delta of 20.
class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Vec2& position);
    MoveTo* clone() const override;
    // There is no reverse, so check for null before use. Passed to the variadic Sequence::create,
    // the null is silently skipped and the sequence just comes out shorter.
    MoveTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;

protected:
    Vec2 _end;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    ScaleTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float _startX = 1.0f, _startY = 1.0f;
    float _endX = 1.0f, _endY = 1.0f;
    float _deltaX = 0.0f, _deltaY = 0.0f;
};

// Multiplies the scale the node has when the action starts.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float scale);
    static ScaleBy* create(float duration, float scaleX, float scaleY);
    ScaleBy* clone() const override;
    ScaleBy* reverse() const override;
    // Has to leave the inherited start, end and delta fields ready, as ScaleTo::update does the
    // animating.
    void startWithTarget(Node* target) override;
};

// Rotation in degrees, clockwise. RotateTo takes the shorter way round.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);
    RotateTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float _to = 0.0f, _start = 0.0f, _delta = 0.0f;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);
    RotateBy* clone() const override;
    RotateBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float _by = 0.0f, _start = 0.0f;
};

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, GLubyte opacity);
    FadeTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    // Do differences in a signed type: 0 - 255 stored back in a GLubyte wraps to 1.
    GLubyte _to = 255;
    GLubyte _from = 255;
};

// Its one-argument create hides FadeTo's, so FadeIn::create(duration, opacity) does not compile.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    FadeIn* clone() const override;
    // FadeTo is the base both fades share, so the result can be of the sibling class.
    FadeTo* reverse() const override;
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    FadeOut* clone() const override;
    FadeTo* reverse() const override;
};

class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, GLubyte red, GLubyte green, GLubyte blue);
    static TintTo* create(float duration, const Color3B& color);
    TintTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Color3B _to;
    Color3B _from;
};

class TintBy : public ActionInterval {
public:
    static TintBy* create(float duration, short deltaRed, short deltaGreen, short deltaBlue);
    TintBy* clone() const override;
    TintBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    // Signed and wider than a colour channel, so deltas can be negative and sums can leave the
    // byte range: 200 + 100 is 300 here but would wrap to 44 in a GLubyte.
    short _dr = 0, _dg = 0, _db = 0;
    short _fromR = 0, _fromG = 0, _fromB = 0;
};

// Shows and hides the node `blinks` times.
class Blink : public ActionInterval {
public:
    static Blink* create(float duration, int blinks);
    Blink* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    int _times = 0;
    bool _originalVisible = true;
    Node* _blinkTarget = nullptr;
};

// Tweens a float from `from` to `to`, handing every value to the callback.
class ActionFloat : public ActionInterval {
public:
    using ActionFloatCallback = std::function<void(float value)>;

    static ActionFloat* create(float duration, float from, float to, ActionFloatCallback callback);
    ActionFloat* clone() const override;
    ActionFloat* reverse() const override;
    void update(float t) override;

protected:
    float _from = 0.0f, _to = 0.0f;
    // Owns whatever the callable captured until this action is destroyed. Raw pointers captured in
    // it must stay valid for as long as update can run.
    ActionFloatCallback _callback;
};

} // namespace cocos2d
