/*
 * Loads a script block as a list of commands and runs them one at a time by moving an index along
 * the list. Starting, advancing and jumping set the index and ask for a start, which one shared
 * loop carries out, while ticks go to the current command of the innermost called block. Calls
 * link blocks as caller and callee, and a block that runs off its end hands control back along
 * those links. A queued start carries the epoch its block had when it was asked for, so a request
 * that has been overtaken is dropped.
 */
#include "story/StoryBlock.h"

#include <algorithm>

#include "foundation/Log.h"
#include "foundation/StringHash.h"
#include "story/StoryLevel.h"
#include "story/StoryReader.h"
#include "story/StoryStep.h"

// The starts of commands, run in a loop instead of nested calls. A command that finishes in
// its start asks for the next start; the loop runs it once the current start has returned, and
// the starts a start asks for run before the ones queued earlier, in the order they were asked
// for, which is the order nested calls would have given.
struct StoryStarts {
    // A request for a start, not owning its block. The epoch is a copy taken at the time of
    // asking, to be compared with the block's own later.
    struct Entry {
        StoryBlock* block;
        uint32_t epoch;
    };

    static StoryStarts& get()
    {
        static StoryStarts starts;
        return starts;
    }

    // A command that ran in between may have moved or reset the block, or retired its level; the
    // request is then out of date and must not start whatever the index points to now.
    static bool isCurrent(const Entry& entry)
    {
        const StoryBlock* block = entry.block;
        return block->startPending && block->epoch == entry.epoch && !block->level->isRetired() && block->index >= 0 &&
               static_cast<size_t>(block->index) < block->steps.size();
    }

    void run()
    {
        active = true;
        while (!stack.empty()) {
            const Entry next = stack.back();
            stack.pop_back();
            if (!isCurrent(next)) {
                continue;
            }
            StoryBlock* block = next.block;
            // The budget is renewed lazily, at a block's first start under a new serial, so no one
            // has to visit all the blocks at each update.
            if (block->budgetSerial != serial) {
                block->budgetSerial = serial;
                block->startsThisUpdate = 0;
            }
            if (block->startsThisUpdate >= StoryBlock::IMMEDIATE_STARTS_PER_UPDATE) {
                // Parked with startPending still true, which keeps tick() from ticking a command
                // that has not been started.
                park(next);
                continue;
            }
            ++block->startsThisUpdate;
            // Cleared before the call, because start() may finish the command and ask for the next
            // one, which sets the flag again. Clearing it afterwards would lose that request.
            block->startPending = false;
            block->steps[static_cast<size_t>(block->index)]->start();
            // Pushed in reverse because the stack is taken from its end: with A and then B asked
            // for, B goes in first and A is run first.
            for (auto it = asked.rbegin(); it != asked.rend(); ++it) {
                stack.push_back(*it);
            }
            asked.clear();
        }
        active = false;
    }

    // The block used its budget: its next start waits for the next update of its level.
    void park(const Entry& entry)
    {
        if (!budgetLogged) {
            budgetLogged = true;
            qz::tools::log("[StoryBlock] More than %d commands ran at once in block \"%s\"; the rest go on at the next "
                           "update",
                           static_cast<int>(StoryBlock::IMMEDIATE_STARTS_PER_UPDATE), entry.block->id.c_str());
        }
        entry.block->level->parkStart(entry.block, entry.epoch);
    }

    // True while run() is on the call stack; new requests then go to "asked" instead of starting a
    // second loop.
    bool active = false;
    std::vector<Entry> stack;
    std::vector<Entry> asked;
    // Counts the updates; a block's budget belongs to one of them.
    uint32_t serial = 1;
    bool budgetLogged = false;
};

StoryBlock::StoryBlock(StoryLevel* level) : level(level) {}

StoryBlock::~StoryBlock() = default;

std::unique_ptr<StoryBlock> StoryBlock::load(StoryLevel* level, StoryReader& reader)
{
    auto block = std::make_unique<StoryBlock>(level);
    block->id = reader.readString();
    block->objectiveText = block->id;
    const int32_t count = reader.readCount(StoryReader::STEP_MIN_BYTES, "commands");
    block->steps.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count && !reader.isRefused(); ++i) {
        const std::string category = reader.readString();
        const std::string name = reader.readString();
        if (reader.isRefused()) {
            break;
        }
        const std::string key = category + "/" + name;
        std::unique_ptr<StoryStep> step = StoryStepRegistry::getInstance().create(StringHash(key));
        if (!step) {
            reader.refuse("unknown command \"" + key + "\"");
            break;
        }
        step->block = block.get();
        // The value is not used, but it has to be read to bring the reader to the command's
        // arguments.
        reader.readInt();
        step->deserialize(reader);
        block->steps.push_back(std::move(step));
    }
    if (reader.isRefused()) {
        // One bad command refuses the whole block; the steps read so far are destroyed with it.
        return nullptr;
    }
    return block;
}

StoryStep* StoryBlock::getCurrentStep() const
{
    if (index < 0 || static_cast<size_t>(index) >= steps.size()) {
        return nullptr;
    }
    return steps[static_cast<size_t>(index)].get();
}

void StoryBlock::appendStep(std::unique_ptr<StoryStep> step)
{
    step->block = this;
    steps.push_back(std::move(step));
}

void StoryBlock::scheduleStart()
{
    moved();
    startPending = true;
    StoryStarts& starts = StoryStarts::get();
    const StoryStarts::Entry entry{this, epoch};
    // Inside the loop the request is only noted, so a long run of commands that finish at once
    // does not deepen the call stack. Outside it, the loop runs here and returns when nothing is
    // left to start.
    if (starts.active) {
        starts.asked.push_back(entry);
        return;
    }
    starts.stack.push_back(entry);
    starts.run();
}

void StoryBlock::resetStartBudget()
{
    StoryStarts& starts = StoryStarts::get();
    // A new serial makes every block's count out of date at once, and the budget message may be
    // logged again.
    ++starts.serial;
    starts.budgetLogged = false;
}

void StoryBlock::resumeParkedStarts(StoryLevel* level)
{
    std::vector<StoryLevel::ParkedStart> parked = level->takeParkedStarts();
    if (parked.empty()) {
        return;
    }
    StoryStarts& starts = StoryStarts::get();
    // Both branches run the parked starts in the order they were parked: the stack is filled in
    // reverse, while "asked" keeps the order because run() reverses it.
    std::vector<StoryStarts::Entry>& target = starts.active ? starts.asked : starts.stack;
    const bool runNow = !starts.active;
    if (runNow) {
        for (auto it = parked.rbegin(); it != parked.rend(); ++it) {
            target.push_back(StoryStarts::Entry{it->block, it->epoch});
        }
        starts.run();
    } else {
        for (const StoryLevel::ParkedStart& entry : parked) {
            target.push_back(StoryStarts::Entry{entry.block, entry.epoch});
        }
    }
}

void StoryBlock::start()
{
    index = 0;
    moved();
    if (steps.empty()) {
        ranOffEnd();
        return;
    }
    scheduleStart();
}

void StoryBlock::advance()
{
    ++index;
    moved();
    if (static_cast<size_t>(index) < steps.size()) {
        scheduleStart();
        return;
    }
    ranOffEnd();
}

void StoryBlock::ranOffEnd()
{
    startPending = false;
    StoryBlock* block = this;
    // Climbs until a caller has a command left. If C ends, B's call was its last command and A
    // called B from index 2, then B is unlinked too and A goes on at index 3.
    while (block->caller != nullptr) {
        StoryBlock* back = block->caller;
        block->unlinkFromCaller();
        block = back;
        ++block->index;
        block->moved();
        if (block->index >= 0 && static_cast<size_t>(block->index) < block->steps.size()) {
            block->scheduleStart();
            return;
        }
        block->startPending = false;
    }
    // Only the outermost block is reported here; the called blocks passed on the way are just
    // unlinked.
    block->level->finishBlock(block);
}

void StoryBlock::unlinkFromCaller()
{
    // The caller may have another callee by now, and that link must be left alone.
    if (caller != nullptr && caller->callee == this) {
        caller->callee = nullptr;
    }
    caller = nullptr;
}

void StoryBlock::jumpBack(int32_t n)
{
    // INT32_MIN has no positive counterpart in 32 bits, so the largest forward jump stands in for
    // it.
    jumpForward(n == INT32_MIN ? INT32_MAX : -n);
}

void StoryBlock::jumpForward(int32_t n)
{
    // Relative to the current command, added in 64 bits so it cannot overflow: from index 5,
    // jumpBack(2) arrives as -2 and gives 3. A jump of 0 starts the same command again.
    const int64_t target = static_cast<int64_t>(index) + n;
    if (target >= 0 && target < static_cast<int64_t>(steps.size())) {
        index = static_cast<int32_t>(target);
        scheduleStart();
        return;
    }
    qz::tools::log("Jumping out of the block!");
    // Kept just outside the list, so getCurrentStep() gives null: with 5 commands, a jump of 10
    // from index 3 leaves 5, and one of -10 leaves -1.
    index = static_cast<int32_t>(std::clamp<int64_t>(target, -1, static_cast<int64_t>(steps.size())));
    moved();
    startPending = false;
    level->finishBlock(this);
    if (caller != nullptr) {
        // Remembered first, because unlinking clears the field; the caller then goes on after its
        // call command.
        StoryBlock* back = caller;
        unlinkFromCaller();
        back->advance();
    }
}

bool StoryBlock::isOnCallerChain(const StoryBlock* block) const
{
    // The search begins with the block itself, so a block calling itself is found too. Such a call
    // would close the links into a ring, and the loops that follow them would not end.
    for (const StoryBlock* at = this; at != nullptr; at = at->caller) {
        if (at == block) {
            return true;
        }
    }
    return false;
}

void StoryBlock::call(const std::string& calleeId)
{
    StoryBlock* target = level->findBlock(calleeId);
    if (target == nullptr) {
        advance();
        return;
    }
    if (isOnCallerChain(target)) {
        qz::tools::log("[StoryBlock::call] Block \"%s\" is already running in this call chain; the call is skipped",
                       calleeId.c_str());
        advance();
        return;
    }
    // Must come before the links are set, since reset() clears them. It also frees the target from
    // an earlier caller and resets its commands.
    target->reset();
    callee = target;
    target->caller = this;
    target->start();
}

void StoryBlock::reset()
{
    objectiveText.clear();
    running = false;
    mustFinish = false;
    defeatOnFinish = false;
    hint = false;
    unlinkFromCaller();
    if (callee != nullptr && callee->caller == this) {
        callee->caller = nullptr;
    }
    callee = nullptr;
    index = 0;
    moved();
    startPending = false;
    for (const std::unique_ptr<StoryStep>& step : steps) {
        step->reset();
    }
}

void StoryBlock::tick(float dt)
{
    StoryBlock* innermost = this;
    while (innermost->callee != nullptr) {
        innermost = innermost->callee;
    }
    // The current command is still waiting for its start, for example parked over budget, so it
    // must not be ticked yet.
    if (innermost->startPending) {
        return;
    }
    if (StoryStep* step = innermost->getCurrentStep()) {
        step->tick(dt);
    }
}

StoryBlockHandle::StoryBlockHandle(StoryBlock* block) : block(block)
{
    if (block != nullptr) {
        // The handle keeps only a weak token, so it does not prolong the level's life but can tell
        // when it is over.
        levelAlive = block->getLevel()->getAliveToken();
    }
}

bool StoryBlockHandle::isValid() const
{
    const std::shared_ptr<const bool> alive = levelAlive.lock();
    // The block pointer is only compared with null here, not followed, as it may dangle once the
    // level is gone; advance() uses it only after this test.
    return block != nullptr && alive && *alive;
}

bool StoryBlockHandle::advance() const
{
    if (!isValid()) {
        return false;
    }
    block->advance();
    return true;
}
