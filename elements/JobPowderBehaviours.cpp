/*
 * Lets job grains fall row by row until they are blocked or too old. Ageing is left to the
 * embedded LifetimeBehaviour, which setup gives a random lifetime and update runs before any
 * falling. Because that call can remove the grain, the rest of the step depends on checks made
 * right after it.
 */
#include "elements/JobPowderBehaviours.h"

#include "elements/ParticleBehaviourRegistry.h"
#include "fields/FieldTable.h"
#include "foundation/Random.h"
#include "world/Particle.h"
#include "world/ParticleGrid.h"

namespace {

// The bounds of a grain's life, read from the tweaks by the first grain of the program run.
bool boundsRead = false;
// Shared by all grains; they hold 0 until the first setup fills them.
float minLifetime = 0.0f;
float maxLifetime = 0.0f;

} // namespace

const std::vector<std::string>& jobPowderNames()
{
    static const std::vector<std::string> names = {"WalkPowder",    "StopPowder",  "ExplodePowder", "DigBelowPowder",
                                                   "DigSidePowder", "FloatPowder", "ClimbPowder",   "BuildPowder"};
    return names;
}

void JobPowderBehaviour::configure(const StringHash&)
{
    setup();
}

void JobPowderBehaviour::setup()
{
    if (!boundsRead) {
        boundsRead = true;
        minLifetime = tweak(Tweak::JobPowderMinLifetime);
        maxLifetime = tweak(Tweak::JobPowderMaxLifetime);
    }
    // The embedded behaviour compares its own owner with the particle in the grid, so it must be
    // told which grain it ages.
    lifetime.setOwner(owner);
    lifetime.setRandomLifetime(minLifetime, maxLifetime);
}

bool JobPowderBehaviour::update()
{
    // Kept in locals because lifetime.update() may remove the grain together with this object;
    // members must not be read until the grain is known to be still there.
    Particle* grain = owner;
    ParticleGrid* grid = getGrid();
    lifetime.setOwner(grain);
    lifetime.update();
    // Its time was up: the grain and this behaviour are gone.
    if (!grain->hasType() || grid == nullptr) return false;
    // An expired lifetime sets its timer equal to the lifetime, so only a strictly greater
    // lifetime lets the grain go on.
    if (!(lifetime.getLifetime() > lifetime.getTimer())) return false;
    const uint32_t x = grain->cell.x;
    const uint32_t y = grain->cell.y;
    // The test for y > 0 comes first because y is unsigned: 0 - 1 would wrap to 4294967295.
    if (y > 0 && grid->isInside(x, y - 1) && grid->getParticle(x, y - 1) == nullptr) {
        const float dx = qz::tools::rand() < 16383 ? 1.0f : -1.0f;
        // If the diagonal move fails, the grain drops straight into the cell just found empty.
        if (!grid->moveParticleBy(grain, dx, -1.0f)) grid->moveParticleBy(grain, 0.0f, -1.0f);
    } else {
        grid->removeParticle(grain);
    }
    return false;
}

const FieldTable* JobPowderBehaviour::fieldTable() const
{
    static const FieldTable table =
        FieldTable::of<JobPowderBehaviour>(field::nested("lifetime", &JobPowderBehaviour::lifetime));
    return &table;
}

void registerJobPowderBehaviours()
{
    ParticleBehaviourRegistry* r = ParticleBehaviourRegistry::getInstance();
    for (const std::string& name : jobPowderNames()) r->registerFactory(name, [] { return new JobPowderBehaviour(); });
}
