#pragma once

#include <cstdint>
#include <string>

class GameMode;
class WorldModel;

// The game singleton: owns the current game mode and starts the four kinds of mode.
// (The main-loop timers, the mission tracker and the start-up event chain join it later.)
class Game {
public:
    // Created on first use, never destroyed.
    static Game* getInstance();
    // The current mode, without creating the game; null when there is none.
    static GameMode* getCurrentMode();

    GameMode* getGameMode() const { return gameMode; }
    // Makes a mode current without deleting the one before (the caller destroyed it).
    void setGameMode(GameMode* mode) { gameMode = mode; }
    // Deletes the running mode; every caller does this before starting a new one.
    void destroyGameMode();

    // The editor on a new board of width x height cells (1 x 1 when a world file is loaded
    // into it right afterwards).
    void startCreateMode(uint32_t width, uint32_t height);
    void startPlatformerMode(const WorldModel& world, std::string scriptPath, bool dailyQuest, bool giveControl);
    void startPuzzleMode(const WorldModel& world, std::string puzzleName, bool dailyQuest);
    void startStoryMode(std::string campaign, int level);

    static constexpr const char* START_GAME_MODE_EVENT = "start_game_mode";

    // The step time of the tick that ran last and the factor per-step speeds take from it.
    static inline float deltaTime = 0.0f;
    static inline float frameFactor = 2.0f;

private:
    Game() = default;
    // Reloads the data depots every start needs.
    void reloadDepots();
    void announceStart();

    GameMode* gameMode = nullptr;
};
