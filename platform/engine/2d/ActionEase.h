/*
 * Declares a wrapper that plays an interval action along a different time curve, together with the
 * curves themselves. The base class owns the inner action and forwards start, stop and progress to
 * it; a concrete class supplies ease() and its own create, clone and reverse. The concrete classes
 * are stamped out by macros, one for each set of parameters, and their bodies come from matching
 * macros in the source file. The object must come from create(), since the forwarding methods use
 * the inner action without checking it.
 */
#pragma once
// Eased versions of an action: the inner action's progress is reshaped by a curve.

#include "2d/ActionInterval.h"

namespace cocos2d {

// Takes its duration from the inner action, so easing changes the pace within the run but not its
// length.
class ActionEase : public ActionInterval {
public:
    // Drops the reference taken by initWithAction().
    ~ActionEase() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    // Receives linear progress from ActionInterval::step() and passes the inner action the eased
    // one.
    void update(float t) override;
    // The pointer is borrowed: it stays valid only while this wrapper or another holder keeps the
    // action alive.
    ActionInterval* getInnerAction() const { return _inner; }

protected:
    // Returns false for a null action, which makes create() return null. It is meant to run once
    // per object, as it retains the new action without releasing an earlier one.
    bool initWithAction(ActionInterval* action);
    // Maps linear progress to eased progress. It is const and depends only on t and the parameter,
    // so it can be called in any order.
    virtual float ease(float t) const = 0;

    // Retained; set by initWithAction() and released in the destructor.
    ActionInterval* _inner = nullptr;
};

namespace ease {
// The curves take progress in 0..1 and run from 0 to 1. The back and elastic ones leave that range
// on the way, so users must accept values a little below 0 or above 1.
float backIn(float t);
float backOut(float t);
float backInOut(float t);
// The period is the length of one swing in units of progress: 0.3 gives a little over three swings
// in a run.
float elasticIn(float t, float period);
float elasticOut(float t, float period);
float elasticInOut(float t, float period);
float exponentialIn(float t);
float exponentialOut(float t);
float exponentialInOut(float t);
float sineIn(float t);
float sineOut(float t);
float sineInOut(float t);
// With a rate above 1 the in curve starts slowly and the out curve starts fast; a rate of 1 leaves
// progress unchanged.
float rateIn(float t, float rate);
float rateOut(float t, float rate);
float rateInOut(float t, float rate);
// Touches 1 several times before the end, so reaching 1 does not mean the run is over.
float bounceOut(float t);
float bounceIn(float t);
} // namespace ease

// reverse() returns the base type because the reversed action is usually of another class, such as
// EaseBackOut for EaseBackIn.
#define QZ_DECLARE_EASE(Name)                                                                                          \
    class Name : public ActionEase {                                                                                   \
    public:                                                                                                            \
        static Name* create(ActionInterval* action);                                                                   \
        Name* clone() const override;                                                                                  \
        ActionEase* reverse() const override;                                                                          \
                                                                                                                       \
    protected:                                                                                                         \
        float ease(float t) const override;                                                                            \
    };

// These classes add no data of their own; the class alone selects the curve.
QZ_DECLARE_EASE(EaseBackIn)
QZ_DECLARE_EASE(EaseBackOut)
QZ_DECLARE_EASE(EaseBackInOut)
QZ_DECLARE_EASE(EaseExponentialIn)
QZ_DECLARE_EASE(EaseExponentialOut)
QZ_DECLARE_EASE(EaseExponentialInOut)
QZ_DECLARE_EASE(EaseSineIn)
QZ_DECLARE_EASE(EaseSineOut)
QZ_DECLARE_EASE(EaseSineInOut)
QZ_DECLARE_EASE(EaseBounceIn)
QZ_DECLARE_EASE(EaseBounceOut)
#undef QZ_DECLARE_EASE

// Curves with a rate: progress^rate (in), its mirror (out) or both halves (in-out).
#define QZ_DECLARE_RATE_EASE(Name)                                                                                     \
    class Name : public ActionEase {                                                                                   \
    public:                                                                                                            \
        static Name* create(ActionInterval* action, float rate);                                                       \
        Name* clone() const override;                                                                                  \
        ActionEase* reverse() const override;                                                                          \
        float getRate() const { return _rate; }                                                                        \
                                                                                                                       \
    protected:                                                                                                         \
        float ease(float t) const override;                                                                            \
        float _rate = 2.0f;                                                                                            \
    };

QZ_DECLARE_RATE_EASE(EaseIn)
QZ_DECLARE_RATE_EASE(EaseOut)
QZ_DECLARE_RATE_EASE(EaseInOut)
#undef QZ_DECLARE_RATE_EASE

// Elastic curves; the period defaults to 0.3.
#define QZ_DECLARE_ELASTIC_EASE(Name)                                                                                  \
    class Name : public ActionEase {                                                                                   \
    public:                                                                                                            \
        static Name* create(ActionInterval* action, float period = 0.3f);                                              \
        Name* clone() const override;                                                                                  \
        ActionEase* reverse() const override;                                                                          \
        float getPeriod() const { return _period; }                                                                    \
                                                                                                                       \
    protected:                                                                                                         \
        float ease(float t) const override;                                                                            \
        float _period = 0.3f;                                                                                          \
    };

QZ_DECLARE_ELASTIC_EASE(EaseElasticIn)
QZ_DECLARE_ELASTIC_EASE(EaseElasticOut)
QZ_DECLARE_ELASTIC_EASE(EaseElasticInOut)
#undef QZ_DECLARE_ELASTIC_EASE

} // namespace cocos2d
