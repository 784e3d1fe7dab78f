// The world on screen as a player sees it: a heap of sand beside a pool of water under the
// Meadow sky, the whole board in view. Drawn off-screen (EGL) and in a real window (GLFW under
// Xvfb); each skips where it cannot draw. Pictures go to build/screenshots/GameRender/.

#include "support/RenderLayerFixture.h"

using testsupport::Pixel;

namespace {

bool sandy(const Pixel& p)
{
    return p.r > 180 && p.g > 150 && p.r > p.b + 50 && p.g > p.b + 30;
}

bool watery(const Pixel& p)
{
    return p.b > 150 && p.b > p.r + 60 && p.b > p.g + 30;
}

bool skyBlue(const Pixel& p)
{
    return p.b > 150 && p.b >= p.r && p.b >= p.g;
}

class DrawnWorld : public testsupport::RenderLayerTest {
protected:
    // Sand heaped around column 45, a stone basin from column 95 to 150 filled with water.
    void buildWorld()
    {
        copyBackgroundsToStorage();
        makeMode("Meadow");
        ParticleGrid* grid = mode->getBoard()->getGrid();
        for (uint32_t y = 0; y < 24; ++y) {
            const uint32_t half = 30 - y;
            for (uint32_t x = 45 - half; x <= 45 + half; ++x) ASSERT_NE(grid->addParticle(x, y, "Sand"), nullptr);
        }
        for (uint32_t y = 0; y < 18; ++y) {
            grid->addParticle(95, y, "Stone");
            grid->addParticle(150, y, "Stone");
        }
        for (uint32_t x = 95; x <= 150; ++x) grid->addParticle(x, 0, "Stone");
        for (uint32_t y = 1; y < 15; ++y)
            for (uint32_t x = 96; x < 150; ++x) ASSERT_NE(grid->addParticle(x, y, "Water"), nullptr);
    }

    // What a player sees: sand in the heap, water in the pool, sky above them whose top and
    // bottom differ.
    void expectTheWorld()
    {
        for (const auto& cell : {std::pair<uint32_t, uint32_t>{45, 5}, {35, 2}, {45, 20}, {60, 3}}) {
            const Pixel p = cellPixel(cell.first, cell.second);
            EXPECT_TRUE(sandy(p)) << "sand at " << cell.first << "," << cell.second << ": " << p;
        }
        for (const auto& cell : {std::pair<uint32_t, uint32_t>{120, 7}, {100, 2}, {145, 13}}) {
            const Pixel p = cellPixel(cell.first, cell.second);
            EXPECT_TRUE(watery(p)) << "water at " << cell.first << "," << cell.second << ": " << p;
        }
        // Sky beside the sun, above the hills and the trees, below and above the cloud band.
        const Pixel low = cellPixel(8, 30);
        const Pixel high = cellPixel(8, 86);
        EXPECT_TRUE(skyBlue(low)) << low;
        EXPECT_TRUE(skyBlue(high)) << high;
        EXPECT_GT(std::abs(low.r - high.r) + std::abs(low.g - high.g) + std::abs(low.b - high.b), 60)
            << "the sky's colour changes with height: " << low << " / " << high;
        EXPECT_GT(low.r, high.r) << "paler near the horizon";
    }
};

TEST_F(DrawnWorld, SandBesideWaterUnderTheSkyOffScreen)
{
    if (!openView("egl")) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    buildWorld();
    GameRender* layer = addRenderLayer();
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(layer->backgroundEnabled, 1) << "the game's configuration shows backgrounds";
    step(3);
    drawFrame();
    saveScreenshot("sand-and-water-offscreen");
    EXPECT_NE(layer->background, nullptr);
    expectTheWorld();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(DrawnWorld, SandBesideWaterUnderTheSkyInAWindow)
{
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display";
    width = 1152;
    height = 648;
    if (!openView("glfw")) GTEST_SKIP() << "the window could not be opened: " << skipReason;
    buildWorld();
    GameRender* layer = addRenderLayer();
    ASSERT_NE(layer, nullptr);
    step(3);
    drawFrame();
    saveScreenshot("sand-and-water-window");
    expectTheWorld();
}

TEST_F(DrawnWorld, WithoutBackgroundTheSceneStartsFromTheClearColour)
{
    if (!openView("egl")) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    buildWorld();
    GameRender* layer = addRenderLayer();
    ASSERT_NE(layer, nullptr);
    layer->backgroundEnabled = 0;
    step(2);
    drawFrame();
    saveScreenshot("sand-and-water-clear-colour");
    const Pixel sky = cellPixel(8, 60);
    EXPECT_NEAR(sky.r, layer->clearColor[0], 3) << sky;
    EXPECT_NEAR(sky.g, layer->clearColor[1], 3) << sky;
    EXPECT_NEAR(sky.b, layer->clearColor[2], 3) << sky;
    EXPECT_TRUE(sandy(cellPixel(45, 5))) << cellPixel(45, 5);

    // Cells that empty leave nothing behind on the next frame.
    for (uint32_t y = 6; y < 16; ++y)
        for (uint32_t x = 40; x < 50; ++x) mode->getBoard()->getGrid()->removeParticleAt(x, y);
    mode->getBoard()->getGrid()->commitChanges(true);
    drawFrame();
    const Pixel emptied = cellPixel(45, 11);
    EXPECT_NEAR(emptied.r, layer->clearColor[0], 3) << emptied;
    EXPECT_NEAR(emptied.b, layer->clearColor[2], 3) << emptied;
}

} // namespace
