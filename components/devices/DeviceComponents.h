#pragma once

#include "entities/Entity.h"
#include "foundation/StringHash.h"

// The names the level devices share: the sibling components they look up on their entity and
// the events they hear or send. Built once, compared by hash.
namespace device_names {
extern const StringHash Animation;
extern const StringHash Defense;
extern const StringHash Motion;
extern const StringHash Physics;
extern const StringHash Render;
extern const StringHash TopDownPhysics;
extern const StringHash DualPortal;
extern const StringHash EntitySpawner;
extern const StringHash MineTrigger;
extern const StringHash Void;
} // namespace device_names

// The entity's component of a type as the class that implements it; null when the entity has
// none or it is of another class.
template <class T>
T* deviceComponentOf(const Entity* entity, const StringHash& type)
{
    return entity != nullptr ? dynamic_cast<T*>(entity->getComponent(type)) : nullptr;
}

// Registers the device components ("LightningRod", "EntitySpawner", "E.Joint", "Platform",
// "PlayOnlyEnabler", "DualPortal", "Sign", "ExplosiveMine", "AntidoteMine", "Fragile",
// "FruitSpawner", "Building", "BuildingControlByOther", "Door", "E.Door",
// "SaveOnEnter", "FlipOnTap", "HideOnControl"). Called once by the composition root.
void registerDeviceComponents();
