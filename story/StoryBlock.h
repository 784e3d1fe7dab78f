#pragma once
// A named block of a script: a straight list of commands with a position (the program counter),
// and the links of a call into another block.
//
// A command that finishes calls advance(), which starts the next command. Commands that finish
// at once therefore follow each other without a frame in between; they run one after another
// in a loop rather than nested inside each other, so a long run of them needs no stack, and at
// most IMMEDIATE_STARTS_PER_UPDATE of them start per update: the rest go on at the next level
// update (a script that loops over such commands for ever only costs that budget per update,
// and the other blocks run as usual).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class StoryLevel;
class StoryReader;
class StoryStep;

class StoryBlock {
public:
    static constexpr int32_t IMMEDIATE_STARTS_PER_UPDATE = 10000;

    explicit StoryBlock(StoryLevel* level);
    ~StoryBlock();
    StoryBlock(const StoryBlock&) = delete;
    StoryBlock& operator=(const StoryBlock&) = delete;

    // Reads one block (its id, its step count and its steps) for the level. Null when the file
    // is refused; the reader then says why.
    static std::unique_ptr<StoryBlock> load(StoryLevel* level, StoryReader& reader);

    // Starts at the first command; an empty block ends at once.
    void start();
    // The current command is done: the next one starts, or the block ends (a called block
    // then returns to its caller, which moves past its call).
    void advance();
    // Moves the position by n commands back or forward from the current one and starts the
    // command there; a position outside the block logs "Jumping out of the block!" and ends it.
    void jumpBack(int32_t n);
    void jumpForward(int32_t n);
    // Runs the block with that id as a subroutine of this one; this block stays on its call
    // command until the called block ends. An unknown id, or a block already on this block's
    // chain of callers, is refused with a log line and this block goes on.
    void call(const std::string& id);
    // Back to the state after loading, with an empty objective text; every command is reset.
    void reset();
    // One level update for the command that runs: that of the innermost called block.
    void tick(float dt);

    StoryLevel* getLevel() const { return level; }
    const std::string& getId() const { return id; }
    StoryBlock* getCaller() const { return caller; }
    StoryBlock* getCallee() const { return callee; }
    int32_t getIndex() const { return index; }
    const std::vector<std::unique_ptr<StoryStep>>& getSteps() const { return steps; }
    // The command at the position, or null past the end.
    StoryStep* getCurrentStep() const;
    // Whether the current command waits to be started (the start budget ran out).
    bool isStartPending() const { return startPending; }
    void appendStep(std::unique_ptr<StoryStep> step);
    void setId(const std::string& text) { id = text; }

    // Gives every block a new budget of immediate starts; the level and the story manager call
    // it at the beginning of each update.
    static void resetStartBudget();
    // Starts the commands whose start was put off because the budget ran out.
    static void resumeParkedStarts(StoryLevel* level);

    // A localisation key: the victory banner and the hint list show it.
    std::string objectiveText;
    bool running = false;
    bool mustFinish = false;
    bool defeatOnFinish = false;
    bool hint = false;

private:
    friend struct StoryStarts;

    // Starts the command at the position (now, or after the command that is starting).
    void scheduleStart();
    // The position moved: starts queued for an older position are dropped.
    void moved() { ++epoch; }
    // The block has run past its last command.
    void ranOffEnd();
    void unlinkFromCaller();
    bool isOnCallerChain(const StoryBlock* block) const;

    StoryLevel* level;
    StoryBlock* caller = nullptr;
    StoryBlock* callee = nullptr;
    std::string id;
    std::vector<std::unique_ptr<StoryStep>> steps;
    int32_t index = 0;
    uint32_t epoch = 0;
    bool startPending = false;
    uint32_t budgetSerial = 0;
    int32_t startsThisUpdate = 0;
};

// A block as a popup keeps it to let its script go on later: advancing it does nothing once
// the block's level has been replaced or deleted.
class StoryBlockHandle {
public:
    StoryBlockHandle() = default;
    explicit StoryBlockHandle(StoryBlock* block);

    // Advances the block while its level lives; false (and nothing done) otherwise.
    bool advance() const;
    bool isValid() const;
    StoryBlock* get() const { return isValid() ? block : nullptr; }

private:
    StoryBlock* block = nullptr;
    std::weak_ptr<const bool> levelAlive;
};
