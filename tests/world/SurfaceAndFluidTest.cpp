#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PassTestSupport.h"
#include "foundation/Random.h"
#include "foundation/ThreadsManager.h"
#include "world/BoardPasses.h"
#include "world/TransitionDepot.h"

using passtest::PassFixture;

namespace {

std::string level(float scale, int u)
{
    std::string uvs;
    for (int i = 0; i < 4; ++i) {
        uvs += std::string(i ? ", " : "") + std::to_string(u + i) + ", " + std::to_string(u / 10);
    }
    return "{\"scale\": " + std::to_string(scale) + ", \"uvs\": [" + uvs + "]}";
}

class SurfaceTransitionTest : public PassFixture {
protected:
    void SetUp() override
    {
        PassFixture::SetUp();
        const std::string text = "{\"transitions\": [{\"type\": \"Soil\", \"above\": ["
                                 "{\"type\": \"Air\", \"levels\": [" +
                                 level(1.0f, 10) + "," + level(0.8f, 20) +
                                 "]},"
                                 "{\"type\": \"Water\", \"levels\": [" +
                                 level(0.6f, 30) + "]}]}]}";
        ASSERT_TRUE(TransitionDepot::getInstance()->loadFromText(text));
    }
    void TearDown() override
    {
        TransitionDepot::getInstance()->loadFromDisk("transitions.json");
        PassFixture::TearDown();
    }
    static void column(ParticleGrid& grid, uint32_t x, uint32_t from, uint32_t to, const char* type)
    {
        for (uint32_t y = from; y <= to; ++y) {
            add(grid, x, y, type);
        }
    }
    static void expectLook(const Particle* p, int level, int u, int v, int scale, const std::string& where)
    {
        EXPECT_EQ(p->transitionLevel, level) << where;
        EXPECT_EQ(p->textureIndexes[0], u) << where;
        EXPECT_EQ(p->textureIndexes[1], v) << where;
        EXPECT_EQ(p->textureScale, scale) << where;
    }
    static void expectOwnLook(const Particle* p, const std::string& where)
    {
        EXPECT_EQ(p->transitionLevel, -1) << where;
        EXPECT_TRUE(p->textureIndexes[0] == 8 || p->textureIndexes[0] == 9) << where;
        EXPECT_EQ(p->textureIndexes[1], 16) << where;
        EXPECT_EQ(p->textureScale, 127) << where;
    }
};

TEST_F(SurfaceTransitionTest, StacksTakeTheLevelsOfWhatLiesAboveThem)
{
    auto grid = makeGrid(8, 8);
    column(*grid, 2, 0, 3, "Soil"); // open air above, resting on the bottom edge
    column(*grid, 4, 0, 2, "Soil");
    add(*grid, 4, 3, "Water");
    column(*grid, 5, 0, 2, "Soil");
    add(*grid, 5, 3, "Rock"); // no rule for rock over soil
    add(*grid, 6, 5, "Soil"); // a single grain with nothing below
    add(*grid, 7, 0, "Rock");
    add(*grid, 7, 1, "Soil"); // a single grain resting on rock
    prepare(*grid);
    boardpasses::runSurfaceTransitions(*grid);

    expectLook(grid->getParticle(2, 3), 0, 12, 1, 255, "air top");
    expectLook(grid->getParticle(2, 2), 1, 22, 2, 204, "air second");
    expectOwnLook(grid->getParticle(2, 1), "air deep");
    expectOwnLook(grid->getParticle(2, 0), "air bottom");
    expectLook(grid->getParticle(4, 2), 0, 30, 3, 153, "under water");
    expectOwnLook(grid->getParticle(4, 1), "under water deep");
    expectOwnLook(grid->getParticle(5, 2), "under rock");
    expectOwnLook(grid->getParticle(6, 5), "falling grain");
    expectLook(grid->getParticle(7, 1), 0, 13, 1, 255, "grain on rock");

    // Replacing the water by rock takes the look away again.
    grid->removeParticle(grid->getParticle(4, 3));
    add(*grid, 4, 3, "Rock");
    prepare(*grid);
    boardpasses::runSurfaceTransitions(*grid);
    expectOwnLook(grid->getParticle(4, 2), "after the water left");
}

TEST_F(SurfaceTransitionTest, MarkedParticlesAndSleepingColumnsKeepTheirLook)
{
    auto grid = makeGrid(16, 8);
    column(*grid, 2, 0, 2, "Soil");
    Particle* marked = grid->getParticle(2, 2);
    marked->transX = true;
    marked->textureIndexes[0] = 99;
    column(*grid, 12, 0, 2, "Soil");
    prepare(*grid);
    grid->steppedColumnSpans.erase(std::make_pair(8, 15));
    boardpasses::runSurfaceTransitions(*grid);
    EXPECT_EQ(marked->textureIndexes[0], 99);
    EXPECT_EQ(marked->transitionLevel, -1);
    expectLook(grid->getParticle(2, 1), 1, 22, 2, 204, "below the marked one");
    EXPECT_EQ(grid->getParticle(12, 2)->transitionLevel, -1);
}

// The pass passes over a run's top whose particle kept the level it last gave it; a look fixed
// and freed again, or an element set anew, takes the level away, and the next pass gives it back.
TEST_F(SurfaceTransitionTest, ALevelTakenAwayByOtherMeansIsGivenAgain)
{
    auto grid = makeGrid(8, 8);
    column(*grid, 2, 0, 3, "Soil");
    prepare(*grid);
    boardpasses::runSurfaceTransitions(*grid);
    Particle* top = grid->getParticle(2, 3);
    Particle* second = grid->getParticle(2, 2);
    expectLook(top, 0, 12, 1, 255, "top levelled");
    expectLook(second, 1, 22, 2, 204, "second levelled");

    top->makeTransX();
    boardpasses::runSurfaceTransitions(*grid);
    EXPECT_TRUE(top->transX);
    EXPECT_EQ(top->transitionLevel, -1);
    top->clearTransX();
    boardpasses::runSurfaceTransitions(*grid);
    expectLook(top, 0, 12, 1, 255, "top with its look freed");

    ASSERT_TRUE(second->setType("Soil"));
    EXPECT_EQ(second->transitionLevel, -1);
    boardpasses::runSurfaceTransitions(*grid);
    expectLook(second, 1, 22, 2, 204, "second set to its element again");
    expectLook(top, 0, 12, 1, 255, "top left alone");
}

TEST_F(SurfaceTransitionTest, TwoWorkersGiveTheSameLooksAsOne)
{
    auto run = [](unsigned workers) {
        startWorkers(workers, 8);
        auto grid = makeGrid(64, 24);
        for (uint32_t x = 0; x < 64; ++x) {
            const uint32_t top = 3 + (x * 7) % 11;
            for (uint32_t y = 0; y <= top; ++y) {
                add(*grid, x, y, "Soil");
            }
            if (x % 3 == 0) {
                add(*grid, x, top + 1, "Water");
            }
        }
        prepare(*grid);
        boardpasses::runSurfaceTransitions(*grid);
        std::vector<int> levels;
        for (uint32_t x = 0; x < 64; ++x) {
            for (uint32_t y = 0; y < 24; ++y) {
                const Particle* p = grid->getParticle(x, y);
                levels.push_back(p == nullptr ? -2 : p->transitionLevel * 1000 + p->textureScale);
            }
        }
        return levels;
    };
    EXPECT_EQ(run(1), run(2));
}

TEST_F(SurfaceTransitionTest, LooksComingBackAreDrawnColumnByColumnFromTheTop)
{
    // Every soil particle carries a level it no longer has: all but the two top cells of each
    // open column, and whole columns under rock, go back to their own look, each drawing
    // one of the soil's two textures from its column span's generator (seeded from two draws
    // of the caller's).
    auto grid = makeGrid(24, 12);
    std::vector<std::pair<uint32_t, uint32_t>> expectedOrder;
    for (uint32_t x = 0; x < 24; ++x) {
        const uint32_t top = 2 + (x * 5) % 8;
        column(*grid, x, 0, top, "Soil");
        if (x % 4 == 1) {
            add(*grid, x, top + 1, "Rock");
        }
        for (uint32_t y = 0; y <= top; ++y) {
            grid->getParticle(x, y)->transitionLevel = 0;
            grid->noteTransitionLevel(grid->getParticle(x, y));
        }
        const uint32_t kept = x % 4 == 1 ? 0 : 2;
        for (uint32_t y = top + 1 - kept; y-- > 0;) {
            expectedOrder.emplace_back(x, y);
        }
    }
    prepare(*grid);
    qz::tools::srand(77);
    boardpasses::runSurfaceTransitions(*grid);
    const uint32_t afterPass = qz::tools::randomState();

    qz::tools::srand(77);
    const uint32_t seed = boardpasses::chunkSeedFromCaller();
    const uint32_t afterSeed = qz::tools::randomState();
    std::vector<std::pair<int32_t, int32_t>> spans(grid->steppedColumnSpans.begin(), grid->steppedColumnSpans.end());
    ASSERT_EQ(spans.size(), 3u);
    int32_t chunk = -1;
    for (const auto& [x, y] : expectedOrder) {
        while (chunk < 0 || static_cast<int32_t>(x) > spans[static_cast<size_t>(chunk)].second) {
            ++chunk;
            qz::tools::srand(ThreadsManager::chunkSeed(seed, static_cast<uint32_t>(chunk)));
        }
        const int u = 8 + qz::tools::rand() % 2;
        const Particle* p = grid->getParticle(x, y);
        const std::string where = std::to_string(x) + "," + std::to_string(y);
        EXPECT_EQ(p->transitionLevel, -1) << where;
        EXPECT_EQ(p->textureIndexes[0], u) << where;
    }
    // The caller's generator gave the seed and nothing else.
    EXPECT_EQ(afterPass, afterSeed);
}

TEST_F(SurfaceTransitionTest, LevelsCarriedIntoRunsAreFoundAsAFullScanFindsThem)
{
    // Tall columns, so that runs cross the 64-row words of the level bits. After a first pass
    // gives the tops their levels, those particles are moved, swapped, removed and added
    // again; the second pass must find every level wherever it went.
    constexpr uint32_t kHeight = 150;
    auto grid = makeGrid(6, kHeight);
    for (uint32_t x = 0; x < 6; ++x) {
        column(*grid, x, 0, x == 5 ? 100 : 140, "Soil");
    }
    grid->removeParticle(grid->getParticle(3, 64));
    grid->removeParticle(grid->getParticle(1, 63));
    prepare(*grid);
    boardpasses::runSurfaceTransitions(*grid);
    ASSERT_EQ(grid->getParticle(0, 140)->transitionLevel, 0);
    ASSERT_EQ(grid->getParticle(3, 139)->transitionLevel, 1);

    grid->swapParticles(grid->getParticle(0, 140), grid->getParticle(0, 3));   // deep, first word
    grid->swapParticles(grid->getParticle(2, 139), grid->getParticle(2, 100)); // deep, second word
    ASSERT_TRUE(grid->moveParticle(grid->getParticle(1, 140), CellCoord{1, 63}));
    ASSERT_TRUE(grid->moveParticleTo(grid->getParticle(3, 140), Vec2f{3.5f, 64.25f}));
    ASSERT_TRUE(grid->moveParticleBy(grid->getParticle(3, 139), 2.0f, -38.0f)); // onto column 5's top
    grid->removeParticle(grid->getParticle(4, 140));
    grid->removeParticle(grid->getParticle(4, 139));
    grid->commitChanges(false);
    add(*grid, 4, 139, "Soil");
    add(*grid, 4, 140, "Soil");

    // The same cells built afresh, each particle carrying the level and look it carries now.
    auto fresh = makeGrid(6, kHeight);
    for (uint32_t x = 0; x < 6; ++x) {
        for (uint32_t y = 0; y < kHeight; ++y) {
            if (const Particle* p = grid->getParticle(x, y)) {
                Particle* q = add(*fresh, x, y, "Soil");
                q->transition = p->transition;
                q->transitionLevel = p->transitionLevel;
                q->textureIndexes[0] = p->textureIndexes[0];
                q->textureIndexes[1] = p->textureIndexes[1];
                q->textureScale = p->textureScale;
                fresh->noteTransitionLevel(q);
            }
        }
    }
    auto pass = [](ParticleGrid& g) {
        prepare(g);
        qz::tools::srand(123);
        boardpasses::runSurfaceTransitions(g);
        std::vector<int> looks;
        for (uint32_t x = 0; x < 6; ++x) {
            for (uint32_t y = 0; y < kHeight; ++y) {
                const Particle* p = g.getParticle(x, y);
                looks.push_back(
                    p == nullptr ? -2 : p->transitionLevel * 1000000 + p->textureScale * 1000 + p->textureIndexes[0]);
            }
        }
        looks.push_back(static_cast<int>(qz::tools::randomState()));
        return looks;
    };
    EXPECT_EQ(pass(*grid), pass(*fresh));

    // What a scan of every record finds: only the two top cells of each column keep a level.
    for (uint32_t x = 0; x < 6; ++x) {
        uint32_t top = 0;
        while (top + 1 < kHeight && grid->getParticle(x, top + 1) != nullptr) {
            ++top;
        }
        for (uint32_t y = 0; y <= top; ++y) {
            const int expected = y + 2 > top ? static_cast<int>(top - y) : -1;
            EXPECT_EQ(grid->getParticle(x, y)->transitionLevel, expected) << x << "," << y;
        }
    }
}

TEST_F(SurfaceTransitionTest, ARunOfTheOutsideElementIsLevelledOnlyWhereItEnds)
{
    // With levels for the outside element under soil: a run of it that ends on rock takes
    // them; one that runs into the bottom edge goes on into the outside and never ends.
    const std::string text = "{\"transitions\": [{\"type\": \"Outside\", \"above\": [{\"type\": \"Soil\", "
                             "\"levels\": [" +
                             level(1.0f, 40) + "]}]}]}";
    ASSERT_TRUE(TransitionDepot::getInstance()->loadFromText(text));
    auto grid = makeGrid(8, 8);
    add(*grid, 2, 0, "Rock");
    column(*grid, 2, 1, 2, "Outside");
    column(*grid, 2, 3, 4, "Soil");
    column(*grid, 5, 0, 2, "Outside");
    column(*grid, 5, 3, 4, "Soil");
    prepare(*grid);
    boardpasses::runSurfaceTransitions(*grid);

    expectLook(grid->getParticle(2, 2), 0, 42, 4, 255, "ends on rock");
    EXPECT_EQ(grid->getParticle(2, 1)->transitionLevel, -1);
    for (uint32_t y = 0; y <= 2; ++y) {
        EXPECT_EQ(grid->getParticle(5, y)->transitionLevel, -1) << "into the edge, row " << y;
    }
}

class FluidLevellingTest : public PassFixture {
protected:
    static int surfaceOf(const ParticleGrid& grid, uint32_t x0, uint32_t x1)
    {
        int top = -1;
        for (uint32_t x = x0; x <= x1; ++x) {
            for (uint32_t y = 0; y < grid.getHeight(); ++y) {
                if (typeAt(grid, x, y) == "Water") {
                    top = std::max(top, static_cast<int>(y));
                }
            }
        }
        return top;
    }
};

TEST_F(FluidLevellingTest, AUTubeLevelsOut)
{
    auto grid = makeGrid(12, 14);
    auto open = [](uint32_t x, uint32_t y) {
        return (y == 1 && x >= 1 && x <= 9) || (y >= 2 && y <= 12 && (x == 1 || x == 2 || x == 8 || x == 9));
    };
    for (uint32_t y = 0; y < 14; ++y) {
        for (uint32_t x = 0; x < 12; ++x) {
            if (!open(x, y) && y < 13) {
                add(*grid, x, y, "Rock");
            }
        }
    }
    for (uint32_t x = 1; x <= 9; ++x) {
        add(*grid, x, 1, "Water");
    }
    for (uint32_t y = 2; y <= 10; ++y) {
        add(*grid, 1, y, "Water");
        add(*grid, 2, y, "Water");
    }
    add(*grid, 8, 2, "Water");
    add(*grid, 9, 2, "Water");
    ASSERT_EQ(surfaceOf(*grid, 1, 2), 10);
    ASSERT_EQ(surfaceOf(*grid, 8, 9), 2);
    for (int step = 0; step < 300; ++step) {
        boardpasses::runFluidLevelling(*grid);
    }
    EXPECT_EQ(countOf(*grid, "Water"), 29u);
    EXPECT_LE(std::abs(surfaceOf(*grid, 1, 2) - surfaceOf(*grid, 8, 9)), 1);
    EXPECT_GE(surfaceOf(*grid, 8, 9), 5);
}

TEST_F(FluidLevellingTest, EnclosedAndFlatBodiesStayStill)
{
    auto grid = makeGrid(10, 10);
    for (uint32_t y = 0; y < 6; ++y) {
        for (uint32_t x = 0; x < 6; ++x) {
            const bool wall = x == 0 || x == 5 || y == 0 || y == 5;
            add(*grid, x, y, wall ? "Rock" : (y < 3 ? "Water" : "Oil"));
        }
    }
    // A flat pool from wall to wall with air above.
    for (uint32_t y = 0; y < 3; ++y) {
        add(*grid, 6, y, "Rock");
        add(*grid, 9, y, "Rock");
    }
    for (uint32_t x = 7; x <= 8; ++x) {
        add(*grid, x, 0, "Water");
        add(*grid, x, 1, "Water");
    }
    std::vector<Particle*> before;
    for (uint32_t y = 0; y < 10; ++y) {
        for (uint32_t x = 0; x < 10; ++x) {
            before.push_back(grid->getParticle(x, y));
        }
    }
    for (int step = 0; step < 50; ++step) {
        boardpasses::runFluidLevelling(*grid);
    }
    size_t i = 0;
    for (uint32_t y = 0; y < 10; ++y) {
        for (uint32_t x = 0; x < 10; ++x) {
            EXPECT_EQ(grid->getParticle(x, y), before[i++]) << x << "," << y;
        }
    }
}

TEST_F(FluidLevellingTest, ADropFallsAndThenSlides)
{
    auto grid = makeGrid(10, 10);
    Particle* drop = add(*grid, 4, 5, "Water");
    boardpasses::runFluidLevelling(*grid);
    EXPECT_EQ(drop->cell, (CellCoord{4, 4}));
    for (int step = 0; step < 4; ++step) {
        boardpasses::runFluidLevelling(*grid);
    }
    EXPECT_EQ(drop->cell, (CellCoord{4, 0}));
    boardpasses::runFluidLevelling(*grid);
    EXPECT_EQ(drop->cell.y, 0u);
    EXPECT_TRUE(drop->cell.x == 3 || drop->cell.x == 5);
}

// Boards wider than a thousand cells level without reading beyond their scratch.
TEST_F(FluidLevellingTest, WideBoardsAreLevelledWhole)
{
    auto grid = makeGrid(3000, 40);
    for (uint32_t x = 0; x < 3000; ++x) {
        add(*grid, x, 0, "Water");
    }
    for (uint32_t y = 1; y < 12; ++y) {
        for (uint32_t x = 2980; x < 3000; ++x) {
            add(*grid, x, y, "Water");
        }
    }
    const size_t total = countOf(*grid, "Water");
    for (int step = 0; step < 20; ++step) {
        boardpasses::runFluidLevelling(*grid);
    }
    EXPECT_EQ(countOf(*grid, "Water"), total);
    EXPECT_LT(surfaceOf(*grid, 2980, 2999), 11);
}

// A lake across every band of the board on a floor with gaps, over empty cells, and pools over
// the bands' edges on shelves: the bodies that reach over an edge pour through the gaps and level
// out to the same board whatever the pool, without losing a particle.
TEST_F(FluidLevellingTest, BodiesOverBandEdgesLevelTheSameWithZeroOneTwoOrFourWorkers)
{
    constexpr uint32_t kWidth = 120;
    constexpr uint32_t kHeight = 30;
    constexpr uint32_t kFloor = 10;
    struct Outcome {
        uint64_t digest = 14695981039346656037ull;
        size_t water = 0;
        size_t waterBelowFloor = 0;
    };
    auto run = [&](unsigned workers) {
        ThreadsManager& pool = ThreadsManager::getInstance();
        pool.stop();
        if (workers > 0) {
            pool.startWith(workers);
        }
        qz::tools::srand(9);
        auto grid = makeGrid(kWidth, kHeight);
        for (uint32_t x = 0; x < kWidth; ++x) {
            if (x % 17 != 5) {
                add(*grid, x, kFloor, "Rock");
            }
            for (uint32_t y = kFloor + 1; y < kFloor + 6; ++y) {
                add(*grid, x, y, "Water");
            }
        }
        // Shelves under pools that straddle band edges (the bands here are 24 columns wide).
        for (const uint32_t edge : {24u, 72u}) {
            for (uint32_t x = edge - 6; x < edge + 6; ++x) {
                add(*grid, x, 20, "Rock");
                add(*grid, x, 21 + x % 3, "Water");
            }
        }
        for (int step = 0; step < 60; ++step) {
            boardpasses::runFluidLevelling(*grid);
        }
        Outcome out;
        for (uint32_t y = 0; y < kHeight; ++y) {
            for (uint32_t x = 0; x < kWidth; ++x) {
                const Particle* p = grid->getParticle(x, y);
                const uint64_t v = p == nullptr ? 0u : (static_cast<uint64_t>(p->getType().hash()) << 1) | 1u;
                out.digest = (out.digest ^ v) * 1099511628211ull;
                if (typeAt(*grid, x, y) == "Water") {
                    ++out.water;
                    out.waterBelowFloor += y < kFloor ? 1 : 0;
                }
            }
        }
        out.digest = (out.digest ^ static_cast<uint64_t>(qz::tools::rand())) * 1099511628211ull;
        pool.stop();
        return out;
    };
    const Outcome calling = run(0);
    EXPECT_EQ(calling.water, kWidth * 5 + 2 * 12);
    EXPECT_GT(calling.waterBelowFloor, 20u) << "the lake pours through the gaps in its floor";
    for (const unsigned workers : {1u, 2u, 4u}) {
        const Outcome pooled = run(workers);
        EXPECT_EQ(pooled.digest, calling.digest) << workers << " workers";
        EXPECT_EQ(pooled.water, calling.water) << workers << " workers";
    }
}

// Bodies of water and oil against every edge of boards whose width fills their rows or not,
// moved by their velocity and levelled step after step: the boards come out as they always
// have (the stored digests of the cells' types and positions).
TEST_F(FluidLevellingTest, BodiesAgainstTheEdgesComeOutAsStored)
{
    struct Board {
        uint32_t w;
        uint32_t h;
        uint64_t digest;
    };
    const Board boards[] = {
        {64, 24, 10431216292940055438ull}, {50, 24, 2606033460382421523ull}, {33, 17, 2911619610934918854ull}};
    for (const Board& b : boards) {
        qz::tools::srand(77);
        auto grid = makeGrid(b.w, b.h);
        uint32_t seed = b.w * 131u + b.h;
        auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return seed >> 16;
        };
        for (uint32_t y = 0; y < b.h; ++y) {
            for (uint32_t x = 0; x < b.w; ++x) {
                // Fuller near the bottom, rock here and there, empty pockets everywhere.
                const uint32_t r = next() % (8u + y);
                const char* type = r < 4u ? "Water" : r == 4u ? "Oil" : r == 5u ? "Rock" : nullptr;
                if (type != nullptr) {
                    add(*grid, x, y, type);
                }
            }
        }
        for (int step = 0; step < 40; ++step) {
            prepare(*grid);
            boardpasses::runVelocityPass(*grid);
            boardpasses::runFluidLevelling(*grid);
        }
        uint64_t digest = 14695981039346656037ull;
        auto mix = [&digest](uint64_t v) { digest = (digest ^ v) * 1099511628211ull; };
        for (uint32_t y = 0; y < b.h; ++y) {
            for (uint32_t x = 0; x < b.w; ++x) {
                const Particle* p = grid->getParticle(x, y);
                mix(p == nullptr ? 0u : static_cast<uint32_t>(p->getType().hash()));
                if (p != nullptr) {
                    mix(std::bit_cast<uint32_t>(p->position.x));
                    mix(std::bit_cast<uint32_t>(p->position.y));
                }
            }
        }
        mix(static_cast<uint64_t>(qz::tools::rand()));
        EXPECT_EQ(digest, b.digest) << b.w << " x " << b.h;
    }
}

} // namespace
