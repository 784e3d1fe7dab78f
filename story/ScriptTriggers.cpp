// The "trigger" family's registration, the level-state triggers and the event triggers.

#include "story/ScriptTriggers.h"

#include <algorithm>

#include "foundation/Strings.h"
#include "modes/GameMode.h"
#include "story/StoryBlock.h"
#include "story/StoryLevel.h"
#include "story/StoryManager.h"
#include "story/StoryReader.h"
#include "world/GameBoard.h"
#include "world/GameClock.h"

namespace {

// Parks the step once on prefix + each name (a name listed twice parks once).
void parkOn(StoryStep* step, const std::string& prefix, const std::vector<std::string>& names)
{
    // Holds the ids already handed to the story manager in this call. The search through it is
    // linear, which is fine for the few names a script lists.
    std::vector<StringHash> parked;
    parked.reserve(names.size());
    for (const std::string& name : names) {
        // The prefix and name are joined before hashing, so duplicates are compared by the full
        // event id. For "created_" with the names a, b, a, the third id is found in the list and
        // skipped, leaving two waitFor calls. An empty list makes no call at all.
        const StringHash id(prefix + name);
        if (std::find(parked.begin(), parked.end(), id) != parked.end()) continue;
        parked.push_back(id);
        StoryManager::getInstance().waitFor(id, step);
    }
}

// Single-name form: with just one id there is nothing to compare, so it skips the duplicate
// search.
void parkOn(StoryStep* step, const std::string& prefix, const std::string& name)
{
    StoryManager::getInstance().waitFor(StringHash(prefix + name), step);
}

// Needs no event names because the manager is asked by step, so the same call serves triggers
// parked on one name and on many.
void unpark(StoryStep* step)
{
    StoryManager::getInstance().stopWaiting(step);
}

} // namespace

// ---------------------------------------------------------------- level state

void Trigger_FlagEnabled::deserialize(StoryReader& reader)
{
    flag = reader.readStringArgument();
}

// Tests the flag's present state, not the moment it changes: a flag set before this step began
// lets the block go on at the first tick. Nothing is parked, so there is no start or reset to pair
// with it.
void Trigger_FlagEnabled::tick(float /*dt*/)
{
    if (block->getLevel()->hasFlag(flag)) block->advance();
}

void Trigger_FlagDisabled::deserialize(StoryReader& reader)
{
    flag = reader.readStringArgument();
}

void Trigger_FlagDisabled::tick(float /*dt*/)
{
    // Also passes at the first tick if the flag is already clear; it does not wait for a set flag
    // to be cleared.
    if (!block->getLevel()->hasFlag(flag)) block->advance();
}

void Trigger_Time::deserialize(StoryReader& reader)
{
    hour = reader.readIntArgument();
}

// The mode and board are looked up afresh on each tick, so the step simply keeps waiting through
// ticks that have neither.
void Trigger_Time::tick(float /*dt*/)
{
    GameMode* mode = GameMode::getCurrent();
    GameBoard* board = mode != nullptr ? mode->getBoard() : nullptr;
    // The negative test must come before the cast below: -1 would turn into 4294967295 as an
    // unsigned value. A negative hour therefore never advances the block.
    if (board == nullptr || hour < 0) return;
    // Equality, not "at or after": with hour 6, a clock already showing 7 keeps the block waiting
    // until it shows 6 again.
    if (board->getClock().getHour() == static_cast<uint32_t>(hour)) block->advance();
}

// ---------------------------------------------------------------- selection and creation events

void Trigger_ToolSelected::deserialize(StoryReader& reader)
{
    tool = reader.readStringArgument();
}

void Trigger_ToolSelected::start()
{
    parkOn(this, "selected_", tool);
}

void Trigger_ToolSelected::reset()
{
    unpark(this);
}

void Trigger_ElementSelected::deserialize(StoryReader& reader)
{
    element = reader.readStringArgument();
}

void Trigger_ElementSelected::start()
{
    // Uses the same "selected_" prefix as the tool and feature triggers, so equal names give the
    // same event id whichever of these commands the script uses.
    parkOn(this, "selected_", element);
}

void Trigger_ElementSelected::reset()
{
    unpark(this);
}

void Trigger_FeatureSelected::deserialize(StoryReader& reader)
{
    feature = reader.readStringArgument();
}

void Trigger_FeatureSelected::start()
{
    parkOn(this, "selected_", feature);
}

void Trigger_FeatureSelected::reset()
{
    unpark(this);
}

void Trigger_ElementSelectedAnyOf::deserialize(StoryReader& reader)
{
    elements = reader.readStringListArgument();
}

void Trigger_ElementSelectedAnyOf::start()
{
    // One step waits under several ids, and the event for one of them is enough to release it.
    parkOn(this, "selected_", elements);
}

void Trigger_ElementSelectedAnyOf::reset()
{
    unpark(this);
}

void Trigger_ColorSelected::deserialize(StoryReader& reader)
{
    colors = reader.readStringListArgument();
}

void Trigger_ColorSelected::start()
{
    // The colour text goes into the id unparsed, so "255,0,0,255" waits for
    // "selectedColor_255,0,0,255", while the same numbers written with spaces would make a
    // different name.
    parkOn(this, "selectedColor_", colors);
}

void Trigger_ColorSelected::reset()
{
    unpark(this);
}

void Trigger_ElementsTabSelected::deserialize(StoryReader& reader)
{
    tabs = reader.readStringListArgument();
}

void Trigger_ElementsTabSelected::start()
{
    // The event prefix is spelled differently from both the class and the script command
    // "elementTabsSelected"; it has to match the posted event name, so don't align it with either.
    parkOn(this, "elementTabSelected_", tabs);
}

void Trigger_ElementsTabSelected::reset()
{
    unpark(this);
}

void Trigger_SizeSelected::deserialize(StoryReader& reader)
{
    size = reader.readIntArgument();
}

void Trigger_SizeSelected::start()
{
    // The size is a number, so the name is built by the formatter instead of parkOn: #1 is
    // replaced by the size, and size 3 waits for "selected_brush3".
    StoryManager::getInstance().waitFor(StringHash(qz::tools::strings::Formatter("selected_brush#1").format(size)),
                                        this);
}

void Trigger_SizeSelected::reset()
{
    unpark(this);
}

void Trigger_ToolUsed::deserialize(StoryReader& reader)
{
    tool = reader.readStringArgument();
}

void Trigger_ToolUsed::start()
{
    parkOn(this, "used_", tool);
}

void Trigger_ToolUsed::reset()
{
    unpark(this);
}

void Trigger_Created::deserialize(StoryReader& reader)
{
    name = reader.readStringArgument();
}

void Trigger_Created::start()
{
    // Waits for the creation event only; it does not look on the board for something created
    // earlier.
    parkOn(this, "created_", name);
}

void Trigger_Created::reset()
{
    unpark(this);
}

void Trigger_CreatedAnyOf::deserialize(StoryReader& reader)
{
    names = reader.readStringListArgument();
}

void Trigger_CreatedAnyOf::start()
{
    parkOn(this, "created_", names);
}

void Trigger_CreatedAnyOf::reset()
{
    unpark(this);
}

void Trigger_Special::deserialize(StoryReader& reader)
{
    event = reader.readStringArgument();
}

void Trigger_Special::start()
{
    // With the empty prefix the script's text is the whole event name, so "used_" plus a tool name
    // waits for the same event as toolUsed does.
    parkOn(this, "", event);
}

void Trigger_Special::reset()
{
    unpark(this);
}

// ---------------------------------------------------------------- registration

void registerTriggerCommands()
{
    // Only the type is passed to each call below, so the script name and argument types come from
    // the class's own STORY_COMMAND line. A new trigger class needs a line here as well; the list
    // is kept in alphabetical order.
    StoryStepRegistry& registry = StoryStepRegistry::getInstance();
    registry.registerStep<Trigger_CameraWait>();
    registry.registerStep<Trigger_CellsEmpty>();
    registry.registerStep<Trigger_CellsNotOccupiedWithColor>();
    registry.registerStep<Trigger_CellsNotOccupiedWithType>();
    registry.registerStep<Trigger_CellsNotPowered>();
    registry.registerStep<Trigger_CellsOccupied>();
    registry.registerStep<Trigger_CellsOccupiedWithColor>();
    registry.registerStep<Trigger_CellsOccupiedWithType>();
    registry.registerStep<Trigger_CellsPowered>();
    registry.registerStep<Trigger_ClonesWithJobInArea>();
    registry.registerStep<Trigger_ColorSelected>();
    registry.registerStep<Trigger_Created>();
    registry.registerStep<Trigger_CreatedAnyOf>();
    registry.registerStep<Trigger_ElementSelected>();
    registry.registerStep<Trigger_ElementSelectedAnyOf>();
    registry.registerStep<Trigger_ElementsTabSelected>();
    registry.registerStep<Trigger_EntitiesCountInArea>();
    registry.registerStep<Trigger_EntityAbsent>();
    registry.registerStep<Trigger_EntityCountInArea>();
    registry.registerStep<Trigger_FeatureSelected>();
    registry.registerStep<Trigger_FlagDisabled>();
    registry.registerStep<Trigger_FlagEnabled>();
    registry.registerStep<Trigger_MultisCloning>();
    registry.registerStep<Trigger_Panned>();
    registry.registerStep<Trigger_PannedTo>();
    registry.registerStep<Trigger_SizeSelected>();
    registry.registerStep<Trigger_SomeCellsEmpty>();
    registry.registerStep<Trigger_SomeCellsNotOccupiedWithColor>();
    registry.registerStep<Trigger_SomeCellsOccupied>();
    registry.registerStep<Trigger_SomeCellsOccupiedWithColor>();
    registry.registerStep<Trigger_SomeCellsOccupiedWithType>();
    registry.registerStep<Trigger_SomeCellsPowered>();
    registry.registerStep<Trigger_Special>();
    registry.registerStep<Trigger_Time>();
    registry.registerStep<Trigger_ToolSelected>();
    registry.registerStep<Trigger_ToolUsed>();
    registry.registerStep<Trigger_Zoomed>();
    registry.registerStep<Trigger_ZoomedIn>();
    registry.registerStep<Trigger_ZoomedOut>();
}
