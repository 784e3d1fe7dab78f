/*
 * Decides where the maze ghosts go and, for some kinds, when they leave the house, how fast they
 * run and which animation they show. The chase choices share one shape: chaseGuard settles freeze
 * and stealth first, then the kind turns the player's position into a target cell for stepTowards
 * or into a plain direction. mazeEatenShare supplies the progress figure that speeds up one kind
 * and releases two others. The patroller, scanner and sleeper keep state of their own, which
 * onAttach resets; the last two run their own steps ahead of the base update.
 */
#include "components/maze/MazeGhosts.h"

#include <cmath>

#include "components/body/Component_Physics.h"
#include "components/items/Component_Inventory.h"
#include "components/maze/Component_PacmanGame.h"
#include "components/maze/Component_PacmanMotion.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "fields/FieldTable.h"
#include "foundation/Random.h"

namespace {

const StringHash kMazeGhostsPellet("Pellet");
const StringHash kMazeGhostsPelletBig("PelletBig");
const StringHash kMazeGhostsBlinky("BlinkyGhost");
const StringHash kMazeGhostsPhysics("Physics");
// Indexed by the scanner's direction, in the same order as the look names in its updateAnimation:
// 0 is down (y - 1), 1 right, 2 up, 3 left. Change both together, or the ghost faces another way
// than it charges.
const cocos2d::Vec2 kPunkyDirections[4] = {{0.0f, -1.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {-1.0f, 0.0f}};

// Cuts a value down to -1, 0 or 1, so that a look-ahead is a fixed number of cells however large
// the motion value is.
float mazeSign(float v)
{
    return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f);
}

// The common start of every chase choice: standing still under a time freeze, wandering
// while the player is hidden. True when the guard decided.
bool chaseGuard(Component_BaseGhost& ghost, cocos2d::Vec2& out)
{
    // Freeze is tested before stealth, so with both on the ghost stands still. Without a game
    // component the guard leaves out alone and the kind chooses for itself.
    const Component_PacmanGame* game = ghost.playerGame();
    if (game == nullptr) return false;
    if (game->timeFreeze) {
        out = cocos2d::Vec2(0.0f, 0.0f);
        return true;
    }
    if (game->stealth) {
        out = ghost.randomTurnDirection();
        return true;
    }
    return false;
}

Component_BaseGhost::Cell playerCell(const Entity& player)
{
    int32_t column = 0;
    int32_t row = 0;
    player.getCellPosition(column, row);
    return Component_BaseGhost::Cell(column, row);
}

// Shared by the red ghost and the sleeper, which derive separately from the base class. Without a
// player there is no target cell, so the ghost wanders.
cocos2d::Vec2 chaseLikeBlinky(Component_BaseGhost& ghost)
{
    cocos2d::Vec2 out;
    if (chaseGuard(ghost, out)) return out;
    const Entity* hero = ghost.player();
    if (hero == nullptr) return ghost.randomTurnDirection();
    return ghost.stepTowards(playerCell(*hero));
}

} // namespace

// share is written only when the result is true, so test the result before reading it. With 60
// eaten and 180 left it becomes 60 / 240 = 0.25.
bool mazeEatenShare(const Entity* player, const EntityManager* manager, float& share)
{
    const auto* inventory = Component_Inventory::of(player);
    if (inventory == nullptr || manager == nullptr) return false;
    const auto eaten = static_cast<float>(inventory->getCount(kMazeGhostsPellet));
    const auto left =
        static_cast<float>(manager->countOfType(kMazeGhostsPellet) + manager->countOfType(kMazeGhostsPelletBig));
    // Nothing eaten and nothing left would divide zero by zero.
    if (eaten + left == 0.0f) return false;
    share = eaten / (eaten + left);
    return true;
}

// ---------------------------------------------------------------- red

cocos2d::Vec2 Component_BlinkyGhost::chooseChaseDirection()
{
    return chaseLikeBlinky(*this);
}

// The higher threshold has to be tested first, since a share above 0.95 is also above 0.9. With 96
// eaten and 4 left the speed is 0.38, with 92 and 8 it is 0.34; without a share the normal speed
// stays.
float Component_BlinkyGhost::getSpeed() const
{
    float share = 0.0f;
    if (!mazeEatenShare(player(), getManager(), share)) return speed;
    if (share > 0.95f) return 0.38f;
    if (share > 0.9f) return 0.34f;
    return speed;
}

// ---------------------------------------------------------------- pink

cocos2d::Vec2 Component_PinkyGhost::chooseChaseDirection()
{
    cocos2d::Vec2 out;
    if (chaseGuard(*this, out)) return out;
    const Entity* hero = player();
    if (hero == nullptr) return randomTurnDirection();
    const Component_PacmanMotion* motion = Component_PacmanMotion::of(hero);
    const float dx = motion != nullptr ? mazeSign(static_cast<float>(motion->dirX)) : 0.0f;
    const float dy = motion != nullptr ? mazeSign(static_cast<float>(motion->dirY)) : 0.0f;
    const cocos2d::Vec2 at(hero->x, hero->y);
    // A player at (10, 5) moving right gives (14, 5). One that stands still or has no motion
    // component gives its own position, so the ghost then heads straight for it.
    const cocos2d::Vec2 ahead = at + cocos2d::Vec2(4.0f * dx, 4.0f * dy);
    const cocos2d::Vec2 t = firstFreeCellOnLine(ahead, at);
    return stepTowards(Cell(static_cast<int32_t>(std::floor(t.x)), static_cast<int32_t>(std::floor(t.y))));
}

// ---------------------------------------------------------------- cyan

cocos2d::Vec2 Component_InkyGhost::chooseChaseDirection()
{
    cocos2d::Vec2 out;
    if (chaseGuard(*this, out)) return out;
    const Entity* hero = player();
    const EntityManager* manager = getManager();
    const Entity* blinky = manager != nullptr ? manager->getNearestEntityOfType(kMazeGhostsBlinky, owner->getCenterX(),
                                                                                owner->getCenterY())
                                              : nullptr;
    if (hero == nullptr || blinky == nullptr) return randomTurnDirection();
    cocos2d::Vec2 p(hero->x, hero->y);
    if (const Component_PacmanMotion* motion = Component_PacmanMotion::of(hero))
        p += cocos2d::Vec2(2.0f * mazeSign(static_cast<float>(motion->dirX)),
                           2.0f * mazeSign(static_cast<float>(motion->dirY)));
    // Mirrors the red ghost through p. With the player at (10, 5) moving right, p is (12, 5); a
    // red ghost at (8, 3) then gives (12, 5) + (4, 2) = (16, 7).
    const cocos2d::Vec2 a = p + (p - cocos2d::Vec2(blinky->x, blinky->y));
    // The line runs back towards this ghost, whereas the pink ghost's line runs back towards the
    // player.
    const cocos2d::Vec2 t = firstFreeCellOnLine(a, cocos2d::Vec2(owner->x, owner->y));
    return stepTowards(Cell(static_cast<int32_t>(std::floor(t.x)), static_cast<int32_t>(std::floor(t.y))));
}

// The base rule comes first, and share is compared only after mazeEatenShare has filled it. With
// 240 pellets, 30 eaten (0.125) opens the way and 29 (0.1208) does not; without a share the ghost
// stays in.
bool Component_InkyGhost::canLeaveHouse()
{
    float share = 0.0f;
    return Component_BaseGhost::canLeaveHouse() && mazeEatenShare(player(), getManager(), share) && share > 0.1229f;
}

// ---------------------------------------------------------------- orange

cocos2d::Vec2 Component_ClydeGhost::chooseChaseDirection()
{
    cocos2d::Vec2 out;
    if (chaseGuard(*this, out)) return out;
    const Entity* hero = player();
    // The straight distance counts, and exactly 8 still wanders: an offset of (6, 5) is about 7.8
    // and wanders, (6, 6) is about 8.5 and chases.
    if (hero == nullptr || std::hypot(hero->x - owner->x, hero->y - owner->y) <= 8.0f) return randomTurnDirection();
    return stepTowards(playerCell(*hero));
}

// Works as for the cyan ghost with a later threshold: of 240 pellets, 80 eaten is enough and 79 is
// not.
bool Component_ClydeGhost::canLeaveHouse()
{
    float share = 0.0f;
    return Component_BaseGhost::canLeaveHouse() && mazeEatenShare(player(), getManager(), share) && share > 0.3333f;
}

// ---------------------------------------------------------------- row keeper

cocos2d::Vec2 Component_SueGhost::chooseChaseDirection()
{
    cocos2d::Vec2 out;
    if (chaseGuard(*this, out)) return out;
    const Entity* hero = player();
    if (hero == nullptr) return cocos2d::Vec2(0.0f, 0.0f);
    // Compares whole cells, not exact positions, so the ghost rests once it shares the player's
    // column instead of swinging around it.
    const Cell mine = cell();
    const Cell theirs = playerCell(*hero);
    if (theirs.x > mine.x) return cocos2d::Vec2(1.0f, 0.0f);
    if (theirs.x < mine.x) return cocos2d::Vec2(-1.0f, 0.0f);
    return cocos2d::Vec2(0.0f, 0.0f);
}

// ---------------------------------------------------------------- patroller

const FieldTable* Component_FunkyGhost::fieldTable() const
{
    using C = Component_FunkyGhost;
    // The base table is named by its class on purpose: a plain fieldTable() call would come back
    // into this override. The table is built at the first call and shared by all ghosts of the
    // kind.
    static const FieldTable table =
        FieldTable::extending<C>(Component_BaseGhost::fieldTable(), field::saved("velX", &C::velX, 1));
    return &table;
}

void Component_FunkyGhost::onAttach()
{
    Component_BaseGhost::onAttach();
    // A random starting side, so that several patrollers need not move in step.
    velX = qz::tools::rand() % 2 == 0 ? 1 : -1;
    if (owner != nullptr) owner->addListener(this, entity_events::Collision);
}

cocos2d::Vec2 Component_FunkyGhost::chooseChaseDirection()
{
    cocos2d::Vec2 out;
    if (chaseGuard(*this, out)) return out;
    return cocos2d::Vec2(static_cast<float>(velX), 0.0f);
}

void Component_FunkyGhost::onEntityEvent(const EntityEvent& event)
{
    if (const auto* collision = dynamic_cast<const EventCollision*>(&event)) {
        // Only hits against a particle count, and only while the owner has a Physics component.
        // Other collisions end here too, without reaching the base class.
        if (collision->particle == nullptr || owner == nullptr || owner->getComponent(kMazeGhostsPhysics) == nullptr)
            return;
        // Turns only when the hit is on the side it is moving towards. After a right hit has
        // changed velX from 1 to -1, a second right hit changes nothing, so repeated contacts do
        // not flip it back into the wall.
        if ((collision->side == EventCollision::Right && velX > 0) ||
            (collision->side == EventCollision::Left && velX < 0))
            velX = -velX;
        return;
    }
    Component_BaseGhost::onEntityEvent(event);
}

// ---------------------------------------------------------------- scanner

const FieldTable* Component_PunkyGhost::fieldTable() const
{
    using C = Component_PunkyGhost;
    static const FieldTable table = FieldTable::extending<C>(
        Component_BaseGhost::fieldTable(), field::saved("searching", &C::searching, true),
        field::saved("direction", &C::direction, 0), field::saved("delayTime", &C::delayTime, 0.5f),
        field::saved("delayCounter", &C::delayCounter, 0.5f));
    return &table;
}

void Component_PunkyGhost::onAttach()
{
    Component_BaseGhost::onAttach();
    searching = true;
    direction = 0;
    delayTime = delayCounter = 0.5f;
    if (owner != nullptr) owner->addListener(this, entity_events::Collision);
}

// Meant for one axis at a time. The player must be less than the ghost's own height (or width) off
// the line and strictly on the side looked at. The clear line is checked along the ghost's own row
// or column, even when the player's cell is in the next one.
bool Component_PunkyGhost::seesPlayerInDirection(int32_t dx, int32_t dy) const
{
    const Entity* hero = player();
    if (hero == nullptr) return false;
    const Cell c = cell();
    int32_t column = 0;
    int32_t row = 0;
    hero->getCellPosition(column, row);
    if (dx != 0 && std::fabs(hero->y - owner->y) < owner->height) {
        const bool onSide = dx > 0 ? owner->x < hero->x : hero->x < owner->x;
        return onSide && isLineFree(c, Cell(column, c.y));
    }
    if (dy != 0 && std::fabs(hero->x - owner->x) < owner->width) {
        const bool onSide = dy > 0 ? owner->y < hero->y : hero->y < owner->y;
        return onSide && isLineFree(c, Cell(c.x, row));
    }
    return false;
}

void Component_PunkyGhost::update(float dt)
{
    if (owner == nullptr || paused) return;
    if (searching) {
        delayCounter -= dt;
        // Moves on to the next direction when the delay runs out and wraps from 3 to 0; at 0.5
        // seconds each, a full round takes two seconds.
        if (delayCounter <= 0.0f) {
            delayCounter = delayTime;
            direction = (direction + 1) % 4;
        }
        // direction can come from saved data, so the clamp keeps the index inside the table.
        const cocos2d::Vec2& d = kPunkyDirections[std::clamp(direction, 0, 3)];
        // A sighting leaves direction as it is, and that becomes the course of the charge. From
        // then on this block is skipped until a wall hit sets searching again.
        searching = !seesPlayerInDirection(static_cast<int32_t>(d.x), static_cast<int32_t>(d.y));
        dir = cocos2d::Vec2(0.0f, 0.0f);
    }
    Component_BaseGhost::update(dt);
}

cocos2d::Vec2 Component_PunkyGhost::chooseChaseDirection()
{
    cocos2d::Vec2 out;
    if (chaseGuard(*this, out)) return out;
    return searching ? cocos2d::Vec2(0.0f, 0.0f) : kPunkyDirections[std::clamp(direction, 0, 3)];
}

// The look follows the scan direction even while the ghost stands still, so the player can tell
// where it is looking. Frightened and returning ghosts keep the base looks.
void Component_PunkyGhost::updateAnimation()
{
    if (state == FRIGHTENED || state == RETURNING) {
        Component_BaseGhost::updateAnimation();
        return;
    }
    static const char* const kLooks[4] = {"Down", "Right", "Up", "Left"};
    playAnimation(kLooks[std::clamp(direction, 0, 3)]);
}

void Component_PunkyGhost::onEntityEvent(const EntityEvent& event)
{
    if (const auto* collision = dynamic_cast<const EventCollision*>(&event)) {
        if (collision->particle != nullptr && owner != nullptr && owner->getComponent(kMazeGhostsPhysics) != nullptr)
            searching = true;
        return;
    }
    Component_BaseGhost::onEntityEvent(event);
}

// ---------------------------------------------------------------- sleeper

const FieldTable* Component_SpunkyGhost::fieldTable() const
{
    using C = Component_SpunkyGhost;
    // Awake and the wake delay are copied, never saved: a reloaded sleeper sleeps again.
    static const FieldTable table = FieldTable::extending<C>(Component_BaseGhost::fieldTable(),
                                                             field::copied(&C::awake), field::copied(&C::wakeDelay));
    return &table;
}

void Component_SpunkyGhost::onAttach()
{
    Component_BaseGhost::onAttach();
    awake = false;
    wakeDelay = 0.5f;
}

cocos2d::Vec2 Component_SpunkyGhost::chooseChaseDirection()
{
    return chaseLikeBlinky(*this);
}

// Also serves as the wake-up test in update. A player at an offset of (3, 1), about 3.2 away, is
// near enough; (3, 2), about 3.6, is not, and neither is one behind an occupied cell.
bool Component_SpunkyGhost::canLeaveHouse()
{
    const Entity* hero = player();
    if (!Component_BaseGhost::canLeaveHouse() || hero == nullptr) return false;
    if (std::hypot(hero->x - owner->x, hero->y - owner->y) >= 3.4f) return false;
    int32_t column = 0;
    int32_t row = 0;
    hero->getCellPosition(column, row);
    return isLineFree(cell(), Cell(column, row));
}

void Component_SpunkyGhost::update(float dt)
{
    if (owner == nullptr || paused) return;
    // While asleep the base update is not reached, so the animation has to be refreshed here. Once
    // set, awake stays set until the next onAttach, even if the player goes away again.
    if (!awake) {
        updateAnimation();
        if (!canLeaveHouse()) return;
        awake = true;
    }
    // The update that wakes the ghost already counts towards the delay. The one that uses the
    // delay up still returns, so the chase starts with the update after it.
    if (wakeDelay > 0.0f) {
        wakeDelay -= dt;
        updateAnimation();
        return;
    }
    Component_BaseGhost::update(dt);
}

void Component_SpunkyGhost::updateAnimation()
{
    if (state == FRIGHTENED || state == RETURNING) {
        Component_BaseGhost::updateAnimation();
        return;
    }
    if (!awake) {
        playAnimation("Sleeping");
    } else if (wakeDelay > 0.0f) {
        playAnimation("Waken");
    } else {
        Component_BaseGhost::updateAnimation();
    }
}
