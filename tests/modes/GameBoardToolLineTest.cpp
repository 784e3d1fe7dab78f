// The line and pickaxe tools: the line's anchor and axis lock through whole strokes, the lines
// the mission "Draw 3 lines" counts, the pickaxe's hole with its rim of wall (or of the selected
// rim material), at a board corner.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "ToolBoardFixture.h"
#include "foundation/FileSystem.h"
#include "foundation/JSONNode.h"
#include "modes/tools/GameBoardToolLine.h"
#include "modes/tools/GameBoardToolPickaxe.h"
#include "render/KRVCamera.h"
#include "support/GameEventLog.h"

using namespace modetest;
using Point = qz::tools::Vector2<float>;

namespace {

class GameBoardToolLineTest : public ToolBoardFixture {
protected:
    // A stroke through the board points, as the pointer would make it.
    void drag(GameBoardTool& tool, std::initializer_list<Point> points)
    {
        uint8_t type = TouchEvent::Began;
        cocos2d::Vec2 pixel;
        for (const Point& p : points) {
            pixel = mode.getCamera()->worldToScreen(cocos2d::Vec2(p.x, p.y));
            tool.onTouchEvent(TouchEvent(type, pixel.x, pixel.y));
            type = TouchEvent::Moved;
        }
        tool.onTouchEvent(TouchEvent(TouchEvent::Ended, pixel.x, pixel.y));
    }
    static std::set<Cell> row(uint32_t y, uint32_t x0, uint32_t x1)
    {
        std::set<Cell> cells;
        for (uint32_t x = x0; x <= x1; ++x) cells.insert({x, y});
        return cells;
    }
};

TEST_F(GameBoardToolLineTest, TheFirstMoveOffTheAnchorLocksTheAxis)
{
    GameBoardToolLine line;
    line.setElement(StringHash("Stone"));
    line.setBrushSize(1);
    line.setSaveForUndo(false);
    testsupport::GameEventLog events;
    drag(line, {{2.5f, 2.5f}, {5.5f, 3.5f}, {9.5f, 7.5f}});
    EXPECT_EQ(occupied(), row(2, 2, 9)) << "row 2 from x 2 to 9";
    EXPECT_EQ(line.getAnchor(), nullptr) << "the stroke's end forgets the anchor";
    EXPECT_EQ(line.getAxis(), GameBoardToolLine::AXIS_FREE);
    EXPECT_GT(events.count("used_Line"), 0);
    EXPECT_EQ(events.count("used_Line"), events.count("created_Stone"));

    // Straight up: the column is kept, and a later sideways move stays in it.
    grid->clear();
    drag(line, {{4.5f, 1.5f}, {4.5f, 6.5f}, {9.5f, 8.5f}});
    std::set<Cell> column;
    for (uint32_t y = 1; y <= 8; ++y) column.insert({4, y});
    EXPECT_EQ(occupied(), column);

    // A new stroke, a new anchor.
    grid->clear();
    drag(line, {{10.5f, 12.5f}, {14.5f, 12.5f}});
    EXPECT_EQ(occupied(), row(12, 10, 14));
}

// The shipped mission counts one line a stroke, however many points the stroke paints; a stroke
// of the eraser draws no line.
TEST_F(GameBoardToolLineTest, EachStrokeCountsOneLineForTheLineMission)
{
    bool failed = false;
    const std::string file = fs::readFile("GameResources/Missions/m_line.meta", failed);
    ASSERT_FALSE(failed);
    std::unique_ptr<qz::tools::JSONNode> mission(qz::tools::JSONNode::parse(file, &failed));
    ASSERT_FALSE(failed);
    const qz::tools::JSONNode* fields = mission->get("mission");
    ASSERT_NE(fields, nullptr);
    ASSERT_TRUE(fields->get("event")->isString());
    const std::string counted = fields->get("event")->as_string();
    ASSERT_EQ(fields->get("goal")->as_int(), 3);

    GameBoardToolLine line;
    line.setElement(StringHash("Stone"));
    line.setBrushSize(1);
    line.setSaveForUndo(false);
    testsupport::GameEventLog events;
    drag(line, {{2.5f, 2.5f}, {9.5f, 2.5f}, {20.5f, 2.5f}});
    EXPECT_GT(events.count("used_Line"), 3) << "every point of the stroke is a use of the tool";
    EXPECT_EQ(events.count(counted), 1) << "one stroke, one line";
    // The pointer leaving the view ends the stroke before its release does.
    line.endStroke();
    EXPECT_EQ(events.count(counted), 1);
    drag(line, {{2.5f, 6.5f}, {12.5f, 6.5f}});
    drag(line, {{2.5f, 9.5f}, {2.5f, 19.5f}});
    EXPECT_EQ(events.count(counted), 3);
    line.setEraseMode(true);
    drag(line, {{2.5f, 6.5f}, {12.5f, 6.5f}});
    EXPECT_EQ(events.count(counted), 3) << "erasing draws no line";
}

TEST_F(GameBoardToolLineTest, TheLineAddsOnlyIntoEmptyCellsAndErasesAlongItsAxis)
{
    GameBoardToolLine line;
    line.setBrushSize(1);
    put("PacmanGrid", 3, 5);
    line.setElement(StringHash("PacmanGrid3"));
    line.applyAt({1.5f, 5.5f});
    line.applyAt({3.5f, 5.5f});
    EXPECT_EQ(typeAt(3, 5), "PacmanGrid") << "no maze-tile conversion with the line";
    line.endStroke();

    fill("Sand", 0, 10, 9, 12);
    line.setEraseMode(true);
    line.eraseAt({2.5f, 11.5f});
    line.eraseAt({7.5f, 12.5f}); // locked to row 11
    EXPECT_EQ(typeAt(7, 11), "");
    EXPECT_EQ(typeAt(7, 12), "Sand");
}

TEST_F(GameBoardToolLineTest, ThePickaxeDigsAHoleAndWallsItsRim)
{
    struct Case {
        const char* element;
        const char* rim;
    };
    for (const Case& c : {Case{"Sand", "Wall"}, Case{"Metal", "Metal"}}) {
        SCOPED_TRACE(c.element);
        grid->clear();
        fill("Soil", 0, 0, 31, 23);
        GameBoardToolPickaxe pickaxe;
        pickaxe.setElement(StringHash(c.element));
        pickaxe.setBrushSize(3);
        testsupport::GameEventLog events;
        pickaxe.applyAt({15.0f, 11.0f});
        EXPECT_EQ(events.names, (std::vector<std::string>{"used_Pickaxe", std::string("created_") + c.element}));
        EXPECT_EQ(32u * 24u - occupied().size(), 25u) << "the 5 x 5 square is dug";
        for (uint32_t y = 9; y <= 13; ++y)
            for (uint32_t x = 13; x <= 17; ++x) EXPECT_EQ(typeAt(x, y), "");
        EXPECT_EQ(cellsOf(c.rim).size(), 20u) << "the rim at distance 3";
        EXPECT_EQ(typeAt(15, 14), c.rim);
        EXPECT_EQ(typeAt(15, 15), "Soil");
    }
}

TEST_F(GameBoardToolLineTest, ThePickaxeAtACornerStaysOnTheBoardAndLeavesEmptyRimCellsEmpty)
{
    fill("Soil", 0, 0, 5, 5);
    GameBoardToolPickaxe pickaxe;
    pickaxe.setElement(StringHash("Sand"));
    pickaxe.setBrushSize(3);
    pickaxe.applyAt({0.0f, 0.0f});
    // Dug: d < 3 around (0, 0), that is x, y in 0..2 (the 3 x 3 corner of the 5 x 5 square).
    for (uint32_t y = 0; y <= 2; ++y)
        for (uint32_t x = 0; x <= 2; ++x) EXPECT_EQ(typeAt(x, y), "") << x << "," << y;
    EXPECT_EQ(typeAt(3, 0), "Wall");
    EXPECT_EQ(typeAt(0, 3), "Wall");
    EXPECT_EQ(typeAt(3, 3), "Soil") << "distance 4";
    // A rim over empty cells stays empty.
    grid->clear();
    pickaxe.applyAt({10.0f, 10.0f});
    EXPECT_TRUE(occupied().empty());
}

} // namespace
