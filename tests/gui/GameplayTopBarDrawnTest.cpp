// The editor's world and the top bar at several window sizes, with the game's own interface
// configuration: the world's view begins where the drawn bar ends, so no empty band shows
// between them and no part of the world hides under the bar; the bar's ends keep its full
// height where they meet its middle. Pictures go to
// build/screenshots/GameplayTopBar/. Skips without an off-screen GL context.
#include <cmath>
#include <cstdio>
#include <string>

#include "GameplayDrawnFixture.h"
#include "foundation/JSONNode.h"
#include "render/KRVCamera.h"

using testsupport::Pixel;

namespace {

struct WindowCase {
    int width;
    int height;
    // How far the world may start below the bar, in pixels (wide windows have the bar and the
    // world's top on the same scale).
    float band;
};

class GameplayTopBar : public gameplaytest::GameplayDrawnTest, public ::testing::WithParamInterface<WindowCase> {
protected:
    void SetUp() override
    {
        GameplayDrawnTest::SetUp();
        width = GetParam().width;
        height = GetParam().height;
        // The game's own setting: the world is drawn below the bar, not behind it.
        ConfigManager::get("ui")->addNodeToObject("render-behind-top-bar-pc", qz::tools::JSONNode::newNumber(0));
    }
};

TEST_P(GameplayTopBar, TheWorldBeginsWhereTheBarEnds)
{
    if (!openView("egl")) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    Gameplay* gameplay = enterGameplay();
    ASSERT_NE(gameplay, nullptr);
    // As after the window took this size.
    gameplay->relayout();
    step(2);
    drawFrame();
    const std::string name = std::to_string(width) + "x" + std::to_string(height);
    saveScreenshot(name, "GameplayTopBar");

    cocos2d::Node* barBack = gameplay->getControl("top/TopBar/Middle");
    ASSERT_NE(barBack, nullptr);
    const float scale = float(height) / director->getWinSize().height;
    // Window rows from the top.
    const float barBottom = float(height) - barBack->convertToWorldSpace(cocos2d::Vec2::ZERO).y * scale;
    const KRVCamera::Viewport& shown = mode->getCamera()->getViewport();
    const float worldTop = float(height) - (shown.y + shown.height);
    std::printf("[GameplayTopBar] %s: the bar ends at row %.1f, the world begins at row %.1f\n", name.c_str(),
                barBottom, worldTop);
    EXPECT_GT(barBottom, float(height) / 20.0f) << "the bar is drawn";
    EXPECT_GE(worldTop, barBottom - 1.5f) << "no part of the world's view lies under the bar";
    EXPECT_LE(worldTop, barBottom + GetParam().band) << "no empty band between the bar and the world";

    // The row just under the bar shows the world's sky, not the empty window.
    const int row = height - int(std::ceil(std::max(barBottom, worldTop))) - 3;
    int dark = 0;
    for (const Pixel& p : read(0, row, width, 1)) dark += p.r + p.g + p.b < 30 ? 1 : 0;
    EXPECT_LT(dark, width / 20) << "dark pixels in the row under the bar";
}

TEST_P(GameplayTopBar, TheBarsRightEndIsFullHeightBetweenTheLevelAndTheExit)
{
    if (!openView("egl")) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    Gameplay* gameplay = enterGameplay();
    ASSERT_NE(gameplay, nullptr);
    gameplay->relayout();
    step(2);
    drawFrame();
    cocos2d::Node* bar = gameplay->getControl("top/TopBar");
    ASSERT_NE(bar, nullptr);
    // Between the level button (to 407) and the exit (from 428) the bar's end piece shows from
    // its top to its bottom edge (at -54); the empty window behind it would be dark.
    for (float y : {-10.0f, -27.0f, -45.0f}) {
        const Pixel p = pixelOf(bar, cocos2d::Vec2(417, y));
        EXPECT_GT(p.r + p.g + p.b, 60) << "the bar's end is cut away " << -y << " points below its top: " << p;
    }
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, GameplayTopBar,
                         ::testing::Values(WindowCase{1152, 648, 2.0f}, WindowCase{1280, 800, 10.0f},
                                           WindowCase{1024, 768, 8.0f}),
                         [](const ::testing::TestParamInfo<WindowCase>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

} // namespace
