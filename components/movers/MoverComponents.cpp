/*
 * Ties four component names to factories in the shared ComponentRegistry, so that a component can
 * be made from its name alone; each call of a factory creates a fresh, default-constructed object
 * with new and hands it back as a raw pointer.
 */
#include "components/movers/MoverComponents.h"

#include "components/movers/Component_Box2D.h"
#include "components/movers/Component_ControlledMovementSticky.h"
#include "components/movers/Component_MovementSine.h"
#include "components/movers/Component_MovementSticky.h"
#include "entities/Component.h"
#include "entities/ComponentRegistry.h"

void registerMoverComponents()
{
    ComponentRegistry& registry = ComponentRegistry::getInstance();
    registry.registerFactory("MovementSine", [] { return new Component_MovementSine(); });
    registry.registerFactory("MovementSticky", [] { return new Component_MovementSticky(); });
    registry.registerFactory("ControlledMovementSticky", [] { return new Component_ControlledMovementSticky(); });
    registry.registerFactory("Box2D", [] { return new Component_Box2D(); });
}
