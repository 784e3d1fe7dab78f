#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <unordered_set>
#include <vector>

#include "foundation/StringHash.h"
#include "world/GridTypes.h"
#include "world/Particle.h"
#include "world/ParticleDescriptor.h"
#include "world/ParticleGrid.h"
#include "world/Tweaking.h"

class BoardHost;
class ElectroField;
class GameBoard;

// A set of element type names, compared by hash.
using ElementTypes = std::unordered_set<StringHash>;

// The neighbour offsets (x to the right, y upward) in the orders the helpers use: left,
// right, below, above; and the eight row by row from the row below.
extern const int32_t kNeighbour4[4][2];
extern const int32_t kNeighbour8[8][2];

// What element rules call: the neighbourhood of the behaviour's own particle on its own grid
// and board, and the few world actions the rules share. ParticleBehaviour (what a rule
// overrides) builds on it; one implementation per concept lives here (ParticleNeighbourhood.cpp),
// so a new rule looks here before it writes a loop over neighbours of its own.
class ParticleNeighbourhood {
public:
    Particle* getParticle() const { return owner; }
    // The grid and board the owner particle belongs to (null for a free-standing grid).
    ParticleGrid* getGrid() const;
    GameBoard* getBoard() const;
    // Whoever runs the owner's board (the silent host without a board): sounds, the end of
    // the level and the other answers of world/BoardHost.h.
    BoardHost& getHost() const;
    // The electricity field of the owner's board; null without a board.
    ElectroField* getElectroField() const;

    // --- the owner's neighbourhood (x to the right, y upward) -------------------------------
    // Neighbours beyond the world read as the grid's "Outside" particle, an occupied cell.
    // Burns the area around the particle into fire.
    void explode(int32_t radius);
    // Above the threshold, about one step in eight: smoke around, fire in every free
    // neighbour, and now and then the particle itself goes. True when it burned.
    bool burn(float threshold, int32_t smokeCount);
    // Lets a resting grain slide off a pile or get pushed out of a column. True when it
    // moved or was pushed.
    bool settle(float push);
    // The element of a cell inside the grid, read from the grid's element array so that the
    // cell's record is not touched: looked up by its number; a number the depot does not know
    // (a particle without an element, or with an element made by hand) reads the particle
    // itself. Null for an empty cell.
    static const ParticleDescriptor* elementAt(const ParticleGrid& grid, uint32_t x, uint32_t y);
    // The same with the depot's numbered elements (ParticleDescriptorDepot::byIndex) at hand,
    // for rules that read several cells.
    static const ParticleDescriptor* elementAt(const ParticleGrid& grid, uint32_t x, uint32_t y,
                                               const std::vector<const ParticleDescriptor*>& numbered);
    // The cell holds a particle; every cell beyond the grid does (the "Outside" particle).
    // Read from the element array.
    static bool isTaken(const ParticleGrid& grid, uint32_t x, uint32_t y);
    // The four orthogonal neighbours (left, right, below, above) of that element.
    std::vector<Particle*> getNeighbours4OfType(const StringHash& type) const;
    // The orthogonal neighbours whose element is a fluid.
    std::vector<Particle*> getFluidNeighbours4() const;
    // The eight neighbours (row below, own row, row above; left to right) of that element.
    std::vector<Particle*> getNeighboursOfType(const StringHash& type) const;
    // Every occupied one of the eight neighbours.
    std::vector<Particle*> getNeighbours() const;
    // One neighbour in a random direction (rand() % 8); null when that cell is empty or
    // holds an element of the excluded types.
    Particle* getRandomNeighbour(const ElementTypes& excluded) const;
    // A neighbour in a random direction of element `from` is replaced by a new one of `to`,
    // which is returned; null otherwise.
    Particle* replaceRandomNeighbour(const StringHash& from, const StringHash& to);
    // Removes the neighbours inside the world of the given elements; the names removed.
    std::set<StringHash> absorbNeighbours(const ElementTypes& types);
    // Removes every neighbour inside the world except those of the spared elements.
    void removeNeighbours(const ElementTypes& spare);
    // Copies the source into every free neighbour cell; the number of copies made.
    int32_t copyIntoNeighbours(Particle* source);
    void spawnInNeighbours(const StringHash& type);
    // Shuffles the eight directions (eight draws, also for a count of 0) and adds the element
    // in the first `count` (at most 8) of them.
    void spawnInRandomNeighbours(const StringHash& type, int32_t count);
    // The element's texture pair at that index (ignored when there is none).
    void setTexture(size_t index);

protected:
    ParticleNeighbourhood() = default;
    ~ParticleNeighbourhood() = default;

    // --- the owner's cell on its own board --------------------------------------------------
    // A tweak of the owner's board; 0 without a board.
    float tweak(Tweak name) const;
    // The seconds of the owner's board step in progress; 0 without a board.
    float stepTime() const;
    // The particle at an offset from the owner's cell: null when empty, the "Outside"
    // particle beyond the grid (and without a grid).
    Particle* neighbour(int32_t dx, int32_t dy) const;
    // What a neighbour cell holds, read from the grid's element array so that the neighbour's
    // record is not touched: its element number (ElementIndex), kBeyondGrid beyond the grid
    // or without one.
    static constexpr uint16_t kBeyondGrid = 0xFFFF;
    uint16_t neighbourElement(int32_t dx, int32_t dy) const;
    // The neighbour cell holds a particle of the owner's own element.
    bool neighbourIsOwnElement(int32_t dx, int32_t dy) const;
    // The temperature of the owner's cell or of any cell; 0 without a field or beyond it.
    float cellTemperature() const;
    float temperatureAt(int64_t x, int64_t y) const;
    // Adds to a cell's temperature; nothing beyond the field.
    void addTemperatureAt(int64_t x, int64_t y, float amount) const;
    void addCellTemperature(float amount) const;
    void setTemperatureAt(int64_t x, int64_t y, float value) const;
    // Changes the owner into another element in place; false when refused.
    bool convertTo(const StringHash& type) const;
    // Takes the owner off the grid; the behaviour must not touch the owner afterwards.
    void removeSelf() const;

    // For elements that are a conductor of the electricity field: the first report of a
    // position makes the cell under it a conductor; later moves carry the cell's value along
    // (a repeated report finds the old cell empty and changes nothing).
    void carryConductorCell(bool& registered, const Vec2f& from, const Vec2f& to) const;
    // Empties the conductor cell under the owner again.
    void releaseConductorCell(bool& registered) const;
    // The electricity-field cell under a particle position; false beyond the field.
    static bool fieldCellOf(const ElectroField& field, const Vec2f& position, uint32_t& x, uint32_t& y);

    // One drift step of a gas: mostly up, sometimes sideways, rarely down; blocked moves
    // are skipped.
    void gasDrift() const;
    // Gives the owner a random colour of its element's palette.
    void pickPaletteColour() const;

    // --- electricity, flames and blasts ----------------------------------------------------
    // When the cell at (x, y + dy) holds "Metal" over a plain conductor of the electricity
    // field, a pulse head goes into that cell; true when it did.
    bool dischargeIntoMetal(int32_t dy) const;
    // A pulse in the owner's cell or one of its four orthogonal neighbours.
    bool isPoweredAdjacent(bool headsOnly) const;
    // A pulse head next to the owner (as above) or an "Electro" spark among its eight
    // neighbours.
    bool touchesPowerOrSpark() const;
    // Sets off an explosive: its "on_explode" sound when asked for and the element has one,
    // the game event, then the blast around the owner's cell (which usually consumes it).
    void detonate(const StringHash& gameEvent, int32_t radius, bool withSound);
    // Keeps the owner's spatial cell stepped in the next board step.
    void wakeOwnCell() const;
    // The owner's spatial cell is kept awake already (for the step in progress, during a
    // step): whether the owner rests changes nothing there.
    bool cellKeptAwake() const;

    Particle* owner = nullptr;
};

// The reads every rule makes, kept here so that they cost no call.

inline ParticleGrid* ParticleNeighbourhood::getGrid() const
{
    return owner != nullptr ? owner->getGrid() : nullptr;
}

inline Particle* ParticleNeighbourhood::neighbour(int32_t dx, int32_t dy) const
{
    ParticleGrid* grid = getGrid();
    if (grid == nullptr || owner == nullptr) {
        return grid != nullptr ? grid->getOutside() : nullptr;
    }
    // Wrapping to a huge unsigned value reads as "Outside".
    return grid->getParticle(owner->cell.x + static_cast<uint32_t>(dx), owner->cell.y + static_cast<uint32_t>(dy));
}

inline uint16_t ParticleNeighbourhood::neighbourElement(int32_t dx, int32_t dy) const
{
    const ParticleGrid* grid = getGrid();
    if (grid == nullptr) {
        return kBeyondGrid;
    }
    const uint32_t x = owner->cell.x + static_cast<uint32_t>(dx);
    const uint32_t y = owner->cell.y + static_cast<uint32_t>(dy);
    return grid->isInside(x, y) ? grid->elementData()[grid->cellIndex(x, y)] : kBeyondGrid;
}

inline const ParticleDescriptor*
ParticleNeighbourhood::elementAt(const ParticleGrid& grid, uint32_t x, uint32_t y,
                                 const std::vector<const ParticleDescriptor*>& numbered)
{
    const uint16_t element = grid.elementData()[grid.cellIndex(x, y)];
    if (element == ElementIndex::Empty) {
        return nullptr;
    }
    if (element >= ElementIndex::First && element < numbered.size()) {
        return numbered[element];
    }
    const Particle* p = grid.getParticle(x, y);
    return p != nullptr ? p->getDescriptor() : nullptr;
}

inline const ParticleDescriptor* ParticleNeighbourhood::elementAt(const ParticleGrid& grid, uint32_t x, uint32_t y)
{
    return elementAt(grid, x, y, ParticleDescriptorDepot::getInstance()->byIndex());
}

inline bool ParticleNeighbourhood::isTaken(const ParticleGrid& grid, uint32_t x, uint32_t y)
{
    return !grid.isInside(x, y) || grid.elementData()[grid.cellIndex(x, y)] != ElementIndex::Empty;
}
