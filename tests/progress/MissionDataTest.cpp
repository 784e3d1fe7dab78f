// The game's missions: every file loads without a log line, with its icon and its text, and the
// scripted one has its script.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "foundation/Localization.h"
#include "progress/MissionTracking.h"
#include "support/LogCapture.h"
#include "support/TempStorage.h"

namespace {

namespace stdfs = std::filesystem;

// Copies the game's own mission files into a temporary storage, loads them through a real tracker
// and checks each against the icon, text and script files in the repository. The current directory
// has to be the repository root, since all paths start there.
TEST(MissionData, EveryMissionLoadsWithItsIconAndText)
{
    const stdfs::path repo = stdfs::current_path();
    Localization texts;
    texts.addStringsFromText(testsupport::TempStorage::readAll((repo / "GameResources/Localization/gui.str").string()));
    texts.setLanguage("en");

    testsupport::TempStorage storage;
    std::set<std::string> ids;
    for (const auto& entry : stdfs::directory_iterator(repo / "GameResources/Missions")) {
        const std::string name = entry.path().filename().string();
        storage.writeStorageFile("Missions/" + name, testsupport::TempStorage::readAll(entry.path().string()));
        // Other files, such as scripts, are copied too, but only a .meta file names a mission.
        if (entry.path().extension() == ".meta") {
            ids.insert(entry.path().stem().string());
        }
    }
    ASSERT_GE(ids.size(), 12u);
    EXPECT_TRUE(ids.count("c0001") && ids.count("c0100"));

    MissionTracking tracker;
    tracker.setLevelTable({4});
    // The capture starts after the tracker is made, because its constructor logs an error when the
    // storage has no level table. From here on a single line fails the test.
    testsupport::LogCapture log;
    tracker.loadMissions();
    int scripted = 0;
    for (const std::string& id : ids) {
        SCOPED_TRACE(id);
        Mission* mission = tracker.findMission(id);
        ASSERT_NE(mission, nullptr);
        EXPECT_TRUE(mission->getType() == "create" || mission->getType() == "play");
        EXPECT_TRUE(stdfs::is_regular_file(repo / "GameResources/Graphics/MissionIcons" / mission->getIcon()));
        EXPECT_TRUE(texts.hasKey(mission->getDescription())) << mission->getDescription();
        EXPECT_GT(mission->getManaReward(), 0);
        if (mission->isScripted()) {
            ++scripted;
            EXPECT_TRUE(stdfs::is_regular_file(repo / "GameResources/Missions" / (id + ".script")));
        }
    }
    EXPECT_EQ(scripted, 1);
    EXPECT_TRUE(log.lines().empty()) << log.raw();
    for (const char* type : {"create", "play"}) {
        // Each type has two active places, so both being filled shows that the game ships at least
        // two missions of each type.
        EXPECT_EQ(tracker.getActiveMissions(type).size(), 2u) << type;
    }
}

} // namespace
