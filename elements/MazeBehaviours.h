#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "elements/ParticleBehaviour.h"

// The cells of the maze-chase mazes: walls in ten styles and the path. Each cell shows the
// tile of its element that matches its neighbourhood (walls as connected outlines, paths as
// edged corridors) and keeps it up to date while its spatial cell is stepped or it moves.

// The neighbourhood mask of a cell: one bit per neighbour whose cell matches (below, right,
// above, left, lower right, upper right, upper left, lower left: bits 0..7).
uint8_t neighbourhoodMask(const ParticleGrid& grid, uint32_t x, uint32_t y,
                          bool (*matches)(const Particle*, const Particle*), const Particle* self);

// A wall of one style: connects only to walls of the same element; the grid edge is open.
class PacmanGridBehaviour : public ParticleBehaviour {
public:
    bool update() override;
    void onMoved(const Vec2f& from, const Vec2f& to) override;
    bool hearsMoves() const override { return true; }
    // {"_textureIndex": n}: the tile shown at once on loading; an index the element has no
    // tile for shows tile 0 (log line).
    const FieldTable* fieldTable() const override;

    int32_t getTextureIndex() const { return textureIndex; }

private:
    void retile();
    void showTile();

    int32_t textureIndex = 0;
};

// The path: edged wherever a neighbour cell holds anything (the grid edge included).
class PacmanPathBehaviour : public ParticleBehaviour {
public:
    bool update() override;
    void onMoved(const Vec2f& from, const Vec2f& to) override;
    bool hearsMoves() const override { return true; }

private:
    void retile();
};

// Cells a walking creature cannot pass: "Void", "Wall" and the grid edge.
bool isHardObstacle(const Particle* particle);
// Cells a walking creature can stand on: anything but fluids, gases, smoke, fire and steam.
bool isSolidGround(const Particle* particle);

// The wall elements, one per style: "PacmanGrid", "PacmanGrid2" ... "PacmanGrid10".
const std::vector<std::string>& mazeWallNames();

void registerMazeBehaviours();
