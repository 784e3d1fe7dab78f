#pragma once
// Small helpers for the reference-counted objects of the drawing classes.
#include <new>

namespace cocos2d {

// Makes slot hold value: retains the new object, releases the old one. False when unchanged.
template <class T>
bool assignRetained(T*& slot, T* value)
{
    if (slot == value) return false;
    if (value) value->retain();
    if (slot) slot->release();
    slot = value;
    return true;
}

// The create pattern: a new object, initialised by init(object); autoreleased on success,
// deleted (and null returned) on failure.
template <class T, class Init>
T* createAutoreleased(Init&& init)
{
    T* object = new (std::nothrow) T();
    if (object && init(object)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

} // namespace cocos2d
