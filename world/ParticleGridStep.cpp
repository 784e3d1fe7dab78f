#include <algorithm>

#include "foundation/ThreadsManager.h"
#include "world/BoardBands.h"
#include "world/BoardPasses.h"
#include "world/ElementReach.h"
#include "world/GameBoard.h"
#include "world/ParticleDescriptor.h"
#include "world/ParticleGrid.h"

namespace {

constexpr uint8_t kBoxUnasked = 0;
constexpr uint8_t kBoxLocal = 1;
constexpr uint8_t kBoxShared = 2;

} // namespace

void ParticleGrid::collectStepSets()
{
    steppedCells.clear();
    steppedColumnSpans.clear();
    visibleCells.clear();
    uint32_t vx0 = 0, vy0 = 0, vx1 = 0, vy1 = 0;
    if (cameraRect) {
        vx0 = static_cast<uint32_t>(cameraRect->x0);
        vy0 = static_cast<uint32_t>(cameraRect->y0);
        vx1 = static_cast<uint32_t>(cameraRect->x0 + (cameraRect->x1 - cameraRect->x0) + visibleMarginX);
        vy1 = static_cast<uint32_t>(cameraRect->y0 + (cameraRect->y1 - cameraRect->y0) + visibleMarginY);
    }
    for (uint32_t i = 0; i < hashCellCount; ++i) {
        SpatialHashCell& cell = spatialCells[i];
        if (cell.isAwake()) {
            steppedCells.insert(&cell);
            steppedColumnSpans.emplace(static_cast<int32_t>(cell.minX), static_cast<int32_t>(cell.maxX));
        }
        if (cameraRect && cell.boxOverlaps(vx0, vy0, vx1, vy1)) {
            visibleCells.insert(&cell);
        }
    }
}

// A stepped spatial cell may step beside other bands when every particle a local rule in it
// could reach (elementreach::kColumns around its box) is of a local element: then every hook
// such a rule sets off is a local element's. The boxes around the stepped cells are asked once,
// each band for its own columns, reading the element array only. A stepped cell's reach is less
// than a band wide, so only the stepped cells of the band and its two neighbours reach into it.
void ParticleGrid::findLocalBoxes(StepScratch& scratch, const BoardBands& bands, uint32_t band)
{
    const uint32_t reachColumns = (elementreach::kColumns + settings.hashCellWidth - 1) / settings.hashCellWidth;
    const uint32_t reachRows = (elementreach::kColumns + settings.hashCellHeight - 1) / settings.hashCellHeight;
    const uint32_t first = bands.firstSpatialColumn(band);
    const uint32_t end = bands.endSpatialColumn(band);
    uint8_t* box = scratch.boxLocal.data();
    for (uint32_t r = 0; r < hashRows; ++r) {
        std::fill(box + r * hashColumns + first, box + r * hashColumns + end, kBoxUnasked);
    }
    // The cells to ask: every one within reach of a stepped one, marked first.
    const uint32_t from = band > 0 ? band - 1 : 0;
    const uint32_t to = std::min(bands.count() - 1, band + 1);
    for (uint32_t near = from; near <= to; ++near) {
        for (SpatialHashCell* cell : scratch.cells[near]) {
            const uint32_t c0 = std::max(first, cell->column > reachColumns ? cell->column - reachColumns : 0);
            const uint32_t c1 = std::min(end - 1, cell->column + reachColumns);
            const uint32_t r0 = cell->row > reachRows ? cell->row - reachRows : 0;
            const uint32_t r1 = std::min(hashRows - 1, cell->row + reachRows);
            for (uint32_t r = r0; r <= r1; ++r) {
                for (uint32_t c = c0; c <= c1; ++c) {
                    box[r * hashColumns + c] = kBoxShared;
                }
            }
        }
    }
    const uint8_t* localOf = scratch.localOf.data();
    const size_t known = scratch.localOf.size();
    for (uint32_t c = first; c < end; ++c) {
        for (uint32_t r = 0; r < hashRows; ++r) {
            const uint32_t index = r * hashColumns + c;
            if (box[index] == kBoxUnasked) {
                continue;
            }
            const SpatialHashCell& cell = spatialCells[index];
            bool local = true;
            // An empty cell, or the element already looked at (most cells repeat the one before,
            // or lie between two of it), adds nothing.
            uint16_t seen = ElementIndex::Empty;
            for (uint32_t y = cell.minY; y <= cell.maxY && local; ++y) {
                const uint16_t* row = elements.data() + (static_cast<size_t>(y) << rowShift);
                for (uint32_t x = cell.minX; x <= cell.maxX; ++x) {
                    const uint16_t e = row[x];
                    if (e != seen && e != ElementIndex::Empty) {
                        local &= e < known && localOf[e] != 0;
                        seen = e;
                    }
                }
            }
            box[index] = local ? kBoxLocal : kBoxShared;
        }
    }
}

// Each stepped cell of the band: on a worker when every box within reach holds local elements
// only.
void ParticleGrid::findLocalCells(StepScratch& scratch, uint32_t band)
{
    const uint32_t reachColumns = (elementreach::kColumns + settings.hashCellWidth - 1) / settings.hashCellWidth;
    const uint32_t reachRows = (elementreach::kColumns + settings.hashCellHeight - 1) / settings.hashCellHeight;
    const uint8_t* box = scratch.boxLocal.data();
    for (SpatialHashCell* cell : scratch.cells[band]) {
        const uint32_t c0 = cell->column > reachColumns ? cell->column - reachColumns : 0;
        const uint32_t c1 = std::min(hashColumns - 1, cell->column + reachColumns);
        const uint32_t r0 = cell->row > reachRows ? cell->row - reachRows : 0;
        const uint32_t r1 = std::min(hashRows - 1, cell->row + reachRows);
        bool local = true;
        for (uint32_t r = r0; r <= r1 && local; ++r) {
            for (uint32_t c = c0; c <= c1; ++c) {
                local &= box[r * hashColumns + c] == kBoxLocal;
            }
        }
        scratch.onWorker[cell->index] = local ? 1 : 0;
    }
}

void ParticleGrid::stepBand(StepScratch& scratch, uint32_t band, float dt)
{
    BandList<LeftParticle> leftOfBand(scratch.left[band]);
    std::vector<LeftParticle>& left = *leftOfBand;
    left.clear();
    const uint8_t* localOf = scratch.localOf.data();
    const size_t known = scratch.localOf.size();
    for (SpatialHashCell* cell : scratch.cells[band]) {
        if (scratch.onWorker[cell->index] != 0) {
            cell->stepLocal(dt, localOf, known, left);
        }
    }
}

void ParticleGrid::finishBand(StepScratch& scratch, uint32_t band, float dt)
{
    const std::vector<LeftParticle>& left = scratch.left[band];
    size_t next = 0;
    for (SpatialHashCell* cell : scratch.cells[band]) {
        if (scratch.onWorker[cell->index] == 0) {
            cell->step(dt);
            continue;
        }
        size_t end = next;
        while (end < left.size() && left[end].cell == cell) {
            ++end;
        }
        if (end > next) {
            cell->finishStep(dt, left.data() + next, end - next);
            next = end;
        }
    }
}

ParticleGrid::SideBySide::SideBySide(ParticleGrid& grid) : grid(grid)
{
    if (grid.board != nullptr) {
        grid.board->prepareForWorkers();
    }
    grid.sideBySide = ThreadsManager::getInstance().runsSideBySide();
}

ParticleGrid::SideBySide::~SideBySide()
{
    grid.sideBySide = false;
}

std::unique_lock<std::mutex> ParticleGrid::lockWhileSideBySide()
{
    return sideBySide ? std::unique_lock<std::mutex>(sharedLock) : std::unique_lock<std::mutex>();
}

void ParticleGrid::step(float dt)
{
    collectStepSets();
    if (steppedCells.empty()) {
        outside->velocity = Vec2f{0.0f, 0.0f};
        return;
    }
    if (!stepScratch) {
        stepScratch = std::make_unique<StepScratch>();
    }
    StepScratch& scratch = *stepScratch;
    size_t known = 0;
    const std::atomic<uint8_t>* reach = elementreach::table(known);
    scratch.localOf.resize(known);
    for (size_t e = 0; e < known; ++e) {
        scratch.localOf[e] = reach[e].load(std::memory_order_relaxed) == elementreach::kLocal ? 1 : 0;
    }
    const BoardBands bands(*this);
    scratch.cells.resize(bands.count());
    scratch.left.resize(bands.count());
    for (auto& list : scratch.cells) {
        list.clear();
    }
    for (SpatialHashCell* cell : steppedCells) {
        scratch.cells[bands.bandOfSpatialColumn(cell->column)].push_back(cell);
    }
    // Only the stepped cells' entries are read, each written first.
    scratch.boxLocal.resize(hashCellCount);
    scratch.onWorker.resize(hashCellCount);
    // The boxes, then the cells that step on a worker, then the bands side by side, each from a
    // generator of its own, in one hand-off; then, on the calling thread, what they left.
    {
        const SideBySide workers(*this);
        const BoardBands::Job boxes = [this, &scratch, &bands](uint32_t band) { findLocalBoxes(scratch, bands, band); };
        const BoardBands::Job cells = [this, &scratch](uint32_t band) { findLocalCells(scratch, band); };
        const BoardBands::Job steps = [this, &scratch, dt](uint32_t band) { stepBand(scratch, band, dt); };
        bands.run({BoardBands::all(boxes), BoardBands::all(cells),
                   BoardBands::alternating(boardpasses::chunkSeedFromCaller(), steps)});
    }
    for (uint32_t band = 0; band < bands.count(); ++band) {
        finishBand(scratch, band, dt);
    }
    outside->velocity = Vec2f{0.0f, 0.0f};
}
