#include "elements/ParticleBehaviour.h"
#include "elements/ParticleBehaviourRegistry.h"
#include "elements/FlameBehaviours.h"
#include "elements/FluidBehaviours.h"
#include "elements/PowderBehaviours.h"
#include "elements/SmokeBehaviours.h"
#include "elements/SolidBehaviours.h"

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
}
