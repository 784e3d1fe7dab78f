#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "render/KRVCamera.h"
#include "world/BoardHost.h"
#include "world/WorldModel.h"

class GameBoard;

// Base of the four game modes. A mode owns the board of the world being played or edited
// (and the backup board used for undo) and the camera, and steps them from the game's two
// timers. It is its board's host: the board learns from it whether play is paused, where
// the layer pictures come from and what the player has unlocked, and tells it about a won
// level and the sounds to play. The backup board keeps the silent host.
class GameMode : public BoardHost {
public:
    static constexpr int32_t STORY = 1;
    static constexpr int32_t CREATE = 2;
    static constexpr int32_t PLATFORMER = 3;
    static constexpr int32_t PUZZLE = 4;

    explicit GameMode(int32_t id);
    ~GameMode() override;
    GameMode(const GameMode&) = delete;
    GameMode& operator=(const GameMode&) = delete;

    // Creates the board of that size; false (with a log line) when it cannot be made.
    virtual bool init(uint32_t width, uint32_t height);
    virtual void pause() { paused = true; }
    virtual void resume() { paused = false; }
    // The 22-per-second step: play time and the board step. Nothing without a board.
    virtual void update(float dt);
    // The 60-per-second step: the entities. Nothing without a board.
    virtual void updateHR(float dt);

    int32_t getModeId() const { return modeId; }
    GameBoard* getBoard() const { return board.get(); }
    GameBoard* getBackupBoard() const { return backupBoard.get(); }
    KRVCamera* getCamera() { return &camera; }
    bool isPaused() const override { return paused; }

    // --- the board's host ------------------------------------------------------------------
    int32_t getModeKind() const override { return modeId; }
    // A story level's campaign layers, else "Backgrounds/".
    std::string getLayerFolder() const override;
    // The current profile's unlocks (everything without a profile).
    bool isElementUnlocked(const StringHash& type) const override;
    // The current campaign's extra countdown seconds.
    float getCountdownBonusSeconds() const override;
    // Ends the current level as won: posts the victory event while a script waits for it,
    // else ends the level. Outside a campaign the editor's stand-in campaign gets the win.
    void winLevel() override;
    void postEvent(const std::string& name) override;
    // Through the game's sound output (EntityServices).
    void playSoundEffect(const std::string& path) override;
    void playSharedSound(const std::string& path) override;

    float playTime = 0.0f;

protected:
    int32_t modeId;
    std::unique_ptr<GameBoard> board;
    std::unique_ptr<GameBoard> backupBoard;
    KRVCamera camera;
    bool paused = false;
};

// The editor.
class GameModeCreate : public GameMode {
public:
    GameModeCreate() : GameMode(CREATE) {}
};

// Play mode for one world with the platformer script.
class GameModePlatformer : public GameMode {
public:
    GameModePlatformer() : GameMode(PLATFORMER) {}
    bool load(const WorldModel& world, const std::string& scriptPath, bool dailyQuest);
};

// Play mode for one world with a puzzle script ("GeneralScripts/" + name + ".script").
class GameModePuzzle : public GameMode {
public:
    GameModePuzzle() : GameMode(PUZZLE) {}
    bool load(const WorldModel& world, const std::string& puzzleName, bool dailyQuest);
};

// A level of a story campaign.
class GameModeStory : public GameMode {
public:
    GameModeStory() : GameMode(STORY) {}
    bool load(const std::string& campaign, int level);
};
