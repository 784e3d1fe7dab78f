/*
 * Builds the ghost house over two steps and tidies up after it. Three flags drive update: the
 * first step only clears the box, the next one walls it and adds the ghosts, and a house with all
 * flags set does nothing more. The clearing, walling and unwalling share one cell walk, so they
 * agree on which cells make up the box. Detaching undoes the wall but leaves the ghosts and the
 * carved cells as they are.
 */
#include "components/maze/Component_GhostHouse.h"

#include <cmath>

#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "fields/EnginePropertyCodecs.h"
#include "fields/FieldTable.h"
#include "world/GameBoard.h"
#include "world/Particle.h"
#include "world/ParticleGrid.h"

namespace {

const StringHash kGhostHouseInvisible("Invisible");

// The cells of the house box: [ceil(x) + left, ceil(x) + w) x [ceil(y) + below, ceil(y) + h),
// those on the board only.
template <class Visit>
void forHouseCells(const Entity& house, ParticleGrid& grid, int extraLeft, int extraBelow, Visit visit)
{
    // A house at x 4.5 with width 8 covers columns 5 to 12; an extraLeft of 1 makes that 4 to 12.
    // The size is truncated, the corner rounded up.
    const int sx = static_cast<int>(std::ceil(house.x));
    const int sy = static_cast<int>(std::ceil(house.y));
    const int w = static_cast<int>(house.width);
    const int h = static_cast<int>(house.height);
    for (int b = sy - extraBelow; b < sy + h; ++b) {
        for (int a = sx - extraLeft; a < sx + w; ++a) {
            if (a < 0 || b < 0 || !grid.isInside(static_cast<uint32_t>(a), static_cast<uint32_t>(b))) continue;
            visit(static_cast<uint32_t>(a), static_cast<uint32_t>(b));
        }
    }
}

} // namespace

// A copy takes over areaCleared and ghostAdded, so it neither carves again nor creates a second
// set of ghosts.
const FieldTable* Component_GhostHouse::fieldTable() const
{
    using C = Component_GhostHouse;
    // A copied house walls its own box on its next step.
    static const FieldTable table =
        FieldTable::of<C>(field::saved("areaCleared", &C::areaCleared, false),
                          field::saved("invisibleWallPlaced", &C::invisibleWallPlaced, false).notCopied(),
                          field::saved("ghostAdded", &C::ghostAdded, false),
                          field::saved("rallyPoint", &C::rallyPoint, cocos2d::Vec2(0.0f, 0.0f)));
    return &table;
}

void Component_GhostHouse::onAttach()
{
    Component::onAttach();
    areaCleared = invisibleWallPlaced = ghostAdded = false;
    rallyPoint = cocos2d::Vec2(0.0f, 0.0f);
}

void Component_GhostHouse::update(float)
{
    if (owner == nullptr || getBoard() == nullptr) return;
    if (!areaCleared) {
        clearArea();
        // Ending the step here keeps the wall and the ghosts out until the step after the removal
        // requests.
        return;
    }
    if (!invisibleWallPlaced) placeInvisibleWall();
    if (!ghostAdded) addGhosts();
}

void Component_GhostHouse::onDetach()
{
    Component::onDetach();
    if (invisibleWallPlaced) removeInvisibleWall();
}

void Component_GhostHouse::clearArea()
{
    // The flag is set before the grid is looked up, so a house without a grid does not try again.
    areaCleared = true;
    ParticleGrid* grid = getBoard() != nullptr ? getBoard()->getGrid() : nullptr;
    if (grid == nullptr) return;
    // The owner lies in its own box and must be skipped. The wider margin applies to entities
    // only; the particles of the extra column and row stay.
    forHouseCells(*owner, *grid, 1, 1, [&](uint32_t a, uint32_t b) {
        // A copy of the list: a removal request may change the cell's entities.
        const std::vector<Entity*> there = grid->getEntitiesAt(a, b);
        for (Entity* entity : there)
            if (entity != owner) entity->requestRemoval(static_cast<int32_t>(a), static_cast<int32_t>(b));
    });
    forHouseCells(*owner, *grid, 0, 0, [&](uint32_t a, uint32_t b) { grid->removeParticleAt(a, b); });
}

void Component_GhostHouse::placeInvisibleWall()
{
    invisibleWallPlaced = true;
    ParticleGrid* grid = getBoard() != nullptr ? getBoard()->getGrid() : nullptr;
    if (grid == nullptr) return;
    forHouseCells(*owner, *grid, 0, 0, [&](uint32_t a, uint32_t b) {
        // Only empty cells are filled, so a particle that is already there is kept.
        if (grid->getParticle(a, b) == nullptr) grid->addParticle(a, b, kGhostHouseInvisible);
    });
}

void Component_GhostHouse::removeInvisibleWall()
{
    invisibleWallPlaced = false;
    GameBoard* board = owner != nullptr ? owner->getBoard() : nullptr;
    ParticleGrid* grid = board != nullptr ? board->getGrid() : nullptr;
    if (grid == nullptr) return;
    forHouseCells(*owner, *grid, 0, 0, [&](uint32_t a, uint32_t b) {
        Particle* particle = grid->getParticle(a, b);
        // The type test spares other particles that have come into the box since.
        if (particle != nullptr && particle->getType() == kGhostHouseInvisible) grid->removeParticle(particle);
    });
}

void Component_GhostHouse::addGhosts()
{
    ghostAdded = true;
    const float cx = owner->x + owner->width / 2.0f;
    const float cyIn = owner->y + owner->height / 2.0f - 1.0f;
    // Each ghost is created on the centre line and shifted afterwards, because its width is known
    // only once it exists. With centre 14 and ghosts 2 wide, the upper one and Pinky land at x 13,
    // Inky at 11 and Clyde at 15.
    if (Entity* blinky = createAnnouncedEntity("BlinkyGhost", cx, owner->y + owner->height)) {
        blinky->x -= blinky->width / 2.0f;
        rallyPoint = cocos2d::Vec2(blinky->x, blinky->y);
    }
    if (Entity* pinky = createAnnouncedEntity("PinkyGhost", cx, cyIn)) pinky->x -= pinky->width / 2.0f;
    if (Entity* inky = createAnnouncedEntity("InkyGhost", cx, cyIn)) inky->x -= inky->width * 1.5f;
    if (Entity* clyde = createAnnouncedEntity("ClydeGhost", cx, cyIn)) clyde->x += clyde->width / 2.0f;
}
