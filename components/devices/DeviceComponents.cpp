#include "components/devices/DeviceComponents.h"

#include "components/devices/Component_Door.h"
#include "components/devices/Component_EDoor.h"
#include "components/devices/Component_LightningRod.h"
#include "components/devices/Component_SaveOnEnter.h"
#include "entities/ComponentRegistry.h"

void registerDeviceComponents()
{
    ComponentRegistry& registry = ComponentRegistry::getInstance();
    registry.registerFactory("LightningRod", [] { return new Component_LightningRod(); });
    registry.registerFactory("Door", [] { return new Component_Door(); });
    registry.registerFactory("E.Door", [] { return new Component_EDoor(); });
    registry.registerFactory("SaveOnEnter", [] { return new Component_SaveOnEnter(); });
}
