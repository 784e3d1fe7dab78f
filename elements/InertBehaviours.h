#pragma once

#include <cstdint>
#include <vector>

#include "elements/ParticleBehaviour.h"
#include "foundation/Vector2.h"

class Entity;

// Walls and blocks that never act: what sets them apart (hardness, look, solidity, which
// elements spare them) lives in their element data. Their cells sleep once they rest.
class InertBehaviour : public ParticleBehaviour {
public:
    bool stepsLocally() const override { return true; }
    bool update() override { return true; }
};

class AnchorBehaviour : public InertBehaviour {};
// A cell of a solid entity's stamp; it knows the entity that placed it (never saved or copied).
// The entity keeps its stamp's cells: they step where the entities are taken care of.
class SolidBehaviour : public InertBehaviour {
public:
    bool stepsLocally() const override { return false; }
    Entity* placedBy = nullptr;
};
class BinderWallBehaviour : public InertBehaviour {};
class DulocWallBehaviour : public InertBehaviour {};
class GirderBehaviour : public InertBehaviour {};
class GlassBehaviour : public InertBehaviour {};
class InvisibleBehaviour : public InertBehaviour {};
class RepelliteBehaviour : public InertBehaviour {};
class RetroSoilBehaviour : public InertBehaviour {};
class RuinsBehaviour : public InertBehaviour {};
class TechWallBehaviour : public InertBehaviour {};
class WallBehaviour : public InertBehaviour {};

// Deletes whatever arrives next to it, except the walls that stand up to it. It rests like a
// wall: a particle arriving beside it wakes its cell, and the next step takes the particle.
class VoidBehaviour : public ParticleBehaviour {
public:
    bool stepsLocally() const override { return true; }
    bool update() override;
};

// An inert stair cell that remembers the directions in which walking workers may pass
// through it. Straight up, (0, 1), is always among them.
class LemmingStairBehaviour : public InertBehaviour {
public:
    using Direction = qz::tools::Vector2<int32_t>;

    LemmingStairBehaviour();
    // Saved as "dirs", [[x, y], ...]: a loaded list is added to straight up.
    const FieldTable* fieldTable() const override;

    const std::vector<Direction>& getDirs() const { return dirs; }
    bool hasDir(int32_t x, int32_t y) const;
    // Adds a direction unless it is already there.
    void setDirection(int32_t x, int32_t y);

private:
    std::vector<Direction> dirs;
};

void registerInertBehaviours();
