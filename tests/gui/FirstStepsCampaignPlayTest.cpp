// The first campaign played through on the gameplay scene the way a player would: from its
// start to the main menu, each level won with the board's tools, the entity tool and the hero's
// buttons, each victory taken through the victory screen's calls (reward, finished level, next
// level); then each level that can be lost lost and tried again, the wire level's hint kept over
// a restart of the program, and the bridge world played on its own and as a daily quest.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "StoryPlayFixture.h"
#include "components/control/ControlSeams.h"
#include "components/control/PlayerControl.h"
#include "app/GameControlHost.h"
#include "elements/ElectroField.h"
#include "entities/Entity.h"
#include "foundation/JSONNode.h"
#include "foundation/FileSystem.h"
#include "modes/GameModePlay.h"
#include "online/OnlineManager.h"
#include "progress/Profile.h"
#include "progress/ProfileManager.h"
#include "story/StoryCampaignKinds.h"
#include "world/GameBoard.h"
#include "world/WorldModel.h"
#include "ui/UIText.h"

using namespace cocos2d;

namespace {

const char* const kCampaign = "1 - First Steps";
const char* const kWireFlag = "FIRST_STEPS_WIRE_FAILED";

class FirstStepsCampaignPlay : public storyplay::StoryPlayFixture {
protected:
    void SetUp() override
    {
        StoryPlayFixture::SetUp();
        ControlHost::set(&control);
    }
    void TearDown() override
    {
        ControlHost::set(nullptr);
        StoryPlayFixture::TearDown();
    }

    // The running mode ends as the game ends it: its scene goes first (an empty one in its
    // place), then the mode.
    void leaveMode()
    {
        GameMode* old = GameMode::getCurrent();
        if (old == nullptr) return;
        director->replaceScene(cocos2d::Scene::create());
        step(2);
        scene = nullptr;
        GameMode::setCurrent(nullptr);
        delete old;
    }
    // The story mode on the campaign's level, under the gameplay scene.
    void startAt(int32_t index)
    {
        leaveMode();
        auto* story = new GameModeStory();
        GameMode::setCurrent(story);
        ASSERT_TRUE(story->startStory(kCampaign, index));
        ASSERT_NE(enter(), nullptr);
        frames(0.3f);
    }
    int32_t levelIndex() { return level() != nullptr ? level()->getIndex() : -1; }
    std::vector<std::string> endScreens() { return host.screens(); }

    // The victory screen of a won level: its reward paid, the level marked finished, on to the
    // next level.
    void takeVictory()
    {
        ASSERT_TRUE(waitUntil([&] { return !endScreens().empty(); }, 5.0f)) << "level " << levelIndex() + 1;
        ASSERT_EQ(endScreens(), std::vector<std::string>{"NewVictoryScreen"}) << "level " << levelIndex() + 1;
        // The screen leaves with the level.
        host.calls.clear();
        host.screensOnTop.clear();
        const std::unique_ptr<qz::tools::JSONNode> reward = campaign()->getLevelReward(levelIndex());
        ASSERT_NE(reward, nullptr);
        const int32_t amount = reward->get("amount") != nullptr ? reward->get("amount")->as_int() : 0;
        profile->addMana(static_cast<uint32_t>(amount));
        rewards += amount;
        campaign()->markLevelFinished();
        campaign()->nextLevel();
        frames(0.5f);
    }
    // The defeat screen's restart.
    void retryAfterDefeat()
    {
        ASSERT_TRUE(waitUntil([&] { return !endScreens().empty(); }, 5.0f));
        ASSERT_EQ(endScreens(), std::vector<std::string>{"DefeatScreen"});
        host.calls.clear();
        host.screensOnTop.clear();
        campaign()->restartLevel(false);
        frames(0.5f);
    }

    // ---- the levels, won ----

    void fillTheBasin()
    {
        EXPECT_EQ(current()->getTool()->getElement(), StringHash("Sand"));
        // Sand dropped from above the basin (its lower right corner is under the bar at the
        // bottom of the screen) until it is full.
        for (int i = 0; i < 12 && endScreens().empty(); ++i) {
            stroke(Vec2(58, 16), Vec2(41, 16), 36);
            frames(1.0f);
        }
    }
    void pickAndLook()
    {
        // The tour: the dialogue, two notices, and the closing picture touched away.
        readDialogue();
        pressNotice();
        pressNotice();
        ASSERT_NE(waitForPopup("SplashScreen", 12.0f), nullptr);
        tapAt(Vec2(300, 200));
        frames(0.5f);
        // The two goals: a line of water drawn over each shelf falls into its tray.
        EXPECT_EQ(current()->getTool()->getKind(), GameBoardTool::Line);
        current()->getCamera()->setVisibleWidth(130.0f);
        current()->getCamera()->setPosition(current()->getCamera()->worldToCamera(Vec2(60.0f, 32.0f)));
        frames(0.2f);
        for (int i = 0; i < 4 && endScreens().empty(); ++i) {
            stroke(Vec2(13, 27), Vec2(36, 27), 20);
            stroke(Vec2(74, 42), Vec2(105, 42), 20);
            frames(1.5f);
        }
    }
    // The hero walks right with the stick until the level ends (or the time is up).
    void walkRight(float seconds)
    {
        PlayerControl& player = *current()->getPlayerControl();
        player.press(buttons::DPAD_RIGHT);
        waitUntil([&] { return level() == nullptr || level()->isEnded() || !endScreens().empty(); }, seconds);
        player.release(buttons::DPAD_RIGHT);
    }
    void walkTheValley()
    {
        ASSERT_TRUE(waitUntil([&] { return current()->getPlayerControl()->getControlledEntity() != nullptr; }, 3.0f))
            << "the hero handed over";
        walkRight(25.0f);
    }
    void wireTheLamp()
    {
        EXPECT_EQ(current()->getTool()->getKind(), GameBoardTool::Line);
        stroke(Vec2(22, 3), Vec2(47, 3), 25);
        stroke(Vec2(47, 4), Vec2(47, 12), 8);
        stroke(Vec2(48, 12), Vec2(52, 12), 4);
        stroke(Vec2(52, 11), Vec2(52, 3), 8);
        stroke(Vec2(53, 3), Vec2(77, 3), 24);
        ASSERT_TRUE(waitForPopup("DialogScreen", 10.0f)) << "the lamp lit and the closing words came";
        readDialogue();
    }
    void bridgeThePool()
    {
        ASSERT_NE(waitForPopup("NotificationsPopupIntro"), nullptr);
        pressNotice();
        EXPECT_EQ(current()->getTool()->getKind(), GameBoardTool::EntityPlacing);
        tapBoard(55, 18);
        ASSERT_EQ(entities("FloatingPlank"), 1u);
        ASSERT_TRUE(waitUntil([&] { return current()->getPlayerControl()->getControlledEntity() != nullptr; }, 3.0f))
            << "the hero handed over once the plank lies over the pool";
        walkRight(30.0f);
    }

    GameControlHost control;
    int32_t rewards = 0;
};

TEST_F(FirstStepsCampaignPlay, TheCampaignIsPlayedFromItsStartToTheMainMenu)
{
    const uint32_t manaBefore = profile->getMana();
    startAt(0);
    ASSERT_EQ(campaign()->getLevelCount(), 5);

    fillTheBasin();
    takeVictory();
    ASSERT_EQ(levelIndex(), 1);
    pickAndLook();
    takeVictory();
    ASSERT_EQ(levelIndex(), 2);
    walkTheValley();
    takeVictory();
    ASSERT_EQ(levelIndex(), 3);
    EXPECT_EQ(current()->getBoard()->getWidth(), 100u) << "the wire level's world";
    wireTheLamp();
    takeVictory();
    ASSERT_EQ(levelIndex(), 4);
    EXPECT_EQ(campaign()->getType(), StoryCampaign::STORY_PLAY_ONLY) << "the bridge is played only";
    bridgeThePool();
    // The outro: the view moves, then the closing picture.
    ASSERT_NE(waitForPopup("SplashScreen", 10.0f), nullptr);
    tapAt(Vec2(300, 200));
    takeVictory();
    EXPECT_EQ(host.calls, std::vector<std::string>{"main-menu"}) << "the last victory leads to the main menu";

    for (int i = 1; i <= 5; ++i) EXPECT_TRUE(profile->isLevelFinished("first_steps_" + std::to_string(i))) << i;
    EXPECT_EQ(profile->getMana(), manaBefore + static_cast<uint32_t>(rewards) + 25u)
        << "the rewards and the lamp's mana";
    EXPECT_FALSE(profile->getFlags().has(kWireFlag));
}

// A level skipped from the objective list after it was finished once is won at once, but its
// closing block plays first: the wire level's words pay their mana and forget a failure, the
// bridge's look back ends with its picture; the victory screen comes after them.
TEST_F(FirstStepsCampaignPlay, AFinishedLevelSkippedFromTheObjectiveListPlaysItsClosingFirst)
{
    profile->setCampaignProgress(kCampaign, 4);
    auto skip = [&] {
        clickBar("Missions");
        BasePopup* list = waitForPopup("MissionListScreen", 2.0f);
        ASSERT_NE(list, nullptr);
        frames(1.0f);
        clickInPopup(list, "center/MainPanel/ButtonSkip");
        frames(0.2f);
        EXPECT_FALSE(topIs("SkipLevelScreen")) << "a finished level is skipped without paying";
        // The list stays open over the level; the player closes it.
        if (topIs("MissionListScreen")) clickBar("Missions");
        frames(0.3f);
    };

    profile->getFlags().setInteger(kWireFlag, 1);
    const uint32_t manaBefore = profile->getMana();
    startAt(3);
    skip();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(waitForPopup("DialogScreen", 5.0f), nullptr) << "the closing words";
    EXPECT_TRUE(endScreens().empty()) << "no victory before the closing words";
    readDialogue();
    ASSERT_TRUE(waitUntil([&] { return !endScreens().empty(); }, 5.0f));
    EXPECT_EQ(endScreens(), std::vector<std::string>{"NewVictoryScreen"});
    EXPECT_EQ(profile->getMana(), manaBefore + 25u) << "the words' mana";
    EXPECT_FALSE(profile->getFlags().has(kWireFlag)) << "the failure forgotten";

    host.calls.clear();
    host.screensOnTop.clear();
    startAt(4);
    pressNotice();
    skip();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(waitForPopup("SplashScreen", 10.0f), nullptr) << "the look back and its picture";
    EXPECT_TRUE(endScreens().empty()) << "no victory before the picture";
    tapAt(Vec2(300, 200));
    ASSERT_TRUE(waitUntil([&] { return !endScreens().empty(); }, 5.0f));
    EXPECT_EQ(endScreens(), std::vector<std::string>{"NewVictoryScreen"});
}

// The bridge world as the platformer plays it from a world's metadata and a script.
WorldModel bridgeWorld()
{
    WorldModel world;
    bool failed = false;
    const std::string text = fs::readFileFromStorage("Story/1 - First Steps/level5.meta", failed);
    EXPECT_FALSE(failed);
    std::unique_ptr<qz::tools::JSONNode> meta(qz::tools::JSONNode::parse(text));
    EXPECT_NE(meta, nullptr);
    if (meta != nullptr) world.deserialize(meta.get());
    world.setFolder("Story/1 - First Steps/");
    return world;
}

TEST_F(FirstStepsCampaignPlay, ASecondRunLosesEachLevelThatCanBeLostAndTriesItAgain)
{
    // Level 1: sand in the pond floods the ground beside it.
    startAt(0);
    for (int i = 0; i < 30 && endScreens().empty(); ++i) {
        stroke(Vec2(90, 16), Vec2(78, 16), 24);
        frames(1.0f);
    }
    retryAfterDefeat();
    EXPECT_EQ(levelIndex(), 0);
    EXPECT_EQ(count("Sand"), 0) << "the world read again";
    fillTheBasin();
    takeVictory();

    // Level 4: the lamp left dark for 90 seconds.
    startAt(3);
    ASSERT_EQ(level()->hintBlocks().size(), 1u) << "the way to win is the only hint before a failure";
    EXPECT_TRUE(level()->getTips().empty());
    frames(85.0f);
    EXPECT_TRUE(endScreens().empty()) << "the clock has not run out";
    frames(6.0f);
    EXPECT_TRUE(profile->getFlags().has(kWireFlag)) << "the failure is remembered";
    retryAfterDefeat();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(level(), nullptr);
    ASSERT_EQ(level()->hintBlocks().size(), 2u) << "the retry offers a hint";
    EXPECT_EQ(level()->getTips().size(), 1u) << "and marks the wall";
    // The hint list's choice: the block starts at the next update.
    level()->queueStart(level()->hintBlocks().back());
    pressNotice();
    wireTheLamp();
    takeVictory();
    EXPECT_FALSE(profile->getFlags().has(kWireFlag)) << "the closing words forget the failure";

    // Level 5: a plank laid high over the pool leaves the hero to fall into the water.
    startAt(4);
    pressNotice();
    tapBoard(55, 27);
    ASSERT_EQ(entities("FloatingPlank"), 1u);
    ASSERT_TRUE(waitUntil([&] { return current()->getPlayerControl()->getControlledEntity() != nullptr; }, 3.0f));
    walkRight(15.0f);
    EXPECT_EQ(entities("Hero"), 0u) << "the hero drowned";
    retryAfterDefeat();
    bridgeThePool();
    ASSERT_NE(waitForPopup("SplashScreen", 10.0f), nullptr);
    tapAt(Vec2(300, 200));
    takeVictory();
}

// The wire level's time limit is the world's countdown: the stopwatch at the top shows it from
// the start and counts it down, and the level is lost when it reaches zero.
TEST_F(FirstStepsCampaignPlay, TheWireLevelsNinetySecondsCountDownOnTheStopwatch)
{
    startAt(3);
    EXPECT_FLOAT_EQ(current()->getBoard()->getCountdownTotalTime(), 90.0f);
    cocos2d::Node* stopwatch = scene->findControl("top/CountdownStopwatch");
    ASSERT_NE(stopwatch, nullptr);
    EXPECT_TRUE(stopwatch->isVisible()) << "the time limit is not shown";
    auto* label = dynamic_cast<cocos2d::ui::Text*>(scene->findControl("top/CountdownStopwatch/LabelCountdown"));
    ASSERT_NE(label, nullptr);
    // The label follows the seconds left, refreshed every whole second.
    const auto shownSeconds = [label] {
        const std::string text = label->getString();
        return text.size() == 5 ? std::stoi(text.substr(0, 2)) * 60 + std::stoi(text.substr(3)) : -1;
    };
    EXPECT_NEAR(shownSeconds(), 90, 1);
    frames(60.0f);
    EXPECT_NEAR(shownSeconds(), current()->getBoard()->getCountdownRemainingTime(), 1.0);
    EXPECT_NEAR(shownSeconds(), 30, 1);
    EXPECT_TRUE(endScreens().empty());
    frames(31.0f);
    EXPECT_EQ(endScreens(), std::vector<std::string>{"DefeatScreen"}) << "the time ran out";
    EXPECT_FLOAT_EQ(current()->getBoard()->getCountdownRemainingTime(), 0.0f);
}

TEST_F(FirstStepsCampaignPlay, TheWireLevelsHintOutlastsARestartOfTheProgram)
{
    startAt(3);
    frames(91.0f);
    ASSERT_EQ(endScreens(), std::vector<std::string>{"DefeatScreen"});

    // The program ends with the profile saved, and starts again from the save.
    std::unique_ptr<qz::tools::JSONNode> saved(profile->serialize());
    StoryManager::getInstance().stopCampaign();
    StoryManager::getInstance().update(0.0f);
    auto restarted = std::make_shared<Profile>();
    ASSERT_TRUE(restarted->deserialize(saved.get()));
    ProfileManager::getInstance().setCurrentProfile(restarted);
    host.calls.clear();
    host.screensOnTop.clear();
    startAt(3);
    ASSERT_EQ(level()->hintBlocks().size(), 2u);
    EXPECT_EQ(level()->hintBlocks().back()->objectiveText, "FirstSteps/Level4_Hint");
    EXPECT_EQ(level()->getTips().size(), 1u);
}

TEST_F(FirstStepsCampaignPlay, TheBridgeIsWonAsASingleWorldAndAsADailyQuest)
{
    host.modeId = GameMode::PLATFORMER;
    const WorldModel world = bridgeWorld();
    ASSERT_EQ(world.getId(), "first_steps_5");
    auto play = [&](bool dailyQuest) {
        leaveMode();
        auto* platformer = new GameModePlatformer();
        GameMode::setCurrent(platformer);
        ASSERT_TRUE(platformer->startPlatformer(world, "GeneralScripts/Bridge.script", dailyQuest));
        ASSERT_NE(enter(), nullptr);
        frames(0.5f);
        EXPECT_EQ(current()->getBoard()->getWidth(), 120u);
        EXPECT_EQ(entities("FloatingPlank"), 1u) << "the plank lies over the pool already";
        ASSERT_TRUE(waitUntil([&] { return current()->getPlayerControl()->getControlledEntity() != nullptr; }, 3.0f));
        walkRight(30.0f);
        ASSERT_TRUE(level()->isEnded());
    };

    play(false);
    EXPECT_EQ(campaign()->getType(), StoryCampaign::SINGLE_WORLD);
    EXPECT_EQ(endScreens(), std::vector<std::string>{"VictoryScreen"});
    host.calls.clear();
    host.screensOnTop.clear();

    play(true);
    EXPECT_EQ(campaign()->getType(), StoryCampaign::DAILY_QUEST);
    EXPECT_EQ(endScreens(), std::vector<std::string>{"NewVictoryScreen"});
    const uint32_t paid = OnlineManager::getInstance()->getDailyQuestRewardInMana(world.getDifficulty());
    EXPECT_GT(paid, 0u);
    std::unique_ptr<qz::tools::JSONNode> reward = campaign()->getLevelReward(0);
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(reward->get("type")->as_string(), "mana");
    EXPECT_EQ(reward->get("amount")->as_int(), static_cast<int32_t>(paid)) << "the daily quest's reward";
    campaign()->markUserLevelFinished();
    EXPECT_EQ(campaign()->getLevelReward(0), nullptr) << "nothing once the world is finished";

    // The same quest again: nothing to earn.
    host.calls.clear();
    host.screensOnTop.clear();
    StoryManager::getInstance().startDailyQuest(world, "GeneralScripts/Bridge.script");
    EXPECT_EQ(campaign()->getLevelReward(0), nullptr);
}

} // namespace
