#pragma once
// One command of a script block, and the table that makes commands by their key.
//
// A command is created empty by its registered factory, reads its arguments in deserialize,
// does its work when it becomes the current command of its block (start) or on a later tick,
// and then hands over to the next command by calling StoryBlock::advance on its block. A
// command that never calls it holds its block there.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Registry.h"
#include "foundation/StringHash.h"
#include "story/StoryReader.h"

class StoryBlock;

class StoryStep {
public:
    StoryStep() = default;
    StoryStep(const StoryStep&) = delete;
    StoryStep& operator=(const StoryStep&) = delete;

    // Reads the command's arguments in its own order; the base reads nothing.
    virtual void deserialize(StoryReader& reader);
    virtual ~StoryStep();
    // The command became the current one of its block.
    virtual void start();
    // The block is stopped, reset or started over; waiting commands stop waiting here.
    virtual void reset();
    // One level update while the command is current.
    virtual void tick(float dt);
    // The key is category + "/" + name. The base is "invalid/invalid".
    virtual const std::string& getCategory() const;
    virtual const std::string& getName() const;
    // The argument kinds in file order.
    virtual const std::vector<StoryArgumentType>& getArgumentTypes() const;

    std::string getKey() const { return getCategory() + "/" + getName(); }

    // The owning block, set by the loader before the arguments are read.
    StoryBlock* block = nullptr;
};

// Declares a command's category, name and argument kinds, constants made once:
//   STORY_COMMAND("script", "jump", StoryArgumentType::String, StoryArgumentType::Int)
#define STORY_COMMAND(CATEGORY, NAME, ...)                                                                             \
    const std::string& getCategory() const override                                                                    \
    {                                                                                                                  \
        static const std::string text(CATEGORY);                                                                       \
        return text;                                                                                                   \
    }                                                                                                                  \
    const std::string& getName() const override                                                                        \
    {                                                                                                                  \
        static const std::string text(NAME);                                                                           \
        return text;                                                                                                   \
    }                                                                                                                  \
    const std::vector<StoryArgumentType>& getArgumentTypes() const override                                            \
    {                                                                                                                  \
        static const std::vector<StoryArgumentType> kinds{__VA_ARGS__};                                                \
        return kinds;                                                                                                  \
    }

// Command key (category + "/" + name) -> factory of empty commands, on the game's registry
// template (foundation/Registry.h): keys compare by hash, a key is registered once (a second
// registration is refused with a log line), an unknown key logs
// "Error, creating StoryStep of type "<key>"!". Filled once at start-up by
// registerStoryCommands() and only read afterwards.
class StoryStepRegistry {
public:
    using Factory = std::function<std::unique_ptr<StoryStep>()>;

    static StoryStepRegistry& getInstance();

    // False (with a log line) when the key is taken.
    bool registerStep(const std::string& key, Factory factory);
    bool unregisterStep(const std::string& key);
    bool has(const StringHash& key) const;
    // A new empty command, or null (with the log line) for a key that is not registered.
    std::unique_ptr<StoryStep> create(const StringHash& key) const;
    // Every registered key, in text order.
    std::vector<std::string> getKeys() const;
    size_t size() const;

    template <class Step>
    bool registerStep()
    {
        Step probe;
        return registerStep(probe.getKey(), [] { return std::unique_ptr<StoryStep>(new Step()); });
    }

private:
    StoryStepRegistry();
    Registry<std::unique_ptr<StoryStep>()> factories;
};

// Registers "invalid/invalid", whose plain step never finishes.
void registerStoryStepBase();
// Registers the "script" command family.
void registerScriptCommands();
// Registers the "trigger" command family.
void registerTriggerCommands();
// Registers every command family, once (later calls register nothing; tests call it freely),
// and makes the story manager the runtime the game modes run (installStoryRunner()).
void registerStoryCommands();
