/*
 * Stands in for the board's surroundings: questions are answered from public fields read at each
 * call, so a test can change an answer midway, and notifications are stored for later checks.
 * Sounds, shared sounds and events go to separate lists, which keep order within a kind but not
 * between kinds. Nothing here resets them.
 */
#pragma once

#include <set>
#include <string>
#include <vector>

#include "world/BoardHost.h"

namespace testsupport {

// A board host whose answers a test sets and which records what the board tells it.
class RecordingBoardHost : public BoardHost {
public:
    bool isPaused() const override { return paused; }
    int32_t getModeKind() const override { return modeKind; }
    std::string getLayerFolder() const override { return layerFolder; }
    // Everything is unlocked unless its exact text is in `locked`, so an empty set locks nothing.
    bool isElementUnlocked(const StringHash& type) const override { return locked.count(type.text()) == 0; }
    float getCountdownBonusSeconds() const override { return countdownBonus; }
    void winLevel() override { ++wins; }
    void playSoundEffect(const std::string& path) override { effects.push_back(path); }
    void playSharedSound(const std::string& path) override { sharedSounds.push_back(path); }
    void postEvent(const std::string& name) override { events.push_back(name); }

    bool paused = false;
    int32_t modeKind = 0;
    std::string layerFolder = "Backgrounds/";
    std::set<std::string> locked;
    float countdownBonus = 0.0f;
    int wins = 0;
    std::vector<std::string> effects;
    std::vector<std::string> sharedSounds;
    std::vector<std::string> events;
};

} // namespace testsupport
