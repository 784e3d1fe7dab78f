/*
 * Defines the hashed names the device code shares and ties each device type's registered name to a
 * factory that creates its component. The two halves are independent: the names serve lookups and
 * event comparisons, while registerDeviceComponents fills the ComponentRegistry singleton.
 * Registering creates no component; a factory runs only when something calls it later.
 */
#include "components/devices/DeviceComponents.h"

#include "components/devices/Component_Building.h"
#include "components/devices/Component_Door.h"
#include "components/devices/Component_DualPortal.h"
#include "components/devices/Component_EDoor.h"
#include "components/devices/Component_EJoint.h"
#include "components/devices/Component_EntitySpawner.h"
#include "components/devices/Component_FlipOnTap.h"
#include "components/devices/Component_Fragile.h"
#include "components/devices/Component_FruitSpawner.h"
#include "components/devices/Component_HideOnControl.h"
#include "components/devices/Component_LightningRod.h"
#include "components/devices/Component_Mine.h"
#include "components/devices/Component_Platform.h"
#include "components/devices/Component_PlayOnlyEnabler.h"
#include "components/devices/Component_SaveOnEnter.h"
#include "components/devices/Component_Sign.h"
#include "entities/ComponentRegistry.h"

namespace device_names {
// The header declares these extern, so this is their one definition and every user shares the same
// objects. C++ leaves the initialisation order across source files open, so another file's static
// initialiser must not count on them being built yet.
const StringHash Animation("Animation");
const StringHash Defense("Defense");
const StringHash Motion("Motion");
const StringHash Physics("Physics");
const StringHash Render("Render");
const StringHash TopDownPhysics("TopDownPhysics");
const StringHash DualPortal("DualPortal");
const StringHash EntitySpawner("EntitySpawner");
const StringHash MineTrigger("MineTrigger");
const StringHash Void("Void");
} // namespace device_names

void registerDeviceComponents()
{
    ComponentRegistry& registry = ComponentRegistry::getInstance();
    // The string is the key, and it can differ from the class name: "E.Joint" makes a
    // Component_EJoint and "E.Door" a Component_EDoor. Changing a string therefore changes the
    // name that finds the class. The lambdas capture nothing, and each call returns a new object
    // by raw pointer without keeping hold of it.
    registry.registerFactory("LightningRod", [] { return new Component_LightningRod(); });
    registry.registerFactory("EntitySpawner", [] { return new Component_EntitySpawner(); });
    registry.registerFactory("E.Joint", [] { return new Component_EJoint(); });
    registry.registerFactory("Platform", [] { return new Component_Platform(); });
    registry.registerFactory("PlayOnlyEnabler", [] { return new Component_PlayOnlyEnabler(); });
    registry.registerFactory("DualPortal", [] { return new Component_DualPortal(); });
    registry.registerFactory("Sign", [] { return new Component_Sign(); });
    registry.registerFactory("ExplosiveMine", [] { return new Component_ExplosiveMine(); });
    registry.registerFactory("AntidoteMine", [] { return new Component_AntidoteMine(); });
    registry.registerFactory("Fragile", [] { return new Component_Fragile(); });
    registry.registerFactory("FruitSpawner", [] { return new Component_FruitSpawner(); });
    registry.registerFactory("Building", [] { return new Component_Building(); });
    registry.registerFactory("BuildingControlByOther", [] { return new Component_BuildingControlByOther(); });
    registry.registerFactory("Door", [] { return new Component_Door(); });
    registry.registerFactory("E.Door", [] { return new Component_EDoor(); });
    registry.registerFactory("SaveOnEnter", [] { return new Component_SaveOnEnter(); });
    registry.registerFactory("FlipOnTap", [] { return new Component_FlipOnTap(); });
    registry.registerFactory("HideOnControl", [] { return new Component_HideOnControl(); });
}
