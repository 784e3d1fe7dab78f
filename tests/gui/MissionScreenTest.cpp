// The objective list over a story level in the gameplay scene (no GL context): rows from the
// level's victory blocks filled bottom-up, the text measured and wrapped, the game events of
// opening and closing, skipping a level (paid or not), playing again and the hint list.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameplayFixture.h"
#include "StoryTestSupport.h"
#include "components/control/PlayerControl.h"
#include "gui/gameplay/arcade/ArcadeScreen.h"
#include "gui/gameplay/popups/MissionScreen.h"

namespace {

using gameplaytest::GameplayFixture;

// Two objectives that keep running and one that finishes at once.
const char* const kThreeObjectives = R"(block "setup"
 script/victory "first" "Goal/First"
 script/victory "second" "Goal/Second"
 script/victory "done" "Goal/Done"
end
block "first"
 test/hold "1"
end
block "second"
 test/hold "2"
end
block "done"
 test/mark "d"
end
)";

// Joins three parts: the gameplay scene with its top bar and popup stack, a StoryStage that runs a
// small script, and the list opened over them by a click. The stage's host records the screens the
// story asks for, while popups opened by the scene are looked up on its stack.
class MissionScreenTest : public GameplayFixture {
protected:
    void SetUp() override
    {
        GameplayFixture::SetUp();
        story = std::make_unique<storytest::StoryStage>();
        screens::registerScreen("SkipLevelScreen", [this](const qz::tools::Any&) -> BasePopup* {
            return guitest::TestPopup::create(&journal, "SkipLevelScreen");
        });
        // Only Goal/First gets a translation, so one list can show both a translated text and the
        // fallback to the bare key.
        Localization::getInstance().addStringsFromText("key,name,en\nGoal,First,Reach the tower\n");
        Localization::getInstance().setLanguage("en");
    }

    void TearDown() override
    {
        // The stage goes before the scene and the rest of the base fixture, the reverse of the
        // order in SetUp().
        story.reset();
        GameplayFixture::TearDown();
    }

    // A story world under the scene whose level has run the script for a few updates.
    StoryLevel& play(const std::string& script)
    {
        // The mode and the scene have to stand before the script runs, because the list is opened
        // over them and reads the level being played.
        gameplaytest::startMode<GameModeStory>(GameMode::CAMPAIGN_FREE, false);
        enter();
        return story->play(script);
    }

    // Expects the list to be closed, since the same button closes an open one. The result is null
    // if anything else ends up on top.
    MissionScreen* openList()
    {
        click("top/TopBar/Missions");
        return dynamic_cast<MissionScreen*>(scene->getPopupStack().getTop());
    }

    // Looks in the row's inner container and only among its direct children.
    static cocos2d::Node* part(cocos2d::Node* row, const std::string& name)
    {
        return row->getChildByName("ContainerMission")->getChildByName(name);
    }
    static cocos2d::ui::Text* label(cocos2d::Node* row)
    {
        return dynamic_cast<cocos2d::ui::Text*>(part(row, "LabelInfo"));
    }

    std::unique_ptr<storytest::StoryStage> story;
};

// The script names "first", "second" and "done" in that order. The running ones are placed from
// the bottom up, "first" lowest and "second" above it, and the finished one takes the row left at
// the top.
TEST_F(MissionScreenTest, RunningObjectivesFillTheLastRowsAndFinishedOnesTheRowsAbove)
{
    play(kThreeObjectives);
    MissionScreen* list = openList();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(scene->isTopPopup("MissionScreen"));
    const std::vector<cocos2d::Node*>& rows = list->getRows();
    ASSERT_EQ(rows.size(), 3u);

    struct Expected {
        const char* text;
        bool ticked;
    };
    // The top row first; untranslated keys are shown as they are.
    const Expected expected[] = {{"Goal/Done", true}, {"Goal/Second", false}, {"Reach the tower", false}};
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(expected[i].text);
        EXPECT_EQ(label(rows[i])->getString(), expected[i].text);
        EXPECT_EQ(part(rows[i], "IconCheckboxON")->isVisible(), expected[i].ticked);
        EXPECT_EQ(part(rows[i], "IconCheckboxOFF")->isVisible(), !expected[i].ticked);
        EXPECT_FALSE(part(rows[i], "ButtonPlayAgain")->isVisible()) << "the level keeps no checkpoint";
        // The width is compared exactly because it is a set wrapping width and not the measured
        // length of the text.
        EXPECT_EQ(label(rows[i])->getContentSize().width, MissionScreen::TEXT_WIDTH);
        const cocos2d::Color3B colour = label(rows[i])->getColor();
        // The finished colour and the tick must agree in both directions: a running objective in
        // that colour fails as well.
        EXPECT_EQ(colour == MissionScreen::FINISHED_COLOUR, expected[i].ticked);
    }
    // The rows stand one under the other, the first one at the top.
    EXPECT_GT(rows[0]->getPositionY(), rows[1]->getPositionY());
    EXPECT_GT(rows[1]->getPositionY(), rows[2]->getPositionY());
}

// One button opens and closes the list, and each change is reported once. The closing event must
// not appear while the list is still open.
TEST_F(MissionScreenTest, OpeningAndClosingAreGameEventsAndTheBarButtonTogglesTheList)
{
    play(kThreeObjectives);
    ASSERT_NE(openList(), nullptr);
    step(30);
    EXPECT_EQ(eventLog.count("missionTrackerOpened"), 1);
    EXPECT_EQ(eventLog.count("missionTrackerClosed"), 0);

    click("top/TopBar/Missions");
    step(30);
    EXPECT_TRUE(scene->getPopupStack().empty());
    EXPECT_EQ(eventLog.count("missionTrackerClosed"), 1);
}

// The only step holds, so the level keeps running, and without a script/victory command there is
// nothing to make rows from.
TEST_F(MissionScreenTest, ALevelWithoutObjectivesGivesAnEmptyListWhoseButtonsStillWork)
{
    play("block \"setup\"\n test/hold \"idle\"\nend\n");
    MissionScreen* list = openList();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->getRows().empty());
    step(30);
    clickInPopup(list, "center/MainPanel/ButtonOk");
    step(30);
    EXPECT_TRUE(scene->getPopupStack().empty());
}

// Refills one row several times through fillMissionRow(), so it also shows that a row can shrink
// back: "Short" with the button follows "Short" without it, and the long text is later set at both
// widths.
TEST_F(MissionScreenTest, TheTextWrapsAtTheRowsWidthAndTheRowGrowsWithIt)
{
    play(kThreeObjectives);
    MissionScreen* list = openList();
    ASSERT_NE(list, nullptr);
    cocos2d::Node* row = list->getRows().front();
    cocos2d::Node* band = part(row, "Container");
    // The label is drawn scaled while its content size is not, so the expected height of the band
    // has to be multiplied by this factor.
    const float scale = label(row)->getScaleY();

    struct Case {
        const char* what;
        std::string text;
        bool playAgain;
        float width;
    };
    const std::string longText(160, 'w');
    const std::string words = "Carry the water over the dunes to the old well and keep the seedlings "
                              "alive until the rain comes back to the valley";
    const Case cases[] = {
        {"one line", "Short", false, MissionScreen::TEXT_WIDTH},
        {"one line beside the play-again button", "Short", true, MissionScreen::TEXT_WIDTH_WITH_PLAY_AGAIN},
        {"long words", words, false, MissionScreen::TEXT_WIDTH},
        {"long words beside the button", words, true, MissionScreen::TEXT_WIDTH_WITH_PLAY_AGAIN}};
    float oneLine = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        list->fillMissionRow(row, c.text, c.playAgain, false);
        const cocos2d::Size size = label(row)->getContentSize();
        EXPECT_EQ(size.width, c.width);
        // The band follows the text: its height and the padding are added first and then scaled
        // together, so the padding shrinks or grows with the label.
        EXPECT_NEAR(band->getContentSize().height, (size.height + MissionScreen::ROW_PADDING) * scale, 0.01f);
        // Filled by the first case only, so a one-line text has to stay at the head of the table
        // for the later heights to be measured against.
        if (oneLine == 0.0f) oneLine = size.height;
        if (c.text == "Short") {
            EXPECT_EQ(size.height, oneLine);
        } else {
            // Half a line more than one line is a clear margin: two lines pass whatever the small
            // differences in line height.
            EXPECT_GT(size.height, 1.5f * oneLine) << "wrapped";
        }
    }
    // The narrower text (beside the button) needs at least as many lines.
    list->fillMissionRow(row, words, false, false);
    const float wide = label(row)->getContentSize().height;
    list->fillMissionRow(row, words, true, false);
    EXPECT_GE(label(row)->getContentSize().height, wide);
    EXPECT_EQ(band->getContentSize().width, 640.0f) << "the band keeps its width";
}

// The played level is the first of its campaign. Progress -1 means not even that one is finished,
// so the skip leads to the paying screen; with 0 or 3 it is finished already and the skip wins at
// once.
TEST_F(MissionScreenTest, SkipIsPaidOnANewLevelAndWinsAtOnceOnAFinishedOne)
{
    StoryLevel& level = play(kThreeObjectives);
    struct Case {
        const char* what;
        int32_t progress;
        bool paid;
    };
    const Case cases[] = {{"never played", -1, true}, {"finished once", 0, false}, {"later ones finished", 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        profile->setCampaignProgress("Tests", c.progress);
        // All rounds share one level and one host. Without clearing the ended state and the
        // recorded calls, the win of one round would still be seen in the next.
        level.clearEnded();
        story->host.calls.clear();
        story->host.screensOnTop.clear();
        MissionScreen* list = openList();
        ASSERT_NE(list, nullptr);
        step(30);
        clickInPopup(list, "center/MainPanel/ButtonSkip");
        EXPECT_EQ(scene->isTopPopup("SkipLevelScreen"), c.paid);
        // The paying screen alone ends nothing: the level must go on until that screen has been
        // dealt with.
        EXPECT_EQ(level.isEnded(), !c.paid);
        if (!c.paid) {
            EXPECT_EQ(story->host.screens(), std::vector<std::string>{"NewVictoryScreen"}) << "won, in story mode";
            EXPECT_EQ(scene->getPopupStack().getTop(), list) << "the list stays open";
        }
        // Takes away the list, and the paying screen where it is open, so that the next click on
        // the bar opens a list instead of closing this one.
        scene->getPopupStack().closeAll();
        step(30);
    }
}

// The first half checks that the hints take the list's place on the stack and do not pile up on
// it. The second calls playAgain() on a newly opened list, with and without a saved state to
// return to.
TEST_F(MissionScreenTest, HintsReplaceTheListAndPlayAgainNeedsTheUndoBackup)
{
    play(kThreeObjectives);
    MissionScreen* list = openList();
    ASSERT_NE(list, nullptr);
    step(30);
    clickInPopup(list, "center/MainPanel/ButtonHint");
    step(30);
    ASSERT_NE(scene->getPopupStack().getTop(), nullptr);
    EXPECT_EQ(scene->getPopupStack().getTop()->getLoadedLayout(), "HintListScreen");
    // A size of 1 shows that the list itself has gone and is not waiting under the hints.
    EXPECT_EQ(scene->getPopupStack().size(), 1u);
    scene->getPopupStack().closeAll();
    step(30);

    testsupport::EventRecorder played({"play_again"});
    // The round without a backup has to come first, since a backup once made is still there in
    // later rounds.
    for (bool backup : {false, true}) {
        SCOPED_TRACE(backup ? "with a backup" : "without a backup");
        if (backup) {
            GameMode::getCurrent()->makeBackup(GameMode::GAME_STATE_SAVED_EVENT, qz::tools::Any());
            played.dispatch();
        }
        list = dynamic_cast<MissionScreen*>(scene->openScreen("MissionScreen", true));
        ASSERT_NE(list, nullptr);
        step(30);
        list->playAgain();
        played.dispatch();
        step(30);
        EXPECT_TRUE(scene->getPopupStack().empty());
        // The recorder lives through both rounds, so this is a running total: 0 after the first
        // and 1 after the second. The list closes either way.
        EXPECT_EQ(played.count("play_again"), backup ? 1 : 0);
    }
}

// A story level's hero is handed over once: the list opened from the arcade screen (Escape or
// X, as from the top bar) covers the screen instead of closing it, which would end the
// player's control; closing the list gives the keys back to the same screen.
TEST_F(MissionScreenTest, OverTheArcadeScreenTheListOnlyCoversItAndThePlayerKeepsControl)
{
    // The hooks are global and outlive the test. Clearing them in a destructor works even when an
    // ASSERT leaves the test early, so later tests do not meet them.
    struct ArcadeHooks {
        ArcadeHooks() { installArcadeScreen(); }
        ~ArcadeHooks()
        {
            ArcadeHudHost::set(nullptr);
            sceneHooks().arcadeKey = nullptr;
            sceneHooks().arcadeMouse = nullptr;
        }
    } hooks;
    cocos2d::FileUtils::getInstance()->addSearchPath(repository + "/GameResources/GUI");
    // Marks the controls help as seen; otherwise it could come up over the arcade screen and upset
    // the stack sizes checked below.
    profile->getFlags().setBool("SHOWED_PLAY_CONTROLS", true);
    play(kThreeObjectives);
    PlayerControl& control = *GameMode::getCurrent()->getPlayerControl();
    control.openArcade(buttons::MASK_DPAD_H);
    step(2);
    ArcadeScreen* arcade = ArcadeScreen::getCurrent();
    ASSERT_NE(arcade, nullptr);
    // Serves as a witness: the test never releases this button, so the bit stays set for as long
    // as control has not ended, even briefly.
    control.press(buttons::DPAD_RIGHT); // cleared only when control ends

    using Key = cocos2d::EventKeyboard::KeyCode;
    // Both keys go through the whole round on the same arcade screen, so the second also shows
    // that the first left the screen and the control usable.
    for (Key opener : {Key::KEY_ESCAPE, Key::KEY_X}) {
        SCOPED_TRACE(static_cast<int>(opener));
        view->injectKey(opener, true);
        view->injectKey(opener, false);
        step(30);
        ASSERT_TRUE(scene->isTopPopup("MissionScreen"));
        EXPECT_EQ(scene->getPopupStack().size(), 2u) << "the arcade screen stays under the list";
        EXPECT_EQ(control.held & buttons::DPAD_RIGHT, buttons::DPAD_RIGHT) << "control did not end";

        scene->openMissions(); // what the bar's button does: the open list closes
        step(30);
        // Compares the pointer, because a screen closed and created anew would look the same but
        // would have ended the player's control in between.
        EXPECT_EQ(ArcadeScreen::getCurrent(), arcade) << "the same arcade screen takes the keys again";
        EXPECT_EQ(control.held & buttons::DPAD_RIGHT, buttons::DPAD_RIGHT);
    }
}

} // namespace
