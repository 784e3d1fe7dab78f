// The "script" commands that keep level and profile flags and declare the level's outcome.

#include <memory>

#include "progress/Profile.h"
#include "story/ScriptCommands.h"
#include "story/StoryBlock.h"
#include "story/StoryHost.h"
#include "story/StoryLevel.h"
#include "story/StoryReader.h"

namespace {

// The name of a conditional call that calls no block.
constexpr const char* kNoBlock = "NULL";

// The shared pointer keeps the profile alive while a command uses it. It may be null, which the
// commands check.
std::shared_ptr<Profile> currentProfile()
{
    return ProfileManager::getInstance().getCurrentProfile();
}

// An unknown comparison gives false, so the conditional call then takes its false block.
bool compareBy(const std::string& comparison, int32_t left, int32_t right)
{
    if (comparison == ">") return left > right;
    if (comparison == ">=") return left >= right;
    if (comparison == "==") return left == right;
    if (comparison == "<=") return left <= right;
    if (comparison == "<") return left < right;
    if (comparison == "!=") return left != right;
    return false;
}

} // namespace

// ---------------------------------------------------------------- shared shapes

void ScriptNamedStep::deserialize(StoryReader& reader)
{
    name = reader.readStringArgument();
}

void ScriptBlockTextStep::deserialize(StoryReader& reader)
{
    // The reads follow the order of the script's arguments: the block first, then the text.
    blockId = reader.readStringArgument();
    text = reader.readStringArgument();
}

void ScriptNamesStep::deserialize(StoryReader& reader)
{
    names = reader.readStringListArgument();
}

void ScriptConditionalCall::callOrAdvance(const std::string& chosen)
{
    // Does exactly one of the two: "NULL" goes on to the next step, any other name is passed to
    // call without an advance here.
    if (chosen == kNoBlock) {
        block->advance();
    } else {
        block->call(chosen);
    }
}

// ---------------------------------------------------------------- level flags

void Script_SetFlag::start()
{
    // Level flags are kept on the level and request no save, unlike the profile flags below.
    block->getLevel()->setFlag(name);
    block->advance();
}

void Script_UnsetFlag::start()
{
    block->getLevel()->unsetFlag(name);
    block->advance();
}

// ---------------------------------------------------------------- profile flags

void Script_SetIntegerProfileFlag::deserialize(StoryReader& reader)
{
    flag = reader.readStringArgument();
    value = reader.readIntArgument();
}

void Script_SetIntegerProfileFlag::start()
{
    // Without a profile the value is dropped and the script goes on. The save is requested after
    // the change so that it can include it.
    if (std::shared_ptr<Profile> profile = currentProfile()) {
        profile->getFlags().setInteger(flag, value);
        profile->requestSave();
    }
    block->advance();
}

void Script_RemoveProfileFlag::start()
{
    if (std::shared_ptr<Profile> profile = currentProfile()) {
        profile->getFlags().remove(name);
        profile->requestSave();
    }
    block->advance();
}

void Script_CompareIntegerProfileFlagAndCall::deserialize(StoryReader& reader)
{
    flag = reader.readStringArgument();
    comparison = reader.readStringArgument();
    value = reader.readIntArgument();
    blockIfTrue = reader.readStringArgument();
    blockIfFalse = reader.readStringArgument();
}

void Script_CompareIntegerProfileFlagAndCall::start()
{
    const std::shared_ptr<Profile> profile = currentProfile();
    const bool present = profile != nullptr && profile->getFlags().has(flag);
    // A missing flag or profile gives false for every comparison, even "!=": with no flag, "!= 5"
    // takes blockIfFalse. The default 0 therefore does not stand in for a missing flag. A stored 3
    // with ">= 3" takes blockIfTrue.
    const bool result = present && compareBy(comparison, profile->getFlags().getInteger(flag, 0), value);
    callOrAdvance(result ? blockIfTrue : blockIfFalse);
}

void Script_IfProfileFlagDefinedCall::deserialize(StoryReader& reader)
{
    flag = reader.readStringArgument();
    blockIfDefined = reader.readStringArgument();
    blockIfUndefined = reader.readStringArgument();
}

void Script_IfProfileFlagDefinedCall::start()
{
    const std::shared_ptr<Profile> profile = currentProfile();
    // Only presence counts; the flag's value is not read.
    const bool present = profile != nullptr && profile->getFlags().has(flag);
    callOrAdvance(present ? blockIfDefined : blockIfUndefined);
}

// ---------------------------------------------------------------- outcomes and hints

void Script_Victory::tick(float /*dt*/)
{
    // An id that names no block sets nothing, not even the level's end-pending flag: a level
    // would otherwise end as won at once for a misspelt name.
    if (StoryBlock* target = block->getLevel()->runVictoryBlock(blockId)) {
        // The text goes to the block that was named, not to the one running this command.
        target->objectiveText = text;
    }
    block->advance();
}

void Script_Defeat::tick(float /*dt*/)
{
    // Unlike the victory command, this one carries no text and does not look at a result.
    block->getLevel()->runDefeatBlock(name);
    block->advance();
}

void Script_WinVictory::start()
{
    // Completes the named block directly, without giving it an objective text as Script_Victory
    // does.
    block->getLevel()->completeBlock(name);
    block->advance();
}

void Script_Hint::tick(float /*dt*/)
{
    // Null means there is no block to take the text; the script advances either way.
    if (StoryBlock* target = block->getLevel()->setAsHint(blockId)) {
        target->objectiveText = text;
    }
    block->advance();
}

void Script_TrackTutorialAdvanced::start()
{
    StoryHost::get().logTutorialStep(name);
    block->advance();
}
