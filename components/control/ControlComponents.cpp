/*
 * Ties two component names to factories in the shared ComponentRegistry, each a lambda without
 * captures that returns a newly allocated component as a raw pointer.
 */
#include "components/control/ControlComponents.h"

#include "components/control/Component_Controllable.h"
#include "components/control/Component_TopDownPhysics.h"
#include "entities/Component.h"
#include "entities/ComponentRegistry.h"

void registerControlComponents()
{
    ComponentRegistry& registry = ComponentRegistry::getInstance();
    registry.registerFactory("Controllable", [] { return new Component_Controllable(); });
    registry.registerFactory("TopDownPhysics", [] { return new Component_TopDownPhysics(); });
}
