/*
 * Keeps a board of particles as several views that must agree: arrays indexed by cell (particle,
 * element number, look), two bit sets stored column by column, and coarser spatial cells that list
 * particles and tell which regions are awake. setCell writes the per-cell views together; placing,
 * moving, swapping and removing go through it, then refile the particle and request wake-ups.
 * Particles are taken from a pool. A removed one loses its element at once, but its record waits
 * in removedParticles until commitChanges or clear hands it back. Adding and removing can happen
 * from bands stepped side by side, so they guard the pool and that list with lockWhileSideBySide.
 */
#include "world/ParticleGrid.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <mutex>
#include <unordered_set>

#include "elements/ParticleBehaviour.h"
#include "elements/ParticleBehaviourRegistry.h"
#include "foundation/ConfigManager.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "world/ParticleDescriptor.h"

namespace {

const StringHash kOutsideType("Outside");

// Records the pool makes at a time (128 KB): a full world leaves at most one block's records
// unused, where growth by doublings left up to half of them.
constexpr uint32_t kPoolBlock = 1024;

// Splits "Base/variant" at its first '/'; false for a plain name.
bool splitVariant(const std::string& text, std::string& base, std::string& variant)
{
    // Only the first slash counts: "A/b/c" gives base "A" and variant "b/c". For a plain name both
    // outputs stay untouched, so callers go on with the text they passed in.
    const size_t slash = text.find('/');
    if (slash == std::string::npos) {
        return false;
    }
    base = text.substr(0, slash);
    variant = text.substr(slash + 1);
    return true;
}

} // namespace

ParticleGrid::ParticleGrid(uint32_t w, uint32_t h) : ParticleGrid(w, h, GridSettings::fromConfig()) {}

ParticleGrid::ParticleGrid(uint32_t w, uint32_t h, const GridSettings& gridSettings) : settings(gridSettings)
{
    // The sizes are divisors in init and spatialCellIndex, so they must be at least 1. The
    // adjacencies may be 0 and are only capped. Doing it here also bounds settings that were
    // handed in without going through fromConfig.
    settings.hashCellWidth = std::clamp<uint32_t>(settings.hashCellWidth, 1, GridSettings::MAX_SPATIAL_SIDE);
    settings.hashCellHeight = std::clamp<uint32_t>(settings.hashCellHeight, 1, GridSettings::MAX_SPATIAL_SIDE);
    settings.hashHorizontalAdjacency = std::min(settings.hashHorizontalAdjacency, GridSettings::MAX_SPATIAL_SIDE);
    settings.hashVerticalAdjacency = std::min(settings.hashVerticalAdjacency, GridSettings::MAX_SPATIAL_SIDE);
    // This particle belongs to the grid and not to the pool, which is why releaseParticle,
    // removeParticle and convertParticle all turn it away. If its element cannot be bound it stays
    // as a particle without a type, so the pointer is valid either way.
    outside = std::make_unique<Particle>(this, settings.physicsSleepSteps);
    if (!outside->setType(kOutsideType)) {
        outside->clearType(false);
    }
    init(w, h);
}

ParticleGrid::~ParticleGrid()
{
    if (!spatialCells) {
        return;
    }
    // Each element hears that its particle is removed, in the order clear() tells them and
    // with the particles told before it already gone from their cells; nothing more is kept
    // up (wake flags, pending lists, the pool's free list), as the grid and its pool go next.
    std::vector<Particle*> committed;
    for (uint32_t i = 0; i < hashCellCount; ++i) {
        SpatialHashCell& cell = spatialCells[i];
        cell.commit(true);
        // Walks a copy, because onRemoved may remove further particles and so change the set
        // during the loop. Reusing one vector for all spatial cells saves an allocation for each.
        committed.assign(cell.particles.begin(), cell.particles.end());
        for (Particle* particle : committed) {
            if (!particle->hasType()) {
                continue; // removed while an earlier one was
            }
            const CellCoord at = particle->cell;
            // The cell is emptied only if it still shows this very particle; another one standing
            // there must keep its entry.
            if (isInside(at.x, at.y) && cells[cellIndex(at.x, at.y)] == particle) {
                setCell(cellIndex(at.x, at.y), nullptr);
            }
            if (particle->behaviour) {
                particle->behaviour->onRemoved();
            }
            particle->clearType(true);
        }
    }
}

void ParticleGrid::init(uint32_t w, uint32_t h)
{
    // The board refuses sizes it cannot hold; a grid always has at least one cell.
    width = std::max<uint32_t>(w, 1);
    height = std::max<uint32_t>(h, 1);
    // Rows are padded to a power of two so that a cell index splits into x and y by mask and
    // shift. A width of 100 gives a stride of 128 and a shift of 7; with a height of 50 the arrays
    // then hold 6400 entries, of which 5000 are cells of the board.
    rowStride = 1;
    rowShift = 0;
    while (rowStride < width) {
        rowStride <<= 1;
        ++rowShift;
    }
    cellCount = rowStride * height;

    // Rounds up, so a remainder gets a narrower last column: a width of 50 with spatial cells 20
    // wide gives (50 + 19) / 20 = 3 columns, the last one covering 10.
    hashColumns = (width + settings.hashCellWidth - 1) / settings.hashCellWidth;
    hashRows = (height + settings.hashCellHeight - 1) / settings.hashCellHeight;
    hashCellCount = hashColumns * hashRows;

    cells.assign(cellCount, nullptr);
    elements.assign(cellCount, ElementIndex::Empty);
    looks.assign(cellCount, 0);
    // Each column starts on a word of its own: a height of 100 takes (100 + 63) / 64 = 2 words.
    // These sets are sized by the real width, not by the padded stride, so a cell index has to
    // pass through levelWordOf before it can address them.
    levelWords = (height + 63) / 64;
    levelBits.assign(static_cast<size_t>(width) * levelWords, 0);
    movingBits.assign(static_cast<size_t>(width) * levelWords, 0);
    spatialCells = std::make_unique<SpatialHashCell[]>(hashCellCount);
    for (uint32_t row = 0; row < hashRows; ++row) {
        for (uint32_t column = 0; column < hashColumns; ++column) {
            const uint32_t index = row * hashColumns + column;
            spatialCells[index].init(index, column, row, settings.hashCellWidth, settings.hashCellHeight,
                                     settings.hashHorizontalAdjacency, settings.hashVerticalAdjacency, width, height);
        }
    }
    steppedCells.clear();
    steppedColumnSpans.clear();
    visibleCells.clear();

    removedParticles.clear();

    // Copied into a local because the pool runs the lambda later, whenever it makes records. The
    // lambda also holds this grid's address, so the pool must not outlive the grid, nor may the
    // grid change its address.
    const uint32_t sleepSteps = settings.physicsSleepSteps;
    pool = std::make_unique<Factory<Particle>>(
        [this, sleepSteps](Particle* place, uint32_t) { new (place) Particle(this, sleepSteps); });
    // Records are made as particles are added, so an empty world costs no records; the limit
    // stays twice the cell count.
    const uint64_t area = static_cast<uint64_t>(width) * height;
    // Worked out in 64 bits and capped before narrowing, so a large board does not wrap round to a
    // tiny limit. A board of 100 x 50 may have up to 10000 records.
    const uint64_t limit = std::min<uint64_t>(2 * area, UINT32_MAX);
    pool->initInHugeBlocks(kPoolBlock, static_cast<uint32_t>(limit));
}

// An element that is both fluid and an insulator counts in both totals. A negative change works by
// unsigned wraparound: -1 becomes 4294967295, and 5 plus that is 4 in 32 bits. The relaxed order
// keeps the totals themselves exact but orders no other memory between threads.
void ParticleGrid::countElement(const ParticleDescriptor* element, int32_t change)
{
    if (element == nullptr) {
        return;
    }
    if (element->props.test(ElementProperty::Fluid)) {
        fluidRecords.fetch_add(static_cast<uint32_t>(change), std::memory_order_relaxed);
    }
    if (element->insulator) {
        insulatorRecords.fetch_add(static_cast<uint32_t>(change), std::memory_order_relaxed);
    }
}

namespace {

// Any velocity but (+0, +0), as the velocity pass tells a particle at rest.
bool isMoving(const Particle* particle)
{
    // Compares bits, not values: a component of -0.0 has its sign bit set and counts as moving,
    // although it equals 0.0.
    return std::bit_cast<uint64_t>(particle->velocity) != 0;
}

// Only a null particle gives Empty: one without a descriptor gives Unbound, and the depot's own
// numbers start at First. canMoveTo depends on this when it takes Empty to mean a free cell.
uint16_t elementIndexOf(const Particle* particle)
{
    if (particle == nullptr) {
        return ElementIndex::Empty;
    }
    return particle->descriptor != nullptr ? particle->descriptor->index : ElementIndex::Unbound;
}

// The word of the level bits (column by column, 64 rows to a word) that holds the bit of the
// cell at `index` (a cell array index, rows of 1 << shift), and that bit.
size_t levelWordOf(uint32_t index, uint8_t shift, uint32_t wordsPerColumn, uint64_t& bit)
{
    // With a shift of 7 and 2 words per column, index 9093 is 71 * 128 + 5, so x = 5 and y = 71.
    // The bit is 71 % 64 = 7 and the word is 5 * 2 + 71 / 64 = 11.
    const uint32_t x = index & ((1u << shift) - 1u);
    const uint32_t y = index >> shift;
    bit = uint64_t{1} << (y % 64);
    return static_cast<size_t>(x) * wordsPerColumn + y / 64;
}

} // namespace

bool ParticleGrid::levelBit(uint32_t index) const
{
    uint64_t bit = 0;
    return (levelBits[levelWordOf(index, rowShift, levelWords, bit)] & bit) != 0;
}

void ParticleGrid::setCell(uint32_t index, Particle* particle, bool levelled, uint32_t look)
{
    // The element number and the moving bit are derived from the particle, while the look and the
    // level bit are the caller's to supply. A move must therefore read both from the old cell
    // before clearing it, or they are lost.
    cells[index] = particle;
    elements[index] = elementIndexOf(particle);
    looks[index] = look;
    setLevelBit(index, levelled);
    setMovingBit(index, particle != nullptr && isMoving(particle));
}

void ParticleGrid::setLevelBit(uint32_t index, bool levelled)
{
    uint64_t bit = 0;
    uint64_t& word = levelBits[levelWordOf(index, rowShift, levelWords, bit)];
    // Nearly every write leaves the bit as it is: the word is only read then.
    if (((word & bit) != 0) != levelled) {
        // The bit is known to differ from the wanted value here, so flipping it is the same as
        // setting it.
        word ^= bit;
    }
}

bool ParticleGrid::isMovingAt(uint32_t x, uint32_t y) const
{
    uint64_t bit = 0;
    // The bounds test has to come first: a coordinate outside the board would otherwise index past
    // the bit set.
    return isInside(x, y) && (movingBits[levelWordOf(cellIndex(x, y), rowShift, levelWords, bit)] & bit) != 0;
}

void ParticleGrid::noteElement(const Particle* particle)
{
    const CellCoord cell = particle->cell;
    // Does nothing unless the board shows this particle in its cell. One fresh from the pool
    // stands at UINT32_MAX and fails isInside; one already removed has been replaced by null. The
    // two methods below use the same test.
    if (isInside(cell.x, cell.y) && cells[cellIndex(cell.x, cell.y)] == particle) {
        elements[cellIndex(cell.x, cell.y)] = elementIndexOf(particle);
        looks[cellIndex(cell.x, cell.y)] = 0;
    }
}

void ParticleGrid::forgetLook(const Particle* particle)
{
    const CellCoord cell = particle->cell;
    if (isInside(cell.x, cell.y) && cells[cellIndex(cell.x, cell.y)] == particle) {
        looks[cellIndex(cell.x, cell.y)] = 0;
    }
}

void ParticleGrid::noteTransitionLevel(const Particle* particle)
{
    const CellCoord cell = particle->cell;
    if (isInside(cell.x, cell.y) && cells[cellIndex(cell.x, cell.y)] == particle) {
        // A transitionLevel of -1 stands for no level and clears the bit; any other value, 0
        // included, sets it.
        setLevelBit(cellIndex(cell.x, cell.y), particle->transitionLevel != -1);
        looks[cellIndex(cell.x, cell.y)] = 0;
    }
}

bool ParticleGrid::isEmpty() const
{
    for (uint32_t i = 0; i < hashCellCount; ++i) {
        const SpatialHashCell& cell = spatialCells[i];
        // Arrivals still pending are asked for separately, so a particle added since the last
        // commit already makes the grid non-empty.
        if (!cell.particles.empty() || cell.hasPendingArrivals()) {
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// Pool

bool ParticleGrid::setTypeFromText(Particle* particle, const StringHash& type)
{
    std::string base;
    std::string variant;
    if (splitVariant(type.text(), base, variant)) {
        return particle->setType(StringHash(base), StringHash(variant));
    }
    return particle->setType(type);
}

namespace {

// A particle taken from the pool still carries the cell it last stood in, which may now be
// another particle's, in another band being stepped at the same time: until it is placed, it
// stands nowhere, so taking a type does not look at the board.
void forgetCell(Particle* particle)
{
    if (particle != nullptr) particle->cell = CellCoord{UINT32_MAX, UINT32_MAX};
}

} // namespace

Particle* ParticleGrid::poolGet(const StringHash& type)
{
    Particle* particle = nullptr;
    {
        // The lock covers only the take. Binding the element runs after it is released, and a
        // refused type locks again just to give the cleared record back. A full pool and a refused
        // type both end in null.
        const std::unique_lock<std::mutex> hold = lockWhileSideBySide();
        particle = pool->take();
    }
    forgetCell(particle);
    if (particle == nullptr) {
        // The crash trail would keep this text; it is logged so that a full pool is visible.
        qz::tools::log("Factory reached its limit when creating %s", type.c_str());
        return nullptr;
    }
    if (!setTypeFromText(particle, type)) {
        particle->clearType(false);
        const std::unique_lock<std::mutex> hold = lockWhileSideBySide();
        pool->giveBack(particle);
        return nullptr;
    }
    return particle;
}

Particle* ParticleGrid::poolGetCopy(Particle* source)
{
    if (source == nullptr || !source->hasType()) {
        return nullptr;
    }
    Particle* particle = nullptr;
    {
        const std::unique_lock<std::mutex> hold = lockWhileSideBySide();
        particle = pool->take();
    }
    forgetCell(particle);
    if (particle == nullptr) {
        return nullptr;
    }
    // The type is bound first so that copyTo writes into a particle that already has the same
    // element as the source. If either step fails, the record goes back to the pool and nothing
    // has touched the board.
    if (!particle->setType(source->getType()) || !source->copyTo(particle)) {
        particle->clearType(false);
        const std::unique_lock<std::mutex> hold = lockWhileSideBySide();
        pool->giveBack(particle);
        return nullptr;
    }
    return particle;
}

Particle* ParticleGrid::takeFromPool(const StringHash& type)
{
    return poolGet(type);
}

Particle* ParticleGrid::takeCopyFromPool(Particle* source)
{
    return poolGetCopy(source);
}

void ParticleGrid::returnToPool(Particle* particle)
{
    // Takes the lock itself, so a caller must not already hold it: std::mutex cannot be locked
    // twice by one thread.
    particle->clearType(false);
    const std::unique_lock<std::mutex> hold = lockWhileSideBySide();
    pool->giveBack(particle);
}

void ParticleGrid::releaseParticle(Particle* particle)
{
    if (particle == nullptr || particle == outside.get()) {
        return;
    }
    // Empties no cell and leaves the spatial sets alone, so it suits a particle taken from the
    // pool and never placed. One that stands on the board has to go through removeParticle.
    if (particle->behaviour) {
        particle->behaviour->onRemoved();
    }
    returnToPool(particle);
}

// ---------------------------------------------------------------------------------------
// Placing and removing

void ParticleGrid::placeAt(Particle* particle, uint32_t x, uint32_t y)
{
    // The target must be inside and free, which callers check first. The position comes before the
    // rest because a pooled particle stands at UINT32_MAX until then, and wakeAround at the end
    // reads its cell.
    particle->setPosition(static_cast<float>(x), static_cast<float>(y));
    setCell(cellIndex(x, y), particle);
    spatialCells[spatialCellIndex(x, y)].addParticle(particle);
    wakeAround(particle);
}

Particle* ParticleGrid::addParticle(const CellCoord& cell, const StringHash& type)
{
    if (!isInside(cell.x, cell.y)) {
        // Behaviours try cells beyond the edges all the time; say it once per grid.
        if (!loggedOutsidePlacement.exchange(true, std::memory_order_relaxed)) {
            qz::tools::log("[ParticleGrid::addParticle] refused \"%s\" at (%u, %u), outside the %u x %u grid",
                           type.c_str(), cell.x, cell.y, width, height);
        }
        return nullptr;
    }
    // Tested before the pool is asked, so a refused placement uses up no record.
    if (cells[cellIndex(cell.x, cell.y)] != nullptr) {
        return nullptr;
    }
    Particle* particle = poolGet(type);
    if (particle == nullptr) {
        return nullptr;
    }
    placeAt(particle, cell.x, cell.y);
    // Told last, so the behaviour already finds its particle on the board and filed when it looks
    // around or changes its surroundings.
    if (particle->behaviour) {
        particle->behaviour->onAdded();
    }
    return particle;
}

Particle* ParticleGrid::addParticleCopy(const CellCoord& cell, Particle* source)
{
    if (!isInside(cell.x, cell.y) || cells[cellIndex(cell.x, cell.y)] != nullptr) {
        return nullptr;
    }
    Particle* particle = poolGetCopy(source);
    if (particle == nullptr) {
        return nullptr;
    }
    // A copy gets setup, not onAdded, and gets it before it stands on the board. A null or
    // typeless source has already ended in null inside poolGetCopy.
    if (particle->behaviour) {
        particle->behaviour->setup();
    }
    placeAt(particle, cell.x, cell.y);
    return particle;
}

void ParticleGrid::removeParticle(Particle* particle)
{
    if (particle == nullptr || !particle->hasType() || particle == outside.get()) {
        return;
    }
    const CellCoord cell = particle->cell;
    if (isInside(cell.x, cell.y) && cells[cellIndex(cell.x, cell.y)] == particle) {
        setCell(cellIndex(cell.x, cell.y), nullptr);
    }
    // The order matters. The cell is emptied first, so onRemoved sees it free and may fill it; the
    // behaviour is told before clearType, which takes it away. After clearType, the hasType test
    // above turns a second removal into a no-op, which keeps the record from being listed twice.
    wakeAround(particle);
    if (particle->behaviour) {
        particle->behaviour->onRemoved();
    }
    particle->clearType(true);
    if (SpatialHashCell* spatial = spatialCellOf(particle)) {
        spatial->removeParticle(particle);
    }
    const std::unique_lock<std::mutex> hold = lockWhileSideBySide();
    // The record is not given back here, because the spatial cell only lists the removal as
    // pending. Handing it out again before the commit could leave one record both leaving and
    // arriving.
    removedParticles.push_back(particle);
}

bool ParticleGrid::removeParticleAt(const CellCoord& cell)
{
    if (!isInside(cell.x, cell.y)) {
        return false;
    }
    Particle* particle = cells[cellIndex(cell.x, cell.y)];
    if (particle != nullptr && particle->hasType()) {
        removeParticle(particle);
    }
    // True says that the coordinates were valid, not that something was removed: an empty cell
    // inside the board also gives true.
    return true;
}

// ---------------------------------------------------------------------------------------
// Moving and changing

bool ParticleGrid::canMoveTo(const Particle* particle, uint32_t x, uint32_t y) const
{
    // An empty target is told by the element array, which the rules read all the time.
    if (particle == nullptr || !isInside(x, y) || elements[cellIndex(x, y)] != ElementIndex::Empty) {
        return false;
    }
    // The particle must really stand where it says it does. This refuses removed particles and
    // those still unplaced after poolGet. A move onto the particle's own cell was already refused
    // above, since that cell is not empty.
    const CellCoord from = particle->cell;
    return isInside(from.x, from.y) && cells[cellIndex(from.x, from.y)] == particle;
}

void ParticleGrid::refileMoved(Particle* particle, SpatialHashCell* oldSpatial, uint32_t x, uint32_t y,
                               bool wakeNewCell)
{
    // Most moves stay in their spatial cell: its box tells so without the divisions.
    if (oldSpatial != nullptr && x >= oldSpatial->minX && x <= oldSpatial->maxX && y >= oldSpatial->minY &&
        y <= oldSpatial->maxY) {
        return;
    }
    // Reached after setPosition, so wakeAround below works from the new place; callers wake the
    // neighbours of the old one before they move the particle. The second comparison catches a
    // lookup that leads back to the same spatial cell.
    SpatialHashCell& newSpatial = spatialCells[spatialCellIndex(x, y)];
    if (&newSpatial == oldSpatial) {
        return;
    }
    if (oldSpatial != nullptr) {
        oldSpatial->removeParticle(particle);
    }
    newSpatial.addParticle(particle);
    if (wakeNewCell) {
        newSpatial.requestWake();
    }
    wakeAround(particle);
}

// The rules' and the levelling's moves, and the density swap's swaps: their small writes are
// compiled in, as in moveNotifying below.
[[gnu::flatten]] bool ParticleGrid::moveParticle(Particle* particle, const CellCoord& target)
{
    if (!canMoveTo(particle, target.x, target.y)) {
        return false;
    }
    const CellCoord from = particle->cell;
    SpatialHashCell* oldSpatial = spatialCellOf(particle);
    wakeAround(particle);
    // Read before the old cell is cleared, since setCell overwrites both. Unlike moveNotifying,
    // this move does not call onMoved, takes the look over as it is and does not ask a newly
    // entered spatial cell to wake.
    const bool levelled = levelBit(cellIndex(from.x, from.y));
    const uint32_t look = looks[cellIndex(from.x, from.y)];
    setCell(cellIndex(from.x, from.y), nullptr, false);
    setCell(cellIndex(target.x, target.y), particle, levelled, look);
    if (oldSpatial != nullptr) {
        oldSpatial->requestWake();
    }
    particle->setPosition(static_cast<float>(target.x), static_cast<float>(target.y));
    refileMoved(particle, oldSpatial, target.x, target.y, false);
    return true;
}

// Nearly every particle that moves in a step comes through here, most of them several times: the
// small writes it makes (the two cells, their bits, the wake-ups, the refiling) are compiled into
// it rather than called.
[[gnu::flatten]] bool ParticleGrid::moveNotifying(Particle* particle, uint32_t x, uint32_t y, const Vec2f& position,
                                                  bool fillTargetFirst)
{
    // An element object that hears of the move is asked for now: it arrives while the cells
    // are checked.
    if (particle != nullptr && particle->hearsMoves) {
        __builtin_prefetch(particle->getBehaviour());
    }
    if (!canMoveTo(particle, x, y)) {
        return false;
    }
    const CellCoord from = particle->cell;
    SpatialHashCell* oldSpatial = spatialCellOf(particle);
    wakeAround(particle);
    const bool levelled = levelBit(cellIndex(from.x, from.y));
    const uint32_t look = lookCarried(cellIndex(from.x, from.y), particle);
    setCell(cellIndex(from.x, from.y), nullptr, false);
    // Decides what onMoved finds on the board: with true the particle is already in its target
    // cell, with false it is in neither cell. The old cell is empty both ways, and
    // particle->position still holds the old value until setPosition below.
    if (fillTargetFirst) {
        setCell(cellIndex(x, y), particle, levelled, look);
    }
    if (particle->hearsMoves) {
        // The starting point is given as whole cell coordinates, even when the particle stood
        // between cells: at x = 3.7 it is reported as coming from 3.
        particle->behaviour->onMoved(Vec2f{static_cast<float>(from.x), static_cast<float>(from.y)}, position);
    }
    if (oldSpatial != nullptr) {
        oldSpatial->requestWake();
    }
    particle->setPosition(position);
    if (!fillTargetFirst) {
        setCell(cellIndex(x, y), particle, levelled, look);
    }
    refileMoved(particle, oldSpatial, x, y, true);
    return true;
}

// Keeps the position as given, between cells.
bool ParticleGrid::moveParticleTo(Particle* particle, const Vec2f& position)
{
    // A position of (3.7, 5.2) lands in cell (3, 5) and is kept as given. Going from 3.2 to 3.7 in
    // the same row is refused, because the target is then the particle's own, occupied cell.
    return moveNotifying(particle, floorToCellIndex(position.x), floorToCellIndex(position.y), position, false);
}

// Lands on the cell the offset reaches.
bool ParticleGrid::moveParticleBy(Particle* particle, float dx, float dy)
{
    if (particle == nullptr) {
        return false;
    }
    // From x = 3.7 an offset of 0.5 reaches 4.2, so the particle lands on cell 4 with position
    // 4.0. An offset of 0.2 reaches 3.9, still its own cell; without a change of row the move is
    // refused and the position stays 3.7.
    const uint32_t tx = floorToCellIndex(particle->position.x + dx);
    const uint32_t ty = floorToCellIndex(particle->position.y + dy);
    return moveNotifying(particle, tx, ty, Vec2f{static_cast<float>(tx), static_cast<float>(ty)}, true);
}

// Compiled flat, as the moves are.
[[gnu::flatten]] bool ParticleGrid::swapParticles(Particle* a, Particle* b)
{
    // Every path returns true, also those for null, identical or unplaced particles, so the result
    // does not tell whether anything changed places.
    if (a == nullptr || b == nullptr || a == b) {
        return true;
    }
    const CellCoord ca = a->cell;
    const CellCoord cb = b->cell;
    if (!isInside(ca.x, ca.y) || !isInside(cb.x, cb.y)) {
        return true;
    }
    // All four values are read before the first setCell, which overwrites the cell of a. They then
    // cross over with their particles.
    const bool levelledA = levelBit(cellIndex(ca.x, ca.y));
    const bool levelledB = levelBit(cellIndex(cb.x, cb.y));
    // Either element object hearing of its move could change the other particle's look too.
    const bool carried = !a->hearsMoves && !b->hearsMoves;
    const uint32_t lookA = carried ? looks[cellIndex(ca.x, ca.y)] : 0u;
    const uint32_t lookB = carried ? looks[cellIndex(cb.x, cb.y)] : 0u;
    setCell(cellIndex(ca.x, ca.y), b, levelledB, lookB);
    setCell(cellIndex(cb.x, cb.y), a, levelledA, lookA);
    const Vec2f pa{static_cast<float>(ca.x), static_cast<float>(ca.y)};
    const Vec2f pb{static_cast<float>(cb.x), static_cast<float>(cb.y)};
    if (a->hearsMoves) {
        // Both cells are already exchanged here, but b keeps its old position until its own turn,
        // so during this call the two positions do not yet match the board.
        a->behaviour->onMoved(pa, pb);
    }
    a->setPosition(pb);
    if (b->hearsMoves) {
        b->behaviour->onMoved(pb, pa);
    }
    b->setPosition(pa);

    // Taken as the spatial cells in which the two are still filed, although their positions are
    // already exchanged. Only when these differ do the sets need changing; within one spatial cell
    // a swap leaves its set the same.
    SpatialHashCell* sa = spatialCellOf(a);
    SpatialHashCell* sb = spatialCellOf(b);
    if (sa != sb && sa != nullptr && sb != nullptr) {
        sa->removeParticle(a);
        sb->removeParticle(b);
        sa->addParticle(b);
        sb->addParticle(a);
        sa->requestWake();
        sb->requestWake();
        wakeAround(b);
        wakeAround(a);
    } else {
        if (sa != nullptr) {
            sa->requestWake();
        }
        wakeAround(a);
        wakeAround(b);
    }
    return true;
}

bool ParticleGrid::convertParticle(Particle* particle, const StringHash& type)
{
    if (particle == nullptr || particle == outside.get()) {
        return false;
    }
    // Refuse names that could not be bound: the old behaviour would already be gone and the
    // cell would keep a particle without an element.
    std::string base;
    std::string variant;
    // Depot and registry are asked for the base name alone: "Base/variant" is looked up as "Base",
    // a plain name as it stands.
    const StringHash baseName = splitVariant(type.text(), base, variant) ? StringHash(base) : type;
    const ParticleDescriptor* descriptor = ParticleDescriptorDepot::getInstance()->getDescriptor(baseName);
    if (descriptor == nullptr || !ParticleBehaviourRegistry::getInstance()->isRegistered(baseName)) {
        static std::mutex loggedMutex;
        // Shared by all grids and threads, hence the mutex, so each unknown name is logged once in
        // the whole run and not once per grid.
        static std::unordered_set<int32_t> logged;
        std::lock_guard<std::mutex> lock(loggedMutex);
        if (logged.insert(type.hash()).second) {
            qz::tools::log("[ParticleGrid::convertParticle] unknown element \"%s\", conversion refused", type.c_str());
        }
        return false;
    }
    if (particle->behaviour) {
        particle->behaviour->onRemoved();
    }
    particle->clearType(true);
    if (!setTypeFromText(particle, type)) {
        return false;
    }
    if (particle->behaviour) {
        // The particle kept its cell throughout, so nothing is placed or refiled. A behaviour that
        // follows moves gets one onMoved with equal start and end, which tells it where it stands.
        particle->behaviour->onAdded();
        if (particle->hearsMoves) {
            particle->behaviour->onMoved(particle->position, particle->position);
        }
        if (SpatialHashCell* spatial = spatialCellOf(particle)) {
            spatial->requestWake();
        }
        wakeAround(particle);
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// Steps

void ParticleGrid::commitChanges(bool keepWake)
{
    // The spatial cells settle their pending changes before the records go back, so that no set
    // still names a record the pool may hand out again.
    for (uint32_t i = 0; i < hashCellCount; ++i) {
        spatialCells[i].commit(keepWake);
    }
    for (Particle* particle : removedParticles) {
        returnToPool(particle);
    }
    removedParticles.clear();
}

void ParticleGrid::rebuildVisibleCells(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1)
{
    visibleCells.clear();
    for (uint32_t i = 0; i < hashCellCount; ++i) {
        if (spatialCells[i].boxOverlaps(x0, y0, x1, y1)) {
            visibleCells.insert(&spatialCells[i]);
        }
    }
}

void ParticleGrid::updateVisibleCells()
{
    if (!cameraRect) {
        visibleCells.clear();
        return;
    }
    rebuildVisibleCells(static_cast<uint32_t>(cameraRect->x0), static_cast<uint32_t>(cameraRect->y0),
                        static_cast<uint32_t>(cameraRect->x1), static_cast<uint32_t>(cameraRect->y1));
}

void ParticleGrid::refreshStepSets()
{
    steppedCells.clear();
    steppedColumnSpans.clear();
    for (uint32_t i = 0; i < hashCellCount; ++i) {
        SpatialHashCell& cell = spatialCells[i];
        // The sets are rebuilt from nothing at each call, from the spatial cells awake at this
        // moment; later wake-ups show only after the next call. Awake cells stacked in one column
        // bring the same pair of minX and maxX.
        if (cell.isAwake()) {
            steppedCells.insert(&cell);
            steppedColumnSpans.emplace(static_cast<int32_t>(cell.minX), static_cast<int32_t>(cell.maxX));
        }
    }
    if (cameraRect) {
        // Here the far edges are widened by the visible margins, while updateVisibleCells uses the
        // bare camera rectangle. The result therefore depends on which of the two ran last.
        rebuildVisibleCells(static_cast<uint32_t>(cameraRect->x0), static_cast<uint32_t>(cameraRect->y0),
                            static_cast<uint32_t>(cameraRect->x1 + visibleMarginX),
                            static_cast<uint32_t>(cameraRect->y1 + visibleMarginY));
    } else {
        visibleCells.clear();
    }
    // One outside particle serves the whole grid, so a velocity it has picked up is wiped here
    // rather than carried on.
    outside->velocity = Vec2f{0.0f, 0.0f};
}

// ---------------------------------------------------------------------------------------
// Life

void ParticleGrid::clear()
{
    if (!spatialCells) {
        return;
    }
    for (uint32_t i = 0; i < hashCellCount; ++i) {
        SpatialHashCell& cell = spatialCells[i];
        cell.commit(true);
        // Removing lists the particle as pending again; walk a copy of the committed set.
        std::vector<Particle*> committed(cell.particles.begin(), cell.particles.end());
        for (Particle* particle : committed) {
            removeParticle(particle);
        }
        // Drops the removals that the loop has just listed, before their records return to the
        // pool below.
        cell.clearParticleSets();
    }
    for (Particle* particle : removedParticles) {
        returnToPool(particle);
    }
    removedParticles.clear();
    std::fill(cells.begin(), cells.end(), nullptr);
    std::fill(elements.begin(), elements.end(), ElementIndex::Empty);
    std::fill(levelBits.begin(), levelBits.end(), 0);
    std::fill(movingBits.begin(), movingBits.end(), 0);
    std::fill(looks.begin(), looks.end(), 0);
}

bool ParticleGrid::copyTo(ParticleGrid& target)
{
    for (uint32_t i = 0; i < hashCellCount; ++i) {
        SpatialHashCell& cell = spatialCells[i];
        cell.commit(true);
        for (Particle* particle : cell.particles) {
            if (!particle->hasType()) {
                continue;
            }
            // The target is not cleared first. A cell that is taken or lies outside it makes
            // addParticle return null, and the copy stops with false, leaving the particles copied
            // so far. The state is copied after onAdded has run, so it overrides what onAdded set
            // in the fields that copyTo covers.
            Particle* copy = target.addParticle(particle->cell, particle->getType());
            if (copy == nullptr || !particle->copyTo(copy)) {
                return false;
            }
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// Spatial hash

uint32_t ParticleGrid::spatialCellIndex(uint32_t x, uint32_t y) const
{
    // The clamp keeps every coordinate in range, even the UINT32_MAX of an unplaced particle. With
    // 3 columns of width 20, x = 45 gives column 2, and so does anything larger.
    const uint32_t column = std::min(x / settings.hashCellWidth, hashColumns - 1);
    const uint32_t row = std::min(y / settings.hashCellHeight, hashRows - 1);
    return row * hashColumns + column;
}

void ParticleGrid::wakeByMargin(const SpatialHashCell& cell, uint32_t x, uint32_t y)
{
    // Widened to signed 64 bits so that the comparisons and the steps of -1 below cannot wrap. Top
    // is the side of larger y and leads to the next row up in number.
    const int64_t px = x;
    const int64_t py = y;
    const bool left = px <= cell.wakeLeft;
    const bool right = px >= cell.wakeRight;
    const bool top = py >= cell.wakeTop;
    const bool bottom = py <= cell.wakeBottom;
    if (!left && !right && !top && !bottom) {
        return;
    }
    const int64_t lastColumn = static_cast<int64_t>(hashColumns) - 1;
    const int64_t lastRow = static_cast<int64_t>(hashRows) - 1;
    auto wake = [&](int64_t dc, int64_t dr) {
        // At the edge of the board the clamp leads back to the cell itself: a left margin in
        // column 0 wakes column 0. In a corner of a spatial cell, two sides and the diagonal
        // between them are woken.
        const int64_t c = std::clamp<int64_t>(static_cast<int64_t>(cell.column) + dc, 0, lastColumn);
        const int64_t r = std::clamp<int64_t>(static_cast<int64_t>(cell.row) + dr, 0, lastRow);
        spatialCells[static_cast<size_t>(r * static_cast<int64_t>(hashColumns) + c)].requestWake();
    };
    if (left) wake(-1, 0);
    if (right) wake(1, 0);
    if (top) wake(0, 1);
    if (bottom) wake(0, -1);
    if (left && top) wake(-1, 1);
    if (left && bottom) wake(-1, -1);
    if (right && top) wake(1, 1);
    if (right && bottom) wake(1, -1);
}

void ParticleGrid::wakeAt(uint32_t x, uint32_t y)
{
    SpatialHashCell& cell = spatialCells[spatialCellIndex(x, y)];
    // Wakes the spatial cell itself as well as its neighbours, whereas wakeAround only goes by the
    // margins. That is why the moves call requestWake on the old spatial cell separately.
    cell.requestWake();
    wakeByMargin(cell, x, y);
}

void ParticleGrid::wakeAround(const Particle* particle)
{
    if (particle == nullptr) {
        return;
    }
    const SpatialHashCell* cell = spatialCellOf(particle);
    if (cell == nullptr) {
        // A particle filed in no spatial cell is looked up by its coordinates instead.
        cell = &spatialCells[spatialCellIndex(particle->cell.x, particle->cell.y)];
    }
    wakeByMargin(*cell, particle->cell.x, particle->cell.y);
}

// ---------------------------------------------------------------------------------------
// Settings from the configuration

namespace {

// A configured number truncated to an unsigned integer; the default when the key is absent.
uint32_t configUnsigned(const char* path, uint32_t fallback)
{
    const qz::tools::JSONNode* node = ConfigManager::get(path);
    if (node == nullptr) {
        return fallback;
    }
    const double value = node->as_double();
    // Written as a negation so that NaN also gives 0, like negative numbers. 7.9 becomes 7, and
    // values too large for 32 bits stop at UINT32_MAX, because converting them directly would be
    // undefined.
    if (!(value > 0.0)) {
        return 0;
    }
    return value >= 4294967295.0 ? UINT32_MAX : static_cast<uint32_t>(value);
}

} // namespace

uint32_t readPhysicsSleepSteps()
{
    return configUnsigned("game/spatialHash/physicsSleepSteps", 0);
}

namespace {

// A configured spatial-hash size in first..MAX_SPATIAL_SIDE; the default otherwise, said once
// per read.
uint32_t spatialSetting(const char* path, uint32_t fallback, uint32_t first)
{
    const qz::tools::JSONNode* node = ConfigManager::get(path);
    if (node == nullptr) {
        return fallback;
    }
    // A node that is no number becomes -1, which is below every permitted minimum and so takes the
    // same path as a value out of range. Such values fall back to the default and are not clamped.
    // A fraction within range is cut off: 12.8 gives 12.
    const double value = node->isNumber() ? node->as_double() : -1.0;
    if (!(value >= first && value <= GridSettings::MAX_SPATIAL_SIDE)) {
        qz::tools::log("[GridSettings::fromConfig] %s is not a number in %u..%u; using %u", path, first,
                       GridSettings::MAX_SPATIAL_SIDE, fallback);
        return fallback;
    }
    return static_cast<uint32_t>(value);
}

} // namespace

GridSettings GridSettings::fromConfig()
{
    GridSettings settings;
    // The sizes start at 1 because they are divided by; an adjacency of 0 is a valid setting.
    settings.hashCellWidth = spatialSetting("game/spatialHash/hashCellWidth", 20, 1);
    settings.hashCellHeight = spatialSetting("game/spatialHash/hashCellHeight", 20, 1);
    settings.hashHorizontalAdjacency = spatialSetting("game/spatialHash/hashHorizontalAdjacency", 1, 0);
    settings.hashVerticalAdjacency = spatialSetting("game/spatialHash/hashVerticalAdjacency", 1, 0);
    settings.physicsSleepSteps = readPhysicsSleepSteps();
    return settings;
}
