// The level table of the mission tracker.
#include <gtest/gtest.h>

#include "progress/MissionTracking.h"
#include "progress/Profile.h"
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

} // namespace
