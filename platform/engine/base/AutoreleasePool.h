#pragma once
// Objects handed to autorelease() are released once when the pool is drained, at the end of
// every frame (Director) or on demand (tests).

#include <vector>

#include "base/Ref.h"

namespace cocos2d {

class AutoreleasePool {
public:
    void addObject(Ref* object) { _managedObjects.push_back(object); }
    // Releases every object once; objects autoreleased while draining wait for the next drain.
    void clear();
    bool contains(const Ref* object) const;
    size_t size() const { return _managedObjects.size(); }

private:
    std::vector<Ref*> _managedObjects;
};

class PoolManager {
public:
    static PoolManager* getInstance();
    AutoreleasePool* getCurrentPool() { return &_pool; }
    bool isObjectInPools(const Ref* object) const { return _pool.contains(object); }

private:
    AutoreleasePool _pool;
};

} // namespace cocos2d
