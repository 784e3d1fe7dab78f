// The board cut into vertical bands for the parts of the step that run side by side: how wide
// the bands are, in which order and from which generators they run; and the table that says
// which elements' rules may run in them.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <mutex>
#include <vector>

#include "foundation/Random.h"
#include "foundation/ThreadsManager.h"
#include "world/BoardBands.h"
#include "world/ElementReach.h"
#include "world/ParticleGrid.h"

namespace {

ParticleGrid gridOf(uint32_t width, uint32_t spatialWidth)
{
    GridSettings settings;
    settings.hashCellWidth = spatialWidth;
    return ParticleGrid(width, 4, settings);
}

class BoardBandsTest : public ::testing::Test {
protected:
    void TearDown() override { ThreadsManager::getInstance().stop(); }

    // The game's pool with the given number of workers (none: not running).
    static void usePool(unsigned workers)
    {
        ThreadsManager& pool = ThreadsManager::getInstance();
        pool.stop();
        if (workers > 0) {
            pool.startWith(workers);
        }
    }
};

// Two bands that run at once lie a whole band apart: more than twice the reach of a local rule
// and a spatial cell, so that the cells and spatial cells one touches are never the other's.
// Bands are whole spatial columns and cover the board without a gap.
TEST_F(BoardBandsTest, BandsAreWholeSpatialColumnsWideEnoughForTwiceTheReach)
{
    for (uint32_t spatialWidth : {1u, 3u, 8u, 20u, 33u, 64u}) {
        for (uint32_t width : {1u, 39u, 40u, 604u, 1024u, 2400u}) {
            ParticleGrid grid(width, 4, [&] {
                GridSettings settings;
                settings.hashCellWidth = spatialWidth;
                return settings;
            }());
            const BoardBands bands(grid);
            const uint32_t wide = bands.endColumn(0) - bands.firstColumn(0);
            if (bands.count() > 1) {
                EXPECT_GE(wide, 2 * elementreach::kColumns + spatialWidth) << spatialWidth << " " << width;
                EXPECT_EQ(wide % spatialWidth, 0u) << spatialWidth << " " << width;
            }
            uint32_t next = 0;
            for (uint32_t b = 0; b < bands.count(); ++b) {
                EXPECT_EQ(bands.firstColumn(b), next) << spatialWidth << " " << width << " band " << b;
                ASSERT_GT(bands.endColumn(b), bands.firstColumn(b));
                for (uint32_t x : {bands.firstColumn(b), bands.endColumn(b) - 1}) {
                    EXPECT_EQ(bands.bandOfColumn(x), b);
                    EXPECT_EQ(bands.bandOfSpatialColumn(x / spatialWidth), b);
                }
                EXPECT_EQ(bands.firstSpatialColumn(b) * spatialWidth, bands.firstColumn(b));
                next = bands.endColumn(b);
            }
            EXPECT_EQ(next, width) << spatialWidth;
            EXPECT_EQ(bands.endSpatialColumn(bands.count() - 1), grid.getHashColumns());
        }
    }
}

// Every band runs once, each odd one after the even ones beside it (an odd band far from the
// even ones still running may go first), and each draws the same numbers whether the pool has
// 0, 1 or 2 workers and whichever thread ran it.
TEST_F(BoardBandsTest, OddBandsRunAfterTheEvenOnesBesideThemAndEachDrawsFromItsOwnGenerator)
{
    const ParticleGrid grid = gridOf(1024, 20);
    const BoardBands bands(grid);
    ASSERT_GT(bands.count(), 4u);
    std::map<uint32_t, std::vector<int>> drawsByWorkers[3];
    for (unsigned workers : {0u, 1u, 2u}) {
        usePool(workers);
        std::mutex lock;
        std::vector<uint32_t> order;
        std::map<uint32_t, std::vector<int>>& draws = drawsByWorkers[workers];
        qz::tools::srand(31);
        bands.runAlternating(777u, [&](uint32_t band) {
            std::vector<int> mine = {qz::tools::rand(), qz::tools::rand(), qz::tools::rand()};
            const std::lock_guard<std::mutex> hold(lock);
            order.push_back(band);
            draws[band] = mine;
        });
        ASSERT_EQ(order.size(), bands.count()) << workers;
        std::vector<size_t> place(bands.count());
        for (size_t i = 0; i < order.size(); ++i) place[order[i]] = i;
        for (uint32_t b = 1; b < bands.count(); b += 2) {
            EXPECT_LT(place[b - 1], place[b]) << workers << " workers, band " << b;
            if (b + 1 < bands.count()) EXPECT_LT(place[b + 1], place[b]) << workers << " workers, band " << b;
        }
        if (workers == 0) {
            // With no pool the bands run in order: the even ones, then the odd ones.
            const auto firstOdd = std::find_if(order.begin(), order.end(), [](uint32_t b) { return b % 2 == 1; });
            EXPECT_TRUE(std::all_of(firstOdd, order.end(), [](uint32_t b) { return b % 2 == 1; }));
        }
        // The calling thread's own generator is left as it was.
        EXPECT_EQ(qz::tools::randomState(), 31u) << workers;
    }
    EXPECT_EQ(drawsByWorkers[0], drawsByWorkers[1]);
    EXPECT_EQ(drawsByWorkers[0], drawsByWorkers[2]);
    // Bands start from different places of the generator's cycle.
    EXPECT_NE(drawsByWorkers[0][0], drawsByWorkers[0][1]);
    EXPECT_NE(drawsByWorkers[0][0], drawsByWorkers[0][2]);
}

// Parts run in one hand-off keep the order of separate runs where it matters: a band of a part
// (of either half of an alternating one) runs after the bands of the parts and halves before it
// on the same band and the two beside it, and each band draws what it draws in a run of its own,
// with 0, 1 or 2 workers.
TEST_F(BoardBandsTest, PartsOfOneRunFollowEachOtherBesideEachBandAndDrawAsSeparateRuns)
{
    const ParticleGrid grid = gridOf(1024, 20);
    const BoardBands bands(grid);
    ASSERT_GT(bands.count(), 4u);
    using Draws = std::map<std::pair<int, uint32_t>, std::vector<int>>;
    Draws separate;
    Draws together[3];
    for (unsigned workers : {0u, 1u, 2u}) {
        usePool(workers);
        std::mutex lock;
        std::vector<std::pair<int, uint32_t>> order;
        Draws* into = nullptr;
        auto jobOf = [&](int part) {
            return [&, part](uint32_t band) {
                std::vector<int> mine = {qz::tools::rand(), qz::tools::rand()};
                const std::lock_guard<std::mutex> hold(lock);
                order.emplace_back(part, band);
                (*into)[{part, band}] = mine;
            };
        };
        const BoardBands::Job first = jobOf(0);
        const BoardBands::Job second = jobOf(1);
        const BoardBands::Job third = jobOf(2);
        qz::tools::srand(31);
        if (workers == 0) {
            into = &separate;
            bands.runAll(first);
            bands.runAlternating(555u, second);
            bands.runAll(third);
            order.clear();
        }
        into = &together[workers];
        bands.run({BoardBands::all(first), BoardBands::alternating(555u, second), BoardBands::all(third)});
        EXPECT_EQ(qz::tools::randomState(), 31u) << workers;
        ASSERT_EQ(order.size(), 3 * bands.count()) << workers;
        // The phases in order: the first part, the even then the odd half of the alternating one,
        // the third part. Of two runs of bands at most one apart, the one of the earlier phase
        // is done first; with no pool every phase is done before the next.
        auto rank = [](const std::pair<int, uint32_t>& item) {
            return item.first == 1 ? 1 + static_cast<int>(item.second % 2) : 3 * item.first / 2;
        };
        for (size_t i = 0; i < order.size(); ++i) {
            for (size_t j = i + 1; j < order.size(); ++j) {
                const int64_t apart = std::abs(int64_t{order[i].second} - int64_t{order[j].second});
                if (workers == 0 || apart <= 1) {
                    EXPECT_LE(rank(order[i]), rank(order[j]))
                        << workers << " workers: part " << order[j].first << " band " << order[j].second
                        << " ran before part " << order[i].first << " band " << order[i].second;
                }
            }
        }
    }
    EXPECT_EQ(together[0], separate);
    EXPECT_EQ(together[1], separate);
    EXPECT_EQ(together[2], separate);
}

// An element is local while every particle bound to it said so; one that did not makes it not
// local until the elements are numbered again. Never bound, or past the table: not local.
TEST(ElementReachTest, AnElementIsLocalOnlyWhileEveryBindingSaidSo)
{
    elementreach::reserve(40);
    elementreach::forget();
    struct Case {
        std::vector<bool> notes;
        bool local;
    };
    const Case cases[] = {{{}, false},
                          {{true}, true},
                          {{true, true, true}, true},
                          {{false}, false},
                          {{true, false}, false},
                          {{false, true}, false},
                          {{true, false, true}, false}};
    uint16_t element = 30;
    for (const Case& c : cases) {
        for (bool local : c.notes) {
            elementreach::note(element, local);
        }
        EXPECT_EQ(elementreach::isLocal(element), c.local) << "element " << element;
        ++element;
    }
    elementreach::forget();
    EXPECT_FALSE(elementreach::isLocal(31));
    elementreach::note(31, true);
    EXPECT_TRUE(elementreach::isLocal(31));
    size_t size = 0;
    elementreach::table(size);
    elementreach::note(static_cast<uint16_t>(size + 3), true);
    EXPECT_FALSE(elementreach::isLocal(static_cast<uint16_t>(size + 3)));
    elementreach::forget();
}

} // namespace
