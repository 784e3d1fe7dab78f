/*
 * Supplies shorthand for pointer cleanup, object creation, member callbacks, angle conversion and
 * logging, and declares the log function behind the logging macros. The retain and release macros
 * accept null and otherwise need an object with retain() and release(). Macros expand where they
 * are used, so that place must also see what they name, such as <functional> for the callback
 * macros and SEL_SCHEDULE for the selector one.
 */
#pragma once
// Helper macros of the engine API: create functions, safe release, namespaces, logging.

#include <cstdio>

// Must be paired with NS_CC_END, which supplies the closing brace.
#define NS_CC_BEGIN namespace cocos2d {
#define NS_CC_END }
#define USING_NS_CC using namespace cocos2d

// The do/while (0) makes the macro a single statement, so it works in an if/else without braces.
// The argument is evaluated twice and assigned to, so pass a plain variable. Once it is null, a
// repeated call does nothing.
#define CC_SAFE_DELETE(p)                                                                                              \
    do {                                                                                                               \
        delete (p);                                                                                                    \
        (p) = nullptr;                                                                                                 \
    } while (0)
// For memory from new[] only; mixing it with the plain delete form is undefined behaviour.
#define CC_SAFE_DELETE_ARRAY(p)                                                                                        \
    do {                                                                                                               \
        delete[](p);                                                                                                   \
        (p) = nullptr;                                                                                                 \
    } while (0)
// Leaves the pointer unchanged, so it may dangle afterwards. Use CC_SAFE_RELEASE_NULL for a
// variable that is read again.
#define CC_SAFE_RELEASE(p)                                                                                             \
    do {                                                                                                               \
        if (p) {                                                                                                       \
            (p)->release();                                                                                            \
        }                                                                                                              \
    } while (0)
// The pointer becomes null only after release() returns, so a destructor triggered by it still
// sees the old value.
#define CC_SAFE_RELEASE_NULL(p)                                                                                        \
    do {                                                                                                               \
        if (p) {                                                                                                       \
            (p)->release();                                                                                            \
            (p) = nullptr;                                                                                             \
        }                                                                                                              \
    } while (0)
// When replacing a held object, retain the new one before releasing the old: if both are the same,
// the count then never drops to 0 in between.
#define CC_SAFE_RETAIN(p)                                                                                              \
    do {                                                                                                               \
        if (p) {                                                                                                       \
            (p)->retain();                                                                                             \
        }                                                                                                              \
    } while (0)
// A plain if, because inside a do/while (0) the break would only leave the macro's own loop. An
// else written after it would attach to this if.
#define CC_BREAK_IF(cond)                                                                                              \
    if (cond) break

// The factor is pi / 180 as a float: 90 degrees become about 1.5708 radians.
#define CC_DEGREES_TO_RADIANS(a) ((a)*0.01745329252f)
#define CC_RADIANS_TO_DEGREES(a) ((a)*57.29577951f)

// static T* create(): allocate, init, autorelease; null when init fails.
#define CREATE_FUNC(__TYPE__)                                                                                          \
    static __TYPE__* create()                                                                                          \
    {                                                                                                                  \
        __TYPE__* pRet = new (std::nothrow) __TYPE__();                                                                \
        if (pRet && pRet->init()) {                                                                                    \
            pRet->autorelease();                                                                                       \
            return pRet;                                                                                               \
        }                                                                                                              \
        delete pRet;                                                                                                   \
        return nullptr;                                                                                                \
    }

// Takes a qualified name such as Class::method. The cast turns a member pointer of a derived class
// into one of Ref, so it must later be called on an object that really is of that class.
#define CC_SCHEDULE_SELECTOR(_SELECTOR) static_cast<cocos2d::SEL_SCHEDULE>(&_SELECTOR)
// A raw target pointer is stored without retaining it, so the target must outlive the callback.
// Arguments passed by the caller are ignored, as std::bind discards surplus ones.
#define CC_CALLBACK_0(__selector__, __target__, ...) std::bind(&__selector__, __target__, ##__VA_ARGS__)
// The caller's argument comes first, then the values fixed at binding: CC_CALLBACK_1(A::f, p, 5)
// called with x runs p->f(x, 5).
#define CC_CALLBACK_1(__selector__, __target__, ...)                                                                   \
    std::bind(&__selector__, __target__, std::placeholders::_1, ##__VA_ARGS__)
#define CC_CALLBACK_2(__selector__, __target__, ...)                                                                   \
    std::bind(&__selector__, __target__, std::placeholders::_1, std::placeholders::_2, ##__VA_ARGS__)

// The three logging macros end in the same call, so the output carries no severity unless the
// message states it.
#define CCLOG(format, ...) cocos2d::log(format, ##__VA_ARGS__)
#define CCLOGERROR(format, ...) cocos2d::log(format, ##__VA_ARGS__)
#define CCLOGWARN(format, ...) cocos2d::log(format, ##__VA_ARGS__)

namespace cocos2d {
// printf-style engine log line (a newline is added).
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
} // namespace cocos2d
