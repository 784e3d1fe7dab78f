/*
 * Registers the script family with the shared step registry and gives the progress command its
 * behaviour. Registration passes only the type, so a command's key and argument types come from
 * the STORY_COMMAND line of its class. When a progress command starts, it looks up the level that
 * owns its block and hands its amount to the mission script, which passes it on to the tracker.
 */
#include "story/ScriptCommands.h"

#include "story/MissionScript.h"
#include "story/StoryBlock.h"

// A new command class needs a line here besides its declaration. The list is in alphabetical
// order, which makes a missing one easy to spot.
void registerScriptCommands()
{
    StoryStepRegistry& registry = StoryStepRegistry::getInstance();
    registry.registerStep<Script_AllowUseElements>();
    registry.registerStep<Script_Backflip>();
    registry.registerStep<Script_Call>();
    registry.registerStep<Script_ColorSet>();
    registry.registerStep<Script_CompareIntegerProfileFlagAndCall>();
    registry.registerStep<Script_Defeat>();
    registry.registerStep<Script_Delay>();
    registry.registerStep<Script_DisableAll>();
    registry.registerStep<Script_ElementDisable>();
    registry.registerStep<Script_ElementEnable>();
    registry.registerStep<Script_ElementLock>();
    registry.registerStep<Script_ElementLockGroup>();
    registry.registerStep<Script_ElementSet>();
    registry.registerStep<Script_ElementUnlock>();
    registry.registerStep<Script_ElementUnlockGroup>();
    registry.registerStep<Script_EnableAll>();
    registry.registerStep<Script_FeatureLock>();
    registry.registerStep<Script_FeatureSet>();
    registry.registerStep<Script_FeatureUnlock>();
    registry.registerStep<Script_Hint>();
    registry.registerStep<Script_IfProfileFlagDefinedCall>();
    registry.registerStep<Script_Jump>();
    registry.registerStep<Script_LockAll>();
    registry.registerStep<Script_Loop>();
    registry.registerStep<Script_Progress>();
    registry.registerStep<Script_RemoveProfileFlag>();
    registry.registerStep<Script_RunBlock>();
    registry.registerStep<Script_SetFlag>();
    registry.registerStep<Script_SetIntegerProfileFlag>();
    registry.registerStep<Script_SetSaveForUndo>();
    registry.registerStep<Script_StopBlock>();
    registry.registerStep<Script_ToolLock>();
    registry.registerStep<Script_ToolSet>();
    registry.registerStep<Script_ToolUnlock>();
    registry.registerStep<Script_TrackTutorialAdvanced>();
    registry.registerStep<Script_UnlockAll>();
    registry.registerStep<Script_UnsetFlag>();
    registry.registerStep<Script_Victory>();
    registry.registerStep<Script_Wait>();
    registry.registerStep<Script_WinVictory>();
}

void Script_Progress::deserialize(StoryReader& reader)
{
    amount = reader.readIntArgument();
}

void Script_Progress::start()
{
    // The cast gives null for any other kind of level, so the same block can run there too. The
    // amount is not checked on the way: zero or a negative number reaches the tracker as it is.
    if (auto* script = dynamic_cast<MissionScript*>(block->getLevel())) {
        script->addProgress(amount);
    }
    block->advance();
}
