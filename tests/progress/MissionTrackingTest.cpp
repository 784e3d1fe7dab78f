// Missions, the mission tracker and the player level they raise.
#include <gtest/gtest.h>

#include "foundation/JSONNode.h"
#include "progress/Mission.h"
#include "progress/MissionTracking.h"
#include "progress/Profile.h"
#include "tests/progress/MissionTestSupport.h"

namespace {

using missiontest::basic;
using missiontest::meta;
using missiontest::MissionFixture;

// Takes missions through their whole life: read from a file, activated by priority, advanced by
// events, completed, collected for a reward and a level, then saved and restored. Tests write
// mission files into the fixture's storage first and load them after, since the tracker sees a
// file only when it loads or reloads. The fixture's host stands between the tracker and the game:
// its flags decide about popups, story mode and the gameplay scene, and it records what would have
// been shown. Global events are queued, so the posted helpers dispatch them before counting.
std::unique_ptr<qz::tools::JSONNode> parse(const std::string& text)
{
    bool error = false;
    std::unique_ptr<qz::tools::JSONNode> node(qz::tools::JSONNode::parse(text, &error));
    EXPECT_FALSE(error) << text;
    return node;
}

// ---- the mission file ----

TEST_F(MissionFixture, TheFileGivesTheFieldsAndTheirDefaults)
{
    struct Case {
        const char* members;
        int goal;
        bool scripted;
        bool save;
        bool forCampaign;
        int mana;
        const char* icon;
        size_t events;
    };
    // A file without an event key is scripted; an event of the wrong kind, such as 5, gives no
    // events but does not make it scripted. Repeated events are kept, so a, b, a counts 3. The key
    // noSave turns saving off even with the value 0, while forCampaign goes by its value.
    const Case cases[] = {
        {R"("event": "used_Line", "goal": 3)", 3, false, true, false, 10, "world.png", 1},
        {R"("event": ["a", "b", "a"])", 1, false, true, false, 10, "world.png", 3},
        {R"("noSave": 0, "forCampaign": true)", 1, true, false, true, 10, "world.png", 0},
        {R"("icon": "brush.png", "forCampaign": 0, "event": "x")", 1, false, true, false, 10, "brush.png", 1},
        {R"("event": 5)", 1, false, true, false, 10, "world.png", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.members);
        writeMission("m", meta(basic("create", 1, c.members)));
        Mission mission("m", tracker.get());
        ASSERT_TRUE(mission.isLoaded());
        EXPECT_EQ(mission.getGoal(), c.goal);
        EXPECT_EQ(mission.isScripted(), c.scripted);
        EXPECT_EQ(mission.shouldSave(), c.save);
        EXPECT_EQ(mission.isForCampaign(), c.forCampaign);
        EXPECT_EQ(mission.getManaReward(), c.mana);
        EXPECT_EQ(mission.getIcon(), c.icon);
        EXPECT_EQ(mission.getEvents().size(), c.events);
        EXPECT_EQ(mission.getType(), "create");
    }
}

TEST_F(MissionFixture, KarmaIsPaidInManaAtTheStoreRate)
{
    writeMission("m", meta(R"("priority": 1, "type": "play", "name": "n", "description": "d",
                              "rewards": {"mana": 100, "karma": 2})"));
    Mission mission("m", tracker.get());
    // The fixture's host pays 500 mana for each karma, so 100 + 2 * 500 = 1100. The karma reward
    // then reads 0, or it would be paid twice.
    EXPECT_EQ(mission.getManaReward(), 1100);
    EXPECT_EQ(mission.getKarmaReward(), 0);
}

TEST_F(MissionFixture, BrokenAndIncompleteFilesAreLeftOutWithALogLine)
{
    // In order: text that is no JSON, no priority, no rewards, a priority given as text, and no
    // mission object at all.
    const std::pair<const char*, const char*> files[] = {
        {"{ broken", "[Mission::loadMeta] an error occured during the parsing operation"},
        {R"({"mission": {"type": "play", "name": "n", "description": "d", "rewards": {}}})", "[Mission::loadMeta]"},
        {R"({"mission": {"priority": 1, "type": "play", "name": "n", "description": "d"}})", "[Mission::loadMeta]"},
        {R"({"mission": {"priority": "1", "type": "play", "name": "n", "description": "d", "rewards": {}}})",
         "[Mission::loadMeta]"},
        {R"({"other": 1})", "[Mission::loadMeta]"},
    };
    for (const auto& [text, line] : files) {
        SCOPED_TRACE(text);
        writeMission("bad", text);
        // A good mission beside the bad one shows that one failing file does not stop the loading
        // of the others.
        writeMission("good", meta(basic("play", 1, R"("event": "e")")));
        testsupport::LogCapture log;
        tracker->reloadMissions();
        EXPECT_EQ(log.count(line), 1);
        EXPECT_EQ(activeIds("play"), std::vector<std::string>{"good"}) << "the broken mission is not offered";
        EXPECT_EQ(tracker->findMission("bad"), nullptr);
    }
    testsupport::LogCapture log;
    // A mission can be built for an id without a file. It stays unloaded, and its log line differs
    // from that of a parse error.
    Mission missing("nothere", tracker.get());
    EXPECT_FALSE(missing.isLoaded());
    EXPECT_TRUE(log.contains("[Mission::loadMeta] an error occured during the file reading operation"));
}

// ---- activation, events and progress ----

TEST_F(MissionFixture, TheLowestPriorityThenTheFirstIdIsActivatedFirst)
{
    // The files are written out of order on purpose. a and c share priority 1 and are sorted by
    // id, and b with 5 finds both places of its type taken.
    writeMission("b", meta(basic("play", 5, R"("event": "e")")));
    writeMission("c", meta(basic("play", 1, R"("event": "e")")));
    writeMission("a", meta(basic("play", 1, R"("event": "e")")));
    writeMission("z", meta(basic("create", 9, R"("event": "e")")));
    writeMission("notes.txt", "not a mission");
    tracker->loadMissions();
    EXPECT_EQ(activeIds("play"), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(activeIds("create"), std::vector<std::string>{"z"});
    EXPECT_TRUE(activeIds("other").empty());
    ASSERT_EQ(reports.size(), 3u) << "each activation is reported";
    EXPECT_EQ(reports[0].kind, ProfileHost::ProgressReport::Kind::MissionStarted);
    // A new profile is stored at level 0 and reported as level 1.
    EXPECT_EQ(reports[0].playerLevel, 1);

    // The default goal is 1, so this one event completes both a and c. Only a is collected, and c
    // keeps its place although it is complete.
    tracker->onGameEvent(StringHash("e"));
    tracker->collect(tracker->findMission("a"));
    EXPECT_EQ(activeIds("play"), (std::vector<std::string>{"b", "c"})) << "the freed place goes to the next";
    EXPECT_EQ(postedIds("mission_collected"), std::vector<std::string>{"a"});
}

TEST_F(MissionFixture, EventsAdvanceEveryActiveMissionThatListsThemUpToItsGoal)
{
    writeMission("line", meta(basic("create", 1, R"("event": "used_Line", "goal": 3)")));
    writeMission("both", meta(basic("create", 2, R"("event": ["a", "b"], "goal": 5)")));
    writeMission("script", meta(basic("play", 1)));
    tracker->loadMissions();
    // Four events against a goal of 3 show that the extra one neither raises the progress nor
    // posts a second completion.
    for (int i = 0; i < 4; ++i) {
        tracker->onGameEvent(StringHash("used_Line"));
    }
    tracker->onGameEvent(StringHash("a"));
    tracker->onGameEvent(StringHash("b"));
    // No mission lists this event, so both stays at 2, one step each from a and b.
    tracker->onGameEvent(StringHash("c"));
    EXPECT_EQ(tracker->findMission("line")->getProgress(), 3) << "held at the goal";
    EXPECT_EQ(tracker->findMission("both")->getProgress(), 2);
    EXPECT_EQ(tracker->findMission("script")->getProgress(), 0) << "scripted missions ignore events";
    EXPECT_EQ(postedIds("mission_completed"), std::vector<std::string>{"line"}) << "one completion only";

    // Two missions on one event both count it.
    writeMission("line2", meta(basic("play", 0, R"("event": "used_Line")")));
    // Reloading throws away the progress: line stood at 3 and reads 1 after the next event.
    tracker->reloadMissions();
    tracker->onGameEvent(StringHash("used_Line"));
    EXPECT_EQ(tracker->findMission("line")->getProgress(), 1);
    EXPECT_EQ(tracker->findMission("line2")->getProgress(), 1);
}

TEST_F(MissionFixture, DuringAStoryCampaignOnlyCampaignMissionsCount)
{
    writeMission("any", meta(basic("play", 1, R"("event": "e", "goal": 9)")));
    writeMission("camp", meta(basic("play", 2, R"("event": "e", "goal": 9, "forCampaign": 1)")));
    tracker->loadMissions();
    // The first round runs in story mode and counts for camp alone; the second counts for both.
    // That makes 1 for any and 2 for camp.
    for (bool story : {true, false}) {
        storyMode = story;
        tracker->onGameEvent(StringHash("e"));
    }
    EXPECT_EQ(tracker->findMission("any")->getProgress(), 1);
    EXPECT_EQ(tracker->findMission("camp")->getProgress(), 2);
}

TEST_F(MissionFixture, ProgressIsKeptBetweenZeroAndTheGoalAndACompletionAgainPostsAgain)
{
    writeMission("m", meta(basic("play", 1, R"("goal": 3)")));
    tracker->loadMissions();
    // From 0, -5 is held at 0 and +7 at the goal of 3. Then -1 gives 2 and +1 reaches 3 again,
    // which posts the second completion.
    tracker->addProgress("m", -5, true);
    EXPECT_EQ(tracker->findMission("m")->getProgress(), 0);
    tracker->addProgress("m", 7, true);
    EXPECT_EQ(tracker->findMission("m")->getProgress(), 3);
    tracker->addProgress("m", -1, true);
    tracker->addProgress("m", 1, true);
    EXPECT_EQ(posted("mission_completed"), 2);
    EXPECT_TRUE(tracker->getCompletionQueue().empty()) << "no queue asked";
    tracker->addProgress("unknown", 1, false);
    // The unknown id before this is ignored, so the last report is still that of the completion.
    EXPECT_EQ(reports.back().kind, ProfileHost::ProgressReport::Kind::MissionCompleted);
}

TEST_F(MissionFixture, QueuedCompletionsWaitForThePopupsThenSaveOneEveryThreeSecondsLatestFirst)
{
    writeMission("a", meta(basic("play", 1, R"("event": "ea")")));
    // Only b has noSave, so the save requests below tell which of the two has left the queue.
    writeMission("b", meta(basic("play", 2, R"("event": "eb", "noSave": true)")));
    tracker->loadMissions();
    tracker->onGameEvent(StringHash("ea"));
    tracker->onGameEvent(StringHash("eb"));
    ASSERT_EQ(tracker->getCompletionQueue().size(), 2u);

    // Ten seconds pass with a popup open. The 29 short updates further down also show that this
    // time is not saved up for later.
    popupsClosed = false;
    for (int i = 0; i < 100; ++i) {
        tracker->update(0.1f);
    }
    EXPECT_EQ(tracker->getCompletionQueue().size(), 2u) << "nothing while a popup is open";
    EXPECT_EQ(posted("profile_save_requested"), 0);

    popupsClosed = true;
    // 29 steps of 0.1 make 2.9 seconds, just short of the limit.
    for (int i = 0; i < 29; ++i) {
        tracker->update(0.1f);
    }
    EXPECT_EQ(tracker->getCompletionQueue().size(), 2u);
    // The total is now 3.01 seconds. The extra 0.01 keeps rounding in the float sum from deciding
    // the result.
    tracker->update(0.11f);
    ASSERT_EQ(tracker->getCompletionQueue().size(), 1u) << "one after three seconds";
    EXPECT_EQ(tracker->getCompletionQueue()[0]->getId(), "a") << "the latest (b) went first";
    EXPECT_EQ(posted("profile_save_requested"), 0) << "b has noSave";
    // The wait starts anew after each mission, so a needs its own three seconds; 31 steps make
    // 3.1.
    for (int i = 0; i < 31; ++i) {
        tracker->update(0.1f);
    }
    EXPECT_TRUE(tracker->getCompletionQueue().empty());
    EXPECT_EQ(posted("profile_save_requested"), 1);
    EXPECT_TRUE(profile->isDirty());
}

// ---- collection and level progress ----

TEST_F(MissionFixture, CollectingShowsTheRewardAndTheLevelUpOnlyWhenOneMissionWasMissing)
{
    // Level tables [4, 6] and [0, 3]: the collections that show the level-up popup and the
    // level and count after each collection.
    struct Case {
        std::vector<int32_t> table;
        int collections;
        std::vector<int> levelUpAfter; // 1-based collection numbers
        int level;
        int remaining;
    };
    // With {4, 6} the count goes 4, 3, 2, 1 and the fourth collection reaches level 1 with 6 to
    // go. Six more reach level 2, where the table ends and the count reads -1, so collections 11
    // and 12 change nothing. With {0, 3} the first collection moves up to level 1 without a popup,
    // because the count was 0 and not 1.
    const Case cases[] = {
        {{4, 6}, 4, {4}, 1, 6}, {{4, 6}, 10, {4, 10}, 2, -1}, {{4, 6}, 12, {4, 10}, 2, -1},
        {{0, 3}, 1, {}, 1, 3},  {{0, 3}, 4, {4}, 2, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.collections);
        writeMission("m", meta(basic("play", 1, R"("goal": 1)")));
        tracker->setLevelTable(c.table);
        profile = Profile::createDefault();
        ProfileManager::getInstance().setCurrentProfile(profile);
        // The new profile brings its own default count, so the first level's count has to be set
        // from the table by hand.
        profile->setMissionsToNextLevel(c.table[0]);
        std::vector<int> shown;
        for (int i = 1; i <= c.collections; ++i) {
            // A collected mission is done and can't be collected again. Reloading makes m active
            // anew for each round.
            tracker->reloadMissions();
            tracker->addProgress("m", 1, true);
            popups.clear();
            const int before = levelUps;
            tracker->collect(tracker->findMission("m"));
            ASSERT_EQ(popups.size(), 1u);
            EXPECT_EQ(levelUps, before) << "the level-up waits for the reward popup to close";
            // The level-up runs from this callback. It may be empty when there is nothing to show,
            // and calling an empty std::function would throw.
            if (popups[0].onClose) {
                popups[0].onClose();
            }
            if (levelUps > before) {
                shown.push_back(i);
            }
        }
        // Comparing the round numbers, not just how many there were, also catches a level-up shown
        // one collection early or late.
        EXPECT_EQ(shown, c.levelUpAfter);
        EXPECT_EQ(profile->getLevel(), c.level);
        EXPECT_EQ(profile->getMissionsToNextLevel(), c.remaining);
    }
}

TEST_F(MissionFixture, TheRewardPopupGrantsTheManaWithTheCollectedTexts)
{
    writeMission("m", meta(R"("priority": 1, "type": "play", "name": "n", "description": "d", "event": "e",
                              "rewards": {"mana": 25})"));
    tracker->setLevelTable({4});
    tracker->loadMissions();
    tracker->onGameEvent(StringHash("e"));
    tracker->collect(tracker->findMission("m"));
    ASSERT_EQ(popups.size(), 1u);
    const ProfileHost::RewardPopup& popup = popups[0];
    EXPECT_FALSE(popup.twoRewards);
    EXPECT_EQ(popup.first.getType(), "mana");
    EXPECT_FLOAT_EQ(popup.first.getAmount(), 25.0f);
    EXPECT_TRUE(popup.second.isEmpty());
    EXPECT_FALSE(popup.title.empty());
    EXPECT_EQ(posted("profile_save_requested"), 1);
    // Collecting only hands the reward to the popup. The fixture records popups without showing
    // them, so the test calls grant() itself below.
    EXPECT_EQ(profile->getMana(), 0u) << "the popup grants, when shown";
    popup.first.grant();
    EXPECT_EQ(profile->getMana(), 25u);
    EXPECT_TRUE(tracker->getCompletionQueue().empty()) << "a collected mission leaves the queue";
    EXPECT_EQ(profile->getMissionsToNextLevel(), 3);

    // Collecting twice, or an unfinished mission, does nothing.
    testsupport::LogCapture log;
    // This second call must leave a log line and add no popup, so the reward can't be paid twice.
    tracker->collect(tracker->findMission("m"));
    EXPECT_EQ(popups.size(), 1u);
    EXPECT_TRUE(log.contains("[MissionTracking::collect]"));
}

TEST_F(MissionFixture, WithoutScreensACollectionGrantsAtOnce)
{
    // The host now answers false to a reward popup, so the tracker has to grant the reward itself.
    screens = false;
    writeMission("m", meta(basic("play", 1, R"("event": "e")")));
    tracker->setLevelTable({1, 1});
    // With one mission missing, a single collection raises the level. No popup will close here, so
    // the level-up must come at once as well.
    profile->setMissionsToNextLevel(1);
    tracker->loadMissions();
    tracker->onGameEvent(StringHash("e"));
    tracker->collect(tracker->findMission("m"));
    // The 10 is the mana reward that basic() writes into each mission file.
    EXPECT_EQ(profile->getMana(), 10u);
    EXPECT_EQ(levelUps, 1);
    EXPECT_EQ(posted("player_level_changed"), 1);
}

// ---- saved state ----

TEST_F(MissionFixture, TheSavedStateRestoresDoneAndActiveMissionsAndRefills)
{
    // All four have the same priority, so the id order alone decides which ones fill the free
    // places.
    for (const char* id : {"p1", "p2", "p3", "p4"}) {
        writeMission(id, meta(basic("play", 1, R"("event": "e", "goal": 3)")));
    }
    tracker->loadMissions();
    // Mixes good entries with broken ones. The id gone has no mission and is dropped without a log
    // line, p4 is refused for want of progress, and the free place goes to p3, the next id not
    // done or active.
    auto node = parse(R"({"pools": [{"type": "play", "done": ["p1", "gone", 4],
                                      "active": [{"id": "p2", "progress": 5, "startTime": 30}, {"progress": 1},
                                                 {"id": "p4"}]},
                                     {"done": []}]})");
    testsupport::LogCapture log;
    EXPECT_TRUE(tracker->deserialize(node.get()));
    EXPECT_EQ(log.count("[MissionTracking::deserialize]"), 3) << "a pool without type, an id of no text, an entry "
                                                                 "without id";
    EXPECT_EQ(log.count("[Mission::deserialize]"), 1) << "p4 has no progress";
    const MissionPool& pool = tracker->getPools().at("play");
    EXPECT_EQ(pool.done.count("p1"), 1u);
    EXPECT_EQ(activeIds("play"), (std::vector<std::string>{"p2", "p3"})) << "p3 fills the second place";
    Mission* p2 = tracker->findMission("p2");
    // The goal is 3, but the saved 5 is taken as it is, unlike progress added during play.
    EXPECT_EQ(p2->getProgress(), 5) << "not clamped";
    EXPECT_TRUE(p2->isCompleted());
    EXPECT_EQ(p2->getStartTime(), 30);

    // The caller owns the node that serialize() returns, so it goes straight into a unique_ptr.
    std::unique_ptr<qz::tools::JSONNode> saved(tracker->serialize());
    // The saved text holds just what was restored or refilled: gone and p4 are missing, and p3
    // starts at 0. The members come out in alphabetical order and the text ends with a line break.
    EXPECT_EQ(qz::tools::JSONNode::toString(saved.get()),
              R"({"pools":[{"active":[{"id":"p2","progress":5,"startTime":30},{"id":"p3","progress":0,"startTime":0}],)"
              R"("done":["p1"],"type":"play"}]})"
              "\n");

    // A node without "pools" restores nothing but still refills.
    auto empty = parse("{}");
    // Restoring replaces the old state and does not add to it. p1 is no longer done, so it takes
    // the first place again.
    tracker->deserialize(empty.get());
    EXPECT_EQ(activeIds("play"), (std::vector<std::string>{"p1", "p2"}));
    EXPECT_TRUE(tracker->getPools().at("play").done.empty());
}

TEST_F(MissionFixture, ASecondAdoptionReloadsTheMissionsAndAQueuedCompletionIsFoundById)
{
    writeMission("m", meta(basic("play", 1, R"("event": "e", "goal": 2)")));
    auto first = Profile::createDefault();
    ProfileManager::getInstance().setCurrentProfile(first);
    first->activate();
    // Two events reach the goal of 2. The completion is posted but not dispatched yet, so it
    // outlives the change of profile.
    tracker->onGameEvent(StringHash("e"));
    tracker->onGameEvent(StringHash("e"));
    // The completion event is still queued when another profile is adopted.
    auto second = Profile::createDefault();
    // The parsed node is released because the profile takes it over; activate() then passes it on
    // to the tracker.
    second->setMissions(
        parse(R"({"pools": [{"type": "play", "done": [], "active": [{"id": "m", "progress": 1}]}]})").release());
    ProfileManager::getInstance().setCurrentProfile(second);
    second->activate();
    EXPECT_EQ(second->getMissions(), nullptr) << "the profile's node went to the tracker";
    ASSERT_EQ(tracker->getActiveMissions("play").size(), 1u) << "no duplicate missions";
    EXPECT_EQ(tracker->findMission("m")->getProgress(), 1);
    // The event carries the mission's id. The mission that posted it was replaced by the reload,
    // so a pointer would be stale, while the id finds the new m.
    const std::vector<std::string> completed = postedIds("mission_completed");
    ASSERT_EQ(completed, std::vector<std::string>{"m"});
    EXPECT_EQ(tracker->findMission(completed[0]), tracker->getActiveMissions("play")[0]);
    // The queue held the first profile's m. It has to be emptied with the reload, or it would
    // point to a mission that is gone.
    EXPECT_TRUE(tracker->getCompletionQueue().empty());
}

// ---- scripts ----

struct CountingScript : MissionScriptRunner {
    // The counter belongs to the test, so it can still be read after the tracker has destroyed the
    // script.
    explicit CountingScript(int& steps) : steps(steps) {}
    void step(float) override { ++steps; }
    int& steps;
};

TEST_F(MissionFixture, ScriptedMissionsRunTheirScriptsOnlyInTheGameplayScene)
{
    int made = 0;
    int steps = 0;
    makeScript = [&](const std::string& id, MissionTracking&) {
        EXPECT_EQ(id, "s");
        ++made;
        return std::make_unique<CountingScript>(steps);
    };
    writeMission("s", meta(basic("play", 1)));
    tracker->loadMissions();
    // The mission is active, but no script is made until the gameplay scene runs, so the update
    // below steps nothing.
    EXPECT_FALSE(tracker->findMission("s")->hasScript()) << "outside the gameplay scene";
    tracker->update(0.1f);
    EXPECT_EQ(steps, 0);

    gameplay = true;
    // Setting the flag alone makes no script; this call does, for missions that are already
    // active.
    tracker->startMissionScripts();
    tracker->update(0.1f);
    EXPECT_EQ(steps, 1);
    storyMode = true;
    // Mission s is not for campaigns, so in story mode the call passes over it and its script
    // stays.
    tracker->stopMissionScripts();
    EXPECT_TRUE(tracker->findMission("s")->hasScript()) << "the story-mode rule also holds for scripts";
    storyMode = false;
    tracker->stopMissionScripts();
    EXPECT_FALSE(tracker->findMission("s")->hasScript());
    // One script was made for one start; neither loading nor stopping made another.
    EXPECT_EQ(made, 1);

    // Restored while the gameplay scene is up: a script at once.
    auto node = parse(R"({"pools": [{"type": "play", "done": [], "active": [{"id": "s", "progress": 0}]}]})");
    // The gameplay flag is still set from above, so restoring s makes its script without a call to
    // startMissionScripts().
    tracker->deserialize(node.get());
    EXPECT_TRUE(tracker->findMission("s")->hasScript());
}

} // namespace
