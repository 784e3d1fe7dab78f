/*
 * Checks how bitmaps taken from sprite frames become particles on the grid, and how entity and
 * particles then influence each other. A Shape supplies the cells, either from its frame or from
 * saved data once it has been edited. Solid writes particles where the entity stands and clears
 * them when it moves, while Anchor lets its particles pull the entity along. The board tests share
 * one small sheet written to temporary storage, place an entity, step the board, and compare the
 * grid with a drawn picture. Stamping happens during a step, so a move shows on the grid only
 * after the next one.
 */
#include "BodyTestSupport.h"
#include "components/body/Component_Anchor.h"
#include "components/body/Component_Shape.h"
#include "components/body/Component_Solid.h"
#include "elements/InertBehaviours.h"
#include "entities/Component_Render.h"
#include "support/LogCapture.h"
#include "support/PfgWriter.h"
#include "support/TempStorage.h"

using namespace bodytest;

namespace {

// The sheet is written under this path and the templates load it by the same path, so both must
// use this constant.
constexpr const char* kSheet = "GameResources/Graphics/Entities/BodyTestFrames.pfg";

// Frames (rows from the top in the writer, all opaque where set):
//   "Idle" 3 x 2 full; "Row" 3 x 1 full; "Margin" 10 x 4 with two clear columns on each side;
//   "Column0" 3 x 2 with only its first column set; "Collision" 4 x 4 with only its first
//   pixel (bottom left) and the pixel (2, 2) set.
std::string sheetBytes()
{
    // Cleared to transparent first, so cells that a frame does not set count as empty. The frames
    // lie side by side with one free column between neighbours.
    testsupport::PfgWriter writer(40, 8);
    writer.fill({0, 0, 0, 0});
    const testsupport::PfgWriter::Rgba solid{200, 120, 60, 255};
    // The predicate receives rows counted from the bottom, while the writer counts from the top.
    // In a frame 4 high, writer row 0 is therefore passed as row 3, and row 0 lands on the lowest
    // line.
    auto frame = [&](const char* name, int32_t x, int32_t y, int32_t w, int32_t h, auto set) {
        writer.addFrame(name, x, y, w, h);
        for (int32_t fy = 0; fy < h; ++fy)
            for (int32_t fx = 0; fx < w; ++fx)
                if (set(fx, h - 1 - fy)) writer.pixel(x + fx, y + fy) = solid;
    };
    frame("Idle", 0, 0, 3, 2, [](int, int) { return true; });
    frame("Row", 4, 0, 3, 1, [](int, int) { return true; });
    // Columns 2 to 7 are set, a block 6 wide inside the 10 columns, which the cropping test relies
    // on.
    frame("Margin", 8, 0, 10, 4, [](int c, int) { return c >= 2 && c <= 7; });
    frame("Column0", 19, 0, 3, 2, [](int c, int) { return c == 0; });
    frame("Collision", 23, 0, 4, 4, [](int c, int r) { return (c == 0 && r == 0) || (c == 2 && r == 2); });
    return writer.bytes();
}

// Adds the temporary storage with the test sheet to the body board, plus helpers that build
// templates and draw grid areas as text.
class StampBoard : public BodyBoard {
protected:
    void SetUp() override
    {
        BodyBoard::SetUp();
        storage = std::make_unique<testsupport::TempStorage>();
        // The sheet has to exist before a test places an entity whose Render names it.
        storage->writeBundleFile(kSheet, sheetBytes());
    }
    void TearDown() override
    {
        // The board is torn down first, while the storage behind its sheet is still in place.
        BodyBoard::TearDown();
        storage.reset();
    }
    // A template with a Render on the test sheet, a hit box of w x h and the given components.
    void addBody(const std::string& type, int w, int h, const std::string& components, float scale = 1.0f)
    {
        // The components text is joined after a comma, so it must hold at least one component and
        // carry no brackets of its own.
        addTemplate(R"({"type": ")" + type + R"(", "components": [{"type": "Render", "pfg": ")" + kSheet +
                    R"(", "frame": "Idle", "scale": )" + std::to_string(scale) +
                    R"(}, {"type": "HitBox", "rect": [0, 0, )" + std::to_string(w) + ", " + std::to_string(h) + "]}, " +
                    components + "]}");
    }
    std::string elementAt(int x, int y) const
    {
        // The grid takes unsigned coordinates; a negative argument would wrap to a huge one, so
        // callers pass only cells from 0 up.
        const Particle* p = grid->getParticle(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
        return p == nullptr ? "." : p->getType().text();
    }
    // The rows [y0, y1] of columns [x0, x1], top row first: '#' Solid, 'a' Anchor, 's' Sand,
    // 'i' Invisible, '.' empty, '?' anything else.
    std::string picture(int x0, int y0, int x1, int y1) const
    {
        std::string out;
        // Rows run from high y to low y, so the text reads like the board, and each ends in a line
        // break, the last one included.
        for (int y = y1; y >= y0; --y) {
            for (int x = x0; x <= x1; ++x) {
                const std::string e = elementAt(x, y);
                out += e == "Solid"       ? '#'
                       : e == "Anchor"    ? 'a'
                       : e == "Sand"      ? 's'
                       : e == "Invisible" ? 'i'
                       : e == "."         ? '.'
                                          : '?';
            }
            out += "\n";
        }
        return out;
    }

    std::unique_ptr<testsupport::TempStorage> storage;
};

// Sets each third cell and also the last one. Nine cells give 1,0,0,1,0,0,1,0,1; the set last cell
// would expose a tail that was cut short.
std::vector<uint8_t> pattern(int cells)
{
    std::vector<uint8_t> out(static_cast<std::size_t>(cells));
    for (int i = 0; i < cells; ++i) out[static_cast<std::size_t>(i)] = (i % 3 == 0 || i == cells - 1) ? 1 : 0;
    return out;
}

} // namespace

TEST(ShapePacking, SixteenCellsPerNumberAndTheRestInTheTail)
{
    struct Case {
        int w, h;
        std::size_t numbers;
        bool tail;
    };
    // 3 x 3 is 9 cells, too few for a number, so only a tail is written. 4 x 4 fills one number
    // exactly and needs no tail; 4 x 5 fills one and leaves 4 cells over.
    for (const Case& c : {Case{3, 3, 0, true}, Case{4, 4, 1, false}, Case{4, 5, 1, true}}) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        Component_Shape shape;
        // The shape stands alone without an entity, so the test attaches it by hand.
        shape.onAttach();
        // Only an edited shape saves its bitmap; without this flag there would be no data to
        // inspect, as the clean shape below shows.
        shape.dirty = true;
        shape.bitmapWidth = c.w;
        shape.bitmapHeight = c.h;
        shape.bitmap = pattern(c.w * c.h);
        std::unique_ptr<JSONNode> saved(shape.serialize());
        ASSERT_NE(saved->get("bitmapData"), nullptr);
        EXPECT_EQ(saved->get("bitmapData")->as_array().size(), c.numbers);
        EXPECT_EQ(saved->contains_node_at_key("bitmapTail"), c.tail);

        // Loads into a fresh component, so that the comparison cannot pass on leftovers from the
        // first.
        Component_Shape back;
        back.onAttach();
        ASSERT_TRUE(back.deserialize(saved.get()));
        EXPECT_TRUE(back.dirty);
        EXPECT_EQ(back.bitmapWidth, c.w);
        EXPECT_EQ(back.bitmap, shape.bitmap);
    }
    Component_Shape clean;
    clean.onAttach();
    clean.frame = StringHash("Idle");
    std::unique_ptr<JSONNode> saved(clean.serialize());
    EXPECT_FALSE(saved->contains_node_at_key("dirty")) << "an unedited shape saves only its frame";
    EXPECT_FALSE(saved->contains_node_at_key("bitmapData"));
    EXPECT_EQ(saved->get("frame")->as_string(), "Idle");
}

TEST_F(StampBoard, AShapeComesFromItsFrameAndEditsCropAndGrowIt)
{
    addBody("Sign", 3, 2, R"({"type": "Shape", "frame": "Idle"}, {"type": "Shape", "frame": "Margin"},
        {"type": "Shape", "frame": "Collision"})");
    Entity* sign = place("Sign", 10.0f, 5.0f);
    ASSERT_NE(sign, nullptr);
    auto shapes = sign->getComponents(StringHash("Shape"));
    ASSERT_EQ(shapes.size(), 3u);
    EXPECT_EQ(Component_Shape::getShape(*sign, StringHash("Collision")), shapes[2]);
    EXPECT_EQ(Component_Shape::getShape(*sign, StringHash("Nope")), nullptr);

    Component_Shape* margin = Component_Shape::getShape(*sign, StringHash("Margin"));
    ASSERT_NE(margin, nullptr);
    ASSERT_EQ(margin->bitmapWidth, 10);
    EXPECT_FALSE(margin->isSet(1, 0));
    EXPECT_TRUE(margin->isSet(2, 0));
    // Nothing is queued, yet the call still trims the empty margins: columns 2 to 7 stay, so the
    // left edge becomes 2 and the width 6.
    margin->applyEdits();
    EXPECT_EQ(margin->bitmapWidth, 6) << "cropped to its set cells";
    EXPECT_EQ(margin->bitmapLeft, 2);
    EXPECT_FALSE(margin->dirty) << "nothing was queued";

    // Queued cells use the frame's coordinates, not those of the cropped bitmap. Column 0 lies
    // left of the block, so the bitmap has to cover columns 0 to 7, which is 8 wide.
    margin->cellsToAdd.emplace_back(0, 1);
    // A clear far outside the bitmap must neither fail nor enlarge it.
    margin->cellsToClear.emplace_back(50, 50);
    margin->applyEdits();
    EXPECT_TRUE(margin->dirty);
    EXPECT_EQ(margin->bitmapLeft, 0) << "grown to the left";
    EXPECT_EQ(margin->bitmapWidth, 8);
    EXPECT_TRUE(margin->isSet(0, 1));
    EXPECT_TRUE(margin->isSet(2, 0));
    // Column 1 was only taken in by the growth, so it has to be empty.
    EXPECT_FALSE(margin->isSet(1, 1));

    // This takes away the only set cell left of column 2, so the next crop returns to the 6 x 4
    // block.
    margin->cellsToClear.emplace_back(0, 1);
    // Set before applyEdits, because the edge lists are read right after that call.
    margin->hasBounds = true;
    margin->applyEdits();
    EXPECT_EQ(margin->bitmapLeft, 2);
    EXPECT_EQ(margin->edges[2].size(), 4u) << "the left column of a 6 x 4 block";
    EXPECT_EQ(margin->edges[1].size(), 6u);
}

TEST_F(StampBoard, ASavedBitmapThatCannotBeUsedIsTakenFromTheFrameAgain)
{
    addBody("Sign", 3, 2, R"({"type": "Shape", "frame": "Idle"})");
    Entity* sign = place("Sign", 10.0f, 5.0f);
    ASSERT_NE(sign, nullptr);
    auto* shape = componentOf<Component_Shape>(*sign, "Shape");
    // Four reasons for refusal: a width of zero, a size of 10^12 cells that overflows 32 bits, no
    // bitmapData at all, and data too short, since 8 x 8 is 64 cells and needs 64 / 16 = 4 numbers
    // but has one.
    const char* crafted[] = {
        R"({"type": "Shape", "frame": "Idle", "dirty": 1, "bitmapWidth": 0, "bitmapHeight": 3, "bitmapData": []})",
        R"({"type": "Shape", "frame": "Idle", "dirty": 1, "bitmapWidth": 1000000, "bitmapHeight": 1000000,
            "bitmapData": [1, 2, 3]})",
        R"({"type": "Shape", "frame": "Idle", "dirty": 1, "bitmapWidth": 8, "bitmapHeight": 8})",
        R"({"type": "Shape", "frame": "Idle", "dirty": 1, "bitmapWidth": 8, "bitmapHeight": 8, "bitmapData": [1]})",
    };
    for (const char* text : crafted) {
        SCOPED_TRACE(text);
        testsupport::LogCapture log;
        // Loading still succeeds; a bad bitmap costs the saved edit and not the component.
        ASSERT_TRUE(shape->deserialize(entitytest::parse(text).get()));
        EXPECT_EQ(log.count("[Component_Shape] Sign: saved shape \"Idle\" refused"), 1) << log.raw();
        EXPECT_FALSE(shape->dirty);
        ASSERT_EQ(Component_Shape::getShape(*sign, StringHash("Idle")), shape);
        EXPECT_EQ(shape->bitmapWidth, 3);
        EXPECT_EQ(shape->bitmapHeight, 2);
        // Six ones are the fully set 3 x 2 "Idle" frame, so nothing of the crafted data has
        // remained.
        EXPECT_EQ(shape->bitmap, std::vector<uint8_t>(6, 1));
    }
    // Data saved with an unedited shape is ignored.
    ASSERT_TRUE(shape->deserialize(entitytest::parse(R"({"type": "Shape", "frame": "Idle", "bitmapWidth": 4,
        "bitmapHeight": 4, "bitmapData": [0]})")
                                       .get()));
    // The text asked for 4 x 4 empty cells but carried no dirty flag, so the frame's bitmap must
    // win, this time without being refused.
    ASSERT_EQ(Component_Shape::getShape(*sign, StringHash("Idle")), shape);
    EXPECT_EQ(shape->bitmap, std::vector<uint8_t>(6, 1));
}

TEST_F(StampBoard, ASolidStampsFreeCellsAndRestampsOnlyWhenItsCellChanges)
{
    addBody("Wall1", 1, 1, R"({"type": "Solid"})");
    addBody("Slab", 3, 2, R"({"type": "Shape", "frame": "Idle"}, {"type": "Solid", "shapeID": "Idle"})");
    // Stepped before the slab exists, so that the wall already owns cell (10, 5) when the slab
    // arrives.
    place("Wall1", 10.0f, 5.0f);
    step();
    paint(11, 5, 11, 5, "Sand");
    Entity* slab = place("Slab", 10.0f, 5.0f);
    ASSERT_NE(slab, nullptr);
    step();
    EXPECT_EQ(picture(9, 4, 13, 7), ".....\n.###.\n.#s#.\n.....\n") << "a taken cell keeps its particle";
    // The picture shows both entities' cells as '#', so the owner is read from the particle
    // itself.
    EXPECT_EQ(dynamic_cast<SolidBehaviour*>(grid->getParticle(12, 6)->getBehaviour())->placedBy, slab);

    // 10.4 still falls in cell 10. The hole made at (12, 6) is the probe: a new stamp would fill
    // it again.
    slab->setPosition(10.4f, 5.0f);
    grid->removeParticleAt(12, 6);
    step();
    EXPECT_EQ(elementAt(12, 6), ".") << "half a cell: no new stamp";

    slab->setPosition(15.0f, 5.0f);
    step();
    // The slab now covers columns 15 to 17. Cell (10, 5) was the small wall's, and it stays empty
    // because that wall has not changed cell and so does not stamp again. The sand at (11, 5) is
    // untouched.
    EXPECT_EQ(picture(9, 5, 18, 6), "......###.\n..s...###.\n") << "old cells cleared, the other wall's cell too";
}

TEST_F(StampBoard, FlipMirrorsTheShapeWithinItsWidthAndTheFrameModeReadsTheCollisionFrame)
{
    addBody("Post", 3, 2, R"({"type": "Shape", "frame": "Column0"}, {"type": "Solid", "shapeID": "Column0"})");
    Entity* post = place("Post", 10.0f, 5.0f);
    ASSERT_NE(post, nullptr);
    // Only column 0 of 3 is set; mirrored within the width it lands in column 3 - 1 - 0 = 2.
    componentOf<Component_Render>(*post, "Render")->setFlipX(true);
    step();
    EXPECT_EQ(picture(10, 5, 12, 6), "..#\n..#\n");

    struct Case {
        float scale;
        const char* expected;
    };
    // At scale 2 a cell spans half a pixel: the step is 0 and every cell reads the first pixel.
    for (const Case& c : {Case{1.0f, "....\n..#.\n....\n#...\n"}, Case{2.0f, "####\n####\n####\n####\n"}}) {
        SCOPED_TRACE(c.scale);
        // A separate type name for each scale keeps the second template apart from the first.
        const std::string type = "Gate" + std::to_string(static_cast<int>(c.scale));
        // No shapeID is given, so the Solid reads the "Collision" frame. At scale 1 its pixels (0,
        // 0) and (2, 2) appear as the bottom left cell and the one two up and two across.
        addBody(type, 4, 4, R"({"type": "Solid"})", c.scale);
        Entity* gate = place(type.c_str(), 20.0f, 5.0f);
        ASSERT_NE(gate, nullptr);
        // The pattern is not symmetric, so the expected picture holds only for an unflipped
        // sprite.
        componentOf<Component_Render>(*gate, "Render")->setFlipX(false);
        // Fixes the size at 4 x 4 cells, so that only the scale differs between the two cases.
        gate->setSize(4.0f, 4.0f);
        step();
        EXPECT_EQ(picture(20, 5, 23, 8), c.expected);
        // Clears the stamp at once, without a step, and leaves the cells free for the next gate at
        // the same place.
        gate->dispatch(EntityEvent(entity_events::Removed));
        EXPECT_EQ(picture(20, 5, 23, 8), "....\n....\n....\n....\n");
    }
}

TEST_F(StampBoard, ABoxStampTakesInvisibleCellsBackAndBurningEndsStampingForGood)
{
    // With neither a Render nor a Shape, the Solid fills the whole 2 x 1 hit box.
    addTemplate(R"({"type": "Crate", "components": [{"type": "HitBox", "rect": [0, 0, 2, 1]}, {"type": "Solid"}]})");
    Entity* crate = place("Crate", 20.0f, 5.0f);
    ASSERT_NE(crate, nullptr);
    step();
    EXPECT_EQ(picture(20, 5, 21, 5), "##\n");
    // Swaps one stamped particle for an Invisible one. After the move that cell must be empty too,
    // so clearing is not limited to Solid particles.
    grid->removeParticleAt(21, 5);
    grid->addParticle(21, 5, StringHash("Invisible"));
    crate->setPosition(25.0f, 5.0f);
    step();
    EXPECT_EQ(picture(20, 5, 26, 5), ".....##\n");

    crate->dispatch(EntityEvent(entity_events::Burning));
    // Checked without a step: the event itself removes the stamp.
    EXPECT_EQ(picture(20, 5, 26, 5), ".......\n");
    crate->setPosition(28.0f, 5.0f);
    step();
    EXPECT_EQ(picture(25, 5, 30, 5), "......\n") << "never again";

    // Saved after the burning, so the loaded crate must also remember that it has stopped
    // stamping.
    std::unique_ptr<JSONNode> document(manager->serializeEntities());
    GameBoard second;
    ASSERT_TRUE(second.reset(boardWidth, boardHeight));
    second.getEntityManager()->deserializeEntities(document.get());
    second.getEntityManager()->update(1.0f / 60.0f, false);
    EXPECT_EQ(second.getGrid()->getParticle(28, 5), nullptr) << "not after loading either";
}

TEST_F(StampBoard, AnAnchorFollowsItsParticlesAndReturnsToThem)
{
    addBody("Raft", 3, 1, R"({"type": "Shape", "frame": "Row"}, {"type": "Anchor", "shapeID": "Row"})");
    Entity* raft = place("Raft", 10.0f, 10.0f);
    ASSERT_NE(raft, nullptr);
    step();
    ASSERT_EQ(picture(9, 10, 13, 10), ".aaa.\n");

    // Moves the entity but not its particles, which stay in columns 10 to 12. One step passes
    // before they pull it back.
    raft->setPosition(11.0f, 10.0f);
    step();
    EXPECT_EQ(raft->x, 11.0f) << "the move is noted";
    step();
    EXPECT_EQ(raft->x, 10.0f) << "and the particles pull it back";

    // Now the particles move and the entity does not. All three drop two rows together, so one
    // step is enough for the raft to follow to y = 8.
    for (uint32_t x = 10; x <= 12; ++x) grid->moveParticle(grid->getParticle(x, 10), CellCoord{x, 8});
    step();
    EXPECT_EQ(raft->y, 8.0f);
    EXPECT_EQ(raft->x, 10.0f);

    // The particles now stand in columns 10, 11 and 13. Subtracting their places in the shape, 0,
    // 1 and 2, gives 10, 10 and 11, so they no longer agree on one position.
    grid->moveParticle(grid->getParticle(12, 8), CellCoord{13, 8});
    for (float expected : {11.0f, 10.0f, 11.0f, 10.0f}) {
        step();
        EXPECT_EQ(raft->x, expected) << "alternates while its particles stay apart";
    }
}

TEST_F(StampBoard, AnAnchorDropsParticlesTheGridRemovedOrReused)
{
    addBody("Raft", 3, 1, R"({"type": "Shape", "frame": "Row"}, {"type": "Anchor", "shapeID": "Row"})");
    Entity* raft = place("Raft", 10.0f, 10.0f);
    ASSERT_NE(raft, nullptr);
    step();
    auto* anchor = componentOf<Component_Anchor>(*raft, "Anchor");
    ASSERT_EQ(anchor->placedParticles.size(), 3u);

    // Removing and committing releases the record, and painting 40 x 3 cells of sand then gives it
    // the chance to be used again.
    grid->removeParticle(grid->getParticle(10, 10));
    grid->commitChanges(false);
    paint(0, 0, 39, 2, "Sand");
    step();
    EXPECT_EQ(raft->x, 10.0f) << "a removed or reused record moves nothing";
    EXPECT_EQ(raft->y, 10.0f);
    // One of the three was removed, so two remain, and a sand particle in the old record must not
    // be counted as the raft's.
    EXPECT_EQ(anchor->placedParticles.size(), 2u);

    // The anchor clears only the two particles it still holds.
    raft->dispatch(EntityEvent(entity_events::Removed));
    EXPECT_EQ(picture(9, 10, 13, 10), ".....\n");
    EXPECT_EQ(elementAt(5, 1), "Sand") << "the sand that took the old record stays";
}
