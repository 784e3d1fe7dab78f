#pragma once

#include <string>

#include "modes/GameMode.h"

// Play mode for one world with the platformer script. "play_again" copies the checkpoint
// back; its undo exchanges the boards without the editor's extras.
class GameModePlatformer : public GameMode {
public:
    GameModePlatformer();
    ~GameModePlatformer() override;
    // "play_again": back to the checkpoint, which stays for the next restart.
    void onEvent(const std::string& name, const qz::tools::Any& data) override;
    // The base step, then the story tick.
    void update(float dt) override;
    // The boards exchanged, nothing else (no lasers, no reload, no look refresh).
    void undo() override;
    // The checkpoint copied back, the first character in control again, the score restored.
    void restoreCheckpoint() override;
};

// Play mode for one world with a puzzle script ("GeneralScripts/" + name + ".script").
class GameModePuzzle : public GameMode {
public:
    GameModePuzzle();
    // "play_again" as the platformer; "undo_redo_world" exchanges the boards.
    void onEvent(const std::string& name, const qz::tools::Any& data) override;
    // The base step, then the story tick.
    void update(float dt) override;
};

// A level of a story campaign.
class GameModeStory : public GameMode {
public:
    GameModeStory();
    // Stops the campaign.
    ~GameModeStory() override;
    // "play_again" as the platformer; "undo_defeat_world" copies the checkpoint back only.
    void onEvent(const std::string& name, const qz::tools::Any& data) override;
    // The base step, then the story tick.
    void update(float dt) override;
    // Everything locked but drawing.
    void lockAll() override;
    // As the platformer's.
    void restoreCheckpoint() override;
};
