// The first campaign's second level played in the story mode under the gameplay scene, driven
// like a player would: the camera tour, the dialogue read with a tap and a key, the notices
// pressed away, the tips and the masked button seen, a look around with the mouse wheel, the
// closing picture touched, and a line of water drawn over each shelf, until the level is won.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StoryPlayFixture.h"
#include "gui/campaign/DialogScreen.h"
#include "gui/widgets/MessageWidget.h"
#include "gui/widgets/WorldOverlays.h"
#include "modes/GameModePlay.h"
#include "modes/tools/GameBoardTool.h"

using namespace cocos2d;

namespace {

const char* const kCampaign = "1 - First Steps";

class FirstStepsLevelTwo : public storyplay::StoryPlayFixture {
protected:
    void SetUp() override
    {
        StoryPlayFixture::SetUp();
        // Zoomed in as far as 40 cells across.
        testsupport::setCameraWidths(320.0f, 1200.0f, 40.0f);
    }

    GameModeStory* mode = nullptr;
};

TEST_F(FirstStepsLevelTwo, TheTourTheDialogueTheTipsAndTheSplashLeadToTheVictory)
{
    mode = new GameModeStory();
    GameMode::setCurrent(mode);
    ASSERT_TRUE(mode->startStory(kCampaign, 1));
    ASSERT_NE(enter(), nullptr);
    // The camera is made again when the scene lays itself out: always the mode's current one.
    auto camera = [this] { return mode->getCamera(); };
    ASSERT_NE(camera(), nullptr);

    frames(0.2f);
    EXPECT_GT(camera()->getVisibleWidth(), 100.0f) << "the tour keeps the view wide";
    const cocos2d::Vec2 start = camera()->getPosition();
    frames(1.0f);
    EXPECT_NE(camera()->getPosition(), start) << "and moves it around the world";

    // Gaia speaks; once her line stands, a tap goes on to God. His first line read, a key's press
    // goes on to his second (its release completes it); the next press ends the dialogue.
    auto* dialogue = dynamic_cast<DialogScreen*>(waitForPopup("DialogScreen"));
    ASSERT_NE(dialogue, nullptr);
    EXPECT_EQ(camera()->getRestriction().maxX, 120.0f) << "the view is kept on the board";
    EXPECT_EQ(dialogue->getCharacterName(), "GaiaExplaining");
    auto lineRead = [dialogue] { return dialogue->isWaitingForTap() && dialogue->isTextComplete(); };
    ASSERT_TRUE(waitUntil(lineRead, 5.0f));
    tapAt(Vec2(576, 324));
    ASSERT_TRUE(waitUntil(lineRead, 5.0f));
    EXPECT_EQ(dialogue->getCharacterName(), "GodPeaceful");
    pressKey(EventKeyboard::KeyCode::KEY_SPACE);
    ASSERT_TRUE(waitUntil(lineRead, 5.0f)) << "the second line";
    pressKey(EventKeyboard::KeyCode::KEY_SPACE);

    // The notice, then the tips.
    BasePopup* notice = waitForPopup("NotificationsPopupIntro");
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(StoryDialogue::openDialogues().empty());
    pressDone(notice);

    // The element button shines through the second notice's dim.
    PopupStack& popups = scene->getPopupStack();
    ASSERT_TRUE(waitUntil([&] { return popups.getCurrentParent() == popups.getClipper(); }));
    notice = waitForPopup("NotificationsPopupIntro");
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(popups.getCurrentParent(), popups.getClipper());
    EXPECT_EQ(popups.getStencil()->getChildrenCount(), 1u);
    Node* tool = scene->findControl("top/TopBar/Tool");
    ASSERT_NE(tool, nullptr);
    EXPECT_NE(tool->getChildByName("TipPointLeft"), nullptr);
    EXPECT_NE(tool->getChildByName("FirstSteps/Level2_TipText"), nullptr);
    Node* layer = scene->getChildByName("Layer");
    ASSERT_NE(layer, nullptr);
    EXPECT_NE(dynamic_cast<WorldTip*>(layer->getChildByName("90_38")), nullptr);
    pressDone(notice);
    EXPECT_EQ(popups.getCurrentParent(), popups.getContainer());
    EXPECT_EQ(tool->getChildByName("TipPointLeft"), nullptr);

    // A look around with the mouse wheel while the tour goes on.
    const float before = camera()->getVisibleWidth();
    view->injectCursorMove(576, 324);
    view->injectScroll(0, 3);
    frames(1.0f);
    EXPECT_NE(camera()->getVisibleWidth(), before) << "the wheel zooms";
    frames(6.0f);

    BasePopup* splash = waitForPopup("SplashScreen");
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(mode->nextLoadingScreenPicture, "FirstStepsDone");
    EXPECT_EQ(layer->getChildByName("90_38"), nullptr);
    EXPECT_TRUE(host.screens().empty());
    tapAt(Vec2(300, 200));
    frames(0.5f);
    EXPECT_EQ(popups.size(), 0u);
    EXPECT_TRUE(host.screens().empty()) << "the two shelves are still dry";

    // The goals: water caught on both shelves, a line of it drawn over each.
    EXPECT_EQ(mode->getTool()->getKind(), GameBoardTool::Line);
    camera()->setVisibleWidth(130.0f);
    camera()->setPosition(camera()->worldToCamera(Vec2(60.0f, 32.0f)));
    frames(0.2f);
    stroke(Vec2(13, 27), Vec2(36, 27), 20);
    frames(2.0f);
    EXPECT_TRUE(host.screens().empty()) << "one shelf holds water, the other is still dry";
    stroke(Vec2(74, 42), Vec2(105, 42), 20);
    frames(2.0f);
    EXPECT_EQ(host.screens(), std::vector<std::string>{"NewVictoryScreen"});
    EXPECT_EQ(host.missionEvents, std::vector<std::string>{"level_won (1 - First Steps) (2)"});
    EXPECT_FALSE(log->contains("Control missing"));
}

} // namespace
