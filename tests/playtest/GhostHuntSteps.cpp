/*
 * Steers the hunter by injecting key presses and then reading the board again after the frames
 * that follow. The fight picks a hand each round and gives it to the trapping step, which walks
 * the hunter into firing position, catches the target and drags it to a trap. When the head has no
 * hands left, the fight burns it directly. Running frames can take an entity off the board, so the
 * loops test the entity against the live list before reading it again.
 */
#include "GhostHuntSteps.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "CampaignLevels.h"
#include "components/combat/Component_RayLauncher.h"
#include "components/ghosts/Component_GhostBoss.h"
#include "entities/CategoryMask.h"
#include "entities/Component_Defense.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"

namespace playtest {

using Key = cocos2d::EventKeyboard::KeyCode;

namespace {

// An arena with no `over` callback counts as still in play; calling an empty std::function would
// throw.
bool arenaOver(const GhostArena& arena)
{
    return arena.over && arena.over();
}

} // namespace

void pressKey(PlaySession& session, Key key)
{
    session.view()->injectKey(key, true);
}

void letGoKey(PlaySession& session, Key key)
{
    session.view()->injectKey(key, false);
}

// Compares addresses only and never reads `entity`, so it can be asked about an entity that has
// already left the board.
bool isOnTheBoard(const Entity* entity)
{
    EntityManager* entities = boardEntities();
    if (entities == nullptr || entity == nullptr) return false;
    for (Entity* each : entities->getLiveEntities())
        if (each == entity) return true;
    return false;
}

Component_RayLauncher* rayOf(Entity* hunter)
{
    return hunter != nullptr ? dynamic_cast<Component_RayLauncher*>(hunter->getComponent(StringHash("RayLauncher")))
                             : nullptr;
}

Component_GhostBoss* bossOf(Entity* head)
{
    return head != nullptr ? dynamic_cast<Component_GhostBoss*>(head->getComponent(StringHash("GhostBoss"))) : nullptr;
}

float healthOf(Entity* entity)
{
    auto* defense =
        entity != nullptr ? dynamic_cast<Component_Defense*>(entity->getComponent(StringHash("Defense"))) : nullptr;
    return defense != nullptr ? defense->getHealth() : -1.0f;
}

// Measures distance along x only, and on a tie the trap listed first stays. `entity` must not be
// null: it is read as soon as there is a second trap to compare.
Entity* nearestTrap(const Entity* entity)
{
    Entity* best = nullptr;
    for (Entity* trap : allOf("GhostTrap"))
        if (best == nullptr ||
            std::fabs(trap->getCenterX() - entity->getCenterX()) < std::fabs(best->getCenterX() - entity->getCenterX()))
            best = trap;
    return best;
}

void walkTo(PlaySession& session, const GhostArena& arena, Entity* hunter, float x, bool faceRight, int maxSteps)
{
    // With the default arena, a wish for x = 100 becomes 89.
    x = std::min(std::max(x, arena.left), arena.right);
    // Arriving means within 1 unit of x. `maxSteps` bounds the walk, so he may end short of x and
    // callers can't take arrival for granted.
    for (int step = 0; step < maxSteps && std::fabs(hunter->getCenterX() - x) > 1.0f && !arenaOver(arena); ++step) {
        const Key toward = hunter->getCenterX() < x ? Key::KEY_D : Key::KEY_A;
        const float before = hunter->getCenterX();
        session.holdKey(toward, 3);
        if (std::fabs(hunter->getCenterX() - before) > 0.01f) continue;
        // Against a step (the beam digs the floor where it ends): a jump (J) over it.
        pressKey(session, toward);
        // The walking key stays down through the jump, so that he moves forward while in the air.
        session.holdKey(Key::KEY_J, 10);
        session.frames(10);
        letGoKey(session, toward);
    }
    Component_RayLauncher* ray = rayOf(hunter);
    // The tap is sent only when the beam points the other way, because each tap can also shift him
    // a little.
    if (ray != nullptr && (ray->getDirection().x > 0.0f) != faceRight)
        session.holdKey(faceRight ? Key::KEY_D : Key::KEY_A, 1);
    session.frames(6);
}

bool trapTheGhost(PlaySession& session, const GhostArena& arena, Entity* hunter, Entity* ghost, Entity* trap, int tries,
                  const Entity* away)
{
    Component_RayLauncher* ray = rayOf(hunter);
    if (ray == nullptr || trap == nullptr) return false;
    // Read once up front; after this the trap pointer is only compared with the beam's kill zone.
    const float trapMiddle = trap->getCenterX();
    for (int attempt = 0; attempt < tries && isOnTheBoard(ghost) && !arenaOver(arena); ++attempt) {
        // A beam tilted an eighth of a turn climbs as far as it goes sideways, so the distance to
        // stand off equals the rise. A ghost at x 50, 10 above the muzzle, is shot from x 40 or
        // 60. With a rise of 3 or less the beam stays level and he stands 8 away.
        const float rise = ghost->getCenterY() - ray->getMuzzle().y;
        const bool high = rise > 3.0f;
        const float reach = high ? rise : 8.0f;
        // From the side of the ghost that faces the trap, when there is room on it.
        bool fromLeft = ghost->getCenterX() > trapMiddle;
        // Or from its side away from what would stop the beam before it.
        if (away != nullptr) fromLeft = ghost->getCenterX() < away->getCenterX();
        // A firing spot outside the arena flips the side. If neither side has room, the second
        // check puts him back on the left and walkTo clamps the spot.
        if (fromLeft && ghost->getCenterX() - reach < arena.left) fromLeft = false;
        if (!fromLeft && ghost->getCenterX() + reach > arena.right) fromLeft = true;
        walkTo(session, arena, hunter, ghost->getCenterX() + (fromLeft ? -reach : reach), fromLeft);
        // The walk runs frames in which the ghost may go. Leaving here, before K goes down, leaves
        // no key held.
        if (!isOnTheBoard(ghost)) break;
        pressKey(session, Key::KEY_K);
        // Up at a ghost above: the beam tilted (W) from a jump (J).
        if (high) {
            pressKey(session, Key::KEY_W);
            pressKey(session, Key::KEY_J);
        }
        // Only this very ghost counts as caught. On a miss the keys are let go and the next try
        // works out a new position.
        const bool caught = session.waitUntil([&] { return ray->getHeldEntity() == ghost; }, 100);
        if (high) {
            letGoKey(session, Key::KEY_W);
            letGoKey(session, Key::KEY_J);
        }
        if (caught) {
            // The beam's end over the trap: the hunter its hold length short of the trap's
            // middle, on the side he stands on.
            session.frames(40);
            const bool leftOfTrap = hunter->getCenterX() < trapMiddle;
            // With the trap's middle at 50 and the hunter to its left, he aims for 49 minus the
            // hold length.
            const float stand = trapMiddle + (leftOfTrap ? -1.0f : 1.0f) * (Component_RayLauncher::HOLD_LENGTH + 1.0f);
            for (int step = 0; step < 60 && ray->getHeldEntity() == ghost && ray->getKillZone() != trap; ++step) {
                const float gap = stand - hunter->getCenterX();
                // Far from the spot he walks in two-frame steps. Within 1 unit he taps one frame
                // at a time toward the trap, which also keeps him facing it, until the beam
                // reports the trap as its kill zone.
                if (std::fabs(gap) > 1.0f)
                    session.holdKey(gap > 0.0f ? Key::KEY_D : Key::KEY_A, 2);
                else
                    session.holdKey(leftOfTrap ? Key::KEY_D : Key::KEY_A, 1);
                session.frames(4);
            }
            // Ends early if the ghost slips out of the beam, so a lost catch goes on to the next
            // try without using up the full 240 frames.
            session.waitUntil([&] { return !isOnTheBoard(ghost) || ray->getHeldEntity() != ghost; }, 60 * 4);
        }
        letGoKey(session, Key::KEY_K);
        session.frames(20);
    }
    session.frames(30);
    return !isOnTheBoard(ghost);
}

void fightTheLanternHead(PlaySession& session, const GhostArena& arena, Entity* hunter, Entity* head,
                         const std::function<void()>& eachRound)
{
    for (int round = 0; round < 60 && isOnTheBoard(head) && isOnTheBoard(hunter) && !arenaOver(arena); ++round) {
        // Fetched anew each round, after the loop has found the head on the board. The head must
        // carry a GhostBoss component, as the result is used directly.
        Component_GhostBoss* boss = bossOf(head);
        Entity* hand = nullptr;
        std::vector<Entity*> hands = boss->getControlledHands();
        for (Entity* each : boss->getTrappedHands()) hands.push_back(each);
        // Picks the hand nearest the hunter along x, passing over those the beam ignores at the
        // moment.
        for (Entity* each : hands)
            if (!each->hasAnyCategory(categories::RAY_IGNORE) &&
                (hand == nullptr || std::fabs(each->getCenterX() - hunter->getCenterX()) <
                                        std::fabs(hand->getCenterX() - hunter->getCenterX())))
                hand = each;
        if (hand != nullptr) {
            // One try only, so that the next round chooses again among the hands as they then
            // stand.
            trapTheGhost(session, arena, hunter, hand, nearestTrap(hand), 1, head);
        } else if (boss->countHands() == 0) {
            // Out in the open, clear of what stands at the sides: the head comes to hover beside him.
            if (hunter->getCenterX() < arena.openLeft || hunter->getCenterX() > arena.openRight)
                walkTo(session, arena, hunter,
                       std::min(std::max(hunter->getCenterX(), arena.openLeft), arena.openRight),
                       head->getCenterX() > hunter->getCenterX());
            // Given his own x he doesn't walk; the call only turns him toward the head and lets a
            // few frames pass.
            walkTo(session, arena, hunter, hunter->getCenterX(), head->getCenterX() > hunter->getCenterX());
            pressKey(session, Key::KEY_K);
            session.frames(2);
            pressKey(session, Key::KEY_W);
            pressKey(session, Key::KEY_J);
            // The board check comes first, so a beaten head is not asked for its hands.
            session.waitUntil([&] { return !isOnTheBoard(head) || bossOf(head)->countHands() > 0; }, 60 * 5);
            letGoKey(session, Key::KEY_W);
            letGoKey(session, Key::KEY_J);
            letGoKey(session, Key::KEY_K);
        } else {
            // There are hands, but the beam ignores all of them for now: wait a little and look
            // again.
            session.frames(20);
        }
        if (round > 0 && eachRound) eachRound();
    }
}

} // namespace playtest
