#pragma once
// The running level's own objects, read out of the game: the entities with everything they hold
// and the cells of the castle gate. This is the game's state, not the screen: a play test's
// assertions may check what the play left with it (a play test reads the drawn boxes of the
// entities only). A paced route (PacedPlayer.h) sees none of it.

#include <vector>

class Entity;
class EntityManager;

namespace playtest {

// The running level's entities, or null when no level runs.
EntityManager* boardEntities();
// The running level's entities of the type (none when no level runs).
std::vector<Entity*> allOf(const char* type);
// The first of them, or null.
Entity* firstOf(const char* type);
// The cells of the castle's wooden gate in the swamp campaign's first level that still stand
// (columns 110 to 115, rows 4 to 10: the way through, as high as the battering ram; 42 while
// the gate is whole, 0 once the ram has broken through).
int castleGateCells();

} // namespace playtest
