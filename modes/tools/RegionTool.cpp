/*
 * Turns one touch into a change of a region. Painting and erasing both post their events first,
 * then look up the running mode's grid and sort the touch into empty cell, particle or off the
 * board. Finding the region is left to the three functions a subclass supplies. The grid is
 * fetched on every call, so no board is held between touches.
 */
#include "modes/tools/RegionTool.h"

#include <cmath>

#include "foundation/GameEvents.h"
#include "foundation/audio/SimpleSound.h"
#include "foundation/audio/SoundEngine.h"
#include "modes/GameMode.h"
#include "modes/tools/BrushStamp.h"
#include "modes/tools/ToolSoundLoop.h"
#include "world/GameBoard.h"
#include "world/Particle.h"
#include "world/ParticleGrid.h"

namespace {

const StringHash kColor("Color");

// The grid of the running mode's board, or null.
ParticleGrid* currentGrid()
{
    GameMode* mode = GameMode::getCurrent();
    GameBoard* board = mode != nullptr ? mode->getBoard() : nullptr;
    return board != nullptr ? board->getGrid() : nullptr;
}

// The touched cell, the floor of the point; false off the board (and for a point that is no
// number).
bool touchedCell(const ParticleGrid& grid, const qz::tools::Vector2<float>& point, RegionTool::Cell& cell)
{
    const float x = std::floor(point.x);
    const float y = std::floor(point.y);
    // The negated tests catch a NaN, since every comparison with it is false; the casts below then
    // see only cells of the grid. On a grid 100 wide, 99.9 floors to 99 and passes, while -0.2
    // floors to -1 and is refused.
    if (!(x >= 0.0f) || !(y >= 0.0f) || x >= float(grid.getWidth()) || y >= float(grid.getHeight())) {
        return false;
    }
    cell = RegionTool::Cell{static_cast<int64_t>(x), static_cast<int64_t>(y)};
    return true;
}

// The particle of the touched cell: null for an empty cell, the grid's "Outside" particle off
// the board.
Particle* touchedParticle(const ParticleGrid& grid, const qz::tools::Vector2<float>& point, RegionTool::Cell& cell)
{
    // Off the board the cell is not written, so a caller must rule out the outside particle before
    // it uses the cell.
    if (!touchedCell(grid, point, cell)) {
        return grid.getOutside();
    }
    return grid.getParticle(static_cast<uint32_t>(cell.x), static_cast<uint32_t>(cell.y));
}

} // namespace

RegionTool::RegionTool(int32_t toolKind, const char* soundName)
{
    kind = toolKind;
    usedEvent = StringHash("used_" + getKindName(toolKind));
    // The engine is remembered because engine() can return another one later, and the sound must
    // be destroyed on the engine that made it.
    soundEngine = &ToolSoundLoop::engine();
    sound = soundEngine->createSound<qz::tools::SimpleSound>(soundName);
}

RegionTool::~RegionTool()
{
    soundEngine->destroySound(sound);
}

std::string RegionTool::getIconFile() const
{
    return getKindIconFile(kind);
}

const std::string& RegionTool::getName() const
{
    return getKindName(kind);
}

void RegionTool::applyAt(const qz::tools::Vector2<float>& point)
{
    postGameEvent(usedEvent);
    postGameEvent(getCreatedEvent());
    ParticleGrid* grid = currentGrid();
    if (grid == nullptr) {
        return;
    }
    const bool colour = element == kColor;
    // Read once per touch, so the whole region gets one colour.
    const ParticleColor paint = BrushStamp::paletteColor();
    Cell touched{0, 0};
    Particle* target = touchedParticle(*grid, point, touched);
    if (target == nullptr) {
        fillEmptyRegion(*grid, touched, [&](const Cell& cell) {
            Particle* made = grid->addParticle(static_cast<uint32_t>(cell.x), static_cast<uint32_t>(cell.y), element);
            if (made != nullptr && colour) {
                made->setColor(paint);
            }
            return made != nullptr;
        });
        return;
    }
    if (target == grid->getOutside() || BrushStamp::holdsElement(*target, element)) {
        return;
    }
    // The list is complete before the first conversion, so changing elements cannot disturb the
    // search for like particles.
    for (Particle* particle : likeParticles(*grid, target)) {
        grid->convertParticle(particle, element);
        if (colour) {
            particle->setColor(paint);
        }
    }
}

void RegionTool::eraseAt(const qz::tools::Vector2<float>& point)
{
    static const StringHash used("used_Clear");
    postGameEvent(used);
    ParticleGrid* grid = currentGrid();
    if (grid == nullptr) {
        return;
    }
    Cell touched{0, 0};
    Particle* target = touchedParticle(*grid, point, touched);
    if (target == nullptr || target == grid->getOutside()) {
        return;
    }
    eraseRegion(*grid, touched, target);
}
