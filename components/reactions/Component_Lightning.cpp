#include "components/reactions/Component_Lightning.h"

#include <algorithm>
#include <cmath>

#include "components/reactions/ReactionComponents.h"
#include "entities/Component_Defense.h"
#include "entities/Damage.h"
#include "entities/Entity.h"
#include "entities/EntityPredicates.h"
#include "world/Explosion.h"
#include "world/GameBoard.h"
#include "world/Particle.h"
#include "world/ParticleDescriptor.h"
#include "world/ParticleGrid.h"
#include "world/SpatialHashCell.h"
#include "world/WeatherField.h"

namespace {

// The spatial cells along the bolt are widened by a quarter, so entities reaching into the
// column from a neighbouring cell are found too.
constexpr float kLightningRayEnlargement = 1.25f;
// Radius of the burst of fire where the bolt ends.
constexpr int32_t kLightningBurstRadius = 2;
constexpr float kLightningKillDamage = 100.0f;

// An empty cell or a gas lets the bolt through.
bool letsLightningThrough(const Particle* particle)
{
    return particle == nullptr || particle->getDescriptor() == nullptr ||
           particle->getDescriptor()->hasProperty(ElementProperty::Gas);
}

// Whether the infinite line through point along dir crosses the box (touching counts).
bool lineCrossesBox(float px, float py, float dx, float dy, const Entity& box)
{
    float low = 0.0f, high = 0.0f;
    bool first = true;
    for (float cx : {box.x, box.x + box.width}) {
        for (float cy : {box.y, box.y + box.height}) {
            const float side = dx * (cy - py) - dy * (cx - px);
            low = first ? side : std::min(low, side);
            high = first ? side : std::max(high, side);
            first = false;
        }
    }
    return low <= 0.0f && high >= 0.0f;
}

} // namespace

void Component_Lightning::update(float)
{
    if (owner == nullptr) return;
    GameBoard* board = getBoard();
    ParticleGrid* grid = board != nullptr ? board->getGrid() : nullptr;
    if (grid == nullptr) return;
    const float cx = owner->getCenterX();
    const float cy = owner->getCenterY();
    const float sx = cx;
    const float sy = float(grid->getHeight()) - 2.0f;
    const Hit hit = trace(sx, sy, cx, cy);

    if (WeatherField* weather = board->getWeather()) {
        // The bolt is drawn to exactly the point it hit.
        weather->strike(WeatherCell{int32_t(std::trunc(sx)), int32_t(std::trunc(sy))},
                        WeatherCell{int32_t(std::trunc(hit.x)), int32_t(std::trunc(hit.y))}, true);
    }
    if (hit.entity != nullptr) {
        auto* defense = dynamic_cast<Component_Defense*>(hit.entity->getComponent(reaction_names::Defense));
        if (defense != nullptr && !defense->isDead())
            defense->die(DamageInfo{kLightningKillDamage, damage_types::Lightning, owner});
    }
    explodeAt(*board, int32_t(std::floor(hit.x)), int32_t(std::floor(hit.y)), kLightningBurstRadius);
    owner->remove(removal_causes::died);
}

Component_Lightning::Hit Component_Lightning::trace(float startX, float startY, float targetX, float targetY) const
{
    Hit hit;
    hit.x = targetX;
    hit.y = targetY;
    GameBoard* board = getBoard();
    ParticleGrid* grid = board != nullptr ? board->getGrid() : nullptr;
    if (grid == nullptr) return hit;

    // Down the start column, row by row, to the first cell that is neither empty nor gas; the
    // walk stops at row 0 and never looks at column 0. Cells beyond the grid are "Outside".
    const int64_t column = int64_t(std::floor(startX));
    int64_t row = int64_t(std::floor(startY)) + 1;
    Particle* obstacle = nullptr;
    while (column != 0 && row > 0) {
        --row;
        const bool inside =
            column >= 0 && row >= 0 && column < int64_t(grid->getWidth()) && row < int64_t(grid->getHeight());
        Particle* particle = inside ? grid->getParticle(uint32_t(column), uint32_t(row)) : grid->getOutside();
        if (letsLightningThrough(particle)) continue;
        obstacle = particle;
        break;
    }
    const float toTarget = (targetX - startX) * (targetX - startX) + (targetY - startY) * (targetY - startY);
    float nearest = toTarget;
    if (obstacle != nullptr) {
        const float dx = float(column) - startX;
        const float dy = float(row) - startY;
        const float toObstacle = dx * dx + dy * dy;
        if (toObstacle > toTarget)
            obstacle = nullptr;
        else
            nearest = toObstacle;
    }

    // Entities along the ray from the start straight down.
    const float dirX = 0.0f;
    const float dirY = -1.0f;
    Entity* chosen = nullptr;
    if (startX >= 0.0f && startX < float(grid->getWidth()) && startY >= 0.0f) {
        float best = toTarget;
        const DoorPredicate openDoor(true);
        const auto consider = [&](Entity* entity) {
            if (entity == nullptr || entity->getCell() == nullptr || entity == owner || openDoor.test(entity)) return;
            const float vx = entity->getCenterX() - startX;
            const float vy = entity->getCenterY() - startY;
            const float d2 = vx * vx + vy * vy;
            if (d2 <= 0.0f) return;
            const float along = (vx * dirX + vy * dirY) / std::sqrt(d2);
            if (d2 < nearest && along > 0.2f && lineCrossesBox(startX, startY, dirX, dirY, *entity) && d2 < best) {
                chosen = entity;
                best = d2;
            }
        };
        const auto pairs =
            grid->raycastSpatialCells(Vec2f{startX, startY}, Vec2f{dirX, dirY}, kLightningRayEnlargement);
        for (SpatialHashCell* cell : grid->getSpatialCells(pairs)) {
            const float ox = cell->centerX() - startX;
            const float oy = cell->centerY() - startY;
            if (ox * ox + oy * oy > best) continue;
            for (Entity* entity : cell->entities) consider(entity);
            if (chosen == nullptr)
                for (Entity* entity : cell->pendingEntityAdditions) consider(entity);
        }
    }

    if (chosen != nullptr) {
        // The foot of the entity's centre on the bolt's line.
        const float along = (chosen->getCenterX() - startX) * dirX + (chosen->getCenterY() - startY) * dirY;
        hit.x = startX + dirX * along;
        hit.y = startY + dirY * along;
        hit.entity = chosen;
    } else if (obstacle != nullptr) {
        // The top middle of the blocking cell.
        hit.x = float(column) + 0.5f;
        hit.y = float(row) + 1.0f;
        hit.particle = obstacle;
    }
    return hit;
}
