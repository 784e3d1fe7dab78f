#include <gtest/gtest.h>

#include "support/LogCapture.h"
#include "world/Tweaking.h"

TEST(Tweaks, LaterEntriesOverwriteAndMissingNamesReadAsZero)
{
    Tweaking tweaks(false);
    ASSERT_TRUE(tweaks.loadFromText(
        "{\"tweaks\": [{\"name\": \"Normal Temp\", \"value\": 20}, {\"name\": \"Normal Temp\", \"value\": 25},"
        " {\"name\": \"Ice Friction\", \"value\": 0.25}]}"));
    EXPECT_FLOAT_EQ(tweaks.getValue("Normal Temp"), 25.0f);
    EXPECT_FLOAT_EQ(tweaks.getValue("Ice Friction"), 0.25f);
    EXPECT_EQ(tweaks.size(), 2u);
    EXPECT_FLOAT_EQ(tweaks.getValue("Not There"), 0.0f);
    EXPECT_EQ(tweaks.size(), 3u);
    EXPECT_TRUE(tweaks.contains("Not There"));
}

TEST(Tweaks, BrokenEntriesAndFilesAreLoggedAndReadAsZero)
{
    testsupport::LogCapture log;
    Tweaking tweaks(false);
    EXPECT_TRUE(
        tweaks.loadFromText("{\"tweaks\": [{\"name\": \"A\"}, {\"value\": 3}, {\"name\": \"B\", \"value\": 2}]}"));
    EXPECT_EQ(tweaks.size(), 1u);
    EXPECT_EQ(log.count("[Tweaking]"), 2);

    log.clear();
    Tweaking unreadable(false);
    EXPECT_FALSE(unreadable.load("no_such_tweaks.json"));
    EXPECT_TRUE(log.contains("[Tweaking] Error while loading element descriptors!"));
    EXPECT_FLOAT_EQ(unreadable.getValue("Normal Temp"), 0.0f);

    Tweaking notJSON(false);
    EXPECT_FALSE(notJSON.loadFromText("tweaks = 3"));
    EXPECT_EQ(notJSON.size(), 0u);
}

// The element rules read the tweaks of the list by their place: what they read must follow
// every way the table changes, and reading one adds it to the table as reading its name does.
TEST(Tweaks, ListedTweaksReadByPlaceFollowTheTable)
{
    Tweaking tweaks(false);
    EXPECT_FLOAT_EQ(tweaks.getValue(Tweak::SandFriction), 0.0f);
    EXPECT_TRUE(tweaks.contains(Tweaking::hashOf(Tweak::SandFriction)));
    EXPECT_EQ(tweaks.size(), 1u);

    tweaks.setValue("Sand Friction", 0.5f);
    EXPECT_FLOAT_EQ(tweaks.getValue(Tweak::SandFriction), 0.5f);

    ASSERT_TRUE(tweaks.loadFromText("{\"tweaks\": [{\"name\": \"Sand Friction\", \"value\": 0.75},"
                                    " {\"name\": \"Water -> Steam Exo\", \"value\": 12}]}"));
    EXPECT_FLOAT_EQ(tweaks.getValue(Tweak::SandFriction), 0.75f);
    EXPECT_FLOAT_EQ(tweaks.getValue(Tweak::WaterToSteamExo), 12.0f);
    EXPECT_FLOAT_EQ(tweaks.getValue("Water -> Steam Exo"), 12.0f);

    // A name first read by its text, then set: the place reads the new value.
    EXPECT_FLOAT_EQ(tweaks.getValue("Ice Friction"), 0.0f);
    tweaks.setValue(Tweaking::hashOf(Tweak::IceFriction), 0.125f);
    EXPECT_FLOAT_EQ(tweaks.getValue(Tweak::IceFriction), 0.125f);

    // A copy reads what the original held.
    Tweaking copy = tweaks;
    EXPECT_FLOAT_EQ(copy.getValue(Tweak::SandFriction), 0.75f);
}
