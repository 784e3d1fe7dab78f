#include "world/BoardPasses.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>
#include <utility>
#include <vector>

#include "foundation/Random.h"
#include "foundation/RandomStream.h"
#include "foundation/StringHash.h"
#include "foundation/ThreadsManager.h"
#include "world/BoardBands.h"
#include "world/ElementReach.h"
#include "world/FluidBodies.h"
#include "world/Particle.h"
#include "world/ParticleDescriptor.h"
#include "world/ParticleGrid.h"
#include "world/TransitionDepot.h"

namespace boardpasses {

namespace {

constexpr float kGravityStep = -0.03f;
constexpr float kGroundFriction = 0.9f;
constexpr float kFrictionCutOff = 0.001f;
constexpr float kVelocityShare = 0.475f;
constexpr float kBounceFactor = 0.4999f;
constexpr float kCollisionCutOff = 0.1f;
constexpr int kSwapChance = 4095;
constexpr int kHeads = 16383;

bool heads()
{
    return qz::tools::rand() < kHeads;
}

// The stepped column spans in their set order, copied once per pass so that every worker
// can find its slice by position. Filled on the calling thread before the workers start.
std::vector<std::pair<int32_t, int32_t>>& spanScratch()
{
    static std::vector<std::pair<int32_t, int32_t>> spans;
    return spans;
}

// The density of every element, for the density swap's workers.
std::vector<float>& densityScratch()
{
    static std::vector<float> table;
    return table;
}

void collectSpans(const ParticleGrid& grid)
{
    auto& spans = spanScratch();
    spans.clear();
    spans.insert(spans.end(), grid.steppedColumnSpans.begin(), grid.steppedColumnSpans.end());
}

// Chunk k of c takes the spans at positions k*n/c up to (k+1)*n/c; the last one runs to
// the end.
void spanSlice(uint32_t chunk, uint32_t count, size_t& begin, size_t& end)
{
    const size_t n = spanScratch().size();
    const size_t c = count == 0 ? 1 : count;
    begin = chunk * n / c;
    end = chunk + 1u >= c ? n : (chunk + 1u) * n / c;
}

// The fact of a cell's element; an index the table does not know (none should exist) answers
// the default.
template <typename T>
T factOf(const std::vector<T>& table, uint16_t element)
{
    return element < table.size() ? table[element] : T();
}

// Particle records lie wherever the pool put them, so a pass that walks many of them asks for
// each a few places before it reads it. The helpers are inlined by force: a call that only
// asks for memory has no effect the compiler keeps, and it would drop the call.
constexpr size_t kRecordLookAhead = 8;
// The velocity pass's candidates: asked for further ahead (see collectMovers).
constexpr size_t kCandidateLookAhead = 16;
constexpr size_t kBelowLookAhead = 4;
constexpr int64_t kRowLookAhead = 8;

// The record's first cache line: what the passes read (element, position, velocity, cell) and
// what every move reads (the grid, the spatial cell, whether the element object hears moves).
// A record starts on a cache line's boundary.
static_assert(alignof(Particle) % 64 == 0, "a particle record starts a cache line");
[[gnu::always_inline]] inline void prefetchRecord(const Particle* p)
{
    __builtin_prefetch(p);
}

// A move tells the particle's element object when it hears moves, and reads and writes the
// cell the particle leaves: both asked for a few moves ahead, once the record asked for earlier
// has arrived.
constexpr size_t kBehaviourLookAhead = 4;

template <typename ParticleAt>
[[gnu::always_inline]] inline void prefetchAhead(const ParticleGrid& grid, size_t k, size_t count, const ParticleAt& at)
{
    if (k + kRecordLookAhead < count) {
        prefetchRecord(at(k + kRecordLookAhead));
    }
    if (k + kBehaviourLookAhead < count) {
        const Particle* p = at(k + kBehaviourLookAhead);
        if (p->hearsMoves) {
            __builtin_prefetch(p->getBehaviour());
        }
        if (grid.isInside(p->cell.x, p->cell.y)) {
            const uint32_t index = grid.cellIndex(p->cell.x, p->cell.y);
            __builtin_prefetch(grid.cellData() + index, 1);
            __builtin_prefetch(grid.elementData() + index, 1);
            // The look entry the particle takes along.
            __builtin_prefetch(grid.lookData() + index, 1);
        }
    }
}

// The passes' lists keep their storage from step to step at the most a step has needed, so
// they grow by half rather than doubling: less room held that no step uses.
template <typename T>
void pushKept(std::vector<T>& list, const T& item)
{
    if (list.size() == list.capacity()) {
        list.reserve(list.size() + list.size() / 2 + 64);
    }
    list.push_back(item);
}

// Empties a list the pass keeps between steps; a list that used less than half its room this
// step moves into smaller storage, so that a board whose particles came to rest does not keep
// room for everything that once fell.
template <typename T>
void keepRoomFor(std::vector<T>& list)
{
    const size_t used = list.size();
    list.clear();
    if (list.capacity() > 2 * used + 1024) {
        std::vector<T> smaller;
        smaller.reserve(used + used / 2 + 64);
        list.swap(smaller);
    }
}

float cutBelow(float v, float limit)
{
    return std::fabs(v) < limit ? 0.0f : v;
}

void collide(Particle* b, Particle* n)
{
    const float u = kVelocityShare * (b->velocity.x + n->velocity.x);
    const float v = kVelocityShare * (b->velocity.y + n->velocity.y);
    const float w = kBounceFactor * (b->descriptor->bounciness + n->descriptor->bounciness);
    if (w == 0.0f) {
        b->setVelocity(u, v);
        n->setVelocity(u, v);
        return;
    }
    if (b->cell.x != n->cell.x) {
        const float vb = cutBelow((1.0f - w) * u - w * b->velocity.x, kCollisionCutOff);
        const float vn = cutBelow((1.0f - w) * u - w * n->velocity.x, kCollisionCutOff);
        b->setVelocity(vb, v);
        n->setVelocity(vn, v);
    } else {
        const float vb = cutBelow((1.0f - w) * v - w * b->velocity.y, kCollisionCutOff);
        const float vn = cutBelow((1.0f - w) * v - w * n->velocity.y, kCollisionCutOff);
        b->setVelocity(u, vb);
        n->setVelocity(u, vn);
    }
}

} // namespace

void runOnWorkers(const std::function<void(uint8_t worker, uint8_t count)>& job)
{
    ThreadsManager& pool = ThreadsManager::getInstance();
    if (!pool.isRunning()) {
        job(0, 1);
        return;
    }
    pool.runOnAllWorkers(job);
    pool.waitForWorkers();
}

uint32_t chunkSeedFromCaller()
{
    const auto high = static_cast<uint32_t>(qz::tools::rand());
    return (high << 15) ^ static_cast<uint32_t>(qz::tools::rand());
}

void runChunks(uint32_t chunkCount, uint32_t seed, const std::function<void(uint32_t chunk, uint32_t count)>& job)
{
    ThreadsManager::getInstance().runChunks(chunkCount, seed, [&job, chunkCount](uint32_t c) { job(c, chunkCount); });
}

// ---------------------------------------------------------------------------------------
// Velocity pass

namespace {

// A particle that moves this step and its velocity as the first half left it (a collision in
// the second half may change the particle's own before it moves). Its path (start + velocity * t
// for t = stride, 2 * stride, ... up to 1, cut at the first point off the board) starts where the
// particle stood before the pass: nothing but its own path moves a particle in the pass, so its
// position still tells. Held for every mover of a busy board between the two halves of the pass,
// so the stride is worked out again rather than kept.
struct Mover {
    Particle* particle;
    float vx;
    float vy;
};
static_assert(sizeof(Mover) == 16);

float strideOf(float vx, float vy)
{
    // Below one cell a step (most paths), the reciprocal is at least 1: the root is not needed.
    const float square = vx * vx + vy * vy;
    if (square <= 1.0f) {
        return 1.0f;
    }
    return std::min(1.0f, 1.0f / std::sqrt(square));
}

// What the first half of the pass needs to know of an element, by element index.
constexpr uint8_t kStill = 0;     // not dynamic (also an empty cell)
constexpr uint8_t kFalling = 1;   // dynamic: gravity or ground friction
constexpr uint8_t kFloating = 2;  // dynamic and floating: keeps its velocity
constexpr uint8_t kAskRecord = 3; // a particle without a numbered element: its record tells

// The pass's lists, kept between steps: per band its stepped cells, the cells of them that hold a
// particle the first half must look at, its movers, and the movers it leaves to the calling thread.
struct VelocityScratch {
    std::vector<uint8_t> kind;
    std::vector<std::vector<SpatialHashCell*>> cells;
    std::vector<std::vector<uint32_t>> candidates;
    std::vector<std::vector<Mover>> movers;
    std::vector<std::vector<Mover>> left;
};

VelocityScratch& velocityScratch()
{
    static VelocityScratch scratch;
    return scratch;
}

// The points of a path from `start` with velocity (vx, vy): start + velocity * t for t = stride,
// 2 * stride, ... up to 1, each given to visit(point, cell column, cell row) until visit returns
// false or a point lies off the board. The one home of that arithmetic: a path walked in the
// first half of the pass must end on the very bits a mover's walk would give. The stride is
// strideOf(vx, vy), given by a caller that has it at hand.
template <typename Visit>
[[gnu::always_inline]] inline void walkPath(Vec2f start, float vx, float vy, float stride, float width, float height,
                                            const Visit& visit)
{
    for (float t = stride; t <= 1.0f; t += stride) {
        const Vec2f p{start.x + vx * t, start.y + vy * t};
        if (p.x < 0.0f || p.y < 0.0f || p.x >= width || p.y >= height) {
            return;
        }
        if (!visit(p, toCellIndex(p.x), toCellIndex(p.y))) {
            return;
        }
    }
}

// True when no point of the path of a particle standing at its position with velocity (vx, vy),
// before the first one off the board, lies outside the particle's cell; `end` is then the last
// point on the board (its position when there is none).
bool pathStaysInCell(const Particle* b, float vx, float vy, float stride, float width, float height, Vec2f& end)
{
    end = b->position;
    bool stays = true;
    walkPath(b->position, vx, vy, stride, width, height, [b, &end, &stays](const Vec2f& p, uint32_t cx, uint32_t cy) {
        if (cx != b->cell.x || cy != b->cell.y) {
            stays = false;
            return false;
        }
        end = p;
        return true;
    });
    return stays;
}

// What the first half of the pass reads of the grid for every candidate, held by the band's walk:
// read through the grid, each would be read again after every write to a record, which the
// compiler cannot tell apart from the grid's own fields.
struct VelocityView {
    const uint16_t* elements;
    uint64_t* moving;
    uint32_t rowStride;
    uint32_t words;
    uint8_t shift;
    float width;
    float height;

    explicit VelocityView(ParticleGrid& grid)
        : elements(grid.elementData()), moving(grid.movingBitData()), rowStride(grid.getRowStride()),
          words(grid.getLevelWords()), shift(grid.getRowShift()), width(static_cast<float>(grid.getWidth())),
          height(static_cast<float>(grid.getHeight()))
    {
    }
    // The moving bit of the cell at `index` follows the particle's velocity (as
    // ParticleGrid::noteVelocityAt writes it).
    void noteVelocityAt(uint32_t index, const Particle* p) const
    {
        const uint32_t y = index >> shift;
        const uint64_t bit = uint64_t{1} << (y % 64);
        uint64_t& word = moving[static_cast<size_t>(index & (rowStride - 1u)) * words + y / 64];
        word = std::bit_cast<uint64_t>(p->velocity) != 0 ? (word | bit) : (word & ~bit);
    }
};

// Gravity or friction on one dynamic particle, the one at `index` of the cell array, and, when
// it is to move, its mover. The particle sits in that cell: its moving bit is written directly.
void takeVelocity(const VelocityView& view, uint32_t index, Particle* p, std::vector<Mover>& movers)
{
    const ParticleDescriptor* d = p->descriptor;
    if (d == nullptr || !d->dynamic) {
        return;
    }
    if (!d->floating) {
        // Below row 0 lies the outside: the bottom supports.
        if (index < view.rowStride || view.elements[index - view.rowStride] != ElementIndex::Empty) {
            // At rest on its support (both speeds +0, as the friction would leave them):
            // nothing to write, no path.
            if (std::bit_cast<uint64_t>(p->velocity) == 0) {
                return;
            }
            const float vx = std::fabs(p->velocity.x) < kFrictionCutOff ? 0.0f : p->velocity.x * kGroundFriction;
            p->velocity = Particle::filteredVelocity(vx, p->velocity.y);
        } else {
            p->velocity = Particle::filteredVelocity(p->velocity.x, p->velocity.y + kGravityStep);
        }
        view.noteVelocityAt(index, p);
    }
    const float vx = p->velocity.x;
    const float vy = p->velocity.y;
    if (vx == 0.0f && vy == 0.0f) {
        return;
    }
    const float stride = strideOf(vx, vy);
    const float px = p->position.x + vx * stride;
    const float py = p->position.y + vy * stride;
    // A path with no point on the board stops the particle.
    if (stride <= 1.0f && !(px < 0.0f || py < 0.0f || px >= view.width || py >= view.height)) {
        // A path that never leaves the particle's own cell meets no other particle, and nothing
        // in the second half reads where in its cell a particle stands: walked here, while the
        // record is at hand, it ends where the second half would have left it. A particle whose
        // element hears its moves is told of them in the second half's order. The end lies in the
        // particle's own cell and nothing hears the move: the position is all there is to write.
        // Below one cell a step the path is its one point (px, py), on the board as told above.
        Vec2f end{px, py};
        const bool stays = stride == 1.0f ? toCellIndex(px) == p->cell.x && toCellIndex(py) == p->cell.y
                                          : pathStaysInCell(p, vx, vy, stride, view.width, view.height, end);
        if (!p->hearsMoves && stays) {
            p->position = end;
        } else {
            pushKept(movers, Mover{p, vx, vy});
        }
    } else {
        p->velocity = Vec2f{0.0f, 0.0f};
        view.noteVelocityAt(index, p);
    }
}

// The widest spatial cell whose candidates are gathered row by row.
constexpr uint32_t kRowMaskColumns = 64;

// The first half for one band: its stepped cells column by column from the left, each column
// from the bottom up. The element array, the cell below and the moving bits tell which particles
// need their record read: a particle at rest on a support, or floating still, has nothing to do.
void collectMovers(ParticleGrid& grid, VelocityScratch& scratch, uint32_t band)
{
    BandList<Mover> moversOfBand(scratch.movers[band]);
    BandList<uint32_t> candidatesOfBand(scratch.candidates[band]);
    std::vector<Mover>& movers = *moversOfBand;
    std::vector<uint32_t>& candidates = *candidatesOfBand;
    movers.clear();
    const VelocityView view(grid);
    const uint16_t* elements = view.elements;
    const uint64_t* moving = view.moving;
    Particle* const* cells = grid.cellData();
    const uint32_t words = view.words;
    const uint8_t shift = view.shift;
    const uint8_t* kind = scratch.kind.data();
    const size_t known = scratch.kind.size();
    // Whether the particle at `index` (column x, row y) needs its record read.
    const auto isCandidate = [elements, moving, words, shift, kind, known](uint32_t index, uint32_t x, uint32_t y) {
        const uint16_t e = elements[index];
        const uint8_t k = e < known ? kind[e] : kAskRecord;
        if (k == kStill) {
            return false;
        }
        const uint64_t* column = moving + static_cast<size_t>(x) * words;
        const bool still = ((column[y / 64] >> (y % 64)) & 1u) == 0;
        return !(still && (k == kFloating ||
                           (k == kFalling && (y == 0 || elements[index - (1u << shift)] != ElementIndex::Empty))));
    };
    std::array<uint64_t, kRowMaskColumns> rowsOfColumn{};
    for (SpatialHashCell* spatial : scratch.cells[band]) {
        candidates.clear();
        const uint32_t boxColumns = spatial->maxX - spatial->minX + 1;
        if (boxColumns <= kRowMaskColumns && spatial->maxY - spatial->minY < 64) {
            // The arrays are read along their rows (a column of the box touches a cache line per
            // row, and rows lie a power of two apart, so the lines of one column crowd the same
            // few sets of the cache); the candidates are listed as before, column by column from
            // the left, each from the bottom up.
            std::fill_n(rowsOfColumn.begin(), boxColumns, uint64_t{0});
            for (uint32_t y = spatial->minY; y <= spatial->maxY; ++y) {
                const uint64_t bit = uint64_t{1} << (y - spatial->minY);
                for (uint32_t x = spatial->minX; x <= spatial->maxX; ++x) {
                    if (isCandidate((y << shift) + x, x, y)) {
                        rowsOfColumn[x - spatial->minX] |= bit;
                    }
                }
            }
            for (uint32_t c = 0; c < boxColumns; ++c) {
                for (uint64_t rows = rowsOfColumn[c]; rows != 0; rows &= rows - 1) {
                    const uint32_t index =
                        ((spatial->minY + static_cast<uint32_t>(std::countr_zero(rows))) << shift) + spatial->minX + c;
                    candidates.push_back(index);
                    // The candidate's record is asked for by its place in the cell array, which
                    // is asked for first.
                    __builtin_prefetch(cells + index);
                }
            }
        } else {
            for (uint32_t x = spatial->minX; x <= spatial->maxX; ++x) {
                for (uint32_t y = spatial->minY; y <= spatial->maxY; ++y) {
                    const uint32_t index = (y << shift) + x;
                    if (isCandidate(index, x, y)) {
                        candidates.push_back(index);
                        __builtin_prefetch(cells + index);
                    }
                }
            }
        }
        // The first records asked for before the walk (each spatial cell starts a new list), the
        // rest further ahead than elsewhere: most candidates move, and little work lies between
        // one record and the next.
        const size_t count = candidates.size();
        for (size_t k = 0; k < count && k < kCandidateLookAhead; ++k) {
            prefetchRecord(cells[candidates[k]]);
        }
        for (size_t k = 0; k < count; ++k) {
            if (k + kCandidateLookAhead < count) {
                prefetchRecord(cells[candidates[k + kCandidateLookAhead]]);
            }
            takeVelocity(view, candidates[k], cells[candidates[k]], movers);
        }
    }
}

// A mover walks its path, cell by cell, until something stops it.
void moveAlong(ParticleGrid& grid, const Mover& m)
{
    Particle* b = m.particle;
    const float width = static_cast<float>(grid.getWidth());
    const float height = static_cast<float>(grid.getHeight());
    const float stride = strideOf(m.vx, m.vy);
    walkPath(b->position, m.vx, m.vy, stride, width, height, [&grid, b](const Vec2f& p, uint32_t cx, uint32_t cy) {
        if (cx == b->cell.x && cy == b->cell.y) {
            b->setPosition(p);
            return true;
        }
        // Most paths end at the first cell, taken: the element array says so, and the move,
        // which would refuse it, is not tried.
        if (grid.elementData()[grid.cellIndex(cx, cy)] == ElementIndex::Empty && grid.moveParticleTo(b, p)) {
            return true;
        }
        Particle* n = grid.getParticle(cx, cy);
        if (n == nullptr) {
            return true;
        }
        if (n->descriptor != nullptr && n->descriptor->dynamic && n != grid.getOutside()) {
            collide(b, n);
        } else {
            b->setVelocity(0.0f, 0.0f);
        }
        return false;
    });
}

// The cell each mover's path reaches first, worked out a few moves ahead of the mover's turn and
// asked for; two moves ahead, the particle standing there is asked for too (a path that ends at
// once ends there, and the collision reads both records).
constexpr size_t kFirstCellLookAhead = kBehaviourLookAhead;
constexpr size_t kHitLookAhead = 2;

struct FirstCells {
    static constexpr uint32_t kNone = UINT32_MAX;
    static constexpr size_t kRing = 8;
    static_assert(kFirstCellLookAhead < kRing);
    uint32_t index[kRing] = {};

    void ask(const ParticleGrid& grid, const std::vector<Mover>& movers, size_t k)
    {
        const Mover& m = movers[k];
        const Particle* b = m.particle;
        const float stride = strideOf(m.vx, m.vy);
        const uint32_t cx = toCellIndex(b->position.x + m.vx * stride);
        const uint32_t cy = toCellIndex(b->position.y + m.vy * stride);
        uint32_t& at = index[k % kRing];
        at = grid.isInside(cx, cy) ? grid.cellIndex(cx, cy) : kNone;
        if (at != kNone) {
            __builtin_prefetch(grid.elementData() + at);
            __builtin_prefetch(grid.cellData() + at);
            __builtin_prefetch(grid.lookData() + at, 1);
        }
    }
    void askOccupant(const ParticleGrid& grid, size_t k) const
    {
        const uint32_t at = index[k % kRing];
        if (at != kNone) {
            if (const Particle* n = grid.cellData()[at]) {
                prefetchRecord(n);
            }
        }
    }
};

// A mover a band may move beside other bands: its path keeps within the reach of local rules,
// and the moves it makes tell no element object that is not local.
bool movesInBand(const Mover& m)
{
    if (!(std::fabs(m.vx) <= static_cast<float>(elementreach::kColumns - 1))) {
        return false;
    }
    const Particle* p = m.particle;
    return !p->hearsMoves || (p->descriptor != nullptr && elementreach::isLocal(p->descriptor->index));
}

// The density swap made ready on the calling thread: its spans and table. False when it has
// nothing to do.
bool prepareDensitySwap(const ParticleGrid& grid)
{
    if (grid.getHeight() < 2) {
        return false;
    }
    collectSpans(grid);
    // Nothing stepped: no cell to draw for, and no hand-off to the workers.
    if (spanScratch().empty()) {
        return false;
    }
    elementTable(densityScratch(), [](const ParticleDescriptor& d) { return d.density; });
    return true;
}

// The density swap made ready, on the workers: one chunk per column span (a column of spatial
// cells), since a swap moves particles between the spatial cells of its own column only. Each
// span draws from a generator of its own.
void runPreparedDensitySwap(ParticleGrid& grid)
{
    const uint32_t seed = chunkSeedFromCaller();
    runChunks(static_cast<uint32_t>(spanScratch().size()), seed,
              [&grid](uint32_t chunk, uint32_t count) { densitySwapJob(grid, chunk, count); });
}

// The velocity pass; with withSwap, the density swap after it, made ready. When no band leaves
// a mover to the calling thread, the swap's chunks follow the moves in the same hand-off to the
// workers; otherwise they run after those movers, as the swap alone would. Either way the swap's
// seed is drawn from the calling thread's generator after the movers, so the world is the one
// the two passes make one after the other.
void velocityPass(ParticleGrid& grid, bool withSwap)
{
    VelocityScratch& scratch = velocityScratch();
    elementTable(scratch.kind, [](const ParticleDescriptor& d) -> uint8_t {
        return d.dynamic ? (d.floating ? kFloating : kFalling) : kStill;
    });
    if (scratch.kind.size() > ElementIndex::Unbound) {
        scratch.kind[ElementIndex::Unbound] = kAskRecord;
    }
    const BoardBands bands(grid);
    scratch.cells.resize(bands.count());
    scratch.candidates.resize(bands.count());
    scratch.movers.resize(bands.count());
    scratch.left.resize(bands.count());
    for (auto& list : scratch.cells) {
        list.clear();
    }
    for (SpatialHashCell* cell : grid.steppedCells) {
        scratch.cells[bands.bandOfSpatialColumn(cell->column)].push_back(cell);
    }
    const ParticleGrid::SideBySide workers(grid);
    // Velocities and paths: each band reads and writes only its own particles and cells.
    const BoardBands::Job collect = [&grid, &scratch](uint32_t band) { collectMovers(grid, scratch, band); };
    // Moves, band by band; the movers a band cannot move beside others go last, on the calling
    // thread.
    const BoardBands::Job move = [&grid, &scratch](uint32_t band) {
        BandList<Mover> moversOfBand(scratch.movers[band]);
        BandList<Mover> leftOfBand(scratch.left[band]);
        std::vector<Mover>& movers = *moversOfBand;
        std::vector<Mover>& left = *leftOfBand;
        left.clear();
        FirstCells firstCells;
        for (size_t k = 0; k < movers.size() && k < kFirstCellLookAhead; ++k) {
            firstCells.ask(grid, movers, k);
        }
        for (size_t k = 0; k < movers.size(); ++k) {
            prefetchAhead(grid, k, movers.size(), [&movers](size_t j) { return movers[j].particle; });
            if (k + kFirstCellLookAhead < movers.size()) {
                firstCells.ask(grid, movers, k + kFirstCellLookAhead);
            }
            if (k + kHitLookAhead < movers.size()) {
                firstCells.askOccupant(grid, k + kHitLookAhead);
            }
            if (movesInBand(movers[k])) {
                moveAlong(grid, movers[k]);
            } else {
                left.push_back(movers[k]);
            }
        }
        keepRoomFor(movers);
    };
    const auto anyLeft = [&scratch] {
        return std::any_of(scratch.left.begin(), scratch.left.end(), [](const auto& list) { return !list.empty(); });
    };
    if (!withSwap) {
        bands.run({BoardBands::all(collect), BoardBands::alternating(0, move)});
    } else {
        // The seed as if drawn after the movers; drawn again there if there are any.
        const uint32_t callerState = qz::tools::randomState();
        const uint32_t seed = chunkSeedFromCaller();
        const auto spans = static_cast<uint32_t>(spanScratch().size());
        const BoardBands::Job swap = [&grid, &anyLeft, spans](uint32_t chunk) {
            if (!anyLeft()) {
                densitySwapJob(grid, chunk, spans);
            }
        };
        bands.run({BoardBands::all(collect), BoardBands::alternating(0, move), BoardBands::chunks(spans, seed, swap)});
        withSwap = anyLeft();
        if (withSwap) {
            qz::tools::srand(callerState);
        }
    }
    for (uint32_t band = 0; band < bands.count(); ++band) {
        for (const Mover& m : scratch.left[band]) {
            moveAlong(grid, m);
        }
        scratch.left[band].clear();
    }
    if (withSwap) {
        runPreparedDensitySwap(grid);
    }
}

} // namespace

void runVelocityPass(ParticleGrid& grid)
{
    if (!grid.steppedCells.empty()) {
        velocityPass(grid, false);
    }
}

void runVelocityPassAndDensitySwap(ParticleGrid& grid)
{
    if (grid.steppedCells.empty()) {
        runDensitySwap(grid);
        return;
    }
    velocityPass(grid, prepareDensitySwap(grid));
}

// ---------------------------------------------------------------------------------------
// Density swap

void densitySwapJob(ParticleGrid& grid, uint32_t chunk, uint32_t count)
{
    size_t begin = 0;
    size_t end = 0;
    spanSlice(chunk, count, begin, end);
    const auto& spans = spanScratch();
    const std::vector<float>& density = densityScratch();
    const uint16_t* elements = grid.elementData();
    Particle* const* cells = grid.cellData();
    const uint8_t shift = grid.getRowShift();
    const uint32_t height = grid.getHeight();
    const int32_t lastColumn = static_cast<int32_t>(grid.getWidth()) - 1;
    // One draw per cell, taken from the chunk's generator without a call each.
    qz::tools::RandomStream draw;
    // Where a span's two rows hold the same element in every column, no pair is heavier above:
    // its draws are passed over in one leap (spans are mostly one spatial cell wide, so the
    // leap of the last width is kept).
    qz::tools::RandomLeap leap;
    for (uint32_t y = height - 1; y >= 1 && y < height; --y) {
        const uint32_t upperRow = y << shift;
        const uint32_t lowerRow = (y - 1) << shift;
        for (size_t s = begin; s < end; ++s) {
            const int32_t x0 = std::max(spans[s].first, 0);
            const int32_t x1 = std::min(spans[s].second, lastColumn);
            // Rows lie too far apart for the memory to see the walk coming: the span's
            // elements a few rows down are asked for here.
            if (y > kRowLookAhead && x0 <= x1) {
                const uint16_t* ahead = elements + ((y - 1u - static_cast<uint32_t>(kRowLookAhead)) << shift);
                __builtin_prefetch(ahead + x0);
                __builtin_prefetch(ahead + x1);
            }
            if (x0 > x1) {
                continue;
            }
            const auto width = static_cast<uint32_t>(x1 - x0 + 1);
            if (std::memcmp(elements + upperRow + static_cast<uint32_t>(x0),
                            elements + lowerRow + static_cast<uint32_t>(x0), width * sizeof(uint16_t)) == 0) {
                if (leap.count != width) {
                    leap = qz::tools::RandomLeap::of(width);
                }
                draw.skip(leap);
                continue;
            }
            for (int32_t x = x0; x <= x1; ++x) {
                if (draw() > kSwapChance) {
                    continue;
                }
                // Empty cells and particles without an element have no density.
                const float du = factOf(density, elements[upperRow + static_cast<uint32_t>(x)]);
                const float dl = factOf(density, elements[lowerRow + static_cast<uint32_t>(x)]);
                if (du != 0.0f && dl != 0.0f && du > dl) {
                    // The particles hear of the swap and may draw themselves.
                    draw.handBack();
                    grid.swapParticles(cells[upperRow + static_cast<uint32_t>(x)],
                                       cells[lowerRow + static_cast<uint32_t>(x)]);
                    draw.takeBack();
                }
            }
        }
    }
}

void runDensitySwap(ParticleGrid& grid)
{
    if (prepareDensitySwap(grid)) {
        runPreparedDensitySwap(grid);
    }
}

} // namespace boardpasses

// ---------------------------------------------------------------------------------------
// Fluid levelling

namespace boardpasses {

int32_t targetLevel(const FluidBoundary& r)
{
    // trunc(height - 1) and so on, with the height in [y, y + 1): a record on row 0 has no free
    // cell below it (the board's edge is never free).
    const auto y = static_cast<int32_t>(r.y);
    if (r.down) {
        return y - 1;
    }
    if (r.left || r.right) {
        return y;
    }
    if (r.up) {
        return y + 1;
    }
    return 0;
}

namespace {

// Higher first, then the earlier record.
bool higherThan(const std::span<const FluidBoundary>& records, size_t a, size_t b)
{
    return records[a].height > records[b].height || (records[a].height == records[b].height && a < b);
}

// Keeps the `kept` best records of `records` that are not gone in `best` (sorted, the best
// first) by `better(a, b)`; returns how many it kept and the count of records still in.
template <typename Better>
size_t keepBest(std::span<const FluidBoundary> records, size_t* best, size_t kept, size_t& live, const Better& better)
{
    size_t count = 0;
    live = 0;
    for (size_t i = 0; i < records.size(); ++i) {
        if (records[i].gone) {
            continue;
        }
        ++live;
        if (count == kept && !better(i, best[count - 1])) {
            continue;
        }
        size_t at = count < kept ? count++ : kept - 1;
        while (at > 0 && better(i, best[at - 1])) {
            best[at] = best[at - 1];
            --at;
        }
        best[at] = i;
    }
    return count;
}

} // namespace

void LevellingPicks::start(std::span<const FluidBoundary> body)
{
    records = body;
    topCount = 0;
    targetCount = 0;
}

void LevellingPicks::keepHighest()
{
    size_t live = 0;
    topCount = keepBest(records, tops, kKept, live, [this](size_t a, size_t b) { return higherThan(records, a, b); });
}

void LevellingPicks::keepLowest()
{
    size_t live = 0;
    auto lower = [this](size_t a, size_t b) {
        const int32_t la = targetLevel(records[a]);
        const int32_t lb = targetLevel(records[b]);
        return la < lb || (la == lb && a < b);
    };
    targetCount = keepBest(records, targets, kKept, live, lower);
    targetsWhole = live <= kKept;
    if (targetCount > 0) {
        worstTarget = targets[targetCount - 1];
        worstLevel = targetLevel(records[worstTarget]);
    }
}

size_t LevellingPicks::highest()
{
    // Heights never change: the first kept record still in is the highest of all.
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t k = 0; k < topCount; ++k) {
            if (!records[tops[k]].gone) {
                return tops[k];
            }
        }
        keepHighest();
    }
    return SIZE_MAX;
}

size_t LevellingPicks::lowestTarget(int32_t& level)
{
    for (int pass = 0; pass < 2; ++pass) {
        size_t best = SIZE_MAX;
        int32_t bestLevel = 0;
        for (size_t k = 0; k < targetCount; ++k) {
            const size_t i = targets[k];
            if (records[i].gone) {
                continue;
            }
            const int32_t l = targetLevel(records[i]);
            // A kept record whose level rose past the worst kept one may now lie behind
            // records that were not kept: it no longer counts.
            if (!targetsWhole && (l > worstLevel || (l == worstLevel && i > worstTarget))) {
                continue;
            }
            if (best == SIZE_MAX || l < bestLevel || (l == bestLevel && i < best)) {
                best = i;
                bestLevel = l;
            }
        }
        if (best != SIZE_MAX) {
            level = bestLevel;
            return best;
        }
        keepLowest();
    }
    return SIZE_MAX;
}

namespace {

// A body of fluid as one band of the board saw it: the cells of the body in the band's columns
// that its flood reached from `seed` (its first cell, row by row from the bottom, each row from
// the left), whose boundary records are records[first, end) of the band.
struct FluidPiece {
    uint32_t seed;
    uint32_t first;
    uint32_t end;
    // Every particle of its records moves without telling an element object that is not local
    // (world/ElementReach.h): its body may be levelled beside other bands.
    bool movesLocally;
};

// What levelling one body needs beside its records, one per band and one for the calling thread.
struct Leveller {
    std::vector<Particle*> surface;
    LevellingPicks picks;
    std::vector<uint32_t> rows;
};

// The rounds of a body take out at most a top and a target each.
constexpr size_t kRounds = 10;

// The lowest row whose records, with those of every higher row, are more than the rounds can take
// out: the records from that row up hold the top of every round.
uint32_t highestRows(std::span<const FluidBoundary> records, std::vector<uint32_t>& rows)
{
    constexpr size_t kNeeded = 2 * kRounds + 1;
    if (records.size() <= kNeeded) {
        return 0;
    }
    rows.clear();
    for (const FluidBoundary& r : records) {
        rows.push_back(r.y);
    }
    // The kNeeded-th highest row: at least kNeeded records lie in it and above it.
    std::nth_element(rows.begin(), rows.begin() + (kNeeded - 1), rows.end(), std::greater<uint32_t>());
    return rows[kNeeded - 1];
}
constexpr uint32_t kNoPiece = UINT32_MAX;

// Scratch of the pass, sized to the largest board seen and kept between steps.
struct FluidScratch {
    std::vector<uint8_t> markOf;
    // 1 by element index where the element is local (the reach table as the pass starts).
    std::vector<uint8_t> localOf;
    // One mark per cell in rows of markStride (the width and one guard column right of the
    // board, which is also left of the next row) with a row of guards below and above the
    // board.
    std::vector<uint8_t> marks;
    uint32_t markedWidth = 0;
    uint32_t markedHeight = 0;
    uint32_t markStride = 0;
    uint64_t strideReciprocal = 0;

    // The row of mark i (row 0: the guards below the board): its place divided by the stride
    // with one multiplication.
    uint32_t rowOf(uint32_t i) const
    {
        return static_cast<uint32_t>((static_cast<unsigned __int128>(strideReciprocal) * i) >> 64);
    }
    // What each band of the board found (findPieces): the pieces of bodies that lie in its
    // columns, and the records of their boundary cells, piece after piece.
    struct BandFlood {
        std::vector<uint32_t> stack;
        std::vector<FluidBoundary> records;
        std::vector<FluidPiece> pieces;
        // Per row: the piece that took the band's first and last column there, or kNoPiece.
        std::vector<uint32_t> firstColumn;
        std::vector<uint32_t> lastColumn;
        // The bodies (indexes into `bodies`) that lie in the band's columns alone and move
        // locally, in the order of their seeds; they are levelled beside the other bands.
        std::vector<uint32_t> own;
        // The particles in the band's columns that bodies levelled on the calling thread left to
        // fall or slide, in the order they were left: they move beside the other bands after the
        // band's own bodies.
        std::vector<Particle*> falls;
        Leveller leveller;
    };
    std::vector<BandFlood> bands;
    // Every piece of every band (global numbers: band after band), each with the body it joins.
    std::vector<uint32_t> pieceStart;
    std::vector<uint32_t> parent;
    // The bodies in the order of their first seeds, each its pieces in the order of theirs:
    // per piece its band, the next piece of its body, and per body its first and last piece.
    std::vector<uint32_t> bandOfPiece;
    std::vector<uint32_t> nextInBody;
    std::vector<uint32_t> firstInBody;
    std::vector<uint32_t> lastInBody;
    std::vector<uint32_t> bodyOrder;
    std::vector<uint32_t> cursor;
    // The records of the bodies of more than one piece, one body after the other.
    std::vector<FluidBoundary> joined;
    std::vector<std::span<FluidBoundary>> bodies;
    // The other bodies, levelled on the calling thread first, in the order of their seeds; a
    // body whose particles' moves are heard only near them leaves its falls and slides to the
    // bands.
    struct SharedBody {
        uint32_t body;
        bool movesLocally;
    };
    std::vector<SharedBody> shared;
    Leveller leveller;
    std::vector<uint32_t> bodySeed;
    std::vector<std::pair<size_t, size_t>> joinedSpans;
};

FluidScratch& fluidScratch()
{
    static FluidScratch scratch;
    return scratch;
}

void fallOrSlidePreferring(ParticleGrid& grid, Particle* p, float s)
{
    if (grid.moveParticleBy(p, 0.0f, -1.0f)) {
        return;
    }
    if (!grid.moveParticleBy(p, s, 0.0f)) {
        grid.moveParticleBy(p, -s, 0.0f);
    }
}

void fallOrSlide(ParticleGrid& grid, Particle* p)
{
    if (grid.moveParticleBy(p, 0.0f, -1.0f)) {
        return;
    }
    const float s = heads() ? 1.0f : -1.0f;
    if (!grid.moveParticleBy(p, s, 0.0f)) {
        grid.moveParticleBy(p, -s, 0.0f);
    }
}

// Where a body levelled on the calling thread leaves the particles that fall or slide: with the
// band of each particle's column. A particle falls or slides at most a column beyond its band, as
// the band's own bodies' particles do, so the bands move them side by side with their own bodies.
struct FallsLater {
    const BoardBands& bands;
    std::vector<FluidScratch::BandFlood>& floods;

    // The particle of a record, still in its cell (the record's column).
    void add(const FluidBoundary& r) const { floods[bands.bandOfColumn(r.x)].falls.push_back(r.particle); }
    void add(Particle* p) const { floods[bands.bandOfColumn(p->cell.x)].falls.push_back(p); }
};

void fallOrSlideAll(ParticleGrid& grid, const std::vector<Particle*>& particles)
{
    for (size_t i = 0; i < particles.size(); ++i) {
        prefetchAhead(grid, i, particles.size(), [&particles](size_t j) { return particles[j]; });
        fallOrSlide(grid, particles[i]);
    }
}

// Levels one body; its falls and slides are made at once, or left to the bands when `later` is
// given.
void levelBody(ParticleGrid& grid, std::span<FluidBoundary> records, Leveller& leveller, const FallsLater* later)
{
    if (records.empty()) {
        return;
    }
    if (records.size() == 1) {
        if (later != nullptr) {
            later->add(records[0]);
        } else {
            fallOrSlide(grid, records[0].particle);
        }
        return;
    }
    // The particles of a body stay in their cells until the body is levelled (the bodies
    // levelled before it move only their own particles, into cells that were free).
    const uint16_t* elements = grid.elementData();
    const uint8_t shift = grid.getRowShift();
    bool canFall = false;
    for (const FluidBoundary& r : records) {
        if (r.down && r.y > 0 && elements[((r.y - 1u) << shift) + r.x] == ElementIndex::Empty) {
            canFall = true;
            break;
        }
    }
    if (canFall && heads()) {
        if (later != nullptr) {
            // Each falls, or else slides as fallOrSlide would: the fall is tried once.
            for (const FluidBoundary& r : records) {
                later->add(r);
            }
            return;
        }
        for (size_t i = 0; i < records.size(); ++i) {
            prefetchAhead(grid, i, records.size(), [&records](size_t j) { return records[j].particle; });
            Particle* p = records[i].particle;
            if (!grid.moveParticleBy(p, 0.0f, -1.0f)) {
                const float s = heads() ? 1.0f : -1.0f;
                fallOrSlidePreferring(grid, p, s);
            }
        }
        return;
    }

    std::vector<Particle*>& surface = leveller.surface;
    surface.clear();
    for (const FluidBoundary& r : records) {
        if (r.up) {
            surface.push_back(r.particle);
        }
    }
    // Between cells a particle keeps the height it was moved to, which only the top of each
    // round needs. A record's height lies in [y, y + 1), so the top is always among the records
    // of the highest rows as long as more of them are left than the rounds can take out (a top
    // and a target a round): their particles are read, the others' heights are their rows.
    const uint32_t exactFrom = highestRows(records, leveller.rows);
    for (size_t i = 0; i < records.size(); ++i) {
        FluidBoundary& r = records[i];
        r.height = static_cast<float>(r.y);
        if (r.y >= exactFrom) {
            r.height = r.particle->position.y;
        }
    }
    bool tried = false;
    size_t live = records.size();
    LevellingPicks& picks = leveller.picks;
    picks.start(records);
    for (size_t round = 0; round < kRounds && live >= 2; ++round) {
        const size_t top = picks.highest();
        Particle* topParticle = records[top].particle;
        const float topY = records[top].height;
        records[top].gone = true;
        --live;

        int32_t lowest = 0;
        FluidBoundary& t = records[picks.lowestTarget(lowest)];
        const bool coin = heads();
        if (topY > static_cast<float>(lowest)) {
            const int32_t x = static_cast<int32_t>(t.x);
            int32_t column = x;
            if (coin) {
                column = t.left ? x - 1 : (t.right ? x + 1 : x);
            } else {
                column = t.right ? x + 1 : (t.left ? x - 1 : x);
            }
            if (column >= 0 && lowest >= 0) {
                grid.moveParticle(topParticle, CellCoord{static_cast<uint32_t>(column), static_cast<uint32_t>(lowest)});
            }
            tried = true;
        }
        // Close one side of the target: below first, then the sides, then above.
        if (t.down) {
            t.down = false;
        } else if (coin && t.left) {
            t.left = false;
        } else if (coin && t.right) {
            t.right = false;
        } else if (!coin && t.right) {
            t.right = false;
        } else if (!coin && t.left) {
            t.left = false;
        } else if (t.up) {
            t.up = false;
        }
        if (!t.up && !t.down && !t.left && !t.right) {
            t.gone = true;
            --live;
        }
    }
    if (!tried) {
        if (later != nullptr) {
            for (Particle* p : surface) {
                later->add(p);
            }
        } else {
            fallOrSlideAll(grid, surface);
        }
    }
}

// The marks of the flood: a fluid cell no body has taken yet, a taken one, an empty cell, or
// anything else (also every guard).
constexpr uint8_t kOther = 0;
constexpr uint8_t kFluid = 1;
constexpr uint8_t kTaken = 2;
constexpr uint8_t kFree = 3;

// Makes room for the marks of the board and returns the job that marks every cell of a band's
// columns from its element.
BoardBands::Job markingJob(const ParticleGrid& grid, FluidScratch& scratch, const BoardBands& bands)
{
    const uint32_t width = grid.getWidth();
    const uint32_t height = grid.getHeight();
    const uint8_t shift = grid.getRowShift();
    const uint32_t markStride = width + 1u;
    if (scratch.markedWidth != width || scratch.markedHeight != height) {
        scratch.marks.assign(static_cast<size_t>(height + 2u) * markStride, kOther);
        scratch.markedWidth = width;
        scratch.markedHeight = height;
        scratch.markStride = markStride;
        // Exact for every 32-bit place and a stride of 2 and more (a board is at least one cell wide).
        scratch.strideReciprocal = UINT64_MAX / markStride + 1u;
    }
    const std::vector<uint8_t>& markOf = elementTable(scratch.markOf, [](const ParticleDescriptor& d) -> uint8_t {
        return d.props.test(ElementProperty::Fluid) ? kFluid : kOther;
    });
    if (scratch.markOf.size() > ElementIndex::Empty) {
        scratch.markOf[ElementIndex::Empty] = kFree;
    }
    const uint8_t* table = markOf.data();
    const size_t known = markOf.size();
    const uint16_t* elements = grid.elementData();
    uint8_t* marks = scratch.marks.data();
    return [=, &bands](uint32_t band) {
        const uint32_t x0 = bands.firstColumn(band);
        const uint32_t x1 = bands.endColumn(band);
        for (uint32_t y = 0; y < height; ++y) {
            const uint16_t* from = elements + (static_cast<size_t>(y) << shift);
            uint8_t* to = marks + static_cast<size_t>(y + 1u) * markStride;
            for (uint32_t x = x0; x < x1; ++x) {
                const uint16_t e = from[x];
                to[x] = e < known ? table[e] : kOther;
            }
        }
    };
}

} // namespace

namespace {

// The flood of one band: every piece of a body in its columns, depth first from each seed (seeds
// row by row from the bottom, each row from the left), never crossing into the neighbouring bands
// (their columns are read only to tell free cells). A cell is marked when taken, as it may be
// pushed more than once; only fluid cells are pushed. The guards are never fluid nor free, so no
// neighbour needs a bounds check.
void findPieces(const ParticleGrid& grid, FluidScratch& scratch, const BoardBands& bands, uint32_t band)
{
    FluidScratch::BandFlood& flood = scratch.bands[band];
    flood.records.clear();
    flood.pieces.clear();
    const uint32_t height = grid.getHeight();
    flood.firstColumn.assign(height, kNoPiece);
    flood.lastColumn.assign(height, kNoPiece);
    Particle* const* cells = grid.cellData();
    const uint16_t* elements = grid.elementData();
    const uint8_t* localOf = scratch.localOf.data();
    const size_t known = scratch.localOf.size();
    const uint8_t shift = grid.getRowShift();
    const uint32_t stride = scratch.markStride;
    uint8_t* marks = scratch.marks.data();
    const uint32_t x0 = bands.firstColumn(band);
    const uint32_t x1 = bands.endColumn(band);
    if (flood.stack.size() < 64) {
        flood.stack.resize(64);
    }
    for (uint32_t row = 1; row <= height; ++row) {
        uint32_t next = row * stride + x0;
        const uint32_t rowEnd = row * stride + x1;
        while (next < rowEnd) {
            const void* found = std::memchr(marks + next, kFluid, rowEnd - next);
            if (found == nullptr) {
                break;
            }
            const uint32_t seed = static_cast<uint32_t>(static_cast<const uint8_t*>(found) - marks);
            next = seed + 1;
            const auto piece = static_cast<uint32_t>(flood.pieces.size());
            flood.pieces.push_back(FluidPiece{seed, static_cast<uint32_t>(flood.records.size()), 0, true});
            bool movesLocally = true;
            size_t depth = 0;
            uint32_t* stack = flood.stack.data();
            stack[depth++] = seed;
            while (depth > 0) {
                const uint32_t i = stack[--depth];
                if (marks[i] != kFluid) {
                    continue;
                }
                marks[i] = kTaken;
                const uint32_t r = scratch.rowOf(i);
                const uint32_t x = i - r * stride;
                const uint8_t left = marks[i - 1];
                const uint8_t right = marks[i + 1];
                const uint8_t below = marks[i - stride];
                const uint8_t above = marks[i + stride];
                if (left == kFree || right == kFree || below == kFree || above == kFree) {
                    FluidBoundary record;
                    record.x = x;
                    record.y = r - 1u;
                    record.up = above == kFree;
                    record.down = below == kFree;
                    record.left = left == kFree;
                    record.right = right == kFree;
                    record.particle = cells[(record.y << shift) + record.x];
                    pushKept(flood.records, record);
                    const uint16_t e = elements[(record.y << shift) + record.x];
                    movesLocally &= (e < known && localOf[e] != 0) || !record.particle->hearsMoves;
                }
                if (x == x0) {
                    flood.firstColumn[r - 1u] = piece;
                }
                if (x + 1u == x1) {
                    flood.lastColumn[r - 1u] = piece;
                }
                if (depth + 4 > flood.stack.size()) {
                    flood.stack.resize(flood.stack.size() + flood.stack.size() / 2);
                    stack = flood.stack.data();
                }
                // Left, right, below, above: the last pushed is taken next.
                if (left == kFluid && x > x0) {
                    stack[depth++] = i - 1;
                }
                if (right == kFluid && x + 1u < x1) {
                    stack[depth++] = i + 1;
                }
                if (below == kFluid) {
                    stack[depth++] = i - stride;
                }
                if (above == kFluid) {
                    stack[depth++] = i + stride;
                }
            }
            flood.pieces.back().end = static_cast<uint32_t>(flood.records.size());
            flood.pieces.back().movesLocally = movesLocally;
        }
    }
}

uint32_t rootOf(std::vector<uint32_t>& parent, uint32_t piece)
{
    while (parent[piece] != piece) {
        parent[piece] = parent[parent[piece]];
        piece = parent[piece];
    }
    return piece;
}

// The bodies from the bands' pieces: pieces that touch across a band's edge belong to one body.
// Bodies come in the order of their seeds (their first cell, row by row from the bottom, each row
// from the left: where the board's first cell of the body lies), each with the records of its
// pieces in the order of the pieces' seeds, and within a piece in the order its flood took them.
void joinPieces(const ParticleGrid& grid, FluidScratch& scratch, const BoardBands& bands)
{
    const uint32_t bandCount = bands.count();
    scratch.pieceStart.assign(bandCount + 1, 0);
    for (uint32_t b = 0; b < bandCount; ++b) {
        scratch.pieceStart[b + 1] = scratch.pieceStart[b] + static_cast<uint32_t>(scratch.bands[b].pieces.size());
    }
    const uint32_t pieces = scratch.pieceStart[bandCount];
    std::vector<uint32_t>& parent = scratch.parent;
    parent.resize(pieces);
    for (uint32_t p = 0; p < pieces; ++p) {
        parent[p] = p;
    }
    const uint32_t height = grid.getHeight();
    for (uint32_t b = 1; b < bandCount; ++b) {
        const std::vector<uint32_t>& leftSide = scratch.bands[b - 1].lastColumn;
        const std::vector<uint32_t>& rightSide = scratch.bands[b].firstColumn;
        for (uint32_t y = 0; y < height; ++y) {
            if (leftSide[y] == kNoPiece || rightSide[y] == kNoPiece) {
                continue;
            }
            const uint32_t a = rootOf(parent, scratch.pieceStart[b - 1] + leftSide[y]);
            const uint32_t c = rootOf(parent, scratch.pieceStart[b] + rightSide[y]);
            if (a != c) {
                // The root keeps the smaller number; a body's root is its first piece found.
                parent[std::max(a, c)] = std::min(a, c);
            }
        }
    }
    // Each body's seed (the smallest seed of its pieces), kept at its root.
    std::vector<uint32_t>& bodySeed = scratch.bodySeed;
    bodySeed.assign(pieces, UINT32_MAX);
    for (uint32_t b = 0; b < bandCount; ++b) {
        for (uint32_t k = 0; k < scratch.bands[b].pieces.size(); ++k) {
            const uint32_t p = scratch.pieceStart[b] + k;
            const uint32_t root = rootOf(parent, p);
            bodySeed[root] = std::min(bodySeed[root], scratch.bands[b].pieces[k].seed);
        }
    }
    // The pieces in the order of their seeds: row by row, each row band after band (a band's
    // pieces are in the order of their seeds). Each joins the list of its body, which is met first
    // at its smallest seed: the bodies come in the order of those, and each body's pieces in the
    // order of theirs.
    const uint32_t stride = scratch.markStride;
    scratch.bandOfPiece.resize(pieces);
    scratch.nextInBody.assign(pieces, kNoPiece);
    scratch.firstInBody.resize(pieces);
    scratch.lastInBody.resize(pieces);
    scratch.cursor.assign(bandCount, 0);
    std::vector<uint32_t>& bodyOrder = scratch.bodyOrder;
    bodyOrder.clear();
    for (uint32_t row = 1; row <= height; ++row) {
        const uint32_t rowEnd = (row + 1u) * stride;
        for (uint32_t b = 0; b < bandCount; ++b) {
            const std::vector<FluidPiece>& list = scratch.bands[b].pieces;
            uint32_t& k = scratch.cursor[b];
            for (; k < list.size() && list[k].seed < rowEnd; ++k) {
                const uint32_t p = scratch.pieceStart[b] + k;
                const uint32_t root = rootOf(parent, p);
                scratch.bandOfPiece[p] = b;
                if (bodySeed[root] == list[k].seed) {
                    bodyOrder.push_back(root);
                    scratch.firstInBody[root] = p;
                } else {
                    scratch.nextInBody[scratch.lastInBody[root]] = p;
                }
                scratch.lastInBody[root] = p;
            }
        }
    }
    auto pieceOf = [&scratch](uint32_t p) -> std::pair<uint32_t, const FluidPiece*> {
        const uint32_t band = scratch.bandOfPiece[p];
        return {band, &scratch.bands[band].pieces[p - scratch.pieceStart[band]]};
    };
    scratch.joined.clear();
    scratch.bodies.clear();
    scratch.shared.clear();
    for (FluidScratch::BandFlood& flood : scratch.bands) {
        flood.own.clear();
        flood.falls.clear();
    }
    // First every body of more than one piece into the joined list (which then no longer moves),
    // then the spans of all bodies in order.
    std::vector<std::pair<size_t, size_t>>& joinedSpans = scratch.joinedSpans;
    joinedSpans.clear();
    for (const uint32_t root : bodyOrder) {
        if (scratch.firstInBody[root] != scratch.lastInBody[root]) {
            const size_t start = scratch.joined.size();
            for (uint32_t p = scratch.firstInBody[root]; p != kNoPiece; p = scratch.nextInBody[p]) {
                const auto [band, piece] = pieceOf(p);
                const auto& records = scratch.bands[band].records;
                scratch.joined.insert(scratch.joined.end(), records.begin() + piece->first,
                                      records.begin() + piece->end);
            }
            joinedSpans.emplace_back(start, scratch.joined.size() - start);
        }
    }
    size_t nextJoined = 0;
    for (const uint32_t root : bodyOrder) {
        const auto index = static_cast<uint32_t>(scratch.bodies.size());
        if (scratch.firstInBody[root] != scratch.lastInBody[root]) {
            const auto [start, count] = joinedSpans[nextJoined++];
            scratch.bodies.push_back(std::span<FluidBoundary>(scratch.joined).subspan(start, count));
            bool movesLocally = true;
            for (uint32_t p = scratch.firstInBody[root]; p != kNoPiece; p = scratch.nextInBody[p]) {
                movesLocally &= pieceOf(p).second->movesLocally;
            }
            scratch.shared.push_back(FluidScratch::SharedBody{index, movesLocally});
        } else {
            const auto [band, piece] = pieceOf(scratch.firstInBody[root]);
            scratch.bodies.push_back(
                std::span<FluidBoundary>(scratch.bands[band].records).subspan(piece->first, piece->end - piece->first));
            if (piece->movesLocally) {
                scratch.bands[band].own.push_back(index);
            } else {
                scratch.shared.push_back(FluidScratch::SharedBody{index, false});
            }
        }
    }
}

} // namespace

void runFluidLevelling(ParticleGrid& grid)
{
    const uint32_t width = grid.getWidth();
    const uint32_t height = grid.getHeight();
    // Without a fluid on the board there is no body to level.
    if (width == 0 || height == 0 || grid.getFluidRecords() == 0) {
        return;
    }
    FluidScratch& scratch = fluidScratch();
    const BoardBands bands(grid);
    scratch.bands.resize(bands.count());
    size_t known = 0;
    const std::atomic<uint8_t>* reach = elementreach::table(known);
    scratch.localOf.resize(known);
    for (size_t e = 0; e < known; ++e) {
        scratch.localOf[e] = reach[e].load(std::memory_order_relaxed) == elementreach::kLocal ? 1 : 0;
    }
    // The bands mark their columns side by side; then each floods its own columns, in one
    // hand-off. A band reads the edge columns of its neighbours, so the neighbours flood at other
    // times.
    const BoardBands::Job mark = markingJob(grid, scratch, bands);
    const BoardBands::Job find = [&grid, &scratch, &bands](uint32_t band) { findPieces(grid, scratch, bands, band); };
    bands.run({BoardBands::all(mark), BoardBands::alternating(0, find)});
    joinPieces(grid, scratch, bands);
    const uint32_t seed = chunkSeedFromCaller();
    // The calling thread first levels the bodies that reach over a band's edge or hold particles
    // whose moves are heard beyond their band, in order. Of a body whose moves are heard only
    // near them it makes the rounds' few moves; its falls and slides, most of its moves, it
    // leaves to the bands of the particles' columns.
    const FallsLater later{bands, scratch.bands};
    for (const FluidScratch::SharedBody& shared : scratch.shared) {
        levelBody(grid, scratch.bodies[shared.body], scratch.leveller, shared.movesLocally ? &later : nullptr);
    }
    // A body in one band's columns moves its particles at most a column beyond them, into cells
    // no band running beside it touches, and so does a particle left to fall or slide: the bands
    // level their own bodies and then move what was left to them side by side, each drawing from
    // a generator of its own.
    {
        const ParticleGrid::SideBySide workers(grid);
        bands.runAlternating(seed, [&grid, &scratch](uint32_t band) {
            FluidScratch::BandFlood& flood = scratch.bands[band];
            for (uint32_t body : flood.own) {
                levelBody(grid, scratch.bodies[body], flood.leveller, nullptr);
            }
            fallOrSlideAll(grid, flood.falls);
        });
    }
    scratch.bodies.clear();
    for (FluidScratch::BandFlood& flood : scratch.bands) {
        keepRoomFor(flood.records);
    }
    keepRoomFor(scratch.joined);
}

} // namespace boardpasses

// ---------------------------------------------------------------------------------------
// Surface transitions

namespace boardpasses {

namespace {

void restoreOwnLook(Particle* p)
{
    const ParticleDescriptor* d = p->descriptor;
    p->setTextureScale(d->textureScale);
    if (!d->textureIndexes.empty()) {
        p->setTextureIndexes(d->textureIndexes[static_cast<size_t>(qz::tools::rand()) % d->textureIndexes.size()]);
    }
}

// The rules of the transition depot by element index, built on the calling thread before
// the workers read them.
struct SurfaceRules {
    // Per element: 0 when the element has no rules, else 1 + its row in `levels`.
    std::vector<uint32_t> row;
    // Per element: of the "Outside" type.
    std::vector<uint8_t> outside;
    // One row of `width` entries per element with rules: the level list under the element of
    // that index (entry Empty: under an empty cell or the top of the board, "Air"); null
    // where there is none.
    std::vector<const TransitionDepot::LevelList*> levels;
    // The depot's number of each of those lists, laid out alike.
    std::vector<uint16_t> numbers;
    size_t width = 0;

    const TransitionDepot::LevelList* levelsOf(uint16_t element, uint16_t above) const
    {
        return levels[(row[element] - 1) * width + above];
    }
    uint16_t numberOf(uint16_t element, uint16_t above) const { return numbers[(row[element] - 1) * width + above]; }
};

SurfaceRules& surfaceRules()
{
    static SurfaceRules rules;
    return rules;
}

void buildSurfaceRules(const TransitionDepot& depot)
{
    static const StringHash air("Air");
    static const StringHash outside("Outside");
    const auto& descriptors = ParticleDescriptorDepot::getInstance()->byIndex();
    SurfaceRules& rules = surfaceRules();
    uint32_t rows = 0;
    elementTable(rules.row, [&](const ParticleDescriptor& d) { return depot.hasType(d.type) ? ++rows : 0; });
    elementTable(rules.outside, [&](const ParticleDescriptor& d) { return static_cast<uint8_t>(d.type == outside); });
    rules.width = descriptors.size();
    rules.levels.assign(rows * rules.width, nullptr);
    rules.numbers.assign(rows * rules.width, 0);
    for (size_t e = ElementIndex::First; e < descriptors.size(); ++e) {
        if (rules.row[e] == 0) {
            continue;
        }
        const StringHash& type = descriptors[e]->type;
        const size_t first = (rules.row[e] - 1) * rules.width;
        const TransitionDepot::LevelList** entries = &rules.levels[first];
        entries[ElementIndex::Empty] = depot.getLevels(type, air);
        for (size_t a = ElementIndex::First; a < descriptors.size(); ++a) {
            entries[a] = depot.getLevels(type, descriptors[a]->type);
        }
        for (size_t a = 0; a < rules.width; ++a) {
            rules.numbers[first + a] = depot.numberOf(entries[a]);
        }
    }
}

// Visits the particles of column x from row top down to row bottom whose level bit is set, in
// that order, and clears the bit of every one that no longer carries a level after the visit.
template <typename Visit>
void visitLevelled(ParticleGrid& grid, uint32_t x, int64_t top, int64_t bottom, const Visit& visit)
{
    if (top < bottom) {
        return;
    }
    uint64_t* words = grid.levelBitData() + static_cast<size_t>(x) * grid.getLevelWords();
    Particle* const* cells = grid.cellData();
    uint32_t* looks = grid.lookData();
    const uint8_t shift = grid.getRowShift();
    for (int64_t w = top / 64; w >= bottom / 64; --w) {
        uint64_t bits = words[w];
        if (w == top / 64 && top % 64 != 63) {
            bits &= (uint64_t{1} << (top % 64 + 1)) - 1;
        }
        if (w == bottom / 64) {
            bits &= ~uint64_t{0} << (bottom % 64);
        }
        while (bits != 0) {
            const int b = 63 - std::countl_zero(bits);
            const uint64_t bit = uint64_t{1} << b;
            bits &= ~bit;
            const uint32_t y = static_cast<uint32_t>(w * 64 + b);
            Particle* p = cells[(y << shift) + x];
            if (p != nullptr) {
                visit(p);
            }
            if (p == nullptr || p->transitionLevel == -1) {
                words[w] &= ~bit;
                looks[(y << shift) + x] = 0;
            }
        }
    }
}

// The run of column x from row top down to row bottom takes the levels from its top down;
// below them, particles that still carry a level go back to their own look.
void applyLevels(ParticleGrid& grid, const TransitionDepot::LevelList& levels, uint16_t number, uint32_t x, int64_t top,
                 int64_t bottom)
{
    uint64_t* words = grid.levelBitData() + static_cast<size_t>(x) * grid.getLevelWords();
    // A particle keeps its level in 16 bits: no board is that high.
    const int64_t levelled =
        std::min<int64_t>({static_cast<int64_t>(levels.size()), top - bottom + 1, int64_t{INT16_MAX}});
    uint32_t* looks = grid.lookData();
    for (int64_t k = 0; k < levelled; ++k) {
        const int64_t y = top - k;
        const uint32_t index = grid.cellIndex(x, static_cast<uint32_t>(y));
        const uint32_t look = ParticleGrid::lookOf(number, static_cast<int16_t>(k));
        // The particle kept the level this pass gave it last time: its record holds what the
        // checks below would find, and its level bit is set.
        if (looks[index] == look) {
            continue;
        }
        Particle* p = grid.cellData()[index];
        if (p == nullptr || p->descriptor == nullptr || p->transX) {
            continue;
        }
        looks[index] = look;
        if (p->transition != number || p->transitionLevel != k) {
            const TransitionLevel& level = levels[static_cast<size_t>(k)];
            p->transition = number;
            p->transitionLevel = static_cast<int16_t>(k);
            p->setTextureScale(level.scale);
            if (!level.uvs.empty()) {
                p->setTextureIndexes(level.uvs[x % std::min<size_t>(4, level.uvs.size())]);
            }
        }
        words[y / 64] |= uint64_t{1} << (y % 64);
    }
    visitLevelled(grid, x, top - levelled, bottom, [](Particle* p) {
        if (p->descriptor != nullptr && !p->transX && p->transitionLevel != -1) {
            p->transition = 0;
            p->transitionLevel = -1;
            restoreOwnLook(p);
        }
    });
}

// Every particle of the run that carries a level goes back to its own look.
void resetRun(ParticleGrid& grid, uint32_t x, int64_t top, int64_t bottom)
{
    visitLevelled(grid, x, top, bottom, [](Particle* p) {
        if (p->descriptor != nullptr && p->transitionLevel != -1) {
            p->transitionLevel = -1;
            restoreOwnLook(p);
        }
    });
}

// The column's runs of one element, read from the column's elements (`column[y]`, row y, as
// copied from the element array): the particles themselves are read only where a run takes its
// levels, and below that where a level bit is set.
void scanColumn(ParticleGrid& grid, const SurfaceRules& rules, uint32_t x, const uint16_t* column)
{
    // The element of the run being read (o: its top row, l: its bottom row), and of the run
    // above it (w); Empty when there is none.
    uint16_t o = ElementIndex::Empty;
    uint16_t w = ElementIndex::Empty;
    int64_t oRow = 0;
    int64_t lRow = 0;
    auto close = [&](bool atEmpty) {
        if (oRow < 0 || lRow < 0) {
            return;
        }
        if (atEmpty && oRow == lRow) {
            resetRun(grid, x, oRow, lRow);
        } else if (rules.row[o] == 0) {
            return;
        } else if (const TransitionDepot::LevelList* levels = rules.levelsOf(o, w)) {
            applyLevels(grid, *levels, rules.numberOf(o, w), x, oRow, lRow);
        } else {
            resetRun(grid, x, oRow, lRow);
        }
    };
    auto elementOf = [&](const Particle* p) {
        return p != nullptr && p->descriptor != nullptr ? p->descriptor->index : ElementIndex::Unbound;
    };
    const uint16_t outsideElement = elementOf(grid.getOutside());
    const int64_t height = grid.getHeight();
    for (int64_t y = height - 1; y >= -1; --y) {
        // The open run's element going on, or empty cells with no run open, need nothing but
        // the run's bottom row: read without the checks below.
        if (y >= 0 && column[y] == o) {
            do {
                --y;
            } while (y >= 0 && column[y] == o);
            if (o != ElementIndex::Empty) {
                lRow = y + 1;
            }
        }
        uint16_t u = y >= 0 ? column[y] : outsideElement;
        if (u < ElementIndex::First || u >= rules.width) {
            u = ElementIndex::Empty;
        }
        if (u == ElementIndex::Empty) {
            if (o != ElementIndex::Empty) {
                close(true);
                o = ElementIndex::Empty;
            }
            continue;
        }
        if (o == ElementIndex::Empty) {
            if (rules.outside[u] != 0) {
                continue;
            }
            o = u;
            w = ElementIndex::Empty;
            oRow = lRow = y;
            continue;
        }
        if (u == o) {
            lRow = y;
            continue;
        }
        close(false);
        w = o;
        o = u;
        oRow = lRow = y;
    }
}

} // namespace

// The widest block of columns the surface pass copies at a time.
constexpr int32_t kSurfaceBlock = 32;

void surfaceTransitionJob(ParticleGrid& grid, uint32_t chunk, uint32_t count)
{
    const SurfaceRules& rules = surfaceRules();
    size_t begin = 0;
    size_t end = 0;
    spanSlice(chunk, count, begin, end);
    const auto& spans = spanScratch();
    const int32_t lastColumn = static_cast<int32_t>(grid.getWidth()) - 1;
    const uint32_t height = grid.getHeight();
    const uint16_t* elements = grid.elementData();
    const uint8_t shift = grid.getRowShift();
    // The columns are scanned from their elements copied row by row, a block of columns at a
    // time: read down a column, the element array gives a cache line per row, and its rows lie
    // a power of two apart, so the lines of one column crowd a few sets of the cache and the
    // next column reads them all again.
    static thread_local std::vector<uint16_t> columns;
    columns.resize(static_cast<size_t>(kSurfaceBlock) * height);
    for (size_t s = begin; s < end; ++s) {
        const int32_t x1 = std::min(spans[s].second, lastColumn);
        for (int32_t x0 = std::max(spans[s].first, 0); x0 <= x1; x0 += static_cast<int32_t>(kSurfaceBlock)) {
            const auto block = static_cast<uint32_t>(std::min<int32_t>(x1 - x0 + 1, kSurfaceBlock));
            for (uint32_t y = 0; y < height; ++y) {
                const uint16_t* row = elements + (y << shift) + static_cast<uint32_t>(x0);
                for (uint32_t c = 0; c < block; ++c) {
                    columns[static_cast<size_t>(c) * height + y] = row[c];
                }
            }
            for (uint32_t c = 0; c < block; ++c) {
                scanColumn(grid, rules, static_cast<uint32_t>(x0) + c,
                           columns.data() + static_cast<size_t>(c) * height);
            }
        }
    }
}

void runSurfaceTransitions(ParticleGrid& grid)
{
    // Loaded here, on the calling thread, before any worker reads it.
    const TransitionDepot& depot = *TransitionDepot::getInstance();
    if (depot.size() == 0) {
        return;
    }
    collectSpans(grid);
    if (spanScratch().empty()) {
        return;
    }
    buildSurfaceRules(depot);
    // A look coming back draws its texture: each span from a generator of its own.
    runChunks(static_cast<uint32_t>(spanScratch().size()), chunkSeedFromCaller(),
              [&grid](uint32_t chunk, uint32_t count) { surfaceTransitionJob(grid, chunk, count); });
}

} // namespace boardpasses
