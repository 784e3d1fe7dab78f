#pragma once
// The "script" command family: commands with which a script steers itself (waits, jumps, loops
// and calls), keeps flags, declares what wins and loses the level, and locks and selects tools,
// elements and world features. registerScriptCommands() registers every one of them.

#include <cstdint>
#include <string>

#include "story/StoryStep.h"

// ---- flow control ----

// Waits story time: counts on every level update, also while the game is paused.
class Script_Delay : public StoryStep {
public:
    STORY_COMMAND("script", "delay", StoryArgumentType::Float)
    void deserialize(StoryReader& reader) override;
    void start() override;
    void tick(float dt) override;

    float duration = 0.0f;
    float remaining = 0.0f;
};

// Waits play time: does not count while the game mode is paused or a popup pauses the game.
class Script_Wait : public StoryStep {
public:
    STORY_COMMAND("script", "wait", StoryArgumentType::Float)
    void deserialize(StoryReader& reader) override;
    void start() override;
    void tick(float dt) override;

    float duration = 0.0f;
    float remaining = 0.0f;
};

// With the level flag set, moves count commands forward (1 is the next one); else goes on.
class Script_Jump : public StoryStep {
public:
    STORY_COMMAND("script", "jump", StoryArgumentType::String, StoryArgumentType::Int)
    void deserialize(StoryReader& reader) override;
    void start() override;

    std::string flag;
    int32_t count = 0;
};

// With the level flag set, moves count commands back (1 is the one before); else goes on.
class Script_Backflip : public StoryStep {
public:
    STORY_COMMAND("script", "backflip", StoryArgumentType::String, StoryArgumentType::Int)
    void deserialize(StoryReader& reader) override;
    void start() override;

    std::string flag;
    int32_t count = 0;
};

// Starts its own block over at the first command.
class Script_Loop : public StoryStep {
public:
    STORY_COMMAND("script", "loop")
    void start() override;
};

// Runs a block as a subroutine; goes on once it has ended.
class Script_Call : public StoryStep {
public:
    STORY_COMMAND("script", "call", StoryArgumentType::String)
    void deserialize(StoryReader& reader) override;
    void start() override;

    std::string blockId;
};

// Starts a block beside this one at the next level update, and goes on.
class Script_RunBlock : public StoryStep {
public:
    STORY_COMMAND("script", "runBlock", StoryArgumentType::String)
    void deserialize(StoryReader& reader) override;
    void start() override;

    std::string blockId;
};

// Stops and resets a block, and goes on (unless it stopped its own block: then nothing of
// that block runs any more).
class Script_StopBlock : public StoryStep {
public:
    STORY_COMMAND("script", "stopBlock", StoryArgumentType::String)
    void deserialize(StoryReader& reader) override;
    void start() override;

    std::string blockId;
};

// ---- reports ----

// In a mission's script, adds progress to that mission; elsewhere it does nothing. Goes on.
class Script_Progress : public StoryStep {
public:
    STORY_COMMAND("script", "progress", StoryArgumentType::Int)
    void deserialize(StoryReader& reader) override;
    void start() override;

    int32_t amount = 0;
};
