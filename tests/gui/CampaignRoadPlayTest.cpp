// The campaign road played the way a player goes it: the main menu's Play, the card of the first
// campaign, its map, the first stage and its level detail, and Play, which starts the story mode
// on the campaign's first level under a new gameplay scene; the level won, and the next level's
// dialogue read.

#include <gtest/gtest.h>

#include <string>

#include "StoryPlayFixture.h"
#include "app/GamePlayFlow.h"
#include "foundation/FileSystem.h"
#include "gui/ScreenFactory.h"
#include "gui/campaign/CampaignLevelDetail.h"
#include "gui/campaign/CampaignMap.h"
#include "gui/campaign/CampaignScreens.h"
#include "gui/campaign/DialogScreen.h"
#include "gui/campaign/PlayModeScreen.h"
#include "gui/gameplay/scene/Gameplay.h"
#include "gui/menu/MainMenu.h"
#include "modes/GameMode.h"
#include "progress/Profile.h"
#include "store/StoreHost.h"

using namespace cocos2d;

namespace {

const char* const kRoadPlayCampaign = "1 - First Steps";

// The campaign price list the game ships.
class RoadPlayStoreHost : public StoreHost {
public:
    explicit RoadPlayStoreHost(const std::string& repository) : repository(repository) {}
    std::string readDocument(const std::string& name, bool& failed) override
    {
        failed = name != "campaigns.campaigns_prices";
        return failed ? std::string() : fs::readFile(repository + "/GameResources/Config/campaigns.json", failed);
    }

private:
    // The fixture's, known once it is set up.
    const std::string& repository;
};

class CampaignRoadPlay : public storyplay::StoryPlayFixture {
protected:
    void SetUp() override
    {
        StoryPlayFixture::SetUp();
        StoreHost::set(&storeHost);
        PlayFlow::set(&GamePlayFlow::getInstance());
        screens::clearRegistry();
        registerCampaignScreens();
        for (const char* flag : {"FTUE_MAIN_MENU_PLAY_DONE", "FTUE_MAIN_MENU_CREATE_DONE",
                                 "FLAG_FTUE_MAIN_MENU_WORLD_DONE", "FLAG_FTUE_FINISHED"}) {
            profile->getFlags().setBool(flag, true);
        }
        profile->unlockCampaign(kRoadPlayCampaign, false);
    }
    void TearDown() override
    {
        screens::clearRegistry();
        PlayFlow::set(nullptr);
        StoreHost::set(nullptr);
        StoryPlayFixture::TearDown();
    }
    // The release of a bound button of the popup, the end of a press on it (the menu scene's
    // mouse path is not the one of this fixture's scene).
    void release(BasePopup* popup, Node* node)
    {
        ASSERT_NE(node, nullptr);
        ASSERT_EQ(popup->getWidgetCallbacks().count(dynamic_cast<ui::Widget*>(node)), 1u) << node->getName();
        popup->onWidgetTouched(node, ui::Widget::TouchEventType::ENDED);
        step();
    }
    void wait(float seconds) { step(int(seconds * 60.0f + 0.5f)); }

    RoadPlayStoreHost storeHost{repository};
};

TEST_F(CampaignRoadPlay, FromTheMenusPlayThroughTheMapWinTheFirstLevelAndHearTheNextLevelsGuide)
{
    MainMenu* menu = MainMenu::create();
    ASSERT_NE(menu, nullptr);
    runScene(menu);
    step();
    menu->onPlay();
    wait(1.5f);
    auto* playMenu = dynamic_cast<PlayModeScreen*>(menu->getPopupStack().getTop());
    ASSERT_NE(playMenu, nullptr);
    ASSERT_FALSE(playMenu->getCards().empty());
    Node* card = playMenu->getCards().front();
    ASSERT_TRUE(card->isVisible());
    Node* cardButton = card->getChildByName(kRoadPlayCampaign);
    ASSERT_NE(cardButton, nullptr);
    release(playMenu, cardButton);
    wait(0.6f);
    ASSERT_NE(menu->getPopupStack().getTop(), playMenu) << "the card opened nothing";

    auto* map = dynamic_cast<CampaignMap*>(menu->getPopupStack().getTop());
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getStageCount(), 5);
    EXPECT_EQ(map->getCurrentStageName(), "Stage01");
    // The marker stands on the first stage: one tap there opens its level.
    release(map, map->getControl("center/Map/Stage01"));
    wait(0.6f);
    auto* detail = dynamic_cast<CampaignLevelDetail*>(menu->getPopupStack().getTop());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(CampaignLevelDetail::levelIndex, 0);

    release(detail, detail->getControl("center/MainPanel/ButtonPlay"));
    ASSERT_NE(current(), nullptr);
    EXPECT_EQ(current()->getModeId(), GameMode::STORY);
    ASSERT_NE(level(), nullptr);
    EXPECT_EQ(campaign()->getName(), kRoadPlayCampaign);
    EXPECT_EQ(level()->getIndex(), 0);
    // The fade to the gameplay scene.
    wait(1.2f);
    scene = Gameplay::getCurrent();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), scene);
    frames(1.0f);
    EXPECT_EQ(current()->getTool()->getElement(), StringHash("Sand")) << "level 1 hands over the sand";

    // Level 1 won: sand poured into the basin until the level asks for its victory screen.
    for (int i = 0; i < 12 && host.screens().empty(); ++i) {
        stroke(Vec2(58, 16), Vec2(41, 16), 36);
        frames(1.0f);
    }
    ASSERT_EQ(host.screens(), std::vector<std::string>{"NewVictoryScreen"});
    // The victory screen's way on (its screen is another part of the game): level 2, whose
    // guide speaks in the animated, voiced dialogue, read tap by tap.
    host.calls.clear();
    host.screensOnTop.clear();
    campaign()->markLevelFinished();
    campaign()->nextLevel();
    frames(0.5f);
    EXPECT_EQ(level()->getIndex(), 1);
    auto* dialogue = dynamic_cast<DialogScreen*>(waitForPopup("DialogScreen"));
    ASSERT_NE(dialogue, nullptr);
    ASSERT_TRUE(waitUntil([&] { return dialogue->isWaitingForTap(); }, 2.0f)) << "the guide came in";
    EXPECT_FALSE(dialogue->getVoiceFile().empty()) << "and spoke";
    readDialogue();
}

} // namespace
