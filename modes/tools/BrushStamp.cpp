/*
 * Turns a board point and a brush size into cell changes on the board's grid. A caller takes the
 * centre from centreOf() and passes it with the same size to paint(), erase() or
 * requestMazeRemovals(). The first two walk the disc through forEachCell(), while the maze pass
 * walks its own wider square. No state is kept between stamps except the list of maze tile names.
 */
#include "modes/tools/BrushStamp.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "elements/MazeBehaviours.h"
#include "entities/EntityManager.h"
#include "world/ColorPaletteDepot.h"
#include "world/GameBoard.h"
#include "world/Particle.h"
#include "world/ParticleGrid.h"

namespace {

const StringHash kColor("Color");

} // namespace

ParticleColor BrushStamp::paletteColor()
{
    const ColorPaletteDepot::Color4& c = ColorPaletteDepot::getInstance().currentColor;
    ParticleColor color;
    color.r = c[0];
    color.g = c[1];
    color.b = c[2];
    color.a = c[3];
    return color;
}

bool BrushStamp::holdsElement(const Particle& particle, const StringHash& element)
{
    if (particle.getType() != element) {
        return false;
    }
    // For other elements the type alone decides; a "Color" particle of another colour still counts
    // as different, so it can be repainted.
    return element != kColor || particle.color == paletteColor();
}

BrushStamp::Centre BrushStamp::centreOf(const qz::tools::Vector2<float>& point, uint32_t size)
{
    // An even footprint has no middle cell, so the half-cell shift picks the nearest cell corner.
    // With size 2, x = 3.6 gives centre 4 and columns 3 and 4; x = 3.4 gives centre 3 and columns
    // 2 and 3.
    const float shift = size % 2 == 0 ? 0.5f : 0.0f;
    return Centre{static_cast<int64_t>(std::floor(point.x + shift)), static_cast<int64_t>(std::floor(point.y + shift))};
}

bool BrushStamp::isMazeTile(const StringHash& element)
{
    // Built on the first call and kept, as this test runs for occupied cells inside the paint
    // loop.
    static const std::vector<StringHash> tiles(mazeWallNames().begin(), mazeWallNames().end());
    return std::find(tiles.begin(), tiles.end(), element) != tiles.end();
}

void BrushStamp::paint(GameBoard& board, const StringHash& element, const Centre& c, uint32_t size, MazeTiles maze)
{
    ParticleGrid* grid = board.getGrid();
    if (grid == nullptr) {
        return;
    }
    if (element == kColor) {
        const ParticleColor color = paletteColor();
        forEachCell(c, size, grid->getWidth(), grid->getHeight(), [grid, &color](uint32_t x, uint32_t y) {
            Particle* particle = grid->getParticle(x, y);
            if (particle == nullptr) {
                // A new particle goes on to the colouring step below, which is skipped if none
                // could be added.
                particle = grid->addParticle(x, y, kColor);
            } else if (particle->getType() != kColor) {
                return;
            }
            if (particle != nullptr) {
                particle->setColor(color);
            }
        });
        return;
    }
    // Both conditions are the same for the whole stamp, so they are settled once; the loop then
    // looks at the type of the occupant alone.
    const bool convertTiles = maze == MazeTiles::Convert && isMazeTile(element);
    forEachCell(c, size, grid->getWidth(), grid->getHeight(), [grid, &element, convertTiles](uint32_t x, uint32_t y) {
        Particle* particle = grid->getParticle(x, y);
        if (particle == nullptr) {
            grid->addParticle(x, y, element);
        } else if (convertTiles && isMazeTile(particle->getType()) && particle->getType() != element) {
            grid->convertParticle(particle, element);
        }
    });
}

void BrushStamp::erase(GameBoard& board, const Centre& c, uint32_t size)
{
    ParticleGrid* grid = board.getGrid();
    EntityManager* entities = board.getEntityManager();
    if (grid == nullptr) {
        return;
    }
    forEachCell(c, size, grid->getWidth(), grid->getHeight(), [grid, entities](uint32_t x, uint32_t y) {
        // The particle goes even when the board has no entity manager; the entity request is the
        // optional half.
        grid->removeParticleAt(x, y);
        if (entities != nullptr) {
            entities->eraseAt(static_cast<int32_t>(x), static_cast<int32_t>(y));
        }
    });
}

void BrushStamp::requestMazeRemovals(GameBoard& board, const Centre& c, uint32_t size)
{
    ParticleGrid* grid = board.getGrid();
    EntityManager* entities = board.getEntityManager();
    if (grid == nullptr || entities == nullptr) {
        return;
    }
    const auto s = static_cast<int64_t>(size);
    const int64_t e = size % 2 == 0 ? 1 : 0;
    const auto width = static_cast<int64_t>(grid->getWidth());
    const auto height = static_cast<int64_t>(grid->getHeight());
    // The lower bound subtracts s, where forEachCell() subtracts s - 1. For size 3 at centre 10
    // this covers 7 to 12 instead of 8 to 12. The bounds stay signed so that a centre near 0 is
    // clipped to 0 and does not wrap.
    for (int64_t y = std::max<int64_t>(c.y - s, 0); y <= c.y + (s - 1) - e && y < height; ++y) {
        for (int64_t x = std::max<int64_t>(c.x - s, 0); x <= c.x + (s - 1) - e && x < width; ++x) {
            if (grid->getParticle(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) == nullptr) {
                entities->eraseAt(static_cast<int32_t>(x), static_cast<int32_t>(y));
            }
        }
    }
}
