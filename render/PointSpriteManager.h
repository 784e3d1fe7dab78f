#pragma once

class GameBoard;

// The point-sprite effects of a board (sparks, smoke, debris), stepped by the board step.
// No effect kinds exist yet, so a step has nothing to do.
class PointSpriteManager {
public:
    explicit PointSpriteManager(GameBoard* owner) : board(owner) {}
    void update(float) {}

private:
    GameBoard* board;
};
