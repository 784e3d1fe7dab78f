#pragma once

#include <vector>

#include "entities/CategoryMask.h"
#include "foundation/StringHash.h"
#include "math/Vec2.h"

class Component_Render;
class ElementSound;
class Entity;
class GameBoard;
class ParticleGrid;
struct EntityEvent;
struct RayInstance;

// The geometry the beam weapons ("RayLauncher", "Chipper") share: where the beam leaves the
// gun, which way it points, the first cell that stops it and the entity it settles on.
namespace beam {

// A point no beam reaches: "no hit".
inline const cocos2d::Vec2 NO_HIT(-1.0f, -1.0f);
// Whether a point is a hit (both coordinates above 0).
inline bool isHit(const cocos2d::Vec2& p)
{
    return p.x > 0.0f && p.y > 0.0f;
}

struct Aim {
    cocos2d::Vec2 pivot;     // the gun's pivot (the box centre without a gun)
    cocos2d::Vec2 muzzle;    // where the beam starts
    cocos2d::Vec2 direction; // unit direction of the beam
};

// The muzzle: `offset` in box units (x from the centre, mirrored when facing left; y from the
// bottom) turned about the gun's pivot by the aim `angle` (upward for a positive angle).
Aim aimOf(const Entity& entity, const Component_Render* gun, const cocos2d::Vec2& offset, bool facingRight,
          float angle);

// The entity's Render component named "Gun", or null.
Component_Render* gunOf(const Entity& entity);

// The cells a beam crosses from a to b in fixed steps (a's own cell first): the centre of the
// first cell that stops it, or NO_HIT. Empty cells let it pass; so do particles of elements
// with the "Fluid" or "Gas" property and particles of passTypes, unless their type is in
// dontPassTypes. Beyond the grid lies the "Outside" particle. A beam along a grid axis ends
// only on the axis it moves along, so it stops at walls too.
cocos2d::Vec2 walkCells(const ParticleGrid& grid, const cocos2d::Vec2& a, const cocos2d::Vec2& b,
                        const std::vector<StringHash>& passTypes, const std::vector<StringHash>& dontPassTypes);

// The entity the beam from a toward b settles on: among the entities meeting the rectangle of
// a and b that carry one of `wanted`, none of `exceptions`, not RAY_IGNORE and are not dead,
// nearer to a than the hit h (or than `maxReach` without a hit), the one whose centre lies
// closest to the beam's axis (cosine above 0.9; ties keep the earlier one). Null when none.
Entity* pickEntity(ParticleGrid& grid, const cocos2d::Vec2& a, const cocos2d::Vec2& b, const cocos2d::Vec2& hit,
                   float maxReach, const CategoryMask& wanted, const CategoryMask& exceptions);

bool listsType(const std::vector<StringHash>& types, const StringHash& type);

// Up to `count` particles of `type` put next to the cell (x, y): each try starts the ring of
// eight neighbours at a random place and takes the first free one. Returns how many it put.
int dropAround(ParticleGrid& grid, int x, int y, const StringHash& type, int count);

// The entity dies at once (its Defense's death by "Ethereal" harm from `source`), or is
// removed as "died" when it has no Defense.
void killAtOnce(Entity& entity, Entity* source, bool quickDeath);

// What the two beam weapons share around their beam: the gun's look, the entity's state, the
// ray's curve and the looping beam sound.
// The gun shows the aim (mirrored when facing left).
void showAimOnGun(Entity& entity, bool facingRight, float angle);
// The gun lowered after the beam stops; false when the entity has no gun.
bool lowerGun(Entity& entity, bool facingRight);
// The weapon rests while its entity's Defense is dead.
bool isDead(const Entity& entity);
// The entity's Motion reports it in liquid.
bool isInLiquid(const Entity& entity);
// A "Recover" animation ended: the idle loop plays again and the motion resumes.
void recoverToIdle(Entity& entity, const EntityEvent& event);
// The ray's curve: start, start control, end control, end.
void setCurve(RayInstance& ray, const cocos2d::Vec2& start, const cocos2d::Vec2& startControl,
              const cocos2d::Vec2& endControl, const cocos2d::Vec2& end);
// A beam sound that loops while the beam is on (nothing without a file or a board).
void playLoop(ElementSound& sound, GameBoard* board);

} // namespace beam
