/*
 * Finds an entity's component by name and cross-casts it to an interface, giving null when the
 * entity, the component or the interface is missing.
 */
#include "components/control/ControlSeams.h"

#include "entities/Component.h"
#include "entities/Entity.h"

MotionDrive* MotionDrive::of(const Entity* entity)
{
    static const StringHash motion("Motion");
    return entity != nullptr ? dynamic_cast<MotionDrive*>(entity->getComponent(motion)) : nullptr;
}

VehicleIdle* VehicleIdle::of(const Entity* entity)
{
    static const StringHash vehicle("Vehicle");
    return entity != nullptr ? dynamic_cast<VehicleIdle*>(entity->getComponent(vehicle)) : nullptr;
}
