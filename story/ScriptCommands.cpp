#include "story/ScriptCommands.h"

void registerScriptCommands()
{
    StoryStepRegistry& registry = StoryStepRegistry::getInstance();
    registry.registerStep<Script_Backflip>();
    registry.registerStep<Script_Call>();
    registry.registerStep<Script_Delay>();
    registry.registerStep<Script_Jump>();
    registry.registerStep<Script_Loop>();
    registry.registerStep<Script_RunBlock>();
    registry.registerStep<Script_StopBlock>();
    registry.registerStep<Script_Wait>();
}
