#pragma once

#include <cstdint>
#include <string>

#include "foundation/StringHash.h"

namespace qz::tools {
class Sound;
}

// What a board needs to know of whoever runs it, told instead of asked: the owning game mode
// sets itself as the host of its board (GameMode::init). The board and everything on it
// (element behaviours, entities, fields) reach the host through GameBoard::getHost(), never
// the game, the current mode, the story or the profile.
//
// A board nobody runs (an undo backup, a copy, a test board, a tool's board) has the silent
// host: not paused, no mode, layer pictures from "Backgrounds/", everything unlocked, no
// countdown bonus, no level to end, no sound, no event. Every answer here is that silent
// default.
class BoardHost {
public:
    virtual ~BoardHost() = default;

    // Whether play is paused: the board then only applies pending changes, the entities step
    // only where they step in pause, the clouds stand still.
    virtual bool isPaused() const { return false; }
    // The kind of the owning mode (GameMode::STORY, CREATE, PLATFORMER, PUZZLE); 0 for none.
    virtual int32_t getModeKind() const { return 0; }
    // The folder of the world's layer pictures (foregrounds): "Backgrounds/", or a story
    // campaign's "Story/<campaign>/layers/".
    virtual std::string getLayerFolder() const { return "Backgrounds/"; }
    // Whether the player has unlocked an element or entity type.
    virtual bool isElementUnlocked(const StringHash&) const { return true; }
    // Seconds the level being played adds to the world's countdown.
    virtual float getCountdownBonusSeconds() const { return 0.0f; }
    // A victory element on the board was reached: the level is won.
    virtual void winLevel() {}
    // A one-shot sound effect, and the one shared sound that drops a request while it plays.
    virtual void playSoundEffect(const std::string&) {}
    virtual void playSharedSound(const std::string&) {}
    // A new sound, loaded with nothing, that an element keeps and commands itself (the click
    // of a switch, the keys of a piano cell); null when the board plays no sound. The element
    // gives it back to the sound's own engine (Sound::getEngine), whatever host its board
    // has by then.
    virtual qz::tools::Sound* createSound() { return nullptr; }
    // Ends the music that is playing (a note struck on the board).
    virtual void stopMusic() {}
    // A named event for the game's screens (such as "victory_condition_added" when a victory
    // element arrives), posted on the game's event bus. Copying a world into a backup places
    // and removes its particles again; such a board must tell the live game nothing.
    virtual void postEvent(const std::string&) {}

    // The host of boards nobody runs.
    static BoardHost& silent();
};
