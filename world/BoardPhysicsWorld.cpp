/*
 * Keeps rigid-body worlds in a table keyed by board address: obtain adds an entry, of and step
 * only look one up, and drop removes it.
 */
#include "world/BoardPhysicsWorld.h"

#include <memory>
#include <unordered_map>

#include <box2d/b2_world.h>

namespace {

// The solver passes of a step.
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;

// Each board's world, by board. Boards drop theirs before they go.
std::unordered_map<const GameBoard*, std::unique_ptr<b2World>>& worlds()
{
    static std::unordered_map<const GameBoard*, std::unique_ptr<b2World>> table;
    return table;
}

} // namespace

b2World* BoardPhysicsWorld::of(const GameBoard& board)
{
    auto found = worlds().find(&board);
    return found != worlds().end() ? found->second.get() : nullptr;
}

b2World* BoardPhysicsWorld::obtain(const GameBoard& board)
{
    std::unique_ptr<b2World>& slot = worlds()[&board];
    // The lookup above adds a null entry for a new board, so the world is built once and later
    // calls return the same one.
    if (!slot) slot = std::make_unique<b2World>(b2Vec2(0.0f, GRAVITY_Y));
    return slot.get();
}

void BoardPhysicsWorld::step(const GameBoard& board, float dt)
{
    if (b2World* world = of(board); world != nullptr && dt > 0.0f) {
        world->Step(dt, kVelocityIterations, kPositionIterations);
    }
}

void BoardPhysicsWorld::drop(const GameBoard& board)
{
    // Pointers handed out earlier dangle after this; a board without an entry is left alone.
    worlds().erase(&board);
}
