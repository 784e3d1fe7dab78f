/*
 * Checks the component that draws a sheet's frame for an entity: how it sizes and moves the
 * entity's box, how it finds sheets, frames and masks, how it is saved and copied, and which
 * uniforms it computes. Without a hit box the frame decides the box, and frame changes and flips
 * move the entity so that the frame's anchor stays put; with one, the box is left alone and the
 * drawing is shifted instead. Sheets come from PFGDepot, which keeps those it has read. The
 * uniform tests use a 100 x 60 board measured from its middle, with pixels of half a cell.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SpriteSheetFixture.h"
#include "SpriteViews.h"
#include "entities/PFGDepot.h"
#include "foundation/Random.h"
#include "pictures/PFG.h"
#include "support/LogCapture.h"

using namespace entitytest;

namespace {

class RenderComponentTest : public SpriteFixture {
protected:
    void SetUp() override
    {
        SpriteFixture::SetUp();
        // Dummy has no hit box, so its frame sizes the entity. Its "pfg" has no underscore and is
        // therefore fixed by the template and left out of saves; the underscored keys are starting
        // values that each entity may change and save.
        addTemplate(std::string(R"({"type": "Dummy", "components": [{"type": "Render", "pfg": ")") + SHEET +
                    R"(", "_frame": "Stand", "_flipX": 0, "_scale": 1}]})");
        addTemplate(
            std::string(R"({"type": "Boxed", "components": [{"type": "HitBox"}, {"type": "Render", "_pfg": ")") +
            SHEET + R"(", "_frame": "Stand", "_flipX": 0, "scale": 0.5}]})");
        // Neither "flipX" nor "_flipX" is given, which leaves the facing of each new Coin to the
        // random generator.
        addTemplate(std::string(R"({"type": "Coin", "components": [{"type": "Render", "_pfg": ")") + SHEET +
                    R"(", "_frame": "Odd"}]})");
    }
    // The world point that the frame's anchor sits on.
    static void anchorOf(const Entity& entity, const Component_Render& render, float& x, float& y)
    {
        // A mirrored frame has its anchor at width - offsetX from the left. For Stand, 8 wide with
        // its anchor at 3, that is 5 when mirrored. The result is in world cells, so it can be
        // compared before and after the entity was moved.
        const PFGFrame* frame = render.getFrame();
        const float ax =
            render.flipX ? static_cast<float>(frame->width - frame->offsetX) : static_cast<float>(frame->offsetX);
        x = entity.x + ax * render.scale;
        y = entity.y + static_cast<float>(frame->offsetY) * render.scale;
    }
};

} // namespace

TEST_F(RenderComponentTest, BuildingFromTheTemplateSizesTheBoxFromTheFrame)
{
    Entity* dummy = place("Dummy", 20, 10);
    Component_Render* render = renderOf(dummy);
    ASSERT_NE(render, nullptr);
    EXPECT_EQ(render->getFrameName(), "Stand");
    EXPECT_EQ(render->getSheet()->getPath(), SHEET);
    EXPECT_EQ(dummy->width, 8.0f);
    EXPECT_EQ(dummy->height, 12.0f);
    EXPECT_FALSE(render->flipX);
    EXPECT_EQ(render->getDirection(), 1); // flipX equal to faceRightFlipX (both false): facing right
    // Filled as left, bottom, width, height. The sprite's offset moves the left edge to 20 + 1.5 =
    // 21.5 but leaves the width at 8.
    float rect[4];
    render->offsetX = 1.5f;
    render->getSpriteRect(rect);
    EXPECT_EQ(rect[0], 21.5f);
    EXPECT_EQ(rect[2], 8.0f);
}

TEST_F(RenderComponentTest, FrameChangesAndFlipsKeepTheAnchorWhereItWas)
{
    Entity* dummy = place("Dummy", 30, 20);
    Component_Render* render = renderOf(dummy);
    render->setScale(0.75f);
    // Setting the frame again at the new scale gives the box its size for 0.75 before the starting
    // anchor is taken; the checks in the loop expect that size from the first operation on.
    render->setFrame("Stand");
    float startX = 0.0f, startY = 0.0f;
    anchorOf(*dummy, *render, startX, startY);

    const char* frames[] = {"Stand", "Wide", "Odd", "Walk0", "Walk3", "Dance1_0"};
    // A fixed seed makes a failing run repeatable, and the operation number in the message then
    // tells how far it got.
    qz::tools::srand(4242);
    for (int i = 0; i < 400; ++i) {
        if (qz::tools::rand() % 2 == 0) {
            render->setFrame(frames[qz::tools::rand() % 6]);
        } else {
            render->setFlipX(qz::tools::rand() % 2 == 0);
        }
        float x = 0.0f, y = 0.0f;
        anchorOf(*dummy, *render, x, y);
        // Compared with the very first anchor, not the previous one, so that small errors adding
        // up over the 400 operations would show as well.
        ASSERT_NEAR(x, startX, 1e-3f) << "operation " << i;
        ASSERT_NEAR(y, startY, 1e-3f) << "operation " << i;
        const PFGFrame* frame = render->getFrame();
        // Sizes are rounded up to whole cells: Stand gives 8 * 0.75 = 6 exactly, while Odd, 5
        // wide, gives 3.75 and becomes 4.
        ASSERT_EQ(dummy->width, std::ceil(static_cast<float>(frame->width) * 0.75f));
        ASSERT_EQ(dummy->height, std::ceil(static_cast<float>(frame->height) * 0.75f));
    }

    // Two flips give the box back; one mirrors it about the anchor's vertical line.
    render->setFlipX(false);
    render->setFrame("Stand");
    const float x0 = dummy->x, y0 = dummy->y;
    render->setFlipX(true);
    // The anchor is 2.25 from the left before the flip and 3.75 after it, so the box has to move
    // 1.5 to the left.
    EXPECT_FLOAT_EQ(dummy->x, x0 + 3 * 0.75f - (8 - 3) * 0.75f);
    EXPECT_EQ(dummy->y, y0);
    // Repeating the current value must not move the box a second time, or the flip back would miss
    // x0.
    render->setFlipX(true); // no change
    render->setFlipX(false);
    EXPECT_FLOAT_EQ(dummy->x, x0);
    EXPECT_EQ(dummy->y, y0);

    // A name the sheet lacks leaves frame and box as they were.
    render->setFrame("Nothing");
    EXPECT_EQ(render->getFrameName(), "Stand");
    EXPECT_FLOAT_EQ(dummy->x, x0);
}

TEST_F(RenderComponentTest, AFractionalScaleIsRoundedUpBySetFrameButNotByACopy)
{
    Entity* dummy = place("Dummy", 30, 20);
    Component_Render* render = renderOf(dummy);
    render->setScale(0.3f);
    render->setFrame("Odd");
    // Odd is 5 x 3 in the sheet.
    EXPECT_EQ(dummy->width, 2.0f);  // ceil(1.5)
    EXPECT_EQ(dummy->height, 1.0f); // ceil(0.9)

    Entity* copy = manager->createCopy(dummy);
    ASSERT_NE(copy, nullptr);
    manager->flushPending();
    // The copy takes the scaled frame size as it is, 5 * 0.3 and 3 * 0.3, so original and copy
    // differ in size until a frame is set on the copy.
    EXPECT_FLOAT_EQ(copy->width, 1.5f);
    EXPECT_FLOAT_EQ(copy->height, 0.9f);
    Component_Render* copied = renderOf(copy);
    EXPECT_EQ(copied->getFrameName(), "Odd");
    // Both components point at one sheet; copying an entity does not duplicate it.
    EXPECT_EQ(copied->getSheet(), render->getSheet());
}

TEST_F(RenderComponentTest, WithAHitBoxFramesAndFlipsNeverMoveOrResizeTheEntity)
{
    Entity* boxed = place("Boxed", 40, 20);
    Component_Render* render = renderOf(boxed);
    // The hit box's 3 x 5 wins over the frame, which at half scale would have given 4 x 6.
    EXPECT_EQ(boxed->width, 3.0f);
    EXPECT_EQ(boxed->height, 5.0f);
    const float x = boxed->x, y = boxed->y;
    for (const char* name : {"Wide", "Odd", "Walk2", "Stand"}) {
        render->setFrame(name);
        render->setFlipX(!render->flipX);
        EXPECT_EQ(boxed->x, x) << name;
        EXPECT_EQ(boxed->y, y) << name;
        EXPECT_EQ(boxed->width, 3.0f) << name;
        EXPECT_EQ(boxed->height, 5.0f) << name;
    }
}

TEST_F(RenderComponentTest, AHitBoxAddedAfterTheRenderIsFoundWhenTheBoardIsAnnounced)
{
    // The order of the components is the point here: the render component is read first and can't
    // see a hit box that does not exist yet.
    addTemplate(std::string(R"({"type": "LateBox", "components": [{"type": "Render", "_pfg": ")") + SHEET +
                R"(", "_frame": "Stand", "_flipX": 0}, {"type": "HitBox"}]})");
    // Built by hand because place() also announces the board, which would hide the state in
    // between.
    Entity* late = manager->createEntity(40, 20, "LateBox");
    manager->flushPending();
    EXPECT_EQ(late->width, 8.0f); // no hit box yet when the frame was set
    late->dispatch(EventBoardReady(board.get(), &board_ready_reasons::Created));
    // The announcement lets the component find the hit box; from this call on, the frame no longer
    // sets the size.
    renderOf(late)->setFrame("Wide");
    EXPECT_EQ(late->width, 3.0f);
    EXPECT_EQ(late->height, 5.0f);
}

TEST_F(RenderComponentTest, FacingFollowsTheSpeedAroundTheDeadZone)
{
    Entity* dummy = place("Dummy", 30, 20);
    Component_Render* render = renderOf(dummy);
    // With this set, a flipped sprite counts as facing right, the opposite of the sheet used by
    // Dummy's template.
    render->faceRightFlipX = true;
    struct Row {
        float vx;
        bool flip;
    };
    // The rows build on each other: 0.005 and -0.005 are too slow to count and keep the facing of
    // the row before, so reordering them changes what is expected.
    for (const Row& row :
         {Row{0.5f, true}, Row{0.005f, true}, Row{-0.02f, false}, Row{-0.005f, false}, Row{0.02f, true}}) {
        render->faceDirection(row.vx);
        EXPECT_EQ(render->flipX, row.flip) << row.vx;
        EXPECT_EQ(render->getDirection(), row.flip ? 1 : -1) << row.vx;
    }
}

TEST_F(RenderComponentTest, WithoutFlipXAnywhereAComponentFacesARandomWay)
{
    int flipped = 0;
    // One seed per entity makes the outcome repeatable. A fair choice gives about 20 of 40 with a
    // deviation near 3, so the bounds only catch a choice that hardly varies.
    for (int seed = 1; seed <= 40; ++seed) {
        qz::tools::srand(static_cast<uint32_t>(seed));
        Entity* coin = place("Coin", 30, 20);
        flipped += renderOf(coin)->flipX ? 1 : 0;
    }
    EXPECT_GT(flipped, 5);
    EXPECT_LT(flipped, 35);
}

TEST_F(RenderComponentTest, FrameLookupsWithAPrefixAndNumberedRuns)
{
    Entity* dummy = place("Dummy", 30, 20);
    Component_Render* render = renderOf(dummy);
    EXPECT_TRUE(render->hasFrame("Walk1"));
    EXPECT_FALSE(render->hasFrame("Walk9"));
    // The run is counted up from Walk0, and its last frame in this sheet is Walk3.
    render->setLastNumberedFrame("Walk");
    EXPECT_EQ(render->getFrameName(), "Walk3");
    render->setLastNumberedFrame("Nothing"); // no frame 0: nothing happens
    EXPECT_EQ(render->getFrameName(), "Walk3");
    // Unlike a numbered run, this looks up one exact name; an absent one leaves the frame alone.
    render->setFrameIfPresent("Absent");
    EXPECT_EQ(render->getFrameName(), "Walk3");

    // With the prefix "Dance1_", "0" names the frame Dance1_0.
    dummy->setFramePrefix("Dance1_");
    // The name is tried with the prefix in front, so one set of short names can select different
    // frame groups.
    EXPECT_TRUE(render->hasFrame("0"));
    render->setFrameIfPresent("0");
    EXPECT_EQ(render->getFrameName(), "Dance1_0");
    EXPECT_TRUE(render->hasFrame("Stand")); // the plain name still counts
}

TEST_F(RenderComponentTest, SheetAndMaskSettersReportWhatTheyFound)
{
    Entity* dummy = place("Dummy", 30, 20);
    Component_Render* render = renderOf(dummy);
    EXPECT_TRUE(render->setSheetAndFrame(OTHER_SHEET, "Wide"));
    EXPECT_EQ(render->getSheet()->getPath(), OTHER_SHEET);
    EXPECT_EQ(render->getFrameName(), "Wide");
    // The sheet exists but the frame does not; the result is false for either, so a caller can't
    // tell the two cases apart by it.
    EXPECT_FALSE(render->setSheetAndFrame(OTHER_SHEET, "Absent"));
    {
        // The block bounds the lifetime of the capture to the calls that are expected to log.
        testsupport::LogCapture log;
        EXPECT_FALSE(render->setSheetAndFrame("GameResources/Graphics/Entities/Missing.pfg", "Wide"));
        // A sheet that can't be found also clears the previous one instead of keeping it, so
        // callers must be ready for a null sheet after a false result.
        EXPECT_EQ(render->getSheet(), nullptr);
    }
    // A failed call is not final: naming a good sheet and frame makes the component usable again.
    EXPECT_TRUE(render->setSheetAndFrame(SHEET, "Stand"));
    EXPECT_TRUE(render->setMask(MASK, "Half"));
    ASSERT_NE(render->getMaskFrame(), nullptr);
    EXPECT_EQ(render->getMaskFrame()->name, "Half");
    // Changes only the frame; the mask sheet set by the call before is used for the lookup.
    render->setMaskFrame("Dot");
    EXPECT_EQ(render->getMaskFrame()->name, "Dot");
    testsupport::LogCapture log;
    EXPECT_FALSE(render->setMask("GameResources/Graphics/Entities/NoMask.pfg", "Half"));
}

TEST_F(RenderComponentTest, SavedSheetsAndFramesThatAreGoneFallBackToTheTemplate)
{
    // The template's own sheet and frame are what the rows below fall back to. Both keys carry an
    // underscore, so values in a save are read in their place.
    addTemplate(std::string(R"({"type": "Saved", "components": [{"type": "Render", "_pfg": ")") + SHEET +
                R"(", "_frame": "Wide", "_flipX": 1}]})");
    struct Row {
        const char* pfg;
        const char* frame;
        bool reads;
        const char* expectedFrame;
        const char* log;
    };
    // A sheet that is missing or refused is replaced by the template's, and the saved frame name
    // is then looked up there, so Odd survives. A sheet that loads but lacks the frame gives the
    // template's Wide. A null log means that no line is checked, not that none was written.
    const Row rows[] = {
        {OTHER_SHEET, "Odd", true, "Odd", nullptr},
        {"GameResources/Graphics/Entities/Deleted.pfg", "Odd", true, "Odd", "[PFG::loadFromFile]"},
        {"../../../etc/passwd", "Odd", true, "Odd", "[PFGDepot::getSheet] Refused"},
        {"/etc/passwd", "Stand", true, "Stand", "[PFGDepot::getSheet] Refused"},
        {OTHER_SHEET, "Renamed", true, "Wide", nullptr},
    };
    for (const Row& row : rows) {
        testsupport::LogCapture log;
        auto saved = parse(std::string(R"({"type": "Saved", "enabled": 1, "aabb": [5, 6, 7, 8], "components": [
            {"type": "Render", "pfg": ")") +
                           row.pfg + R"(", "frame": ")" + row.frame + R"("}]})");
        // Made directly and not through the manager, so reading a save has to work without a
        // board.
        Entity loaded;
        ASSERT_EQ(loaded.deserialize(saved.get()), row.reads) << row.pfg;
        Component_Render* render = componentOf<Component_Render>(loaded, "Render");
        ASSERT_NE(render, nullptr);
        EXPECT_EQ(render->getFrameName(), row.expectedFrame) << row.pfg;
        if (row.log != nullptr) {
            EXPECT_TRUE(log.contains(row.log)) << row.pfg;
        }
        // The aabb saved wins over the frame's size.
        EXPECT_EQ(loaded.width, 7.0f);
    }
}

TEST_F(RenderComponentTest, AComponentWhoseSheetOrFrameCannotBeFoundFailsWithALogLine)
{
    addTemplate(
        R"({"type": "NoSheet", "components": [{"type": "Render", "pfg": "GameResources/Graphics/Entities/Nope.pfg", "frame": "A"}]})");
    addTemplate(std::string(R"({"type": "NoFrame", "components": [{"type": "Render", "pfg": ")") + SHEET +
                R"(", "frame": "Nope"}]})");
    // Here the template itself is at fault, so there is nothing left to fall back to and the
    // failure must reach the caller: initForType returns false.
    testsupport::LogCapture log;
    Entity noSheet;
    EXPECT_FALSE(noSheet.initForType("NoSheet"));
    EXPECT_TRUE(log.contains("[Component_Render::deserialize] No sheet"));
    Entity noFrame;
    EXPECT_FALSE(noFrame.initForType("NoFrame"));
    EXPECT_TRUE(log.contains("[Component_Render::deserialize] No frame"));
    // The failure goes all the way up: the manager returns null instead of an entity that has no
    // frame.
    EXPECT_EQ(manager->createEntity(10, 10, "NoFrame"), nullptr);
}

TEST_F(RenderComponentTest, ASheetIsReadOnceAndAFailureIsNotRemembered)
{
    const std::string path = "GameResources/Graphics/Entities/ReadOnce.pfg";
    const std::string late = "GameResources/Graphics/Entities/ArrivesLater.pfg";
    PFGDepot& depot = PFGDepot::getInstance();
    storage->writeBundleFile(path, TestSheet::bytes());
    PFG* first = depot.getSheet(path);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(depot.contains(path));
    // With the file gone, a second read would fail, so getting the same pointer back proves that
    // the depot answered from memory.
    std::remove((storage->bundle() + "/" + path).c_str());
    EXPECT_EQ(depot.getSheet(path), first); // not read again
    EXPECT_NE(depot.describe().find("\nPFGDepot\n"), std::string::npos);
    EXPECT_NE(depot.describe().find(path + "\n"), std::string::npos);

    testsupport::LogCapture log;
    // The missing file must leave no entry behind; a remembered null would keep the sheet
    // unavailable after the file is written below.
    EXPECT_EQ(depot.getSheet(late), nullptr);
    EXPECT_FALSE(depot.contains(late));
    storage->writeBundleFile(late, TestSheet::bytes());
    EXPECT_NE(depot.getSheet(late), nullptr);
}

TEST_F(RenderComponentTest, SavingWritesTheSheetTheFrameAndTheMask)
{
    Entity* dummy = place("Dummy", 30, 20);
    Component_Render* render = renderOf(dummy);
    render->setFrame("Wide");
    render->color = cocos2d::Color4B(10, 20, 30, 40);
    render->masked = true;
    ASSERT_TRUE(render->setMask(MASK, "Dot"));
    std::unique_ptr<JSONNode> json(dummy->serialize());
    // Components are saved in template order, so index 0 is the render component.
    const JSONNode* saved = json->get("components")->getAt(0);
    EXPECT_FALSE(saved->contains_node_at_key("pfg")); // fixed by the template
    EXPECT_EQ(saved->get("frame")->as_string(), "Wide");
    EXPECT_EQ(saved->get("pfgBWMask")->as_string(), MASK);
    EXPECT_EQ(saved->get("frameBWMask")->as_string(), "Dot");
    // Colours are saved as an array of red, green, blue and alpha, each from 0 to 255.
    EXPECT_EQ(print(saved->get("color")), "[10,20,30,40]\n");
    EXPECT_EQ(saved->get("masked")->as_int(), 1);
    EXPECT_EQ(saved->get("snapToGrid")->as_int(), 0);

    Entity loaded;
    // The saved component has no "pfg", so the sheet has to come from the template before "Wide"
    // can be looked up in it.
    ASSERT_TRUE(loaded.deserialize(json.get()));
    Component_Render* back = componentOf<Component_Render>(loaded, "Render");
    EXPECT_EQ(back->getFrameName(), "Wide");
    EXPECT_EQ(back->getMaskFrame()->name, "Dot");
    EXPECT_TRUE(back->masked);
    EXPECT_EQ(back->color.g, 20);

    // A copy carries the mask but starts unmasked.
    Entity* copy = manager->createCopy(dummy);
    manager->flushPending();
    // The mask frame is shared by pointer, like the sheet, and not duplicated.
    EXPECT_EQ(renderOf(copy)->getMaskFrame(), render->getMaskFrame());
    EXPECT_FALSE(renderOf(copy)->masked);
}

TEST_F(RenderComponentTest, TheMeltMaskGoesOnEveryRenderComponentSwitchedOff)
{
    // The sheet has to be in the bundle before prepareMeltMask asks for it by this fixed path.
    storage->writeBundleFile(Component_Render::MELT_MASK_SHEET, TestSheet::maskBytes());
    // Two render components on one entity, told apart by "renderID"; a version that handled just
    // the first one would fail the loop at the end.
    addTemplate(std::string(R"({"type": "TwoPart", "components": [{"type": "Render", "_pfg": ")") + SHEET +
                R"(", "_frame": "Stand"}, {"type": "Render", "_pfg": ")" + SHEET +
                R"(", "_frame": "Odd", "renderID": "head"}]})");
    Entity* two = place("TwoPart", 30, 20);
    std::vector<Component*> renders = two->getComponents("Render");
    ASSERT_EQ(renders.size(), 2u);
    EXPECT_EQ(static_cast<Component_Render*>(renders[1])->renderID, StringHash("head"));
    // Switched on beforehand, so that finding them off afterwards shows that the call did it.
    for (Component* c : renders) static_cast<Component_Render*>(c)->masked = true;
    testsupport::LogCapture log; // the test mask has no "Melt0": the frame stays empty
    Component_Render::prepareMeltMask(*two);
    for (Component* c : renders) {
        auto* render = static_cast<Component_Render*>(c);
        EXPECT_EQ(render->getMaskSheet()->getPath(), Component_Render::MELT_MASK_SHEET);
        EXPECT_FALSE(render->masked);
    }
}

// ---------------------------------------------------------------- uniforms

TEST_F(RenderComponentTest, UniformsOfAPlainAFlippedAndAnEmissiveQuad)
{
    Entity* dummy = place("Dummy", 30, 20);
    Component_Render* render = renderOf(dummy);
    render->setScale(0.5f);
    render->setFrame("Stand"); // 8 x 12 at (0, 0) from the top of a 64 x 32 sheet: y 20 from the bottom
    // Set after the frame, because setting a frame may move the entity. Both coordinates lie off
    // the half-cell grid on purpose, to make the snapping visible.
    dummy->setPosition(10.3f, 20.6f);
    render->color = cocos2d::Color4B(255, 51, 0, 102);
    render->brightness = 0.25f;
    render->angle = 1.5f;

    SpriteUniforms u;
    ASSERT_TRUE(render->computeUniforms(entitytest::wholeBoardView(), u));
    EXPECT_FLOAT_EQ(u.vertexScale[0], 4.0f); // floor(8 * 0.5 / 0.5) pixels of 0.5
    EXPECT_FLOAT_EQ(u.vertexScale[1], 6.0f);
    EXPECT_FLOAT_EQ(u.vertexOffset[0], -40.0f); // floor((10.3 - 50 + 50) / 0.5) * 0.5 - 50
    EXPECT_FLOAT_EQ(u.vertexOffset[1], -9.5f);  // round((20.6 - 30 + 30) / 0.5) * 0.5 - 30
    EXPECT_FLOAT_EQ(u.color[0], 1.0f);
    // Colour channels are divided by 255: 51 / 255 = 0.2 and 102 / 255 = 0.4.
    EXPECT_FLOAT_EQ(u.color[1], 0.2f);
    EXPECT_FLOAT_EQ(u.color[3], 0.4f);
    EXPECT_FLOAT_EQ(u.brightness, 0.25f);
    EXPECT_FLOAT_EQ(u.orientation, 1.5f);
    // A plain sprite is read from a quarter texel inside its left and bottom edges, and the size
    // shrinks by as much, so the far edge stays at 0.25 + 7.75 = 8.
    EXPECT_FLOAT_EQ(u.uvSize[0], 7.75f / 64.0f);
    EXPECT_FLOAT_EQ(u.uvSize[1], 11.75f / 32.0f);
    EXPECT_FLOAT_EQ(u.uvPos[0], 0.25f / 64.0f);
    EXPECT_FLOAT_EQ(u.uvPos[1], 20.25f / 32.0f);
    EXPECT_EQ(u.maskEnabled, 0);

    render->flipX = true; // set directly: the box stays where it is
    ASSERT_TRUE(render->computeUniforms(entitytest::wholeBoardView(), u));
    EXPECT_FLOAT_EQ(u.vertexScale[0], -4.0f);
    // The quad now starts at its right edge: 14.3 cells from the board's left edge snap down to
    // 14, and 14 - 50 = -36.
    EXPECT_FLOAT_EQ(u.vertexOffset[0], -36.0f); // -39.7 + 4 snapped down

    render->emissive = true;
    render->bottomOverlap = 2;
    render->offsetY = 0.3f;
    ASSERT_TRUE(render->computeUniforms(entitytest::wholeBoardView(), u));
    // An emissive sprite is read without the quarter-texel inset, so the whole 8 texels and the
    // exact row 20 are expected.
    EXPECT_FLOAT_EQ(u.uvSize[0], 8.0f / 64.0f);
    EXPECT_FLOAT_EQ(u.uvPos[1], 20.0f / 32.0f);
    // The overlap is given in texels and lowers the sprite by 2 * 0.5 = 1 cell.
    EXPECT_FLOAT_EQ(u.vertexOffset[1], -10.0f); // 20.6 - 30 + 0.3 - 1 = -10.1, to the nearest half

    // The entity's position is rounded to whole cells first, 20.6 to 21, which gives 21 - 30 = -9
    // instead of the -9.5 above. The other options are put back so that they don't mix into this
    // result.
    render->snapToParticleGrid = true; // drawn from the cell (10, 21)
    render->emissive = false;
    render->flipX = false;
    render->bottomOverlap = 0;
    render->offsetY = 0.0f;
    ASSERT_TRUE(render->computeUniforms(entitytest::wholeBoardView(), u));
    EXPECT_FLOAT_EQ(u.vertexOffset[0], -40.0f);
    EXPECT_FLOAT_EQ(u.vertexOffset[1], -9.0f);

    render->setVisible(false);
    // False tells the caller to draw nothing; the uniforms are not to be used then.
    EXPECT_FALSE(render->computeUniforms(entitytest::wholeBoardView(), u));
}

TEST_F(RenderComponentTest, UniformsWithAHitBoxAndAMask)
{
    Entity* boxed = place("Boxed", 40, 20); // hit box 3 wide, scale 0.5, frame "Stand" (ax 3, ay 2)
    Component_Render* render = renderOf(boxed);
    boxed->setPosition(40.0f, 20.0f);
    render->offsetX = 0.5f;
    render->offsetY = 1.0f;
    SpriteUniforms u;
    ASSERT_TRUE(render->computeUniforms(entitytest::wholeBoardView(), u));
    // ox = 3/2 - 3 * 0.5 - 0.5 = -0.5; oy = 1 - 2 * 0.5 = 0.
    EXPECT_FLOAT_EQ(u.vertexOffset[0], 40.0f - 50.0f - 0.5f);
    EXPECT_FLOAT_EQ(u.vertexOffset[1], 20.0f - 30.0f);
    // Set directly, as with a hit box the flip affects only the drawing. The frame is mirrored
    // about its anchor, which stays on the middle of the box.
    render->flipX = true;
    ASSERT_TRUE(render->computeUniforms(entitytest::wholeBoardView(), u));
    // ox = 0.5 - (8 - 3) * 0.5 + 1.5 = -0.5, then + 8 * 0.5 for the mirrored quad.
    EXPECT_FLOAT_EQ(u.vertexOffset[0], 40.0f - 50.0f - 0.5f + 4.0f);

    render->masked = true;
    ASSERT_TRUE(render->computeUniforms(entitytest::wholeBoardView(), u));
    EXPECT_EQ(u.maskEnabled, 0);               // masked without a mask frame draws the sprite whole
    ASSERT_TRUE(render->setMask(MASK, "Dot")); // 4 x 4 at (20, 0) of 32 x 16: y 12 from the bottom
    render->maskXOffset = 0.125f;
    ASSERT_TRUE(render->computeUniforms(entitytest::wholeBoardView(), u));
    EXPECT_EQ(u.maskEnabled, 1);
    // The mask is read to its exact edges, without the inset of the sprite itself.
    EXPECT_FLOAT_EQ(u.uvSizeBWMask[0], 4.0f / 32.0f);
    EXPECT_FLOAT_EQ(u.uvSizeBWMask[1], 4.0f / 16.0f);
    EXPECT_FLOAT_EQ(u.uvBWPos[0], 20.0f / 32.0f);
    EXPECT_FLOAT_EQ(u.uvBWPos[1], 12.0f / 16.0f);
    EXPECT_FLOAT_EQ(u.maskOffset, 0.125f);
    // Frame size over mask size in texels, 8 / 4 and 12 / 4, separately for each axis; the scale
    // of 0.5 plays no part.
    EXPECT_FLOAT_EQ(u.maskScale[0], 2.0f);
    EXPECT_FLOAT_EQ(u.maskScale[1], 3.0f);
}

TEST_F(RenderComponentTest, TheDrawnRectangleIsWhereTheQuadIsDrawn)
{
    // On the view's half-cell grid, so that the quad's corners are the rectangle's exactly.
    struct Row {
        const char* type;
        const char* frame;
        bool flip;
        float offsetX, offsetY;
        // The drawn rectangle's left and bottom, from the entity's corner.
        float left, bottom;
    };
    // Without a hit box the left and bottom are just the offsets. With one, Wide at half scale has
    // its anchor 3 from its left edge: 1.5 - 3 - 0.5 = -2, where a positive offsetX moves the
    // sprite left unless it is mirrored.
    const Row rows[] = {
        {"Dummy", "Stand", false, 0.0f, 0.0f, 0.0f, 0.0f},
        {"Dummy", "Wide", true, 1.5f, -1.0f, 1.5f, -1.0f},
        // With a hit box 3 wide the frame's anchor stands on the middle of the box's bottom:
        // Stand at half scale has its anchor 1.5 right of its left edge (2.5 when mirrored), 1 up.
        {"Boxed", "Stand", false, 0.0f, 0.0f, 0.0f, -1.0f},
        {"Boxed", "Stand", true, 0.0f, 0.0f, -1.0f, -1.0f},
        {"Boxed", "Wide", false, 0.5f, 1.0f, -2.0f, 1.0f},
        {"Boxed", "Odd", true, 0.5f, 0.0f, 0.0f, -0.5f},
    };
    const SpriteView view = entitytest::wholeBoardView();
    for (const Row& row : rows) {
        const std::string label = std::string(row.type) + " " + row.frame + (row.flip ? " mirrored" : "");
        Entity* entity = place(row.type, 40, 20);
        Component_Render* render = renderOf(entity);
        render->setFrame(row.frame);
        render->setFlipX(row.flip);
        // Dummy's frame change and flip have moved it to keep its anchor, so the position is set
        // last to give each row the same corner.
        entity->setPosition(40.0f, 20.0f);
        render->offsetX = row.offsetX;
        render->offsetY = row.offsetY;

        float drawn[4];
        ASSERT_TRUE(render->getDrawnRect(drawn)) << label;
        const PFGFrame* frame = render->getFrame();
        EXPECT_FLOAT_EQ(drawn[0], 40.0f + row.left) << label;
        EXPECT_FLOAT_EQ(drawn[1], 20.0f + row.bottom) << label;
        EXPECT_FLOAT_EQ(drawn[2], static_cast<float>(frame->width) * render->scale) << label;
        EXPECT_FLOAT_EQ(drawn[3], static_cast<float>(frame->height) * render->scale) << label;

        // The quad, back in board cells: a mirrored one reaches leftwards from its corner.
        SpriteUniforms u;
        ASSERT_TRUE(render->computeUniforms(view, u)) << label;
        // Uniforms are measured from the board's middle; adding half its width gives cells from
        // the left edge again. For the mirrored Stand on Boxed, a = 43 and b = 43 - 4 = 39, so the
        // smaller of the two is the left edge.
        const float a = u.vertexOffset[0] + view.boardWidth * 0.5f;
        const float b = a + u.vertexScale[0];
        EXPECT_FLOAT_EQ(std::min(a, b), drawn[0]) << label;
        EXPECT_FLOAT_EQ(std::max(a, b), drawn[0] + drawn[2]) << label;
        EXPECT_FLOAT_EQ(u.vertexOffset[1] + view.boardHeight * 0.5f, drawn[1]) << label;
        EXPECT_FLOAT_EQ(u.vertexScale[1], drawn[3]) << label;
    }

    // Without an entity or a frame nothing is drawn and nothing is written.
    Component_Render detached;
    // Filled with a value no result would give by chance, so that a write despite the false result
    // can be noticed.
    float untouched[4] = {7.0f, 7.0f, 7.0f, 7.0f};
    EXPECT_FALSE(detached.getDrawnRect(untouched));
    EXPECT_EQ(untouched[0], 7.0f);
}
