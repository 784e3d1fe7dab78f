#pragma once

#include <cstdint>
#include <string>

#include "entities/Entity.h"
#include "foundation/Random.h"
#include "foundation/StringHash.h"
#include "world/Particle.h"
#include "world/ParticleDescriptor.h"
#include "world/ParticleGrid.h"

// Small helpers the creature brains share: a typed lookup of one of the entity's components,
// the uniform draws the brains compare their chances with, and the box centres they measure.
namespace creatures {

template <class T>
T* part(const Entity* entity, const StringHash& name)
{
    return entity != nullptr ? dynamic_cast<T*>(entity->getComponent(name)) : nullptr;
}

// A fresh r / 32767 (0 to 1 inclusive).
inline float uniform()
{
    return static_cast<float>(qz::tools::rand()) / static_cast<float>(qz::tools::RAND_MAX_VALUE);
}

// A fresh r < 16383: true slightly less often than half the time.
inline bool coinToss()
{
    return qz::tools::rand() < 16383;
}

// A chance c succeeds when c > u for a fresh u.
inline bool chance(float c)
{
    return c > uniform();
}

// Entity box centres.
inline float centreX(const Entity& e)
{
    return e.x + e.width * 0.5f;
}
inline float centreY(const Entity& e)
{
    return e.y + e.height * 0.5f;
}

// The particle of a cell: null when empty, the grid's Outside particle beyond its edges
// (negative coordinates included).
inline Particle* cellAt(const ParticleGrid* grid, int32_t x, int32_t y)
{
    if (grid == nullptr) return nullptr;
    return grid->getParticle(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
}

inline bool hasElementProperty(const Particle* particle, uint8_t property)
{
    const ParticleDescriptor* element = particle != nullptr ? particle->getDescriptor() : nullptr;
    return element != nullptr && element->hasProperty(property);
}

// A particle whose element is neither "Fluid" nor "Gas" (the Outside particle counts).
inline bool isFirmCell(const Particle* particle)
{
    return particle != nullptr && !hasElementProperty(particle, ElementProperty::Fluid) &&
           !hasElementProperty(particle, ElementProperty::Gas);
}

} // namespace creatures
