/*
 * Applies each climate block's tweak to its cell, compares paint cells by colour, and gives the
 * registry one factory per block type.
 */
#include "elements/TemperatureDevices.h"

#include "elements/ParticleBehaviourRegistry.h"
#include "world/Particle.h"

bool ClimateDeviceBehaviour::update()
{
    addCellTemperature(tweak(heatTweak));
    return false;
}

HeaterBehaviour::HeaterBehaviour() : ClimateDeviceBehaviour(Tweak::HeaterTemp) {}

CoolerBehaviour::CoolerBehaviour() : ClimateDeviceBehaviour(Tweak::CoolerTemp) {}

bool ColorBehaviour::isSameAs(const ParticleBehaviour* other) const
{
    // The cast also yields null for a null `other`, so a missing behaviour, one of another class
    // or one without a particle counts as different.
    const auto* paint = dynamic_cast<const ColorBehaviour*>(other);
    if (paint == nullptr || owner == nullptr || paint->getParticle() == nullptr) return false;
    return owner->color == paint->getParticle()->color;
}

void registerTemperatureDevices()
{
    ParticleBehaviourRegistry* r = ParticleBehaviourRegistry::getInstance();
    r->registerFactory("Heater", [] { return new HeaterBehaviour(); });
    r->registerFactory("Cooler", [] { return new CoolerBehaviour(); });
    r->registerFactory("Insulator", [] { return new InsulatorBehaviour(); });
    r->registerFactory("Color", [] { return new ColorBehaviour(); });
}
