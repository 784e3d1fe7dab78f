#pragma once
// The ghost hunter steered as a player steers him, with the keys only: A and D walk, J jumps, K
// fires the beam, W held with K tilts it an eighth of a turn up. The board is read to steer, as a player
// looks at the screen; nothing here moves an entity, hurts one or sets a flag. Shared by the
// ghost hunt campaign's level tests and the ghost hunt preset's play test.

#include <functional>

#include "PlaySession.h"

class Component_GhostBoss;
class Component_RayLauncher;
class Entity;

namespace playtest {

// Where the hunter may walk and what ends the play.
struct GhostArena {
    // His middle stays within [left, right].
    float left = 4.0f;
    float right = 89.0f;
    // Open floor where the handless lantern head can hover beside him.
    float openLeft = 32.0f;
    float openRight = 68.0f;
    // True once the play is over (the steps stop).
    std::function<bool()> over;
};

// A key held down or let go, as the window's keyboard sends it.
void pressKey(PlaySession& session, cocos2d::EventKeyboard::KeyCode key);
void letGoKey(PlaySession& session, cocos2d::EventKeyboard::KeyCode key);

// Whether the entity is on the running board.
bool isOnTheBoard(const Entity* entity);
// The hunter's beam, or null.
Component_RayLauncher* rayOf(Entity* hunter);
// The lantern head's fight, or null.
Component_GhostBoss* bossOf(Entity* head);
// The entity's health (its defense's), or -1 without one.
float healthOf(Entity* entity);
// The ghost trap nearest the entity, or null.
Entity* nearestTrap(const Entity* entity);

// The hunter walks (A or D) until his middle is near x, kept inside the arena, and jumps (J)
// where a step stops him; then a tap turns him to face `faceRight` if he does not yet.
void walkTo(PlaySession& session, const GhostArena& arena, Entity* hunter, float x, bool faceRight, int maxSteps = 80);

// One ghost caught and trapped. The hunter walks to where the ghost is ahead of him at about an
// eighth of a turn up (level when the ghost is as low as the muzzle) and fires: K, with W for
// the tilt. Once the beam holds the ghost, W is let go; the levelled beam holds it at its hold
// length, and the hunter walks, K still down, until the beam's end is over the trap, and waits
// there until the trap takes the ghost. With `away`, he fires from the ghost's side away from
// it. False when the ghost is still about after `tries`.
bool trapTheGhost(PlaySession& session, const GhostArena& arena, Entity* hunter, Entity* ghost, Entity* trap, int tries,
                  const Entity* away = nullptr);

// The lantern head fought until it is beaten or the play is over. While it has hands they
// shield it: each hand not swinging at the hunter (or one a trap holds) is caught in the beam
// and dragged over the trap nearest to it, as a ghost is, the beam aimed from the hand's side
// away from the head. Without hands the head is burnt: the hunter stands on the open floor
// facing it, the head comes to hover beside him, an eighth of a turn up, and K with W burns it
// until it is beaten or its hands are back. `eachRound` is called after every round after the
// first (for a picture).
void fightTheLanternHead(PlaySession& session, const GhostArena& arena, Entity* hunter, Entity* head,
                         const std::function<void()>& eachRound = {});

} // namespace playtest
