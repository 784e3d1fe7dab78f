#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/GameEvents.h"
#include "story/StoryManager.h"
#include "world/WorldModel.h"

namespace {

class StoryWaits : public ::testing::Test {
protected:
    void SetUp() override { StoryManager::getInstance().stopCampaign(); }
    void TearDown() override { StoryManager::getInstance().stopCampaign(); }

    StoryStep* step(int i) { return reinterpret_cast<StoryStep*>(&tokens[i]); }
    char tokens[3] = {};
};

TEST_F(StoryWaits, StepsParkOnNamesUntilTheyLeave)
{
    StoryManager& story = StoryManager::getInstance();
    EXPECT_FALSE(story.isWaitingFor("eVictoryOn"));
    story.waitFor("eVictoryOn", step(0));
    story.waitFor("eVictoryOn", step(1));
    story.waitFor("selected_Sand", step(1));
    EXPECT_TRUE(story.isWaitingFor("eVictoryOn"));
    story.stopWaiting(step(1));
    EXPECT_TRUE(story.isWaitingFor("eVictoryOn")) << "another step still waits";
    EXPECT_FALSE(story.isWaitingFor("selected_Sand")) << "an emptied list is dropped";
    story.stopWaiting(step(0));
    EXPECT_FALSE(story.isWaitingFor("eVictoryOn"));

    story.waitFor("eVictoryOn", step(2));
    story.clearWaitingSteps();
    EXPECT_FALSE(story.isWaitingFor("eVictoryOn"));
}

TEST_F(StoryWaits, CreatePlaceholderGivesALevelToWinAndDropsWaits)
{
    StoryManager& story = StoryManager::getInstance();
    story.waitFor("eVictoryOn", step(0));
    story.startCreatePlaceholder();
    ASSERT_NE(story.getCurrentCampaign(), nullptr);
    StoryLevel* level = story.getCurrentCampaign()->getCurrentLevel();
    ASSERT_NE(level, nullptr);
    EXPECT_FALSE(level->isEnded());
    EXPECT_FALSE(story.isWaitingFor("eVictoryOn"));
    level->onLevelEnd(false);
    EXPECT_TRUE(level->isEnded());
    // A restart gives a fresh level.
    story.getCurrentCampaign()->restartLevel(true);
    EXPECT_FALSE(story.getCurrentCampaign()->getCurrentLevel()->isEnded());
    story.stopCampaign();
    EXPECT_EQ(story.getCurrentCampaign(), nullptr);
}

TEST_F(StoryWaits, EveryCampaignStartsAtAFreshLevelWithNothingWaiting)
{
    StoryManager& story = StoryManager::getInstance();
    WorldModel world;
    const std::function<bool()> starts[] = {
        [&] { return story.startCampaign("Hills", 2); },
        [&] { return story.startWorldCampaign(world, "Scripts/level.script", false); },
        [&] { return story.startWorldCampaign(world, "Scripts/level.script", true); },
    };
    for (const auto& start : starts) {
        story.waitFor("eVictoryOn", step(0));
        ASSERT_TRUE(start());
        ASSERT_NE(story.getCurrentCampaign()->getCurrentLevel(), nullptr);
        EXPECT_FALSE(story.getCurrentCampaign()->getCurrentLevel()->isEnded());
        EXPECT_FALSE(story.isWaitingFor("eVictoryOn"));
    }
}

} // namespace

namespace {

TEST(StoryGameEvents, TheStoryManagerTakesGameEventsFromTheOutboxAndPostsThroughIt)
{
    StoryManager& story = StoryManager::getInstance();
    std::vector<std::string> storySide;
    std::vector<std::string> otherSide;
    int other = 0;
    story.addGameEventListener(&storySide, [&](const StringHash& e) { storySide.push_back(e.text()); });
    GameEventOutbox::getInstance().subscribe(&other, [&](const StringHash& e) { otherSide.push_back(e.text()); });

    postGameEvent("exploded_Gas");          // the board and the elements post here
    story.postGameEvent("finishedScript");  // the story side's own entry
    EXPECT_EQ(storySide, (std::vector<std::string>{"exploded_Gas", "finishedScript"}));
    EXPECT_EQ(otherSide, (std::vector<std::string>{"exploded_Gas", "finishedScript"}));

    story.removeGameEventListener(&storySide);
    GameEventOutbox::getInstance().unsubscribe(&other);
}

} // namespace
