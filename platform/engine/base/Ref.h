#pragma once
// Reference counting base of every engine object. The count starts at 1 in the constructor;
// release() to 0 deletes; autorelease() queues one release for the end of the frame.

#include <new>

#include "base/Macros.h"

namespace cocos2d {

class Ref {
public:
    virtual ~Ref();

    void retain();
    void release();
    Ref* autorelease();
    unsigned int getReferenceCount() const { return _referenceCount; }

protected:
    Ref();
    Ref(const Ref&) : Ref() {}
    Ref& operator=(const Ref&) { return *this; }

    unsigned int _referenceCount;
};

class Node;
using SEL_SCHEDULE = void (Ref::*)(float);
using SEL_CallFunc = void (Ref::*)();
using SEL_CallFuncN = void (Ref::*)(Node*);

// Lets containers of Ref pointers keep their elements alive.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : _p(p) { CC_SAFE_RETAIN(_p); }
    RefPtr(const RefPtr& o) : _p(o._p) { CC_SAFE_RETAIN(_p); }
    RefPtr(RefPtr&& o) noexcept : _p(o._p) { o._p = nullptr; }
    ~RefPtr() { CC_SAFE_RELEASE(_p); }
    RefPtr& operator=(const RefPtr& o)
    {
        reset(o._p);
        return *this;
    }
    RefPtr& operator=(RefPtr&& o) noexcept
    {
        if (this != &o) {
            CC_SAFE_RELEASE(_p);
            _p = o._p;
            o._p = nullptr;
        }
        return *this;
    }
    void reset(T* p = nullptr)
    {
        CC_SAFE_RETAIN(p);
        CC_SAFE_RELEASE(_p);
        _p = p;
    }
    T* get() const { return _p; }
    T* operator->() const { return _p; }
    explicit operator bool() const { return _p != nullptr; }

private:
    T* _p = nullptr;
};

} // namespace cocos2d
