#pragma once

#include <cstdint>

class GameBoard;
class ParticleGrid;

// Burns a roughly circular area into fire around cell (x, y): 72 rays every 5 degrees, each
// with a reach near the radius, weakened by the hardness of what they cross.
void explodeAt(GameBoard& board, int32_t x, int32_t y, int32_t radius);
void explodeAt(ParticleGrid& grid, int32_t x, int32_t y, int32_t radius);
