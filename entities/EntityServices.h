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
    // Ends the music that is playing.
    std::function<void()> stopMusic;

    // The arcade head-up display of the controlled entity (the life icons, heart containers
    // and air bubbles) and the scene's popups. While no arcade screen is on top of the running
    // scene (or no HUD is installed) arcadeScreenOnTop answers false and nothing is shown.
    std::function<bool()> arcadeScreenOnTop;
    // A control of the arcade screen by its path after "top_left/" and the screen's control
    // prefix, such as "/ContainerLife3/Full".
    std::function<void(const std::string& path, bool visible)> setArcadeControlVisible;
    // The arcade screen lets a lost life end: releases the held buttons, pauses for the time
    // and broadcasts "EventRestoreState" to every entity of the board.
    std::function<void(float pauseSeconds)> restoreFromArcadeScreen;
    // Closes every popup of the running scene.
    std::function<void()> closeAllPopups;

    // The story campaign being played, for the extra lives and the retries of lost lives.
    std::function<bool()> hasStoryCampaign;
    std::function<unsigned()> extraLivesGranted;
    std::function<void(bool)> setCanReceiveExtraLives;
    // Counts a retry and restarts the current level softly.
    std::function<void()> restartStoryLevel;

    static EntityServices& get()
    {
        static EntityServices instance;
        return instance;
    }
};
