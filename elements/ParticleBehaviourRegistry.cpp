/*
 * Hands out the one registry, built on first use, and makes a behaviour by looking up the
 * descriptor's type.
 */
#include "elements/ParticleBehaviourRegistry.h"

#include "elements/ParticleBehaviour.h"
#include "world/ParticleDescriptor.h"

ParticleBehaviourRegistry* ParticleBehaviourRegistry::getInstance()
{
    static ParticleBehaviourRegistry registry;
    return &registry;
}

ParticleBehaviour* ParticleBehaviourRegistry::create(const ParticleDescriptor& descriptor) const
{
    return create(descriptor.type);
}
