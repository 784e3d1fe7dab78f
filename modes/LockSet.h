#pragma once

#include <set>
#include <string>
#include <vector>

// A restriction on what the player may use (tools, inputs, popups, elements): a mode and a
// list of names. Unlocking (true): everything is allowed except the names. Locking (false):
// nothing is allowed except the names.
class LockSet {
public:
    LockSet() = default;
    explicit LockSet(bool unlocking) : unlocking(unlocking) {}

    bool isUnlocked(const std::string& name) const
    {
        return unlocking ? names.count(name) == 0 : names.count(name) != 0;
    }
    bool isLocked(const std::string& name) const { return !isUnlocked(name); }
    void lock(const std::string& name)
    {
        if (unlocking) {
            names.insert(name);
        } else {
            names.erase(name);
        }
    }
    void unlock(const std::string& name)
    {
        if (unlocking) {
            names.erase(name);
        } else {
            names.insert(name);
        }
    }
    void lockMany(const std::vector<std::string>& list)
    {
        for (const std::string& name : list) lock(name);
    }
    void unlockMany(const std::vector<std::string>& list)
    {
        for (const std::string& name : list) unlock(name);
    }
    void unlockAll() { set(true, {}); }
    void lockAll() { set(false, {}); }
    // Mode and names replaced by the given ones.
    void set(bool newUnlocking, const std::set<std::string>& newNames)
    {
        unlocking = newUnlocking;
        if (&newNames != &names) names = newNames;
    }

    bool isUnlocking() const { return unlocking; }
    const std::set<std::string>& getNames() const { return names; }

private:
    bool unlocking = false;
    std::set<std::string> names;
};
