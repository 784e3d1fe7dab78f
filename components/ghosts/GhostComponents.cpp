/*
 * Ties component type names to factories that build a new instance on each call.
 */
#include "components/ghosts/GhostComponents.h"

#include "components/ghosts/Component_GhostBoss.h"
#include "components/ghosts/Component_GhostBossHand.h"
#include "components/ghosts/Component_GhostTrap.h"
#include "components/ghosts/SmallGhosts.h"
#include "entities/ComponentRegistry.h"

// Component_GhostTrap looks up "Wraith", "Slimer", "MiniMayhem" and "GhostBossHand" by these same
// names, so a name changed here has to change there too.
void registerGhostComponents()
{
    ComponentRegistry& registry = ComponentRegistry::getInstance();
    registry.registerFactory("GhostBoss", [] { return new Component_GhostBoss(); });
    registry.registerFactory("GhostBossHand", [] { return new Component_GhostBossHand(); });
    registry.registerFactory("GhostTrap", [] { return new Component_GhostTrap(); });
    registry.registerFactory("MiniMayhem", [] { return new Component_MiniMayhem(); });
    registry.registerFactory("Slimer", [] { return new Component_Slimer(); });
    registry.registerFactory("Wraith", [] { return new Component_Wraith(); });
}
