// The brush: its round footprint by size (also cut by the board's edges), what painting does to
// occupied cells ("Color", maze tiles), the maze worlds' removal requests, erasing, and the game
// events every applied point posts.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ToolBoardFixture.h"
#include "elements/ParticleBehaviourRegistry.h"
#include "modes/GameModeCreate.h"
#include "modes/tools/GameBoardToolBrush.h"
#include "render/KRVCamera.h"
#include "support/GameEventLog.h"
#include "support/ParticleTestElements.h"
#include "world/ColorPaletteDepot.h"
#include "world/Particle.h"
#include "world/ParticleDescriptor.h"
#include "world/ParticleGrid.h"

using namespace modetest;
using Point = qz::tools::Vector2<float>;

namespace {

class GameBoardToolBrushTest : public ToolBoardFixture {
protected:
    void paint(const char* element, uint32_t size, Point at)
    {
        brush.setElement(StringHash(element));
        brush.setBrushSize(size);
        brush.applyAt(at);
    }

    GameBoardToolBrush brush;
};

TEST_F(GameBoardToolBrushTest, TheFootprintIsADiscOfTheBrushSizeCutByTheBoard)
{
    struct Case {
        uint32_t size;
        Point at;
        size_t cells;
    };
    const Case cases[] = {
        {1, {16.0f, 12.0f}, 1},
        {2, {16.0f, 12.0f}, 4},
        {3, {16.0f, 12.0f}, 25},
        {4, {16.0f, 12.0f}, 35},
        {5, {16.0f, 12.0f}, 69},
        {6, {16.0f, 12.0f}, 95},
        // At the board's lower-left corner only the part of the disc on the board is painted.
        {5, {1.0f, 1.0f}, 33},
        {6, {0.0f, 0.0f}, 25},
        {3, {31.9f, 23.9f}, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size << " at " << c.at.x << ", " << c.at.y);
        grid->clear();
        paint("Stone", c.size, c.at);
        EXPECT_EQ(occupied().size(), c.cells);
    }

    grid->clear();
    paint("Stone", 2, {10.7f, 5.2f});
    EXPECT_EQ(occupied(), (std::set<Cell>{{10, 4}, {11, 4}, {10, 5}, {11, 5}})) << "centre (11, 5)";
    grid->clear();
    paint("Stone", 1, {10.7f, 5.2f});
    EXPECT_EQ(occupied(), (std::set<Cell>{{10, 5}}));
    grid->clear();
    paint("Stone", 4, {16.0f, 12.0f});
    EXPECT_EQ(typeAt(13, 9), "") << "the even window's far corner is outside the disc";
    EXPECT_EQ(typeAt(14, 9), "Stone");
    EXPECT_EQ(typeAt(18, 14), "Stone");
    EXPECT_EQ(typeAt(19, 14), "") << "the even window reaches one cell less up and right";
}

TEST_F(GameBoardToolBrushTest, PaintingFillsOnlyEmptyCellsExceptColourAndMazeTiles)
{
    ColorPaletteDepot& palette = ColorPaletteDepot::getInstance();
    const ColorPaletteDepot::Color4 saved = palette.currentColor;
    palette.currentColor = {12, 200, 34, 255};

    struct Case {
        const char* painted;
        const char* existing;
        const char* after;
    };
    const Case cases[] = {
        {"Sand", "Water", "Water"},      {"Color", "Sand", "Sand"},
        {"Color", "Color", "Color"},     {"PacmanGrid3", "PacmanGrid", "PacmanGrid3"},
        {"PacmanGrid3", "Wall", "Wall"}, {"Water", "PacmanGrid", "PacmanGrid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.painted) + " over " + c.existing);
        grid->clear();
        fill(c.existing, 8, 8, 9, 9); // the left half of the 4 x 2 stamp below
        if (std::string(c.existing) == "Color") {
            for (uint32_t y = 8; y <= 9; ++y)
                for (uint32_t x = 8; x <= 9; ++x) grid->getParticle(x, y)->setColor(ParticleColor{1, 2, 3, 255});
        }
        paint(c.painted, 2, {9.0f, 9.0f});  // cells 8..9 x 8..9
        paint(c.painted, 2, {11.0f, 9.0f}); // cells 10..11 x 8..9, empty before
        EXPECT_EQ(typeAt(8, 8), c.after);
        EXPECT_EQ(typeAt(9, 9), c.after);
        EXPECT_EQ(typeAt(10, 8), c.painted) << "empty cells always get the element";
        if (std::string(c.painted) == "Color") {
            const ParticleColor expected{12, 200, 34, 255};
            EXPECT_EQ(grid->getParticle(10, 9)->color, expected) << "new colour particles take the palette's colour";
            if (std::string(c.existing) == "Color") {
                EXPECT_EQ(grid->getParticle(8, 8)->color, expected);
            }
        }
    }
    palette.currentColor = saved;
}

// Notes the removal requests an entity receives.
class RemovalProbe : public EntityEventListener {
public:
    void onEntityEvent(const EntityEvent& event) override
    {
        if (const auto* request = dynamic_cast<const EventRemoveRequest*>(&event))
            cells.emplace_back(request->column, request->row);
    }
    std::vector<std::pair<int32_t, int32_t>> cells;
};

TEST_F(GameBoardToolBrushTest, InAMazeWorldTheEntitiesInEmptyCellsAroundTheStampAreAskedToLeave)
{
    // The stamp of size 2 at (10, 10) covers x 9..10, y 9..10; the pre-pass adds row 8 and
    // column 8. The entity stands in the empty cell (8, 8), below and left of the stamp.
    for (const int32_t campaign : {GameMode::CAMPAIGN_FREE, GameMode::CAMPAIGN_PACMAN}) {
        SCOPED_TRACE(campaign);
        mode.setCampaignType(campaign);
        Entity* ghost = placeEntity(*mode.getBoard(), 8.25f, 8.25f, 0.5f, 0.5f);
        ASSERT_NE(ghost, nullptr);
        RemovalProbe probe;
        ghost->addListener(&probe, entity_events::RemoveRequest);
        paint("PacmanGrid", 2, {10.0f, 10.0f});
        if (campaign == GameMode::CAMPAIGN_PACMAN) {
            EXPECT_EQ(probe.cells, (std::vector<std::pair<int32_t, int32_t>>{{8, 8}}));
        } else {
            EXPECT_TRUE(probe.cells.empty());
        }
        ghost->removeListener(&probe);
        // Under a painted cell the request is not sent: the maze pre-pass looks at empty cells.
        probe.cells.clear();
        ghost->addListener(&probe, entity_events::RemoveRequest);
        grid->addParticle(8, 8, StringHash("Wall"));
        paint("PacmanGrid", 2, {10.0f, 10.0f});
        EXPECT_TRUE(probe.cells.empty());
        ghost->removeListener(&probe);
        mode.getBoard()->getEntityManager()->clear();
        grid->clear();
    }
}

TEST_F(GameBoardToolBrushTest, ErasingEmptiesTheFootprintAndAsksEveryEntityInItEvenOnEmptyCells)
{
    fill("Sand", 3, 3, 7, 7);
    Entity* crate = placeEntity(*mode.getBoard(), 12.25f, 5.25f, 0.5f, 0.5f);
    ASSERT_NE(crate, nullptr);
    RemovalProbe probe;
    crate->addListener(&probe, entity_events::RemoveRequest);
    testsupport::GameEventLog events;
    brush.setBrushSize(3);
    brush.eraseAt({6.0f, 6.0f});
    brush.eraseAt({12.0f, 5.0f});
    // The 5 x 5 square around (6, 6) is emptied; row 3 and column 3 stay.
    EXPECT_EQ(occupied().size(), 9u);
    for (const Cell& cell : occupied()) EXPECT_TRUE(cell.first == 3 || cell.second == 3);
    EXPECT_EQ(probe.cells, (std::vector<std::pair<int32_t, int32_t>>{{12, 5}}));
    EXPECT_EQ(events.names, (std::vector<std::string>{"used_Clear", "used_Clear"}));
    crate->removeListener(&probe);
}

TEST_F(GameBoardToolBrushTest, EveryAppliedPointPostsTheToolAndTheCreatedEvents)
{
    testsupport::GameEventLog events;
    paint("Sand", 2, {5.0f, 5.0f});
    paint("Sand", 2, {5.0f, 5.0f});    // the same cell again, nothing new painted
    paint("Water", 1, {60.0f, 60.0f}); // off the board: only the events
    EXPECT_EQ(events.names, (std::vector<std::string>{"used_Brush", "created_Sand", "used_Brush", "created_Sand",
                                                      "used_Brush", "created_Water"}));

    // Through a stroke: one pair per point the walk hands over.
    events.names.clear();
    const auto pixel = [this](float x, float y) { return mode.getCamera()->worldToScreen(cocos2d::Vec2(x, y)); };
    brush.setBrushSize(1);
    brush.setSaveForUndo(false);
    cocos2d::Vec2 p = pixel(2.5f, 2.5f);
    brush.onTouchEvent(TouchEvent(TouchEvent::Began, p.x, p.y));
    p = pixel(6.5f, 2.5f);
    brush.onTouchEvent(TouchEvent(TouchEvent::Moved, p.x, p.y));
    brush.onTouchEvent(TouchEvent(TouchEvent::Ended, p.x, p.y));
    // The touch-down point, then the cells 2..6 of the walk to the move.
    EXPECT_EQ(events.count("used_Brush"), 6);
    EXPECT_EQ(events.count("created_Water"), 6);
    for (uint32_t x = 2; x <= 6; ++x) EXPECT_EQ(typeAt(x, 2), "Water");
}

TEST_F(GameBoardToolBrushTest, TheFactoryMakesTheBrushForItsKind)
{
    // The fixture's stand-ins hold the kinds' names; put the game's brush back for this test.
    BoardToolRegistry::getInstance().unregisterFactory("Brush");
    registerBoardTools();
    std::unique_ptr<GameBoardTool> made(GameBoardTool::create(GameBoardTool::Brush));
    ASSERT_NE(dynamic_cast<GameBoardToolBrush*>(made.get()), nullptr);
    EXPECT_EQ(made->getKind(), GameBoardTool::Brush);
    EXPECT_EQ(made->getName(), "Brush");
    EXPECT_EQ(made->getIconFile(), "ToolBrushIcon.png");
    EXPECT_EQ(made->getBrushSize(), 2u);
    EXPECT_EQ(made->getElement().text(), "Mud");
    EXPECT_EQ(GameBoardTool::create(GameBoardTool::None), nullptr);
}

} // namespace
