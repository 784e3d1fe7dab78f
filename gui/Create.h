#pragma once

#include <new>
#include <utility>

namespace gui {

// The create protocol of screens: allocate T with the arguments, run init, autorelease;
// null (and the object deleted) when init fails.
template <class T, class... Args>
T* create(Args&&... args)
{
    T* object = new (std::nothrow) T(std::forward<Args>(args)...);
    if (object != nullptr && object->init()) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

} // namespace gui
