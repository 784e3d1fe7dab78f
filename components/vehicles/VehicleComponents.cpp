/*
 * Gives the component registry one factory for each vehicle type name, so a component can be made
 * from its name alone. The driven kinds come from one shared header, the rest from headers of
 * their own.
 */
#include "components/vehicles/VehicleComponents.h"

#include "components/vehicles/Component_Immersion.h"
#include "components/vehicles/Component_Vehicle.h"
#include "components/vehicles/Component_VehicleDriver.h"
#include "components/vehicles/DrivenVehicles.h"
#include "entities/ComponentRegistry.h"

void registerVehicleComponents()
{
    // The lambdas capture nothing, so they stay valid after this function returns; each call gives
    // a new component through a raw pointer, and none is shared between entities.
    ComponentRegistry& registry = ComponentRegistry::getInstance();
    registry.registerFactory("Vehicle", [] { return new Component_Vehicle(); });
    registry.registerFactory("VehicleDriver", [] { return new Component_VehicleDriver(); });
    registry.registerFactory("Immersion", [] { return new Component_Immersion(); });
    registry.registerFactory("Bathysphere", [] { return new Component_Bathysphere(); });
    registry.registerFactory("BattleMech", [] { return new Component_BattleMech(); });
    registry.registerFactory("ReapTire", [] { return new Component_ReapTire(); });
    registry.registerFactory("Submarine", [] { return new Component_Submarine(); });
    registry.registerFactory("Tank", [] { return new Component_Tank(); });
    registry.registerFactory("Helicopter", [] { return new Component_Helicopter(); });
}
