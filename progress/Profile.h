#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

#include "foundation/StringHash.h"

// Named values of a profile (tutorial steps, options): numbers, read as booleans. A missing
// flag reads as its default.
class ProfileFlags {
public:
    bool has(const std::string& name) const { return numbers.count(name) != 0; }
    // Number > 0 when present, else the default.
    bool getBool(const std::string& name, bool defaultValue) const
    {
        auto found = numbers.find(name);
        return found == numbers.end() ? defaultValue : found->second > 0;
    }
    void setBool(const std::string& name, bool value)
    {
        numbers[name] = value ? 1.0 : 0.0;
        changed = true;
    }
    void remove(const std::string& name)
    {
        if (numbers.erase(name) != 0) changed = true;
    }
    bool isChanged() const { return changed; }

private:
    std::map<std::string, double> numbers;
    bool changed = false;
};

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

    ProfileFlags& getFlags() { return flags; }
    const ProfileFlags& getFlags() const { return flags; }

    // Whether the player accepted the privacy policy before sharing a world.
    bool acceptedPolicies = false;

    // Marks the profile changed and asks for it to be saved ("profile_save_requested").
    void requestSave();
    bool isChanged() const { return changed; }

private:
    ProfileFlags flags;
    bool changed = false;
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
