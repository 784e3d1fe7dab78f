// The "world" commands that act on the game mode and the player, the argument shapes the family
// shares, and the family's registration.

#include "story/ScriptWorldCommands.h"

#include "entities/EntityManager.h"
#include "modes/GameMode.h"
#include "story/StoryBlock.h"
#include "story/StoryReader.h"
#include "world/GameBoard.h"

GameBoard* currentStoryBoard()
{
    GameMode* mode = GameMode::getCurrent();
    return mode != nullptr ? mode->getBoard() : nullptr;
}

void WorldCellsStep::deserialize(StoryReader& reader)
{
    cells = reader.readCellListArgument();
}

void WorldNamedCellsStep::deserialize(StoryReader& reader)
{
    // The name is read before the cells, matching the String and CellList order that the commands
    // built on this shape declare.
    name = StringHash(reader.readStringArgument());
    cells = reader.readCellListArgument();
}

void WorldSwitchStep::deserialize(StoryReader& reader)
{
    on = reader.readIntArgument() != 0;
}

void World_Pause::start()
{
    if (GameMode* mode = GameMode::getCurrent()) mode->pause();
    // Outside the test, so the script goes on even without a game mode. The next command does not
    // start inside this call: the StoryStarts loop runs it after start() has returned.
    block->advance();
}

void World_Resume::start()
{
    if (GameMode* mode = GameMode::getCurrent()) mode->resume();
    block->advance();
}

void World_ControlEntity::start()
{
    GameBoard* board = currentStoryBoard();
    // A missing board and a missing entity manager both end up as null here, so one test covers
    // them.
    if (EntityManager* entities = board != nullptr ? board->getEntityManager() : nullptr) {
        entities->controlFirstControllable(true);
    }
    block->advance();
}

// StoryBlock::load() creates commands through this registry and refuses a script naming one it
// cannot create, so this has to run before scripts that use "world" commands are loaded. A new
// command class needs its own line here.
void registerWorldCommands()
{
    StoryStepRegistry& registry = StoryStepRegistry::getInstance();
    registry.registerStep<World_AddEntities>();
    registry.registerStep<World_AddEntitiesFromRight>();
    registry.registerStep<World_AddEntitiesFromTop>();
    registry.registerStep<World_AddTemplates>();
    registry.registerStep<World_ClearAllEntities>();
    registry.registerStep<World_ClearEntities>();
    registry.registerStep<World_ClearParticles>();
    registry.registerStep<World_ControlEntity>();
    registry.registerStep<World_Explode>();
    registry.registerStep<World_LockLasersInput>();
    registry.registerStep<World_Pause>();
    registry.registerStep<World_Power>();
    registry.registerStep<World_Resume>();
    registry.registerStep<World_SetParticleColors>();
    registry.registerStep<World_SetParticleRects>();
    registry.registerStep<World_SetParticles>();
    registry.registerStep<World_SetupRescueSurvivorsConditions>();
    registry.registerStep<World_StartHumanSpawns>();
    registry.registerStep<World_ToggleLasers>();
}
