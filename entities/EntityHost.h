#pragma once

#include <string>

#include "foundation/InstalledHost.h"

// What entities ask of the parts of the game above them, told instead of asked: the player's
// profile score, the rising score label, the game's sound output, the arcade head-up display
// and the story campaign being played. The launch installs the game's host
// (app/GameEntityHost.h); until then, and in tests that install none, every answer is the one
// of this base: no score is kept, nothing is shown or heard, no arcade screen and no story
// campaign.
class EntityHost : public InstalledHost<EntityHost> {
public:
    virtual ~EntityHost() = default;

    // Whether the current profile's score is below its maximum. Base: no.
    virtual bool isProfileScoreBelowMax() const { return false; }
    // Adds points to the current profile (clamped to its maximum by the profile).
    virtual void addProfileScore(int /*points*/) {}
    // Shows a rising label with text at a point of the board (in cells).
    virtual void showScoreLabel(float /*x*/, float /*y*/, const std::string& /*text*/) {}

    // The game's sound output: a sound file once on the effects channel, and a sound file
    // through the one shared sound unless that sound is still playing. Entities and elements
    // do not call these: they play through their board's host (world/BoardHost.h), which is
    // silent for copies and boards nobody runs; the game modes' host plays through these.
    virtual void playSoundEffect(const std::string& /*path*/) {}
    virtual void playSharedSound(const std::string& /*path*/) {}
    // Ends the music that is playing.
    virtual void stopMusic() {}

    // The arcade head-up display of the controlled entity (the life icons, heart containers
    // and air bubbles) and the scene's popups. While no arcade screen is on top of the running
    // scene the HUD shows nothing. Base: never on top.
    virtual bool isArcadeScreenOnTop() const { return false; }
    // A control of the arcade screen by its path after "top_left/" and the screen's control
    // prefix, such as "/ContainerLife3/Full".
    virtual void setArcadeControlVisible(const std::string& /*path*/, bool /*visible*/) {}
    // The arcade screen lets a lost life end: releases the held buttons, pauses for the time
    // and broadcasts "EventRestoreState" to every entity of the board.
    virtual void restoreFromArcadeScreen(float /*pauseSeconds*/) {}
    // Closes every popup of the running scene.
    virtual void closeAllPopups() {}
    // Where a board point (cells), moved pixelsUp window pixels up, lies in the running
    // scene's layout units, seen through the game camera. Base: no camera, false.
    virtual bool boardPointToLayout(float /*x*/, float /*y*/, float /*pixelsUp*/, float& /*layoutX*/,
                                    float& /*layoutY*/) const
    {
        return false;
    }

    // The story campaign being played, for the extra lives and the retries of lost lives.
    // Base: none, no extra lives.
    virtual bool hasStoryCampaign() const { return false; }
    virtual unsigned extraLivesGranted() const { return 0; }
    virtual void setCanReceiveExtraLives(bool /*canReceive*/) {}
    // Counts a retry and restarts the current level softly.
    virtual void restartStoryLevel() {}
};
