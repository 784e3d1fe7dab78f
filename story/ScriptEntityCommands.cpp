// The "world" commands that add and remove entities and stamp world templates at listed cells
// of the running board.

#include "entities/Entity.h"
#include "entities/EntityEvents.h"
#include "entities/EntityManager.h"
#include "entities/EntityNodeDepot.h"
#include "foundation/JSONNode.h"
#include "modes/worlds/Template.h"
#include "modes/worlds/TemplateDepot.h"
#include "story/ScriptWorldCommands.h"
#include "story/StoryBlock.h"
#include "story/StoryReader.h"
#include "world/GameBoard.h"
#include "world/ParticleGrid.h"

namespace {

// Cell coordinates become board positions as unsigned numbers: a negative one lies far beyond
// the board, where nothing is created.
float toPosition(int64_t coordinate)
{
    return static_cast<float>(static_cast<uint32_t>(coordinate));
}

// Half a cell up and right for entity types whose template's "properties" say "onEdge".
float onEdgeOffset(const StringHash& type)
{
    const qz::tools::JSONNode* entity = EntityNodeDepot::getInstance().getTemplate(type);
    const qz::tools::JSONNode* properties = entity != nullptr ? entity->get("properties") : nullptr;
    if (properties == nullptr || !properties->isObject()) return 0.0f;
    const qz::tools::JSONNode* onEdge = properties->get("onEdge");
    return onEdge != nullptr && onEdge->as_bool() ? 0.5f : 0.0f;
}

// Creates one entity of the type for each cell, at the position `place` gives, and tells it
// "BoardReady" as the placing tool does; cells where nothing can be created are passed over.
template <class Place>
void addEntities(const StringHash& type, const std::vector<StoryCell>& cells, Place place)
{
    GameBoard* board = currentStoryBoard();
    EntityManager* entities = board != nullptr ? board->getEntityManager() : nullptr;
    ParticleGrid* grid = board != nullptr ? board->getGrid() : nullptr;
    if (entities == nullptr || grid == nullptr) return;
    for (const StoryCell& cell : cells) {
        float x = 0.0f;
        float y = 0.0f;
        place(*grid, cell, x, y);
        if (Entity* entity = entities->createEntity(x, y, type.text())) {
            entity->dispatch(EventBoardReady(board, &board_ready_reasons::Created));
        }
    }
}

EntityManager* currentEntities()
{
    GameBoard* board = currentStoryBoard();
    return board != nullptr ? board->getEntityManager() : nullptr;
}

} // namespace

void World_AddEntities::start()
{
    const float offset = onEdgeOffset(name);
    addEntities(name, cells, [offset](const ParticleGrid&, const StoryCell& cell, float& x, float& y) {
        x = toPosition(cell.x) + offset;
        y = toPosition(cell.y) + offset;
    });
    block->advance();
}

void World_AddEntitiesFromRight::start()
{
    addEntities(name, cells, [](const ParticleGrid& grid, const StoryCell& cell, float& x, float& y) {
        x = toPosition(int64_t{grid.getWidth()} - 1 - cell.x);
        y = toPosition(cell.y);
    });
    block->advance();
}

void World_AddEntitiesFromTop::start()
{
    addEntities(name, cells, [](const ParticleGrid& grid, const StoryCell& cell, float& x, float& y) {
        x = toPosition(cell.x);
        y = toPosition(int64_t{grid.getHeight()} - 1 - cell.y);
    });
    block->advance();
}

void World_ClearEntities::start()
{
    if (EntityManager* entities = currentEntities()) {
        ParticleGrid* grid = entities->getGrid();
        for (const StoryCell& cell : cells) {
            // The grid answers for its nearest edge cell beyond the board: such cells are
            // passed over, so that they never reach an entity at the edge.
            if (grid == nullptr || !grid->isInside(static_cast<uint32_t>(cell.x), static_cast<uint32_t>(cell.y))) {
                continue;
            }
            // A removed entity leaves its spatial cell at once: walk a copy of the answer.
            const std::vector<Entity*> found = entities->getEntitiesAt(toPosition(cell.x), toPosition(cell.y));
            for (Entity* entity : found) {
                if (entity->getType() == name) entities->removeEntity(entity);
            }
        }
    }
    block->advance();
}

void World_ClearAllEntities::deserialize(StoryReader& reader)
{
    type = StringHash(reader.readStringArgument());
}

void World_ClearAllEntities::start()
{
    if (EntityManager* entities = currentEntities()) {
        for (Entity* entity : entities->getLiveEntities()) {
            if (entity->getType() == type) entities->removeEntity(entity);
        }
    }
    block->advance();
}

void World_AddTemplates::deserialize(StoryReader& reader)
{
    templateName = reader.readStringArgument();
    cells = reader.readCellListArgument();
}

void World_AddTemplates::start()
{
    GameBoard* board = currentStoryBoard();
    ParticleGrid* grid = board != nullptr ? board->getGrid() : nullptr;
    const Template* stamp = TemplateDepot::getInstance().find(StringHash(templateName));
    if (grid != nullptr && stamp != nullptr) {
        for (const StoryCell& cell : cells) stamp->stamp(*grid, cell.x, cell.y);
    }
    block->advance();
}
