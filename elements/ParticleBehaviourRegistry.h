#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "foundation/StringHash.h"

class ParticleBehaviour;
struct ParticleDescriptor;

// Element name -> factory of that element's behaviour objects. Filled at start-up by
// registerElementBehaviours(); every placeable element has a registration under its name.
class ParticleBehaviourRegistry {
public:
    using Factory = std::function<ParticleBehaviour*()>;

    static ParticleBehaviourRegistry* getInstance();

    // A second registration of a name replaces the first.
    void registerFactory(const StringHash& name, Factory factory);
    void unregisterFactory(const StringHash& name);
    bool isRegistered(const StringHash& name) const;
    // A new behaviour (owned by the caller) for the descriptor's element, or null with the
    // log line "Error, creating ParticleBehaviour of type "<name>"!".
    ParticleBehaviour* create(const ParticleDescriptor& descriptor) const;
    ParticleBehaviour* create(const StringHash& name) const;
    size_t size() const { return factories.size(); }

    // The complete table of element names the game knows, in registration order (117
    // names). Elements whose behaviour is not built yet have no factory yet.
    static const std::vector<std::string>& elementNames();

private:
    std::map<StringHash, Factory> factories;
};

// Registers every element behaviour that is built. Called once at start-up (and by tests);
// calling it again only replaces the same factories.
void registerElementBehaviours();
