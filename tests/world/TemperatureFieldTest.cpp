#include <cmath>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PassTestSupport.h"
#include "foundation/JSONNode.h"
#include "foundation/Random.h"
#include "world/TemperatureBehaviour.h"

using passtest::CrossingBehaviour;
using passtest::PassFixture;
using qz::tools::JSONNode;

namespace {

class TemperatureFieldTest : public PassFixture {
protected:
    void SetUp() override
    {
        PassFixture::SetUp();
        TemperatureBehaviour::resetParities();
    }
    static std::unique_ptr<TemperatureBehaviour> makeField(uint32_t w, uint32_t h, ParticleGrid* grid = nullptr)
    {
        auto field = std::make_unique<TemperatureBehaviour>(w, h);
        field->setGrid(grid);
        field->maxTemp = 1000.0f;
        field->minTemp = -300.0f;
        return field;
    }
    static double total(const TemperatureBehaviour& field)
    {
        double sum = 0.0;
        for (uint32_t y = 0; y < field.getHeight(); ++y) {
            for (uint32_t x = 0; x < field.getWidth(); ++x) {
                sum += field.get(x, y);
            }
        }
        return sum;
    }
};

TEST_F(TemperatureFieldTest, ExchangesMoveFivePercentAndAlternateTheirPairs)
{
    auto field = makeField(3, 3);
    field->set(0, 0, 100.0f);
    field->exchangeHorizontal(); // pairs (0,1)
    EXPECT_FLOAT_EQ(field->get(0, 0), 95.0f);
    EXPECT_FLOAT_EQ(field->get(1, 0), 5.0f);
    field->exchangeHorizontal(); // pairs (1,2): column 0 sits out
    EXPECT_FLOAT_EQ(field->get(0, 0), 95.0f);
    EXPECT_FLOAT_EQ(field->get(1, 0), 4.75f);
    EXPECT_FLOAT_EQ(field->get(2, 0), 0.25f);

    field->exchangeVertical(); // rows (0,1)
    EXPECT_FLOAT_EQ(field->get(0, 0), 90.25f);
    EXPECT_FLOAT_EQ(field->get(0, 1), 4.75f);
    field->exchangeVertical(); // rows (1,2): row 0 sits out
    EXPECT_FLOAT_EQ(field->get(0, 0), 90.25f);
    EXPECT_FLOAT_EQ(field->get(0, 2), 0.2375f);
    EXPECT_NEAR(total(*field), 100.0, 1e-4);
}

TEST_F(TemperatureFieldTest, InsulatorsNeitherExchangeNorPassHeat)
{
    auto grid = makeGrid(3, 3);
    for (uint32_t y = 0; y < 3; ++y) {
        add(*grid, 1, y, "Insulator");
    }
    auto field = makeField(3, 3, grid.get());
    field->set(0, 1, 100.0f);
    field->set(1, 1, 50.0f);
    for (int i = 0; i < 20; ++i) {
        field->update(0.045f);
    }
    EXPECT_FLOAT_EQ(field->get(1, 1), 50.0f);
    for (uint32_t y = 0; y < 3; ++y) {
        EXPECT_FLOAT_EQ(field->get(2, y), 0.0f) << y;
    }
    // Heat still spreads up and down on the insulated side, and none is lost.
    EXPECT_GT(field->get(0, 0), 0.0f);
    EXPECT_NEAR(field->get(0, 0) + field->get(0, 1) + field->get(0, 2), 100.0, 1e-3);
}

TEST_F(TemperatureFieldTest, EmptyCellsRelaxAndEverythingIsClamped)
{
    auto grid = makeGrid(4, 1);
    Particle* hot = add(*grid, 1, 0, "Hot");
    hot->highThreshold = 50.0f;
    Particle* wide = add(*grid, 2, 0, "Hot");
    wide->lowThreshold = -1e9f;
    wide->highThreshold = 1e9f;
    auto field = makeField(4, 1, grid.get());
    field->maxTemp = 300.0f;
    field->roomTemp = 20.0f;
    field->toRoomSpeed = 0.5f;
    field->set(0, 0, 40.0f);
    field->set(1, 0, 500.0f);
    field->set(2, 0, -1000.0f);
    field->set(3, 0, 25.0f);
    field->clampAndRelax();
    EXPECT_FLOAT_EQ(field->get(0, 0), 30.0f);
    EXPECT_FLOAT_EQ(field->get(1, 0), 300.0f);
    EXPECT_FLOAT_EQ(field->get(2, 0), -300.0f);
    EXPECT_FLOAT_EQ(field->get(3, 0), 22.5f);
    EXPECT_TRUE(CrossingBehaviour::crossings().empty());
    field->deliverTransitions();
    // Only the particle whose band the clamped value leaves is told, with that value.
    ASSERT_EQ(CrossingBehaviour::crossings().size(), 1u);
    EXPECT_FLOAT_EQ(CrossingBehaviour::crossings()[0], 300.0f);
}

TEST_F(TemperatureFieldTest, HeatSpreadsAndIsConservedOverManySteps)
{
    auto grid = makeGrid(9, 9);
    auto field = makeField(9, 9, grid.get());
    field->set(4, 4, 900.0f);
    for (int i = 0; i < 30; ++i) {
        field->update(0.045f);
    }
    EXPECT_LT(field->get(4, 4), 900.0f);
    EXPECT_GT(field->get(3, 4), 0.0f);
    EXPECT_GT(field->get(4, 5), 0.0f);
    EXPECT_GT(field->get(4, 4), field->get(0, 0));
    EXPECT_NEAR(total(*field), 900.0, 1e-2);
}

TEST_F(TemperatureFieldTest, TwoWorkersGiveTheSameFieldAsOne)
{
    auto run = [this](unsigned workers) {
        startWorkers(workers, 5);
        TemperatureBehaviour::resetParities();
        auto grid = makeGrid(37, 23);
        for (uint32_t y = 0; y < 23; y += 3) {
            add(*grid, (y * 7) % 37, y, "Insulator");
            add(*grid, (y * 5 + 3) % 37, y, "Hot")->highThreshold = 200.0f;
        }
        auto field = makeField(37, 23, grid.get());
        field->toRoomSpeed = 0.01f;
        field->roomTemp = 20.0f;
        for (uint32_t y = 0; y < 23; ++y) {
            for (uint32_t x = 0; x < 37; ++x) {
                field->set(x, y, static_cast<float>((x * 31 + y * 17) % 400));
            }
        }
        qz::tools::srand(99);
        CrossingBehaviour::crossings().clear();
        for (int i = 0; i < 25; ++i) {
            field->update(0.045f);
        }
        std::vector<float> values;
        for (uint32_t y = 0; y < 23; ++y) {
            for (uint32_t x = 0; x < 37; ++x) {
                values.push_back(field->get(x, y));
            }
        }
        return std::make_pair(values, CrossingBehaviour::crossings().size());
    };
    const auto one = run(1);
    const auto two = run(2);
    EXPECT_EQ(one.first, two.first);
    EXPECT_EQ(one.second, two.second);
    EXPECT_GT(one.second, 0u);
}

// An empty board whose field holds one temperature everywhere steps it as one number; the
// result, the random draws and the pairings are those of the full passes, also after a
// cell is heated, and a copy, the document and the cells read the same.
TEST_F(TemperatureFieldTest, AFieldAtOneTemperatureStepsAsTheFullPassesWould)
{
    auto grid = makeGrid(23, 9);
    auto run = [&](bool fullPasses, std::vector<float>& values, std::string& text) {
        TemperatureBehaviour::resetParities();
        auto field = makeField(23, 9, grid.get());
        field->roomTemp = 20.0f;
        field->toRoomSpeed = 0.02f;
        qz::tools::srand(31);
        auto step = [&] {
            if (!fullPasses) {
                field->update(0.045f);
                return;
            }
            if (qz::tools::rand() < 16383) {
                field->exchangeHorizontal();
                field->exchangeVertical();
            } else {
                field->exchangeVertical();
                field->exchangeHorizontal();
            }
            field->clampAndRelax();
            field->deliverTransitions();
        };
        for (int i = 0; i < 12; ++i) step();
        EXPECT_GT(field->get(7, 3), 4.0f);
        auto copy = makeField(23, 9, grid.get());
        EXPECT_TRUE(field->copyTo(*copy));
        EXPECT_EQ(copy->get(22, 8), field->get(0, 0));
        std::unique_ptr<JSONNode> node(field->serialize());
        text = node->get("grid")->as_string();
        field->add(11, 4, 300.0f);
        for (int i = 0; i < 7; ++i) step();
        values.clear();
        for (uint32_t y = 0; y < 9; ++y) {
            for (uint32_t x = 0; x < 23; ++x) values.push_back(field->get(x, y));
        }
        values.push_back(field->data()[(8u << field->getShift()) + 22]);
        values.push_back(static_cast<float>(qz::tools::rand()));
    };
    std::vector<float> shortcut;
    std::vector<float> full;
    std::string shortcutText;
    std::string fullText;
    run(false, shortcut, shortcutText);
    run(true, full, fullText);
    EXPECT_EQ(shortcut, full);
    EXPECT_EQ(shortcutText, fullText);
    EXPECT_GT(shortcut[4 * 23 + 12], shortcut[0]); // the heat spread
}

// The insulators are found through the grid's tally of them: one converted away or removed
// lets heat across again.
TEST_F(TemperatureFieldTest, HeatCrossesAgainOnceTheInsulatorsAreGone)
{
    auto grid = makeGrid(3, 1);
    Particle* insulator = add(*grid, 1, 0, "Insulator");
    auto field = makeField(3, 1, grid.get());
    field->set(0, 0, 100.0f);
    for (int i = 0; i < 6; ++i) field->update(0.045f);
    EXPECT_FLOAT_EQ(field->get(2, 0), 0.0f);
    EXPECT_EQ(grid->getInsulatorRecords(), 1u);
    grid->removeParticle(insulator);
    grid->commitChanges(false);
    EXPECT_EQ(grid->getInsulatorRecords(), 0u);
    for (int i = 0; i < 6; ++i) field->update(0.045f);
    EXPECT_GT(field->get(2, 0), 0.0f);
}

TEST_F(TemperatureFieldTest, DocumentKeepsTwoDecimalsAndRefusesWrongLengths)
{
    auto field = makeField(3, 2); // stride 4
    field->set(0, 0, 12.345f);
    field->set(2, 1, -7.5f);
    field->roomTemp = 21.0f;
    field->visible = true;
    std::unique_ptr<JSONNode> node(field->serialize());
    const std::string grid = node->get("grid")->as_string();
    EXPECT_EQ(grid, "12.35 0.00 0.00 0.00 0.00 0.00 -7.50 0.00 ");

    auto copy = makeField(3, 2);
    ASSERT_TRUE(copy->deserialize(node.get()));
    EXPECT_FLOAT_EQ(copy->get(0, 0), 12.35f);
    EXPECT_FLOAT_EQ(copy->get(2, 1), -7.5f);
    EXPECT_FLOAT_EQ(copy->roomTemp, 21.0f);
    EXPECT_TRUE(copy->visible);

    struct Case {
        const char* text;
        bool ok;
        float first;
    };
    const Case cases[] = {
        {R"({"visible": 0, "roomTemp": 3, "grid": "1 2 3 4 5 6 7 8"})", true, 1.0f},
        {R"({"grid": "1 2 3 4 5 6 7"})", false, 1.0f},
        {R"({"grid": "9 2 3 4 5 6 7 8 9"})", false, 9.0f},
        {R"({"grid": [4, "x", 1, 1, 1, 1, 1, 1]})", true, 4.0f},
        {R"({"grid": [5, 1]})", false, 4.0f},
        {R"({"grid": 12})", false, 4.0f},
        {R"({"visible": 1})", false, 4.0f},
    };
    auto target = makeField(3, 2);
    for (const Case& c : cases) {
        std::unique_ptr<JSONNode> doc(JSONNode::parse(c.text));
        EXPECT_EQ(target->deserialize(doc.get()), c.ok) << c.text;
        EXPECT_FLOAT_EQ(target->get(0, 0), c.first) << c.text;
    }
    EXPECT_FLOAT_EQ(target->get(1, 0), 0.0f); // the array's non-number
    EXPECT_FALSE(target->deserialize(nullptr));
}

TEST_F(TemperatureFieldTest, CopyNeedsTheSameSize)
{
    auto field = makeField(5, 4);
    field->set(1, 1, 42.0f);
    field->visible = true;
    auto other = makeField(6, 4);
    EXPECT_FALSE(field->copyTo(*other));
    EXPECT_FLOAT_EQ(other->get(1, 1), 0.0f);
    EXPECT_FALSE(other->visible);
    auto same = makeField(5, 4);
    ASSERT_TRUE(field->copyTo(*same));
    EXPECT_FLOAT_EQ(same->get(1, 1), 42.0f);
    EXPECT_TRUE(same->visible);
}

} // namespace
