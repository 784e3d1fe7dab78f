#pragma once

#include <memory>
#include <set>

#include "foundation/StringHash.h"

// The player's persistent state. Only what the board and the mode starts read is here so
// far: the unlocked elements and the score.
class Profile {
public:
    bool isElementUnlocked(const StringHash& type) const
    {
        return unlockAll || unlockedElements.count(type) != 0 || temporarilyUnlocked.count(type) != 0;
    }
    void unlockElement(const StringHash& type) { unlockedElements.insert(type); }
    void setUnlockAll(bool value) { unlockAll = value; }

    // Every play-mode start clears the score.
    void resetScore() { score = 0; }
    int32_t getScore() const { return score; }
    void setScore(int32_t value) { score = value; }

private:
    std::set<StringHash> unlockedElements;
    std::set<StringHash> temporarilyUnlocked;
    int32_t score = 0;
    bool unlockAll = false;
};

// Owner of the current profile (none until one is loaded).
class ProfileManager {
public:
    static ProfileManager& getInstance();
    std::shared_ptr<Profile> getCurrentProfile() const { return current; }
    void setCurrentProfile(std::shared_ptr<Profile> profile) { current = std::move(profile); }

private:
    std::shared_ptr<Profile> current;
};
