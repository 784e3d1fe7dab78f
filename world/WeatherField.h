#pragma once

#include "world/KeptSection.h"

class GameBoard;

// The board's weather: rain, snow, clouds and lightning. Its pass is not part of the board
// step yet; until then it keeps its saved state ("weather") unchanged.
class WeatherField : public KeptSection {
public:
    explicit WeatherField(GameBoard* owner) : board(owner) {}

    void update(float) {}
    void copyTo(WeatherField& target) const { copyKeptTo(target); }
    // Drops the lightning images being shown.
    void clearBolts() {}

private:
    GameBoard* board;
};
