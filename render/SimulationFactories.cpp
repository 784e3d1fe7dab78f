/*
 * Fills the registries of elements, entities, death sequences and predicates, and installs the
 * maker of light probes.
 */
#include "render/SimulationFactories.h"

#include <memory>

#include "elements/LightProbe.h"
#include "elements/ParticleBehaviourRegistry.h"
#include "elements/ParticlePredicates.h"
#include "entities/ComponentRegistry.h"
#include "entities/DeathSequenceRegistry.h"
#include "entities/EntityPredicates.h"
#include "render/LightCounterProbe.h"

void registerSimulationFactories()
{
    static bool registered = false;
    if (registered) return;
    // Set before the calls below, so a second call, even one made during registration, returns at
    // once and registers nothing twice.
    registered = true;
    // The growing elements measure light with a counter of the render layer.
    LightProbe::installMaker([](uint32_t width, uint32_t height) -> std::unique_ptr<LightProbe> {
        return std::make_unique<LightCounterProbe>(width, height);
    });
    registerElementBehaviours();
    registerEntityComponents();
    registerDeathSequences();
    registerParticlePredicates();
    registerEntityPredicates();
}
