/*
 * Reshapes the progress of a wrapped action with easing curves. The ease functions are plain maths
 * on a progress value, and the two macros generate one action class body around each of them. At
 * run time the wrapper keeps the time, passes its progress through ease() and hands the result to
 * the inner action's update(), so the inner action's own step() is not used. The wrapper holds a
 * reference to the inner action from initWithAction() until its destructor.
 */
#include "2d/ActionEase.h"

#include <cmath>

namespace cocos2d {

namespace {
constexpr float kPi = 3.14159265358979f;
// Sets how far the back curves overshoot: with this value backIn dips to about -0.1 near t = 0.42.
constexpr float kBack = 1.70158f;
} // namespace

namespace ease {

float backIn(float t)
{
    return t * t * ((kBack + 1.0f) * t - kBack);
}

// Equals 1 - backIn(1 - t), so it runs past the end and settles back: t = 0.5 gives 1.088.
float backOut(float t)
{
    t -= 1.0f;
    return t * t * ((kBack + 1.0f) * t + kBack) + 1.0f;
}

float backInOut(float t)
{
    // Each half covers only half the range, which would halve the overshoot; the larger factor,
    // about 2.59, keeps it near 0.1. At t = 0.25 the result is about -0.1.
    const float s = kBack * 1.525f;
    t *= 2.0f;
    if (t < 1.0f) return (t * t * ((s + 1.0f) * t - s)) / 2.0f;
    t -= 2.0f;
    return (t * t * ((s + 1.0f) * t + s)) / 2.0f + 1.0f;
}

// A sine wave under a growing exponential. The quarter-period shift puts the wave at its peak at t
// = 1, so the curve arrives at 1. The period divides and must not be zero.
float elasticIn(float t, float period)
{
    // Without this the start would be slightly off 0, about -0.0005 with a period of 0.3.
    if (t <= 0.0f || t >= 1.0f) return t <= 0.0f ? 0.0f : 1.0f;
    float s = period / 4.0f;
    t -= 1.0f;
    return -std::pow(2.0f, 10.0f * t) * std::sin((t - s) * 2.0f * kPi / period);
}

float elasticOut(float t, float period)
{
    if (t <= 0.0f || t >= 1.0f) return t <= 0.0f ? 0.0f : 1.0f;
    float s = period / 4.0f;
    // At t near 0 the sine is at -1 and cancels the added 1; the wave then dies away around 1.
    return std::pow(2.0f, -10.0f * t) * std::sin((t - s) * 2.0f * kPi / period) + 1.0f;
}

float elasticInOut(float t, float period)
{
    if (t <= 0.0f || t >= 1.0f) return t <= 0.0f ? 0.0f : 1.0f;
    t *= 2.0f;
    float s = period / 4.0f;
    // Progress now runs from -1 to 1, with the growing wave below 0 and the fading one above. Both
    // branches give 0.5 where they meet.
    t -= 1.0f;
    if (t < 0.0f) return -0.5f * std::pow(2.0f, 10.0f * t) * std::sin((t - s) * 2.0f * kPi / period);
    return std::pow(2.0f, -10.0f * t) * std::sin((t - s) * 2.0f * kPi / period) * 0.5f + 1.0f;
}

float exponentialIn(float t)
{
    // The power alone gives 2^-10, about 0.001, at t = 0, so the start is pinned to 0. Halfway it
    // is 2^-5 = 0.03125.
    return t <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (t - 1.0f));
}

float exponentialOut(float t)
{
    // Pinned at the end, where the formula would stop at about 0.999. Halfway it has already
    // reached 0.96875.
    return t >= 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
}

float exponentialInOut(float t)
{
    if (t <= 0.0f || t >= 1.0f) return t <= 0.0f ? 0.0f : 1.0f;
    // The in curve squeezed into the first half: t = 0.25 gives 0.5 * 2^-5 = 0.015625. The other
    // branch mirrors it, so t = 0.75 gives 0.984375.
    if (t < 0.5f) return 0.5f * std::pow(2.0f, 10.0f * (2.0f * t - 1.0f));
    return 0.5f * (2.0f - std::pow(2.0f, -10.0f * (2.0f * t - 1.0f)));
}

float sineIn(float t)
{
    // A quarter of a cosine wave: slow at first, 0.293 at t = 0.5, where sineOut is already at
    // 0.707.
    return 1.0f - std::cos(t * kPi / 2.0f);
}
float sineOut(float t)
{
    return std::sin(t * kPi / 2.0f);
}
float sineInOut(float t)
{
    return -0.5f * (std::cos(kPi * t) - 1.0f);
}

float rateIn(float t, float rate)
{
    return std::pow(t, rate);
}
float rateOut(float t, float rate)
{
    // The inverse function of rateIn, not 1 - rateIn(1 - t): with rate 2, t = 0.5 gives 0.707
    // rather than 0.75. The rate divides, so it must not be zero.
    return std::pow(t, 1.0f / rate);
}

float rateInOut(float t, float rate)
{
    t *= 2.0f;
    if (t < 1.0f) return 0.5f * std::pow(t, rate);
    // The first half turned about the midpoint: with rate 2, t = 0.25 gives 0.125 and t = 0.75
    // gives 0.875.
    return 1.0f - 0.5f * std::pow(2.0f - t, rate);
}

float bounceOut(float t)
{
    if (t < 1.0f / 2.75f) return 7.5625f * t * t;
    if (t < 2.0f / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

float bounceIn(float t)
{
    // bounceOut run backwards and upside down, so the small bounces come first.
    return 1.0f - bounceOut(1.0f - t);
}

} // namespace ease

ActionEase::~ActionEase()
{
    // The inner action is still null when create() was given no action and deletes the half-made
    // wrapper.
    CC_SAFE_RELEASE(_inner);
}

bool ActionEase::initWithAction(ActionInterval* action)
{
    if (!action) return false;
    // The duration is copied once; changing the inner action's duration later does not change the
    // wrapper's.
    initWithDuration(action->getDuration());
    _inner = action;
    action->retain();
    return true;
}

void ActionEase::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // The inner action needs its own start to record the node's initial values before the first
    // update().
    _inner->startWithTarget(target);
}

void ActionEase::stop()
{
    // Passed on so that the inner action can undo or end what it began, as Blink does with
    // visibility.
    _inner->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t)
{
    // The eased value may lie outside 0..1 for back and elastic curves; the inner action must cope
    // with that.
    _inner->update(ease(t));
}

// Generates the members of an ease without parameters. create() returns an autoreleased object, or
// null for a null action. clone() copies the inner action as well, so the two wrappers share no
// running state. reverse() reverses the inner action and wraps it in the counterpart curve, or
// returns null when the inner action has no reverse.
#define QZ_DEFINE_EASE(Name, Reverse, fn)                                                                              \
    Name* Name::create(ActionInterval* action)                                                                         \
    {                                                                                                                  \
        auto* e = new (std::nothrow) Name();                                                                           \
        if (e && e->initWithAction(action)) {                                                                          \
            e->autorelease();                                                                                          \
            return e;                                                                                                  \
        }                                                                                                              \
        delete e;                                                                                                      \
        return nullptr;                                                                                                \
    }                                                                                                                  \
    Name* Name::clone() const                                                                                          \
    {                                                                                                                  \
        return Name::create(_inner->clone());                                                                          \
    }                                                                                                                  \
    ActionEase* Name::reverse() const                                                                                  \
    {                                                                                                                  \
        ActionInterval* r = _inner->reverse();                                                                         \
        return r ? static_cast<ActionEase*>(Reverse::create(r)) : nullptr;                                             \
    }                                                                                                                  \
    float Name::ease(float t) const                                                                                    \
    {                                                                                                                  \
        return fn(t);                                                                                                  \
    }

// The second name is the curve reverse() uses. In and Out swap, because a motion that started
// slowly must end slowly when played backwards. The InOut curves are symmetric about their
// midpoint and so name themselves.
QZ_DEFINE_EASE(EaseBackIn, EaseBackOut, ease::backIn)
QZ_DEFINE_EASE(EaseBackOut, EaseBackIn, ease::backOut)
QZ_DEFINE_EASE(EaseBackInOut, EaseBackInOut, ease::backInOut)
QZ_DEFINE_EASE(EaseExponentialIn, EaseExponentialOut, ease::exponentialIn)
QZ_DEFINE_EASE(EaseExponentialOut, EaseExponentialIn, ease::exponentialOut)
QZ_DEFINE_EASE(EaseExponentialInOut, EaseExponentialInOut, ease::exponentialInOut)
QZ_DEFINE_EASE(EaseSineIn, EaseSineOut, ease::sineIn)
QZ_DEFINE_EASE(EaseSineOut, EaseSineIn, ease::sineOut)
QZ_DEFINE_EASE(EaseSineInOut, EaseSineInOut, ease::sineInOut)
QZ_DEFINE_EASE(EaseBounceIn, EaseBounceOut, ease::bounceIn)
QZ_DEFINE_EASE(EaseBounceOut, EaseBounceIn, ease::bounceOut)
#undef QZ_DEFINE_EASE

#define QZ_DEFINE_PARAM_EASE(Name, Reverse, member, fn)                                                                \
    Name* Name::create(ActionInterval* action, float param)                                                            \
    {                                                                                                                  \
        auto* e = new (std::nothrow) Name();                                                                           \
        if (e && e->initWithAction(action)) {                                                                          \
            e->member = param;                                                                                         \
            e->autorelease();                                                                                          \
            return e;                                                                                                  \
        }                                                                                                              \
        delete e;                                                                                                      \
        return nullptr;                                                                                                \
    }                                                                                                                  \
    Name* Name::clone() const                                                                                          \
    {                                                                                                                  \
        return Name::create(_inner->clone(), member);                                                                  \
    }                                                                                                                  \
    ActionEase* Name::reverse() const                                                                                  \
    {                                                                                                                  \
        ActionInterval* r = _inner->reverse();                                                                         \
        return r ? static_cast<ActionEase*>(Reverse::create(r, member)) : nullptr;                                     \
    }                                                                                                                  \
    float Name::ease(float t) const                                                                                    \
    {                                                                                                                  \
        return fn(t, member);                                                                                          \
    }

QZ_DEFINE_PARAM_EASE(EaseIn, EaseOut, _rate, ease::rateIn)
QZ_DEFINE_PARAM_EASE(EaseOut, EaseIn, _rate, ease::rateOut)
QZ_DEFINE_PARAM_EASE(EaseInOut, EaseInOut, _rate, ease::rateInOut)
QZ_DEFINE_PARAM_EASE(EaseElasticIn, EaseElasticOut, _period, ease::elasticIn)
QZ_DEFINE_PARAM_EASE(EaseElasticOut, EaseElasticIn, _period, ease::elasticOut)
QZ_DEFINE_PARAM_EASE(EaseElasticInOut, EaseElasticInOut, _period, ease::elasticInOut)
#undef QZ_DEFINE_PARAM_EASE

} // namespace cocos2d
