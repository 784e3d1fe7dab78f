// The passes that work on the drawn picture, seen as a player sees them: light rays in water, waves
// and heat shimmer, the sun's god rays and its glow kept off what stands before it, point sprites
// and the mini-map; and which of them the player's settings switch off. Drawn off-screen (EGL); every test skips where
// this machine cannot draw. Pictures go to build/screenshots/ScreenPasses/.

#include "support/RenderLayerFixture.h"

#include <cmath>
#include <functional>

#include "render/LightCounter.h"
#include "render/passes/LensFlarePass.h"
#include "render/passes/LightingPass.h"
#include "render/passes/LightScatteringPass.h"
#include "render/passes/ParticleSystemPass.h"
#include "render/passes/WaterPass.h"
#include "render/passes/WavesPass.h"
#include "world/TemperatureBehaviour.h"

using testsupport::Pixel;

namespace {

// Works by drawing a scene twice with one thing changed and comparing the pixels read back; a few
// tests check a pass's own numbers instead. A test opens the view first, then has buildWorld make
// the mode and its board, and only then adds the render layer, whose public switches and phases it
// sets by hand. Many tests pause the mode, so that between two pictures nothing moves but what the
// test itself changed. Rectangles are given in board cells and go through the mode's camera to
// become window pixels, which the comparison helpers reduce to a count, a sum or a mean.
const char* const kSuite = "ScreenPasses";

// Adds the red, green and blue distances into one number: (10, 20, 30) against (13, 18, 30) gives
// 3 + 2 + 0 = 5. Thresholds in the tests are on this summed scale, not per channel.
int difference(const Pixel& a, const Pixel& b)
{
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// How many pixels of two pictures differ by more than a rounding step, and by how much in all.
struct Change {
    // Counts only pixels above the rounding threshold, while total also takes in the small
    // differences below it. A picture shifted by 2 in every channel therefore has pixels 0 but a
    // total of 6 for each pixel.
    int pixels = 0;
    long total = 0;
};
// Pixels are paired by index, so both lists must come from the same rectangle at the same view
// size. If the lengths differ, only the shorter length is compared.
Change compare(const std::vector<Pixel>& a, const std::vector<Pixel>& b)
{
    Change change;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        const int d = difference(a[i], b[i]);
        // A sum of exactly 6, such as 2 levels in each channel, still counts as unchanged; 7 is
        // the first that counts.
        if (d > 6) ++change.pixels;
        change.total += d;
    }
    return change;
}

// The mean of red + green + blue per pixel, so white is 765 and not 255, and a rise of 30 means
// about 10 levels in each channel. The division drops the fraction, and an empty list gives 0
// instead of dividing by zero.
int brightness(const std::vector<Pixel>& pixels)
{
    long sum = 0;
    for (const Pixel& p : pixels) sum += p.r + p.g + p.b;
    return pixels.empty() ? 0 : int(sum / long(pixels.size()));
}

// The game's host with a mini-map widget on screen.
class MiniMapHost : public RenderHost {
public:
    // Board and camera are looked up through the current mode at each call, so the host keeps no
    // pointer to a mode that may be replaced. A current mode has to exist whenever these are
    // called.
    GameBoard* getBoard() const override { return Game::getCurrentMode()->getBoard(); }
    KRVCamera* getCamera() const override { return Game::getCurrentMode()->getCamera(); }
    bool isMiniMapShown() const override { return shown; }
    MiniMapArea getMiniMapArea() const override { return area; }
    MiniMapArea area;
    bool shown = true;
};

class ScreenPasses : public testsupport::RenderLayerTest {
protected:
    void TearDown() override
    {
        // The group source is static and outlives the test, while the function installed by the
        // sprite test refers to that test's local variables. It is cleared before the base class
        // tears down, so nothing drawn later can call it.
        ParticleSystemPass::setGroupSource(nullptr);
        RenderLayerTest::TearDown();
    }

    // Sand heaped around column 45; a stone basin from column 95 to 150 filled with water unless
    // dry.
    void buildWorld(const std::string& background, bool withWater = true)
    {
        // The background files have to be in storage before makeMode is given the name.
        if (!background.empty()) copyBackgroundsToStorage();
        makeMode(background);
        ParticleGrid* grid = mode->getBoard()->getGrid();
        for (uint32_t y = 0; y < 24; ++y) {
            // The heap narrows by one cell on each side per row: row 0 spans columns 15 to 75, row
            // 23 has half = 7 and spans 38 to 52. With 24 rows half stays between 7 and 30, so the
            // unsigned 45 - half cannot wrap.
            const uint32_t half = 30 - y;
            for (uint32_t x = 45 - half; x <= 45 + half; ++x) grid->addParticle(x, y, "Sand");
        }
        // The walls are 18 rows high and the water fills rows 1 to 14, which leaves three rows of
        // wall above the surface to hold it in.
        for (uint32_t y = 0; y < 18; ++y) {
            grid->addParticle(95, y, "Stone");
            grid->addParticle(150, y, "Stone");
        }
        for (uint32_t x = 95; x <= 150; ++x) grid->addParticle(x, 0, "Stone");
        if (withWater) {
            for (uint32_t y = 1; y < 15; ++y)
                for (uint32_t x = 96; x < 150; ++x) grid->addParticle(x, y, "Water");
        }
    }

    // Window pixels of the cells from (x0, y0) to (x1, y1), inclusive.
    std::vector<Pixel> cells(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) const
    {
        // The lower left corner of the first cell and, through the + 1 below, the far corner of
        // the last one. cells(100, 2, 145, 13) thus covers 46 x 12 cells. The size is held to at
        // least one pixel, so a very small scale still reads something.
        const cocos2d::Vec2 a = mode->getCamera()->worldToScreen(cocos2d::Vec2(float(x0), float(y0)));
        const cocos2d::Vec2 b = mode->getCamera()->worldToScreen(cocos2d::Vec2(float(x1 + 1), float(y1 + 1)));
        return read(int(a.x), int(a.y), std::max(1, int(b.x - a.x)), std::max(1, int(b.y - a.y)));
    }
    std::vector<Pixel> wholeFrame() const { return read(0, 0, width, height); }
};

// Draws the same paused scene at phase 0 and at phase 0.5 and compares a patch of water and a
// patch of sand. The sand is the control: it shows that the change comes from the water pass and
// not from the whole picture shifting.
TEST_F(ScreenPasses, RaysMoveThroughWaterWithThePhase)
{
    if (!openView("egl")) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    buildWorld("");
    GameRender* layer = addRenderLayer();
    ASSERT_NE(layer, nullptr);
    layer->texturedAreas = 1;
    mode->pause(); // the phase stands still while paused

    layer->waterPass->waterPhase = 0.0f;
    drawFrame();
    // The pool patch stays clear of the basin's walls and of the water's top row. The sand patch
    // fits inside the heap: at its highest row, 15, the heap still spans columns 30 to 60.
    const std::vector<Pixel> pool0 = cells(100, 2, 145, 13);
    const std::vector<Pixel> sand0 = cells(30, 2, 55, 15);
    saveScreenshot("water-phase-0", kSuite);
    EXPECT_EQ(layer->waterPass->waterPhase, 0.0f) << "paused";

    layer->waterPass->waterPhase = 0.5f;
    drawFrame();
    saveScreenshot("water-phase-half", kSuite);
    const Change pool = compare(pool0, cells(100, 2, 145, 13));
    // At least a quarter of the patch must change visibly, so a few flickering pixels are not
    // enough.
    EXPECT_GT(pool.pixels, int(pool0.size()) / 4) << "the rays are strongest half way";
    EXPECT_GT(brightness(cells(100, 2, 145, 13)), brightness(pool0)) << "and brighten the water";
    EXPECT_EQ(compare(sand0, cells(30, 2, 55, 15)).pixels, 0) << "sand has no rays";

    // Playing, the phase moves on at a quarter turn a second.
    mode->resume();
    layer->waterPass->waterPhase = 0.0f;
    // Thirty steps of a thirtieth of a second make one second, hence 0.25. The tolerance takes up
    // the rounding of the added floats.
    step(30, 1.0f / 30.0f);
    EXPECT_NEAR(layer->waterPass->waterPhase, 0.25f, 0.01f);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// The basin is left dry, so heat is the only thing that can make the waves pass move the picture.
// One reference without distortion is compared with a frame just below the threshold and one
// exactly on it.
TEST_F(ScreenPasses, WavesLeaveADryColdSceneAloneAndShimmerWhenVeryHot)
{
    if (!openView("egl")) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    buildWorld("Meadow", false);
    GameRender* layer = addRenderLayer();
    ASSERT_NE(layer, nullptr);
    mode->pause();
    step(2);
    TemperatureBehaviour* temperature = mode->getBoard()->getTemperature();
    ASSERT_NE(temperature, nullptr);
    // The threshold is taken from the pass and checked against the board's tweak, so the
    // temperatures below follow the tweak if it is changed.
    const float veryHot = layer->wavesPass->heatShimmerTemp;
    EXPECT_EQ(veryHot, mode->getBoard()->getTweaks().getValue(StringHash("Very Hot Temp")));

    layer->distortionEnabled = 0;
    drawFrame();
    const std::vector<Pixel> plain = wholeFrame();
    saveScreenshot("waves-off", kSuite);

    layer->distortionEnabled = 1;
    // Set once for both temperatures; the mode is paused, so the cold and the hot frame differ
    // only in room temperature.
    layer->wavesPass->heatPhase = 0.3f;
    // One degree below the threshold gives a shimmer of exactly 0; the threshold itself, set
    // further down, already gives the full 1. The limit is therefore inclusive.
    temperature->roomTemp = veryHot - 1.0f;
    drawFrame();
    EXPECT_EQ(layer->wavesPass->shimmerFor(*layer), 0.0f);
    const Change cold = compare(plain, wholeFrame());
    EXPECT_EQ(cold.pixels, 0) << "no liquid and not very hot: the waves pass changes nothing";

    temperature->roomTemp = veryHot;
    drawFrame();
    saveScreenshot("waves-heat-shimmer", kSuite);
    EXPECT_EQ(layer->wavesPass->shimmerFor(*layer), 1.0f);
    const Change hot = compare(plain, wholeFrame());
    EXPECT_GT(hot.pixels, 100) << "the heat shimmer moves edges of the picture";
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(ScreenPasses, WavesMoveThePictureInsideWater)
{
    if (!openView("egl")) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    buildWorld("Meadow");
    GameRender* layer = addRenderLayer();
    ASSERT_NE(layer, nullptr);
    mode->pause();
    // Kept one degree below the shimmer's threshold, so that any movement in the picture comes
    // from the water and not from heat.
    mode->getBoard()->getTemperature()->roomTemp = layer->wavesPass->heatShimmerTemp - 1.0f;
    step(2);
    layer->distortionEnabled = 0;
    drawFrame();
    const std::vector<Pixel> pool = cells(96, 1, 149, 14);
    const std::vector<Pixel> sand = cells(30, 2, 55, 15);
    layer->distortionEnabled = 1;
    layer->wavesPass->wavePhase = 0.35f;
    drawFrame();
    saveScreenshot("waves-in-water", kSuite);
    // Tests the total and not the pixel count: ripples inside evenly coloured water may change
    // each pixel by less than the rounding threshold. The sand is held to the pixel count, where
    // such small steps are allowed.
    EXPECT_GT(compare(pool, cells(96, 1, 149, 14)).total, 0) << "water ripples";
    EXPECT_EQ(compare(sand, cells(30, 2, 55, 15)).pixels, 0) << "sand stays put";
}

TEST_F(ScreenPasses, GodRaysBrightenTheSkyNearTheSun)
{
    if (!openView("egl")) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    // The view size is set before the mode and the layer are built, and the pixel offsets around
    // the sun below are chosen for it.
    width = 480;
    height = 270;
    buildWorld("Meadow");
    GameRender* layer = addRenderLayer();
    ASSERT_NE(layer, nullptr);
    mode->pause();
    step(2);

    // At noon the sun stands above the camera, three tenths of the view up.
    const cocos2d::Vec3 sun = layer->lightScatteringPass->skyLightPosition(*layer);
    EXPECT_TRUE(layer->lightScatteringPass->isDay);
    KRVCamera* camera = mode->getCamera();
    // The light position is relative to the camera's target, so the target is added before the
    // point is taken through world to window pixels.
    const cocos2d::Vec2 at =
        camera->worldToScreen(camera->cameraToWorld(cocos2d::Vec2(sun.x, sun.y) + camera->getTarget()));
    // A patch of 40 x 30 pixels to the lower left of the sun, from 60 to 21 pixels left and 50 to
    // 21 below its middle. Leaving out the middle makes the reading depend on the rays and not on
    // the disc.
    auto aroundTheSun = [&] { return read(int(at.x) - 60, int(at.y) - 50, 40, 30); };

    layer->scatteringEnabled = 0;
    drawFrame();
    saveScreenshot("scattering-off", kSuite);
    const int without = brightness(aroundTheSun());

    layer->scatteringEnabled = 1;
    // The intensity is a fade that the pass moves by itself, so it is set to full here instead of
    // stepping frames until it gets there.
    layer->lightScatteringPass->scatterIntensity = 1.0f;
    drawFrame();
    saveScreenshot("scattering-on", kSuite);
    const int with = brightness(aroundTheSun());
    EXPECT_GT(with, without + 10) << "rays of light around the sun";
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Feeds the pass two sprites through the group source and ages them between frames. A column
// midway between them serves as the picture without a sprite.
TEST_F(ScreenPasses, PointSpritesShowWhereSpawnedAndFadeWithAge)
{
    if (!openView("egl")) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    buildWorld("", false);
    GameRender* layer = addRenderLayer();
    ASSERT_NE(layer, nullptr);
    mode->pause();

    // A plain white sheet of one frame; the sprites tint it.
    std::unique_ptr<DataTexture> sheet = DataTexture::create(4, 4);
    sheet->fill(DataTexture::rgba(255, 255, 255, 255));
    sheet->upload();
    // The group source captures this by reference, so assigning a new age before drawFrame is
    // enough to age both sprites; the source need not be set again.
    float age = 0.0f;
    ParticleSystemPass::setGroupSource([&](GameBoard&, std::vector<ParticleSystemPass::SpriteGroup>& groups) {
        ParticleSystemPass::SpriteGroup group;
        group.texture = sheet->getTexture()->getName();
        group.look.alphaStart = 1.0f;
        group.look.alphaEnd = 0.0f;
        for (float x : {30.5f, 70.5f}) {
            passvalues::SpriteState sprite;
            sprite.x = x;
            sprite.y = 60.5f;
            sprite.age = age;
            // With a lifetime of 1 the age is also the share of life used up: 0.5 is half way from
            // alphaStart to alphaEnd, 0.95 is nearly at the end.
            sprite.lifetime = 1.0f;
            sprite.size = 6.0f;
            sprite.startRed = 1.0f;
            sprite.startGreen = sprite.startBlue = 0.1f;
            sprite.endRed = 1.0f;
            sprite.endGreen = sprite.endBlue = 0.1f;
            group.sprites.push_back(sprite);
        }
        groups.push_back(group);
    });

    drawFrame();
    saveScreenshot("point-sprites-new", kSuite);
    for (uint32_t x : {30u, 70u}) {
        const Pixel p = cellPixel(x, 60);
        EXPECT_GT(p.r, 200) << "a red sprite at " << x << ": " << p;
        EXPECT_LT(p.g, 80) << p;
    }
    // The bare background at the sprites' height. It is used again below to judge whether the old
    // sprite is almost gone.
    const Pixel between = cellPixel(50, 60);
    EXPECT_LT(between.r, 120) << "nothing between the sprites: " << between;

    age = 0.5f;
    drawFrame();
    const Pixel half = cellPixel(30, 60);
    age = 0.95f;
    drawFrame();
    saveScreenshot("point-sprites-old", kSuite);
    const Pixel old = cellPixel(30, 60);
    // Red minus green measures the sprite's tint apart from how bright the background is. The tint
    // must drop by more than 40 between half age and old age.
    EXPECT_GT(half.r - half.g, old.r - old.g + 40) << "fading: " << half << " then " << old;
    EXPECT_LT(difference(old, between), 40) << "almost gone: " << old;
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// The vertex array only grows, to the largest group drawn; the buffer takes each group's size.
TEST_F(ScreenPasses, PointSpriteStorageGrowsToTheLargestGroup)
{
    if (!openView("egl")) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    buildWorld("", false);
    GameRender* layer = addRenderLayer();
    ASSERT_NE(layer, nullptr);
    ParticleSystemPass& pass = *layer->particleSystemPass;
    EXPECT_EQ(pass.getVertexCapacity(), ParticleSystemPass::FIRST_CAPACITY);
    std::vector<ParticleSystemPass::SpriteGroup> groups(1);
    groups[0].sprites.resize(1500);
    // drawGroups is called directly here and not as part of a frame, so the scene's framebuffer
    // has to be bound by hand first.
    glBindFramebuffer(GL_FRAMEBUFFER, layer->sceneFramebuffer);
    pass.drawGroups(*layer, groups);
    EXPECT_EQ(pass.getVertexCapacity(), 1500u);
    EXPECT_EQ(pass.getBufferVertexCount(), 1500u);
    // Shrinking from 1500 to 10 sprites shows the two sizes parting: the vertex array keeps room
    // for 1500, while the buffer holds 10.
    groups[0].sprites.resize(10);
    pass.drawGroups(*layer, groups);
    EXPECT_EQ(pass.getVertexCapacity(), 1500u);
    EXPECT_EQ(pass.getBufferVertexCount(), 10u);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(ScreenPasses, TheMiniMapShowsTheBoardInItsWidget)
{
    if (!openView("egl")) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    buildWorld("", false);
    // Static because RenderHost keeps using the installed address after this function returns. Its
    // fields also outlive the test, so area and shown are set explicitly before it is installed.
    static MiniMapHost host;
    host.area = {300.0f, 150.0f, 120.0f, 120.0f};
    // Hidden for the first frame, which gives the reference picture; the second frame differs only
    // in the map being shown.
    host.shown = false;
    RenderHost::install(&host);
    GameRender* layer = addRenderLayer();
    ASSERT_NE(layer, nullptr);
    // The map shows the cells' own colours; without sunlight the sand buried in the pile shows
    // its own colour on the board too.
    layer->lightingPass->lightsOn = false;
    drawFrame();
    const std::vector<Pixel> without = wholeFrame();
    host.shown = true;
    drawFrame();
    saveScreenshot("mini-map", kSuite);
    const std::vector<Pixel> with = wholeFrame();

    // The 160 x 90 board fills the widget's width: 120 x 67.5 around (300, 150).
    const float left = 240.0f;
    // The map is centred on the widget: 150 - 33.75 = 116.25. With 0.75 pixels to a cell, board
    // point (45.5, 6.5) lands at x = 240 + 34.1 and y = 116.25 + 4.9, which is pixel (274, 121).
    const float bottom = 150.0f - 67.5f / 2.0f;
    const float cell = 120.0f / 160.0f;
    auto mapPixel = [&](float x, float y) { return pixel(int(left + x * cell), int(bottom + y * cell)); };
    const Pixel sandOnMap = mapPixel(45.5f, 6.5f);
    const Pixel sandOnBoard = cellPixel(45, 6);
    EXPECT_LT(difference(sandOnMap, sandOnBoard), 60) << "sand on the map " << sandOnMap << " / " << sandOnBoard;
    // Column 80 lies between the heap, which ends at 75, and the basin, which begins at 95, and
    // row 60 is far above both.
    const Pixel emptyOnMap = mapPixel(80.5f, 60.5f);
    EXPECT_GT(difference(emptyOnMap, sandOnMap), 120) << "empty cells are not sand: " << emptyOnMap;

    // Only the quad changed: inside it most pixels differ, outside none.
    int inside = 0, insideChanged = 0, outsideChanged = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const size_t i = size_t(y) * size_t(width) + size_t(x);
            // Pixels on the map's border count neither as inside nor as outside, because its edges
            // fall on fractions such as 116.25 and 183.75. Inside runs over x 241 to 358 and y 117
            // to 181; outside begins below 115 and above 184.
            const bool in = x >= 241 && x < 359 && y >= int(bottom) + 1 && y < int(bottom + 67.5f) - 1;
            const bool out = x < 239 || x > 361 || y < int(bottom) - 1 || y > int(bottom + 67.5f) + 1;
            const bool changed = difference(without[i], with[i]) > 6;
            if (in) {
                ++inside;
                insideChanged += changed ? 1 : 0;
            } else if (out) {
                outsideChanged += changed ? 1 : 0;
            }
        }
    }
    EXPECT_GT(insideChanged, inside / 3);
    EXPECT_EQ(outsideChanged, 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// The player's settings switch the optional passes; a switched-off pass does not run, so its phase
// or fade stands still.
TEST_F(ScreenPasses, SettingsSwitchTheOptionalPasses)
{
    if (!openView("egl")) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    buildWorld("Meadow");
    GameRender* layer = addRenderLayer();
    ASSERT_NE(layer, nullptr);
    mode->getBoard()->getClock().setHour(15); // the flare fades out away from noon

    // Pairs a configuration key with a function that reads the value its pass moves while it runs.
    // Reading through a function gives the current value each time and not a copy from when the
    // table was built.
    struct Case {
        const char* key;
        std::function<float()> state;
    };
    const Case cases[] = {
        {"textured-areas", [&] { return layer->waterPass->waterPhase; }},
        {"imageSpaceDistortion-enabled", [&] { return layer->wavesPass->wavePhase; }},
        {"scattering-enabled", [&] { return layer->lightScatteringPass->scatterIntensity; }},
        {"lensflares-enabled", [&] { return layer->lensFlarePass->flareIntensity; }},
    };
    // Only writes the value into the configuration. The layer takes it over when
    // CONFIGURATION_EVENT is sent, so each change has to be followed by that event.
    auto set = [&](const char* key, int value) {
        ConfigManager::get("rendering-user")->addNodeToObject(key, qz::tools::JSONNode::newNumber(value));
    };
    for (const Case& c : cases) set(c.key, 0);
    set("background", 1);
    qz::tools::GlobalNotifier::getInstance().sendEvent(GameRender::CONFIGURATION_EVENT);
    // Passes are switched on one after the other and stay on: while one case is checked, those
    // before it run and those after it are still off. The mode is not paused, since the phases
    // must be free to move.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const float before = c.state();
        step(3);
        // Exact equality is right for a float here, because a pass that does not run never writes
        // its value.
        EXPECT_EQ(c.state(), before) << "off";
        set(c.key, 1);
        qz::tools::GlobalNotifier::getInstance().sendEvent(GameRender::CONFIGURATION_EVENT);
        step(3);
        EXPECT_NE(c.state(), before) << "on";
    }
}

TEST_F(ScreenPasses, LightCountersReadTheMaskOfTheLayerDrawingTheirBoard)
{
    if (!openView("egl")) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    buildWorld("");
    GameRender* layer = addRenderLayer();
    ASSERT_NE(layer, nullptr);
    LightCounter counter;
    ASSERT_EQ(counter.getSampler(), LightCounter::Sampler::Mask);
    // With the whole mask dark, the two cells set next are the only light the counter can find.
    layer->lightMask->fill(0);
    layer->lightMask->at(0, 70) = 90;
    layer->lightMask->at(1, 70) = 30;
    EXPECT_EQ(counter.getLight(*mode->getBoard(), Vec2f{0.5f, 70.5f}), 90);
    // Three columns around column 0 would be -1, 0 and 1. Column -1 is off the board and is left
    // out of the divisor too: (90 + 30) / 2 = 60, where dividing by three would give 40.
    counter.setSampleSize(3, 1);
    EXPECT_EQ(counter.getLight(*mode->getBoard(), Vec2f{0.5f, 70.5f}), 60) << "columns 0 and 1 only";

    // Another board is not drawn by this layer: its light comes from its columns.
    GameBoard other;
    ASSERT_TRUE(other.reset(8, 8));
    other.getClock().setHour(12);
    EXPECT_EQ(counter.getLight(other, Vec2f{2.0f, 2.0f}), 255);
}

} // namespace

// Builds a wall through the sun and compares glow off with glow on at two places: the wall's
// edges, which must stay dark, and the sky just beside them, which must brighten. The sky reading
// proves that the glow was drawn at all.
TEST_F(ScreenPasses, TheSunsGlowStaysOffAWallStandingBeforeIt)
{
    if (!openView("egl")) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    buildWorld("Meadow", false);
    GameRender* layer = addRenderLayer();
    ASSERT_NE(layer, nullptr);
    mode->pause();
    // God rays and lens flare also add light around the sun, so both are off and the glow is the
    // only thing that differs between the two frames.
    layer->scatteringEnabled = 0;
    layer->lensFlaresEnabled = 0;
    step(2);
    ASSERT_NE(layer->background, nullptr);
    ASSERT_EQ(layer->glowEnabled, 1) << "the game's configuration lets things glow";

    // A stone wall six cells wide from the ground to the top, through the sun's middle.
    const cocos2d::Vec2 sun = layer->background->getSunPosition() + mode->getCamera()->getTarget();
    // The sun's position is measured from the board's centre, so half the board's size turns it
    // into a cell index.
    const int sunX = int(std::lround(sun.x + float(boardWidth) / 2.0f));
    const int sunY = int(std::lround(sun.y + float(boardHeight) / 2.0f));
    // Keeps the wall and the patches read beside it on the board. They reach 17 columns and 4 rows
    // from the sun, and a negative cell would wrap when cast to unsigned.
    ASSERT_GT(sunX, 30);
    ASSERT_LT(sunX, int(boardWidth) - 30);
    ASSERT_GT(sunY, 30);
    ASSERT_LT(sunY, int(boardHeight) - 10);
    ParticleGrid* grid = mode->getBoard()->getGrid();
    for (uint32_t y = 0; y < boardHeight; ++y)
        for (int x = sunX - 3; x < sunX + 3; ++x) ASSERT_NE(grid->addParticle(uint32_t(x), y, "Stone"), nullptr);
    step(1);

    // The wall's edge cells at the sun's height, and the sky a little further out than the sun's
    // disc on either side of it.
    const auto wallEdge = [&] {
        // The wall covers columns sunX - 3 to sunX + 2; this takes the two outermost columns on
        // each side, where glow from the sky would spill over first. The result is the sum of two
        // means, so it can reach twice what brightness gives for one patch.
        return brightness(cells(uint32_t(sunX - 3), uint32_t(sunY - 4), uint32_t(sunX - 2), uint32_t(sunY + 4))) +
               brightness(cells(uint32_t(sunX + 1), uint32_t(sunY - 4), uint32_t(sunX + 2), uint32_t(sunY + 4)));
    };
    const auto skyBeside = [&] {
        return brightness(cells(uint32_t(sunX - 17), uint32_t(sunY - 2), uint32_t(sunX - 15), uint32_t(sunY + 2))) +
               brightness(cells(uint32_t(sunX + 15), uint32_t(sunY - 2), uint32_t(sunX + 17), uint32_t(sunY + 2)));
    };

    layer->glowEnabled = 0;
    drawFrame();
    saveScreenshot("wall-before-the-sun-glow-off", kSuite);
    const int wallWithout = wallEdge();
    const int skyWithout = skyBeside();

    layer->glowEnabled = 1;
    drawFrame();
    saveScreenshot("wall-before-the-sun-glow-on", kSuite);
    const int wallWith = wallEdge();
    const int skyWith = skyBeside();

    // The limit of 30 applies to the sum of the left and right patches, which comes to about 5
    // levels per channel on each side.
    EXPECT_GT(skyWith, skyWithout + 30) << "the sun's glow brightens the sky beside the wall";
    // Glow let through everywhere would brighten these cells by some 390; the edge pixels share
    // the half-size glow images' texels with the sky beside them, a few levels at most.
    EXPECT_LE(wallWith, wallWithout + 30) << "the wall's edge before the sun stays as dark as without glow";
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
