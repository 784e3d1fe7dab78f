#include <algorithm>
#include <bit>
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

// Without insulators the exchanges take many pairs at once; every cell still comes out, bit
// for bit, as one pair's arithmetic makes it, whatever the size (runs and their remainders,
// cells left out of the pairs) and with negative zeros among the temperatures.
TEST_F(TemperatureFieldTest, ExchangesGiveEachPairsArithmeticBitForBit)
{
    const std::pair<uint32_t, uint32_t> sizes[] = {{37, 11}, {64, 9}, {9, 40}, {1, 5}, {5, 1}, {16, 2}};
    for (const auto& [w, h] : sizes) {
        TemperatureBehaviour::resetParities();
        auto field = makeField(w, h);
        for (uint32_t y = 0; y < h; ++y) {
            for (uint32_t x = 0; x < w; ++x) {
                const uint32_t k = x * 7 + y * 13;
                field->set(x, y, k % 5 == 0 ? -0.0f : static_cast<float>(k % 97) * 3.7f - 150.0f);
            }
        }
        bool parity[2] = {true, true};
        for (int step = 0; step < 6; ++step) {
            const bool horizontal = step % 3 != 2;
            std::vector<float> expected(size_t(w) * h);
            for (uint32_t y = 0; y < h; ++y) {
                for (uint32_t x = 0; x < w; ++x) {
                    expected[y * w + x] = field->get(x, y);
                }
            }
            const std::vector<float> before = expected;
            const uint32_t first = parity[horizontal ? 0 : 1] ? 0u : 1u;
            parity[horizontal ? 0 : 1] = !parity[horizontal ? 0 : 1];
            const uint32_t along = horizontal ? w : h;
            const uint32_t across = horizontal ? h : w;
            for (uint32_t line = 0; line < across; ++line) {
                for (uint32_t i = first; i + 1 < along; i += 2) {
                    const size_t a = horizontal ? size_t(line) * w + i : size_t(i) * w + line;
                    const size_t b = horizontal ? a + 1 : a + w;
                    const float d = (before[b] - before[a]) * 0.05f;
                    expected[a] = before[a] + d;
                    expected[b] = before[b] - d;
                }
            }
            if (horizontal) {
                field->exchangeHorizontal();
            } else {
                field->exchangeVertical();
            }
            for (uint32_t y = 0; y < h; ++y) {
                for (uint32_t x = 0; x < w; ++x) {
                    ASSERT_EQ(std::bit_cast<uint32_t>(field->get(x, y)), std::bit_cast<uint32_t>(expected[y * w + x]))
                        << w << "x" << h << " step " << step << " cell " << x << "," << y;
                }
            }
        }
    }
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
    hot->setHighThreshold(50.0f);
    Particle* wide = add(*grid, 2, 0, "Hot");
    wide->setLowThreshold(-1e9f);
    wide->setHighThreshold(1e9f);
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

// The clamp reads the grid's element array eight cells at a time where it shares the field's
// rows, and asks cell by cell where it does not (a grid of another row stride): over rows of
// empty and taken cells, runs of one element and of several, with values beyond either limit,
// no number, the infinities and negative zero, both ways give every cell the same bits and tell
// the same particles of the same crossings, in the same order.
TEST_F(TemperatureFieldTest, TheClampGivesEveryCellTheSameBitsWhetherItReadsTheElementArrayOrTheCells)
{
    constexpr uint32_t kWidth = 45;
    constexpr uint32_t kHeight = 6;
    const float specials[] = {std::nanf(""), INFINITY, -INFINITY, -0.0f, 0.0f, 1e9f, -1e9f, 300.0f, -300.0f, 49.5f};
    auto run = [&](uint32_t gridWidth) {
        auto grid = makeGrid(gridWidth, kHeight);
        auto field = makeField(kWidth, kHeight, grid.get());
        field->maxTemp = 300.0f;
        field->roomTemp = 20.0f;
        field->toRoomSpeed = 0.3f;
        for (uint32_t y = 0; y < kHeight; ++y) {
            for (uint32_t x = 0; x < kWidth; ++x) {
                // Row 0 empty; row 1 all taken by one element; the others mixed.
                const bool taken = y == 1 || (y > 1 && (x * 7 + y * 3) % 5 < 3);
                if (taken) {
                    Particle* p = add(*grid, x, y, y % 2 == 0 || x % 11 == 0 ? "Hot" : "Steam");
                    if ((x + y) % 4 == 0) {
                        p->setThresholds(-10.0f, 50.0f);
                    }
                }
                const uint32_t k = x * 13 + y * 29;
                field->set(x, y, k % 3 == 0 ? specials[k % std::size(specials)] : static_cast<float>(k % 700) - 350.0f);
            }
        }
        grid->commitChanges(false);
        CrossingBehaviour::crossings().clear();
        field->clampAndRelax();
        field->deliverTransitions();
        std::vector<uint32_t> bits;
        for (uint32_t y = 0; y < kHeight; ++y) {
            for (uint32_t x = 0; x < kWidth; ++x) {
                bits.push_back(std::bit_cast<uint32_t>(field->get(x, y)));
            }
        }
        std::vector<uint32_t> told;
        for (float t : CrossingBehaviour::crossings()) {
            told.push_back(std::bit_cast<uint32_t>(t));
        }
        return std::make_pair(bits, told);
    };
    for (const char* name : {"Hot", "Steam"}) {
        testsupport::replaceBehaviour(name, [] { return new CrossingBehaviour(); });
    }
    const auto shared = run(kWidth);
    const auto asked = run(100);
    ASSERT_EQ(shared.first.size(), asked.first.size());
    for (size_t i = 0; i < shared.first.size(); ++i) {
        EXPECT_EQ(shared.first[i], asked.first[i]) << "cell " << i % kWidth << "," << i / kWidth;
    }
    EXPECT_EQ(shared.second, asked.second);
    EXPECT_FALSE(shared.second.empty());
}

// A step takes each pair of rows through both exchanges and the clamp at once; every cell must
// come out with the bits the three sweeps over the whole field give, and the same crossings
// must be told: in either order, for both pairings of rows and of columns (odd and even
// sizes), with and without insulators, through the shared element array and without it, with
// no worker and with two.
TEST_F(TemperatureFieldTest, OneSweepOfRowPairsGivesTheBitsOfTheThreeSweeps)
{
    const float specials[] = {std::nanf(""), INFINITY, -INFINITY, -0.0f, 1e9f, -1e9f, 300.0f, 49.5f};
    struct Case {
        uint32_t width;
        uint32_t height;
        uint32_t gridWidth; // the field's width: the element array is shared
        bool insulators;
        unsigned workers;
    };
    const Case cases[] = {
        {45, 7, 45, false, 0}, {44, 8, 44, true, 0},   {45, 7, 64, true, 0},
        {37, 23, 37, true, 2}, {70, 12, 70, false, 2}, {33, 1, 33, false, 0},
    };
    for (const char* name : {"Hot", "Steam"}) {
        testsupport::replaceBehaviour(name, [] { return new CrossingBehaviour(); });
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " on " << c.gridWidth
                                        << (c.insulators ? ", insulators" : "") << ", workers " << c.workers);
        startWorkers(c.workers, 3);
        auto run = [&](bool oneSweep) {
            TemperatureBehaviour::resetParities();
            auto grid = makeGrid(c.gridWidth, c.height);
            auto field = makeField(c.width, c.height, grid.get());
            field->maxTemp = 300.0f;
            field->roomTemp = 20.0f;
            field->toRoomSpeed = 0.3f;
            for (uint32_t y = 0; y < c.height; ++y) {
                for (uint32_t x = 0; x < c.width; ++x) {
                    const uint32_t k = x * 13 + y * 29;
                    if (c.insulators && k % 11 == 0) {
                        add(*grid, x, y, "Insulator");
                    } else if ((x * 7 + y * 3) % 5 < 3) {
                        Particle* p = add(*grid, x, y, (x + y) % 3 == 0 ? "Hot" : "Steam");
                        if ((x + y) % 4 == 0) {
                            p->setThresholds(-10.0f, 50.0f);
                        }
                    }
                    field->set(x, y, k % 4 == 0 ? specials[k % std::size(specials)] : float(k % 700) - 350.0f);
                }
            }
            grid->commitChanges(false);
            CrossingBehaviour::crossings().clear();
            std::vector<uint32_t> bits;
            // Four steps: both orders, each with both parities of rows and of columns.
            for (const bool horizontalFirst : {true, false, false, true}) {
                if (oneSweep) {
                    field->exchangeAndClamp(horizontalFirst);
                } else if (horizontalFirst) {
                    field->exchangeHorizontal();
                    field->exchangeVertical();
                    field->clampAndRelax();
                } else {
                    field->exchangeVertical();
                    field->exchangeHorizontal();
                    field->clampAndRelax();
                }
                field->deliverTransitions();
                for (uint32_t y = 0; y < c.height; ++y) {
                    for (uint32_t x = 0; x < c.width; ++x) {
                        bits.push_back(std::bit_cast<uint32_t>(field->get(x, y)));
                    }
                }
            }
            std::vector<uint32_t> told;
            for (float t : CrossingBehaviour::crossings()) {
                told.push_back(std::bit_cast<uint32_t>(t));
            }
            return std::make_pair(bits, told);
        };
        const auto sweeps = run(false);
        const auto oneSweep = run(true);
        ASSERT_EQ(sweeps.first.size(), oneSweep.first.size());
        size_t differing = 0;
        for (size_t i = 0; i < sweeps.first.size(); ++i) {
            if (sweeps.first[i] != oneSweep.first[i] && ++differing <= 5) {
                const size_t cell = i % (size_t(c.width) * c.height);
                ADD_FAILURE() << "step " << i / (size_t(c.width) * c.height) << " cell " << cell % c.width << ","
                              << cell / c.width;
            }
        }
        EXPECT_EQ(differing, 0u);
        EXPECT_EQ(sweeps.second, oneSweep.second);
        EXPECT_FALSE(sweeps.second.empty());
    }
    startWorkers(0, 0);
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
            add(*grid, (y * 5 + 3) % 37, y, "Hot")->setHighThreshold(200.0f);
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

// Gives its particle the band set for the next particle made, and tells which cell crossed
// at which temperature.
class BandBehaviour : public ParticleBehaviour {
public:
    void setup() override { owner->setThresholds(next().first, next().second); }
    void onTemperatureTransition(float t) override { told().emplace_back(owner->cell, t); }
    static std::pair<float, float>& next()
    {
        static std::pair<float, float> band;
        return band;
    }
    static std::vector<std::pair<CellCoord, float>>& told()
    {
        static std::vector<std::pair<CellCoord, float>> list;
        return list;
    }
};

// The clamp skips a particle's own band where its element's particles all hold the cell's
// temperature; a particle given a band narrower than any its element had before, in either
// direction, by its own setter or by becoming another element, is still told of its crossing.
// The rows are longer than the runs the clamp takes at once.
TEST_F(TemperatureFieldTest, ACrossingIsFoundWhereverAParticleIsNarrowerThanItsElementWas)
{
    for (const char* name : {"Hot", "Steam"}) {
        testsupport::replaceBehaviour(name, [] { return new BandBehaviour(); });
    }
    BandBehaviour::told().clear();
    const std::pair<float, float> wide{-1e9f, 1e9f};
    const std::pair<float, float> narrow{0.0f, 50.0f};
    BandBehaviour::next() = wide;
    constexpr uint32_t kWidth = 150;
    auto grid = makeGrid(kWidth, 2);
    auto field = makeField(kWidth, 2, grid.get());
    for (uint32_t x = 0; x < kWidth; ++x) {
        add(*grid, x, 0, x % 2 == 0 ? "Hot" : "Steam");
        field->set(x, 0, 300.0f);
        field->set(x, 1, 20.0f);
    }
    for (uint32_t x = 64; x < 128; ++x) {
        add(*grid, x, 1, "Hot");
    }
    grid->commitChanges(false);
    // Every particle holds every temperature yet: nothing crosses.
    field->clampAndRelax();
    field->deliverTransitions();
    ASSERT_TRUE(BandBehaviour::told().empty());

    enum class Change { None, Both, Low, High, BecomesSteam, BecomesHot, BecomesSteamWide };
    struct Case {
        uint32_t x;
        Change change;
        float t;
        bool crosses;
    };
    const Case cases[] = {
        // Hot narrowed by its particles' own setters, on either side.
        {0, Change::None, 300.0f, false},
        {2, Change::Both, 300.0f, true},
        {4, Change::Both, -5.0f, true},
        {6, Change::Both, 20.0f, false},
        {64, Change::High, 60.0f, true},
        {66, Change::High, -250.0f, false},
        {70, Change::Low, -1.0f, true},
        {72, Change::Low, 900.0f, false},
        // Steam narrowed only by particles that become Steam.
        {99, Change::None, 900.0f, false},
        {130, Change::BecomesSteam, -0.5f, true},
        {132, Change::BecomesSteamWide, 300.0f, false},
        {133, Change::None, -250.0f, false},
        {134, Change::BecomesSteam, 51.0f, true},
        {131, Change::BecomesHot, -0.5f, true},
        {149, Change::BecomesHot, 20.0f, false},
    };
    for (const Case& c : cases) {
        Particle* p = grid->getParticle(c.x, 0);
        ASSERT_NE(p, nullptr) << c.x;
        BandBehaviour::next() = c.change == Change::BecomesSteamWide ? wide : narrow;
        switch (c.change) {
        case Change::None:
            break;
        case Change::Both:
            p->setThresholds(narrow.first, narrow.second);
            break;
        case Change::Low:
            p->setLowThreshold(narrow.first);
            break;
        case Change::High:
            p->setHighThreshold(narrow.second);
            break;
        case Change::BecomesSteam:
        case Change::BecomesSteamWide:
            ASSERT_TRUE(grid->convertParticle(p, StringHash("Steam"))) << c.x;
            break;
        case Change::BecomesHot:
            ASSERT_TRUE(grid->convertParticle(p, StringHash("Hot"))) << c.x;
            break;
        }
        field->set(c.x, 0, c.t);
    }
    // A whole run of the second row narrowed and outside: every one of them is read.
    for (uint32_t x = 64; x < 128; ++x) {
        grid->getParticle(x, 1)->setThresholds(narrow.first, narrow.second);
        field->set(x, 1, 75.0f);
    }
    grid->commitChanges(false);
    field->clampAndRelax();
    field->deliverTransitions();

    std::vector<std::pair<CellCoord, float>> expected;
    for (const Case& c : cases) {
        if (c.crosses) {
            expected.emplace_back(CellCoord{c.x, 0}, c.t);
        }
    }
    for (uint32_t x = 64; x < 128; ++x) {
        expected.emplace_back(CellCoord{x, 1}, 75.0f);
    }
    std::sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) {
        return std::make_pair(a.first.y, a.first.x) < std::make_pair(b.first.y, b.first.x);
    });
    const auto& told = BandBehaviour::told();
    ASSERT_EQ(told.size(), expected.size());
    for (size_t i = 0; i < told.size(); ++i) {
        EXPECT_EQ(told[i].first.x, expected[i].first.x) << i;
        EXPECT_EQ(told[i].first.y, expected[i].first.y) << i;
        EXPECT_FLOAT_EQ(told[i].second, expected[i].second) << i;
    }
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

// The field's text is read number by number: signs, blanks of any kind, exponents and hex
// numbers as well as the field's own "21.50 ", up to the first thing that is no number.
TEST_F(TemperatureFieldTest, DocumentNumbersOfEveryFormRead)
{
    auto field = makeField(3, 2); // stride 4: eight numbers
    std::unique_ptr<JSONNode> doc(JSONNode::parse(R"({"grid": "+1.5\t2\n3  4 0x10 1e1 -0.25 8"})"));
    ASSERT_TRUE(field->deserialize(doc.get()));
    EXPECT_FLOAT_EQ(field->get(0, 0), 1.5f);
    EXPECT_FLOAT_EQ(field->get(1, 0), 2.0f);
    EXPECT_FLOAT_EQ(field->get(2, 0), 3.0f);
    EXPECT_FLOAT_EQ(field->get(0, 1), 16.0f);
    EXPECT_FLOAT_EQ(field->get(1, 1), 10.0f);
    EXPECT_FLOAT_EQ(field->get(2, 1), -0.25f);

    // A comma ends the numbers: too few were read.
    std::unique_ptr<JSONNode> commas(JSONNode::parse(R"({"grid": "5,1 1 1 1 1 1 1 1"})"));
    EXPECT_FALSE(field->deserialize(commas.get()));
    EXPECT_FLOAT_EQ(field->get(0, 0), 5.0f);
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
