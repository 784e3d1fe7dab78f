/*
 * Gives foliage and wood their burning temperature as the particle's high threshold, and sets them
 * alight with their own smoke count when the temperature transition hook runs.
 */
#include "elements/PlantBehaviours.h"

#include "elements/ParticleBehaviourRegistry.h"
#include "world/Particle.h"

void FolliageBehaviour::setup()
{
    owner->setHighThreshold(burnTemperature);
}

void FolliageBehaviour::onTemperatureTransition(float)
{
    burn(burnTemperature, smokeCount);
}

void WoodBehaviour::setup()
{
    // The tweak must be read before the threshold is set, because the field starts at 0.
    burnTemperature = tweak(Tweak::WoodBurn);
    owner->setHighThreshold(burnTemperature);
}

void WoodBehaviour::onTemperatureTransition(float)
{
    burn(burnTemperature, smokeCount);
}

void registerPlantBehaviours()
{
    ParticleBehaviourRegistry* r = ParticleBehaviourRegistry::getInstance();
    r->registerFactory("Folliage", [] { return new FolliageBehaviour(); });
    r->registerFactory("Wood", [] { return new WoodBehaviour(); });
    r->registerFactory("WoodBroken", [] { return new WoodBrokenBehaviour(); });
}
