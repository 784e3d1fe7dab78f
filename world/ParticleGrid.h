#pragma once

#include <atomic>
#include <bit>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/Factory.h"
#include "foundation/FlatSet.h"
#include "foundation/HugePages.h"
#include "foundation/StringHash.h"
#include "world/GridTypes.h"
#include "world/Particle.h"
#include "world/SpatialHashCell.h"

class BoardBands;
class GameBoard;
class Entity;
struct ParticleDescriptor;
namespace qz::tools {
class JSONNode;
namespace json {
class TextHooks;
}
} // namespace qz::tools

// Spatial-hash settings, read from "game/spatialHash/..." of the configuration.
struct GridSettings {
    // Largest spatial cell side and wake margin a grid takes (a board's largest side); a
    // grid clamps what it is given into 1..MAX_SPATIAL_SIDE (0..MAX_SPATIAL_SIDE for margins).
    static constexpr uint32_t MAX_SPATIAL_SIDE = 16384;

    uint32_t hashCellWidth = 20;
    uint32_t hashCellHeight = 20;
    uint32_t hashHorizontalAdjacency = 1;
    uint32_t hashVerticalAdjacency = 1;
    uint32_t physicsSleepSteps = 0;

    // The configured values ("game/spatialHash/hashCellWidth" and its siblings, and
    // "game/spatialHash/physicsSleepSteps"); the defaults above for missing keys and, with a
    // log line, for sides outside 1..MAX_SPATIAL_SIDE and margins above MAX_SPATIAL_SIDE.
    static GridSettings fromConfig();
};

// An entity's box in cells: the corner with the smallest coordinates, width and height.
struct EntityBox {
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
};

struct SpatialCellIndexLess {
    bool operator()(const SpatialHashCell* a, const SpatialHashCell* b) const { return a->index < b->index; }
};
// Rebuilt every step: sorted arrays that keep their storage.
using SpatialCellSet = FlatSet<SpatialHashCell*, SpatialCellIndexLess>;

// The board's cell array: at most one particle per cell, the pool of particle records, the
// spatial hash that lets still regions sleep, and the "Outside" particle that stands for
// every cell beyond the edges. Cell (x, y) is at index (y << rowShift) + x.
class ParticleGrid {
public:
    ParticleGrid(uint32_t width, uint32_t height);
    ParticleGrid(uint32_t width, uint32_t height, const GridSettings& settings);
    ParticleGrid(const ParticleGrid&) = delete;
    ParticleGrid& operator=(const ParticleGrid&) = delete;
    ~ParticleGrid();

    void init(uint32_t width, uint32_t height);
    // Takes every particle off the grid and returns all of them to the pool.
    void clear();
    // Puts a copy of every particle into the target; false when one could not be copied.
    bool copyTo(ParticleGrid& target);

    // --- reading cells ------------------------------------------------------------------
    bool isInside(uint32_t x, uint32_t y) const { return x < width && y < height; }
    uint32_t cellIndex(uint32_t x, uint32_t y) const { return (y << rowShift) + x; }
    // The particle of a cell, null when empty, the "Outside" particle beyond the grid.
    Particle* getParticle(uint32_t x, uint32_t y) const
    {
        return isInside(x, y) ? cells[cellIndex(x, y)] : outside.get();
    }
    Particle* getOutside() const { return outside.get(); }
    // No particle on any cell (one that was removed since the last commit may still count).
    bool isEmpty() const;
    // The cell array itself, for passes that walk the grid: cell (x, y) at cellIndex(x, y),
    // the padding beyond the width empty.
    Particle* const* cellData() const { return cells.data(); }
    // The element of every cell, laid out like the cell array (ElementIndex: 0 for an empty
    // cell, 1 for a particle without an element, else its descriptor's index). Passes that
    // walk the grid read this and look the element's facts up by index.
    const uint16_t* elementData() const { return elements.data(); }
    // A particle's element changed: its cell's entry follows when it is placed.
    void noteElement(const Particle* particle);
    // One bit per cell, set where the particle may carry a surface level (transitionLevel other
    // than -1): every particle with a level has its bit set, so a pass looking for levels reads
    // the records of the set bits only (a set bit over a particle without a level is allowed).
    // Placing a particle sets the bit from its level, a move or swap carries the bit along and
    // an emptied cell clears it; the surface pass sets and clears the bits of what it changes.
    // Column by column: row y of column x is bit y % 64 of word x * getLevelWords() + y / 64,
    // so a pass that owns whole columns may write its columns' bits from its worker.
    uint64_t* levelBitData() { return levelBits.data(); }
    const uint64_t* levelBitData() const { return levelBits.data(); }
    uint32_t getLevelWords() const { return levelWords; }
    // A particle on the grid was given a surface level by other means than the surface pass:
    // its cell's bit follows.
    void noteTransitionLevel(const Particle* particle);
    // The surface level the surface pass last found or gave the particle of each cell, laid out
    // like the cell array: lookOf(number, level), or 0 when not known. A particle that moves or
    // swaps takes its entry along when nothing can change its look on the way (its element object
    // hears no moves); every other write of the cell, a change of the particle's element or level
    // by other means (noteElement, noteTransitionLevel, forgetLook) and a level the pass takes
    // away forget it, so an entry that matches says the particle there still carries that level
    // and has an element and no fixed look: the pass need not read its record (a falling heap
    // keeps its looks). Written by the surface pass's workers for the columns they own.
    uint32_t* lookData() { return looks.data(); }
    const uint32_t* lookData() const { return looks.data(); }
    static uint32_t lookOf(uint16_t transition, int16_t level)
    {
        return (static_cast<uint32_t>(transition) << 16) | static_cast<uint32_t>(level + 1);
    }
    // The particle's surface look changed by other means than the surface pass (its look fixed or
    // freed, its element set again): its cell's entry is forgotten.
    void forgetLook(const Particle* particle);
    // One bit per cell, laid out as the level bits, set where the particle has a velocity other
    // than (+0, +0): the velocity pass passes over a resting particle on a support without
    // reading its record. Placing a particle sets the bit from its velocity, emptying a cell
    // clears it, and every change of a placed particle's velocity comes through noteVelocity.
    const uint64_t* movingBitData() const { return movingBits.data(); }
    // For the velocity pass's workers, which write the bits of the cells of their own columns.
    uint64_t* movingBitData() { return movingBits.data(); }
    bool isMovingAt(uint32_t x, uint32_t y) const;
    // A particle's velocity changed: its cell's bit follows when the particle sits in it.
    // Inline: every collision of the velocity pass comes through here twice.
    void noteVelocity(const Particle* particle)
    {
        const CellCoord cell = particle->cell;
        if (isInside(cell.x, cell.y) && cells[cellIndex(cell.x, cell.y)] == particle) {
            setMovingBit(cellIndex(cell.x, cell.y), std::bit_cast<uint64_t>(particle->velocity) != 0);
        }
    }
    // The same for a caller that knows the particle sits in the cell at `index` (a cell array
    // index): the velocity pass, which found it there.
    void noteVelocityAt(uint32_t index, const Particle* particle)
    {
        uint64_t bit = 0;
        uint64_t& word = movingWordOf(index, bit);
        word = std::bit_cast<uint64_t>(particle->velocity) != 0 ? (word | bit) : (word & ~bit);
    }

    // Typed records of the elements whole-board passes look for, kept by the records as they
    // take and drop their element: fluids (the fluid levelling) and insulators (the heat
    // exchange). A pass with none of its kind on the board has nothing to do.
    void countElement(const ParticleDescriptor* element, int32_t change);
    uint32_t getFluidRecords() const { return fluidRecords.load(std::memory_order_relaxed); }
    uint32_t getInsulatorRecords() const { return insulatorRecords.load(std::memory_order_relaxed); }

    // --- placing and removing -------------------------------------------------------------
    Particle* addParticle(const CellCoord& cell, const StringHash& type);
    Particle* addParticle(uint32_t x, uint32_t y, const StringHash& type) { return addParticle(CellCoord{x, y}, type); }
    Particle* addParticleCopy(const CellCoord& cell, Particle* source);
    void removeParticle(Particle* particle);
    bool removeParticleAt(const CellCoord& cell);
    bool removeParticleAt(uint32_t x, uint32_t y) { return removeParticleAt(CellCoord{x, y}); }
    // For a particle taken from the pool and never placed.
    void releaseParticle(Particle* particle);
    Particle* takeFromPool(const StringHash& type);
    Particle* takeCopyFromPool(Particle* source);

    // --- moving and changing -------------------------------------------------------------
    bool moveParticle(Particle* particle, const CellCoord& cell);
    bool moveParticleTo(Particle* particle, const Vec2f& position);
    bool moveParticleBy(Particle* particle, float dx, float dy);
    bool swapParticles(Particle* a, Particle* b);
    // Changes the element in place; refused (particle unchanged, log line) for a name that
    // has no descriptor or no behaviour. True when converted.
    bool convertParticle(Particle* particle, const StringHash& type);

    // --- the world document's "particles" value ------------------------------------------
    // Writes the flat encoding ("particleFlat") after applying pending changes.
    void writeParticles(qz::tools::JSONNode& particles);
    // The same, with the records written straight into the document's text by a hook. The hook
    // writes the records as they are now, from a copy: it may run later, on any thread, while
    // the grid changes. The copy is made on the game's worker pool (ThreadsManager), range by
    // range of spatial cells, so it is asked for from the main thread outside any other run.
    void writeParticles(qz::tools::JSONNode& particles, qz::tools::json::TextHooks& hooks);
    // Reads the flat or the per-type encoding. Records of no known element, that do not read,
    // whose cell lies outside the grid or is taken go back to the pool unplaced. Returns the
    // number of particles placed.
    uint32_t readParticles(const qz::tools::JSONNode& particles);

    // --- steps ----------------------------------------------------------------------------
    void commitChanges(bool keepWake);
    // The particle step (ParticleGridStep.cpp): the awake spatial cells whose neighbourhood holds
    // local elements only (world/ElementReach.h) step band by band on the workers
    // (world/BoardBands.h); then, on the calling thread, band by band, the other awake cells and
    // the particles a band left (those that turned into an element that is not local). Each
    // spatial cell's particles in list order, as the cell steps them.
    void step(float dt);
    // Held by a pass while bands of the board run side by side on the workers: what they share
    // (the pool and the list of removed particles) is then taken under a lock, and what the
    // element rules read of the board is made safe to read from several threads.
    class SideBySide {
    public:
        explicit SideBySide(ParticleGrid& grid);
        ~SideBySide();
        SideBySide(const SideBySide&) = delete;
        SideBySide& operator=(const SideBySide&) = delete;

    private:
        ParticleGrid& grid;
    };
    void updateVisibleCells();
    void refreshStepSets();

    // --- spatial hash ---------------------------------------------------------------------
    uint32_t spatialCellIndex(uint32_t x, uint32_t y) const;
    // The spatial cell a particle is filed in (Particle::getSpatialCell), read without a call:
    // every move asks for it, and so does every commit.
    static SpatialHashCell* spatialCellOf(const Particle* particle)
    {
        const uint32_t index = particle->getSpatialIndex();
        ParticleGrid* grid = particle->getGrid();
        return index == Particle::kNoSpatialCell || grid == nullptr ? nullptr : &grid->spatialCells[index];
    }
    SpatialHashCell& getSpatialCell(uint32_t index) { return spatialCells[index]; }
    const SpatialHashCell& getSpatialCell(uint32_t index) const { return spatialCells[index]; }
    SpatialHashCell& getSpatialCellAt(uint32_t column, uint32_t row)
    {
        return spatialCells[row * hashColumns + column];
    }
    void wakeAt(uint32_t x, uint32_t y);
    void wakeAround(const Particle* particle);
    // Files an entity in the spatial cell that holds the centre of its box.
    void placeEntity(Entity* entity);

    // --- queries (results valid until the next query of the same kind) -------------------
    const std::vector<SpatialHashCell*>& getNeighbourCells(uint32_t x, uint32_t y);
    const std::vector<SpatialHashCell*>& getSpatialCells(const std::vector<std::pair<uint32_t, uint32_t>>& pairs);
    const std::vector<Entity*>& getEntitiesAt(uint32_t x, uint32_t y);
    const std::vector<Entity*>& getEntitiesAtCell(uint32_t x, uint32_t y,
                                                  const std::function<EntityBox(const Entity*)>& boxOf);
    Entity* getEntityAt(uint32_t x, uint32_t y);
    const std::vector<Entity*>& getEntitiesInRect(float x, float y, float w, float h);
    std::vector<std::pair<uint32_t, uint32_t>> raycastSpatialCells(const Vec2f& origin, const Vec2f& direction,
                                                                   float scale) const;
    // The box of an entity as filed in the spatial hash.
    static EntityBox entityBox(const Entity* entity);

    // --- board and camera -----------------------------------------------------------------
    GameBoard* getBoard() const { return board; }
    void setBoard(GameBoard* owner) { board = owner; }
    // The camera's visible cell rectangle, set by the board before each step; none while the
    // board is not the live one (then nothing is in view).
    void setCameraRect(const CellRect& rect) { cameraRect = rect; }
    void clearCameraRect() { cameraRect.reset(); }
    const CellRect* getCameraRect() const { return cameraRect ? &*cameraRect : nullptr; }

    // --- sizes ----------------------------------------------------------------------------
    uint32_t getWidth() const { return width; }
    uint32_t getHeight() const { return height; }
    uint32_t getRowStride() const { return rowStride; }
    uint8_t getRowShift() const { return rowShift; }
    uint32_t getCellCount() const { return cellCount; }
    uint32_t getHashColumns() const { return hashColumns; }
    uint32_t getHashRows() const { return hashRows; }
    uint32_t getHashCellCount() const { return hashCellCount; }
    const GridSettings& getSettings() const { return settings; }
    Factory<Particle>& getPool() { return *pool; }
    const std::vector<Particle*>& getRemovedParticles() const { return removedParticles; }

    // Cells stepped by the last particle step, in index order (read by the velocity pass
    // and the renderer), their column spans (read by the density swap) and the cells that
    // overlap the camera's view.
    SpatialCellSet steppedCells;
    FlatSet<std::pair<int32_t, int32_t>> steppedColumnSpans;
    SpatialCellSet visibleCells;
    int32_t visibleMarginX = 10;
    int32_t visibleMarginY = 10;

private:
    // The particle step's working lists, kept between steps.
    struct StepScratch {
        // Per element index: 1 where the element is local (the reach table as the step starts).
        std::vector<uint8_t> localOf;
        // Per spatial cell: whether every particle in its box is of a local element, asked only
        // for the cells around stepped ones.
        std::vector<uint8_t> boxLocal;
        // Per spatial cell: stepped by a band on a worker in this step.
        std::vector<uint8_t> onWorker;
        // Per band: its stepped spatial cells in index order.
        std::vector<std::vector<SpatialHashCell*>> cells;
        // Per band: the particles it left to the calling thread, in the order met.
        std::vector<std::vector<LeftParticle>> left;
    };

    // Every write of the cell array goes through here, so the element array and the level and
    // moving bits follow it: the particle's own when it is placed (or the cell emptied), the
    // level bit it carries when it moves.
    void setCell(uint32_t index, Particle* particle)
    {
        setCell(index, particle, particle != nullptr && particle->transitionLevel != -1);
    }
    void setCell(uint32_t index, Particle* particle, bool levelled, uint32_t look = 0);
    // The surface pass's look entry a particle takes along to the cell it moves to: the one of the
    // cell it leaves, when nothing can change its look on the way (its element object hears no
    // moves), else none.
    uint32_t lookCarried(uint32_t from, const Particle* particle) const
    {
        return particle->hearsMoves ? 0u : looks[from];
    }
    // The level bit of the cell at `index` (a cell array index).
    bool levelBit(uint32_t index) const;
    void setLevelBit(uint32_t index, bool levelled);
    // The word of the moving bits (column by column, 64 rows to a word) holding the bit of the
    // cell at `index` (a cell array index), and that bit.
    uint64_t& movingWordOf(uint32_t index, uint64_t& bit)
    {
        const uint32_t y = index >> rowShift;
        bit = uint64_t{1} << (y % 64);
        return movingBits[static_cast<size_t>(index & (rowStride - 1u)) * levelWords + y / 64];
    }
    void setMovingBit(uint32_t index, bool moving)
    {
        uint64_t bit = 0;
        uint64_t& word = movingWordOf(index, bit);
        // Nearly every write leaves the bit as it is: the word is only read then.
        if (((word & bit) != 0) != moving) {
            word ^= bit;
        }
    }
    // The particle step's parts (ParticleGridStep.cpp).
    void collectStepSets();
    // The local boxes of a band's own spatial columns, then which of its stepped cells step on
    // a worker (this reads the boxes of the neighbouring bands: all bands' boxes come first).
    void findLocalBoxes(StepScratch& scratch, const BoardBands& bands, uint32_t band);
    void findLocalCells(StepScratch& scratch, uint32_t band);
    void stepBand(StepScratch& scratch, uint32_t band, float dt);
    void finishBand(StepScratch& scratch, uint32_t band, float dt);
    // The pool and the list of removed particles are shared by the bands that step side by
    // side: taken under the lock while they do.
    std::unique_lock<std::mutex> lockWhileSideBySide();
    void placeAt(Particle* particle, uint32_t x, uint32_t y);
    // The particle sits in its own cell and (x, y) is an empty cell inside the grid.
    bool canMoveTo(const Particle* particle, uint32_t x, uint32_t y) const;
    // Files a particle that moved to (x, y), a cell inside the grid, in that spatial cell when it
    // is not `oldSpatial`.
    void refileMoved(Particle* particle, SpatialHashCell* oldSpatial, uint32_t x, uint32_t y, bool wakeNewCell);
    // A move the particle's behaviour hears of, to `position` in the cell (x, y); the target
    // cell is filled before or after the behaviour hears of it.
    bool moveNotifying(Particle* particle, uint32_t x, uint32_t y, const Vec2f& position, bool fillTargetFirst);
    Particle* poolGet(const StringHash& type);
    Particle* poolGetCopy(Particle* source);
    bool setTypeFromText(Particle* particle, const StringHash& type);
    void returnToPool(Particle* particle);
    void wakeByMargin(const SpatialHashCell& cell, uint32_t x, uint32_t y);
    void rebuildVisibleCells(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1);
    void collectEntitiesInCell(SpatialHashCell& cell, const std::function<bool(const Entity*)>& keep);

    // Before the records, which still count themselves out as they go.
    std::atomic<uint32_t> fluidRecords{0};
    std::atomic<uint32_t> insulatorRecords{0};
    qz::tools::HugePageVector<Particle*> cells;
    qz::tools::HugePageVector<uint16_t> elements;
    qz::tools::HugePageVector<uint64_t> levelBits;
    qz::tools::HugePageVector<uint64_t> movingBits;
    qz::tools::HugePageVector<uint32_t> looks;
    uint32_t levelWords = 1;
    std::unique_ptr<SpatialHashCell[]> spatialCells;
    std::vector<Entity*> entityResults;
    uint32_t hashColumns = 0;
    uint32_t hashRows = 0;
    uint32_t hashCellCount = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t rowStride = 1;
    uint32_t cellCount = 0;
    std::vector<Particle*> removedParticles;
    std::unique_ptr<Factory<Particle>> pool;
    uint8_t rowShift = 0;
    std::unique_ptr<Particle> outside;
    GridSettings settings;
    std::vector<SpatialHashCell*> cellResults;
    GameBoard* board = nullptr;
    std::optional<CellRect> cameraRect;
    std::atomic<bool> loggedOutsidePlacement{false};
    std::unique_ptr<StepScratch> stepScratch;
    std::mutex sharedLock;
    // Set on the calling thread while bands step side by side.
    bool sideBySide = false;
};
