/*
 * Small helpers that reach the grid through the entity's manager and convert signed cell
 * coordinates for it.
 */
#include "components/body/GridStamp.h"

#include "components/body/BodyComponents.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "world/ParticleGrid.h"

namespace gridstamp {

ParticleGrid* gridOf(const Entity& entity)
{
    EntityManager* manager = entity.getManager();
    return manager != nullptr ? manager->getGrid() : nullptr;
}

bool isFlipped(const Entity& entity)
{
    // An entity without a Render component, or with one that is not Flippable, counts as
    // unflipped.
    const auto* render = dynamic_cast<const Flippable*>(entity.getComponent(body_names::Render));
    return render != nullptr && render->getFlipX();
}

Particle* place(ParticleGrid& grid, int32_t x, int32_t y, const StringHash& element)
{
    // Negatives are rejected before the cast, where -1 would become 4294967295.
    if (x < 0 || y < 0 || !grid.isInside(static_cast<uint32_t>(x), static_cast<uint32_t>(y))) return nullptr;
    return grid.addParticle(static_cast<uint32_t>(x), static_cast<uint32_t>(y), element);
}

Particle* read(const ParticleGrid& grid, int32_t x, int32_t y)
{
    return grid.getParticle(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
}

} // namespace gridstamp
