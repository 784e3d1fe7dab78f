/*
 * Binds eight component names to factories in the shared ComponentRegistry, so that a component
 * can be created from its name alone.
 */
#include "components/laser/LaserComponents.h"

#include "components/laser/Component_LaserEmitter.h"
#include "components/laser/LaserInteractors.h"
#include "entities/ComponentRegistry.h"

void registerLaserComponents()
{
    ComponentRegistry& registry = ComponentRegistry::getInstance();
    // Each factory allocates a new object per call. The strings are the lookup keys and can differ
    // from the class name, as "Elbow" does for Component_LaserElbow.
    registry.registerFactory("LaserBase", [] { return new Component_LaserBase(); });
    registry.registerFactory("LaserEmitter", [] { return new Component_LaserEmitter(); });
    registry.registerFactory("E.Laser", [] { return new Component_ELaser(); });
    registry.registerFactory("LaserInteractor", [] { return new Component_LaserInteractor(); });
    registry.registerFactory("Elbow", [] { return new Component_LaserElbow(); });
    registry.registerFactory("Mirror", [] { return new Component_LaserMirror(); });
    registry.registerFactory("LaserWall", [] { return new Component_LaserWall(); });
    registry.registerFactory("Lens", [] { return new Component_LaserLens(); });
}
