#include "elements/ParticleBehaviour.h"
#include "elements/ParticleBehaviourRegistry.h"
#include "elements/FlameBehaviours.h"
#include "elements/FluidBehaviours.h"
#include "elements/PowderBehaviours.h"
#include "elements/SmokeBehaviours.h"
#include "elements/SolidBehaviours.h"
// Growing decorations, plants, the virus and its cure.
#include "elements/DecorationBehaviours.h"
#include "elements/InfectionBehaviours.h"
#include "elements/PlantBehaviours.h"
// Chemicals, explosives, inert walls and temperature devices.
#include "elements/ChemicalBehaviours.h"
#include "elements/ExplosiveBehaviours.h"
#include "elements/InertBehaviours.h"
#include "elements/TemperatureDevices.h"
// Circuits and pipes
#include "elements/LightBehaviours.h"
#include "elements/PipeBehaviours.h"
#include "elements/PowerBehaviours.h"
#include "elements/SensorBehaviours.h"
#include "elements/SparkBehaviours.h"
#include "elements/WiringBehaviours.h"
// Multipliers, puzzle blocks, copies, mazes, notes, electric doors, effectors and the spawner.
#include "elements/CopyBehaviours.h"
#include "elements/EffectorBehaviours.h"
#include "elements/ElectricDoorBehaviours.h"
#include "elements/JobPowderBehaviours.h"
#include "elements/MazeBehaviours.h"
#include "elements/MultiBehaviours.h"
#include "elements/NoteBehaviours.h"
#include "elements/PuzzleBehaviours.h"
#include "elements/SpawnerBehaviours.h"

// Each element family registers its elements under their descriptor names; an element without
// a registration cannot be placed (the registry logs the refusal). The launch test checks that
// every described element is registered.
void registerElementBehaviours()
{
    ParticleBehaviourRegistry* registry = ParticleBehaviourRegistry::getInstance();
    registry->registerFactory("Outside", [] { return new OutsideBehaviour(); });
    registerPowderBehaviours();
    registerFlameBehaviours();
    registerFluidBehaviours();
    registerSmokeBehaviours();
    registerSolidBehaviours();
    // Growing decorations, plants, the virus and its cure.
    registerDecorationBehaviours();
    registerPlantBehaviours();
    registerInfectionBehaviours();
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
    registerLightBehaviours();
    registerSensorBehaviours();
    // Multipliers, puzzle blocks, copies, mazes, notes, electric doors, effectors and the spawner.
    registerMultiBehaviours();
    registerPuzzleBehaviours();
    registerCopyBehaviours();
    registerMazeBehaviours();
    registerNoteBehaviours();
    registerElectricDoorBehaviours();
    registerEffectorBehaviours();
    registerSpawnerBehaviours();
    registerJobPowderBehaviours();
}
