// The first "Free" world of a profile, played as a new player plays its lesson, from the menu's
// Create at a person's pace. The player has been through the first-run tutorial (the save written
// before the start says so) but never opened a Free world. The lesson offers sand: the element
// picker then shows the one tab that holds it, not a row of empty ones. Sand painted, the tip
// asks for the line from the tool menu: while it shows, the top bar's tool button opens that menu
// and the line draws water; the picker then shows the water's tab beside the sand's. The eraser takes some of it away;
// the last tip asks to look closer: while it shows, the mouse wheel zooms in. Pictures go to
// build/screenshots/play-test/lesson/.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "PlaySession.h"
#include "PlaySteps.h"
#include "PlayerPace.h"
#include "foundation/Strings.h"
#include "gui/BasePopup.h"
#include "gui/campaign/DialogScreen.h"
#include "gui/gameplay/arcade/ControllersScreen.h"
#include "gui/editor/ElementScreen.h"
#include "gui/gameplay/popups/ToolScreen.h"
#include "gui/gameplay/scene/Gameplay.h"
#include "modes/GameMode.h"
#include "modes/tools/GameBoardTool.h"
#include "render/KRVCamera.h"
#include "support/TempStorage.h"
#include "world/ParticleGrid.h"

namespace {

namespace stdfs = std::filesystem;
using namespace playtest;

const char* const kLessonPictures = "play-test/lesson";

// The first-run tutorial is behind the player; the first visits of the presets are not.
const char* const kTutorialDoneFreeWorldNew =
    R"({"_revision": 1, "flags": {"FTUE_MAIN_MENU_CREATE_DONE": true, "FTUE_MAIN_MENU_PLAY_DONE": true,)"
    R"( "FLAG_FTUE_MAIN_MENU_WORLD_DONE": true, "FLAG_FTUE_FINISHED": true}})";

bool noticeOnTop()
{
    return topPopupLayout() == "NotificationsPopupIntro";
}

// The tabs the element picker shows.
std::vector<std::string> shownTabs(ElementScreen* picker)
{
    std::vector<std::string> names;
    for (cocos2d::Node* tab : picker->getTabItems())
        if (tab->isVisible()) names.push_back(tab->getName());
    return names;
}

// Reads what the lesson says in its dialogue boxes and closes the controls help when it comes,
// until neither has been on top for a second (a tip, or the bare board, is then what shows).
void readOn(PlaySession& session, Pace& pace)
{
    for (int round = 0; round < 8; ++round) {
        const bool talking = session.waitUntil(
            [] {
                return dynamic_cast<DialogScreen*>(topPopup()) != nullptr ||
                       dynamic_cast<ControllersScreen*>(topPopup()) != nullptr;
            },
            60);
        if (!talking) return;
        readTheDialogues(session, pace);
        closeTheHelpAtPace(session, pace);
    }
}

void playTheFirstLesson(PlaySession& session)
{
    Pace pace(session);
    Player player(session);
    reachTheMenuAtPace(session, pace);
    if (::testing::Test::HasFatalFailure()) return;
    // Create, on the dialog's first preset: the Free world.
    pace.react();
    ASSERT_TRUE(pace.click(runningMenu()->getControl("center/ButtonCreate")));
    BasePopup* dialog = waitForPopup(
        session, [](BasePopup* popup) { return popup->getLoadedLayout() == "CreatePopUp"; }, 120);
    ASSERT_NE(dialog, nullptr);
    session.frames(90);
    pace.react();
    ASSERT_TRUE(pace.click(dialog->getControl("center/MainPanel/ButtonCreate")));
    ASSERT_TRUE(session.waitUntil([] { return Gameplay::getCurrent() != nullptr && currentMode() != nullptr; }, 600));
    readOn(session, pace);
    session.screenshot("the-lesson-begins");

    // The picker offers the lesson's one element: one tab.
    pace.react();
    ASSERT_TRUE(pace.click(Gameplay::getCurrent()->getControl("top/TopBar/Element")));
    auto* picker = dynamic_cast<ElementScreen*>(waitForPopup(
        session, [](BasePopup* popup) { return dynamic_cast<ElementScreen*>(popup) != nullptr; }, 60));
    ASSERT_NE(picker, nullptr) << "the element button opened no picker";
    session.frames(30);
    session.screenshot("the-picker-in-the-lesson");
    EXPECT_EQ(shownTabs(picker), std::vector<std::string>{"powders"}) << "the picker shows tabs that hold nothing";
    cocos2d::Node* sand = nullptr;
    for (cocos2d::Node* item : picker->getListItems())
        if (item->getName() == "Sand") sand = item->getChildByName("ButtonElement");
    pace.react();
    ASSERT_TRUE(pace.click(sand)) << "no sand in the picker";
    ASSERT_TRUE(session.waitUntil([] { return dynamic_cast<ElementScreen*>(topPopup()) == nullptr; }, 60));

    // Sand painted across the middle of the view.
    const float width = float(grid()->getWidth());
    const float row = player.visibleTopRow() - 10.0f;
    pace.react();
    strokeAlongRowAtPace(session, pace, width * 0.3f, width * 0.6f, row, 20);
    ASSERT_TRUE(session.waitUntil(noticeOnTop, 60 * 5)) << "no tip about the line; on top: " << topPopupLayout();
    session.frames(40);
    session.screenshot("the-tip-asks-for-the-line");

    // While the tip shows, the tool button opens the tool menu, and its line is taken.
    pace.react();
    ASSERT_TRUE(pace.click(Gameplay::getCurrent()->getControl("top/TopBar/Tool"))) << "no tool button";
    ASSERT_TRUE(session.waitUntil([] { return dynamic_cast<ToolScreen*>(topPopup()) != nullptr; }, 60))
        << "the tool button did nothing under the tip; on top: " << topPopupLayout();
    session.frames(30);
    session.screenshot("the-tool-menu-under-the-tip");
    pace.react();
    ASSERT_TRUE(pace.click(topPopup()->getControl("center/MainPanel/ButtonTool1"))) << "no line in the tool menu";
    ASSERT_TRUE(session.waitUntil([] { return currentMode()->getTool()->getKind() == GameBoardTool::Line; }, 60))
        << "the line was not taken";
    session.waitUntil([] { return dynamic_cast<ToolScreen*>(topPopup()) == nullptr; }, 60);
    readOn(session, pace);

    // The line draws water.
    pace.react();
    strokeAlongRowAtPace(session, pace, width * 0.35f, width * 0.55f, row - 6.0f, 20);
    ASSERT_TRUE(session.waitUntil([] { return cellsOf("Water").size() > 0; }, 60)) << "the line drew no water";
    session.frames(60);
    readOn(session, pace);
    session.screenshot("water-drawn");

    // With water offered too, the picker shows its tab beside the sand's.
    pace.react();
    ASSERT_TRUE(pace.click(Gameplay::getCurrent()->getControl("top/TopBar/Element")));
    picker = dynamic_cast<ElementScreen*>(waitForPopup(
        session, [](BasePopup* popup) { return dynamic_cast<ElementScreen*>(popup) != nullptr; }, 60));
    ASSERT_NE(picker, nullptr) << "the element button opened no picker";
    session.frames(30);
    session.screenshot("the-picker-with-water");
    EXPECT_EQ(shownTabs(picker), (std::vector<std::string>{"powders", "liquids"}))
        << "the picker shows other tabs than the sand's and the water's";
    pace.react();
    ASSERT_TRUE(pace.click(Gameplay::getCurrent()->getControl("top/TopBar/Element"))) << "the picker stays";
    ASSERT_TRUE(session.waitUntil([] { return dynamic_cast<ElementScreen*>(topPopup()) == nullptr; }, 60));

    // The eraser takes a little away.
    pace.react();
    ASSERT_TRUE(pace.click(Gameplay::getCurrent()->getControl("top/TopBar/Eraser"))) << "no eraser button";
    session.frames(20);
    const size_t painted = cellsOf("Sand").size() + cellsOf("Water").size();
    const Cells sandNow = cellsOf("Sand");
    ASSERT_GT(sandNow.size(), 0u);
    const auto& spot = sandNow.at[sandNow.size() / 2];
    pace.react();
    strokeAlongRowAtPace(session, pace, float(spot.first) - 3.0f, float(spot.first) + 3.0f, float(spot.second) + 0.5f,
                         6);
    session.frames(30);
    EXPECT_LT(cellsOf("Sand").size() + cellsOf("Water").size(), painted) << "the eraser took nothing away";

    // The last tip asks to look closer: while it shows, the wheel zooms in.
    ASSERT_TRUE(session.waitUntil(noticeOnTop, 60 * 5)) << "no tip about looking; on top: " << topPopupLayout();
    session.frames(40);
    session.screenshot("the-tip-asks-to-look-closer");
    KRVCamera* camera = currentMode()->getCamera();
    const float zoom = camera->getZoom();
    pace.react();
    const KRVCamera::Viewport& view = camera->getViewport();
    const cocos2d::Vec2 middle(view.x + view.width * 0.5f,
                               session.view()->getFrameSize().height - (view.y + view.height * 0.5f));
    pace.wheel(middle, 4);
    session.frames(20);
    EXPECT_GT(camera->getZoom(), zoom * 1.2f) << "the wheel did not zoom under the tip";
    session.screenshot("zoomed-in-under-the-tip");
    ASSERT_TRUE(noticeOnTop()) << "the tip went before it was answered";
    pace.react();
    ASSERT_TRUE(pace.click(topPopup()->getControl("top/AniNotifyPopupIntro/NotificationPanel/ButtonDone")));
    readOn(session, pace);
    session.screenshot("the-lesson-done");
}

TEST(LessonPlay, TheFirstFreeWorldsTipsLetTheControlsTheyAskForWorkAndThePickerShowsOnlyItsTab)
{
    const std::string repository = stdfs::current_path().string();
    testsupport::TempStorage storage("42");
    storage.writeStorageFile("saves/profile1.sav", qz::tools::strings::compress(kTutorialDoneFreeWorldNew));
    const std::string pictures = screenshotFolder(repository, kLessonPictures);
    removeOldPictures(pictures);
    const RunResult run =
        playOnce(repository, storage.storageBase(), pictures, playTheFirstLesson, RunEnd::CloseWindow);
    if (cannotDraw(run)) GTEST_SKIP() << "no off-screen GL context on this machine";
    expectCleanEnd(run, "the first lesson");
    expectStepPictures(pictures, 10);
}

} // namespace
