/*
 * Ties the names "PlatfinderMovement" and "PfAttacker" to factories in the shared
 * ComponentRegistry; each factory call allocates a new component and returns its raw pointer.
 */
#include "components/pathfinding/PlatfinderWalkers.h"

#include "components/pathfinding/Component_PfAttacker.h"
#include "components/pathfinding/Component_PlatfinderMovement.h"
#include "entities/ComponentRegistry.h"

void registerPlatfinderWalkers()
{
    ComponentRegistry& registry = ComponentRegistry::getInstance();
    registry.registerFactory("PlatfinderMovement", [] { return new Component_PlatfinderMovement(); });
    registry.registerFactory("PfAttacker", [] { return new Component_PfAttacker(); });
}
