// The flow-control commands of the "script" family.

#include "story/ScriptCommands.h"
#include "story/StoryBlock.h"
#include "story/StoryHost.h"
#include "story/StoryLevel.h"

namespace {

// A count of 0 would start the same command again for ever, a negative one would run past the
// block unchecked: such a script is refused when it loads.
int32_t readJumpCount(StoryReader& reader, const std::string& key)
{
    const int32_t count = reader.readIntArgument();
    if (count < 1) {
        reader.refuse(key + " needs a count of 1 or more, not " + std::to_string(count));
    }
    return count;
}

// Counts dt off the remaining time; at 0 or less the block goes on.
void countDown(float& remaining, float dt, StoryBlock* block)
{
    remaining -= dt;
    if (remaining <= 0.0f) {
        block->advance();
    }
}

} // namespace

void Script_Delay::deserialize(StoryReader& reader)
{
    duration = reader.readFloatArgument();
}

void Script_Delay::start()
{
    remaining = duration;
}

void Script_Delay::tick(float dt)
{
    countDown(remaining, dt, block);
}

void Script_Wait::deserialize(StoryReader& reader)
{
    duration = reader.readFloatArgument();
}

void Script_Wait::start()
{
    remaining = duration;
}

void Script_Wait::tick(float dt)
{
    if (!StoryHost::get().isPlayPaused()) {
        countDown(remaining, dt, block);
    }
}

void Script_Jump::deserialize(StoryReader& reader)
{
    flag = reader.readStringArgument();
    count = readJumpCount(reader, getKey());
}

void Script_Jump::start()
{
    if (block->getLevel()->hasFlag(flag)) {
        block->jumpForward(count);
    } else {
        block->advance();
    }
}

void Script_Backflip::deserialize(StoryReader& reader)
{
    flag = reader.readStringArgument();
    count = readJumpCount(reader, getKey());
}

void Script_Backflip::start()
{
    if (block->getLevel()->hasFlag(flag)) {
        block->jumpBack(count);
    } else {
        block->advance();
    }
}

void Script_Loop::start()
{
    block->start();
}

void Script_Call::deserialize(StoryReader& reader)
{
    blockId = reader.readStringArgument();
}

void Script_Call::start()
{
    block->call(blockId);
}

void Script_RunBlock::deserialize(StoryReader& reader)
{
    blockId = reader.readStringArgument();
}

void Script_RunBlock::start()
{
    block->getLevel()->run(blockId);
    block->advance();
}

void Script_StopBlock::deserialize(StoryReader& reader)
{
    blockId = reader.readStringArgument();
}

void Script_StopBlock::start()
{
    StoryLevel* level = block->getLevel();
    StoryBlock* own = block;
    const bool stopsItself = level->hasBlock(blockId) && level->findBlock(blockId) == own;
    level->stopBlock(blockId);
    if (!stopsItself) {
        block->advance();
    }
}
