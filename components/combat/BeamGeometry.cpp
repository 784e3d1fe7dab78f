/*
 * Provides the shared steps of a beam: where it starts and points, how far it gets through the
 * particle grid, and which entity it picks. aimOf yields the muzzle and direction, walkCells finds
 * the first blocking cell between two points, and pickEntity takes that hit as the limit of its
 * search. The remaining helpers pose the gun, drop particles, kill entities, and handle recovery,
 * curves and looping sounds. No state is kept between calls; the functions work on what they are
 * passed.
 */
#include "components/combat/BeamGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "components/body/Component_Motion.h"
#include "elements/ElementSound.h"
#include "entities/Component_Animation.h"
#include "entities/Component_Defense.h"
#include "entities/Component_Render.h"
#include "entities/Damage.h"
#include "entities/Entity.h"
#include "foundation/Random.h"
#include "pictures/RayInstance.h"
#include "world/GameBoard.h"
#include "world/Particle.h"
#include "world/ParticleDescriptor.h"
#include "world/ParticleGrid.h"

namespace {

const StringHash BEAM_GUN("Gun");
const StringHash BEAM_RENDER("Render");
const StringHash BEAM_DEFENSE("Defense");
const StringHash BEAM_ANIMATION("Animation");

// The ring a dropped particle looks around its cell in.
constexpr int BEAM_RING[8][2] = {{1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}, {0, 1}};

Particle* beamParticleAt(const ParticleGrid& grid, float x, float y)
{
    const int64_t cx = static_cast<int64_t>(x);
    const int64_t cy = static_cast<int64_t>(y);
    // Bounds are tested on signed values because a negative coordinate would wrap to a huge index
    // in the unsigned cast. Past the edge the grid's outside particle stands in, so walkCells
    // judges it by the same rules as any other.
    if (cx < 0 || cy < 0 || cx >= grid.getWidth() || cy >= grid.getHeight()) return grid.getOutside();
    return grid.getParticle(static_cast<uint32_t>(cx), static_cast<uint32_t>(cy));
}

bool beamCellFree(const ParticleGrid& grid, int64_t x, int64_t y)
{
    // A cell beyond the edge counts as taken, so nothing is dropped there.
    if (x < 0 || y < 0 || x >= grid.getWidth() || y >= grid.getHeight()) return false;
    return grid.getParticle(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) == nullptr;
}

// Whether the walk has reached b along one axis; an axis the beam does not move along never
// ends it.
bool beamAxisDone(float p, float step, float end)
{
    if (step > 0.0f) return p >= end;
    if (step < 0.0f) return p <= end;
    return false;
}

} // namespace

namespace beam {

Component_Render* gunOf(const Entity& entity)
{
    Component_Render* gun = nullptr;
    for (Component* component : entity.getComponents(BEAM_RENDER)) {
        auto* render = dynamic_cast<Component_Render*>(component);
        // No early exit: with several matching renders the last one wins. Null when there is none.
        if (render != nullptr && render->renderID == BEAM_GUN) gun = render;
    }
    return gun;
}

Aim aimOf(const Entity& entity, const Component_Render* gun, const cocos2d::Vec2& offset, bool facingRight, float angle)
{
    const float x = entity.getX();
    const float y = entity.getY();
    const float w = entity.getWidth();
    const float h = entity.getHeight();
    Aim aim;
    // The x offset counts from the middle and is mirrored with the facing, while the y offset
    // counts from the entity's y. At (10, 20) with size 4 by 2 and offset (0.5, 0.25), the anchor
    // is (14, 20.5) facing right and (10, 20.5) facing left.
    const cocos2d::Vec2 anchor(x + w * 0.5f + w * (facingRight ? offset.x : -offset.x), y + h * offset.y);
    aim.pivot = cocos2d::Vec2(x + w * 0.5f, y + h * 0.5f);
    if (gun != nullptr) {
        aim.pivot.x += facingRight ? -gun->offsetX : gun->offsetX;
        aim.pivot.y -= gun->offsetY;
    }
    const float dx = anchor.x - aim.pivot.x;
    const float dy = anchor.y - aim.pivot.y;
    // Angles here are measured from the upward axis towards the right, hence atan2(dx, dy) with x
    // first. The muzzle swings around the pivot at its distance r, and a positive angle tilts the
    // beam up on either side, which is why the sign depends on the facing.
    const float theta = std::atan2(dx, dy) + (facingRight ? -angle : angle);
    const float r = std::sqrt(dx * dx + dy * dy);
    // At angle 0 the anchor is used as it is, which avoids rounding from the trip through sine and
    // cosine.
    aim.muzzle =
        angle == 0.0f ? anchor : cocos2d::Vec2(aim.pivot.x + r * std::sin(theta), aim.pivot.y + r * std::cos(theta));
    // Facing right at angle 0 gives (1, 0) and facing left (-1, 0). A right-facing angle of 0.785
    // gives about (0.71, 0.71).
    const float phi = facingRight ? 1.5707964f - angle : angle - 1.5707964f;
    aim.direction = cocos2d::Vec2(std::sin(phi), std::cos(phi));
    return aim;
}

bool listsType(const std::vector<StringHash>& types, const StringHash& type)
{
    return std::find(types.begin(), types.end(), type) != types.end();
}

cocos2d::Vec2 walkCells(const ParticleGrid& grid, const cocos2d::Vec2& a, const cocos2d::Vec2& b,
                        const std::vector<StringHash>& passTypes, const std::vector<StringHash>& dontPassTypes)
{
    // The step count adds up the whole cells along both axes: from (2.5, 3.5) to (6.5, 5.5) it is
    // 4 + 2 = 6, so each step moves about (0.67, 0.33). If both distances are below one cell the
    // count is 0, and returning here also avoids a division by zero.
    const int64_t n = static_cast<int64_t>(std::fabs(b.x - a.x)) + static_cast<int64_t>(std::fabs(b.y - a.y));
    if (n <= 0) return NO_HIT;
    const float sx = (b.x - a.x) / static_cast<float>(n);
    const float sy = (b.y - a.y) / static_cast<float>(n);
    float px = a.x;
    float py = a.y;
    // n + 1 cells at most: the walk never runs past b.
    for (int64_t k = 0; k <= n; ++k) {
        if (beamAxisDone(px, sx, b.x) || beamAxisDone(py, sy, b.y)) break;
        const Particle* particle = beamParticleAt(grid, px, py);
        if (particle != nullptr) {
            const StringHash type = particle->getType();
            const ParticleDescriptor* element = particle->getDescriptor();
            const bool thin = element != nullptr && (element->hasProperty(ElementProperty::Fluid) ||
                                                     element->hasProperty(ElementProperty::Gas));
            // Fluids and gases let the beam through unless listed in dontPassTypes, which
            // overrules both that and passTypes.
            const bool passes = (thin || listsType(passTypes, type)) && !listsType(dontPassTypes, type);
            // The hit is the middle of the blocking cell, not the exact point of contact: a walk
            // at (4.7, 3.2) reports (4.5, 3.5).
            if (!passes) return cocos2d::Vec2(std::trunc(px) + 0.5f, std::trunc(py) + 0.5f);
        }
        px += sx;
        py += sy;
    }
    return NO_HIT;
}

// Picks the entity best aligned with the beam, not the nearest one. Candidates come from the
// rectangle spanned by a and b, and are then narrowed by category, life, distance and angle.
// Returns null when none qualifies.
Entity* pickEntity(ParticleGrid& grid, const cocos2d::Vec2& a, const cocos2d::Vec2& b, const cocos2d::Vec2& hit,
                   float maxReach, const CategoryMask& wanted, const CategoryMask& exceptions)
{
    const float left = std::min(a.x, b.x);
    const float bottom = std::min(a.y, b.y);
    const std::vector<Entity*> candidates =
        grid.getEntitiesInRect(left, bottom, std::fabs(b.x - a.x), std::fabs(b.y - a.y));
    // A negative hit.x means nothing was hit, and maxReach applies instead. Distances are compared
    // squared, so a root is only taken for candidates within reach.
    const float reach2 = hit.x >= 0.0f ? (hit - a).lengthSquared() : maxReach * maxReach;
    cocos2d::Vec2 u = b - a;
    const float ulen = u.length();
    // When a and b coincide, u stays near zero, every cosine stays near 0 and no entity is picked.
    if (ulen > 1.1920929e-7f) u = u / ulen;
    Entity* best = nullptr;
    float bestCos = 0.0f;
    for (Entity* e : candidates) {
        if (!e->hasAnyCategory(wanted) || e->hasAnyCategory(exceptions) || e->hasAnyCategory(categories::RAY_IGNORE))
            continue;
        if (const auto* defense = dynamic_cast<const Component_Defense*>(e->getComponent(BEAM_DEFENSE));
            defense != nullptr && defense->isDead())
            continue;
        const cocos2d::Vec2 v(e->getCenterX() - a.x, e->getCenterY() - a.y);
        const float d2 = v.lengthSquared();
        if (!(d2 < reach2)) continue;
        const float d = std::sqrt(d2);
        const float cosine = d > 0.0f ? (v.x * u.x + v.y * u.y) / d : 0.0f;
        // Only centres within about 26 degrees of the beam count. For a beam along (1, 0), a
        // centre at (4, 1) gives 0.97 and passes, while (2, 1) gives 0.89 and fails. On a tie the
        // earlier candidate stays.
        if (cosine > 0.9f && cosine > bestCos) {
            bestCos = cosine;
            best = e;
        }
    }
    return best;
}

int dropAround(ParticleGrid& grid, int x, int y, const StringHash& type, int count)
{
    int placed = 0;
    for (int attempt = 0; attempt < count; ++attempt) {
        // The random start keeps the particles from always filling the same side first. A start of
        // 6 tries ring entries 6, 7, 0 and so on up to 5.
        const int start = qz::tools::rand() % 8;
        for (int k = 0; k < 8; ++k) {
            const int64_t nx = x + BEAM_RING[(start + k) % 8][0];
            const int64_t ny = y + BEAM_RING[(start + k) % 8][1];
            if (!beamCellFree(grid, nx, ny)) continue;
            if (grid.addParticle(static_cast<uint32_t>(nx), static_cast<uint32_t>(ny), type) != nullptr) ++placed;
            // Each attempt ends at its first free cell, even if adding failed there, so the result
            // can be lower than count.
            break;
        }
    }
    return placed;
}

void killAtOnce(Entity& entity, Entity* source, bool quickDeath)
{
    if (auto* defense = dynamic_cast<Component_Defense*>(entity.getComponent(BEAM_DEFENSE))) {
        // Set before die() so that the death it starts already finds these values.
        if (quickDeath) {
            defense->setDeathDuration(0.0f);
            defense->setShowDyingPuff(false);
        }
        defense->die(DamageInfo{100.0f, damage_types::Ethereal, source});
        return;
    }
    // An entity without a defense component cannot die through it, so it is removed directly with
    // the same cause of death.
    entity.remove(removal_causes::died);
}

void showAimOnGun(Entity& entity, bool facingRight, float angle)
{
    if (Component_Render* gun = gunOf(entity)) {
        // The picture is mirrored when facing left, so the angle changes sign with it.
        gun->angle = facingRight ? angle : -angle;
        gun->setFlipX(!facingRight);
    }
}

bool lowerGun(Entity& entity, bool facingRight)
{
    Component_Render* gun = gunOf(entity);
    if (gun == nullptr) return false;
    gun->angle = 0.0f;
    gun->setFlipX(!facingRight);
    return true;
}

bool isDead(const Entity& entity)
{
    // An entity without a defense component counts as alive.
    const auto* defense = dynamic_cast<const Component_Defense*>(entity.getComponent(BEAM_DEFENSE));
    return defense != nullptr && defense->isDead();
}

bool isInLiquid(const Entity& entity)
{
    const Component_Motion* motion = Component_Motion::get(&entity);
    return motion != nullptr && motion->isInLiquid();
}

void recoverToIdle(Entity& entity, const EntityEvent& event)
{
    const auto* ended = dynamic_cast<const EventAnimationEnded*>(&event);
    if (ended == nullptr || ended->animID != "Recover") return;
    auto* animation = dynamic_cast<Component_Animation*>(entity.getComponent(BEAM_ANIMATION));
    auto* render = dynamic_cast<Component_Render*>(entity.getComponent(BEAM_RENDER));
    // Every check comes before play and resume, so an entity that lacks the "Idle0" frame gets
    // neither the idle animation nor its motion resumed here.
    if (animation == nullptr || render == nullptr || !render->hasFrame("Idle0")) return;
    animation->play("Idle", animation->frameRate, true, false);
    if (Component_Motion* motion = Component_Motion::get(&entity)) motion->resume();
}

void setCurve(RayInstance& ray, const cocos2d::Vec2& start, const cocos2d::Vec2& startControl,
              const cocos2d::Vec2& endControl, const cocos2d::Vec2& end)
{
    ray.p0[0] = start.x;
    ray.p0[1] = start.y;
    ray.p1[0] = startControl.x;
    ray.p1[1] = startControl.y;
    ray.p2[0] = endControl.x;
    ray.p2[1] = endControl.y;
    ray.p3[0] = end.x;
    ray.p3[1] = end.y;
}

void playLoop(ElementSound& sound, GameBoard* board)
{
    if (!sound.hasFile() || board == nullptr) return;
    sound.setLooping(true);
    sound.play(board->getHost());
}

} // namespace beam
