/*
 * Checks how a buried entity turns into a fossil, by painting cells around it and stepping its
 * Fossilize component by hand. Once enough of the box is buried, a budget of attempts is set, and
 * each step spends one on a picked cell that may turn to oil. When the budget is gone, a
 * "fossilized_" event with the entity's type is posted and the entity leaves the board. The tests
 * read the cells, the remaining budget and the event log after each step, so the number of update
 * calls is part of what they check.
 */
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ReactionTestSupport.h"
#include "components/reactions/Component_Fossilize.h"
#include "entities/Component_Render.h"
#include "support/GameEventLog.h"

namespace {

using reactiontest::componentOf;
using reactiontest::RemovalLog;

class Fossilize : public reactiontest::ReactionBoard {
protected:
    void SetUp() override
    {
        ReactionBoard::SetUp();
        // A body of 3 x 3 cells: its box (one more column and row) is 4 x 4.
        addTemplate(R"({"type": "Idol", "components": [
            {"type": "Render", "pfg": "GameResources/Graphics/Entities/Crate.pfg", "frame": "Idle"},
            {"type": "HitBox", "rect": [0, 0, 3, 3]}, {"type": "Fossilize", "_fossilizeChance": 1}]})");
    }
    Component_Fossilize* idol(float x, float y)
    {
        return componentOf<Component_Fossilize>(*place("Idol", x, y), "Fossilize");
    }
    // Compares pointers among the manager's entities of that type, so another Idol on the board
    // does not count as this one.
    bool isLive(const Entity* entity) const
    {
        for (Entity* each : manager->getEntitiesByTypes({entity->getType()}, true))
            if (each == entity) return true;
        return false;
    }
};

TEST_F(Fossilize, ABuriedBoxStartsWithABudgetOfAQuarterAndLeavesWhenItIsSpent)
{
    struct Case {
        const char* name;
        int mudCells;
        bool starts;
    };
    // Full cover is 16 of 16 cells. With one cell missing it is 15 / 16 = 93.75%, just under the
    // threshold.
    for (const Case& c : {Case{"fully in mud", 16, true}, Case{"15 of 16 is below 95%", 15, false}}) {
        SCOPED_TRACE(c.name);
        clearCells();
        Component_Fossilize* fossil = idol(10.0f, 10.0f);
        Entity* entity = fossil->getOwner();
        int painted = 0;
        // Paints the first mudCells cells of the 4 x 4 box and leaves the rest clear, so 15 leaves
        // exactly one gap.
        for (const auto& [x, y] : box(10, 10, 13, 13))
            if (painted++ < c.mudCells) paint(x, y, x, y, "Mud");
        testsupport::GameEventLog story;
        RemovalLog removals;
        // Watching begins before the first step, so that the empty list at the end covers the
        // whole process.
        removals.watch(entity);
        fossil->update(0.1f);
        EXPECT_EQ(fossil->fossilizing, c.starts);
        if (!c.starts) {
            EXPECT_EQ(fossil->oilLeft, 0);
            EXPECT_TRUE(isLive(entity));
            continue;
        }
        EXPECT_EQ(fossil->oilLeft, 1) << "a budget of 16 x 0.25 x 0.5 = 2, one attempt spent at once";
        // The picture vanishes as soon as the process starts, while the entity stays until its
        // budget is spent.
        EXPECT_EQ(componentOf<Component_Render>(*entity, "Render")->color.a, 0);
        EXPECT_EQ(cellsOf("Oil").size(), 1u);
        // Spends the last attempt, taking the budget from 1 to 0, and posts the event in the same
        // step.
        fossil->update(0.1f);
        EXPECT_EQ(story.count("fossilized_Idol"), 1);
        // The removal is carried out here, so the entity is looked up only afterwards.
        manager->flushPending();
        EXPECT_FALSE(isLive(entity));
        EXPECT_TRUE(removals.causes.empty()) << "a fossil leaves without a \"Removed\" event";
    }
}

TEST_F(Fossilize, ABudgetThatTruncatesToZeroEndsInTheFirstStep)
{
    addTemplate(R"({"type": "Pebble", "components": [{"type": "HitBox", "rect": [0, 0, 1, 1]},
        {"type": "Fossilize", "_fossilizeChance": 0}]})");
    Entity* pebble = place("Pebble", 10.0f, 10.0f);
    // The box is 2 x 2 and fully covered, with stone burying as well as mud does. Its budget is 4
    // x 0.25 x 0.5 = 0.5, cut to 0, so start and end fall into one update.
    paint(10, 10, 11, 11, "Stone");
    testsupport::GameEventLog story;
    componentOf<Component_Fossilize>(*pebble, "Fossilize")->update(0.1f);
    EXPECT_EQ(story.count("fossilized_Pebble"), 1);
    EXPECT_TRUE(cellsOf("Oil").empty()) << "a chance of 0 makes no attempt";
}

TEST_F(Fossilize, ThePickedCellTurnsToOilAndItsMudOrStoneNeighboursToDarkStone)
{
    struct Case {
        const char* fill;
        std::size_t darkStoneAfter;
    };
    // The picked cell is in columns 11..12 and rows 10..11, so its three neighbours are in the box.
    for (const Case& c : {Case{"Stone", 3}, Case{"Mud", 3}, Case{"DarkStone", 15}}) {
        SCOPED_TRACE(c.fill);
        clearCells();
        Component_Fossilize* fossil = idol(10.0f, 10.0f);
        paint(10, 10, 13, 13, c.fill);
        fossil->update(0.1f);
        const std::set<reactiontest::Cell> oil = cellsOf("Oil");
        ASSERT_EQ(oil.size(), 1u);
        const auto [x, y] = *oil.begin();
        EXPECT_TRUE(x >= 11 && x <= 12 && y >= 10 && y <= 11) << x << "," << y;
        EXPECT_EQ(cellsOf("DarkStone").size(), c.darkStoneAfter);
        if (std::string(c.fill) != "DarkStone") {
            EXPECT_EQ(typeAt(x, y + 1), "DarkStone");
            EXPECT_EQ(typeAt(x - 1, y), "DarkStone");
            EXPECT_EQ(typeAt(x + 1, y), "DarkStone");
        }
        // Takes this round's Idol away, so that the next one stands alone on the cleared cells.
        fossil->getOwner()->remove(removal_causes::arbitrary);
    }
}

TEST_F(Fossilize, AnAttemptOnAnythingElseIsSpentAndANarrowBoxPicksItsFirstColumn)
{
    Component_Fossilize* fossil = idol(10.0f, 10.0f);
    // Starts in the middle of the process, with 3 attempts left and a certain chance, so the
    // result depends only on the cell's material. Water gives no oil but still costs an attempt: 3
    // becomes 2.
    load(fossil, R"({"fossilizing": true, "oilLeft": 3, "fossilizeChance": 1})");
    paint(10, 10, 13, 13, "Water");
    fossil->update(0.1f);
    EXPECT_EQ(fossil->oilLeft, 2);
    EXPECT_TRUE(cellsOf("Oil").empty());

    // Clipped at the last column the box is one column wide.
    addTemplate(R"({"type": "Sliver", "components": [{"type": "HitBox", "rect": [0, 0, 0.5, 3]},
        {"type": "Fossilize", "_fossilizeChance": 1, "_fossilizePercentage": 1}]})");
    // The body spans 39.2 to 39.7, and the box's extra column would be 40, beyond the board's last
    // column, 39. That leaves 1 x 4 cells in rows 20 to 23.
    Entity* sliver = place("Sliver", 39.2f, 20.0f);
    paint(39, 20, 39, 23, "Mud");
    auto* narrow = componentOf<Component_Fossilize>(*sliver, "Fossilize");
    narrow->update(0.1f);
    // The budget is 4 x 1 x 0.5 = 2, so one attempt is still left after this step and the process
    // is running.
    ASSERT_TRUE(narrow->fossilizing);
    const std::set<reactiontest::Cell> oil = cellsOf("Oil");
    ASSERT_EQ(oil.size(), 1u);
    EXPECT_EQ(oil.begin()->first, 39);
    EXPECT_LE(oil.begin()->second, 21) << "a row in the lower half";
}

} // namespace
