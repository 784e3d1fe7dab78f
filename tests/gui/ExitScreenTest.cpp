// The exit screen: one open at a time, its text by where the player leaves from, and where
// "Yes" leads.

#include <gtest/gtest.h>

#include "DialogFixture.h"
#include "app/Game.h"
#include "gui/input/EngineFocusWidgets.h"
#include "gui/input/FocusManager.h"
#include "support/RecordingRequests.h"
#include "gui/MainMenuLink.h"
#include "gui/dialogs/ExitScreen.h"
#include "modes/GameModeCreate.h"
#include "progress/Profile.h"
#include "story/StoryManager.h"
#include "support/LogCapture.h"
#include "world/GameBoard.h"

using namespace cocos2d;

namespace {

const char* const kInfo = "center/MainPanel/LabelInfo";

// StoryManager, Game, ProfileManager and the static open count outlive a single test. SetUp
// therefore starts from a count of zero and a new profile, and TearDown puts the shared objects
// back. The helpers set up the places the player can leave from: the main menu, a created world,
// or a campaign of a chosen kind.
class ExitScreenTest : public guitest::DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        ExitScreen::openCount = 0;
        profile = std::make_shared<Profile>();
        ProfileManager::getInstance().setCurrentProfile(profile);
    }
    void TearDown() override
    {
        // A factory set by a test may hold references to that test's local variables, so it must
        // not outlive the test.
        mainmenu::setFactory(nullptr);
        // The campaign and the mode end while the test's profile is still the current one, and the
        // base fixture goes last.
        StoryManager::getInstance().stopCampaign();
        Game::getInstance()->destroyGameMode();
        ProfileManager::getInstance().setCurrentProfile(nullptr);
        DialogFixture::TearDown();
    }

    // Makes a scene with the main menu's layout the running one.
    void enterMainMenu()
    {
        scene = guitest::TestScene::create(&journal, mainmenu::LAYOUT_NAME);
        ASSERT_NE(scene, nullptr);
        director->replaceScene(scene);
        // The director switches to a replaced scene on its next step, so the menu is not running
        // before this.
        step();
        ASSERT_TRUE(mainmenu::isRunning());
    }

    // A create mode on a small board whose world belongs to `account`.
    void playWorldOf(const std::string& account)
    {
        auto* mode = new GameModeCreate();
        ASSERT_TRUE(mode->createGameBoard(16, 16));
        mode->getBoard()->getWorldModel().setAccountId(account);
        // The mode is handed over only once its board exists and the world's account is set. From
        // here destroyGameMode ends it, either in TearDown or between two rows of the table test.
        Game::getInstance()->setGameMode(mode);
    }

    void startCampaign(int32_t kind)
    {
        // A campaign that only says which kind it is.
        struct KindOnly : StoryCampaign {
            explicit KindOnly(int32_t kind) : StoryCampaign("Test"), kind(kind) {}
            int32_t getType() const override { return kind; }
            int32_t kind;
        };
        // The manager owns the campaign from here on, so no test keeps a pointer to it.
        StoryManager::getInstance().setCurrentCampaign(std::make_unique<KindOnly>(kind));
    }

    std::shared_ptr<Profile> profile;
    // Both texts are compared in full with the label, so a change of wording has to be made here
    // too.
    const std::string layoutText = "Leave this world and go back to the menu?";
    const std::string galleryText = "Back to the gallery?";
};

TEST_F(ExitScreenTest, CountsOpenScreensAndNeverBelowZero)
{
    ExitScreen* exit = open(ExitScreen::create());
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(ExitScreen::openCount, 1);
    press(exit, "center/MainPanel/ButtonNo");
    EXPECT_EQ(stack().size(), 0u);
    EXPECT_EQ(ExitScreen::openCount, 0);

    // Someone reset the count while a screen was open: closing it keeps the count at 0.
    exit = open(ExitScreen::create());
    // Opening raised the count to 1. With it forced to 0, a plain decrement on closing would give
    // -1.
    ExitScreen::openCount = 0;
    press(exit, "center/MainPanel/ButtonNo");
    EXPECT_EQ(ExitScreen::openCount, 0);
}

TEST_F(ExitScreenTest, RecordingResumesOnlyWhenNoClosesIt)
{
    // The recorder has to exist before the screen opens, because opening is what asks for the
    // pause.
    testsupport::RecordingRequests requests;
    testsupport::RecordingRequests* recording = &requests;
    // Later checks are relative to these two starting values: each opening checked adds one pause,
    // "No" adds one resume, and leaving by back adds none.
    const int paused = recording->getPauseRequests();
    const int resumed = recording->getResumeRequests();
    ExitScreen* exit = open(ExitScreen::create());
    EXPECT_EQ(recording->getPauseRequests(), paused + 1);
    press(exit, "center/MainPanel/ButtonNo");
    EXPECT_EQ(recording->getResumeRequests(), resumed + 1);

    exit = open(ExitScreen::create());
    scene->onBack(); // closed another way: the recording stays paused
    advance(0.3f);
    EXPECT_EQ(stack().size(), 0u);
    EXPECT_EQ(recording->getResumeRequests(), resumed + 1);
}

TEST_F(ExitScreenTest, FocusStartsOnYes)
{
    // Installed before the screen opens, as its focus menu is looked up right after. The adapter
    // is set for the whole program, so the test takes it out again at the end.
    installEngineFocusWidgets();
    ExitScreen* exit = open(ExitScreen::create());
    FocusMenu* menu = FocusManager::getInstance()->findMenu(exit->getFocusId());
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->getFocused(), nullptr);
    EXPECT_EQ(menu->getFocused()->getName(), "ButtonYes");
    setFocusWidgets(nullptr);
}

TEST_F(ExitScreenTest, InTheMainMenuItAsksToQuitAndYesEndsTheGame)
{
    enterMainMenu();
    ExitScreen* exit = open(ExitScreen::create());
    EXPECT_EQ(textAt(exit, kInfo), "Quit the game?");
    press(exit, "center/MainPanel/ButtonYes");
    EXPECT_TRUE(director->isEnding());
    EXPECT_EQ(stack().size(), 0u);
}

// The gallery is offered for a single world or someone else's world, unless the tutorial flag is
// present and false. A missing flag counts as finished: the third row (-1) expects the gallery,
// the fourth (0) does not.
TEST_F(ExitScreenTest, SaysWhereLeavingAWorldLeads)
{
    struct Case {
        const char* what;
        int32_t campaignKind;     // -1: no campaign
        const char* worldAccount; // null: no world open
        int ftueFinished;         // -1: no flag
        bool toGallery;
    };
    const Case cases[] = {
        {"campaign level", 1, nullptr, 1, false},
        {"single world, tutorial done", StoryCampaign::SINGLE_WORLD, nullptr, 1, true},
        {"single world, profile without the flag", StoryCampaign::SINGLE_WORLD, nullptr, -1, true},
        {"single world, tutorial not done", StoryCampaign::SINGLE_WORLD, nullptr, 0, false},
        {"own world", -1, "", 1, false},
        {"someone else's world", -1, "someone", 1, true},
        {"someone else's world, tutorial not done", -1, "someone", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // SetUp runs once for the whole table, so each row clears what the last one left.
        // Otherwise the row without the flag would still see the true set by the row before it,
        // and the world rows would run under an old campaign.
        StoryManager::getInstance().stopCampaign();
        Game::getInstance()->destroyGameMode();
        profile->getFlags().remove("FLAG_FTUE_FINISHED");
        if (c.campaignKind >= 0) startCampaign(c.campaignKind);
        if (c.worldAccount) playWorldOf(c.worldAccount);
        if (c.ftueFinished >= 0) profile->getFlags().setBool("FLAG_FTUE_FINISHED", c.ftueFinished == 1);

        ExitScreen* exit = open(ExitScreen::create());
        EXPECT_EQ(textAt(exit, kInfo), c.toGallery ? galleryText : layoutText);
        // Closes the screen before the next row opens its own, so one at most is open at a time.
        press(exit, "center/MainPanel/ButtonNo");
    }
}

TEST_F(ExitScreenTest, YesOutsideTheMainMenuGoesBackToIt)
{
    guitest::TestScene* menu = nullptr;
    // Keeps the scene it makes in a local, so the test can tell that "Yes" called the factory and
    // that this very scene ends up running.
    mainmenu::setFactory([&] {
        menu = guitest::TestScene::create(&journal, mainmenu::LAYOUT_NAME);
        return menu;
    });
    // A second popup under the exit screen shows that "Yes" empties the whole stack and not just
    // its own entry.
    open(guitest::TestPopup::create(&journal, "Below"));
    ExitScreen* exit = open(ExitScreen::create());
    press(exit, "center/MainPanel/ButtonYes");
    EXPECT_EQ(stack().size(), 0u);
    EXPECT_EQ(ExitScreen::openCount, 0);
    ASSERT_NE(menu, nullptr);
    // The menu is made during the press, but it is expected as the running scene only after this
    // time has passed.
    advance(1.2f);
    EXPECT_EQ(director->getRunningScene(), menu);
}

TEST_F(ExitScreenTest, YesWithoutAMainMenuStillClosesThePopups)
{
    ExitScreen* exit = open(ExitScreen::create());
    // Capturing starts after the screen is open, so the message found below comes from the press.
    // No factory is set in this test, so the old scene has to stay the running one.
    testsupport::LogCapture logs;
    press(exit, "center/MainPanel/ButtonYes");
    EXPECT_TRUE(logs.contains("[mainmenu::create] no main menu registered"));
    EXPECT_EQ(stack().size(), 0u);
    EXPECT_EQ(director->getRunningScene(), scene);
}

} // namespace
