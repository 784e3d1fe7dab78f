#pragma once

#include <string>

#include "foundation/InstalledHost.h"

// What the gameplay scene and its screens need from the parts of the program above them,
// told instead of asked: the launch installs the game's host (app/GameGameplayHost.h). Until
// then the scene does without, with the answers of this base: nothing happens, nothing is
// active and nothing is reported.
class GameplayHost : public InstalledHost<GameplayHost> {
public:
    virtual ~GameplayHost() = default;

    // Deletes the current game mode (the quit to the main menu). Base: the mode stays.
    virtual void destroyGameMode() {}
    // Clears the keyboard and controller highlight.
    virtual void clearFocusSelection() {}
    // The recording state's resume, stop and restart.
    virtual void resumeRecording() {}
    virtual void stopRecording() {}
    virtual void restartRecording() {}
    // The mission tracker's scripts start as the scene is entered and stop as it is left.
    virtual void startMissionScripts() {}
    virtual void stopMissionScripts() {}
    // The editor's play test: whether one runs, and ending it. Base: none runs.
    virtual bool isPlaytesting() const { return false; }
    virtual void stopPlaytest() {}
    // Control of a laser: whether it is active, and ending it (with the check flag, only
    // while active). Base: never active.
    virtual bool isLaserControlActive() const { return false; }
    virtual void stopLaserControl(bool /*check*/) {}
    // Control of the board's first laser emitter taken (the play test of a laser world).
    virtual void startLaserControl() {}
    // The editor's play test of a world of walkers.
    virtual void startJobsPlaytest() {}
    // The campaign restarted by a reload, for the analytics.
    virtual void logCampaignId(const std::string& /*campaignId*/) {}
    // A screen opened from another place (a deep link's pack), for the analytics.
    virtual void logScreenFrom(const std::string& /*id*/, const std::string& /*from*/) {}
};
