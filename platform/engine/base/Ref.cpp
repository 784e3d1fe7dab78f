/*
 * Implements reference counting, the autorelease pools built on it and the engine's log function.
 * An object starts with a count of 1; autorelease() hands it to the current pool, whose clear()
 * later gives back one reference per entry, deleting objects nobody else retained.
 */
#include "base/Ref.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "base/AutoreleasePool.h"
#include "foundation/Log.h"

namespace cocos2d {

void log(const char* format, ...)
{
    char buffer[2048];
    va_list args;
    va_start(args, format);
    // Longer messages are cut to 2047 characters plus the terminator.
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    // Passed through "%s" so that percent signs in the finished text are not read as format
    // specifiers.
    qz::tools::log("%s", buffer);
}

Ref::Ref() : _referenceCount(1) {}

Ref::~Ref() = default;

void Ref::retain()
{
    ++_referenceCount;
}

void Ref::release()
{
    if (_referenceCount == 0) {
        log("Ref::release: object %p released more often than retained", static_cast<void*>(this));
        return;
    }
    if (--_referenceCount == 0) delete this;
}

Ref* Ref::autorelease()
{
    PoolManager::getInstance()->getCurrentPool()->addObject(this);
    return this;
}

void AutoreleasePool::clear()
{
    std::vector<Ref*> objects;
    // Emptying the pool first lets destructors autorelease further objects without changing the
    // vector being walked.
    objects.swap(_managedObjects);
    for (Ref* object : objects) object->release();
}

bool AutoreleasePool::contains(const Ref* object) const
{
    return std::find(_managedObjects.begin(), _managedObjects.end(), object) != _managedObjects.end();
}

PoolManager* PoolManager::getInstance()
{
    static PoolManager instance;
    return &instance;
}

} // namespace cocos2d
