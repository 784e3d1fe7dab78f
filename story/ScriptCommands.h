#pragma once
// The "script" command family: commands with which a script steers itself (waits, jumps, loops
// and calls), keeps flags, declares what wins and loses the level, and locks and selects tools,
// elements and world features. registerScriptCommands() registers every one of them.

#include <cstdint>
#include <string>
#include <vector>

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

// ---- shared shapes of the commands below ----

// A command whose one argument is a text (a flag, block, tool, element or feature name).
class ScriptNamedStep : public StoryStep {
public:
    void deserialize(StoryReader& reader) override;

    std::string name;
};

// A command whose arguments are a block id and a text.
class ScriptBlockTextStep : public StoryStep {
public:
    void deserialize(StoryReader& reader) override;

    std::string blockId;
    std::string text;
};

// A command whose one argument is a list of names, kept in file order.
class ScriptNamesStep : public StoryStep {
public:
    void deserialize(StoryReader& reader) override;

    std::vector<std::string> names;
};

// Calls one of two blocks, or goes on at once when the chosen name is "NULL".
class ScriptConditionalCall : public StoryStep {
protected:
    void callOrAdvance(const std::string& chosen);
};

// ---- level and profile flags ----

class Script_SetFlag : public ScriptNamedStep {
public:
    STORY_COMMAND("script", "setFlag", StoryArgumentType::String)
    void start() override;
};

class Script_UnsetFlag : public ScriptNamedStep {
public:
    STORY_COMMAND("script", "unsetFlag", StoryArgumentType::String)
    void start() override;
};

// Stores an integer profile flag and asks for a profile save.
class Script_SetIntegerProfileFlag : public StoryStep {
public:
    STORY_COMMAND("script", "setIntegerProfileFlag", StoryArgumentType::String, StoryArgumentType::Int)
    void deserialize(StoryReader& reader) override;
    void start() override;

    std::string flag;
    int32_t value = 0;
};

// Deletes a profile flag (when present) and asks for a profile save either way.
class Script_RemoveProfileFlag : public ScriptNamedStep {
public:
    STORY_COMMAND("script", "removeProfileFlag", StoryArgumentType::String)
    void start() override;
};

// Compares an integer profile flag with a value (">", ">=", "==", "<=", "<", "!="; an absent
// flag or any other operator is false) and calls the block of the result.
class Script_CompareIntegerProfileFlagAndCall : public ScriptConditionalCall {
public:
    STORY_COMMAND("script", "compareIntegerProfileFlagAndCall", StoryArgumentType::String, StoryArgumentType::String,
                  StoryArgumentType::Int, StoryArgumentType::String, StoryArgumentType::String)
    void deserialize(StoryReader& reader) override;
    void start() override;

    std::string flag;
    std::string comparison;
    int32_t value = 0;
    std::string blockIfTrue;
    std::string blockIfFalse;
};

// Calls one block when the profile flag exists (whatever its value), the other when not.
class Script_IfProfileFlagDefinedCall : public ScriptConditionalCall {
public:
    STORY_COMMAND("script", "ifProfileFlagDefinedCall", StoryArgumentType::String, StoryArgumentType::String,
                  StoryArgumentType::String)
    void deserialize(StoryReader& reader) override;
    void start() override;

    std::string flag;
    std::string blockIfDefined;
    std::string blockIfUndefined;
};

// ---- outcomes, hints and reports ----

// On its first tick: the block becomes a victory condition with its objective text.
class Script_Victory : public ScriptBlockTextStep {
public:
    STORY_COMMAND("script", "victory", StoryArgumentType::String, StoryArgumentType::String)
    void tick(float dt) override;
};

// On its first tick: the block starts, and its finishing loses the level.
class Script_Defeat : public ScriptNamedStep {
public:
    STORY_COMMAND("script", "defeat", StoryArgumentType::String)
    void tick(float dt) override;
};

// The block counts as finished at once, as if it had run to its end.
class Script_WinVictory : public ScriptNamedStep {
public:
    STORY_COMMAND("script", "winVictory", StoryArgumentType::String)
    void start() override;
};

// On its first tick: the block is offered as a hint with the text.
class Script_Hint : public ScriptBlockTextStep {
public:
    STORY_COMMAND("script", "hint", StoryArgumentType::String, StoryArgumentType::String)
    void tick(float dt) override;
};

// Reports a tutorial step to analytics.
class Script_TrackTutorialAdvanced : public ScriptNamedStep {
public:
    STORY_COMMAND("script", "trackTutorialAdvanced", StoryArgumentType::String)
    void start() override;
};

// ---- locks and enables of the current game mode ----

class Script_ElementLock : public ScriptNamedStep {
public:
    STORY_COMMAND("script", "elementLock", StoryArgumentType::String)
    void start() override;
};

class Script_ElementUnlock : public ScriptNamedStep {
public:
    STORY_COMMAND("script", "elementUnlock", StoryArgumentType::String)
    void start() override;
};

class Script_FeatureLock : public ScriptNamedStep {
public:
    STORY_COMMAND("script", "featureLock", StoryArgumentType::String)
    void start() override;
};

class Script_FeatureUnlock : public ScriptNamedStep {
public:
    STORY_COMMAND("script", "featureUnlock", StoryArgumentType::String)
    void start() override;
};

// Locks the name; a stroke in progress ends when the name is the current tool's or the
// drawing input.
class Script_ToolLock : public ScriptNamedStep {
public:
    STORY_COMMAND("script", "toolLock", StoryArgumentType::String)
    void start() override;
};

class Script_ToolUnlock : public ScriptNamedStep {
public:
    STORY_COMMAND("script", "toolUnlock", StoryArgumentType::String)
    void start() override;
};

class Script_ElementLockGroup : public ScriptNamesStep {
public:
    STORY_COMMAND("script", "elementLockGroup", StoryArgumentType::StringList)
    void start() override;
};

class Script_ElementUnlockGroup : public ScriptNamesStep {
public:
    STORY_COMMAND("script", "elementUnlockGroup", StoryArgumentType::StringList)
    void start() override;
};

class Script_LockAll : public StoryStep {
public:
    STORY_COMMAND("script", "lockAll")
    void start() override;
};

class Script_UnlockAll : public StoryStep {
public:
    STORY_COMMAND("script", "unlockAll")
    void start() override;
};

// The create mode's enabled elements; nothing in the other modes.
class Script_ElementEnable : public ScriptNamesStep {
public:
    STORY_COMMAND("script", "elementEnable", StoryArgumentType::StringList)
    void start() override;
};

class Script_ElementDisable : public ScriptNamesStep {
public:
    STORY_COMMAND("script", "elementDisable", StoryArgumentType::StringList)
    void start() override;
};

class Script_EnableAll : public StoryStep {
public:
    STORY_COMMAND("script", "enableAll")
    void start() override;
};

class Script_DisableAll : public StoryStep {
public:
    STORY_COMMAND("script", "disableAll")
    void start() override;
};

// Unlocks each element and lets this world use it free of charge.
class Script_AllowUseElements : public ScriptNamesStep {
public:
    STORY_COMMAND("script", "allowUseElements", StoryArgumentType::StringList)
    void start() override;
};

// The current tool asks for an undo checkpoint at the start of each stroke (or stops asking).
class Script_SetSaveForUndo : public StoryStep {
public:
    STORY_COMMAND("script", "setSaveForUndo", StoryArgumentType::Int)
    void deserialize(StoryReader& reader) override;
    void start() override;

    bool on = false;
};

// ---- selection of tool, element, colour and world features ----

// On its first tick: "Brush", "Line", "Bucket", "Replace", "Pickaxe" (a new tool of size 1,
// not erasing), "Eraser" (the current tool erases) or "Size_1" ... "Size_9".
class Script_ToolSet : public ScriptNamedStep {
public:
    STORY_COMMAND("script", "toolSet", StoryArgumentType::String)
    void tick(float dt) override;
};

// On its first tick: selects an entity (with the placing tool and the template's tool
// settings), a world template (with the template tool) or an element (with the brush), never
// leaving the pickaxe current.
class Script_ElementSet : public ScriptNamedStep {
public:
    STORY_COMMAND("script", "elementSet", StoryArgumentType::String)
    void tick(float dt) override;
};

// The selected paint colour, "r,g,b,a" (each part's low 8 bits); the tool paints it. A text
// without four numeric parts refuses the script.
class Script_ColorSet : public StoryStep {
public:
    STORY_COMMAND("script", "colorSet", StoryArgumentType::String)
    void deserialize(StoryReader& reader) override;
    void start() override;

    uint8_t colour[4] = {0, 0, 0, 0};
};

// On its first tick: the world's temperature, time of day, weather or background.
class Script_FeatureSet : public StoryStep {
public:
    STORY_COMMAND("script", "featureSet", StoryArgumentType::String, StoryArgumentType::String)
    void deserialize(StoryReader& reader) override;
    void tick(float dt) override;

    std::string feature;
    std::string value;
};

// Reads a colour text of four comma-separated integers into its four bytes (each part's low 8
// bits, white space before a number skipped, anything after it ignored). False when the text
// has fewer than four parts or a part that does not begin with a number.
bool parseScriptColour(const std::string& text, uint8_t out[4]);
