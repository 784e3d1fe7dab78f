#pragma once

#include <functional>
#include <string>

// Services of other parts of the game that entities call: the player's profile score,
// the rising score label and sound output. The composition root fills them in at launch;
// while one is missing its calls do nothing (tests leave them empty or record them).
struct EntityServices {
    // Whether the current profile's score is below its maximum.
    std::function<bool()> profileScoreBelowMax;
    // Adds points to the current profile (clamped to its maximum by the profile).
    std::function<void(int points)> addProfileScore;
    // Shows a rising label with text at a point of the board (in cells).
    std::function<void(float x, float y, const std::string& text)> showScoreLabel;
    // The game's sound output: a sound file once on the effects channel, and a sound file
    // through the one shared sound unless that sound is still playing. Entities and elements
    // do not call these: they play through their board's host (world/BoardHost.h), which is
    // silent for copies and boards nobody runs; the game modes' host plays through these.
    std::function<void(const std::string& path)> playSoundEffect;
    std::function<void(const std::string& path)> playSharedSound;

    static EntityServices& get()
    {
        static EntityServices instance;
        return instance;
    }
};
