// The script of a scripted mission: it runs in the gameplay scene, reports its progress through
// "script/progress" and never wins or loses a level.
#include <gtest/gtest.h>

#include "StoryTestSupport.h"
#include "app/GameProfileHost.h"
#include "progress/MissionTracking.h"
#include "progress/ProfileHost.h"
#include "story/MissionScript.h"
#include "support/TempStorage.h"

namespace {

class MissionScriptTest : public storytest::StoryFixture {
protected:
    void SetUp() override
    {
        StoryFixture::SetUp();
        previousHost = &ProfileHost::get();
        ProfileHost::set(&profileHost);
        storage.writeStorageFile("Missions/explore.meta", R"({"mission": {"priority": 1, "type": "play", "name": "n",
            "description": "d", "goal": 3, "rewards": {"mana": 5}}})");
        storage.writeStorageFile("Missions/explore.script", storytest::assembled(R"(
block "setup"
    script/progress 1
    script/wait 1
    script/progress 1
    test/hold "idle"
end
)"));
    }
    void TearDown() override
    {
        ProfileHost::set(previousHost);
        StoryFixture::TearDown();
    }

    testsupport::TempStorage storage;
    // The game's profile host (its mission scripts) with the test's scene, outside the story mode.
    class SceneHost : public GameProfileHost {
    public:
        explicit SceneHost(MissionScriptTest& test) : test(test) {}
        bool isGameplaySceneRunning() const override { return test.gameplay; }
        bool isStoryModeRunning() const override { return false; }

    private:
        MissionScriptTest& test;
    };

    SceneHost profileHost{*this};
    ProfileHost* previousHost = nullptr;
    bool gameplay = false;
};

TEST_F(MissionScriptTest, TheScriptRunsOnlyInTheGameplaySceneAndReportsItsProgress)
{
    MissionTracking tracker;
    tracker.loadMissions();
    Mission* mission = tracker.findMission("explore");
    ASSERT_NE(mission, nullptr);
    ASSERT_TRUE(mission->isScripted());
    for (int i = 0; i < 30; ++i) {
        tracker.update(0.1f);
    }
    EXPECT_EQ(mission->getProgress(), 0) << "no script outside the gameplay scene";

    gameplay = true;
    tracker.startMissionScripts();
    tracker.update(0.1f);
    EXPECT_EQ(mission->getProgress(), 1);
    for (int i = 0; i < 12; ++i) {
        tracker.update(0.1f);
    }
    EXPECT_EQ(mission->getProgress(), 2) << "after the second of play";

    tracker.stopMissionScripts();
    EXPECT_FALSE(mission->hasScript());
    EXPECT_TRUE(host.screens().empty());
    EXPECT_TRUE(host.missionEvents.empty());
}

TEST_F(MissionScriptTest, ItsEndOnlyMarksItEndedAndItNeverLoses)
{
    MissionTracking tracker;
    MissionScript script("explore", tracker);
    script.onLevelEnd(true);
    EXPECT_TRUE(script.isEnded());
    EXPECT_FALSE(script.isDefeated());
    script.step(0.1f);
    EXPECT_TRUE(host.screens().empty()) << "no victory screen";
    EXPECT_TRUE(host.missionEvents.empty()) << "no won events";
    EXPECT_EQ(script.getScriptPath(), "Missions/explore.script");
}

TEST_F(MissionScriptTest, ProgressOutsideAMissionScriptDoesNothingAndGoesOn)
{
    play(R"(
block "setup"
    script/progress 4
    test/mark "after"
end
)");
    update();
    EXPECT_EQ(notes(), std::vector<std::string>{"after"});
}

} // namespace
