// World templates and the template tool: the description read as outside data, the stamp
// (transparency, colours, clipping, later layers, a second stamp), the depot's sources and
// name clashes, and the tool's snapping, stamps, erase rectangle and camera creep.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ToolBoardFixture.h"
#include "cocos2d.h"
#include "elements/ParticleBehaviour.h"
#include "entities/EntityEvents.h"
#include "foundation/FileSystem.h"
#include "modes/tools/GameBoardToolBrush.h"
#include "modes/tools/GameBoardToolTemplatePlacing.h"
#include "modes/worlds/TemplateDepot.h"
#include "render/KRVCamera.h"
#include "support/GameEventLog.h"
#include "support/LogCapture.h"
#include "support/TempStorage.h"

using namespace modetest;
using qz::tools::JSONNode;
using Point = qz::tools::Vector2<float>;
using Pixel = std::array<uint8_t, 4>;

namespace {

// Alpha 0: the stamp makes no particle for such a pixel and leaves the cell free for a later
// layer.
const Pixel kClear{0, 0, 0, 0};

// Layer pictures are written below a throw-away bundle, described by JSON text, turned into a
// Template and stamped onto the board's grid, where the tests read the cells back. load() builds a
// template on its own, while addSolid() files one in TemplateDepot, where the tool finds it by id.
// The depot is a singleton shared by all tests in the process, so it is emptied before and after
// each one.
class WorldTemplateTest : public ToolBoardFixture {
protected:
    void SetUp() override
    {
        ToolBoardFixture::SetUp();
        storage = std::make_unique<testsupport::TempStorage>();
        TemplateDepot::getInstance().clear();
    }
    void TearDown() override
    {
        // The depot's templates were loaded from the temporary folders, so they go before the
        // storage does, and the board fixture goes last.
        TemplateDepot::getInstance().clear();
        storage.reset();
        ToolBoardFixture::TearDown();
    }

    // A layer picture below the bundle: pixel(x, y) with y = 0 the top row.
    void writeLayer(const std::string& folder, int index, int w, int h, const std::function<Pixel(int, int)>& pixel)
    {
        std::vector<unsigned char> rgba;
        // Row by row from the top, four bytes a pixel. In a picture 3 wide, pixel (1, 1) starts at
        // byte 4 * (1 * 3 + 1) = 16.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const Pixel p = pixel(x, y);
                rgba.insert(rgba.end(), p.begin(), p.end());
            }
        const std::vector<unsigned char> png = cocos2d::Image::encodePNG(rgba.data(), w, h, true);
        // The number in the file name is the layer's place in the "layers" array, so 0.png belongs
        // to the first entry.
        storage->writeBundleFile(folder + "/" + std::to_string(index) + ".png", std::string(png.begin(), png.end()));
    }
    void writeSolidLayer(const std::string& folder, int index, int w, int h, Pixel colour)
    {
        writeLayer(folder, index, w, h, [colour](int, int) { return colour; });
    }
    std::string absolute(const std::string& folder) const { return storage->bundle() + "/" + folder; }
    static std::unique_ptr<JSONNode> parse(const std::string& text)
    {
        bool error = false;
        std::unique_ptr<JSONNode> node(JSONNode::parse(text, &error));
        // EXPECT and not ASSERT, because the function returns a value. The text has to be valid
        // JSON even in the tests of wrong shapes; broken JSON goes through loadFromDisk() instead.
        EXPECT_FALSE(error) << text;
        return node;
    }
    std::unique_ptr<Template> load(const std::string& folder, const std::string& text)
    {
        std::unique_ptr<JSONNode> json = parse(text);
        // The parsed tree is destroyed when this returns, so the Template may not keep pointers
        // into it.
        return std::make_unique<Template>(absolute(folder), json.get());
    }
    // Files a template of solid layers in the depot under its folder name.
    const Template* addSolid(const std::string& name, int w, int h, const std::string& snap, const char* type = "Stone")
    {
        // Writes one picture, matching the one entry in "layers" below.
        writeSolidLayer(name, 0, w, h, {90, 80, 70, 255});
        // `snap` is raw JSON that brings its own leading comma, or "" for none. With "Crate" and
        // `, "snap": 4` the properties read {"id": "Crate", "snap": 4}.
        std::unique_ptr<JSONNode> json =
            parse(R"({"properties": {"id": ")" + name + "\"" + snap + R"(}, "layers": [{"type": ")" + type + R"("}]})");
        EXPECT_TRUE(TemplateDepot::getInstance().add(absolute(name), json.get()));
        // The depot owns the template, so the pointer must not be used after clear().
        return TemplateDepot::getInstance().find(StringHash(name));
    }

    // Held by pointer so that a test can drop the temporary folders halfway and read the shipped
    // bundle instead.
    std::unique_ptr<testsupport::TempStorage> storage;
};

TEST_F(WorldTemplateTest, TheSnapIsOneNumberOrAPairAndNeverBelowOne)
{
    writeSolidLayer("Snap", 0, 2, 2, {1, 2, 3, 255});
    struct Case {
        const char* snap;
        int32_t x, y;
    };
    // One number serves both axes and a pair gives x and y; an array of any other length falls
    // back to 1. Fractions are cut off before the lower bound applies: 2.9 gives 2, while 0.5
    // becomes 0 and is raised to 1. At the upper end 1e12 is held at 2400.
    for (const Case& c : {Case{"", 1, 1}, Case{R"(, "snap": 4)", 4, 4}, Case{R"(, "snap": [2, 3])", 2, 3},
                          Case{R"(, "snap": [2, 3, 4])", 1, 1}, Case{R"(, "snap": [])", 1, 1},
                          Case{R"(, "snap": 0)", 1, 1}, Case{R"(, "snap": -6)", 1, 1}, Case{R"(, "snap": 2.9)", 2, 2},
                          Case{R"(, "snap": [0.5, 7])", 1, 7}, Case{R"(, "snap": 1e12)", 2400, 2400}}) {
        std::unique_ptr<Template> t = load("Snap", std::string(R"({"properties": {"id": "Snap")") + c.snap +
                                                       R"(}, "layers": [{"type": "Sand"}]})");
        ASSERT_TRUE(t->isValid()) << c.snap;
        EXPECT_EQ(t->getSnapX(), c.x) << c.snap;
        EXPECT_EQ(t->getSnapY(), c.y) << c.snap;
    }
}

TEST_F(WorldTemplateTest, DescriptionsOfTheWrongShapeAreRefusedWithALogLine)
{
    // The picture itself is good, so a refusal can only come from the description.
    writeSolidLayer("Bad", 0, 2, 2, {1, 2, 3, 255});
    // The texts go from the outermost value inwards: the document, "properties", "id", "snap",
    // "layers", the members of a layer and "sfx". Optional members count too: a "snap" that is
    // text refuses the whole template, whereas an empty "snap" array merely falls back to 1.
    for (const char* text : {
             R"([1, 2])",
             R"({"layers": []})",
             R"({"properties": [], "layers": []})",
             R"({"properties": {"id": ""}, "layers": []})",
             R"({"properties": {"id": 7}, "layers": []})",
             R"({"properties": {"id": "Bad", "snap": "4"}, "layers": []})",
             R"({"properties": {"id": "Bad", "snap": [2, "3"]}, "layers": []})",
             R"({"properties": {"id": "Bad"}, "layers": {"type": "Sand"}})",
             R"({"properties": {"id": "Bad"}, "layers": ["Sand"]})",
             R"({"properties": {"id": "Bad"}, "layers": [{"kind": "Sand"}]})",
             R"({"properties": {"id": "Bad"}, "layers": [{"type": 3}]})",
             R"({"properties": {"id": "Bad"}, "layers": [{"type": "Sand", "colorize": "no"}]})",
             R"({"properties": {"id": "Bad"}, "layers": [{"type": "Sand", "behaviourState": [1]}]})",
             R"({"properties": {"id": "Bad"}, "layers": [], "sfx": ["a.ogg"]})",
         }) {
        // A new capture for each text, so the log lines of one refusal cannot satisfy the checks
        // of the next.
        testsupport::LogCapture log;
        std::unique_ptr<JSONNode> json = parse(text);
        EXPECT_FALSE(TemplateDepot::getInstance().add(absolute("Bad"), json.get())) << text;
        EXPECT_TRUE(log.contains("[Template] Error")) << text;
        EXPECT_TRUE(log.contains("[TemplateDepot::loadFromDisk]")) << text;
    }
    EXPECT_EQ(TemplateDepot::getInstance().size(), 0u);
}

TEST_F(WorldTemplateTest, LayerPicturesLargerThanAnyBoardAreRefusedAndMismatchedLayersLeftOut)
{
    // One pixel over the limit in width and a single row high, which keeps the picture cheap to
    // make.
    writeSolidLayer("Huge", 0, Template::MAX_SIDE + 1, 1, {1, 2, 3, 255});
    EXPECT_FALSE(load("Huge", R"({"properties": {"id": "Huge"}, "layers": [{"type": "Sand"}]})")->isValid());

    // Layer 1 is taller and wider than layer 0: reading it with layer 0's size would run past
    // its rows, so it is left out and only layer 0 stamps.
    writeSolidLayer("Odd", 0, 4, 2, {200, 10, 10, 255});
    writeSolidLayer("Odd", 1, 6, 5, {10, 200, 10, 255});
    writeSolidLayer("Odd", 2, 4, 2, {10, 10, 200, 255});
    testsupport::LogCapture log;
    std::unique_ptr<Template> odd = load(
        "Odd", R"({"properties": {"id": "Odd"}, "layers": [{"type": "Sand"}, {"type": "Water"}, {"type": "Stone"}]})");
    ASSERT_TRUE(odd->isValid());
    EXPECT_TRUE(log.contains("[Template] Error: Layers in template \"Odd\" have mismatched sizes"));
    ASSERT_EQ(odd->getLayers().size(), 2u);
    // Leaving out layer 1 does not shift the pictures: the third entry still reads 2.png and moves
    // up to index 1 of the kept layers.
    EXPECT_EQ(odd->getLayers()[1]->type, StringHash("Stone"));
    EXPECT_EQ(odd->getWidth(), 4);
    EXPECT_EQ(odd->getHeight(), 2);
    odd->stamp(*grid, 0, 0);
    // Layer 0 fills all 4 x 2 = 8 cells, so the Stone layer of the same size finds none free.
    EXPECT_EQ(cellsOf("Sand").size(), 8u);
    EXPECT_EQ(occupied().size(), 8u);

    // A missing picture: the layer is kept and stamps nothing; as layer 0 the size is 0 x 0.
    std::unique_ptr<Template> blank = load("Blank", R"({"properties": {"id": "Blank"}, "layers": [{"type": "Sand"}]})");
    ASSERT_TRUE(blank->isValid());
    EXPECT_EQ(blank->getLayers().size(), 1u);
    EXPECT_EQ(blank->getWidth(), 0);
    // The 0 x 0 template adds nothing to the 8 cells left by the stamp above.
    blank->stamp(*grid, 3, 3);
    EXPECT_EQ(occupied().size(), 8u);
}

TEST_F(WorldTemplateTest, TheStampKeepsTransparencyColoursAndTheLayerOrder)
{
    // 3 x 2: the top row's middle pixel is clear, its right one half transparent.
    writeLayer("Hut", 0, 3, 2, [](int x, int y) -> Pixel {
        if (y == 0 && x == 1) return kClear;
        if (y == 0 && x == 2) return {40, 50, 60, 128};
        return {200, 100, 0, 255};
    });
    // Layer 1 covers everything; it only reaches the clear cell.
    writeSolidLayer("Hut", 1, 3, 2, {0, 0, 255, 255});
    // "colorize" may be a number, with 0 meaning off; the text "no" is refused in the test of
    // wrong shapes.
    std::unique_ptr<Template> hut =
        load("Hut", R"({"properties": {"id": "Hut"}, "layers": [{"type": "Stone"}, {"type": "Wood", "colorize": 0}]})");
    ASSERT_TRUE(hut->isValid());
    // (5, 7) is the lower left cell. The picture's rows run downwards and the board's upwards, so
    // pixel (x, y) lands on (5 + x, 8 - y), and the clear pixel (1, 0) belongs to cell (6, 8).
    hut->stamp(*grid, 5, 7);
    EXPECT_EQ(cellsOf("Stone"), (std::set<Cell>{{5, 8}, {7, 8}, {5, 7}, {6, 7}, {7, 7}})) << "top row is the highest";
    EXPECT_EQ(cellsOf("Wood"), (std::set<Cell>{{6, 8}}));
    // Half transparent still makes a particle, and the alpha of 128 stays in its colour.
    EXPECT_EQ(grid->getParticle(7, 8)->color, (ParticleColor{40, 50, 60, 128}));
    EXPECT_EQ(grid->getParticle(5, 7)->color, (ParticleColor{200, 100, 0, 255}));
    EXPECT_NE(grid->getParticle(6, 8)->color, (ParticleColor{0, 0, 255, 255})) << "colorize off";

    // A second stamp at the same place changes nothing, not even a recoloured particle.
    grid->getParticle(5, 7)->setColor(ParticleColor{1, 1, 1, 255});
    const std::set<Cell> before = occupied();
    hut->stamp(*grid, 5, 7);
    EXPECT_EQ(occupied(), before);
    EXPECT_EQ(grid->getParticle(5, 7)->color, (ParticleColor{1, 1, 1, 255}));

    // A clear pixel leaves an occupied cell as it was too.
    grid->clear();
    // (6, 8) is the cell below the clear pixel. Layer 1 has a solid pixel there, but it does not
    // overwrite the Water either.
    put("Water", 6, 8);
    hut->stamp(*grid, 5, 7);
    EXPECT_EQ(typeAt(6, 8), "Water");
}

TEST_F(WorldTemplateTest, AStampHalfOutsideTheBoardWritesOnlyTheCellsOnIt)
{
    writeSolidLayer("Block", 0, 4, 4, {9, 9, 9, 255});
    std::unique_ptr<Template> block =
        load("Block", R"({"properties": {"id": "Block"}, "layers": [{"type": "Stone"}]})");
    // Covers columns -2 to 1 and rows 22 to 25. The board is 32 x 24, so columns 0 and 1 of rows
    // 22 and 23 remain.
    block->stamp(*grid, -2, 22);
    EXPECT_EQ(occupied(), (std::set<Cell>{{0, 22}, {1, 22}, {0, 23}, {1, 23}}));
    // Covers columns 30 to 33 and rows -3 to 0, of which (30, 0) and (31, 0) are on the board: 4 +
    // 2 = 6 cells.
    block->stamp(*grid, 30, -3);
    EXPECT_EQ(occupied().size(), 6u);
    EXPECT_EQ(typeAt(31, 0), "Stone");
    // Far outside on both axes. The clipping has to cope with offsets of this size without
    // wrapping round onto the board.
    block->stamp(*grid, -100000, 2000000000);
    EXPECT_EQ(occupied().size(), 6u);
}

TEST_F(WorldTemplateTest, ALayerStateIsGivenToEveryParticleItMakes)
{
    writeSolidLayer("Lamp", 0, 1, 2, {255, 255, 0, 255});
    std::unique_ptr<Template> lamp = load(
        "Lamp", R"({"properties": {"id": "Lamp"}, "layers": [{"type": "LED", "behaviourState": {"colorIdx": 2}}]})");
    ASSERT_TRUE(lamp->isValid());
    lamp->stamp(*grid, 4, 4);
    // Both cells are checked, since a state given to the first particle alone would pass a test of
    // one cell.
    for (uint32_t y : {4u, 5u}) {
        Particle* led = grid->getParticle(4, y);
        ASSERT_NE(led, nullptr);
        ASSERT_NE(led->getBehaviour(), nullptr);
        // serialize() returns a tree for the caller to free.
        std::unique_ptr<JSONNode> state(led->getBehaviour()->serialize());
        ASSERT_NE(state, nullptr);
        ASSERT_NE(state->get("colorIdx"), nullptr);
        EXPECT_EQ(state->get("colorIdx")->as_int(), 2);
    }
}

TEST_F(WorldTemplateTest, TheSoundDescriptionFallsBackToTheBlockForPlacing)
{
    writeSolidLayer("Quiet", 0, 1, 1, {1, 1, 1, 255});
    std::unique_ptr<JSONNode> quiet = parse(R"({"properties": {"id": "Quiet"}, "layers": [{"type": "Sand"}]})");
    std::unique_ptr<JSONNode> loud = parse(
        R"({"properties": {"id": "Loud"}, "layers": [], "sfx": {"on_create": ["x.ogg"], "createSfxLoops": false}})");
    TemplateDepot& depot = TemplateDepot::getInstance();
    ASSERT_TRUE(depot.add(absolute("Quiet"), quiet.get()));
    // Loaded from the folder "Quiet" but filed as "Loud": add() takes the name from the
    // description's id and not from the folder. With no layers it needs no picture.
    ASSERT_TRUE(depot.add(absolute("Quiet"), loud.get()));
    EXPECT_EQ(depot.find(StringHash("Quiet"))->getSfx().getRandom(StringHash("on_create")),
              Template::DEFAULT_CREATE_SOUND);

    TemplateSoundAdaptor sounds;
    // The adaptor looks the template up by id. One without "sfx" gets the default sound, looping;
    // "Loud" brings its own file and turns the looping off.
    sounds.select("Quiet");
    EXPECT_EQ(sounds.getSoundFile(), Template::DEFAULT_CREATE_SOUND);
    EXPECT_TRUE(sounds.isLooping());
    sounds.select("Loud");
    EXPECT_EQ(sounds.getSoundFile(), "x.ogg");
    EXPECT_FALSE(sounds.isLooping());
}

TEST_F(WorldTemplateTest, TheDepotReadsTheStorageCopyFirstAndTheLaterOfTwoSameNamesWins)
{
    const std::string root = TemplateDepot::FOLDER;
    // Three folders share the id "Same", so they compete for one place in the depot.
    for (const char* folder : {"One", "Two", "Three"}) {
        writeSolidLayer(root + "/" + folder, 0, 2, 1, {5, 5, 5, 255});
        storage->writeBundleFile(root + "/" + folder + "/template.json",
                                 R"({"properties": {"id": "Same"}, "layers": [{"type": "Sand"}]})");
    }
    // "Two" is known by another name in the storage folder; "Broken" does not parse.
    storage->writeStorageFile(root + "/Two/template.json",
                              R"({"properties": {"id": "Mine", "snap": 3}, "layers": [{"type": "Wood"}]})");
    storage->writeBundleFile(root + "/Broken/template.json", R"({"properties": )");
    testsupport::LogCapture log;
    TemplateDepot& depot = TemplateDepot::getInstance();
    depot.loadFromDisk();
    EXPECT_TRUE(log.contains("[TemplateDepot::loadFromDisk] an error occured during the parsing operation"));
    // "Same" and "Mine". The folder that does not parse is logged and skipped without stopping the
    // others.
    ASSERT_EQ(depot.size(), 2u);
    ASSERT_TRUE(depot.contains(StringHash("Mine")));
    EXPECT_EQ(depot.find(StringHash("Mine"))->getSnapX(), 3);
    EXPECT_EQ(depot.find(StringHash("Mine"))->getWidth(), 2) << "the pictures come from the bundle";

    // Of "One" and "Three", the one listed later holds the name.
    std::string later;
    // The order of a directory listing is not fixed, so the test walks the listing itself to find
    // which of the two folders comes last.
    for (const std::string& entry : fs::listDirectoryFiles(fs::joinPath(fs::getBundlePath(), root)))
        if (entry == "One" || entry == "Three") later = entry;
    const Template* same = depot.find(StringHash("Same"));
    ASSERT_NE(same, nullptr);
    // The two templates are alike except for their folder, so the picture's path is what tells the
    // winner.
    EXPECT_EQ(same->getLayers().front()->image->getFilePath(), root + "/" + later + "/0.png");
    EXPECT_FALSE(depot.contains(StringHash("Nothing")));
}

// ---------------------------------------------------------------- the template tool

class TemplateToolTest : public WorldTemplateTest {
protected:
    // The tool works on the mode and depot that the base class prepares, so the base SetUp runs
    // first.
    void SetUp() override
    {
        WorldTemplateTest::SetUp();
        tool.setSaveForUndo(false);
    }
    GameBoardToolTemplatePlacing tool;
};

TEST_F(TemplateToolTest, APaintedPointSnapsToTheTemplateGridAndATapStampsTwice)
{
    addSolid("Crate", 3, 2, R"(, "snap": 4)");
    tool.setElement(StringHash("Crate"));
    testsupport::GameEventLog events;
    // Each coordinate goes down to a multiple of 4: 9.7 to 8 and 3.2 to 0. The 3 x 2 crate then
    // covers columns 8 to 10 of rows 0 and 1.
    tool.applyAt({9.7f, 3.2f});
    EXPECT_EQ(tool.getSnappedX(), 8);
    EXPECT_EQ(tool.getSnappedY(), 0);
    std::set<Cell> crate;
    for (uint32_t y = 0; y < 2; ++y)
        for (uint32_t x = 8; x < 11; ++x) crate.insert({x, y});
    EXPECT_EQ(cellsOf("Stone"), crate);
    // Ending the stroke stamps once more at the same place, which makes the second
    // "templatePlaced_Crate", and lets go of the current template.
    tool.endStroke();
    EXPECT_EQ(cellsOf("Stone"), crate) << "the second stamp changes nothing";
    EXPECT_EQ(events.count("templatePlaced_Crate"), 2);
    EXPECT_EQ(tool.getCurrentTemplate(), nullptr);

    // The same tap through the pointer.
    grid->clear();
    events.names.clear();
    // The board point (13.5, 9.5) is turned into a screen pixel, as a pointer event carries it.
    // The tool turns it back and snaps it to (12, 8), so the crate reaches (14, 9).
    const cocos2d::Vec2 pixel = mode.getCamera()->worldToScreen(cocos2d::Vec2(13.5f, 9.5f));
    tool.onTouchEvent(TouchEvent(TouchEvent::Began, pixel.x, pixel.y));
    tool.onTouchEvent(TouchEvent(TouchEvent::Ended, pixel.x, pixel.y));
    EXPECT_EQ(events.count("templatePlaced_Crate"), 2);
    EXPECT_EQ(grid->getParticle(12, 8) != nullptr && grid->getParticle(14, 9) != nullptr, true);
    EXPECT_EQ(occupied().size(), 6u);
}

TEST_F(TemplateToolTest, ErasingClearsTheTemplateRectangleAndAsksItsEntitiesToLeave)
{
    // With no snap given the step is 1, so the rectangle starts at the very cell that was pointed
    // at.
    addSolid("Big", 10, 6, "");
    fill("Sand", 0, 0, 31, 9);
    // The rectangle will cover columns 8 to 17: this entity at x = 12.25 lies within it, the next
    // one at 20.25 beyond it.
    Entity* inside = placeEntity(*mode.getBoard(), 12.25f, 3.25f, 0.5f, 0.5f);
    Entity* outside = placeEntity(*mode.getBoard(), 20.25f, 3.25f, 0.5f, 0.5f);
    struct Probe : EntityEventListener {
        void onEntityEvent(const EntityEvent& event) override
        {
            // Counts nothing but requests to leave: erasing asks an entity to go, and the test
            // checks the asking.
            if (event.name == entity_events::RemoveRequest) ++requests;
        }
        int requests = 0;
    } in, out;
    inside->addListener(&in, entity_events::RemoveRequest);
    outside->addListener(&out, entity_events::RemoveRequest);
    tool.setElement(StringHash("Big"));
    tool.setEraseMode(true);
    testsupport::GameEventLog events;
    // (8.4, 0.9) falls in cell (8, 0). The 10 x 6 template makes that columns 8 to 17 and rows 0
    // to 5; the Sand around it has to stay.
    tool.eraseAt({8.4f, 0.9f});
    for (uint32_t y = 0; y < 10; ++y)
        for (uint32_t x = 0; x < 32; ++x)
            EXPECT_EQ(grid->getParticle(x, y) == nullptr, x >= 8 && x <= 17 && y <= 5) << x << ", " << y;
    EXPECT_EQ(in.requests, 1);
    EXPECT_EQ(out.requests, 0);
    EXPECT_TRUE(tool.isErasing());
    // In erase mode the end of the stroke must not place the usual second stamp, and it switches
    // erasing off again.
    tool.endStroke();
    EXPECT_EQ(cellsOf("Stone").size(), 0u) << "erasing never stamps";
    EXPECT_TRUE(events.names.empty());
    EXPECT_FALSE(tool.isErasing());
    // The probes are locals and the board outlives them, so they are taken off before they go out
    // of scope.
    inside->removeListener(&in);
    outside->removeListener(&out);
}

TEST_F(TemplateToolTest, AnUnknownTemplateDoesNothing)
{
    tool.setElement(StringHash("Nowhere"));
    testsupport::GameEventLog events;
    tool.applyAt({5.0f, 5.0f});
    tool.endStroke();
    tool.setEraseMode(true);
    // Laid down after the painting calls, so the nine cells show that erasing without a known
    // template has no rectangle to clear.
    fill("Sand", 4, 4, 6, 6);
    tool.eraseAt({5.0f, 5.0f});
    EXPECT_EQ(occupied().size(), 9u);
    EXPECT_TRUE(events.names.empty());
    EXPECT_EQ(tool.getFirstLayerType(), "");
}

TEST_F(TemplateToolTest, TheCameraCreepsTowardATemplateHeldAtTheEdgeUnlessPanIsLocked)
{
    // A board larger than the view, so that the camera can move.
    ASSERT_TRUE(mode.createGameBoard(400, 300));
    // createGameBoard() has replaced the board, so the pointer to the old grid must not be used
    // any more.
    grid = mode.getBoard()->getGrid();
    addSolid("Crate", 2, 2, "");
    tool.setElement(StringHash("Crate"));
    KRVCamera* camera = mode.getCamera();
    camera->setZoom(camera->getMaxZoom());
    camera->setPosition(cocos2d::Vec2(0.0f, 0.0f));
    // Read back from the camera, so the checks compare with the position it really took and not
    // with the one asked for.
    const cocos2d::Vec2 start = camera->getPosition();
    // A point at 0.49 of the view to the right of the centre.
    const cocos2d::Vec2 edge = camera->viewPointToBoard(cocos2d::Vec2(0.49f, 0.0f));
    const cocos2d::Vec2 middle = camera->viewPointToBoard(cocos2d::Vec2(0.2f, 0.0f));

    mode.lock("Pan");
    // The stroke stays open until endStroke() at the end, so the template is held at the edge
    // during the updates.
    tool.applyAt({edge.x, edge.y});
    // Half a second of frames with the template held, followed by a direct call: while "Pan" is
    // locked neither may move the camera.
    for (int i = 0; i < 30; ++i) tool.update(1.0f / 60.0f);
    tool.scrollCameraToward(camera->worldToCamera(edge));
    EXPECT_EQ(camera->getPosition(), start) << "locked";

    mode.unlock("Pan");
    tool.scrollCameraToward(camera->worldToCamera(middle));
    EXPECT_EQ(camera->getPosition(), start) << "not near the edge";
    tool.scrollCameraToward(camera->worldToCamera(edge));
    const cocos2d::Vec2 moved = camera->getPosition();
    EXPECT_GT(moved.x, start.x) << "toward the template";
    // One call goes part of the way: the camera ends between its start and the template's point.
    EXPECT_LT(moved.x, camera->worldToCamera(edge).x);
    // The target differs from the centre in x alone, so y has to stay as it was.
    EXPECT_FLOAT_EQ(moved.y, start.y);
    tool.endStroke();
}

TEST_F(TemplateToolTest, ReplacingTheToolGivesTheNextOneTheFirstLayersElement)
{
    writeSolidLayer("Pair", 0, 1, 1, {1, 1, 1, 255});
    writeSolidLayer("Pair", 1, 1, 1, {1, 1, 1, 255});
    std::unique_ptr<JSONNode> json =
        parse(R"({"properties": {"id": "Pair"}, "layers": [{"type": "Wood"}, {"type": "Glass"}]})");
    ASSERT_TRUE(TemplateDepot::getInstance().add(absolute("Pair"), json.get()));
    BoardToolRegistry& registry = BoardToolRegistry::getInstance();
    // The registry is shared by the process, so whatever is registered for the two kinds is
    // removed before the test puts its own factories in.
    for (const int32_t kind : {GameBoardTool::Template, GameBoardTool::Brush}) {
        registry.unregisterFactory(GameBoardTool::getKindName(kind));
    }
    registry.registerFactory("Template", [] { return new GameBoardToolTemplatePlacing(); });
    registry.registerFactory("Brush", [] { return new GameBoardToolBrush(); });
    mode.setTool(GameBoardTool::Template, 2);
    mode.getTool()->setElement(StringHash("Pair"));
    EXPECT_EQ(mode.getTool()->getFirstLayerType(), "Wood");
    // "Pair" names a template and not an element, so the brush cannot take it over. It gets the
    // first layer's type instead: Wood, not Glass.
    mode.setTool(GameBoardTool::Brush, 2);
    EXPECT_EQ(mode.getTool()->getElement(), StringHash("Wood"));
}

// The data check of the shipped templates: every folder loads through the depot, names
// elements that exist and stamps.
TEST_F(WorldTemplateTest, EveryShippedTemplateLoadsThroughTheDepotAndStamps)
{
    // Without the temporary folders the depot reads the templates shipped in the bundle.
    storage.reset();
    TemplateDepot& depot = TemplateDepot::getInstance();
    testsupport::LogCapture log;
    depot.loadFromDisk();
    EXPECT_FALSE(log.contains("[Template] Error")) << log.raw();
    // One template for each folder: a folder that failed to load, or two that share an id, would
    // make the depot smaller than the listing.
    EXPECT_EQ(depot.size(), fs::listBundleDirectoryFiles(TemplateDepot::FOLDER).size());
    for (const char* name : {"House", "Tree", "BrickWall", "Bridge", "StreetLamp"}) {
        const Template* shipped = depot.find(StringHash(name));
        ASSERT_NE(shipped, nullptr) << name;
        EXPECT_GT(shipped->getWidth(), 0) << name;
        for (const auto& layer : shipped->getLayers()) {
            EXPECT_NE(ParticleDescriptorDepot::getInstance()->getDescriptor(layer->type), nullptr) << name;
            // Together with the width check above, this also catches a layer whose picture is
            // missing, since its width would be 0.
            EXPECT_EQ(layer->image->getWidth(), shipped->getWidth()) << name;
        }
        // A stamp leaves occupied cells alone, so without the clearing the particles of one
        // template could hide that the next one places nothing.
        grid->clear();
        shipped->stamp(*grid, 1, 1);
        EXPECT_FALSE(occupied().empty()) << name;
    }
    EXPECT_EQ(depot.find(StringHash("BrickWall"))->getSnapY(), 3);
}

} // namespace
