/*
 * Maps seven component names to factory lambdas in the shared ComponentRegistry. Registration
 * builds no component: each run of a factory allocates a new one, so instances made under the same
 * name share nothing through it.
 */
#include "components/rescue/RescueComponents.h"

#include "components/rescue/Component_BloatedZombie.h"
#include "components/rescue/Component_EntityCountLevelCondition.h"
#include "components/rescue/Component_RescueGoal.h"
#include "components/rescue/Component_Survivor.h"
#include "components/rescue/Component_Zombie.h"
#include "components/rescue/Component_ZombieAttacker.h"
#include "entities/ComponentRegistry.h"

void registerRescueComponents()
{
    // The factories capture nothing, so they stay valid after this function returns, for as long
    // as the registry keeps them.
    ComponentRegistry& registry = ComponentRegistry::getInstance();
    registry.registerFactory("Zombie", [] { return new Component_Zombie(); });
    registry.registerFactory("ZombieAttacker", [] { return new Component_ZombieAttacker(); });
    registry.registerFactory("BloatedZombie", [] { return new Component_BloatedZombie(); });
    registry.registerFactory("Survivor", [] { return new Component_Survivor(); });
    // One kind under both names.
    registry.registerFactory("RescueGoal", [] { return new Component_RescueGoal(); });
    registry.registerFactory("RescueTruck", [] { return new Component_RescueGoal(); });
    registry.registerFactory("EntityCountLevelCondition", [] { return new Component_EntityCountLevelCondition(); });
}
