// The "world" commands that start or configure the machinery of the laser, worker and rescue
// levels on the running board.

#include <algorithm>

#include "components/laser/Component_LaserEmitter.h"
#include "components/workers/Component_LemmingStart.h"
#include "components/rescue/Component_EntityCountLevelCondition.h"
#include "components/rescue/Component_RescueGoal.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "story/ScriptWorldCommands.h"
#include "story/StoryBlock.h"
#include "world/GameBoard.h"

namespace {

EntityManager* currentEntities()
{
    GameBoard* board = currentStoryBoard();
    return board != nullptr ? board->getEntityManager() : nullptr;
}

// The survivor types that some rescue goal looks for and that have an entity on the board,
// each once, in the order the goals name them.
std::vector<StringHash> survivorTypesOnBoard(EntityManager& entities)
{
    std::vector<Entity*> candidates = entities.getEntitiesWithComponent(StringHash("RescueGoal"));
    for (Entity* truck : entities.getEntitiesByType(StringHash("RescueTruck"))) candidates.push_back(truck);
    std::vector<StringHash> types;
    for (Entity* candidate : candidates) {
        const Component_RescueGoal* goal = Component_RescueGoal::get(candidate);
        if (goal == nullptr) continue;
        const std::vector<StringHash> detected = goal->getDetectTypes();
        if (!entities.hasEntityOfTypes(detected)) continue;
        for (const StringHash& type : detected) {
            if (std::find(types.begin(), types.end(), type) == types.end()) types.push_back(type);
        }
    }
    return types;
}

} // namespace

void World_ToggleLasers::start()
{
    if (EntityManager* entities = currentEntities()) Component_LaserEmitter::setLasersCharged(*entities, on);
    block->advance();
}

void World_LockLasersInput::start()
{
    if (EntityManager* entities = currentEntities()) Component_LaserEmitter::setInputLocked(*entities, on);
    block->advance();
}

void World_StartHumanSpawns::start()
{
    static const StringHash kLemmingStart("LemmingStart");
    if (EntityManager* entities = currentEntities()) {
        for (Entity* entity : entities->getEntitiesByType(kLemmingStart)) {
            if (Component_LemmingStart* start = Component_LemmingStart::getFrom(entity)) start->startSpawning();
        }
    }
    block->advance();
}

void World_SetupRescueSurvivorsConditions::start()
{
    EntityManager* entities = currentEntities();
    // A level's setup adds its truck and survivors just before: they are on the board from now
    // on, not only after the next step (counted without them, the level had no target and its
    // first rescued survivor won it).
    if (entities != nullptr) entities->flushPending();
    const std::vector<StringHash> types =
        entities != nullptr ? survivorTypesOnBoard(*entities) : std::vector<StringHash>();
    Component_EntityCountLevelCondition* condition =
        types.empty() ? nullptr
                      : Component_EntityCountLevelCondition::forType(*entities, StringHash("SurvivorManager"));
    if (condition != nullptr) {
        condition->setEntityTypes(types);
        condition->setVictoryCount(condition->getRemainingCount() + condition->getArrivedCount());
        condition->setupHud();
    }
    block->advance();
}
