// The screens that end a level drawn off-screen (EGL) over a test scene: the victory screen with
// its three reward rows and the defeat screen. Pictures are saved under
// build/screenshots/level-end/. Skips without an off-screen GL context.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "DrawnGuiFixture.h"
#include "GuiFixture.h"
#include "gui/campaign/CampaignScreens.h"
#include "gui/campaign/DefeatScreen.h"
#include "gui/campaign/NewVictoryScreen.h"
#include "gui/campaign/PlayModeScreen.h"
#include "online/OnlineManager.h"
#include "platform/RenderFixture.h"
#include "progress/Profile.h"
#include "progress/ProfileManager.h"
#include "renderer/GLContext.h"
#include "renderer/GLHeaders.h"
#include "story/StoryCampaign.h"

using namespace cocos2d;

namespace {

struct EndPixel {
    int r, g, b;
};

class LevelEndDrawn : public guitest::DrawnGuiTest {
protected:
    void SetUp() override
    {
        if (!openWindow("level end")) GTEST_SKIP() << "no off-screen GL context on this machine: " << whyNot;
        useGuiResources(true);
        profile = Profile::createDefault();
        for (const char* flag : {"FTUE_MAIN_MENU_CREATE_DONE", "FTUE_MAIN_MENU_PLAY_DONE"})
            profile->getFlags().setBool(flag, true);
        profile->unlockCampaign("D", false);
        ProfileManager::getInstance().setCurrentProfile(profile);
        storage->writeBundleFile("GameResources/Config/rewards.json", R"({"score_cap_default": 1,
            "score_cap_notRated": 1, "campaign": {"hard": {"mana_steam": 200, "karma": 2, "cups": 5,
            "collect_tiers": [40, 100, 200]}}, "collectable_tiers": [[0, 50], [50, 99], [99, 100]]})");
        OnlineManager::getInstance()->loadRewardsSettings();
        scene = guitest::TestScene::create(nullptr);
        ASSERT_NE(scene, nullptr);
        director->runWithScene(scene);
        director->stepFrame(1.0f / 60.0f);
    }
    void TearDown() override
    {
        if (!view) return;
        closeWindow();
        storage->writeBundleFile("GameResources/Config/rewards.json", "{}");
        OnlineManager::getInstance()->loadRewardsSettings();
        ProfileManager::getInstance().setCurrentProfile(nullptr);
        storage.reset();
    }

    EndPixel pixelAt(Node* node, Vec2 local)
    {
        const Vec2 at = node->convertToWorldSpace(local);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, gl::defaultFramebuffer());
        const std::vector<uint8_t> p = gl::readPixels(int(at.x), int(at.y), 1, 1);
        return {p[0], p[1], p[2]};
    }
    void show(BasePopup* popup, const std::string& name)
    {
        scene->getPopupStack().push(popup);
        director->stepFrames(90, 1.0f / 60.0f);
        render_test::drawScene(director, scene);
        saveScreenshot("level-end", name);
    }

    // The victory of a level (from 0) of the hard three-level campaign "D".
    static VictoryContext levelOfD(int32_t index)
    {
        VictoryContext victory;
        victory.campaignKind = StoryCampaign::STORY;
        victory.campaignName = "D";
        victory.levelIndex = index;
        victory.levelCount = 3;
        victory.levelDifficulty = "hard";
        return victory;
    }

    std::shared_ptr<Profile> profile;
    guitest::TestScene* scene = nullptr;
};

TEST_F(LevelEndDrawn, TheVictoryScreenShowsThreeRewardRows)
{
    VictoryContext victory = levelOfD(1);
    victory.collected = 9;
    victory.left = 1;
    NewVictoryScreen* screen = NewVictoryScreen::create();
    ASSERT_NE(screen, nullptr);
    screen->fill(victory);
    show(screen, "victory");
    ASSERT_EQ(screen->getRewardRowCount(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        Node* row = screen->getControl("center/MainPanel/NewVictory/ContainerReward/Row" + std::to_string(i));
        ASSERT_NE(row, nullptr);
        // The row's gold frame at its left edge, its dark blue body inside.
        const EndPixel frame = pixelAt(row, Vec2(1, 140));
        EXPECT_GT(frame.r, 200);
        EXPECT_GT(frame.g, 170);
        EXPECT_LT(frame.b, 170);
        const EndPixel body = pixelAt(row, Vec2(40, 30));
        EXPECT_GT(body.b, body.r + 40);
    }
    // The collect row's gold cup and the difficulty row's badge.
    Node* cup = screen->getControl(
        "center/MainPanel/NewVictory/ContainerReward/Row0/ContainerReward/ContainerCollectibles/Cup");
    ASSERT_NE(cup, nullptr);
    const EndPixel gold = pixelAt(cup, Vec2(16, 22));
    EXPECT_GT(gold.r, 200);
    EXPECT_GT(gold.g, 150);
    EXPECT_LT(gold.b, 120);
}

// The last level's victory screen leads to the Play screen, which fills the window with gaps
// between its cards: nothing of the victory screen is drawn in them once the Play screen is in.
TEST_F(LevelEndDrawn, ThePlayScreenOpenedFromTheLastVictoryDrawsNothingOfItInItsGaps)
{
    const VictoryContext victory = levelOfD(2);
    registerCampaignScreens();
    // A player who has come to a campaign's end is past the menu's first visits.
    profile->getFlags().setBool("FLAG_FTUE_MAIN_MENU_WORLD_DONE", true);
    NewVictoryScreen* screen = NewVictoryScreen::create();
    ASSERT_NE(screen, nullptr);
    screen->retain();
    screen->fill(victory);
    show(screen, "last-victory");
    Node* campaigns = screen->getControl("center/MainPanel/NewVictory/ButtonPanelCampaigns/ButtonCampaigns");
    ASSERT_NE(campaigns, nullptr);
    ASSERT_TRUE(campaigns->isVisible()) << "the last level's victory offers no Campaigns";
    const int victoryShown = pixelsDrawnBy(screen, scene);
    EXPECT_GT(victoryShown, 10000) << "the victory screen is drawn on its own";
    clickNode(campaigns, 90);
    auto* top = dynamic_cast<PlayModeScreen*>(scene->getPopupStack().getTop());
    ASSERT_NE(top, nullptr) << "Campaigns did not lead to the Play screen";
    render_test::drawScene(director, scene);
    saveScreenshot("level-end", "play-screen-after-the-last-victory");
    EXPECT_EQ(pixelsDrawnBy(screen, scene), 0) << "the victory screen shows through the Play screen";
    // Back from the Play screen, the victory screen is drawn again.
    top->close();
    director->stepFrames(30, 1.0f / 60.0f);
    EXPECT_GT(pixelsDrawnBy(screen, scene), victoryShown / 2);
    screen->release();
}

TEST_F(LevelEndDrawn, TheDefeatScreenShowsItsBrokenHeartAndFourButtons)
{
    DefeatScreen* screen = DefeatScreen::create();
    ASSERT_NE(screen, nullptr);
    show(screen, "defeat");
    Node* heart = screen->getControl("center/MainPanel/Icon");
    ASSERT_NE(heart, nullptr);
    const EndPixel red = pixelAt(heart, Vec2(18, 40));
    EXPECT_GT(red.r, 150);
    EXPECT_LT(red.g, 90);
    for (const char* name : {"ButtonRestart", "ButtonHints", "ButtonListLevels", "ButtonSkip"}) {
        Node* button = screen->getControl(std::string("center/MainPanel/") + name);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_TRUE(button->isVisible());
        // The button's face, not the panel's blue.
        const EndPixel face = pixelAt(button, Vec2(8, button->getContentSize().height / 2));
        EXPECT_FALSE(face.r == 38 && face.g == 70 && face.b == 140) << name;
    }
}

} // namespace
