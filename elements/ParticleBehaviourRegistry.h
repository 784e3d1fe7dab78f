#pragma once

#include <string>
#include <vector>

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

    // The complete table of element names the game knows, in registration order (117
    // names). Elements whose behaviour is not built yet have no factory yet.
    static const std::vector<std::string>& elementNames();

private:
    ParticleBehaviourRegistry() : Registry("ParticleBehaviour") {}
};

// Registers every element behaviour that is built. Called once, by the composition root
// (app/CompositionRoot.h); a second call only logs the refused duplicates.
void registerElementBehaviours();

// The element names that have no behaviour yet (elements/ElementRegistration.cpp). Shrinks
// as the element families are built; empty once every element has its rules.
const std::vector<std::string>& elementsWithoutBehaviour();
