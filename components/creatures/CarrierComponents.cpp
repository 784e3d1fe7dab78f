/*
 * Hands the component registry one factory per type name; each call of a factory allocates a
 * separate component and returns it as a raw pointer.
 */
#include "components/creatures/CarrierComponents.h"

#include "components/creatures/Component_Brainiac.h"
#include "components/creatures/Component_DarkMage.h"
#include "components/creatures/Component_Human.h"
#include "entities/ComponentRegistry.h"

void registerCarrierComponents()
{
    ComponentRegistry& registry = ComponentRegistry::getInstance();
    registry.registerFactory("Human", [] { return new Component_Human(); });
    registry.registerFactory("Brainiac", [] { return new Component_Brainiac(); });
    registry.registerFactory("DarkMage", [] { return new Component_DarkMage(); });
}
