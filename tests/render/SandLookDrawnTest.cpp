// How sand looks on screen, drawn off-screen (EGL) with every pass of the frame: a layer of sand
// with nothing under it (falling) shows separate grains, not a solid dash, while a heap that
// lies on the ground is drawn as whole cells; a patch erased out of a heap leaves the sand
// around it drawn as sand and the hole showing the sky, with no black specks. Pictures go to
// build/screenshots/SandLook/.
#include <cmath>
#include <vector>

#include "modes/tools/BrushStamp.h"
#include "support/RenderLayerFixture.h"
#include "world/GameBoard.h"
#include "world/ParticleGrid.h"

using testsupport::Pixel;

namespace {

bool sandy(const Pixel& p)
{
    return p.r > 170 && p.g > 140 && p.r > p.b + 50 && p.g > p.b + 30;
}

class SandLook : public testsupport::RenderLayerTest {
protected:
    void SetUp() override
    {
        RenderLayerTest::SetUp();
        // Eight pixels a cell: a cell's shape can be read back.
        width = 640;
        height = 360;
        boardWidth = 80;
        boardHeight = 45;
    }

    // The world under the Meadow sky, its render layer, a first frame drawn.
    bool start()
    {
        if (!openView("egl")) return false;
        copyBackgroundsToStorage();
        makeMode("Meadow");
        grid = mode->getBoard()->getGrid();
        return true;
    }

    void draw()
    {
        grid->commitChanges(true);
        step(1);
        drawFrame();
    }

    // Sand and not-sand runs met along a board row from cell x0 to cell x1 (window pixels at
    // the row's middle): how many times the picture changes between sand and something else.
    int changesAlongRow(float y, uint32_t x0, uint32_t x1) const
    {
        KRVCamera* camera = mode->getCamera();
        const cocos2d::Vec2 left = camera->worldToScreen(cocos2d::Vec2(float(x0), y));
        const cocos2d::Vec2 right = camera->worldToScreen(cocos2d::Vec2(float(x1 + 1), y));
        const std::vector<Pixel> row = read(int(left.x), int(left.y), int(right.x - left.x), 1);
        int changes = 0;
        for (size_t i = 1; i < row.size(); ++i) changes += sandy(row[i]) != sandy(row[i - 1]) ? 1 : 0;
        return changes;
    }

    ParticleGrid* grid = nullptr;
};

TEST_F(SandLook, FallingSandShowsGrainsWhileAHeapIsDrawnWhole)
{
    if (!start()) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    // A layer of 20 grains in the air (nothing under it), a heap on the ground.
    for (uint32_t x = 10; x < 30; ++x) ASSERT_NE(grid->addParticle(x, 30, "Sand"), nullptr);
    for (uint32_t y = 0; y < 6; ++y)
        for (uint32_t x = 44; x < 70; ++x) ASSERT_NE(grid->addParticle(x, y, "Sand"), nullptr);
    GameRender* layer = addRenderLayer();
    ASSERT_NE(layer, nullptr);
    step(2);
    draw();
    saveScreenshot("falling-layer-and-heap", "SandLook");

    // Along the falling layer: a grain, a gap, a grain... (a dash would change twice).
    const int falling = changesAlongRow(30.5f, 10, 29);
    EXPECT_GE(falling, 2 * 16) << "the falling layer is drawn as one dash, not as grains";
    // Through the heap: sand from one end to the other.
    EXPECT_EQ(changesAlongRow(2.5f, 44, 69), 0) << "the heap is not drawn as whole cells";
    for (const auto& cell : {std::pair<uint32_t, uint32_t>{50, 2}, {60, 5}, {44, 0}})
        EXPECT_TRUE(sandy(cellPixel(cell.first, cell.second))) << cell.first << "," << cell.second;

    // The layer falls with the board's steps and stays grains on its way; once it lies on the
    // ground it is whole cells again.
    for (int i = 0; i < 8; ++i) mode->getBoard()->update(1.0f / 22.0f);
    draw();
    saveScreenshot("falling-layer-on-its-way", "SandLook");
    uint32_t lowest = 45;
    for (uint32_t y = 0; y < 45; ++y)
        for (uint32_t x = 0; x < 40; ++x)
            if (grid->getParticle(x, y) != nullptr) lowest = std::min(lowest, y);
    ASSERT_LT(lowest, 30u) << "the layer fell";
    for (int i = 0; i < 22 * 5; ++i) mode->getBoard()->update(1.0f / 22.0f);
    draw();
    saveScreenshot("fallen-layer", "SandLook");
    int landed = 0;
    for (uint32_t x = 0; x < 40; ++x)
        if (grid->getParticle(x, 0) != nullptr) {
            ++landed;
            EXPECT_TRUE(sandy(cellPixel(x, 0))) << "a landed grain at " << x << " is drawn whole";
        }
    EXPECT_GT(landed, 10);
}

TEST_F(SandLook, AnErasedPatchLeavesNoBlackSpecksInTheSandAroundIt)
{
    if (!start()) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    for (uint32_t y = 0; y < 16; ++y)
        for (uint32_t x = 20; x < 60; ++x) ASSERT_NE(grid->addParticle(x, y, "Sand"), nullptr);
    GameRender* layer = addRenderLayer();
    ASSERT_NE(layer, nullptr);
    step(2);
    draw();
    // The eraser's round footprint of size 5 in the middle of the heap.
    BrushStamp::erase(*mode->getBoard(), BrushStamp::centreOf(qz::tools::Vector2<float>(40.0f, 8.0f), 5), 5);
    draw();
    saveScreenshot("erased-patch", "SandLook");
    step(1);
    drawFrame();
    int black = 0;
    int sand = 0;
    for (uint32_t y = 2; y < 15; ++y)
        for (uint32_t x = 33; x < 48; ++x) {
            if (grid->getParticle(x, y) == nullptr) continue;
            ++sand;
            const Pixel p = cellPixel(x, y);
            if (p.r + p.g + p.b < 90) ++black;
            EXPECT_TRUE(sandy(p)) << "the sand at " << x << "," << y << " shows " << p;
        }
    EXPECT_GT(sand, 60);
    EXPECT_EQ(black, 0) << "black specks in the sand around the erased patch";
    EXPECT_EQ(grid->getParticle(40, 8), nullptr) << "the patch was erased";
    const Pixel hole = cellPixel(40, 8);
    EXPECT_GT(hole.r + hole.g + hole.b, 150) << "the hole shows the sky, not black: " << hole;
}

} // namespace
