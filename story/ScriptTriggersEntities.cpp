// The entity triggers: distinct entities of given types at a list of points, compared with a
// target, and the absence of a type from the whole board.

#include <algorithm>
#include <unordered_set>

#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "modes/GameMode.h"
#include "story/ScriptTriggers.h"
#include "story/StoryBlock.h"
#include "story/StoryReader.h"
#include "world/GameBoard.h"
#include "world/ParticleGrid.h"
#include "world/SpatialHashCell.h"

namespace {

GameBoard* currentBoard()
{
    GameMode* mode = GameMode::getCurrent();
    return mode != nullptr ? mode->getBoard() : nullptr;
}

std::vector<std::pair<float, float>> readArea(StoryReader& reader)
{
    std::vector<std::pair<float, float>> area;
    for (const StoryCell& cell : reader.readCellListArgument()) {
        area.emplace_back(static_cast<float>(cell.x), static_cast<float>(cell.y));
    }
    return area;
}

// "LESS", "EQUAL" or "MORE", exactly; any other word compares as "EQUAL".
CountComparison readComparison(StoryReader& reader)
{
    const std::string word = reader.readStringArgument();
    if (word == "LESS") return CountComparison::Less;
    if (word == "MORE") return CountComparison::More;
    return CountComparison::Equal;
}

bool compares(CountComparison comparison, int32_t count, int32_t target)
{
    switch (comparison) {
    case CountComparison::Less:
        return count < target;
    case CountComparison::More:
        return count > target;
    case CountComparison::Equal:
        break;
    }
    return count == target;
}

// The distinct entities having one of the types whose box covers one of the points. An entity the
// player still holds on the entity tool (disabled until it is let go) is not on the board yet:
// counted, it would let a script lock the tool between the press and the release, and the entity
// would stay a held picture without a body.
int32_t countAt(EntityManager& entities, const std::vector<std::pair<float, float>>& area,
                const std::vector<StringHash>& types)
{
    std::unordered_set<const Entity*> seen;
    int32_t count = 0;
    for (const auto& point : area) {
        for (const Entity* entity : entities.getEntitiesAt(point.first, point.second)) {
            if (!entity->isEnabled()) continue;
            if (std::find(types.begin(), types.end(), entity->getType()) == types.end()) continue;
            if (seen.insert(entity).second) ++count;
        }
    }
    return count;
}

void countAndCompare(StoryStep& step, const std::vector<std::pair<float, float>>& area,
                     const std::vector<StringHash>& types, int32_t target, CountComparison comparison)
{
    GameBoard* board = currentBoard();
    if (board == nullptr || board->getEntityManager() == nullptr) return;
    if (compares(comparison, countAt(*board->getEntityManager(), area, types), target)) step.block->advance();
}

} // namespace

void Trigger_EntityCountInArea::deserialize(StoryReader& reader)
{
    area = readArea(reader);
    type = reader.readStringArgument();
    target = reader.readIntArgument();
    comparison = readComparison(reader);
}

void Trigger_EntityCountInArea::tick(float /*dt*/)
{
    countAndCompare(*this, area, {StringHash(type)}, target, comparison);
}

void Trigger_EntitiesCountInArea::deserialize(StoryReader& reader)
{
    area = readArea(reader);
    types = reader.readStringListArgument();
    target = reader.readIntArgument();
    comparison = readComparison(reader);
}

void Trigger_EntitiesCountInArea::tick(float /*dt*/)
{
    std::vector<StringHash> hashes;
    hashes.reserve(types.size());
    for (const std::string& name : types) hashes.emplace_back(name);
    countAndCompare(*this, area, hashes, target, comparison);
}

void Trigger_ClonesWithJobInArea::deserialize(StoryReader& reader)
{
    cloneType = StringHash("Lemming");
    area = readArea(reader);
    jobs.clear();
    for (const std::string& job : reader.readStringListArgument()) jobs.emplace_back(job);
    target = reader.readIntArgument();
    comparison = readComparison(reader);
}

void Trigger_ClonesWithJobInArea::tick(float /*dt*/)
{
    countAndCompare(*this, area, {cloneType}, target, comparison);
}

void Trigger_EntityAbsent::deserialize(StoryReader& reader)
{
    type = reader.readStringArgument();
}

void Trigger_EntityAbsent::tick(float /*dt*/)
{
    GameBoard* board = currentBoard();
    if (board == nullptr || board->getGrid() == nullptr) return;
    ParticleGrid& grid = *board->getGrid();
    const StringHash wanted(type);
    const uint32_t cellCount = grid.getHashColumns() * grid.getHashRows();
    for (uint32_t index = 0; index < cellCount; ++index) {
        for (const Entity* entity : grid.getSpatialCell(index).entities) {
            if (entity->getType() == wanted) return;
        }
    }
    block->advance();
}
