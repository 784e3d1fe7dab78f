// Light levels at board points: the column walk through occluding cells, the light-mask
// window, night, and the switch between the two when the player's lights setting changes.
#include <gtest/gtest.h>

#include <vector>

#include "foundation/ConfigManager.h"
#include "foundation/GlobalNotifier.h"
#include "render/LightCounter.h"
#include "support/ParticleTestElements.h"
#include "world/GameBoard.h"
#include "world/Particle.h"
#include "world/ParticleGrid.h"

namespace {

// The tests set occlusion by hand on a small board and compare the light with sums that can be
// worked out on paper. The two samplers are called directly for their arithmetic, then a counter
// is asked for the light at a point to see which one it uses and what the hour does. The counter
// picks its sampler when made, when told to, or on the configuration event. The configuration is
// shared by the whole process, so it is cleared before and after each test.
class LightCounterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ConfigManager::clearForTesting();
        testsupport::useTestElements();
        ASSERT_TRUE(board.reset(8, 12));
        // Noon, because at night the counter answers 0 whatever stands on the board.
        board.getClock().setHour(12);
    }
    void TearDown() override { ConfigManager::clearForTesting(); }

    // Changes the stored setting only. A counter that already exists keeps its sampler until it
    // chooses again.
    void lightsEnabled(bool on)
    {
        ConfigManager::clearForTesting();
        ASSERT_TRUE(ConfigManager::LoadConfigManagerFile(on ? R"({"lights-enabled": 1})" : R"({"lights-enabled": 0})",
                                                         "rendering-user"));
    }

    // The occlusion is overwritten, so the expected sums do not depend on the element's own value.
    void place(uint32_t x, uint32_t y, uint8_t occlusion)
    {
        Particle* p = board.getGrid()->addParticle(x, y, "Rock");
        ASSERT_NE(p, nullptr);
        p->occlusion = occlusion;
    }

    uint8_t column(int32_t x, int32_t y)
    {
        return LightCounter::sampleColumn(*board.getGrid(), board.getWidth(), board.getHeight(), x, y);
    }

    // Counters are made inside the test bodies, so this member outlives them.
    qz::tools::GlobalNotifier notifier;
    GameBoard board;
};

TEST_F(LightCounterTest, ColumnWalkTakesAwayOcclusionAndStopsAtSolidCells)
{
    struct Case {
        const char* what;
        std::vector<std::pair<uint32_t, uint8_t>> cells; // row, occlusion in column 3
        int32_t y;
        uint8_t expected;
    };
    // Light starts at 255 and loses the occlusion of each cell from the top row down to the
    // point's own: 255 - 100 - 60 = 95. Up to 250 a cell is subtracted (255 - 250 = 5), while 251
    // stops the light altogether.
    const Case cases[] = {
        {"open sky", {}, 2, 255},
        {"two cells above", {{5, 100}, {9, 60}}, 2, 95},
        {"the cell itself counts", {{2, 30}}, 2, 225},
        {"cells below do not", {{1, 200}}, 2, 255},
        {"above the threshold", {{5, 251}}, 2, 0},
        {"at the threshold", {{5, 250}}, 2, 5},
        {"solid even after the light ran out", {{4, 200}, {5, 200}, {11, 255}}, 2, 0},
        {"saturates at zero", {{4, 200}, {5, 200}}, 2, 0},
        {"top row", {{11, 40}}, 11, 215},
        {"above the board", {{11, 40}}, 12, 255},
    };
    for (const Case& c : cases) {
        board.getGrid()->clear();
        for (const auto& [row, occlusion] : c.cells) place(3, row, occlusion);
        EXPECT_EQ(column(3, c.y), c.expected) << c.what;
    }
}

TEST_F(LightCounterTest, ColumnsBesideTheBoardSeeTheOutsideParticle)
{
    // Read from the grid, since the expected light depends on it.
    const uint8_t outside = board.getGrid()->getOutside()->occlusion;
    // The board's columns are 0 to 7, so -1 and 8 lie just beside it. Rows 9, 10 and 11 are the
    // three walked.
    for (int32_t x : {-1, 8, 1 << 30}) {
        const uint8_t light = column(x, 9); // three rows of outside cells
        if (outside > 250) {
            EXPECT_EQ(light, 0) << x;
        } else {
            // The floor at 0 comes before the cast: an occlusion of 100 gives -45, which would
            // wrap to 211.
            EXPECT_EQ(light, uint8_t(std::max(0, 255 - 3 * outside))) << x;
        }
    }
    // Far below the board: the walk is counted, not stepped.
    EXPECT_EQ(column(3, -1000000000), outside == 0 ? 255 : 0);
}

TEST_F(LightCounterTest, MaskWindowAveragesTheCellsAroundAndAboveThePoint)
{
    // A 6 × 4 mask in storage 8 wide; byte = 10 × column + row.
    std::vector<uint8_t> bytes(8 * 4, 0);
    // Rows are 8 bytes apart though only 6 columns are used. The two spare ones stay 0 and would
    // pull an average down if they were read.
    for (uint32_t row = 0; row < 4; ++row)
        for (uint32_t col = 0; col < 6; ++col) bytes[row * 8 + col] = uint8_t(10 * col + row);
    const LightMaskView mask{bytes.data(), 8, 6, 4};

    struct Case {
        const char* what;
        int32_t x, y;
        uint32_t w, h;
        uint8_t expected;
    };
    // A window reaches w / 2 columns to each side and h rows upward from y. The 3 x 2 one adds 11,
    // 21, 31, 12, 22 and 32 to 129, and 129 / 6 rounds down to 21. Cells cut off at an edge leave
    // the divisor as well: 0 and 10 average to 5.
    const Case cases[] = {
        {"column 0", 0, 0, 1, 1, 0},
        {"one cell", 4, 2, 1, 1, 42},
        {"3 x 2 window", 2, 1, 3, 2, 21},              // columns 1..3, rows 1..2
        {"cut at the left edge", 0, 0, 3, 1, 5},       // columns 0..1
        {"cut at the right edge", 5, 3, 3, 2, 48},     // columns 4..5, row 3
        {"even width takes one more", 2, 0, 2, 1, 20}, // columns 1..3
        {"right of the board", 6, 0, 1, 1, 0},
        {"above the board", 1, 4, 1, 1, 0},
        {"below the board", 1, -2, 1, 3, 10}, // row 0 only
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LightCounter::sampleMask(mask, 6, 4, c.x, c.y, c.w, c.h), c.expected) << c.what;
    }
}

TEST_F(LightCounterTest, NightIsDarkWhateverTheSampler)
{
    LightCounter counter(notifier);
    for (bool lights : {true, false}) {
        lightsEnabled(lights);
        // No event is sent here, so the counter has to be told to look at the setting again.
        counter.chooseSampler();
        // Both ends of the night are covered: 21 and 5 are still dark, and 6 has full light.
        for (uint32_t hour : {21u, 23u, 0u, 5u}) {
            board.getClock().setHour(hour);
            EXPECT_EQ(counter.getLight(board, {3.5f, 2.5f}), 0) << hour << " lights " << lights;
        }
        board.getClock().setHour(6);
        EXPECT_EQ(counter.getLight(board, {3.5f, 2.5f}), 255) << "lights " << lights;
    }
}

TEST_F(LightCounterTest, ConfigurationEventSwitchesTheSampler)
{
    LightCounter counter(notifier);
    EXPECT_EQ(counter.getSampler(), LightCounter::Sampler::Mask) << "lights are on by default";
    lightsEnabled(false);
    EXPECT_EQ(counter.getSampler(), LightCounter::Sampler::Mask) << "until the event";
    notifier.sendEvent("somethingElse");
    EXPECT_EQ(counter.getSampler(), LightCounter::Sampler::Mask);
    notifier.sendEvent("updateGameRenderConfiguration");
    EXPECT_EQ(counter.getSampler(), LightCounter::Sampler::Column);
    lightsEnabled(true);
    notifier.sendEvent("updateGameRenderConfiguration");
    EXPECT_EQ(counter.getSampler(), LightCounter::Sampler::Mask);
}

TEST_F(LightCounterTest, WithoutARenderLayerLightsOnWalksTheColumn)
{
    lightsEnabled(true);
    LightCounter counter(notifier);
    ASSERT_EQ(counter.getSampler(), LightCounter::Sampler::Mask);
    place(3, 5, 100);
    place(3, 9, 60);
    // The point falls in column 3, row 2, its fractions dropped; rounding would give the empty
    // column 4 and 255. The mask sampler is chosen, but with no layer to supply a mask the column
    // gives 255 - 160 = 95.
    EXPECT_EQ(counter.getLight(board, {3.9f, 2.1f}), 95);
}

TEST_F(LightCounterTest, SampleSizeIsAtLeastOneCell)
{
    LightCounter counter(notifier);
    EXPECT_EQ(counter.getSampleWidth(), 1u);
    EXPECT_EQ(counter.getSampleHeight(), 1u);
    counter.setSampleSize(3, 2);
    EXPECT_EQ(counter.getSampleWidth(), 3u);
    EXPECT_EQ(counter.getSampleHeight(), 2u);
    // Zero is raised to 1, so the window has at least one cell to average.
    counter.setSampleSize(0, 0);
    EXPECT_EQ(counter.getSampleWidth(), 1u);
    EXPECT_EQ(counter.getSampleHeight(), 1u);
}

} // namespace
