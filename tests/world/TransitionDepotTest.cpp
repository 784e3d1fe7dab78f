/*
 * Checks how a transition depot takes its rules from JSON and answers questions about element
 * pairs. Two string helpers build the input: one makes a level from a scale and coordinate pairs,
 * the other wraps levels into a rule for one type above another. The first two tests install the
 * test elements before loading, since their rules name elements by type. Refusals are observed
 * twice, through the depot's answers and through the captured log.
 */
#include <gtest/gtest.h>

#include "support/LogCapture.h"
#include "support/ParticleTestElements.h"
#include "world/TransitionDepot.h"

namespace {

std::string level(float scale, int pairs)
{
    // Pair i is written as (i, 7), so two pairs give "0, 7, 1, 7" and a test can tell each pair by
    // its first number.
    std::string uvs;
    for (int i = 0; i < pairs; ++i) uvs += std::string(i ? ", " : "") + std::to_string(i) + ", 7";
    return "{\"scale\": " + std::to_string(scale) + ", \"uvs\": [" + uvs + "]}";
}

std::string rule(const std::string& type, const std::string& above, const std::string& levels)
{
    return "{\"type\": \"" + type + "\", \"above\": [{\"type\": \"" + above + "\", \"levels\": [" + levels + "]}]}";
}

} // namespace

TEST(TransitionDepotLoading, RulesOfTheSamePairAppendTheirLevels)
{
    testsupport::useTestElements();
    TransitionDepot depot;
    ASSERT_TRUE(depot.loadFromText("{\"transitions\": [" + rule("Sand", "Air", level(0.5f, 4)) + "," +
                                   rule("Sand", "Air", level(0.25f, 5)) + "," + rule("Sand", "Water", level(1, 4)) +
                                   "]}"));
    const TransitionDepot::LevelList* air = depot.getLevels("Sand", "Air");
    ASSERT_NE(air, nullptr);
    ASSERT_EQ(air->size(), 2u);
    EXPECT_FLOAT_EQ((*air)[1].scale, 0.25f);
    ASSERT_EQ((*air)[1].uvs.size(), 5u);
    EXPECT_EQ((*air)[1].uvs[4], (std::pair<float, float>{4.0f, 7.0f}));
    EXPECT_TRUE(depot.hasTransition("Sand", "Water"));
    EXPECT_FALSE(depot.hasTransition("Sand", "Rock"));
    EXPECT_TRUE(depot.hasType("Sand"));
    EXPECT_FALSE(depot.hasType("Water"));
}

TEST(TransitionDepotLoading, UnknownElementsAndShortLevelsAreRefusedWithALogLine)
{
    testsupport::useTestElements();
    // Four pairs are accepted and three are not. One short level refuses the whole rule, even
    // after a good one, and nine numbers leave a coordinate without its partner.
    const std::string bad[] = {
        rule("NoSuchElement", "Air", level(0.5f, 4)),
        rule("Sand", "NoSuchElement", level(0.5f, 4)),
        rule("Sand", "Air", level(0.5f, 3)),
        rule("Sand", "Air", level(0.5f, 4) + "," + level(0.5f, 2)),
        rule("Sand", "Air", "{\"scale\": 1, \"uvs\": [1, 2, 3, 4, 5, 6, 7, 8, 9]}"),
        "{\"type\": \"Sand\"}",
    };
    for (const std::string& entry : bad) {
        testsupport::LogCapture log;
        TransitionDepot depot;
        // A refused rule does not fail the load. The Rock rule with no levels adds no log line, so
        // the count stays at one.
        ASSERT_TRUE(depot.loadFromText("{\"transitions\": [" + entry + "," + rule("Rock", "Air", "") + "]}"));
        EXPECT_FALSE(depot.hasTransition("Sand", "Air")) << entry;
        EXPECT_FALSE(depot.hasTransition("NoSuchElement", "Air")) << entry;
        EXPECT_EQ(log.count("[TransitionDepot::loadFromDisk]"), 1) << entry;
    }
}

TEST(TransitionDepotLoading, UnreadableOrBrokenFilesLeaveItEmpty)
{
    testsupport::LogCapture log;
    TransitionDepot depot;
    EXPECT_FALSE(depot.loadFromDisk("no_such_transitions.json"));
    EXPECT_TRUE(log.contains("[TransitionDepot::loadFromDisk] an error occured during the file reading operation"));
    EXPECT_FALSE(depot.loadFromText("{\"transitions\": ["));
    EXPECT_TRUE(log.contains("[TransitionDepot::loadFromDisk] an error occured during the parsing operation"));
    EXPECT_EQ(depot.size(), 0u);
}
