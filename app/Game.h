#pragma once

#include <cstdint>
#include <string>

#include "foundation/GlobalNotifier.h"
#include "gui/input/SteamControllerInput.h"
#include "progress/MissionTracking.h"

class GameMode;
class WorldModel;

// Gathers step times towards whole seconds: one "second" per call at most, however long the
// step, so a long step spreads its seconds over the following ticks.
class SecondsClock {
public:
    // Adds dt; true (and one second taken off) when a whole second has gathered.
    bool advance(float dt)
    {
        accumulated += dt;
        if (accumulated >= 1.0f) {
            accumulated -= 1.0f;
            return true;
        }
        return false;
    }
    float getAccumulated() const { return accumulated; }

private:
    float accumulated = 0.0f;
};

// The game singleton: owns the current game mode, the mission tracker and the controller
// input, runs the two main-loop steps ("tick" 22 times a second, "tickHR" 60 times a second)
// and brings up the store and the profile at start-up. Main thread only.
class Game : public qz::tools::GlobalListener {
public:
    // Created on first use, never destroyed.
    static Game* getInstance();
    // The game when it has been created, without creating it.
    static Game* getExisting();
    // The current mode, without creating the game; null when there is none.
    static GameMode* getCurrentMode();
    // The game's mission tracker, without creating the game; null when there is no game.
    static MissionTracking* getCurrentMissionTracking();

    ~Game() override;

    GameMode* getGameMode() const;
    // Makes a mode current without deleting the one before (the caller destroyed it).
    void setGameMode(GameMode* mode);
    // Deletes the running mode; every caller does this before starting a new one.
    void destroyGameMode();
    // False without a mode.
    bool pauseGameMode();
    bool resumeGameMode();
    // Pauses a running mode or resumes a paused one; true also when there is no mode.
    bool togglePause();

    // The 22-per-second step: controller, clock events, online, profile, missions, the mode,
    // and last the delivery of the queued named events.
    void tick(float dt);
    // The 60-per-second step: the mode's entities and camera.
    void tickHR(float dt);

    void onEnterBackground();
    void onEnterForeground();

    void onEvent(const std::string& name, const qz::tools::Any& data) override;

    // The editor on a new board of width x height cells (1 x 1 when a world file is loaded
    // into it right afterwards).
    void startCreateMode(uint32_t width, uint32_t height);
    void startPlatformerMode(const WorldModel& world, std::string scriptPath, bool dailyQuest, bool giveControl);
    void startPuzzleMode(const WorldModel& world, std::string puzzleName, bool dailyQuest);
    void startStoryMode(std::string campaign, int level);

    MissionTracking& getMissionTracking() { return missionTracking; }
    SteamControllerInput& getControllerInput() { return controllerInput; }
    const SecondsClock& getSecondsClock() const { return secondsClock; }

    static constexpr const char* START_GAME_MODE_EVENT = "start_game_mode";

    // The step time of the tick that ran last (either timer) and the factor per-step speeds
    // take from it: min(2, deltaTime x 24).
    static inline float deltaTime = 0.0f;
    static inline float frameFactor = 2.0f;

private:
    Game();
    // Reloads the data depots every start needs.
    void reloadDepots();
    void announceStart();
    void onProfileReady();

    MissionTracking missionTracking;
    SteamControllerInput controllerInput;
    SecondsClock secondsClock;
    bool profileSeen = false;
};
