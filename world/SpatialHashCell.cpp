#include "world/SpatialHashCell.h"

#include <algorithm>
#include <cmath>

#include "elements/ParticleBehaviour.h"
#include "world/EntityAccess.h"
#include "world/Particle.h"
#include "world/ParticleDescriptor.h"
#include "world/ParticleGrid.h"

namespace {

// The committed lists are most of what a cell holds per particle: they grow by an eighth at a
// time rather than doubling, and a list that lost many of its particles moves into smaller
// storage, so that a board whose particles fell from one cell into another does not keep
// storage for both.
size_t roomFor(size_t count)
{
    return count + count / 8 + 8;
}

void moveToStorageFor(std::vector<Particle*>& list, size_t capacity)
{
    std::vector<Particle*> moved;
    moved.reserve(capacity);
    moved.assign(list.begin(), list.end());
    list.swap(moved);
}

// What a pending list keeps at least when it gives storage back after a burst of changes
// (a world being filled or read lists every particle once).
constexpr size_t kPendingKept = 16;

} // namespace

void CommittedParticles::insert(Particle* particle)
{
    if (particle->committedCell == owner->index) {
        return;
    }
    if (particle->committedCell != Particle::kNoSpatialCell) {
        // The cells of a grid lie side by side, each knowing its place.
        (owner - owner->index + particle->committedCell)->particles.erase(particle);
    }
    particle->committedCell = owner->index;
    particle->committedSlot = static_cast<uint32_t>(items.size());
    if (items.size() == items.capacity()) {
        moveToStorageFor(items, roomFor(items.size() + 1));
    }
    items.push_back(particle);
}

void CommittedParticles::erase(Particle* particle)
{
    if (particle->committedCell != owner->index) {
        return;
    }
    const uint32_t slot = particle->committedSlot;
    Particle* last = items.back();
    items[slot] = last;
    last->committedSlot = slot;
    items.pop_back();
    particle->committedCell = Particle::kNoSpatialCell;
    if (items.capacity() > roomFor(roomFor(items.size()))) {
        moveToStorageFor(items, roomFor(items.size()));
    }
}

void CommittedParticles::clear()
{
    for (Particle* particle : items) {
        particle->committedCell = Particle::kNoSpatialCell;
    }
    std::vector<Particle*>().swap(items);
}

size_t CommittedParticles::count(const Particle* particle) const
{
    return particle != nullptr && particle->committedCell == owner->index ? 1 : 0;
}

void SpatialHashCell::init(uint32_t cellIndex, uint32_t cellColumn, uint32_t cellRow, uint32_t cellWidth,
                           uint32_t cellHeight, uint32_t horizontalAdjacency, uint32_t verticalAdjacency,
                           uint32_t gridWidth, uint32_t gridHeight)
{
    index = cellIndex;
    column = cellColumn;
    row = cellRow;
    minX = cellColumn * cellWidth;
    maxX = std::min(gridWidth - 1, (cellColumn + 1) * cellWidth - 1);
    minY = cellRow * cellHeight;
    maxY = std::min(gridHeight - 1, (cellRow + 1) * cellHeight - 1);
    wakeLeft = static_cast<int32_t>(minX + horizontalAdjacency);
    wakeRight = static_cast<int32_t>(maxX) - static_cast<int32_t>(horizontalAdjacency);
    wakeBottom = static_cast<int32_t>(minY + verticalAdjacency);
    wakeTop = static_cast<int32_t>(maxY) - static_cast<int32_t>(verticalAdjacency);
    originX = minX;
    originY = minY;
    boxWidth = cellWidth;
    boxHeight = cellHeight;
}

void SpatialHashCell::addParticle(Particle* particle)
{
    pendingParticles.push_back(particle);
    particle->setSpatialCell(this);
}

void SpatialHashCell::removeParticle(Particle* particle)
{
    pendingParticles.push_back(particle);
    particle->setSpatialCell(nullptr);
}

void SpatialHashCell::commitEntities()
{
    for (Entity* entity : pendingEntityAdditions) {
        entities.insert(entity);
    }
    for (Entity* entity : pendingEntityRemovals) {
        entities.erase(entity);
    }
    pendingEntityAdditions.clear();
    pendingEntityRemovals.clear();
}

void SpatialHashCell::clearEntitySets()
{
    entities.clear();
    pendingEntityAdditions.clear();
    pendingEntityRemovals.clear();
}

void SpatialHashCell::commit(bool keepWake)
{
    const bool changed = !pendingParticles.empty();
    awake = isWakeRequested() || changed;
    wakeRequested.store(awake && keepWake, std::memory_order_relaxed);
    // Walked from the newest entry, so the particles filed last are committed first. Where a
    // particle is listed more than once, its first entry walked settles it and the others
    // find nothing left to do.
    for (auto it = pendingParticles.rbegin(); it != pendingParticles.rend(); ++it) {
        Particle* particle = *it;
        if (ParticleGrid::spatialCellOf(particle) == this) {
            particles.insert(particle);
        } else {
            particles.erase(particle);
        }
    }
    const size_t used = pendingParticles.size();
    pendingParticles.clear();
    if (pendingParticles.capacity() > kPendingKept && pendingParticles.capacity() > 4 * used) {
        moveToStorageFor(pendingParticles, std::max(kPendingKept, 2 * used));
    }
}

bool SpatialHashCell::hasPendingArrivals() const
{
    return std::any_of(pendingParticles.begin(), pendingParticles.end(),
                       [this](const Particle* particle) { return ParticleGrid::spatialCellOf(particle) == this; });
}

bool SpatialHashCell::isPending(const Particle* particle) const
{
    return std::find(pendingParticles.begin(), pendingParticles.end(), particle) != pendingParticles.end();
}

namespace {

// How far ahead of the particle being stepped its successors' records are asked for: the
// records lie in pool blocks, and a step otherwise waits for memory on nearly every particle.
// Both of a record's cache lines are asked for; the second holds the element object of every
// element whose object fits the record's room, so the object needs no request of its own (one
// would read the record's pointer to it, and wait for the first line, a few particles ahead).
constexpr size_t kRecordsAhead = 12;

void askForRecord(const Particle* particle)
{
    __builtin_prefetch(particle);
    __builtin_prefetch(reinterpret_cast<const char*>(particle) + 64);
}

} // namespace

[[gnu::flatten]] void SpatialHashCell::step(float dt)
{
    const size_t count = particles.size();
    for (size_t i = 0; i < count && i < kRecordsAhead; ++i) {
        askForRecord(particles[i]);
    }
    for (size_t i = 0; i < count; ++i) {
        if (i + kRecordsAhead < count) {
            askForRecord(particles[i + kRecordsAhead]);
        }
        stepParticle(particles[i], dt);
    }
    closeStep();
}

[[gnu::flatten]] bool SpatialHashCell::stepLocal(float dt, const uint8_t* localOf, size_t known,
                                                 std::vector<LeftParticle>& left)
{
    const size_t count = particles.size();
    for (size_t i = 0; i < count && i < kRecordsAhead; ++i) {
        askForRecord(particles[i]);
    }
    bool whole = true;
    for (size_t i = 0; i < count; ++i) {
        if (i + kRecordsAhead < count) {
            askForRecord(particles[i + kRecordsAhead]);
        }
        Particle* particle = particles[i];
        // A particle removed earlier in the step has no element and no rules left to run.
        const ParticleDescriptor* element = particle->descriptor;
        if (element != nullptr && (element->index >= known || localOf[element->index] == 0)) {
            left.push_back(LeftParticle{this, particle});
            whole = false;
            continue;
        }
        stepParticle(particle, dt);
    }
    if (whole) {
        closeStep();
    }
    return whole;
}

[[gnu::flatten]] void SpatialHashCell::finishStep(float dt, const LeftParticle* left, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        stepParticle(left[i].particle, dt);
    }
    closeStep();
}

// A particle's own step and its settling, defined here beside the loops that run them for every
// particle of a stepped cell, so that they are compiled into those loops (flattened below).
bool Particle::update(float)
{
    if (descriptor == nullptr) {
        return false;
    }
    if (std::fabs(velocity.x) < kStillSpeed && std::fabs(velocity.y) < kStillSpeed) {
        ++stillSteps;
    } else {
        stillSteps = 0;
    }
    return behaviour ? behaviour->update() : false;
}

bool Particle::isSettled() const
{
    return descriptor == nullptr || stillSteps > physicsSleepSteps || !descriptor->dynamic;
}

void SpatialHashCell::stepParticle(Particle* particle, float dt)
{
    const bool quiet = particle->update(dt);
    if (!quiet || !particle->isSettled()) {
        requestWake();
    }
}

void SpatialHashCell::closeStep()
{
    if (!isWakeRequested()) {
        for (Particle* particle : particles) {
            particle->stillSteps = 0;
        }
    }
}

void SpatialHashCell::clearParticleSets()
{
    particles.clear();
    std::vector<Particle*>().swap(pendingParticles);
}

bool SpatialHashCell::boxOverlaps(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) const
{
    return originX < x1 && x0 < originX + boxWidth && originY < y1 && y0 < originY + boxHeight;
}

// ---------------------------------------------------------------------------------------
// Entity filing

void SpatialHashCell::addEntity(Entity* entity)
{
    pendingEntityAdditions.insert(entity);
    pendingEntityRemovals.erase(entity);
    entityaccess::setSpatialCell(entity, this);
}

void SpatialHashCell::removeEntity(Entity* entity)
{
    pendingEntityAdditions.erase(entity);
    pendingEntityRemovals.insert(entity);
    entityaccess::setSpatialCell(entity, nullptr);
}
