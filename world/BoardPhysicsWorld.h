#pragma once

class GameBoard;
class b2World;

// The rigid-body world of a board, for the entities that carry a body in it ("Box2D"). A
// board has none until the first of them asks; then one is made with the board's gravity and
// stepped with the board's entities, just before them. It is never saved (the bodies are
// rebuilt from their entities after a load) and never shared: a copy of the board (an undo
// backup) keeps its own world or none. The board drops it when its entities have left (reset
// and destruction). Main thread only.
class BoardPhysicsWorld {
public:
    // The pull on rigid bodies, in cells per second squared: what falling grains feel (0.03 cells
    // per board step, 22 steps a second).
    static constexpr float GRAVITY_Y = -0.03f * 22.0f * 22.0f;

    // The board's world, or null while it has none.
    static b2World* of(const GameBoard& board);
    // The board's world, made when it has none yet.
    static b2World* obtain(const GameBoard& board);
    // One step of the board's world, when it has one.
    static void step(const GameBoard& board, float dt);
    // Destroys the board's world and every body still in it.
    static void drop(const GameBoard& board);
};
