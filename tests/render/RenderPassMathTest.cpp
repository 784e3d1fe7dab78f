// What the render layer and its passes compute without drawing: sizes, the board mesh, the
// sky's bodies, shooting stars, colour-table blending and brightness.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "app/CompositionRoot.h"
#include "app/Game.h"
#include "foundation/ConfigManager.h"
#include "foundation/JSONNode.h"
#include "foundation/Random.h"
#include "modes/GameModeCreate.h"
#include "render/GameRender.h"
#include "render/RenderHost.h"
#include "render/passes/BackgroundParallax.h"
#include "render/passes/ColorCorrectionPass.h"
#include "render/passes/CombinerPass.h"
#include "support/EngineFixture.h"
#include "world/GameBoard.h"
#include "world/GameClock.h"
#include "world/WeatherField.h"

using cocos2d::Vec2;

namespace {

// Runs the render layer's arithmetic on small inputs whose results can be worked out by hand,
// largely through static functions that return values or fill references. The brightness and
// repeating-layer tests also build a board, and the latter installs a render host and a game mode,
// which it takes down again. ConfigManager is shared by the whole process, so the tests that rely
// on its content clear it first, and the size test clears it again at its end.
TEST(RenderSizes, TheWorldIsDrawnBelowTheTopBarUnlessBehindIt)
{
    ConfigManager::clearForTesting();
    ASSERT_TRUE(ConfigManager::LoadConfigManagerFile(R"({"top-bar-height-in-points-pc": 64})", "ui"));
    // 1920 x 1080: point scale min(4, 1920 / 450, 1080 / 280) = 3.857; the bar is 246 pixels.
    const float pointScale = std::min({4.0f, 1920.0f / 450.0f, 1080.0f / 280.0f});
    // The bar takes a whole number of pixels: 64 * 3.857 is 246.86, of which 246 count, and 1080 -
    // 246 = 834.
    EXPECT_FLOAT_EQ(GameRender::renderHeightFor(1080.0f, pointScale), 834.0f);
    uint32_t w = 0, h = 0;
    GameRender::halfScreen(1920.0f, 834.0f, w, h);
    EXPECT_EQ(w, 960u);
    EXPECT_EQ(h, 417u);

    // The setting is added to the configuration already loaded, with the bar height still in
    // place. The next call must see it at once and give the full height.
    ConfigManager::get("ui")->addNodeToObject("render-behind-top-bar-pc", qz::tools::JSONNode::newNumber(1));
    EXPECT_FLOAT_EQ(GameRender::renderHeightFor(1080.0f, pointScale), 1080.0f);
    GameRender::halfScreen(1920.0f, 1080.0f, w, h);
    EXPECT_EQ(h, 540u);
    ConfigManager::clearForTesting();
}

TEST(RenderSizes, TheBoardMeshIsTiledBySixtyCellsAndEndsOnTheBoardsEdge)
{
    std::vector<float> vertices;
    std::vector<uint16_t> indices;
    // Columns stand at cells 0, 60 and 61 and rows at 0 and 60, so the second tile is just one
    // cell wide. Positions are shifted by half the board, 30.5 and 30, to centre it on the origin.
    GameRender::buildBoardMesh(61, 60, vertices, indices);
    // Four floats a vertex: x, y and two texture coordinates. ASSERT, because the checks below
    // index into the array.
    ASSERT_EQ(vertices.size(), 3u * 2u * 4u) << "3 x 2 vertices";
    ASSERT_EQ(indices.size(), 12u) << "two tiles";
    // Vertex (2, 0): the right column, on the edge.
    EXPECT_FLOAT_EQ(vertices[2 * 4 + 0], 61.0f - 30.5f);
    EXPECT_FLOAT_EQ(vertices[2 * 4 + 1], -30.0f);
    EXPECT_FLOAT_EQ(vertices[2 * 4 + 2], 1.0f);
    // The inner column stays at cell 60 and is not moved to share the width evenly.
    EXPECT_FLOAT_EQ(vertices[1 * 4 + 0], 60.0f - 30.5f);
    EXPECT_FLOAT_EQ(vertices[5 * 4 + 3], 1.0f) << "top row: texture coordinate 1";
    // With three vertices a row, the first tile has corners 0, 1, 3 and 4. Its two triangles share
    // the edge from 1 to 3 and both run counter-clockwise.
    EXPECT_EQ((std::vector<uint16_t>(indices.begin(), indices.begin() + 6)), (std::vector<uint16_t>{0, 1, 3, 1, 4, 3}));
}

class RenderHeadless : public testsupport::EngineFixture {};

TEST_F(RenderHeadless, WithoutGLThereIsNoRenderLayer)
{
    // Without a context, create() answers with null and leaves current unset, so a caller has to
    // test the pointer.
    EXPECT_EQ(GameRender::create(), nullptr);
    EXPECT_EQ(GameRender::current, nullptr);
}

TEST(SkyBodies, SunAndMoonFollowTheDay)
{
    struct Case {
        // The day fraction runs from 0 at midnight through 0.5 at noon. Positions are in cells
        // from the middle of the view, with y upwards.
        float fraction;
        Vec2 sun, moon;
    };
    // A view of 100 x 50 cells.
    const Case cases[] = {
        {0.5f, Vec2(0, 15), Vec2(0, -65)}, // noon: sun 0.3 vh up, moon 1.3 vh down
        {0.0f, Vec2(0, -65), Vec2(0, 15)}, // midnight: the other way round
        {0.25f, Vec2(-50, -25), Vec2(50, -25)},
    };
    // The cases lie on an ellipse around the middle of the lower edge, (0, -25), 50 cells wide to
    // each side and 40 high: noon gives -25 + 40 = 15. The moon stands opposite the sun.
    for (const Case& c : cases) {
        Vec2 sun, moon;
        BackgroundParallax::sunMoonPositions(c.fraction, 100.0f, 50.0f, sun, moon);
        EXPECT_NEAR(sun.x, c.sun.x, 1e-3f) << c.fraction;
        EXPECT_NEAR(sun.y, c.sun.y, 1e-3f) << c.fraction;
        EXPECT_NEAR(moon.x, c.moon.x, 1e-3f) << c.fraction;
        EXPECT_NEAR(moon.y, c.moon.y, 1e-3f) << c.fraction;
    }
    EXPECT_FLOAT_EQ(BackgroundParallax::starIntensityFor(20.0f, 50.0f), 1.0f);
    // The result is not clamped at 0. The height of -65 is the moon's at noon in the cases above.
    EXPECT_LT(BackgroundParallax::starIntensityFor(-65.0f, 50.0f), 0.0f);
}

TEST(ShootingStars, StartFadeAndEndEvenInATinyView)
{
    BackgroundParallax::StarSettings settings;
    settings.probability = 101.0f; // every check
    // A fixed seed makes the random starts the same on every run.
    qz::tools::srand(12);
    struct View {
        float w, h;
    };
    for (const View& v : {View{100.0f, 50.0f}, View{4.0f, 3.0f}, View{0.5f, 0.5f}}) {
        BackgroundParallax::ShootingStar star;
        float timer = 0.0f;
        // The timer is kept by the caller and adds up over the calls: 0.5 starts nothing, and 0.6
        // more brings it to 1.1, past the check period.
        BackgroundParallax::stepShootingStar(star, timer, settings, 0.5f, v.h, v.w, v.h);
        EXPECT_FALSE(star.active) << "not before the check period";
        BackgroundParallax::stepShootingStar(star, timer, settings, 0.6f, v.h, v.w, v.h);
        ASSERT_TRUE(star.active) << v.h;
        // The highest start is the whole cells of the height, measured from the lower edge: 25 for
        // a height of 50, 1.5 for 3. A height of 0.5 has no whole cell, which leaves -0.25, the
        // lower edge itself.
        EXPECT_LE(star.position.y, std::floor(v.h) - v.h / 2.0f);
        EXPECT_GE(star.position.x, -v.w / 2.0f);
        EXPECT_NEAR(star.direction.length(), 1.0f, 1e-5f);
        EXPECT_LT(star.direction.y, 0.0f);
        int steps = 0;
        // The cap turns a star that never ends into a failed check instead of a test that hangs.
        while (star.active && steps < 10000) {
            BackgroundParallax::stepShootingStar(star, timer, settings, 1.0f / 60.0f, v.h, v.w, v.h);
            EXPECT_GE(star.opacity, 0.0f);
            EXPECT_LE(star.opacity, 1.0f);
            ++steps;
        }
        EXPECT_FALSE(star.active) << "it ends";
    }

    // Probability 0 never starts one; a moon below the view does not either.
    settings.probability = 0.0f;
    BackgroundParallax::ShootingStar star;
    float timer = 0.0f;
    for (int i = 0; i < 100; ++i)
        BackgroundParallax::stepShootingStar(star, timer, settings, 0.5f, 40.0f, 100.0f, 50.0f);
    EXPECT_FALSE(star.active);
    // Back to certain starts, so that only the moon's height of -10 can hold them back in the next
    // loop.
    settings.probability = 101.0f;
    for (int i = 0; i < 100; ++i)
        BackgroundParallax::stepShootingStar(star, timer, settings, 0.5f, -10.0f, 100.0f, 50.0f);
    EXPECT_FALSE(star.active);
}

TEST(ColorCorrection, TheClockPicksTheTablesAndTheirWeight)
{
    struct Case {
        uint32_t hour;
        float from, to, weight;
    };
    // A clock of 10 hours and 4 states: hour 6 is day fraction 0.6.
    for (const Case& c : {Case{6, 2, 3, 0.4f}, Case{9, 3, 0, 0.6f}, Case{0, 0, 1, 0.0f}}) {
        GameClock clock(10, 4, 1.0f);
        clock.setHour(c.hour);
        // The day fraction times the number of states gives table and weight: 0.6 * 4 = 2.4 is
        // table 2 blending into 3 at 0.4. Hour 9 gives 3.6, where the next table wraps round to 0.
        const ColorCorrectionPass::ClockBlend blend = ColorCorrectionPass::blendFor(clock);
        EXPECT_FLOAT_EQ(blend.fromIndex, c.from) << c.hour;
        EXPECT_FLOAT_EQ(blend.toIndex, c.to) << c.hour;
        EXPECT_NEAR(blend.weight, c.weight, 1e-5f) << c.hour;
    }
}

TEST(Combiner, BrightnessFollowsSmogFlashesAndTheOverride)
{
    GameBoard board;
    ASSERT_TRUE(board.reset(8, 8));
    // The weather belongs to the board, and its changes below add up, so each check also shows
    // which influence wins over those still set.
    WeatherField* weather = board.getWeather();
    EXPECT_FLOAT_EQ(CombinerPass::brightnessFor(weather, false, 0.0f), 0.5f);
    weather->smog = 1500.0f;
    EXPECT_FLOAT_EQ(CombinerPass::brightnessFor(weather, false, 0.0f), 0.35f);
    // Smog is still 1500 here, yet the result is 0.5 again: the override replaces the smog's
    // darkening.
    EXPECT_FLOAT_EQ(CombinerPass::brightnessFor(weather, true, 0.0f), 0.5f) << "an override at 0";
    weather->flashActive = true;
    weather->flashValue = 1.0f;
    EXPECT_FLOAT_EQ(CombinerPass::brightnessFor(weather, true, 0.0f), 1.0f) << "a flash wins over the override";
    // With no weather at all, the plain brightness is used.
    EXPECT_FLOAT_EQ(CombinerPass::brightnessFor(nullptr, false, 0.0f), 0.5f);

    CombinerPass combiner;
    combiner.setGlowStrength(-3.0f);
    EXPECT_FLOAT_EQ(combiner.getGlowStrength(), 0.0f);
    combiner.brightnessOverride = 0.7f;
    // Switching the override on resets its value, so the 0.7 set just before is lost. A value has
    // to be set after the switch.
    combiner.setBrightnessOverride(true);
    EXPECT_TRUE(combiner.isBrightnessOverrideOn());
    EXPECT_FLOAT_EQ(combiner.brightnessOverride, 0.0f);
}

TEST(BackgroundLayers, ARepeatingLayerSpansTheBoardInTiles)
{
    ConfigManager::clearForTesting();
    installGameRenderHost();
    // Handed to the game as a raw pointer and not deleted here; destroyGameMode() at the end
    // finishes with it.
    auto* mode = new GameModeCreate();
    Game::getInstance()->setGameMode(mode);
    ASSERT_TRUE(mode->createGameBoard(100, 256));
    std::unique_ptr<BackgroundParallax> background = BackgroundParallax::create();
    // A 64 x 64 picture: with scale y 2 it repeats twice up a board 256 cells high.
    background->addLayer("Backgrounds/Cavern_wall", "", 0.5f, 0, 0.0f, 0.5f, 2.0f, true, false);
    background->addLayer("Backgrounds/Cavern_wall.png", "", 0.5f, 1, 0.0f, 0.5f, 2.0f, false, false);
    background->addLayer("Backgrounds/Cavern_wall.png", "", 0.5f, 7, 0.0f, 0.5f, 2.0f, false, false);
    const BackgroundParallax::Layer& repeating = background->getLayer(0);
    EXPECT_FALSE(repeating.present && repeating.image != nullptr) << "a missing picture loads nothing";
    const BackgroundParallax::Layer& plain = background->getLayer(1);
    ASSERT_NE(plain.image, nullptr);
    EXPECT_FLOAT_EQ(plain.verticalTiles, 1.0f);
    // With a picture of 64 x 64, scale x 0.5 gives a height of 32 and scale y 2 a width of 128.
    EXPECT_FLOAT_EQ(plain.drawnHeight, 32.0f) << "scale x times the height";
    EXPECT_FLOAT_EQ(plain.drawnWidth, 128.0f) << "scale y times the width";
    // Fills slot 0 again, this time with a picture that exists. One tile is 64 * 2 = 128 cells
    // high, so a board of 256 takes two.
    background->addLayer("Backgrounds/Cavern_wall.png", "", 0.5f, 0, 0.0f, 0.5f, 2.0f, true, false);
    EXPECT_FLOAT_EQ(background->getLayer(0).verticalTiles, 2.0f);
    EXPECT_FLOAT_EQ(background->getLayer(0).drawnHeight, 256.0f);
    // Slot 3 being empty also shows that the index was not clamped to the last slot.
    EXPECT_FALSE(background->getLayer(3).present) << "index 7 is ignored";
    // Taken down in reverse: the background goes before the mode whose board it was sized from,
    // and the host goes last.
    background.reset();
    Game::getInstance()->destroyGameMode();
    RenderHost::install(nullptr);
}

} // namespace
