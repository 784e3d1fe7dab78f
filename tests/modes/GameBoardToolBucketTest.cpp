// The bucket's fills and the replace tool's whole-board changes: regions bounded by four-way
// connection, patches by sameness, colours, erasing by type (and colour), and the events.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "ToolBoardFixture.h"
#include "modes/tools/GameBoardToolBucket.h"
#include "modes/tools/GameBoardToolReplace.h"
#include "support/GameEventLog.h"
#include "world/ColorPaletteDepot.h"

using namespace modetest;

namespace {

class GameBoardToolBucketTest : public ToolBoardFixture {
protected:
    void SetUp() override
    {
        ToolBoardFixture::SetUp();
        saved = ColorPaletteDepot::getInstance().currentColor;
        ColorPaletteDepot::getInstance().currentColor = {10, 20, 30, 255};
    }
    void TearDown() override
    {
        ColorPaletteDepot::getInstance().currentColor = saved;
        ToolBoardFixture::TearDown();
    }
    // A ring of wall around x0..x1, y0..y1 (the ring's own cells).
    void ring(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1)
    {
        for (uint32_t x = x0; x <= x1; ++x) {
            put("Wall", x, y0);
            put("Wall", x, y1);
        }
        for (uint32_t y = y0 + 1; y < y1; ++y) {
            put("Wall", x0, y);
            put("Wall", x1, y);
        }
    }
    void colour(uint32_t x, uint32_t y, ParticleColor c)
    {
        put("Color", x, y);
        grid->getParticle(x, y)->setColor(c);
    }

    ColorPaletteDepot::Color4 saved{};
    GameBoardToolBucket bucket;
    GameBoardToolReplace replace;
};

TEST_F(GameBoardToolBucketTest, AFillStaysInsideARingEvenWithADiagonalGap)
{
    ring(4, 4, 10, 10);
    // A diagonal gap: the corner (10, 10) is open, its two neighbours close it four-ways.
    grid->removeParticleAt(10, 10);
    bucket.setElement(StringHash("Water"));
    bucket.applyAt({7.5f, 7.5f});
    EXPECT_EQ(cellsOf("Water").size(), 25u) << "the 5 x 5 inside";
    EXPECT_EQ(typeAt(11, 11), "");
    EXPECT_EQ(typeAt(10, 10), "");

    // Off the board, nothing; the events are posted all the same.
    testsupport::GameEventLog events;
    bucket.applyAt({-3.0f, 5.0f});
    EXPECT_EQ(cellsOf("Water").size(), 25u);
    EXPECT_EQ(events.names, (std::vector<std::string>{"used_Bucket", "created_Water"}));
}

TEST_F(GameBoardToolBucketTest, APatchConvertsThroughItsSidesOnly)
{
    fill("Sand", 2, 2, 4, 4);
    put("Sand", 5, 5); // touches the patch at a corner only
    bucket.setElement(StringHash("Water"));
    bucket.applyAt({3.5f, 3.5f});
    EXPECT_EQ(cellsOf("Water").size(), 9u);
    EXPECT_EQ(typeAt(5, 5), "Sand");

    // Water on water changes nothing.
    bucket.applyAt({3.5f, 3.5f});
    EXPECT_EQ(cellsOf("Water").size(), 9u);
    EXPECT_EQ(occupied().size(), 10u);
}

TEST_F(GameBoardToolBucketTest, ColourPatchesAreRecolouredAndErasedByColour)
{
    const ParticleColor red{200, 0, 0, 255}, blue{0, 0, 200, 255};
    for (uint32_t x = 0; x < 6; ++x) colour(x, 0, x < 3 ? red : blue);
    bucket.setElement(StringHash("Color"));
    bucket.applyAt({0.5f, 0.5f});
    const ParticleColor current{10, 20, 30, 255};
    for (uint32_t x = 0; x < 6; ++x) EXPECT_EQ(grid->getParticle(x, 0)->color, x < 3 ? current : blue) << x;

    // Erasing the touched colour only: the recoloured three go, the blue ones stay.
    bucket.setEraseMode(true);
    bucket.eraseAt({1.5f, 0.5f});
    EXPECT_EQ(occupied(), (std::set<Cell>{{3, 0}, {4, 0}, {5, 0}}));
}

TEST_F(GameBoardToolBucketTest, ErasingRemovesTheConnectedParticlesOfTheTouchedType)
{
    fill("Sand", 0, 0, 3, 0);
    put("Stone", 4, 0);
    put("Sand", 5, 0);
    bucket.setEraseMode(true);
    bucket.eraseAt({1.5f, 0.5f});
    EXPECT_EQ(occupied(), (std::set<Cell>{{4, 0}, {5, 0}}));
    bucket.eraseAt({20.5f, 20.5f}); // an empty cell: nothing
    EXPECT_EQ(occupied().size(), 2u);
}

TEST_F(GameBoardToolBucketTest, ReplaceChangesEveryLikeParticleOfTheBoard)
{
    put("Sand", 1, 1);
    put("Sand", 30, 20);
    put("Stone", 5, 5);
    replace.setElement(StringHash("Water"));
    testsupport::GameEventLog events;
    replace.applyAt({1.5f, 1.5f});
    EXPECT_EQ(cellsOf("Water"), (std::set<Cell>{{1, 1}, {30, 20}})) << "connected or not";
    EXPECT_EQ(typeAt(5, 5), "Stone");
    EXPECT_EQ(events.names, (std::vector<std::string>{"used_Replace", "created_Water"}));

    // Water on water: nothing; an empty cell: every empty cell filled.
    replace.applyAt({1.5f, 1.5f});
    EXPECT_EQ(cellsOf("Water").size(), 2u);
    replace.setElement(StringHash("Sand"));
    replace.applyAt({10.5f, 10.5f});
    EXPECT_EQ(occupied().size(), 32u * 24u);
    EXPECT_EQ(cellsOf("Sand").size(), 32u * 24u - 3u);

    // Erase: every particle like the touched one.
    replace.setEraseMode(true);
    replace.eraseAt({0.5f, 0.5f});
    EXPECT_EQ(occupied().size(), 3u);
}

TEST_F(GameBoardToolBucketTest, ReplaceRecoloursColourParticlesOfTheTouchedColour)
{
    const ParticleColor red{200, 0, 0, 255}, blue{0, 0, 200, 255};
    colour(0, 0, red);
    colour(20, 10, red);
    colour(5, 5, blue);
    replace.setElement(StringHash("Color"));
    replace.applyAt({0.5f, 0.5f});
    const ParticleColor current{10, 20, 30, 255};
    EXPECT_EQ(grid->getParticle(20, 10)->color, current);
    EXPECT_EQ(grid->getParticle(5, 5)->color, blue);
    // A tap on the current colour changes nothing.
    replace.applyAt({0.5f, 0.5f});
    EXPECT_EQ(grid->getParticle(5, 5)->color, blue);
}

} // namespace
