#pragma once

#include <cstdint>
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
        if (numbers.erase(name) + texts.erase(name) != 0) changed = true;
    }
    bool isChanged() const { return changed; }
    // The tutorial counts as done: its twelve progress flags are set to true.
    void markTutorialDone();
    // The text a flag holds (the tutorial's saved world); empty when it holds none.
    const std::string& getText(const std::string& name) const;
    void setText(const std::string& name, const std::string& value);

private:
    std::map<std::string, double> numbers;
    std::map<std::string, std::string> texts;
    bool changed = false;
};

// The player's persistent state. Only what the board, the mode starts and the launch read is
// here so far: the unlocked elements, the score, the level, the flags, the two volumes and the
// launch count.
class Profile {
public:
    bool isElementUnlocked(const StringHash& type) const
    {
        return unlockAll || unlockedElements.count(type) != 0 || temporaryUnlocks.count(type) != 0;
    }
    void unlockElement(const StringHash& type) { unlockedElements.insert(type); }
    void setUnlockAll(bool value) { unlockAll = value; }

    // Every play-mode start clears the score.
    void resetScore() { score = 0; }
    int32_t getScore() const { return score; }
    void setScore(int32_t value) { score = value; }

    // The player level (shown plus one).
    int32_t getLevel() const { return level; }
    void setLevel(int32_t value) { level = value; }

    ProfileFlags& getFlags() { return flags; }
    const ProfileFlags& getFlags() const { return flags; }

    // Whether the player accepted the privacy policy before sharing a world.
    bool acceptedPolicies = false;

    // Marks the profile changed and asks for it to be saved ("profile_save_requested").
    void requestSave();
    bool isChanged() const { return changed; }
    // Marks the profile changed without asking for a save.
    void markDirty() { changed = true; }

    float getSfxVolume() const { return sfxVolume; }
    float getMusicVolume() const { return musicVolume; }
    void setSfxVolume(float volume) { sfxVolume = volume; }
    void setMusicVolume(float volume) { musicVolume = volume; }

    // The interface language chosen in the settings ("" until one is chosen).
    const std::string& getLanguage() const { return language; }
    void setLanguage(const std::string& value) { language = value; }

    // Mouse-wheel scrolling (the flag "USER_MOUSE_SCROLL"; a missing flag counts as on).
    bool isMouseScrollEnabled() const { return flags.getBool("USER_MOUSE_SCROLL", true); }
    // Writes the flag only when the value changes, then marks the profile changed and asks
    // for a save.
    void setMouseScrollEnabled(bool enabled);

    // Counts one more run of the program (once per process, on the first profile event).
    void incrementLaunchCount() { ++launchCount; }
    int32_t getLaunchCount() const { return launchCount; }

    // Currencies. Adding posts "currency_balance_changed".
    int64_t getMana() const { return mana; }
    int64_t getKarma() const { return karma; }
    void addMana(int64_t amount);
    void addKarma(int64_t amount);

    // The window is full screen (this run only; never saved).
    bool fullScreen = false;

    // Elements unlocked for this run only; never saved, emptied when the game goes to the
    // background.
    std::set<StringHash> temporaryUnlocks;

private:
    ProfileFlags flags;
    bool changed = false;
    std::set<StringHash> unlockedElements;
    int32_t score = 0;
    int32_t level = 0;
    bool unlockAll = false;
    float sfxVolume = 0.25f;
    float musicVolume = 0.25f;
    std::string language;
    int32_t launchCount = 0;
    int64_t mana = 0;
    int64_t karma = 0;
};

// Owner of the current profile (none until one is loaded).
//
// Until the profile subsystem with its local saves and cloud copies is built, start() stands in
// for loading: there are no saved profiles yet, so it always makes a first profile and posts
// "profile_created", as the real manager does on a first start.
class ProfileManager {
public:
    static ProfileManager& getInstance();
    // Puts another manager in place of the current one (tests give their fakes); the caller
    // keeps ownership. Null goes back to the program's own manager.
    static void setInstance(ProfileManager* manager);

    virtual ~ProfileManager() = default;

    std::shared_ptr<Profile> getCurrentProfile() const { return current; }
    void setCurrentProfile(std::shared_ptr<Profile> profile) { current = std::move(profile); }
    bool isProfileLoaded() const { return current != nullptr; }

    // Per-tick work: while a profile is loaded, the playing time grows.
    virtual void update(float dt);
    // The store is ready: load the newest profile (or make the first one), then ask for the
    // cloud copy when online.
    virtual void start();
    // Requests the cloud copy of the profile when a profile is loaded and an account exists
    // (no account can exist before the online layer is built).
    virtual void fetchIfOnline() {}
    // Saves the current profile when one is loaded (nothing is saved before local saves exist).
    virtual void saveNow() {}

    float getPlayingTime() const { return playingTime; }

protected:
    ProfileManager() = default;

private:
    std::shared_ptr<Profile> current;
    float playingTime = 0.0f;
};
