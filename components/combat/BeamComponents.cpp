/*
 * Makes the beam and explosive components, and the button handlers for the two beams, creatable by
 * name. Each name is tied to a factory that returns a new object, and nothing is built until a
 * registry calls its factory.
 */
#include "components/combat/BeamComponents.h"

#include "components/campaign/CampaignSet1Components.h"
#include "components/combat/BeamButtonHandlers.h"
#include "components/combat/Component_Chipper.h"
#include "components/combat/Component_ExplodeOnDeath.h"
#include "components/combat/Component_Fireworks.h"
#include "components/combat/Component_HurtEntities.h"
#include "components/combat/Component_NukeExplosion.h"
#include "components/combat/Component_NukeMissile.h"
#include "components/combat/Component_RayKillZone.h"
#include "components/combat/Component_RayLauncher.h"
#include "components/combat/Component_SpawnOnDeath.h"
#include "components/combat/Component_UFO.h"
#include "components/combat/Component_Unicorn.h"
#include "components/control/ButtonHandlerRegistry.h"
#include "entities/ComponentRegistry.h"

void registerBeamComponents()
{
    ComponentRegistry& registry = ComponentRegistry::getInstance();
    // These names are the keys a component is requested by, so changing one breaks any data or
    // lookup that still uses the old spelling.
    registry.registerFactory("RayLauncher", [] { return new Component_RayLauncher(); });
    registry.registerFactory("RayKillZone", [] { return new Component_RayKillZone(); });
    registry.registerFactory("HurtEntities", [] { return new Component_HurtEntities(); });
    registry.registerFactory("ExplodeOnDeath", createExplodeOnDeath);
    registry.registerFactory("SpawnOnDeath", [] { return new Component_SpawnOnDeath(); });
    registry.registerFactory("Fireworks", [] { return new Component_Fireworks(); });
    registry.registerFactory("UFO", [] { return new Component_UFO(); });
    registry.registerFactory("Unicorn", [] { return new Component_Unicorn(); });
    registry.registerFactory("NukeMissile", [] { return new Component_NukeMissile(); });
    registry.registerFactory("NukeExplosion", [] { return new Component_NukeExplosion(); });

    ButtonHandlerRegistry& handlers = ButtonHandlerRegistry::getInstance();
    // The handler registry is separate from the component registry, so the same name can stand in
    // both. On attach, each handler also searches its entity for a component under its own name,
    // and its button does nothing when that finds none.
    handlers.registerFactory("RayLauncher", [] { return new RayLauncherButtonHandler(); });
    handlers.registerFactory("Chipper", [] { return new ChipperButtonHandler(); });
}
