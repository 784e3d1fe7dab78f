// The level table of the mission tracker.
#include <gtest/gtest.h>

#include "progress/MissionTracking.h"
#include "progress/Profile.h"
#include "progress/ProfileManager.h"
#include "support/LogCapture.h"
#include "support/TempStorage.h"

namespace {

const char* const kPath = "GameResources/Config/levels.json";

TEST(LevelTable, ReadFromTheResourceTree)
{
    testsupport::TempStorage storage;
    storage.writeBundleFile(kPath, R"({"missionsToLevel": [4, 6, 8.9], "other": [1]})");
    MissionTracking tracking;
    ASSERT_EQ(tracking.getLevelCount(), 3u);
    EXPECT_EQ(tracking.getMissionsToLevel(0), 4);
    EXPECT_EQ(tracking.getMissionsToLevel(1), 6);
    EXPECT_EQ(tracking.getMissionsToLevel(2), 8);
}

TEST(LevelTable, TheStorageCopyComesFirst)
{
    testsupport::TempStorage storage;
    storage.writeBundleFile(kPath, R"({"missionsToLevel": [4, 6, 8]})");
    storage.writeStorageFile(kPath, R"({"missionsToLevel": [2]})");
    MissionTracking tracking;
    ASSERT_EQ(tracking.getLevelCount(), 1u);
    EXPECT_EQ(tracking.getMissionsToLevel(0), 2);
}

TEST(LevelTable, AMissingFileLogsOnceAndLeavesTheTableEmpty)
{
    testsupport::TempStorage storage;
    testsupport::LogCapture log;
    MissionTracking tracking;
    EXPECT_EQ(tracking.getLevelCount(), 0u);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0], "[Profile::loadMissionsToLevelTable] Error while loading missions to level table!");
    // Without a table a new player needs the record's own default.
    EXPECT_EQ(Profile::createDefault()->getMissionsToNextLevel(), 4);
}

TEST(LevelTable, BrokenFilesLeaveItEmpty)
{
    for (const char* text : {"{ broken", "[4, 6]", R"({"missionsToLevel": 4})", R"({"levels": [4]})"}) {
        testsupport::TempStorage storage;
        storage.writeBundleFile(kPath, text);
        testsupport::LogCapture log;
        MissionTracking tracking;
        EXPECT_EQ(tracking.getLevelCount(), 0u) << text;
        EXPECT_EQ(log.count("[MissionTracking::loadMissionsToLevelTable]"), 1) << text;
    }
}

TEST(LevelTable, EntriesThatAreNoNumbersReadThroughTheAccessor)
{
    testsupport::TempStorage storage;
    storage.writeBundleFile(kPath, R"({"missionsToLevel": [5, "x", 7]})");
    testsupport::LogCapture log;
    MissionTracking tracking;
    ASSERT_EQ(tracking.getLevelCount(), 3u);
    EXPECT_EQ(tracking.getMissionsToLevel(1), 0);
    EXPECT_EQ(log.count("[JSONNode::as_int] ERROR"), 1);

    // Loading again starts from an empty table.
    storage.writeBundleFile(kPath, R"({"missionsToLevel": [9]})");
    tracking.loadMissionsToLevelTable();
    ASSERT_EQ(tracking.getLevelCount(), 1u);
    EXPECT_EQ(tracking.getMissionsToLevel(0), 9);
}

// A table of two entries: level 2 is the last; there the profile answers -1 and collections
// no longer count, whether or not the profile's host knows this tracker.
TEST(LevelTable, AtAndPastTheLastLevelCollectionsNoLongerCount)
{
    testsupport::TempStorage storage;
    storage.writeBundleFile(kPath, R"({"missionsToLevel": [2, 3]})");
    MissionTracking tracking;
    ASSERT_EQ(tracking.getLevelCount(), 2u);
    struct Case {
        int32_t level;
        int32_t remaining;
        int collections;
        int32_t levelAfter;
        int32_t remainingAfter; // as the tracker's table answers
    };
    const Case cases[] = {
        {1, 1, 1, 2, -1}, // the last collection of the last level reaches the top
        {1, 3, 5, 2, -1}, // and the ones after it change nothing
        {2, 0, 4, 2, -1}, // at the top already
        {7, 0, 3, 7, -1}, // past the top (an older table was longer)
        {0, 2, 1, 0, 1},  // below the top collections still count
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "level " << c.level << ", " << c.collections << " collections");
        std::shared_ptr<Profile> profile = Profile::createDefault();
        profile->setLevel(c.level);
        profile->setMissionsToNextLevel(c.remaining);
        ProfileManager::getInstance().setCurrentProfile(profile);
        for (int i = 0; i < c.collections; ++i) tracking.advanceLevelProgress();
        EXPECT_EQ(profile->getLevel(), c.levelAfter);
        EXPECT_EQ(profile->getMissionsToNextLevel(tracking.getLevelCount()), c.remainingAfter);
    }
    ProfileManager::getInstance().setCurrentProfile(nullptr);
}

} // namespace
