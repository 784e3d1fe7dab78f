#include "story/ScriptCommands.h"

#include "story/MissionScript.h"
#include "story/StoryBlock.h"

void registerScriptCommands()
{
    StoryStepRegistry& registry = StoryStepRegistry::getInstance();
    registry.registerStep<Script_Backflip>();
    registry.registerStep<Script_Call>();
    registry.registerStep<Script_Delay>();
    registry.registerStep<Script_Jump>();
    registry.registerStep<Script_Loop>();
    registry.registerStep<Script_Progress>();
    registry.registerStep<Script_RunBlock>();
    registry.registerStep<Script_StopBlock>();
    registry.registerStep<Script_Wait>();
}

void Script_Progress::deserialize(StoryReader& reader)
{
    amount = reader.readIntArgument();
}

void Script_Progress::start()
{
    if (auto* script = dynamic_cast<MissionScript*>(block->getLevel())) {
        script->addProgress(amount);
    }
    block->advance();
}
