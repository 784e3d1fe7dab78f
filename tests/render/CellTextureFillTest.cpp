/*
 * Checks how cell data becomes texels: particles, electric pulses and temperatures go into four
 * layer textures, and the whole board goes into a small map with a camera outline. The fixture
 * builds one grid, one electric field and one temperature field and passes them to the fill
 * functions as raw pointers. A layer test first prepares the windows, which clears them, then
 * writes the cells, then the temperatures. Runs split between workers are compared with a
 * single-worker run, and the map's split and outline are checked on boards of their own.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "elements/ElectroField.h"
#include "foundation/ConfigManager.h"
#include "foundation/ThreadsManager.h"
#include "render/CellTextureFill.h"
#include "render/KRVCamera.h"
#include "support/ParticleTestElements.h"
#include "support/RenderingConfig.h"
#include "world/ParticleGrid.h"
#include "world/TemperatureBehaviour.h"
#include "world/Tweaking.h"

using cellfill::Layers;
using cellfill::Sources;

namespace {

// Width and height differ, so a mix-up of x and y or of the row stride changes the results.
constexpr uint32_t W = 16;
constexpr uint32_t H = 12;

// Takes ints so the tables can use plain literals; each one is narrowed to a byte, so 256 would
// wrap to 0.
uint32_t rgba(int r, int g, int b, int a)
{
    return DataTexture::rgba(uint8_t(r), uint8_t(g), uint8_t(b), uint8_t(a));
}

// A grid holding one cell of each kind the layers tell apart:
//   (2, 3) a rock with every render byte set, (6, 3) a rock carrying a pulse head,
//   (10, 3) a rock carrying a tail, (12, 8) a rock of transparent colour;
//   empty cells at 150 (3, 8), -5000 (5, 8) and 100 (7, 8) degrees.
class CellFill : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The thread pool is one object shared by the whole process. Stopping it here and in
        // TearDown keeps workers started by one test out of the next.
        ThreadsManager::getInstance().stop();
        testsupport::useTestElements();
        grid = std::make_unique<ParticleGrid>(W, H);
        electricity = std::make_unique<ElectroField>(W, H);
        temperature = std::make_unique<TemperatureBehaviour>(W, H, &tweaks);

        Particle* rock = grid->addParticle(2, 3, "Rock");
        ASSERT_NE(rock, nullptr);
        rock->setColor(ParticleColor{10, 20, 30, 40});
        rock->textureIndexes[0] = 5;
        rock->textureIndexes[1] = 6;
        rock->textureScale = 77;
        rock->maskIndex = 128;
        rock->waviness = 1;
        rock->curliness = 2;
        rock->occlusion = 3;
        rock->glowStrength = 4;
        // The expected foreground word stores each number as two digits in base 255: 300 = 1 * 255
        // + 45 and 600 = 2 * 255 + 90 give rgba(1, 45, 2, 90). Base 256 would give 44 and 88
        // instead.
        rock->setForegroundTexel(300, 600);

        for (uint32_t x : {6u, 10u}) {
            Particle* wire = grid->addParticle(x, 3, "Rock");
            ASSERT_NE(wire, nullptr);
            wire->setColor(ParticleColor{90, 90, 90, 255});
            // Set so that a pulse has something to suppress: the effect word of both pulse cells
            // is expected to be 0 despite this 200, while the foreground texel below it still
            // comes through.
            wire->occlusion = 200;
            wire->setForegroundTexel(1, 2);
        }
        electricity->setCell(6, 3, ElectroCell::Conductor);
        electricity->setCell(6, 3, ElectroCell::Head);
        electricity->setCell(10, 3, ElectroCell::Tail);

        Particle* clear = grid->addParticle(12, 8, "Rock");
        ASSERT_NE(clear, nullptr);
        // Alpha 0 makes this rock count as empty on the mini map, whatever its red, green and blue
        // are.
        clear->setColor(ParticleColor{200, 10, 10, 0});

        temperature->set(3, 8, 150.0f);
        temperature->set(5, 8, -5000.0f);
        temperature->set(7, 8, 100.0f);

        for (auto* layer : {&color, &material, &effect, &foreground, &miniMap}) {
            *layer = DataTexture::create(W, H);
        }
        // Both structs hold borrowed pointers, so they are filled last, once the objects exist,
        // and would dangle if a texture or field were replaced later.
        layers = Layers{color.get(), material.get(), effect.get(), foreground.get()};
        sources = Sources{grid.get(), electricity.get(), temperature.get()};
    }

    void TearDown() override { ThreadsManager::getInstance().stop(); }

    // Declared before the temperature field, which is given its address: members are destroyed in
    // reverse order, so the tweaks outlive that field.
    Tweaking tweaks;
    std::unique_ptr<ParticleGrid> grid;
    std::unique_ptr<ElectroField> electricity;
    std::unique_ptr<TemperatureBehaviour> temperature;
    std::unique_ptr<DataTexture> color, material, effect, foreground, miniMap;
    Layers layers;
    Sources sources;
    // Both corners are inclusive, hence W - 1 and H - 1.
    const VisibleCells all{0, 0, W - 1, H - 1};
};

TEST_F(CellFill, EveryLayerReceivesTheCellsWordsWithPulsesAndTemperatures)
{
    // The order matters: preparing a window clears it, so doing it after a fill would wipe the
    // texels just written.
    cellfill::prepareWindows(layers, all);
    cellfill::fillCells(layers, sources, all);
    cellfill::fillTemperatures(layers, sources, all);

    struct Case {
        const char* what;
        uint32_t x, y;
        uint32_t color, material, effect, foreground;
    };
    // A pulse replaces the rock's grey 90 with its own colour. Exactly 100 degrees leaves the
    // texel at 0 while 150 gives red with alpha 2, so the hot tint starts above 100.
    const Case cases[] = {
        {"particle", 2, 3, rgba(10, 20, 30, 40), rgba(5, 6, 77, 128), rgba(1, 2, 3, 4), rgba(1, 45, 2, 90)},
        {"head", 6, 3, rgba(255, 255, 0, 255), 0, 0, rgba(0, 1, 0, 2)},
        {"tail", 10, 3, rgba(127, 127, 0, 255), 0, 0, rgba(0, 1, 0, 2)},
        {"150 degrees", 3, 8, rgba(255, 0, 0, 2), 0, 0, 0},
        {"-5000 degrees", 5, 8, rgba(0, 0, 255, 87), 0, 0, 0},
        {"100 degrees", 7, 8, 0, 0, 0, 0},
        {"room temperature", 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(color->at(c.x, c.y), c.color);
        EXPECT_EQ(material->at(c.x, c.y), c.material);
        EXPECT_EQ(effect->at(c.x, c.y), c.effect);
        EXPECT_EQ(foreground->at(c.x, c.y), c.foreground);
    }
    for (DataTexture* layer : {color.get(), material.get(), effect.get(), foreground.get()}) {
        EXPECT_TRUE(layer->isDirty());
    }
}

TEST_F(CellFill, OnlyTheVisibleWindowIsWrittenAndItStartsCleared)
{
    // A window showing (1..7, 2..5): the head at (6, 3) is in it, the tail at (10, 3) is not.
    const VisibleCells window{1, 2, 7, 5};
    // A non-zero fill makes the clearing visible; on a fresh texture a 0 at (1, 2) would prove
    // nothing.
    color->fill(rgba(9, 9, 9, 9));
    cellfill::prepareWindows(layers, window);
    // Inclusive bounds: 7 - 1 + 1 = 7 columns and 5 - 2 + 1 = 4 rows.
    EXPECT_EQ(color->getWindowWidth(), 7u);
    EXPECT_EQ(color->getWindowHeight(), 4u);
    cellfill::fillCells(layers, sources, window);
    EXPECT_EQ(color->at(6, 3), cellfill::HEAD_COLOR);
    EXPECT_EQ(color->at(2, 3), rgba(10, 20, 30, 40));
    EXPECT_EQ(color->at(1, 2), 0u) << "cleared, not left from before";
    EXPECT_EQ(color->pixel(10, 3), 0u);
    int written = 0;
    // The window's 28 texels lie packed at the start of the data. The rock at (2, 3) and the head
    // at (6, 3) are the two non-zero ones, so a stray write raises the count.
    for (uint32_t i = 0; i < 7 * 4; ++i) written += color->data()[i] != 0 ? 1 : 0;
    EXPECT_EQ(written, 2);
}

TEST_F(CellFill, SlicesOfTwoWorkersGiveWhatOneWorkerGives)
{
    cellfill::prepareWindows(layers, all);
    cellfill::cellJob(layers, sources, all, 0, 1);
    cellfill::temperatureJob(layers, sources, all, 0, 1);
    // A copy, because the next prepareWindows clears the same buffer.
    const std::vector<uint32_t> single(color->data(), color->data() + W * H);

    cellfill::prepareWindows(layers, all);
    // The slices run one after the other on this thread, so this loop tests the split and not the
    // threading. Worker 0 writes its temperatures before worker 1 starts on its cells, so a slice
    // reaching into the other's cells could overwrite tints already there.
    for (uint8_t worker = 0; worker < 2; ++worker) {
        cellfill::cellJob(layers, sources, all, worker, 2);
        cellfill::temperatureJob(layers, sources, all, worker, 2);
    }
    EXPECT_EQ(std::vector<uint32_t>(color->data(), color->data() + W * H), single);

    // And on the worker pool itself.
    ThreadsManager::getInstance().startWith(4);
    // Starting with 4 must leave two workers, so that the pool makes the same two-way split as the
    // loop above.
    ASSERT_EQ(ThreadsManager::getInstance().getWorkerCount(), 2);
    cellfill::prepareWindows(layers, all);
    cellfill::fillCells(layers, sources, all);
    cellfill::fillTemperatures(layers, sources, all);
    EXPECT_EQ(std::vector<uint32_t>(color->data(), color->data() + W * H), single);
}

TEST_F(CellFill, TheMiniMapShowsEveryCellOfTheBoard)
{
    cellfill::fillMiniMap(*miniMap, sources);
    struct Case {
        const char* what;
        uint32_t x, y, texel;
    };
    // The tail's alpha is 127 here but 255 in the colour layer. The far corner shows that the last
    // column and row are reached.
    const Case cases[] = {
        {"particle", 2, 3, rgba(10, 20, 30, 40)}, {"head", 6, 3, rgba(255, 255, 0, 255)},
        {"tail", 10, 3, rgba(127, 127, 0, 127)},  {"transparent particle", 12, 8, rgba(40, 40, 40, 120)},
        {"empty", 3, 8, rgba(40, 40, 40, 120)},   {"corner", W - 1, H - 1, rgba(40, 40, 40, 120)},
    };
    for (const Case& c : cases) EXPECT_EQ(miniMap->at(c.x, c.y), c.texel) << c.what;
    EXPECT_TRUE(miniMap->isDirty());
}

TEST(MiniMapSplit, TheLongerSideIsSplitAndTheLastWorkerTakesTheRest)
{
    struct Case {
        uint32_t w, h;
        uint8_t worker, count;
        uint32_t begin, end;
        bool columns;
    };
    // 301 / 2 = 150, so worker 0 takes 0 to 149 and worker 1 takes 150 to 300; the end is
    // exclusive. Equal sides are split by rows.
    const Case cases[] = {
        {301, 200, 0, 2, 0, 150, true},
        {301, 200, 1, 2, 150, 301, true},
        {200, 301, 1, 2, 150, 301, false},
        {100, 100, 0, 1, 0, 100, false},
    };
    for (const Case& c : cases) {
        // No case expects 9, so an output left unwritten shows up.
        uint32_t begin = 9, end = 9;
        bool columns = false;
        cellfill::miniMapSlice(c.w, c.h, c.worker, c.count, begin, end, columns);
        EXPECT_EQ(begin, c.begin) << c.w << "x" << c.h << " worker " << int(c.worker);
        EXPECT_EQ(end, c.end) << c.w << "x" << c.h << " worker " << int(c.worker);
        EXPECT_EQ(columns, c.columns);
    }

    // The first worker of two on a 301 x 200 board writes columns 0..149 only.
    testsupport::useTestElements();
    ParticleGrid grid(301, 200);
    auto picture = DataTexture::create(301, 200);
    cellfill::miniMapJob(*picture, Sources{&grid, nullptr, nullptr}, 0, 2);
    // (149, 199) is the far corner of the first slice and (150, 0) the first column of the second.
    // Empty cells are painted too, so a 0 means the texel was not written.
    EXPECT_EQ(picture->at(149, 199), cellfill::MINIMAP_EMPTY);
    EXPECT_EQ(picture->at(150, 0), 0u);
}

TEST(MiniMapFrame, TheCameraRectangleIsClampedToTheBoard)
{
    // The configuration is shared by all tests in the process, so it is cleared before the camera
    // reads it and again at the end.
    ConfigManager::clearForTesting();
    testsupport::setCameraWidths(20.0f, 1000.0f, 1.0f);
    KRVCamera camera;
    camera.setViewport(0, 0, 400, 300); // 20 x 15 cells at zoom 1
    camera.setBoardSize(40, 30);
    camera.setRestrictionMinX(-20.0f); // the view may show space left of the board
    camera.setZoom(1.0f);
    // Positions count from the board's centre: 40 / 2 - 20 = column 0, and half the view's 20
    // columns reaches from -10 to 10.
    camera.setPosition(cocos2d::Vec2(-20, 0)); // board columns -10 .. 10, rows 7.5 .. 22.5

    auto picture = DataTexture::create(40, 30);
    cellfill::drawMiniMapFrame(*picture, camera);
    const uint32_t red = cellfill::MINIMAP_CAMERA;
    const uint32_t grey = cellfill::MINIMAP_FRAME;
    // Red wins over the grey border where the two meet in column 0.
    EXPECT_EQ(picture->at(0, 15), red) << "the rectangle starts at column 0";
    EXPECT_EQ(picture->at(5, 7), red);
    EXPECT_EQ(picture->at(5, 22), red);
    EXPECT_EQ(picture->at(10, 15), red);
    // One column past the right edge stays blank, and so does the inside at (5, 15): the rectangle
    // is an outline. Rows 7.5 and 22.5 are drawn at 7 and 22.
    EXPECT_EQ(picture->at(11, 7), 0u);
    EXPECT_EQ(picture->at(5, 15), 0u);
    EXPECT_EQ(picture->at(0, 3), grey);
    EXPECT_EQ(picture->at(39, 29), grey);
    EXPECT_EQ(picture->at(20, 0), grey);
    ConfigManager::clearForTesting();
}

} // namespace
