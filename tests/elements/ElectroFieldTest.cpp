#include <memory>
#include <string>

#include "elements/ElectroField.h"
#include "foundation/JSONNode.h"
#include "support/LogCapture.h"
#include "tests/elements/ElementBoardFixture.h"

using elementtest::ElementBoard;
using qz::tools::JSONNode;

class Electricity : public ElementBoard {
protected:
    void SetUp() override
    {
        ElementBoard::SetUp();
        electro = board->getElectroField();
    }
    // A horizontal wire of conductor cells (with metal particles under them).
    void wire(uint32_t x0, uint32_t x1, uint32_t y)
    {
        for (uint32_t x = x0; x <= x1; ++x) {
            grid->addParticle(x, y, "Wall");
            electro->setCell(x, y, ElectroCell::Conductor);
        }
    }
    std::string row(uint32_t x0, uint32_t x1, uint32_t y) const
    {
        std::string text;
        for (uint32_t x = x0; x <= x1; ++x) text += std::to_string(electro->getCell(x, y));
        return text;
    }
    ElectroField* electro = nullptr;
};

TEST_F(Electricity, PulseRunsAlongAWireOneCellPerStep)
{
    wire(2, 12, 10);
    electro->setCell(3, 10, ElectroCell::Tail);
    electro->setCell(4, 10, ElectroCell::Conductor);
    electro->setCell(4, 10, ElectroCell::Head); // at a wire end one neighbour: no tail marked
    EXPECT_EQ(row(2, 12, 10), "42144444444");
    electro->update();
    EXPECT_EQ(row(2, 12, 10), "44214444444");
    electro->update();
    EXPECT_EQ(row(2, 12, 10), "44421444444");
    for (int i = 0; i < 10; ++i) electro->update();
    EXPECT_EQ(row(2, 12, 10), "44444444444");
    EXPECT_TRUE(electro->isPoweredAdjacent(3, 10, false) == false);
}

TEST_F(Electricity, InjectionPicksOneDirectionAndNeedsAConductor)
{
    wire(2, 12, 10);
    electro->setCell(20, 20, ElectroCell::Head); // not a conductor: nothing
    EXPECT_EQ(electro->getCell(20, 20), ElectroCell::Empty);
    electro->setCell(7, 10, ElectroCell::Head);
    const std::string after = row(6, 8, 10);
    EXPECT_TRUE(after == "214" || after == "412") << after;
    EXPECT_TRUE(electro->isPoweredAdjacent(6, 10, true));
    EXPECT_FALSE(electro->isPoweredAdjacent(5, 10, true));
}

TEST_F(Electricity, TailAtAWireEndThrowsASpark)
{
    wire(2, 6, 10);
    electro->setCell(5, 10, ElectroCell::Tail);
    electro->setCell(6, 10, ElectroCell::Head);
    electro->update(); // the head ran off: (6,10) is a tail with one conductor behind it
    ASSERT_EQ(electro->getCell(6, 10), ElectroCell::Tail);
    electro->update();
    Particle* spark = grid->getParticle(7, 10);
    ASSERT_NE(spark, nullptr);
    EXPECT_EQ(typeAt(7, 10), "Electro");
    EXPECT_FLOAT_EQ(spark->velocity.y, -1.0f);

    // Blocked beyond the end: no spark.
    wire(2, 6, 20);
    put(7, 20, "Wall");
    electro->setCell(5, 20, ElectroCell::Tail);
    electro->setCell(6, 20, ElectroCell::Head);
    electro->update();
    electro->update();
    EXPECT_EQ(typeAt(7, 20), "Wall");
}

TEST_F(Electricity, CrossingPassesAPulseWithPlainWireTiming)
{
    // Two parallel wires, one running through a crossing cell at x = 8.
    wire(2, 14, 5);
    wire(2, 14, 15);
    electro->setCell(8, 15, ElectroCell::Empty);
    electro->setCrossing(8, 15, true);
    electro->setCell(2, 5, ElectroCell::Head);
    electro->setCell(2, 15, ElectroCell::Head);
    for (int i = 0; i < 12; ++i) {
        electro->update();
        // Past the crossing the pulse runs in step with the plain wire.
        EXPECT_EQ(row(10, 14, 15), row(10, 14, 5)) << "step " << i;
        if (i == 8) {
            EXPECT_EQ(row(10, 14, 15), "21444");
        }
    }
    EXPECT_EQ(electro->getCell(8, 15), ElectroCell::Empty);
}

TEST_F(Electricity, FieldRoundTripsThroughTheWorldDocument)
{
    wire(3, 5, 7);
    electro->setCell(4, 7, ElectroCell::Head);
    electro->setCrossing(9, 9, true);
    electro->setCell(20, 20, ElectroCell::Conductor); // no particle there: not written
    std::unique_ptr<JSONNode> saved(electro->serialize());
    const std::string text = saved->get("grid")->as_string();
    EXPECT_EQ(text.back(), ' ');
    EXPECT_NE(text.find("9 9 256 "), std::string::npos);
    EXPECT_EQ(text.find("20 20 "), std::string::npos);

    std::unique_ptr<JSONNode> document(board->serialize());
    auto other = std::make_unique<GameBoard>();
    ASSERT_TRUE(other->deserialize(document.get()));
    for (uint32_t x = 3; x <= 5; ++x) EXPECT_EQ(other->getElectroField()->getCell(x, 7), electro->getCell(x, 7));
    EXPECT_EQ(other->getElectroField()->getCell(20, 20), 0);
    EXPECT_FALSE(other->getElectroField()->getCrossing(9, 9).present);

    ElectroField empty(4, 4);
    std::unique_ptr<JSONNode> nothing(empty.serialize());
    EXPECT_EQ(nothing->get("grid")->as_string(), "");

    testsupport::LogCapture log;
    std::unique_ptr<JSONNode> wrong(JSONNode::parse("{\"grid\": [1, 2, 3]}"));
    EXPECT_FALSE(empty.deserialize(wrong.get()));
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "[ElectroField::deserialize] Failed to deserialize electrofield. Invalid size"}));
    std::unique_ptr<JSONNode> broken(JSONNode::parse("{\"grid\": \"1 1 4 2 x 4 3 3 4\"}"));
    EXPECT_TRUE(empty.deserialize(broken.get()));
    EXPECT_EQ(empty.getCell(1, 1), 4);
    EXPECT_EQ(empty.getCell(3, 3), 0);
}

// An empty field stops walking its cells, but everything written afterwards runs as on a
// field that never rested: a wire laid, a pulse injected, a wire moved, a loaded world.
TEST_F(Electricity, AFieldAtRestStillCarriesWhatIsLaidOnIt)
{
    for (int i = 0; i < 4; ++i) electro->update();
    wire(2, 12, 10);
    electro->setCell(3, 10, ElectroCell::Tail);
    electro->setCell(4, 10, ElectroCell::Head);
    electro->update();
    EXPECT_EQ(row(2, 12, 10), "44214444444");

    // Back to rest on both buffers, then one cell moved in.
    for (uint32_t x = 2; x <= 12; ++x) electro->setCell(x, 10, ElectroCell::Empty);
    for (int i = 0; i < 4; ++i) electro->update();
    electro->setCell(0, 0, ElectroCell::Conductor);
    electro->moveCell(0, 0, 5, 5);
    for (int i = 0; i < 3; ++i) electro->update();
    EXPECT_EQ(electro->getCell(5, 5), ElectroCell::Conductor);
    EXPECT_EQ(electro->getCell(0, 0), ElectroCell::Empty);

    // A world read into a resting field.
    electro->setCell(5, 5, ElectroCell::Empty);
    for (int i = 0; i < 4; ++i) electro->update();
    std::unique_ptr<JSONNode> saved(JSONNode::parse(R"({"grid": "7 8 4 8 8 1 9 8 4"})"));
    ASSERT_TRUE(electro->deserialize(saved.get()));
    electro->update();
    EXPECT_EQ(row(7, 9, 8), "121");
}
