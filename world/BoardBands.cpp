#include "world/BoardBands.h"

#include <algorithm>
#include <array>

#include "foundation/ThreadsManager.h"
#include "world/ElementReach.h"
#include "world/ParticleGrid.h"

BoardBands::BoardBands(const ParticleGrid& grid)
{
    const uint32_t spatialWidth = std::max<uint32_t>(grid.getSettings().hashCellWidth, 1);
    // A band at least twice the reach and one spatial cell wide: what a band touches on either
    // side stays in spatial columns of its neighbours that the band beyond does not touch.
    spatialColumns = (2 * elementreach::kColumns + spatialWidth - 1) / spatialWidth + 1;
    cellColumns = spatialColumns * spatialWidth;
    width = grid.getWidth();
    hashColumns = grid.getHashColumns();
    bands = std::max<uint32_t>(1, (hashColumns + spatialColumns - 1) / spatialColumns);
}

uint32_t BoardBands::endColumn(uint32_t band) const
{
    return std::min(width, (band + 1) * cellColumns);
}

uint32_t BoardBands::endSpatialColumn(uint32_t band) const
{
    return std::min(hashColumns, (band + 1) * spatialColumns);
}

void BoardBands::runAlternating(uint32_t seed, const Job& job) const
{
    run({alternating(seed, job)});
}

void BoardBands::runAll(const Job& job) const
{
    run({all(job)});
}

void BoardBands::run(std::initializer_list<Part> parts) const
{
    // Chunk c of an alternating part's even half is band 2c, of its odd half band 2c + 1; the
    // halves are seeded so that band b starts from ThreadsManager::chunkSeed(seed ^ parity, c).
    constexpr size_t kMaxParts = 4;
    std::array<ThreadsManager::ChunkTask, 2 * kMaxParts> halves;
    std::array<ThreadsManager::Phase, 2 * kMaxParts> phases;
    ThreadsManager& pool = ThreadsManager::getInstance();
    size_t count = 0;
    for (const Part& part : parts) {
        if (count + 2 > phases.size()) {
            // More parts than one run holds: the ones so far go first.
            pool.runPhases(phases.data(), count);
            count = 0;
        }
        // The pool is told which band each chunk is: a band's chunk of one part then waits only
        // for the part before it on its own band and the two beside it.
        if (part.kind == Part::Kind::All) {
            phases[count++] = {bands, 0, &part.job, 1, 0};
            continue;
        }
        if (part.kind == Part::Kind::Chunks) {
            phases[count++] = {part.count, part.seed, &part.job};
            continue;
        }
        const Job& job = part.job;
        halves[count] = [&job](uint32_t c) { job(2 * c); };
        phases[count] = {(bands + 1) / 2, part.seed, &halves[count], 2, 0};
        ++count;
        halves[count] = [&job](uint32_t c) { job(2 * c + 1); };
        phases[count] = {bands / 2, part.seed ^ 0x9E3779B9u, &halves[count], 2, 1};
        ++count;
    }
    pool.runPhases(phases.data(), count);
}
