#pragma once

#include "foundation/Registry.h"
#include "foundation/StringHash.h"

class ParticleBehaviour;
struct ParticleDescriptor;

// Element name -> factory of that element's behaviour objects (the rules of
// foundation/Registry.h). Filled at launch by registerElementBehaviours(); every placeable
// element has a registration under its name.
class ParticleBehaviourRegistry : public Registry<ParticleBehaviour*()> {
public:
    static ParticleBehaviourRegistry* getInstance();

    // A new behaviour (owned by the caller) for the descriptor's element, or null with the
    // log line "Error, creating ParticleBehaviour of type "<name>"!".
    ParticleBehaviour* create(const ParticleDescriptor& descriptor) const;
    using Registry::create;

private:
    ParticleBehaviourRegistry() : Registry("ParticleBehaviour") {}
};

// Registers the behaviour of every element the game describes (element_descriptors.json),
// family by family; the registered names are the game's table of elements. Called once, by the
// composition root (app/CompositionRoot.h); a second call only logs the refused duplicates.
void registerElementBehaviours();
