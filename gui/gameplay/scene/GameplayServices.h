#pragma once
// What the gameplay scene needs from parts of the program above it or built elsewhere: each
// is a function that the owner installs at start-up (app/CompositionRoot.cpp). Until then the
// scene does without; each entry says what happens while it is empty.

#include <functional>
#include <string>

struct GameplayServices {
    // Deletes the current game mode (the quit to the main menu). Empty: the mode stays.
    std::function<void()> destroyGameMode;
    // Clears the keyboard and controller highlight. Empty: nothing.
    std::function<void()> clearFocusSelection;
    // The recording state's resume, stop and restart. Empty: nothing.
    std::function<void()> resumeRecording;
    std::function<void()> stopRecording;
    std::function<void()> restartRecording;
    // The mission tracker's scripts start as the scene is entered and stop as it is left.
    // Empty: nothing.
    std::function<void()> startMissionScripts;
    std::function<void()> stopMissionScripts;
    // The editor's play test: whether one runs, and ending it. Empty: none runs.
    std::function<bool()> isPlaytesting;
    std::function<void()> stopPlaytest;
    // Control of a laser: whether it is active, and ending it (with the check flag, only
    // while active). Empty: never active.
    std::function<bool()> isLaserControlActive;
    std::function<void(bool check)> stopLaserControl;
    // Control of the board's first laser emitter taken (the play test of a laser world).
    // Empty: nothing.
    std::function<void()> startLaserControl;
    // The editor's play test of a world of walkers. Empty: nothing.
    std::function<void()> startJobsPlaytest;
    // The campaign restarted by a reload, for the analytics. Empty: nothing.
    std::function<void(const std::string& campaignId)> logCampaignId;
    // A screen opened from another place (a deep link's pack), for the analytics. Empty: nothing.
    std::function<void(const std::string& id, const std::string& from)> logScreenFrom;
};

GameplayServices& gameplayServices();
