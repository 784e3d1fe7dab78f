#include "world/BoardBands.h"

#include <algorithm>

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

void BoardBands::runAlternating(uint32_t seed, const std::function<void(uint32_t band)>& job) const
{
    ThreadsManager& pool = ThreadsManager::getInstance();
    // Chunk c of the even run is band 2c, of the odd run band 2c + 1; each run is seeded so
    // that band b starts from ThreadsManager::chunkSeed(seed ^ parity, c).
    const uint32_t even = (bands + 1) / 2;
    const uint32_t odd = bands / 2;
    pool.runChunks(even, seed, [&job](uint32_t c) { job(2 * c); });
    pool.runChunks(odd, seed ^ 0x9E3779B9u, [&job](uint32_t c) { job(2 * c + 1); });
}

void BoardBands::runAll(const std::function<void(uint32_t band)>& job) const
{
    ThreadsManager::getInstance().runChunks(bands, 0, job);
}
