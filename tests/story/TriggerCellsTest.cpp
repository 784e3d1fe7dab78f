// The cell triggers on a small real board with the game's elements: occupancy, power, cloning
// multipliers, element types and paint colours, and the colour texts they read.
#include <gtest/gtest.h>

#include <string>

#include "ScriptText.h"
#include "elements/ElectroField.h"
#include "elements/MultiBehaviours.h"
#include "story/ScriptTriggers.h"
#include "story/TriggerTestSupport.h"

namespace {

class TriggerCells : public storytest::TriggerFixture {
protected:
    ElectroField& field() { return *board().getElectroField(); }
    void conductor(uint32_t x, uint32_t y)
    {
        // The particle and the field cell are set at the same place. Tests then overwrite the
        // field cell with Head or Tail to lay out a pulse.
        put(x, y, "Wall");
        field().setCell(x, y, ElectroCell::Conductor);
    }
};

// Pins what each trigger answers when it has no cells or no values to look at, where a loop over
// nothing decides the result.
TEST_F(TriggerCells, EmptyListsInEachMode)
{
    // Conditions on all cells hold for an empty list, but cellsPowered needs at least one powered
    // cell and so fails. Counting triggers compare 0 with the minimum: 0 and -1 are met, 1 is not.
    // With no types listed, "ANY" has no type that could miss its count, so even a minimum of 5
    // passes, while "AND" adds up to 0 and misses 1.
    expectAll({
        {"trigger/cellsEmpty []", true},
        {"trigger/cellsOccupied []", true},
        {"trigger/cellsNotPowered []", true},
        {"trigger/multisCloning [] \"Sand\"", true},
        {"trigger/cellsPowered []", false},
        {"trigger/someCellsEmpty [] 0", true},
        {"trigger/someCellsOccupied [] -1", true},
        {"trigger/someCellsPowered [] 1", false},
        {"trigger/cellsOccupiedWithType [] [\"Sand\"] \"AND\"", true},
        {"trigger/cellsOccupiedWithType [] [\"Sand\"] \"ANY\"", true},
        {"trigger/cellsOccupiedWithType [] [] \"ANY\"", false},
        {"trigger/cellsOccupiedWithType [(1, 1)] [] \"AND\"", false},
        {"trigger/cellsOccupiedWithType [(1, 1)] [] \"ANY\"", false},
        {"trigger/someCellsOccupiedWithType [(1, 1)] 5 [] \"ANY\"", true},
        {"trigger/someCellsOccupiedWithType [(1, 1)] 1 [] \"AND\"", false},
        {"trigger/someCellsOccupiedWithColor [] 0 [] \"AND\"", true},
        {"trigger/someCellsOccupiedWithColor [(1, 1)] 2 [] \"ANY\"", true},
        {"trigger/cellsNotOccupiedWithType [] []", true},
        {"trigger/cellsNotOccupiedWithColor [(1, 1)] []", true},
    });
}

TEST_F(TriggerCells, OccupancyCountsOutsideCellsAsOccupiedAndEachEntryOnItsOwn)
{
    // The only particle on the board; the other occupied results come from coordinates outside it,
    // such as (-1, 5), (40, 5) and (5, 30). Each list entry adds at most one, so (2, 2) listed
    // twice reaches 2, but two entries can never reach 3.
    put(2, 2, "Sand");
    expectAll({
        {"trigger/cellsEmpty [(1, 1), (3, 2)]", true},
        {"trigger/cellsEmpty [(1, 1), (2, 2)]", false},
        {"trigger/cellsEmpty [(1, 1), (-1, 5)]", false},
        {"trigger/cellsEmpty [(40, 5)]", false},
        {"trigger/cellsOccupied [(2, 2), (-1, 5), (5, 30), (40, 29)]", true},
        {"trigger/cellsOccupied [(2, 2), (3, 2)]", false},
        {"trigger/someCellsOccupied [(2, 2), (2, 2)] 2", true},
        {"trigger/someCellsOccupied [(3, 3), (-7, -7)] 1", true},
        {"trigger/someCellsOccupied [(2, 2), (3, 3)] 2", false},
        {"trigger/someCellsOccupied [(2, 2), (3, 3)] 3", false},
        {"trigger/someCellsEmpty [(2, 2), (3, 3), (4, 4)] 2", true},
        {"trigger/someCellsEmpty [(2, 2), (3, 3), (4, 4)] 3", false},
    });
}

TEST_F(TriggerCells, OccupiedFinishesOnceTheCellIsFilled)
{
    // Asks for 2 from a single cell, which can be met only if repeated entries are counted
    // separately.
    wait("trigger/someCellsOccupied [(5, 5), (5, 5)] 2");
    // Zero means the trigger did not finish. It is still waiting afterwards, so the particle put
    // next is noticed on the following update.
    EXPECT_EQ(updatesUntilDone(), 0);
    put(5, 5, "Sand");
    EXPECT_EQ(updatesUntilDone(), 1) << "one cell listed twice counts twice";
}

TEST_F(TriggerCells, PowerIsAHeadOnTheCellOrAnEdgeNeighbourInsideTheField)
{
    // The conductor is laid first and its field cell then turned into a Head. The one at (0, 5)
    // sits on the field's edge to test neighbours from outside, and the Tail at (20, 20) shows
    // that a tail gives no power.
    conductor(10, 10);
    field().setCell(10, 10, ElectroCell::Head);
    conductor(0, 5);
    field().setCell(0, 5, ElectroCell::Head);
    conductor(20, 20);
    field().setCell(20, 20, ElectroCell::Tail);
    // (11, 10) shares an edge with the head at (10, 10), while (11, 11) touches it only at a
    // corner. (-1, 5) lies outside, yet its neighbour (0, 5) holds a head; (-2, 5) has no
    // neighbour inside the field. One powered cell is enough for cellsPowered, whereas
    // cellsNotPowered fails on the first one.
    expectAll({
        {"trigger/cellsPowered [(11, 10)]", true},
        {"trigger/cellsPowered [(3, 3), (10, 11)]", true},
        {"trigger/cellsPowered [(11, 11)]", false},
        {"trigger/cellsPowered [(20, 20), (21, 20)]", false},
        {"trigger/cellsPowered [(-1, 5)]", true},
        {"trigger/cellsPowered [(-2, 5), (-1, 6), (40, 10)]", false},
        {"trigger/cellsNotPowered [(11, 11), (20, 20)]", true},
        {"trigger/cellsNotPowered [(11, 11), (10, 9)]", false},
        {"trigger/someCellsPowered [(9, 10), (10, 11), (12, 12)] 2", true},
        {"trigger/someCellsPowered [(9, 10), (10, 11), (12, 12)] 3", false},
        {"trigger/someCellsPowered [(10, 10), (10, 10)] 2", true},
    });
}

TEST_F(TriggerCells, APassingPulseFinishesCellsPoweredEvenAfterItLeft)
{
    for (uint32_t x = 2; x <= 20; ++x) conductor(x, 10);
    // The tail behind the head gives the pulse its direction, towards higher x.
    field().setCell(3, 10, ElectroCell::Tail);
    field().setCell(4, 10, ElectroCell::Head);
    // (12, 11) has no conductor of its own and gets power only while the head is at (12, 10). The
    // mark between the triggers shows when the first has finished.
    wait("trigger/cellsPowered [(12, 11)]\n test/mark \"after\"\n trigger/cellsNotPowered [(12, 11)]");
    int poweredAt = 0;
    for (int i = 1; i <= 20 && poweredAt == 0; ++i) {
        // The field steps before the story, so the trigger sees the head's new place in the same
        // round. From x = 4, one cell a step, the head is at x = 12 in round 8. If no note appears
        // within 20 rounds, poweredAt stays 0.
        field().update();
        update();
        if (!notes().empty()) poweredAt = i;
    }
    EXPECT_EQ(poweredAt, 8) << "the head reaches (12, 10) on the eighth field step";
    EXPECT_EQ(notes(), (std::vector<std::string>{"after"}));
    // Three more steps take the head to (15, 10), away from (12, 11), so the second trigger can
    // finish too.
    for (int i = 0; i < 3; ++i) {
        field().update();
        update();
    }
    EXPECT_TRUE(done()) << "the head has gone on";
}

TEST_F(TriggerCells, MultisCloningWaitsForTheMultiplierToPickUpTheElement)
{
    Particle* first = put(5, 5, "Multi");
    Particle* second = put(6, 5, "Multi");
    // The cast gives null when the behaviour is of another kind, and the assertions below end the
    // test before configure() is called on it.
    auto* firstMulti = dynamic_cast<MultiBehaviour*>(first->getBehaviour());
    auto* secondMulti = dynamic_cast<MultiBehaviour*>(second->getBehaviour());
    ASSERT_NE(firstMulti, nullptr);
    ASSERT_NE(secondMulti, nullptr);
    // Not part of the wait; it serves the last checks as an occupied cell that is no multiplier.
    put(7, 5, "Sand");

    wait("trigger/multisCloning [(5, 5), (6, 5)] \"Sand\"");
    EXPECT_EQ(updatesUntilDone(), 0) << "not cloning yet";
    // Sets the cloned element directly instead of through contact on the board, so each multiplier
    // can be changed on its own between updates.
    firstMulti->configure(StringHash("Sand"));
    secondMulti->configure(StringHash("Water"));
    EXPECT_EQ(updatesUntilDone(), 0) << "one clones something else";
    secondMulti->configure(StringHash("Sand"));
    EXPECT_EQ(updatesUntilDone(), 1);

    // One matching multiplier does not make up for the rest: (7, 5) holds Sand itself, (8, 5) is
    // empty, and a multiplier set to Sand does not count for Water.
    expectAll({
        {"trigger/multisCloning [(5, 5), (7, 5)] \"Sand\"", false},
        {"trigger/multisCloning [(5, 5), (8, 5)] \"Sand\"", false},
        {"trigger/multisCloning [(5, 5)] \"Water\"", false},
    });
}

TEST_F(TriggerCells, ElementTypesPerCellAgainstPerValue)
{
    put(1, 1, "Sand");
    put(2, 1, "Water");
    put(3, 1, "Sand");
    // "AND" asks that each cell hold one of the listed types. Other words, including "OR" and
    // lower-case "and", ask for a single type that fills all the cells, so Sand beside Water
    // fails. An empty cell breaks the occupied triggers but satisfies the negative ones, and a
    // cell off the board has the type "Outside". In the counting form, Sand, Water, Sand and an
    // empty cell add up to 3.
    expectAll({
        {"trigger/cellsOccupiedWithType [(1, 1), (2, 1)] [\"Sand\", \"Water\"] \"AND\"", true},
        {"trigger/cellsOccupiedWithType [(1, 1), (2, 1)] [\"Sand\", \"Water\"] \"OR\"", false},
        {"trigger/cellsOccupiedWithType [(1, 1), (2, 1)] [\"Sand\", \"Water\"] \"and\"", false},
        {"trigger/cellsOccupiedWithType [(1, 1), (3, 1)] [\"Water\", \"Sand\"] \"\"", true},
        {"trigger/cellsOccupiedWithType [(1, 1), (4, 1)] [\"Sand\"] \"AND\"", false},
        {"trigger/cellsOccupiedWithType [(4, 1), (1, 1)] [\"Sand\"] \"ANY\"", false},
        {"trigger/cellsNotOccupiedWithType [(1, 1), (4, 1)] [\"Water\"]", true},
        {"trigger/cellsNotOccupiedWithType [(4, 1), (2, 1)] [\"Water\"]", false},
        {"trigger/cellsNotOccupiedWithType [(-1, 0)] [\"Sand\"]", true},
        {"trigger/cellsNotOccupiedWithType [(-1, 0)] [\"Outside\"]", false},
        {"trigger/cellsOccupiedWithType [(-1, 0), (99, 99)] [\"Outside\"] \"ANY\"", true},
        // Per cell: one for every listed type a particle has.
        {"trigger/someCellsOccupiedWithType [(1, 1), (2, 1), (3, 1), (4, 1)] 3 [\"Sand\", \"Water\"] \"AND\"", true},
        {"trigger/someCellsOccupiedWithType [(1, 1), (2, 1), (3, 1), (4, 1)] 4 [\"Sand\", \"Water\"] \"AND\"", false},
        {"trigger/someCellsOccupiedWithType [(1, 1)] 2 [\"Sand\", \"Sand\"] \"AND\"", true},
        // Per value: each listed type in at least minCount cells.
        {"trigger/someCellsOccupiedWithType [(1, 1), (2, 1), (3, 1)] 2 [\"Sand\"] \"ANY\"", true},
        {"trigger/someCellsOccupiedWithType [(1, 1), (2, 1), (3, 1)] 2 [\"Sand\", \"Water\"] \"ANY\"", false},
        {"trigger/someCellsOccupiedWithType [(1, 1), (2, 1), (3, 1)] 1 [\"Sand\", \"Water\"] \"ANY\"", true},
    });
}

TEST_F(TriggerCells, PaintColoursMatchAllFourBytes)
{
    paint(5, 5, 255, 0, 0, 255);
    paint(6, 5, 0, 0, 255, 255);
    paint(7, 5, 255, 0, 0, 255);
    // Differs from the red cells only in its last byte. 44 is what both 300 - 256 and -212 + 256
    // give, so the two odd texts below match this cell.
    paint(8, 5, 255, 0, 0, 44);
    put(9, 5, "Sand");
    // Each number is read from its leading digits, after blanks and a sign, so "0x" counts as 0.
    // Sand at (9, 5) has no paint colour and matches none. With red, blue and red cells, the
    // per-cell total is 3, but per colour red has 2 and blue 1, so a minimum of 3 fails and 1
    // passes.
    expectAll({
        {"trigger/cellsOccupiedWithColor [(5, 5), (7, 5)] [\"0,0,255,255\", \"255,0,0,255\"] \"\"", true},
        {"trigger/cellsOccupiedWithColor [(5, 5), (6, 5)] [\"255,0,0,255\", \"0,0,255,255\"] \"AND\"", true},
        {"trigger/cellsOccupiedWithColor [(5, 5), (6, 5)] [\"255,0,0,255\", \"0,0,255,255\"] \"ANY\"", false},
        {"trigger/cellsOccupiedWithColor [(5, 5)] [\"255,0,0,254\"] \"AND\"", false},
        {"trigger/cellsOccupiedWithColor [(8, 5)] [\"255,0,0,300\"] \"AND\"", true},
        {"trigger/cellsOccupiedWithColor [(8, 5)] [\" 255, +0,0x,-212junk\"] \"AND\"", true},
        {"trigger/cellsOccupiedWithColor [(9, 5)] [\"255,0,0,255\"] \"AND\"", false},
        {"trigger/cellsOccupiedWithColor [(9, 5), (5, 5)] [\"255,0,0,255\"] \"ANY\"", false},
        {"trigger/cellsNotOccupiedWithColor [(5, 5), (9, 5), (20, 20)] [\"0,0,255,255\"]", true},
        {"trigger/cellsNotOccupiedWithColor [(5, 5), (6, 5)] [\"0,0,255,255\"]", false},
        // Per cell: the colour matches in total; per value: each colour in at least minCount.
        {"trigger/someCellsOccupiedWithColor [(5, 5), (6, 5), (7, 5)] 3 [\"255,0,0,255\", \"0,0,255,255\"] \"AND\"",
         true},
        {"trigger/someCellsOccupiedWithColor [(5, 5), (6, 5), (7, 5)] 3 [\"255,0,0,255\", \"0,0,255,255\"] \"ANY\"",
         false},
        {"trigger/someCellsOccupiedWithColor [(5, 5), (6, 5), (7, 5)] 1 [\"255,0,0,255\", \"0,0,255,255\"] \"ANY\"",
         true},
        {"trigger/someCellsOccupiedWithColor [(5, 5), (7, 5)] 2 [\"255,0,0,255\"] \"ANY\"", true},
        // Empty, another element, or a colour not listed.
        {"trigger/someCellsNotOccupiedWithColor [(5, 5), (6, 5), (9, 5), (20, 20)] 3 [\"0,0,255,255\"]", true},
        {"trigger/someCellsNotOccupiedWithColor [(5, 5), (6, 5), (9, 5), (20, 20)] 4 [\"0,0,255,255\"]", false},
    });
}

TEST_F(TriggerCells, ColourTextsReadTheLowByteOfFourNumbers)
{
    // No cells are needed, since the test looks at the colours stored in the step and not at the
    // board.
    wait("trigger/cellsNotOccupiedWithColor [] [\"255,0,0,300\", \"1,2,3,4,5\", \"-1,256,0,0\"]");
    auto* trigger = dynamic_cast<Trigger_CellsNotOccupiedWithColor*>(block("setup").getSteps()[0].get());
    ASSERT_NE(trigger, nullptr);
    ASSERT_EQ(trigger->colors.size(), 3u);
    // The extra parentheses keep the commas inside the braces from splitting the macro's argument.
    // 300 is stored as 44; in the third text, -1 becomes 255 and 256 becomes 0.
    EXPECT_TRUE((trigger->colors[0] == TriggerColor{255, 0, 0, 44}));
    EXPECT_TRUE((trigger->colors[1] == TriggerColor{1, 2, 3, 4})) << "fields after the fourth are ignored";
    EXPECT_TRUE((trigger->colors[2] == TriggerColor{255, 0, 0, 0}));
}

TEST_F(TriggerCells, AMalformedColourRefusesTheScriptWithALogLine)
{
    for (const char* text : {"255,0,0", "255,0,,255", "red,0,0,255", ""}) {
        SCOPED_TRACE(text);
        // The assembler refuses the source itself...
        std::string bytes;
        std::string error;
        const std::string source = std::string("block \"setup\"\n trigger/someCellsOccupiedWithColor [(1, 1)] 1 [\"") +
                                   text + "\"] \"AND\"\n test/mark \"done\"\nend\n";
        EXPECT_FALSE(scripttext::assemble(source, bytes, error));
        // Checks the reason as well, so a refusal for some other fault in the source would not
        // pass.
        EXPECT_NE(error.find("four numbers"), std::string::npos) << error;
    }

    // ... and the game refuses a file carrying one: an empty level, nothing runs.
    std::string bytes = storytest::assembled(
        "block \"setup\"\n test/mark \"before\"\n trigger/cellsOccupiedWithColor [(1, 1)] [\"1,2,3,4\"] \"AND\"\n"
        " test/mark \"done\"\nend\n");
    // The assembler will not write a bad colour, so a good script is assembled and its bytes are
    // changed afterwards.
    const size_t at = bytes.find("1,2,3,4");
    ASSERT_NE(at, std::string::npos);
    // Seven characters replace seven, so the size stays the same and nothing else in the file
    // moves. The semicolon leaves only three fields.
    bytes.replace(at, 7, "1,2,3;4");
    // Set up by hand, because play() expects the load to succeed and would fail the test here.
    StoryManager::getInstance().setCurrentCampaign(std::make_unique<storytest::TestCampaign>());
    StoryManager::getInstance().getCurrentCampaign()->restartLevel(false);
    // Emptied just before the load, so the line found below must come from this refusal.
    log->clear();
    EXPECT_FALSE(level().loadFromData(bytes, "Tests/broken.script"));
    EXPECT_TRUE(log->contains("[StoryLevel] Tests/broken.script refused: trigger/cellsOccupiedWithColor needs colours "
                              "of four numbers \"r,g,b,a\", not \"1,2,3;4\""))
        << "the log says why";
    EXPECT_TRUE(level().getBlocks().empty());
    // The "before" mark stands ahead of the bad trigger. No note after three updates shows that
    // the part already read is dropped too, not run up to the fault.
    update(1.0f / 22.0f, 3);
    EXPECT_TRUE(notes().empty());
}

} // namespace
