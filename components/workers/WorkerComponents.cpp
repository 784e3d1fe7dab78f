/*
 * Binds names to factories in two registries, one for the worker components and one for entity
 * predicates.
 */
#include "components/workers/WorkerComponents.h"

#include "components/workers/Component_Lemming.h"
#include "components/workers/Component_LemmingFinish.h"
#include "components/workers/Component_LemmingLevelConditions.h"
#include "components/workers/Component_LemmingPlaytestCoordinator.h"
#include "components/workers/Component_LemmingStart.h"
#include "entities/ComponentRegistry.h"
#include "entities/EntityPredicates.h"

void registerWorkerComponents()
{
    ComponentRegistry& registry = ComponentRegistry::getInstance();
    // These names must match the ones used in lookups: getFrom asks for "LemmingStart", and
    // startPlaytest for "LemmingLevelConditions" and "LemmingFinish".
    registry.registerFactory("Lemming", [] { return new Component_Lemming(); });
    registry.registerFactory("LemmingStart", [] { return new Component_LemmingStart(); });
    registry.registerFactory("LemmingFinish", [] { return new Component_LemmingFinish(); });
    registry.registerFactory("LemmingLevelConditions", [] { return new Component_LemmingLevelConditions(); });
    registry.registerFactory("LemmingPlaytestCoordinator", [] { return new Component_LemmingPlaytestCoordinator(); });
    // The key is spelled unlike the class, and a lookup needs exactly this spelling.
    EntityPredicateRegistry::getInstance().registerFactory("Limmingt", [] { return new IsLemmingLimit(); });
}
