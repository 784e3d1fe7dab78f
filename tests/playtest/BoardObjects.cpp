/*
 * Looks up the current board or grid afresh on each call and keeps no state; a missing one yields
 * null, an empty list or zero.
 */
#include "BoardObjects.h"

#include <cstdint>

#include "PlaySteps.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "foundation/StringHash.h"
#include "modes/GameMode.h"
#include "world/GameBoard.h"
#include "world/ParticleGrid.h"

namespace playtest {

EntityManager* boardEntities()
{
    GameMode* mode = currentMode();
    return mode != nullptr && mode->getBoard() != nullptr ? mode->getBoard()->getEntityManager() : nullptr;
}

std::vector<Entity*> allOf(const char* type)
{
    EntityManager* entities = boardEntities();
    return entities != nullptr ? entities->getEntitiesByType(StringHash(type)) : std::vector<Entity*>();
}

Entity* firstOf(const char* type)
{
    const std::vector<Entity*> found = allOf(type);
    return found.empty() ? nullptr : found.front();
}

int castleGateCells()
{
    ParticleGrid* cells = grid();
    int n = 0;
    // Zero here means no grid, the same value as a gate wholly gone.
    if (cells == nullptr) return n;
    // Both bounds are inclusive: 7 rows of 6 columns, 42 cells, where any particle counts,
    // whatever its element.
    for (uint32_t y = 4; y <= 10; ++y)
        for (uint32_t x = 110; x <= 115; ++x) n += cells->getParticle(x, y) != nullptr ? 1 : 0;
    return n;
}

} // namespace playtest
