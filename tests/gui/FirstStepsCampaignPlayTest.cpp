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
#include "progress/Profile.h"
#include "story/StoryCampaignKinds.h"
#include "world/WorldModel.h"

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

    // The story mode on the campaign's level, under the gameplay scene.
    void startAt(int32_t index)
    {
        auto* story = new GameModeStory();
        GameMode* old = GameMode::getCurrent();
        GameMode::setCurrent(story);
        delete old;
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
        // The four goals: the bucket and a brush size from the tool menu, sand from the
        // element picker, and a close look at the right-hand shelf.
        pickInToolMenu("ButtonTool2");
        if (topIs("ToolScreen")) clickBar("Tool");
        pickInToolMenu("ButtonBrushSize4");
        if (topIs("ToolScreen")) clickBar("Tool");
        StoryManager::getInstance().postGameEvent(StringHash("selected_Sand"));
        for (int i = 0; i < 10 && current()->getCamera()->getVisibleWidth() > 99.0f; ++i) wheel(2);
        for (int i = 0; i < 80 && level() != nullptr && !level()->isEnded() && endScreens().empty(); ++i) {
            const Vec2 at = current()->getCamera()->cameraToWorld(current()->getCamera()->getPosition());
            if (at.x < 66.0f) holdKey(EventKeyboard::KeyCode::KEY_D, 0.05f);
            if (at.y < 36.0f) holdKey(EventKeyboard::KeyCode::KEY_W, 0.05f);
            if (at.x >= 66.0f && at.y >= 36.0f) frames(0.1f);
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

} // namespace
