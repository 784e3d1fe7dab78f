// The "world" commands that write straight into the cells of the running board: particles of an
// element in single cells or filled rectangles, removals, colours, explosions and pulses on
// wires.

#include <algorithm>
#include <cmath>

#include "elements/ElectroField.h"
#include "elements/ParticleBehaviour.h"
#include "story/ScriptCommands.h"
#include "story/ScriptWorldCommands.h"
#include "story/StoryBlock.h"
#include "story/StoryReader.h"
#include "world/GameBoard.h"
#include "world/Particle.h"
#include "world/ParticleGrid.h"

namespace {

ParticleGrid* currentGrid()
{
    GameBoard* board = currentStoryBoard();
    return board != nullptr ? board->getGrid() : nullptr;
}

// Cells reach the grid as unsigned numbers: a negative coordinate lies far beyond the board.
CellCoord toCell(const StoryCell& cell)
{
    return CellCoord{static_cast<uint32_t>(cell.x), static_cast<uint32_t>(cell.y)};
}

// The run of coordinates from `from` towards `to` (both included) that lies in [0, size), in
// the same direction; false when none does.
bool clipRun(int64_t& from, int64_t& to, int64_t size)
{
    if (from <= to) {
        from = std::max<int64_t>(from, 0);
        to = std::min<int64_t>(to, size - 1);
        return from <= to;
    }
    from = std::min<int64_t>(from, size - 1);
    to = std::max<int64_t>(to, 0);
    return from >= to;
}

// Fills the rectangle between the corners row by row from a's row, each row from a's column.
// Only the part on the board is walked, so corners far outside cost nothing.
void fillRectangle(ParticleGrid& grid, const StringHash& element, const StoryCell& a, const StoryCell& b)
{
    int64_t x0 = a.x, x1 = b.x, y0 = a.y, y1 = b.y;
    if (!clipRun(x0, x1, grid.getWidth()) || !clipRun(y0, y1, grid.getHeight())) {
        return;
    }
    const int64_t stepX = x1 < x0 ? -1 : 1;
    const int64_t stepY = y1 < y0 ? -1 : 1;
    for (int64_t y = y0;; y += stepY) {
        for (int64_t x = x0;; x += stepX) {
            grid.addParticle(static_cast<uint32_t>(x), static_cast<uint32_t>(y), element);
            if (x == x1) break;
        }
        if (y == y1) break;
    }
}

} // namespace

void World_SetParticles::start()
{
    if (ParticleGrid* grid = currentGrid()) {
        for (const StoryCell& cell : cells) grid->addParticle(toCell(cell), name);
    }
    block->advance();
}

void World_SetParticleRects::start()
{
    if (ParticleGrid* grid = currentGrid()) {
        for (size_t i = 0; i + 1 < cells.size(); i += 2) fillRectangle(*grid, name, cells[i], cells[i + 1]);
    }
    block->advance();
}

void World_SetParticleColors::deserialize(StoryReader& reader)
{
    const std::string text = reader.readStringArgument();
    cells = reader.readCellListArgument();
    if (!reader.isRefused() && !parseScriptColour(text, colour)) {
        reader.refuse(getKey() + " needs four numbers \"r,g,b,a\", not \"" + text + "\"");
    }
}

void World_SetParticleColors::start()
{
    static const StringHash kColor("Color");
    if (ParticleGrid* grid = currentGrid()) {
        const ParticleColor paint{colour[0], colour[1], colour[2], colour[3]};
        for (const StoryCell& cell : cells) {
            const CellCoord at = toCell(cell);
            if (!grid->isInside(at.x, at.y)) continue;
            Particle* particle = grid->getParticle(at.x, at.y);
            if (particle == nullptr) particle = grid->addParticle(at, kColor);
            if (particle != nullptr) particle->setColor(paint);
        }
    }
    block->advance();
}

void World_ClearParticles::start()
{
    if (ParticleGrid* grid = currentGrid()) {
        for (const StoryCell& cell : cells) grid->removeParticleAt(toCell(cell));
    }
    block->advance();
}

void World_Explode::deserialize(StoryReader& reader)
{
    cells = reader.readCellListArgument();
    radius = reader.readFloatArgument();
}

void World_Explode::start()
{
    // Whole cells, as the blast measures them; a radius that is no number blows nothing up.
    const int32_t reach = radius > 0.0f ? static_cast<int32_t>(std::min(radius, MAX_RADIUS)) : 0;
    if (ParticleGrid* grid = currentGrid()) {
        for (const StoryCell& cell : cells) {
            const CellCoord at = toCell(cell);
            if (!grid->isInside(at.x, at.y)) continue;
            Particle* particle = grid->getParticle(at.x, at.y);
            if (particle != nullptr && particle->getBehaviour() != nullptr) particle->getBehaviour()->explode(reach);
        }
    }
    block->advance();
}

void World_Power::start()
{
    GameBoard* board = currentStoryBoard();
    if (ElectroField* field = board != nullptr ? board->getElectroField() : nullptr) {
        for (const StoryCell& cell : cells) {
            const CellCoord at = toCell(cell);
            if (at.x < field->getWidth() && at.y < field->getHeight() &&
                field->getCell(at.x, at.y) == ElectroCell::Conductor) {
                field->setCell(at.x, at.y, ElectroCell::Head);
            }
        }
    }
    block->advance();
}
