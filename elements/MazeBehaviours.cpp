/*
 * Chooses the texture of maze walls and paths from their eight neighbours, and offers cell tests
 * for obstacles and ground. Both kinds retile on update and after a move: placed confirms the
 * particle is in its cell, neighbourhoodMask packs the neighbours into a byte, and showPair uses
 * that byte as an index into the element's textures. Walls count neighbours of their own type,
 * paths count any particle. Only the wall keeps its index and saves it; the path computes it
 * afresh.
 */
#include "elements/MazeBehaviours.h"

#include "elements/ParticleBehaviourRegistry.h"
#include "fields/FieldTable.h"
#include "foundation/Log.h"
#include "world/Particle.h"
#include "world/ParticleDescriptor.h"
#include "world/ParticleGrid.h"

namespace {

// The neighbours in mask bit order.
constexpr int32_t kMaskOrder[8][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}, {1, -1}, {1, 1}, {-1, 1}, {-1, -1}};

// Compares element types, not behaviours: walls of two different types share a behaviour class but
// do not join up.
bool sameElement(const Particle* self, const Particle* other)
{
    return other != nullptr && other->descriptor != nullptr && self->descriptor != nullptr &&
           other->descriptor->type == self->descriptor->type;
}

// Takes the unused first particle so that it fits the same function pointer as sameElement.
bool occupied(const Particle*, const Particle* other)
{
    return other != nullptr;
}

void showPair(Particle* owner, size_t index)
{
    if (owner == nullptr || owner->descriptor == nullptr) return;
    const auto& pairs = owner->descriptor->textureIndexes;
    // An index beyond the element's table leaves the present texture in place.
    if (index < pairs.size()) owner->setTextureIndexes(pairs[index]);
}

const ParticleGrid* gridOf(const Particle* owner)
{
    return owner != nullptr ? owner->getGrid() : nullptr;
}

// Guards against reading the neighbours of a cell that the particle no longer holds, or that lies
// outside the grid.
bool placed(const Particle* owner)
{
    const ParticleGrid* grid = gridOf(owner);
    return grid != nullptr && grid->isInside(owner->cell.x, owner->cell.y) &&
           grid->getParticle(owner->cell.x, owner->cell.y) == owner;
}

} // namespace

// The bit order must match the order of the element's textures. Matches below (bit 0), to the
// right (bit 1) and diagonally below right (bit 4) give 1 + 2 + 16 = 19.
uint8_t neighbourhoodMask(const ParticleGrid& grid, uint32_t x, uint32_t y,
                          bool (*matches)(const Particle*, const Particle*), const Particle* self)
{
    uint8_t mask = 0;
    for (int bit = 0; bit < 8; ++bit) {
        // Adding the cast -1 wraps round to a subtraction. At column 0 it yields 4294967295, so
        // getParticle is asked about cells off the grid at the edges.
        const uint32_t nx = x + static_cast<uint32_t>(kMaskOrder[bit][0]);
        const uint32_t ny = y + static_cast<uint32_t>(kMaskOrder[bit][1]);
        if (matches(self, grid.getParticle(nx, ny))) mask = static_cast<uint8_t>(mask | (1u << bit));
    }
    return mask;
}

// --- Walls ------------------------------------------------------------------------------------

void PacmanGridBehaviour::retile()
{
    // While the particle is out of the grid, the last index and texture stay.
    if (!placed(owner)) return;
    textureIndex = neighbourhoodMask(*gridOf(owner), owner->cell.x, owner->cell.y, sameElement, owner);
    showTile();
}

void PacmanGridBehaviour::showTile()
{
    showPair(owner, static_cast<size_t>(textureIndex));
}

bool PacmanGridBehaviour::update()
{
    retile();
    return true;
}

void PacmanGridBehaviour::onMoved(const Vec2f&, const Vec2f&)
{
    // The positions passed in are not needed, as the owner's cell is read instead.
    retile();
}

const FieldTable* PacmanGridBehaviour::fieldTable() const
{
    using P = PacmanGridBehaviour;
    // The tile is shown at once on loading; an index the element has no tile for shows tile 0.
    static const FieldTable table =
        FieldTable::of<P>(field::saved("_textureIndex", &P::textureIndex, 0).afterRead([](P& grid) {
            const Particle* owner = grid.owner;
            // With no owner or descriptor the count is 0, so whatever index was read falls back to
            // 0 and showTile then changes nothing.
            const size_t tiles =
                owner != nullptr && owner->descriptor != nullptr ? owner->descriptor->textureIndexes.size() : 0;
            // With 16 tiles, indexes 0 to 15 are kept and 16 becomes 0. The sign is tested first
            // because a negative number would turn huge in the cast.
            if (grid.textureIndex < 0 || static_cast<size_t>(grid.textureIndex) >= tiles) {
                qz::tools::log("[PacmanGridBehaviour] no tile %d: tile 0 is shown", grid.textureIndex);
                grid.textureIndex = 0;
            }
            grid.showTile();
        }));
    return &table;
}

// --- Paths ------------------------------------------------------------------------------------

void PacmanPathBehaviour::retile()
{
    if (!placed(owner)) return;
    showPair(owner, neighbourhoodMask(*gridOf(owner), owner->cell.x, owner->cell.y, occupied, owner));
}

bool PacmanPathBehaviour::update()
{
    retile();
    return true;
}

void PacmanPathBehaviour::onMoved(const Vec2f&, const Vec2f&)
{
    retile();
}

// --- Cell tests -------------------------------------------------------------------------------

bool isHardObstacle(const Particle* particle)
{
    static const ElementTypes hard = {"Void", "Wall", "Outside"};
    // An empty cell is no obstacle, and neither is a particle without a descriptor.
    return particle != nullptr && particle->descriptor != nullptr && hard.count(particle->descriptor->type) != 0;
}

bool isSolidGround(const Particle* particle)
{
    // Ruled out by type, in addition to the elements ruled out by their fluid or gas property.
    static const ElementTypes airy = {"Smoke", "Fire", "Steam"};
    // Ground needs a particle with a known element: an empty cell does not count.
    if (particle == nullptr || particle->descriptor == nullptr) return false;
    const ParticleDescriptor& element = *particle->descriptor;
    if (element.hasProperty(ElementProperty::Fluid) || element.hasProperty(ElementProperty::Gas)) return false;
    return airy.count(element.type) == 0;
}

const std::vector<std::string>& mazeWallNames()
{
    static const std::vector<std::string> walls = {"PacmanGrid",  "PacmanGrid2", "PacmanGrid3", "PacmanGrid4",
                                                   "PacmanGrid5", "PacmanGrid6", "PacmanGrid7", "PacmanGrid8",
                                                   "PacmanGrid9", "PacmanGrid10"};
    return walls;
}

void registerMazeBehaviours()
{
    ParticleBehaviourRegistry* r = ParticleBehaviourRegistry::getInstance();
    // All ten names get the same behaviour; what differs is the element type that sameElement
    // compares and the textures in the descriptor.
    for (const std::string& name : mazeWallNames()) r->registerFactory(name, [] { return new PacmanGridBehaviour(); });
    r->registerFactory("PacmanPath", [] { return new PacmanPathBehaviour(); });
}
