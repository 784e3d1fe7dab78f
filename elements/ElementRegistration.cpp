#include "elements/ParticleBehaviour.h"
#include "elements/ParticleBehaviourRegistry.h"
#include "elements/FlameBehaviours.h"
#include "elements/FluidBehaviours.h"
#include "elements/PowderBehaviours.h"
#include "elements/SmokeBehaviours.h"
#include "elements/SolidBehaviours.h"
// Chemicals, explosives, inert walls and temperature devices.
#include "elements/ChemicalBehaviours.h"
#include "elements/ExplosiveBehaviours.h"
#include "elements/InertBehaviours.h"
#include "elements/TemperatureDevices.h"
// Circuits and pipes
#include "elements/PipeBehaviours.h"
#include "elements/PowerBehaviours.h"
#include "elements/SparkBehaviours.h"
#include "elements/WiringBehaviours.h"

// Each element family adds its registrations here as its behaviours are built. Names come
// from ParticleBehaviourRegistry::elementNames(); an element without a registration cannot
// be placed (the registry logs the refusal).
void registerElementBehaviours()
{
    ParticleBehaviourRegistry* registry = ParticleBehaviourRegistry::getInstance();
    registry->registerFactory("Outside", [] { return new OutsideBehaviour(); });
    registerPowderBehaviours();
    registerFlameBehaviours();
    registerFluidBehaviours();
    registerSmokeBehaviours();
    registerSolidBehaviours();
    // Chemicals, explosives, inert walls and temperature devices.
    registerChemicalBehaviours();
    registerExplosiveBehaviours();
    registerInertBehaviours();
    registerTemperatureDevices();
    // Circuits and pipes
    registerPowerBehaviours();
    registerWiringBehaviours();
    registerSparkBehaviours();
    registerPipeBehaviours();
}
