#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/Serializable.h"

class ParticleGrid;

// Cell values of the electricity field.
namespace ElectroCell {
inline constexpr int32_t Empty = 0;
inline constexpr int32_t Head = 1;
inline constexpr int32_t Tail = 2;
inline constexpr int32_t Conductor = 4;
inline constexpr int32_t DelayedHead = 8;
inline constexpr int32_t DelayedTail = 16;
} // namespace ElectroCell

// The per-cell record of a wire crossing: whether one is there and the state of a pulse
// passing it in each of the four directions (0 to 4).
struct CrossingRecord {
    bool present = false;
    int8_t fromRight = 0;
    int8_t fromLeft = 0;
    int8_t fromBelow = 0;
    int8_t fromAbove = 0;
};

// The board-sized electricity layer: one small integer per cell, stepped as a cellular
// automaton once per board step. Pulses (a head followed by a tail) run along conductor cells
// one cell per step; crossings carry them straight across; a pulse leaving a wire's end into
// open space throws a spark. Storage is column-major and double-buffered; a cell's value takes
// a byte, and so does each field of its crossing record.
class ElectroField : public Serializable {
public:
    ElectroField(uint32_t w, uint32_t h, ParticleGrid* particleGrid = nullptr);

    // What the field holds per cell (both buffers).
    static constexpr size_t kBytesPerCell = 2 * (sizeof(int8_t) + sizeof(CrossingRecord));

    // Sparks and wake-ups go to this grid; without one, sparks are never thrown and every cell
    // counts as holding a particle when the field is written.
    void setGrid(ParticleGrid* particleGrid) { grid = particleGrid; }

    void update(float dt = 0.0f);
    void updateCrossings();

    // Callers keep coordinates in range.
    int32_t getCell(uint32_t x, uint32_t y) const { return cells[current][at(x, y)]; }
    // Heads (1) and delayed heads (8) only land on conductors and mark the tails that send the
    // pulse one way; other values are written as they are (kept in a byte, as the world file
    // keeps them). Nothing beyond the field.
    void setCell(uint32_t x, uint32_t y, int32_t value);
    // A conductor cell (4) inside the field becomes a signal head; false for any other cell.
    bool electrify(uint32_t x, uint32_t y);
    void powerNeighbours(uint32_t x, uint32_t y);
    bool isPowered(uint32_t x, uint32_t y, bool headsOnly) const;
    bool isPoweredAdjacent(uint32_t x, uint32_t y, bool headsOnly) const;
    bool isPoweredAround(uint32_t x, uint32_t y, bool headsOnly) const;
    int countAround(uint32_t x, uint32_t y, int32_t value) const;
    int countCrossingsAround(uint32_t x, uint32_t y) const;
    void setCrossing(uint32_t x, uint32_t y, bool on);
    const CrossingRecord& getCrossing(uint32_t x, uint32_t y) const { return records[current][at(x, y)]; }
    void moveCell(uint32_t fromX, uint32_t fromY, uint32_t toX, uint32_t toY);
    void markTails(uint32_t x, uint32_t y) { markAround(x, y, ElectroCell::Tail); }
    void markPreTails(uint32_t x, uint32_t y) { markAround(x, y, ElectroCell::DelayedTail); }
    void trySpark(uint32_t x, uint32_t y);

    // False when the sizes differ.
    bool copyTo(ElectroField& target) const;

    qz::tools::JSONNode* serialize() override;
    bool deserialize(const qz::tools::JSONNode* node) override;

    uint32_t getWidth() const { return width; }
    uint32_t getHeight() const { return height; }

private:
    size_t at(uint32_t x, uint32_t y) const { return static_cast<size_t>(x) * height + y; }
    bool inRange(int64_t x, int64_t y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    // The value at a cell, or -1 beyond the field.
    int32_t valueAt(int64_t x, int64_t y) const { return inRange(x, y) ? cells[current][at(x, y)] : -1; }
    bool crossingAt(int64_t x, int64_t y) const { return inRange(x, y) && records[current][at(x, y)].present; }
    bool headAt(int64_t x, int64_t y) const
    {
        const int32_t v = valueAt(x, y);
        return v == ElectroCell::Head || v == ElectroCell::DelayedHead;
    }
    bool tailIn(int64_t x0, int64_t x1, int64_t y0, int64_t y1) const;
    void markAround(uint32_t x, uint32_t y, int32_t tail);
    void headAndTails(int64_t x, int64_t y, bool delayed);
    void wake(uint32_t x, uint32_t y);

    uint32_t width;
    uint32_t height;
    ParticleGrid* grid = nullptr;
    std::vector<int8_t> cells[2];
    std::vector<CrossingRecord> records[2];
    int current = 0;
    // Updates in a row that left every cell empty (at most 2: then both buffers are empty)
    // and whether a crossing was ever laid; writes start the count again.
    int emptyUpdates = 0;
    bool mayHaveCrossings = false;
};
