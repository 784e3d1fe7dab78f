#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <unordered_set>
#include <vector>

class Particle;
class Entity;

using EntitySet = std::unordered_set<Entity*>;

class SpatialHashCell;

// A particle a spatial cell's step left to the calling thread (SpatialHashCell::stepLocal).
struct LeftParticle {
    SpatialHashCell* cell;
    Particle* particle;
};

// The committed particles of one spatial cell: a set kept as a dense list, walked in a
// stable order. A particle is committed in one spatial cell at most; committing it in
// another takes it out of the first. Each particle keeps its place in the list.
class CommittedParticles {
public:
    explicit CommittedParticles(SpatialHashCell* owner) : owner(owner) {}
    CommittedParticles(const CommittedParticles&) = delete;
    CommittedParticles& operator=(const CommittedParticles&) = delete;

    void insert(Particle* particle);
    void erase(Particle* particle);
    void clear();
    size_t count(const Particle* particle) const;
    size_t size() const { return items.size(); }
    bool empty() const { return items.empty(); }
    std::vector<Particle*>::const_iterator begin() const { return items.begin(); }
    std::vector<Particle*>::const_iterator end() const { return items.end(); }
    Particle* operator[](size_t i) const { return items[i]; }

private:
    SpatialHashCell* owner;
    std::vector<Particle*> items;
};

// One rectangle of the grid's spatial hash: the particles and entities listed in it, their
// pending changes, and its sleep state.
class SpatialHashCell {
public:
    SpatialHashCell() : particles(this) {}
    SpatialHashCell(const SpatialHashCell&) = delete;
    SpatialHashCell& operator=(const SpatialHashCell&) = delete;

    void init(uint32_t index, uint32_t column, uint32_t row, uint32_t cellWidth, uint32_t cellHeight,
              uint32_t horizontalAdjacency, uint32_t verticalAdjacency, uint32_t gridWidth, uint32_t gridHeight);

    void addParticle(Particle* particle);
    void removeParticle(Particle* particle);
    // Entity filing; defined with the entity queries (the entity records its cell).
    void addEntity(Entity* entity);
    void removeEntity(Entity* entity);
    void commitEntities();
    void clearEntitySets();

    // Applies pending particle changes and decides whether the cell is stepped. Every listed
    // particle ends committed here when this is its spatial cell, and leaves this cell's
    // committed list otherwise; a commit changes no other cell's list but for taking a
    // particle that arrived here out of the list it was committed in before.
    void commit(bool keepWake);
    // A particle arrived here since the last commit and is still here.
    bool hasPendingArrivals() const;
    // The particle was added to or removed from this cell since the last commit.
    bool isPending(const Particle* particle) const;
    // Steps every committed particle; raises the wake flag when one is active or unsettled.
    void step(float dt);
    // The same on a worker, beside other bands (world/BoardBands.h): a particle whose element is
    // not local (localOf[element] is 0, world/ElementReach.h) is not stepped but appended to
    // `left`, and then the cell's closing test (the still-step reset) waits for finishStep.
    // True when no particle was left.
    bool stepLocal(float dt, const uint8_t* localOf, size_t known, std::vector<LeftParticle>& left);
    // Steps the particles stepLocal left (in that order), then closes the cell's step.
    void finishStep(float dt, const LeftParticle* left, size_t count);
    void clearParticleSets();

    void requestWake() { wakeRequested.store(true, std::memory_order_relaxed); }
    bool isWakeRequested() const { return wakeRequested.load(std::memory_order_relaxed); }
    bool isAwake() const { return awake; }

    // True when the box (origin, unclamped size) overlaps the rectangle, strictly on both
    // sides, with unsigned comparisons.
    bool boxOverlaps(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) const;
    float centerX() const { return static_cast<float>(minX) + static_cast<float>(maxX - minX) / 2.0f; }
    float centerY() const { return static_cast<float>(minY) + static_cast<float>(maxY - minY) / 2.0f; }

    CommittedParticles particles;
    // Every particle added to or removed from the cell since the last commit, in the order of
    // the calls; a particle may be listed more than once. The list keeps its storage between
    // steps.
    std::vector<Particle*> pendingParticles;
    EntitySet entities;
    EntitySet pendingEntityAdditions;
    EntitySet pendingEntityRemovals;
    // Raised by wake calls (also from the density swap's workers) and by its own particles.
    std::atomic<bool> wakeRequested{true};
    bool awake = false;
    uint32_t index = 0;
    uint32_t column = 0;
    uint32_t row = 0;
    int32_t wakeLeft = 0;
    int32_t wakeRight = 0;
    int32_t wakeBottom = 0;
    int32_t wakeTop = 0;
    uint32_t minX = 0;
    uint32_t maxX = 0;
    uint32_t minY = 0;
    uint32_t maxY = 0;
    uint32_t originX = 0;
    uint32_t originY = 0;
    uint32_t boxWidth = 0;
    uint32_t boxHeight = 0;

private:
    void stepParticle(Particle* particle, float dt);
    // Once every particle was stepped: nothing woke the cell, so its particles' still-step
    // counters start again.
    void closeStep();
};
