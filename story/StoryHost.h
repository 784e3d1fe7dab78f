#pragma once
// What a story level asks of the game around it: the end-of-level and loading screens, the
// game mode, its board and camera, the music, the replay recording, the profile and the mission
// tracker. The level reaches all of them through this one interface, so that the story runs
// the same whatever has been built around it, and tests put a recording host in its place.
//
// This base is a story without a game around it (tools, tests of single parts): no mode, no
// screens, nothing paused; a loading screen calls back at once. The game installs its own host
// at launch (app/GameStoryHost.h), which calls the game's services.

#include <cstdint>
#include <functional>
#include <string>

#include "foundation/InstalledHost.h"

class StringHash;
class WorldModel;

// The screens a level pushes, tested by kind before one is pushed again.
enum class StoryScreen {
    Loading,
    Defeat,
    Victory,
    NewVictory,
};

const char* storyScreenName(StoryScreen screen);

// The plain form of the loading screen that offers a restart after a defeat.
struct StoryLoadingRequest {
    std::string text;
    // The type name of the controlled character; it chooses the animation.
    std::string characterType;
    // Called once the loading animation has played.
    std::function<void()> onAfterPush;
    // Called when the screen closes.
    std::function<void()> onClosed;
};

class StoryHost : public InstalledHost<StoryHost> {
public:
    virtual ~StoryHost();

    // ---- screens of the running scene ----
    virtual bool isScreenOnTop(StoryScreen screen);
    // Closes every popup of the running scene and pushes the screen.
    virtual void showScreen(StoryScreen screen);
    virtual void showLoadingScreen(const StoryLoadingRequest& request);
    // The yellow objective banner of a finished victory block, already localised.
    virtual void showBanner(const std::string& text);
    virtual void closeAllPopups();

    // ---- the game mode and its world ----
    // 0 without a game mode, else the mode's id (1 story, 2 create, 3 platformer, 4 puzzle).
    virtual int32_t getModeId();
    // The mode is paused or an open popup pauses the game.
    virtual bool isPlayPaused();
    virtual int32_t getCampaignType();
    virtual bool isPlayOnlyWorld();
    virtual bool isWorldOwnedByCurrentUser();
    virtual std::string getWorldDifficulty();
    virtual std::string getControlledCharacterType();
    virtual void unlock(const std::string& name);
    virtual void unlockAll();
    virtual void restoreWorldBackup();
    virtual void stopCountdown();
    virtual void addCountdownSeconds(float seconds);

    // ---- camera, music, recording ----
    virtual void stopCameraMotion();
    // Stops the camera and puts it back to the position and zoom the level started with.
    virtual void resetCameraToLevelStart();
    virtual void fadeOutMusic(float parameter);
    virtual void restartMusic();
    virtual void stopRecording();
    virtual void restartRecording();

    // ---- level starts and ends ----
    // Keyboard and controller input is ignored again for a moment (a level was set).
    virtual void restartFocusInputDelay();
    // Analytics: a campaign level entered, a daily quest started with its reward, a tutorial
    // step reached.
    virtual void reportCampaignLevel(const std::string& campaign, int32_t index);
    virtual void reportDailyQuestStarted(const WorldModel& world, int32_t mana);
    virtual void logTutorialStep(const std::string& step);
    // The game mode ends and the main menu comes back (a fade of one second).
    virtual void leaveToMainMenu();
    // A level's own track ("GameResources/Music/..."): an existing file plays as a single
    // song; an empty or missing one leaves the music as it is.
    virtual void playLevelSoundtrack(const std::string& path);
    virtual void playCampaignMusic(int32_t campaignType);
    virtual void playCreateModeMusic();
    virtual std::string getCurrentTrack();

    // ---- profile and missions ----
    virtual bool getProfileFlag(const std::string& name, bool defaultValue);
    // One more defeat in a runner or jobs world, and a profile save asked for.
    virtual void countRunnerDefeat();
    virtual void tellMissionTracker(const StringHash& event);
};
