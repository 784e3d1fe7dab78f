/*
 * Ties an entity to a shape of "Anchor" particles in the grid, so that the entity follows when
 * those particles are moved. The first step places the shape and records each particle with its
 * offset from the entity's cell; later steps compare the particles' cells with those offsets and
 * shift the entity by the difference. The two record lists run in parallel and must be changed
 * together. A Removed or Burning event takes the particles out and stops further placing.
 */
#include "components/body/Component_Anchor.h"

#include <functional>

#include "components/body/BodyComponents.h"
#include "components/body/GridStamp.h"
#include "entities/Entity.h"
#include "fields/FieldTable.h"
#include "world/Particle.h"
#include "world/ParticleDescriptor.h"
#include "world/ParticleGrid.h"

const FieldTable* Component_Anchor::fieldTable() const
{
    using A = Component_Anchor;
    // A copy places or takes away its own particles (the last step), so the placement state
    // is not copied as it stands.
    static const FieldTable table = FieldTable::of<A>(
        field::saved("particlesPlaced", &A::particlesPlaced, false).notCopied(),
        field::saved("particlesWerePlacedFlipped", &A::particlesWerePlacedFlipped, false).notCopied(),
        field::saved("lastPositionX", &A::lastPositionX, 0).notCopied(),
        field::saved("lastPositionY", &A::lastPositionY, 0).notCopied(), field::saved("removed", &A::removed, false),
        field::saved("shapeID", &A::shapeID, StringHash("")).writtenWhen([](const A& anchor) {
            return !anchor.shapeID.text().empty();
        }),
        field::copiedBy<A>([](const A& from, A& to) {
            // Neither list is copied, since the recorded pointers belong to the source's
            // particles. When both sides are placed, or neither is, the target keeps its own state
            // and last position.
            const auto takeLastPosition = [&from, &to] {
                to.lastPositionX = from.lastPositionX;
                to.lastPositionY = from.lastPositionY;
            };
            if (from.removed) {
                takeLastPosition();
            } else if (!from.particlesPlaced && to.particlesPlaced) {
                to.removeParticles();
                takeLastPosition();
            } else if (from.particlesPlaced && !to.particlesPlaced) {
                takeLastPosition();
                // Places around the target's own current cell, not the position just taken over;
                // the next step brings the last position up to date if they differ.
                to.placeParticles();
            }
        }));
    return &table;
}

bool Component_Anchor::deserialize(const qz::tools::JSONNode* json)
{
    // On failure the lists stay as they were. On success, a true particlesPlaced with an empty
    // list is what makes update reclaim the particles.
    if (!Component::deserialize(json)) return false;
    // The particles are saved with the grid: a placed anchor adopts them at its first step.
    placedParticles.clear();
    placedOffsets.clear();
    return true;
}

void Component_Anchor::onAttach()
{
    Component::onAttach();
    particlesPlaced = particlesWerePlacedFlipped = removed = false;
    lastPositionX = lastPositionY = -1;
    shapeID = StringHash("");
    placedParticles.clear();
    placedOffsets.clear();
    if (owner == nullptr) return;
    owner->addListener(this, entity_events::Removed);
    owner->addListener(this, entity_events::Burning);
}

// A particle that has moved still counts, because its own current cell is looked up and must point
// back to the same record. The bounds test has to come before the grid is read.
bool Component_Anchor::isStillPlaced(const Particle* particle) const
{
    ParticleGrid* grid = owner != nullptr ? gridstamp::gridOf(*owner) : nullptr;
    if (grid == nullptr || particle == nullptr || particle->getDescriptor() == nullptr) return false;
    if (particle->getDescriptor()->type != body_names::Anchor) return false;
    return grid->isInside(particle->cell.x, particle->cell.y) &&
           grid->getParticle(particle->cell.x, particle->cell.y) == particle;
}

void Component_Anchor::recordShapeCells(const std::function<Particle*(ParticleGrid&, int32_t, int32_t)>& take)
{
    // Set before the checks below, so an anchor without a shape or grid also counts as placed,
    // with empty lists. Callers must have tested owner first.
    particlesPlaced = true;
    particlesWerePlacedFlipped = gridstamp::isFlipped(*owner);
    if (shapeID.text().empty()) return;
    ParticleGrid* grid = gridstamp::gridOf(*owner);
    const Component_Shape* shape = Component_Shape::getShape(*owner, shapeID);
    if (grid == nullptr || shape == nullptr) return;
    int32_t originX = 0, originY = 0;
    owner->getCellPosition(originX, originY);
    gridstamp::forEachShapeCell(*shape, particlesWerePlacedFlipped, originX, originY,
                                [&](int32_t x, int32_t y, int32_t offsetX, int32_t offsetY) {
                                    Particle* particle = take(*grid, x, y);
                                    if (particle == nullptr) return;
                                    placedParticles.push_back(particle);
                                    placedOffsets.emplace_back(offsetX, offsetY);
                                });
}

void Component_Anchor::placeParticles()
{
    if (particlesPlaced || removed || owner == nullptr) return;
    recordShapeCells(
        [](ParticleGrid& grid, int32_t x, int32_t y) { return gridstamp::place(grid, x, y, body_names::Anchor); });
}

// Rebuilds the lists from what already lies under the shape, without placing anything. If no cell
// matches, the lists stay empty and the next step tries again.
void Component_Anchor::reclaimParticles()
{
    if (removed || owner == nullptr) return;
    placedParticles.clear();
    placedOffsets.clear();
    recordShapeCells([this](ParticleGrid& grid, int32_t x, int32_t y) -> Particle* {
        Particle* particle = gridstamp::read(grid, x, y);
        return particle != grid.getOutside() && isStillPlaced(particle) ? particle : nullptr;
    });
}

void Component_Anchor::removeParticles()
{
    if (!particlesPlaced || removed || owner == nullptr) return;
    ParticleGrid* grid = gridstamp::gridOf(*owner);
    // Only records the grid still holds as ours: a reused record belongs to someone else now.
    for (Particle* particle : placedParticles)
        if (grid != nullptr && isStillPlaced(particle)) grid->removeParticle(particle);
    placedParticles.clear();
    placedOffsets.clear();
    particlesPlaced = false;
}

// Returns the first non-zero shift found, dropping lost particles on the way. With last position
// (10, 5), offset (2, 1) and the particle now at (13, 6), the result is (1, 0).
Component_Shape::Offset Component_Anchor::getDisplacement()
{
    std::size_t i = 0;
    while (i < placedParticles.size()) {
        const Particle* particle = placedParticles[i];
        if (!isStillPlaced(particle)) {
            // The next entry slides into index i, so i is not advanced here.
            placedParticles.erase(placedParticles.begin() + static_cast<std::ptrdiff_t>(i));
            placedOffsets.erase(placedOffsets.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        const Component_Shape::Offset d(static_cast<int32_t>(particle->cell.x) - lastPositionX - placedOffsets[i].x,
                                        static_cast<int32_t>(particle->cell.y) - lastPositionY - placedOffsets[i].y);
        if (d.x != 0 || d.y != 0) return d;
        ++i;
    }
    return Component_Shape::Offset(0, 0);
}

void Component_Anchor::update(float)
{
    if (owner == nullptr) return;
    int32_t cx = 0, cy = 0;
    owner->getCellPosition(cx, cy);
    if (particlesPlaced && placedParticles.empty()) {
        reclaimParticles();
        lastPositionX = cx;
        lastPositionY = cy;
        return;
    }
    const bool moved = !particlesPlaced || cx != lastPositionX || cy != lastPositionY;
    Component_Shape::Offset d(0, 0);
    if (!moved) {
        d = getDisplacement();
        if (d.x == 0 && d.y == 0) return;
    }
    if (!particlesPlaced) {
        placeParticles();
    } else {
        // If the entity itself moved, d is still zero and only the last position changes. Moved
        // from x 10 to 12 with a particle resting at 12 and offset 2, the next step gets 12 - 12 -
        // 2 = -2 and pulls the entity back to 10.
        owner->setPosition(owner->x + static_cast<float>(d.x), owner->y + static_cast<float>(d.y));
    }
    owner->getCellPosition(lastPositionX, lastPositionY);
}

void Component_Anchor::onEntityEvent(const EntityEvent& event)
{
    if (!event.is(entity_events::Removed) && !event.is(entity_events::Burning)) return;
    // Must come before the flag is set, because removeParticles returns at once when removed is
    // true.
    removeParticles();
    removed = true;
}
