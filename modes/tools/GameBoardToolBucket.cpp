#include "modes/tools/GameBoardToolBucket.h"

#include <array>
#include <cmath>
#include <deque>
#include <unordered_set>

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
const char* const kFillSound = "GameResources/SFX/Tools/sfx_tool_fill.ogg";

// Left, right, up, down.
constexpr std::array<std::array<int64_t, 2>, 4> kNeighbours = {{{-1, 0}, {1, 0}, {0, 1}, {0, -1}}};

struct Cell {
    int64_t x;
    int64_t y;
};

// The grid of the running mode's board, or null.
ParticleGrid* currentGrid()
{
    GameMode* mode = GameMode::getCurrent();
    GameBoard* board = mode != nullptr ? mode->getBoard() : nullptr;
    return board != nullptr ? board->getGrid() : nullptr;
}

bool onBoard(const ParticleGrid& grid, int64_t x, int64_t y)
{
    return x >= 0 && y >= 0 && x < static_cast<int64_t>(grid.getWidth()) && y < static_cast<int64_t>(grid.getHeight());
}

// The particle of a cell; the grid's "Outside" particle off the board.
Particle* particleAt(const ParticleGrid& grid, int64_t x, int64_t y)
{
    return onBoard(grid, x, y) ? grid.getParticle(static_cast<uint32_t>(x), static_cast<uint32_t>(y))
                               : grid.getOutside();
}

// The touched cell: the floor of the point.
Cell touchedCell(const qz::tools::Vector2<float>& point)
{
    return Cell{static_cast<int64_t>(std::floor(point.x)), static_cast<int64_t>(std::floor(point.y))};
}

} // namespace

GameBoardToolBucket::GameBoardToolBucket()
{
    kind = Bucket;
    soundEngine = &ToolSoundLoop::engine();
    sound = soundEngine->createSound<qz::tools::SimpleSound>("bucketSound");
}

GameBoardToolBucket::~GameBoardToolBucket()
{
    soundEngine->destroySound(sound);
}

std::string GameBoardToolBucket::getIconFile() const
{
    return getKindIconFile(Bucket);
}

const std::string& GameBoardToolBucket::getName() const
{
    return getKindName(Bucket);
}

void GameBoardToolBucket::applyAt(const qz::tools::Vector2<float>& point)
{
    static const StringHash used("used_Bucket");
    postGameEvent(used);
    postGameEvent(getCreatedEvent());
    ParticleGrid* grid = currentGrid();
    if (grid == nullptr) {
        return;
    }
    const bool colour = element == kColor;
    const ParticleColor paint = BrushStamp::paletteColor();
    const Cell c = touchedCell(point);
    Particle* target = particleAt(*grid, c.x, c.y);

    if (target == nullptr) {
        // The empty region: a cell that gets no particle (the pool ran out) is not queued, so
        // the fill ends.
        std::deque<Cell> queue;
        const auto fill = [&](const Cell& cell) {
            Particle* made = grid->addParticle(static_cast<uint32_t>(cell.x), static_cast<uint32_t>(cell.y), element);
            if (made == nullptr) {
                return;
            }
            if (colour) {
                made->setColor(paint);
            }
            queue.push_back(cell);
        };
        fill(c);
        while (!queue.empty()) {
            const Cell cell = queue.front();
            queue.pop_front();
            for (const auto& [dx, dy] : kNeighbours) {
                const Cell next{cell.x + dx, cell.y + dy};
                if (onBoard(*grid, next.x, next.y) && particleAt(*grid, next.x, next.y) == nullptr) {
                    fill(next);
                }
            }
        }
        return;
    }
    if (target == grid->getOutside() || BrushStamp::holdsElement(*target, element)) {
        return;
    }

    // The patch of particles like the target, then all of it converted.
    std::deque<Particle*> queue{target};
    std::unordered_set<Particle*> patch{target};
    std::vector<Particle*> order{target};
    while (!queue.empty()) {
        const Particle* particle = queue.front();
        queue.pop_front();
        for (const auto& [dx, dy] : kNeighbours) {
            Particle* next = particleAt(*grid, int64_t(particle->cell.x) + dx, int64_t(particle->cell.y) + dy);
            if (next != nullptr && next != grid->getOutside() && next->isSameAs(target) && patch.insert(next).second) {
                queue.push_back(next);
                order.push_back(next);
            }
        }
    }
    for (Particle* particle : order) {
        grid->convertParticle(particle, element);
        if (colour) {
            particle->setColor(paint);
        }
    }
}

void GameBoardToolBucket::eraseAt(const qz::tools::Vector2<float>& point)
{
    static const StringHash used("used_Clear");
    postGameEvent(used);
    ParticleGrid* grid = currentGrid();
    if (grid == nullptr) {
        return;
    }
    const Cell c = touchedCell(point);
    Particle* target = particleAt(*grid, c.x, c.y);
    if (target == nullptr || target == grid->getOutside()) {
        return;
    }
    const StringHash type = target->getType();
    const ParticleColor touchedColour = target->color;
    const bool colour = type == kColor;
    grid->removeParticle(target);
    std::deque<Cell> queue{c};
    while (!queue.empty()) {
        const Cell cell = queue.front();
        queue.pop_front();
        for (const auto& [dx, dy] : kNeighbours) {
            const Cell next{cell.x + dx, cell.y + dy};
            Particle* particle = particleAt(*grid, next.x, next.y);
            if (particle == nullptr || particle == grid->getOutside() || particle->getType() != type ||
                (colour && particle->color != touchedColour)) {
                continue;
            }
            grid->removeParticle(particle);
            queue.push_back(next);
        }
    }
}

void GameBoardToolBucket::endStroke()
{
    sound->load(eraseMode ? ToolSoundLoop::ERASER_FILE : kFillSound);
}
