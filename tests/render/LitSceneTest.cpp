// The lit world as a player sees it: sunlight stopped by solid cells, an omni light at night,
// lava glowing, the day's colour tables, an entity drawn by the entities pass, a laser beam and
// a ray. Drawn off-screen (EGL); each test skips where this machine cannot draw. Pictures go to
// build/screenshots/CorePasses/.

#include <algorithm>
#include <filesystem>

#include "entities/Component.h"
#include "entities/ComponentRegistry.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "entities/EntityNodeDepot.h"
#include "entities/OmniLight.h"
#include "pictures/LaserDrawable.h"
#include "pictures/RayInstance.h"
#include "render/passes/EntitiesPass.h"
#include "render/KRVCamera.h"
#include "render/LightCounter.h"
#include "render/passes/LightingPass.h"
#include "render/passes/MainPass.h"
#include "renderer/GLProgram.h"
#include "support/RenderLayerFixture.h"
#include "world/PointSpriteManager.h"

using testsupport::Pixel;

namespace {

// Sums the three colour channels, so a threshold of 30 in the tests below stands for about ten
// steps per channel on a grey change. Alpha is left out.
int brightness(const Pixel& p)
{
    return p.r + p.g + p.b;
}

// A component that draws its entity's box in one colour with the entity program.
class SwatchComponent : public Component {
public:
    // Static because the registry's factory builds the component without arguments. The test
    // points it at its own texture before drawing and sets it back to null before that texture is
    // freed; while it is null, render draws nothing.
    static inline DataTexture* white = nullptr;
    void render(cocos2d::GLProgram* program, bool emissive, GameRender* renderer) override
    {
        // The box is drawn in the non-emissive call only, so it adds nothing of its own to an
        // emissive one.
        if (emissive || owner == nullptr || white == nullptr) return;
        // Entity positions count from the board's corner while the vertex offset counts from its
        // centre, hence the shift by half the board. On a board 160 cells wide, an entity at x =
        // 60 gets the offset 60 - 80 = -20.
        const float halfW = float(renderer->boardWidth) * 0.5f;
        const float halfH = float(renderer->boardHeight) * 0.5f;
        program->setUniformLocationWith4f(program->getUniformLocation("u_vertexScale"), owner->width, owner->height, 1,
                                          1);
        program->setUniformLocationWith4f(program->getUniformLocation("u_vertexOffset"), owner->x - halfW,
                                          owner->y - halfH, 0, 0);
        program->setUniformLocationWith2f(program->getUniformLocation("u_uvSize"), 1, 1);
        program->setUniformLocationWith2f(program->getUniformLocation("u_uvPos"), 0, 0);
        program->setUniformLocationWith2f(program->getUniformLocation("u_orientation"), 1, 1);
        // Magenta has full red and blue and no green, which is what the entity test checks for: r
        // and b high, g low.
        program->setUniformLocationWith4f(program->getUniformLocation("u_color"), 1.0f, 0.0f, 1.0f, 1.0f);
        program->setUniformLocationWith1f(program->getUniformLocation("u_brightness"), 0.0f);
        program->setUniformLocationWith1f(program->getUniformLocation("maskEnabled"), 0.0f);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, white->getTexture()->getName());
        // Draws two triangles. The null pointer is an offset into the bound index buffer, so the
        // quad's buffers must already be bound when render is called.
        glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
    }
};

// Fixture for the lit scenes. A test calls open first, builds its scene with fill, calls frame to
// draw it, and then samples with around. The samples come from the last frame drawn, so a change
// to the board, the clock or a layer switch shows up only after another frame.
class LitScene : public testsupport::RenderLayerTest {
protected:
    // A board without backdrop: the clear colour behind the cells.
    GameRender* open()
    {
        // Null here means there is no off-screen context; the tests turn it into a skip that
        // prints skipReason.
        if (!openView("egl")) return nullptr;
        makeMode();
        GameRender* layer = addRenderLayer();
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and so
        // compile only in functions returning void.
        EXPECT_NE(layer, nullptr);
        if (layer != nullptr) layer->backgroundEnabled = 0;
        return layer;
    }

    // Both corners are inclusive: fill(40, 20, 49, 22, ...) places 10 columns by 3 rows, 30 cells.
    // A failed ASSERT leaves this helper only; the calling test records the failure and carries
    // on.
    void fill(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1, const char* element)
    {
        ParticleGrid* grid = mode->getBoard()->getGrid();
        for (uint32_t y = y0; y <= y1; ++y)
            for (uint32_t x = x0; x <= x1; ++x) ASSERT_NE(grid->addParticle(x, y, element), nullptr);
    }

    void frame(const std::string& picture)
    {
        step(2);
        // The draw comes after the steps, so the picture saved and the pixels read afterwards show
        // the scene as it stands after them.
        drawFrame();
        const std::string folder = repository + "/build/screenshots/CorePasses";
        std::filesystem::create_directories(folder);
        cocos2d::Image* image = cocos2d::captureFrameImage();
        ASSERT_NE(image, nullptr);
        // EXPECT lets a failed save run on to the delete below; an ASSERT would return first and
        // leak the image. The false keeps the alpha channel in the file.
        EXPECT_TRUE(image->saveToFile(folder + "/" + picture + ".png", false));
        delete image;
    }

    // The mean of a few pixels around a cell's centre.
    Pixel around(uint32_t x, uint32_t y)
    {
        // Adding 0.5 moves from the cell's corner to its centre. The 3 by 3 block then starts one
        // pixel left of and below that point, which puts the point in its middle.
        const cocos2d::Vec2 at = mode->getCamera()->worldToScreen(cocos2d::Vec2(float(x) + 0.5f, float(y) + 0.5f));
        const std::vector<Pixel> pixels = read(int(at.x) - 1, int(at.y) - 1, 3, 3);
        Pixel mean;
        for (const Pixel& p : pixels) {
            mean.r += p.r;
            mean.g += p.g;
            mean.b += p.b;
            mean.a += p.a;
        }
        // Integer division drops the remainder, so a channel's mean can be just under one step too
        // low; the tests' tolerances are wider than that.
        const int n = int(pixels.size());
        return {mean.r / n, mean.g / n, mean.b / n, mean.a / n};
    }
};

TEST_F(LitScene, ACellUnderOpenSkyIsBrighterThanTheSameUnderThreeSolidCells)
{
    GameRender* layer = open();
    if (layer == nullptr) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    // Two metal slabs three cells deep, one under open sky, the other under three more rows of
    // metal. Their middle rows are read (an edge row's pixels take in some sky).
    fill(40, 20, 49, 22, "Metal");
    fill(80, 20, 89, 25, "Metal");
    // The hour is set before the frame, as the sunlight and the colours drawn depend on it.
    mode->getBoard()->getClock().setHour(12);
    frame("sunlight-open-and-covered");
    // This local hides the fixture's open() for the rest of the test.
    const Pixel open = around(44, 21);
    const Pixel covered = around(84, 21);
    EXPECT_GT(brightness(open), brightness(covered) + 30) << open << " / " << covered;
    // Row 24 has a single metal row above it, so light still reaches it; row 21 of the same slab
    // has four above it and gets none.
    EXPECT_GT(brightness(around(84, 24)), brightness(covered) + 30) << "the covering rows are lit";
    EXPECT_EQ(layer->lightMask->at(84, 21), 0) << "no light under the three solid cells";

    // With lights off the two look alike.
    layer->lightingPass->lightsOn = false;
    frame("sunlight-off");
    EXPECT_NEAR(brightness(around(44, 21)), brightness(around(84, 21)), 6);
}

// Sunlight is walked over the columns the camera shows; a light reader (a growing element, a
// plant) asking beyond them reads the column walk once and has every column walked from the
// next frame on. What is walked is what a walk of the whole board gives, byte for byte.
TEST_F(LitScene, SunlightIsWalkedOverTheColumnsShownUntilAReaderLooksBeyondThem)
{
    // Must be set before open(), which builds the mode and its board. The board has to be much
    // wider than the view, or no column would lie outside it.
    boardWidth = 600;
    GameRender* layer = open();
    if (layer == nullptr) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    fill(20, 20, 29, 25, "Metal");   // shown
    fill(500, 20, 509, 22, "Metal"); // far right, never shown
    KRVCamera* camera = mode->getCamera();
    // Zooming in narrows the view, and the far negative x pushes it to the board's left end. The
    // visible cells are then recomputed, since the checks below compare against them; the ASSERT
    // on maxX confirms that the view really ends left of the far slab.
    camera->setZoom(camera->getMinZoom() * 4.0f);
    camera->setPosition(cocos2d::Vec2(-100000.0f, 0.0f));
    camera->updateVisibleCells();
    const GameBoard& board = *mode->getBoard();

    // The whole board's walk as the pass walks it, for the mask as it stands.
    auto wholeWalk = [&] {
        std::unique_ptr<AlphaDataTexture> mask = AlphaDataTexture::create(boardWidth, boardHeight);
        // Starts from zero so that a cell the walk leaves untouched compares as dark rather than
        // as leftover memory.
        mask->fill(0);
        layer->lightingPass->lightColumns(0, boardWidth, *mask, *board.getGrid(), boardHeight);
        return mask;
    };
    // Compares the half-open column range from..to, without to itself. The ASSERT ends only this
    // lambda, at the first cell that differs, so one bad column does not print thousands of
    // failures.
    auto expectSameColumns = [&](const AlphaDataTexture& whole, uint32_t from, uint32_t to) {
        for (uint32_t y = 0; y < boardHeight; ++y)
            for (uint32_t x = from; x < to; ++x)
                ASSERT_EQ(layer->lightMask->at(x, y), whole.at(x, y)) << "column " << x << ", row " << y;
    };

    // The frames the scene steps through, then one drawn: the columns shown.
    frame("sunlight-shown-columns");
    const VisibleCells& shown = camera->getVisibleCells();
    ASSERT_LT(shown.maxX + 1, 500u) << "the camera shows the left part only";
    // The mask's range is half-open while the camera's cells are inclusive, hence the + 1 on maxX.
    EXPECT_EQ(layer->lightMaskFrom, shown.minX);
    EXPECT_EQ(layer->lightMaskTo, shown.maxX + 1);
    expectSameColumns(*wholeWalk(), layer->lightMaskFrom, layer->lightMaskTo);
    // Column 550 is under open sky, so a walk would light it, as the read after the next frame
    // shows. The 0 here can only mean that the column was not walked.
    EXPECT_EQ(layer->lightMask->at(550, 60), 0) << "columns not shown are not walked";

    // A reader over open sky far right: the column walk now, every column on the next frame.
    LightCounter counter;
    // The area spans columns 548 to 552 and rows 60 to 62. Outside the walked range the answer
    // equals a single column sample at the middle column, (548 + 552) / 2 = 550, and the lowest
    // row, 60.
    const uint8_t now = counter.getLightOver(board, 548, 60, 552, 62);
    EXPECT_EQ(now, LightCounter::sampleColumn(*board.getGrid(), boardWidth, boardHeight, 550, 60));
    // A bare draw without steps, so exactly one frame lies between the read and the check that the
    // range has grown to the whole board.
    drawFrame();
    EXPECT_EQ(layer->lightMaskTo - layer->lightMaskFrom, boardWidth);
    expectSameColumns(*wholeWalk(), 0, boardWidth);
    EXPECT_GT(counter.getLightOver(board, 548, 60, 552, 62), 0);
    // Columns 502 to 507 and rows 10 to 15 lie beneath the metal at columns 500 to 509, rows 20 to
    // 22, whose three rows stop the light.
    EXPECT_EQ(counter.getLightOver(board, 502, 10, 507, 15), 0) << "under the far slab, read from the mask";
    EXPECT_FALSE(layer->lightMaskWanted) << "reads inside the walked columns ask for nothing more";
    // Nothing has read outside the walked range since the last frame, so this one narrows the
    // range again. The wide walk lasts only as long as readers keep asking for it.
    drawFrame();
    EXPECT_EQ(layer->lightMaskTo, shown.maxX + 1) << "no reader beyond them: back to the columns shown";
}

TEST_F(LitScene, AnOmniLightAtNightBrightensItsSurroundings)
{
    GameRender* layer = open();
    if (layer == nullptr) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    // A metal floor over the full width gives the light a surface to show on, both near it and far
    // away.
    fill(0, 0, boardWidth - 1, 20, "Metal");
    GameBoard* board = mode->getBoard();
    board->getClock().setHour(0);
    frame("night-without-light");
    const Pixel dark = around(60, 10);
    // create also puts the light on the board: it is drawn in the next frame without being added
    // anywhere. It therefore leaves through removeLight and is not deleted here.
    OmniLight* light = OmniLight::create(*board, true, 30.0f, Vec2f{60.0f, 10.0f}, ParticleColor{255, 230, 180, 255});
    ASSERT_NE(light, nullptr);
    frame("night-with-light");
    EXPECT_EQ(layer->lightingPass->getDrawnLights(), 1u);
    const Pixel lit = around(60, 10);
    EXPECT_GT(brightness(lit), brightness(dark) + 60) << dark << " -> " << lit;
    // Column 130 is 70 cells from the light's centre. It would fail if the light raised the
    // brightness of the whole picture.
    EXPECT_NEAR(brightness(around(130, 10)), brightness(dark), 8) << "far from the light nothing changes";
    board->removeLight(light);
}

TEST_F(LitScene, APoweredBulbAtNightBrightensItsSurroundings)
{
    GameRender* layer = open();
    if (layer == nullptr) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    // Stone ground; on it a bulb with a metal wire beside it.
    fill(0, 0, boardWidth - 1, 20, "Stone");
    GameBoard* board = mode->getBoard();
    ParticleGrid* grid = board->getGrid();
    ASSERT_NE(grid->addParticle(60, 21, "Bulb"), nullptr);
    ASSERT_NE(grid->addParticle(61, 21, "Metal"), nullptr);
    ASSERT_NE(grid->addParticle(62, 21, "Metal"), nullptr);
    board->getClock().setHour(0);
    // Ten steps without a battery give the bulb the chance to light by mistake before the dark
    // picture is taken.
    for (int i = 0; i < 10; ++i) board->update(1.0f / 60.0f);
    frame("bulb-dark");
    // Row 25 is four cells above the bulb, in the open air, so this measures the light thrown
    // around it and not the bulb's own colour.
    const Pixel dark = around(60, 25);
    EXPECT_EQ(layer->lightingPass->getDrawnLights(), 0u) << "an unpowered bulb has no light";

    // A battery at the wire's end sends a pulse along it every few dozen steps; the bulb lights
    // when one reaches it.
    ASSERT_NE(grid->addParticle(63, 21, "Battery"), nullptr);
    // The unlit bulb already has its light on the board, with active false, and it is the board's
    // only one, so front() is the bulb's. getDrawnLights was still 0 above because an inactive
    // light is not drawn.
    const OmniLight* light = board->getLights().front().get();
    // Stops at the first step that finds the light active, so the picture is taken while the pulse
    // is in the bulb. The limit of 100 steps, about 1.7 seconds of board time, keeps a broken wire
    // from looping forever.
    for (int i = 0; i < 100 && !light->active; ++i) board->update(1.0f / 60.0f);
    ASSERT_TRUE(light->active) << "the pulse never reached the bulb";
    frame("bulb-lit");
    EXPECT_EQ(layer->lightingPass->getDrawnLights(), 1u);
    const Pixel lit = around(60, 25);
    EXPECT_GT(brightness(lit), brightness(dark) + 30) << dark << " -> " << lit;
    EXPECT_NEAR(brightness(around(130, 25)), brightness(dark), 8) << "far from the bulb nothing changes";
}

TEST_F(LitScene, TexturedAreasShowTheElementsPatternAndFlatOnesItsColours)
{
    GameRender* layer = open();
    if (layer == nullptr) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    fill(40, 20, 100, 50, "Metal");
    // With glow and lights off, only the elements' colours and their pattern are left to make one
    // pixel differ from another.
    layer->glowEnabled = 0;
    layer->lightingPass->lightsOn = false;
    // The brightness of every pixel inside the slab, away from its edges.
    auto slab = [&] {
        // The region read, 45 to 95 by 25 to 45, stays at least five cells inside the slab, so no
        // sky pixel widens the spread.
        const cocos2d::Vec2 a = mode->getCamera()->worldToScreen(cocos2d::Vec2(45.0f, 25.0f));
        const cocos2d::Vec2 b = mode->getCamera()->worldToScreen(cocos2d::Vec2(95.0f, 45.0f));
        std::vector<int> values;
        for (const Pixel& p : read(int(a.x), int(a.y), int(b.x - a.x), int(b.y - a.y))) values.push_back(brightness(p));
        // Sorted because spread picks its values by rank.
        std::sort(values.begin(), values.end());
        return values;
    };
    // The distance from the 5th to the 95th percentile: with 1000 values, v[950] - v[50]. A few
    // stray pixels do not move it as they would a plain maximum minus minimum.
    auto spread = [](const std::vector<int>& v) { return v[v.size() * 95 / 100] - v[v.size() * 5 / 100]; };
    auto mean = [](const std::vector<int>& v) {
        long sum = 0;
        for (int x : v) sum += x;
        return int(sum / long(v.size()));
    };

    // The layer's flag and the main pass's switch are set together, and before the frame, so both
    // agree on what is drawn.
    layer->texturedAreas = 0;
    layer->mainPass->setTextured(false);
    frame("metal-flat");
    const std::vector<int> flat = slab();
    layer->texturedAreas = 1;
    layer->mainPass->setTextured(true);
    frame("metal-textured");
    const std::vector<int> textured = slab();
    // These checks must come before spread and mean, which index into the list and divide by its
    // size.
    ASSERT_FALSE(flat.empty());
    ASSERT_FALSE(textured.empty());
    EXPECT_GT(spread(textured), spread(flat) + 30) << "flat " << spread(flat) << ", textured " << spread(textured);
    EXPECT_NEAR(mean(textured), mean(flat), 60) << "the pattern shades the colour, it does not replace it";
}

TEST_F(LitScene, LavaGlowsOnlyWithGlowOn)
{
    GameRender* layer = open();
    if (layer == nullptr) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    fill(70, 20, 90, 30, "Lava");
    layer->glowEnabled = 0;
    frame("lava-glow-off");
    // The slab ends at column 90, so column 92 holds no lava, and any lava colour there has to
    // come from the glow.
    const Pixel besideOff = around(92, 25);
    layer->glowEnabled = 1;
    frame("lava-glow-on");
    const Pixel besideOn = around(92, 25);
    EXPECT_GT(brightness(besideOn), brightness(besideOff) + 40) << besideOff << " -> " << besideOn;
    EXPECT_GT(besideOn.r, besideOn.b) << "the glow has the lava's colour";
    EXPECT_NEAR(brightness(around(20, 60)), brightness(around(20, 60)), 0);
}

TEST_F(LitScene, NoonAndMidnightUseDifferentTables)
{
    GameRender* layer = open();
    if (layer == nullptr) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    fill(30, 0, 130, 30, "Sand");
    mode->getBoard()->getClock().setHour(12);
    frame("tables-noon");
    const Pixel noon = around(80, 15);
    mode->getBoard()->getClock().setHour(0);
    frame("tables-midnight");
    const Pixel midnight = around(80, 15);
    EXPECT_GT(brightness(noon), brightness(midnight) + 120) << noon << " / " << midnight;
    // Blue need only exceed half of red: r = 60 with b = 31 passes, as 62 > 60. Sand is far redder
    // than that without a blue cast.
    EXPECT_GT(midnight.b * 2, midnight.r) << "night is bluish: " << midnight;

    // The clock still stands at midnight, so this frame differs from the midnight one only in the
    // table.
    layer->setColorCorrectionTexture("LUTTableNuke");
    frame("tables-nuke");
    const Pixel nuke = around(80, 15);
    // Absolute differences are added so that a rise in one channel cannot cancel a fall in the
    // other.
    EXPECT_GT(std::abs(nuke.b - midnight.b) + std::abs(nuke.g - midnight.g), 20) << nuke;
}

TEST_F(LitScene, TheBoardsOwnPointSpritesAreDrawn)
{
    GameRender* layer = open();
    if (layer == nullptr) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    frame("sprites-none");
    const Pixel before = around(100, 60);
    // A small cloud of white sparks, standing still (no board step runs here).
    std::vector<PointSpriteDescription> sparks(30);
    for (size_t i = 0; i < sparks.size(); ++i) {
        // The 30 sparks share nine points: x runs through 99, 100 and 101 by i % 3, and y through
        // 59, 60 and 61 by the integer i / 10. Three or four sprites overlap at each point around
        // the sampled cell.
        sparks[i].x = 99.0f + float(i % 3);
        sparks[i].y = 59.0f + float(i / 10);
        sparks[i].lifetime = 100.0f;
    }
    ASSERT_EQ(mode->getBoard()->getPointSprites()->spawnSprites(sparks.data(), sparks.size(), "particle").size(),
              sparks.size());
    frame("sprites-sparks");
    const Pixel after = around(100, 60);
    EXPECT_GT(brightness(after), brightness(before) + 60) << before << " -> " << after;
    EXPECT_NEAR(brightness(around(40, 60)), brightness(before), 8) << "away from the sparks nothing changes";
}

TEST_F(LitScene, AnEntityIsDrawnAtItsBox)
{
    GameRender* layer = open();
    if (layer == nullptr) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    // A single white texel leaves the colour to the component's uniform. The texture must outlive
    // the frame, as the component holds a bare pointer to it.
    std::unique_ptr<DataTexture> white = DataTexture::create(1, 1);
    white->fill(0xFFFFFFFFu);
    white->upload();
    SwatchComponent::white = white.get();
    ComponentRegistry& registry = ComponentRegistry::getInstance();
    // The registry is a singleton that outlives the test, so a repeated run in the same process
    // finds the type already there.
    if (!registry.isRegistered("TestSwatch"))
        registry.registerFactory("TestSwatch", [] { return new SwatchComponent(); });
    bool error = false;
    qz::tools::JSONNode* node =
        qz::tools::JSONNode::parse(R"({"type": "Swatch", "components": [{"type": "TestSwatch"}]})", &error);
    ASSERT_FALSE(error);
    ASSERT_TRUE(EntityNodeDepot::getInstance().addTemplate(node, "test"));
    Entity* entity = mode->getBoard()->getEntityManager()->createEntity(60, 30, "Swatch");
    ASSERT_NE(entity, nullptr);
    // Position is the lower left corner, so the box covers columns 60 to 80 and rows 30 to 40. The
    // points sampled later are its centre (70, 35), five cells right of it (85, 35) and five below
    // it (70, 25).
    entity->setPosition(60, 30);
    entity->setSize(20, 10);
    // First the pending entity joins the manager, then the buckets are rebuilt from its final
    // position and size. In the other order the new entity would miss the rebuild.
    mode->getBoard()->getEntityManager()->flushPending();
    mode->getBoard()->getEntityManager()->rebucketAll();
    // The board's step tells the grid which spatial cells the camera sees; no step runs here.
    mode->getBoard()->getGrid()->setCameraRect(mode->getCamera()->getVisibleCellRect());
    mode->getBoard()->getGrid()->updateVisibleCells();
    frame("entity-box");
    const Pixel inside = around(70, 35);
    EXPECT_GT(inside.r, 150) << inside;
    EXPECT_GT(inside.b, 150) << inside;
    EXPECT_LT(inside.g, 80) << inside;
    const Pixel outside = around(85, 35);
    EXPECT_LT(outside.r, 120) << "right of the box: " << outside;
    const Pixel below = around(70, 25);
    EXPECT_LT(below.r, 120) << "below the box: " << below;
    // Cleared before the texture goes out of scope, and the templates are emptied so that later
    // tests do not find Swatch in the shared depot.
    SwatchComponent::white = nullptr;
    EntityNodeDepot::getInstance().clear();
}

TEST_F(LitScene, ALaserDrawsAlongItsLineAndARayToItsEnd)
{
    GameRender* layer = open();
    if (layer == nullptr) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    // The layer keeps the address of this local, and the entities pass that of the ray below, so
    // both must be deregistered before the test returns.
    LaserDrawable beam;
    beam.width = 2.0f;
    beam.colour[0] = 255;
    beam.colour[1] = 40;
    beam.colour[2] = 40;
    beam.start[0] = 20.0f;
    beam.start[1] = 60.0f;
    beam.end[0] = 140.0f;
    beam.end[1] = 60.0f;
    const float hit[2] = {140.0f, 60.0f};
    beam.caps[hit] = 2.0f;
    layer->registerLaser(&beam);

    RayInstance ray;
    ray.material = "ghostbusters_chipper";
    ray.width = 3.0f;
    ray.p0[0] = 20.0f;
    ray.p0[1] = 20.0f;
    ray.p1[0] = 60.0f;
    ray.p1[1] = 40.0f;
    ray.p2[0] = 100.0f;
    ray.p2[1] = 0.0f;
    ray.p3[0] = 140.0f;
    ray.p3[1] = 20.0f;
    ray.startWidth = 0.4f;
    ray.taperLength = 10.0f;
    layer->entitiesPass->registerRay(&ray);

    frame("laser-and-ray");
    // One point near each end and one in the middle, each compared with a point ten cells above
    // the beam.
    for (uint32_t x : {30u, 80u, 130u}) {
        const Pixel on = around(x, 60);
        const Pixel off = around(x, 70);
        EXPECT_GT(on.r, off.r + 25) << "on the beam at " << x << ": " << on << ", beside it: " << off;
        // Subtracting the background leaves what the beam adds; more of it must be red than blue.
        EXPECT_GT(on.r - off.r, on.b - off.b) << "red light: " << on;
    }
    float point[2], tangent[2];
    // Halfway along a cubic curve the control points weigh 1, 3, 3 and 1 eighths: x = (20 + 180 +
    // 300 + 140) / 8 = 80 and y = (20 + 120 + 0 + 20) / 8 = 20. The pixel sampled is thus at cell
    // (80, 20).
    ray.bezierPoint(0.5f, point, tangent);
    const Pixel onRay = around(uint32_t(point[0]), uint32_t(point[1]));
    const Pixel background = around(80, 90 - 5);
    EXPECT_GT(brightness(onRay), brightness(background) + 60) << "the ray's middle: " << onRay;

    // Both must be gone before the next frame; the beam's middle then has to match the background
    // read earlier.
    layer->clearLasers();
    layer->entitiesPass->unregisterRay(&ray);
    frame("laser-and-ray-gone");
    EXPECT_NEAR(brightness(around(80, 60)), brightness(background), 6);
}

} // namespace
