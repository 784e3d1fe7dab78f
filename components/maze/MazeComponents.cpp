/*
 * Ties the names of the maze-chase components to factories in the shared ComponentRegistry, so
 * that a component can be made from its name alone. One call adds them all, and no state is kept
 * here.
 */
#include "components/maze/MazeComponents.h"

#include "components/maze/Component_GhostHouse.h"
#include "components/maze/Component_PacmanGame.h"
#include "components/maze/Component_PacmanMotion.h"
#include "components/maze/MazeGhosts.h"
#include "entities/ComponentRegistry.h"

void registerMazeComponents()
{
    ComponentRegistry& registry = ComponentRegistry::getInstance();
    // The name string is the key a component is asked for by, so it must match the names used
    // elsewhere, such as "BlinkyGhost" in the cyan ghost's search. The factory returns a bare new
    // object, which its caller has to take over.
    registry.registerFactory("PacmanMotion", [] { return new Component_PacmanMotion(); });
    registry.registerFactory("PacmanGame", [] { return new Component_PacmanGame(); });
    registry.registerFactory("GhostHouse", [] { return new Component_GhostHouse(); });
    registry.registerFactory("BaseGhost", [] { return new Component_BaseGhost(); });
    registry.registerFactory("BlinkyGhost", [] { return new Component_BlinkyGhost(); });
    registry.registerFactory("PinkyGhost", [] { return new Component_PinkyGhost(); });
    registry.registerFactory("InkyGhost", [] { return new Component_InkyGhost(); });
    registry.registerFactory("ClydeGhost", [] { return new Component_ClydeGhost(); });
    registry.registerFactory("SueGhost", [] { return new Component_SueGhost(); });
    registry.registerFactory("FunkyGhost", [] { return new Component_FunkyGhost(); });
    registry.registerFactory("PunkyGhost", [] { return new Component_PunkyGhost(); });
    registry.registerFactory("SpunkyGhost", [] { return new Component_SpunkyGhost(); });
}
