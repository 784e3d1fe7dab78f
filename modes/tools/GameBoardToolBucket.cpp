/*
 * Supplies the bucket's three region searches: filling empty cells, collecting like particles and
 * erasing a patch. Each walks breadth first through kNeighbours and reads cells through
 * particleAt, whose Outside particle marks the board's edge. The fill and the erasure change the
 * grid as they go and use it as their record of visited cells, while likeParticles leaves it alone
 * and keeps a set instead.
 */
#include "modes/tools/GameBoardToolBucket.h"

#include <array>
#include <deque>
#include <unordered_set>

#include "foundation/audio/Sound.h"
#include "modes/tools/ToolSoundLoop.h"
#include "world/Particle.h"
#include "world/ParticleGrid.h"

namespace {

const StringHash kColor("Color");
const char* const kFillSound = "GameResources/SFX/Tools/sfx_tool_fill.ogg";

// Left, right, up, down.
constexpr std::array<std::array<int64_t, 2>, 4> kNeighbours = {{{-1, 0}, {1, 0}, {0, 1}, {0, -1}}};

// The particle of a cell: null when empty, the grid's "Outside" particle off the board.
Particle* particleAt(const ParticleGrid& grid, int64_t x, int64_t y)
{
    // Compared as signed values before narrowing: x = -1 cast to uint32_t would become 4294967295.
    const bool onBoard =
        x >= 0 && y >= 0 && x < static_cast<int64_t>(grid.getWidth()) && y < static_cast<int64_t>(grid.getHeight());
    return onBoard ? grid.getParticle(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) : grid.getOutside();
}

} // namespace

GameBoardToolBucket::GameBoardToolBucket() : RegionTool(Bucket, "bucketSound") {}

void GameBoardToolBucket::fillEmptyRegion(ParticleGrid& grid, const Cell& touched, const Fill& fill)
{
    // A cell that gets no particle (the pool ran out) is not queued, so the fill ends.
    std::deque<Cell> queue;
    if (fill(touched)) {
        queue.push_back(touched);
    }
    while (!queue.empty()) {
        const Cell cell = queue.front();
        queue.pop_front();
        for (const auto& [dx, dy] : kNeighbours) {
            const Cell next{cell.x + dx, cell.y + dy};
            // A filled cell is no longer null, so it is not queued twice; fill must return true
            // only when it placed a particle, or the loop might never end.
            if (particleAt(grid, next.x, next.y) == nullptr && fill(next)) {
                queue.push_back(next);
            }
        }
    }
}

std::vector<Particle*> GameBoardToolBucket::likeParticles(const ParticleGrid& grid, Particle* target)
{
    // The patch of particles like the target, found before any of it is converted.
    std::deque<Particle*> queue{target};
    std::unordered_set<Particle*> patch{target};
    std::vector<Particle*> order{target};
    while (!queue.empty()) {
        const Particle* particle = queue.front();
        queue.pop_front();
        for (const auto& [dx, dy] : kNeighbours) {
            Particle* next = particleAt(grid, int64_t(particle->cell.x) + dx, int64_t(particle->cell.y) + dy);
            // The insert comes last, so only matching particles enter the set, and its result
            // keeps one reached from two sides from being queued again.
            if (next != nullptr && next != grid.getOutside() && next->isSameAs(target) && patch.insert(next).second) {
                queue.push_back(next);
                order.push_back(next);
            }
        }
    }
    return order;
}

void GameBoardToolBucket::eraseRegion(ParticleGrid& grid, const Cell& touched, Particle* target)
{
    // Type and colour are copied first, so the search need not read target after the grid has
    // removed it.
    const StringHash type = target->getType();
    const ParticleColor touchedColour = target->color;
    const bool colour = type == kColor;
    grid.removeParticle(target);
    std::deque<Cell> queue{touched};
    while (!queue.empty()) {
        const Cell cell = queue.front();
        queue.pop_front();
        for (const auto& [dx, dy] : kNeighbours) {
            const Cell next{cell.x + dx, cell.y + dy};
            Particle* particle = particleAt(grid, next.x, next.y);
            // A removed cell reads as null and is skipped when reached again. With "Color", a red
            // patch touching a blue one loses its red cells only.
            if (particle == nullptr || particle == grid.getOutside() || particle->getType() != type ||
                (colour && particle->color != touchedColour)) {
                continue;
            }
            grid.removeParticle(particle);
            queue.push_back(next);
        }
    }
}

void GameBoardToolBucket::endStroke()
{
    sound->load(eraseMode ? ToolSoundLoop::ERASER_FILE : kFillSound);
}
