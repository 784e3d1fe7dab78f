#include "components/movers/MoverComponents.h"

#include "components/movers/Component_MovementSine.h"
#include "components/movers/Component_MovementSticky.h"
#include "entities/Component.h"

void registerMoverComponents()
{
    ComponentRegistry& registry = ComponentRegistry::getInstance();
    registry.registerFactory("MovementSine", [] { return new Component_MovementSine(); });
    registry.registerFactory("MovementSticky", [] { return new Component_MovementSticky(); });
}
