/*
 * Keeps an entity's footprint in the particle grid in step with its position. update compares the
 * current cell with the last one and, when they differ, takes the old particles away and places
 * new ones; both passes walk the cells through forEachStampedCell. Removal has to visit the same
 * cells as placement did, so the old position and the flip used are remembered. The removed flag
 * ends the cycle: once it is set, placeParticles does nothing.
 */
#include "components/body/Component_Solid.h"

#include <cmath>

#include "components/body/BodyComponents.h"
#include "components/body/GridStamp.h"
#include "elements/InertBehaviours.h"
#include "entities/Component_Render.h"
#include "entities/Entity.h"
#include "fields/FieldTable.h"
#include "pictures/PFG.h"
#include "world/Particle.h"
#include "world/ParticleDescriptor.h"
#include "world/ParticleGrid.h"

namespace {

// The whole cells an entity size covers, kept within what a board can hold.
int32_t ceilSize(float size)
{
    // The negated test also sends NaN to 0, and the cap is applied before the cast so the result
    // fits; 2.1 becomes 3.
    if (!(size > 0.0f)) return 0;
    return static_cast<int32_t>(std::ceil(std::min(size, 65536.0f)));
}

bool isElement(const Particle* particle, const StringHash& element)
{
    return particle != nullptr && particle->getDescriptor() != nullptr && particle->getDescriptor()->type == element;
}

} // namespace

const FieldTable* Component_Solid::fieldTable() const
{
    static const FieldTable table = FieldTable::of<Component_Solid>(
        field::saved("particlesPlaced", &Component_Solid::particlesPlaced, false),
        field::saved("particlesWerePlacedFlipped", &Component_Solid::particlesWerePlacedFlipped, false),
        field::saved("lastPositionX", &Component_Solid::lastPositionX, 0),
        field::saved("lastPositionY", &Component_Solid::lastPositionY, 0),
        field::saved("removed", &Component_Solid::removed, false),
        field::saved("shapeID", &Component_Solid::shapeID, StringHash(""))
            .writtenWhen([](const Component_Solid& solid) { return !solid.shapeID.text().empty(); }));
    return &table;
}

void Component_Solid::onAttach()
{
    Component::onAttach();
    particlesPlaced = particlesWerePlacedFlipped = removed = false;
    lastPositionX = lastPositionY = -1;
    shapeID = StringHash("");
    if (owner == nullptr) return;
    owner->addListener(this, entity_events::Removed);
    owner->addListener(this, entity_events::Burning);
}

bool Component_Solid::isStampedElement(const Particle* particle)
{
    return isElement(particle, body_names::Solid) || isElement(particle, body_names::Invisible);
}

template <class Visit>
void Component_Solid::forEachStampedCell(int32_t originX, int32_t originY, bool flipped, bool& shapeMode,
                                         Visit visit) const
{
    // Set before the first visit, so a visitor that captured the same variable can read the mode,
    // as removeParticles does.
    shapeMode = !shapeID.text().empty();
    if (shapeMode) {
        // With no Shape of that name nothing is stamped.
        if (const Component_Shape* shape = Component_Shape::getShape(*owner, shapeID))
            gridstamp::forEachShapeCell(*shape, flipped, originX, originY,
                                        [&visit](int32_t x, int32_t y, int32_t, int32_t) { visit(x, y); });
        return;
    }
    const int32_t w = ceilSize(owner->width), h = ceilSize(owner->height);
    const auto* render = dynamic_cast<const Component_Render*>(owner->getComponent(body_names::Render));
    const PFG* sheet = render != nullptr ? render->getSheet() : nullptr;
    if (sheet != nullptr && sheet->hasFrame(body_names::Collision)) {
        const PFGFrame& outline = *sheet->getFrame(body_names::Collision);
        // Frame pixels per cell; above scale 1 this is 0 and every cell reads the first pixel.
        const float perCell = 1.0f / render->scale;
        // At scale 0.5 the step is 2 and cell (3, 1) reads pixel (6, 2). Ratios that are negative
        // or too large for the cast fall back to 0.
        const int32_t step = perCell >= 0.0f && perCell < 65536.0f ? static_cast<int32_t>(perCell) : 0;
        // Samples beyond the frame count as transparent and stamp nothing. When flipped, a box 4
        // wide puts column 0 at originX + 3.
        for (int32_t x = 0; x < w; ++x)
            for (int32_t y = 0; y < h; ++y)
                if (Component_Shape::isFramePixelSet(outline, x * step, y * step))
                    visit(originX + (flipped ? w - 1 - x : x), originY + y);
        return;
    }
    for (int32_t x = 0; x < w; ++x)
        for (int32_t y = 0; y < h; ++y) visit(originX + x, originY + y);
}

void Component_Solid::placeParticles()
{
    if (particlesPlaced || removed || owner == nullptr) return;
    particlesPlaced = true;
    int32_t originX = 0, originY = 0;
    owner->getCellPosition(originX, originY);
    // The entity may turn before the particles are taken away, so the flip used now is stored for
    // removeParticles.
    particlesWerePlacedFlipped = gridstamp::isFlipped(*owner);
    ParticleGrid* grid = gridstamp::gridOf(*owner);
    if (grid == nullptr) return;
    bool shapeMode = false;
    forEachStampedCell(originX, originY, particlesWerePlacedFlipped, shapeMode, [&](int32_t x, int32_t y) {
        Particle* particle = gridstamp::place(*grid, x, y, body_names::Solid);
        // Cells that are occupied or outside the grid yield null and are left as they are.
        if (particle == nullptr) return;
        if (auto* stamp = dynamic_cast<SolidBehaviour*>(particle->getBehaviour())) stamp->placedBy = owner;
    });
}

void Component_Solid::removeParticles()
{
    if (!particlesPlaced || owner == nullptr) return;
    particlesPlaced = false;
    ParticleGrid* grid = gridstamp::gridOf(*owner);
    if (grid == nullptr) return;
    bool shapeMode = false;
    // Uses the cell stored by update, since the entity has already moved on when this is called
    // from there.
    forEachStampedCell(lastPositionX, lastPositionY, particlesWerePlacedFlipped, shapeMode, [&](int32_t x, int32_t y) {
        Particle* particle = gridstamp::read(*grid, x, y);
        // The cell may hold something else by now, so the element is checked first; a shape takes
        // back only Solid, while the other modes take Invisible too.
        if (shapeMode ? isElement(particle, body_names::Solid) : isStampedElement(particle))
            grid->removeParticle(particle);
    });
}

void Component_Solid::update(float)
{
    if (owner == nullptr) return;
    int32_t cx = 0, cy = 0;
    owner->getCellPosition(cx, cy);
    if (particlesPlaced) {
        if (cx == lastPositionX && cy == lastPositionY) return;
        removeParticles();
    }
    placeParticles();
    lastPositionX = cx;
    lastPositionY = cy;
}

void Component_Solid::onEntityEvent(const EntityEvent& event)
{
    if (!event.is(entity_events::Removed) && !event.is(entity_events::Burning)) return;
    removeParticles();
    // This also stops a later applyEdits on the shape from stamping again.
    removed = true;
}
