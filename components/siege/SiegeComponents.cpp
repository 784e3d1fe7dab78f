/*
 * Fills the shared ComponentRegistry with factories, each tying a type name to a lambda that takes
 * nothing and returns a newly allocated component. One call adds nine entries: five units and four
 * nested control classes.
 */
#include "components/siege/SiegeComponents.h"

#include "components/siege/Component_BatteringRam.h"
#include "components/siege/Component_Catapult.h"
#include "components/siege/Component_Princess.h"
#include "components/siege/Component_WalkingAttacker.h"
#include "components/siege/Component_WalkingLauncher.h"
#include "entities/ComponentRegistry.h"

void registerSiegeComponents()
{
    ComponentRegistry& registry = ComponentRegistry::getInstance();
    registry.registerFactory("BatteringRam", [] { return new Component_BatteringRam(); });
    registry.registerFactory("Catapult", [] { return new Component_Catapult(); });
    registry.registerFactory("Princess", [] { return new Component_Princess(); });
    registry.registerFactory("WalkingAttacker", [] { return new Component_WalkingAttacker(); });
    registry.registerFactory("WalkingLauncher", [] { return new Component_WalkingLauncher(); });
    // The control classes are nested in their units and registered under names that differ from
    // the C++ ones: "WalkAttackControlByOther" makes a Component_WalkingAttacker::ControlByOther.
    // Code that asks the registry must use the string.
    registry.registerFactory("BatteringRamControlByOther", [] { return new Component_BatteringRam::ControlByOther(); });
    registry.registerFactory("CatapultControlByOther", [] { return new Component_Catapult::ControlByOther(); });
    registry.registerFactory("WalkAttackControlByOther",
                             [] { return new Component_WalkingAttacker::ControlByOther(); });
    registry.registerFactory("WalkLaunchControlByOther",
                             [] { return new Component_WalkingLauncher::ControlByOther(); });
}
