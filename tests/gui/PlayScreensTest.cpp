// The countdown chooser and the controls help, opened the way the gameplay scene opens them
// and worked by clicks where they are drawn; the README's table of keys against the help.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "GameplayFixture.h"
#include "components/creatures/Component_Brainiac.h"
#include "foundation/Localization.h"
#include "gui/BasePopup.h"
#include "gui/gameplay/arcade/ControllersScreen.h"
#include "gui/gameplay/arcade/PlayScreens.h"
#include "gui/gameplay/popups/TimerScreen.h"
#include "gui/input/FocusManager.h"
#include "support/LogCapture.h"
#include "ui/UIText.h"

namespace {
using namespace gameplaytest;

// Both openers go through the scene, let it run with step(30) and then cast the top of the popup
// stack. A null result means that some other popup, or none, is on top, so the tests assert the
// pointer before using it.
class PlayScreensTest : public GameplayFixture {
protected:
    void SetUp() override
    {
        GameplayFixture::SetUp();
        linkGameResources();
        // The real screens in place of the fixture's stand-ins.
        screens::clearRegistry();
        registerGameplayScreens();
        registerPlayScreens();
        // The requested page is static and outlives a test, so each test starts from the same page
        // even when an earlier one set another and stopped before opening the help.
        ControllersScreen::setRequestedPage("EditMode");
    }

    // Looks the board up on each call instead of keeping a pointer. It dereferences the current
    // game mode unchecked, so a mode must be running; openTimer() calls enterEditor() first for
    // that reason.
    GameBoard* board() { return GameMode::getCurrent()->getBoard(); }

    TimerScreen* openTimer(float worldSeconds)
    {
        enterEditor();
        board()->setCountdownTotalTime(worldSeconds);
        // The remaining time differs from the totals the tests use. A restart therefore shows as a
        // jump away from 3, and an untouched countdown shows as 3 still standing.
        board()->setCountdownRemainingTime(3.0f);
        scene->openTimerScreen();
        step(30);
        auto* timer = dynamic_cast<TimerScreen*>(scene->getPopupStack().getTop());
        EXPECT_NE(timer, nullptr);
        return timer;
    }

    static std::string info(TimerScreen* timer)
    {
        auto* label = dynamic_cast<cocos2d::ui::Text*>(timer->getControl("center/MainPanel/LabelInfo"));
        return label != nullptr ? label->getString() : "<none>";
    }
    // Returns the numbers of the ticked boxes in ascending order. Tests compare the whole list,
    // which proves both that the right box is ticked and that the others are not. A box missing
    // from the layout counts as not ticked.
    static std::vector<int> selectedBoxes(TimerScreen* timer)
    {
        std::vector<int> selected;
        for (int number = 1; number <= 6; ++number) {
            if (timer->getToggle(number) != nullptr && timer->getToggle(number)->isSelected())
                selected.push_back(number);
        }
        return selected;
    }
    void tapBox(TimerScreen* timer, int number)
    {
        clickInPopup(timer, "center/MainPanel/ToggleTime" + std::to_string(number));
    }

    // Enters the editor only when there is no scene yet, so a test can open the help several times
    // in one scene. A page wanted other than the default must be set before this call.
    ControllersScreen* openHelp()
    {
        if (scene == nullptr) enterEditor();
        scene->openControllersHelp();
        step(30);
        return dynamic_cast<ControllersScreen*>(scene->getPopupStack().getTop());
    }
    // Collects the visible pages in the order of PAGES. The list form catches two pages shown at
    // once as well as none, which a single name could not.
    static std::vector<std::string> shownPages(ControllersScreen* help)
    {
        std::vector<std::string> shown;
        for (const char* page : ControllersScreen::PAGES) {
            cocos2d::Node* node = help->getControl(std::string("center/") + page);
            if (node != nullptr && node->isVisible()) shown.push_back(page);
        }
        return shown;
    }
};

TEST_F(PlayScreensTest, TheChooserShowsTheWorldsCountdownAndTappingItsPresetClearsIt)
{
    TimerScreen* timer = openTimer(30.0f);
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(info(timer), "00:30");
    // Box 2 stands for 30 seconds, the world's own time, yet opening the chooser does not tick it.
    EXPECT_TRUE(selectedBoxes(timer).empty());

    // The tapped preset equals the current duration, so the tap takes it away: 30 becomes 0 and
    // the label goes from 00:30 to 00:00.
    tapBox(timer, 2);
    EXPECT_EQ(timer->getDuration(), 0.0f);
    EXPECT_EQ(info(timer), "00:00");
    EXPECT_TRUE(selectedBoxes(timer).empty());
    // Nothing reaches the board before confirming.
    EXPECT_EQ(board()->getCountdownTotalTime(), 30.0f);
}

TEST_F(PlayScreensTest, ALaterPresetReplacesTheEarlierOne)
{
    TimerScreen* timer = openTimer(0.0f);
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(info(timer), "00:00");
    tapBox(timer, 3);
    EXPECT_EQ(info(timer), "01:00");
    // Starting from 0, the first tap sets 60 seconds and ticks box 3. The next one must untick box
    // 3 while ticking box 4, or the list would hold both.
    EXPECT_EQ(selectedBoxes(timer), std::vector<int>{3});
    tapBox(timer, 4);
    EXPECT_EQ(info(timer), "02:00");
    EXPECT_EQ(selectedBoxes(timer), std::vector<int>{4});
    EXPECT_EQ(timer->getDuration(), 120.0f);

    // Every preset and how it reads.
    const std::vector<std::pair<int, std::string>> presets = {{1, "00:10"}, {2, "00:30"}, {5, "05:00"}, {6, "10:00"}};
    // The loop starts with box 4 ticked, and each entry differs from the one before it. Tapping
    // the same box twice in a row would clear the duration instead of setting it.
    for (const auto& [number, shown] : presets) {
        tapBox(timer, number);
        EXPECT_EQ(info(timer), shown) << number;
        EXPECT_EQ(selectedBoxes(timer), std::vector<int>{number});
    }
}

TEST_F(PlayScreensTest, ConfirmingWritesTheDurationAndRestartsTheCountdown)
{
    TimerScreen* timer = openTimer(30.0f);
    ASSERT_NE(timer, nullptr);
    tapBox(timer, 5);
    clickInPopup(timer, "center/MainPanel/ButtonOK");
    step(30);
    // Box 5 is five minutes, 5 * 60 = 300 seconds. The remaining time jumps from 3 to the same
    // 300, which shows the restart.
    EXPECT_EQ(board()->getCountdownTotalTime(), 300.0f);
    EXPECT_EQ(board()->getCountdownRemainingTime(), 300.0f);
    EXPECT_TRUE(scene->getPopupStack().empty());
    // The scene's stopwatch reads the new time (the chooser's completion refreshes it).
    auto* label = dynamic_cast<cocos2d::ui::Text*>(control("top/CountdownStopwatch/LabelCountdown"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "05:00");

    // Confirming at once writes the duration back unchanged and still restarts the countdown.
    board()->setCountdownRemainingTime(12.0f);
    scene->openTimerScreen();
    step(30);
    timer = dynamic_cast<TimerScreen*>(scene->getPopupStack().getTop());
    ASSERT_NE(timer, nullptr);
    // Calls the handler directly and taps no box, so the duration written is the one the chooser
    // took from the board. The total stays 300 while the remaining time goes from 12 back to 300.
    timer->onConfirm();
    EXPECT_EQ(board()->getCountdownTotalTime(), 300.0f);
    EXPECT_EQ(board()->getCountdownRemainingTime(), 300.0f);
}

TEST_F(PlayScreensTest, ConfirmingAClearOrLeavingByBackLeavesNoCountdownOrTheOldOne)
{
    TimerScreen* timer = openTimer(60.0f);
    ASSERT_NE(timer, nullptr);
    tapBox(timer, 6);
    // Box 6 has picked ten minutes by now, but leaving by back drops the choice: the total stays
    // 60 and the remaining time stays 3, so there is no restart either.
    scene->onBack();
    step(30);
    EXPECT_TRUE(scene->getPopupStack().empty());
    EXPECT_EQ(board()->getCountdownTotalTime(), 60.0f);
    EXPECT_EQ(board()->getCountdownRemainingTime(), 3.0f);

    scene->openTimerScreen();
    step(30);
    timer = dynamic_cast<TimerScreen*>(scene->getPopupStack().getTop());
    ASSERT_NE(timer, nullptr);
    // The chooser was reopened on the world's 60 seconds, and box 3 is that very preset. The tap
    // clears the duration to 0, and confirming writes 0 to both the total and the remaining time.
    tapBox(timer, 3);
    clickInPopup(timer, "center/MainPanel/ButtonOK");
    step(30);
    EXPECT_EQ(board()->getCountdownTotalTime(), 0.0f);
    EXPECT_EQ(board()->getCountdownRemainingTime(), 0.0f);
}

TEST_F(PlayScreensTest, TheHelpPagesFormARingBothWays)
{
    ControllersScreen* help = openHelp();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(shownPages(help), std::vector<std::string>{"EditMode"});

    // Six steps over five pages: the fifth comes round to the opening page and the sixth goes on
    // past it, so the wrap at the end is covered.
    const std::vector<std::string> forward = {"PlayMode", "BrainiacMode", "VehicleMode",
                                              "BeamMode", "EditMode",     "PlayMode"};
    for (const std::string& page : forward) {
        clickInPopup(help, "center/ArrowR");
        EXPECT_EQ(shownPages(help), std::vector<std::string>{page});
    }
    // The walk back starts on PlayMode, where the forward one stopped, so its second step crosses
    // the start of the ring from EditMode to BeamMode.
    const std::vector<std::string> backward = {"EditMode", "BeamMode", "VehicleMode"};
    for (const std::string& page : backward) {
        clickInPopup(help, "center/ArrowL");
        EXPECT_EQ(shownPages(help), std::vector<std::string>{page});
    }

    // The arrow keys turn the pages too (on release), and Escape closes the help.
    FocusManager* focus = FocusManager::getInstance();
    // A press and a release together turn one page, from VehicleMode to BeamMode. If the press
    // turned one too, the help would already be on EditMode.
    focus->onKeyEvent(FocusManager::KeyRight, true, false);
    focus->onKeyEvent(FocusManager::KeyRight, false, false);
    EXPECT_EQ(help->getCurrentPage(), "BeamMode");
    // The release alone is enough to turn the page back; no press is sent for this key.
    focus->onKeyEvent(FocusManager::KeyLeft, false, false);
    EXPECT_EQ(help->getCurrentPage(), "VehicleMode");

    clickInPopup(help, "center/ButtonClose");
    step(30);
    EXPECT_TRUE(scene->getPopupStack().empty());
}

// The help's close cross lies over no button of the scene under it: a second click, once the
// help has gone, would land on that button (the top bar's Exit drops the steered hero).
TEST_F(PlayScreensTest, TheHelpsCloseCrossLiesOverNoButtonOfTheScene)
{
    ControllersScreen* help = openHelp();
    ASSERT_NE(help, nullptr);
    // Gives a node's box in world coordinates from two opposite corners. Taking the minimum and
    // the absolute difference keeps the width and height positive for a mirrored node, whose
    // corners swap sides; otherwise the overlap check would fail on it.
    const auto worldBox = [](const cocos2d::Node* node) {
        const cocos2d::Size size = node->getContentSize();
        const cocos2d::Vec2 low = node->convertToWorldSpace(cocos2d::Vec2::ZERO);
        const cocos2d::Vec2 high = node->convertToWorldSpace(cocos2d::Vec2(size.width, size.height));
        return cocos2d::Rect(std::min(low.x, high.x), std::min(low.y, high.y), std::fabs(high.x - low.x),
                             std::fabs(high.y - low.y));
    };
    cocos2d::Node* close = help->getControl("center/ButtonClose");
    ASSERT_NE(close, nullptr);
    const cocos2d::Rect cross = worldBox(close);
    std::vector<std::string> under;
    // Held in a std::function because the lambda has to call itself for the children.
    std::function<void(cocos2d::Node*, const std::string&)> walk = [&](cocos2d::Node* node, const std::string& path) {
        // A hidden node ends the walk for its whole subtree, since its children are not drawn
        // either. Popups are left out with everything they hold, so that only the scene beneath
        // them is tested.
        if (node == nullptr || !node->isVisible() || dynamic_cast<BasePopup*>(node) != nullptr) return;
        const std::string here = path + "/" + node->getName();
        // A widget that takes no touches is not counted itself, but its children are still
        // visited, as a passive container can hold live buttons.
        if (auto* widget = dynamic_cast<cocos2d::ui::Widget*>(node);
            widget != nullptr && widget->isTouchEnabled() && worldBox(widget).intersectsRect(cross))
            under.push_back(here);
        for (cocos2d::Node* child : node->getChildren()) walk(child, here);
    };
    walk(scene, "");
    // The message is evaluated only when the expectation fails, and then the list has at least one
    // entry, so front() is never called on an empty one.
    EXPECT_TRUE(under.empty()) << "under the close cross: " << under.front();
    // It is the panel's own: inside the help's page.
    const cocos2d::Rect page = worldBox(help->getControl("center/EditMode"));
    EXPECT_TRUE(page.containsPoint(cocos2d::Vec2(cross.getMidX(), cross.getMidY())));
}

// The README's "How to play" table says what every page of the help says: each row of a page has
// a row of the table's part for it naming its keys and beginning with its English text, and the
// part has no row the page lacks but those the page has no room for (the mouse, a menu key).
TEST_F(PlayScreensTest, TheReadmeNamesEveryHelpPagesKeysAndActionsAsTheHelpDoes)
{
    Localization::getInstance().addStringsFromBundle(repository + "/GameResources/Localization/gui.str");
    // The language must be set before the help opens, because the labels are compared with the
    // README's English text.
    Localization::getInstance().setLanguage("en");
    // A key cap's text as a whole word (or words) of the table's key column.
    const auto names = [](std::string column, const std::string& key) {
        std::replace_if(
            column.begin(), column.end(), [](char c) { return c == ',' || c == '/'; }, ' ');
        std::string spaced;
        std::istringstream in(column);
        for (std::string word; in >> word;) spaced += " " + word;
        return (spaced + " ").find(" " + key + " ") != std::string::npos;
    };
    // Ties a help page to the first column of its README rows. The row count is fixed here, so a
    // page that loses a row is noticed, and readmeOnly holds whole key columns that may stand in
    // the table without a row on the page.
    struct Page {
        std::string name;
        std::string part;
        int rows;
        std::vector<std::string> readmeOnly;
    };
    const std::vector<Page> pages = {
        {"EditMode", "Editor", 8, {"Right click", "Middle click", "mouse wheel", "X"}},
        {"PlayMode", "Playing a hero", 8, {"mouse"}},
        {"BrainiacMode", "Carrying a load", 4, {}},
        {"VehicleMode", "Driving a machine", 6, {}},
        {"BeamMode", "Hunting with a beam", 5, {}},
    };
    for (const Page& page : pages) {
        SCOPED_TRACE(page.name);
        std::vector<std::pair<std::string, std::string>> readme; // key column, text column
        std::ifstream file(repository + "/README.md");
        for (std::string line; std::getline(file, line);) {
            const std::string row = "| " + page.part + " | ";
            if (line.rfind(row, 0) != 0) continue;
            // For "| Editor | X | Text |" the prefix is 11 characters long and the split is found
            // at 12. The key column is then one character, "X", and the text starts at 15. The
            // last 2 taken off the length drop the closing " |", so a row must end exactly so.
            const size_t split = line.find(" | ", row.size());
            ASSERT_NE(split, std::string::npos) << line;
            readme.emplace_back(line.substr(row.size(), split - row.size()),
                                line.substr(split + 3, line.size() - split - 3 - 2));
        }
        ASSERT_FALSE(readme.empty()) << "no \"" << page.part << "\" row in the README";

        // Set anew for each page, since a request is used up by one opening.
        ControllersScreen::setRequestedPage(page.name);
        ControllersScreen* help = openHelp();
        ASSERT_NE(help, nullptr);
        std::vector<bool> matched(readme.size(), false);
        int rows = 0;
        // Rows are numbered from 0 and the first missing label ends the loop. A gap in the
        // numbering would hide the rows after it, which the row count below would show.
        for (int index = 0;; ++index) {
            auto* action =
                help->getControl<cocos2d::ui::Text>("center/" + page.name + "/LabelAction" + std::to_string(index));
            if (action == nullptr) break;
            std::vector<std::string> keys;
            for (int cap = 0;; ++cap) {
                auto* key = help->getControl<cocos2d::ui::Text>("center/" + page.name + "/Key" + std::to_string(index) +
                                                                "_" + std::to_string(cap) + "/Text");
                if (key == nullptr) break;
                keys.push_back(key->getString());
            }
            ++rows;
            const std::string said = action->getString();
            // A README row matches when its key column names every cap of the help's row and its
            // text begins with the help's text. The table may therefore say more than the help,
            // but not less. The first match is taken.
            const auto named = std::find_if(readme.begin(), readme.end(), [&](const auto& row) {
                const bool everyKey = std::all_of(keys.begin(), keys.end(),
                                                  [&](const std::string& key) { return names(row.first, key); });
                return everyKey && row.second.rfind(said, 0) == 0;
            });
            EXPECT_NE(named, readme.end())
                << "the README has no row of " << ::testing::PrintToString(keys) << " \"" << said << "\"";
            if (named != readme.end()) matched[size_t(named - readme.begin())] = true;
        }
        EXPECT_EQ(rows, page.rows) << "the page's rows";
        // The other direction: a README row that no help row matched must be listed in readmeOnly,
        // and its key column must be equal to the entry, not merely contain it.
        for (size_t i = 0; i < readme.size(); ++i) {
            const bool own =
                std::find(page.readmeOnly.begin(), page.readmeOnly.end(), readme[i].first) != page.readmeOnly.end();
            EXPECT_TRUE(matched[i] || own)
                << "the README's row \"" << readme[i].first << "\" is not on the help's page";
        }
        clickInPopup(help, "top_right/ButtonClose");
        step(30);
    }
}

// The carrying page names the carrier's own keys: the one that takes up or lets go of the cells,
// then those of its first module buttons, in the order the buttons get them.
TEST_F(PlayScreensTest, TheCarryingPageNamesTheCarriersOwnKeys)
{
    ControllersScreen::setRequestedPage("BrainiacMode");
    ControllersScreen* help = openHelp();
    ASSERT_NE(help, nullptr);
    // Reads the key caps of one row from left to right until a number is missing. A row that does
    // not exist gives an empty list.
    const auto caps = [help](int row) {
        std::vector<std::string> keys;
        for (int cap = 0;; ++cap) {
            auto* key = help->getControl<cocos2d::ui::Text>("center/BrainiacMode/Key" + std::to_string(row) + "_" +
                                                            std::to_string(cap) + "/Text");
            if (key == nullptr) break;
            keys.push_back(key->getString());
        }
        return keys;
    };
    const auto& table = Component_Brainiac::BUTTON_TABLE;
    EXPECT_EQ(caps(1), std::vector<std::string>{table[0].label}) << "the key that takes up the cells";
    const std::vector<std::string> modules = caps(2);
    ASSERT_FALSE(modules.empty());
    // Module keys start at the table's second entry, so three of them read entries 1 to 3 and need
    // a table of at least four. This check keeps table[i + 1] inside it.
    ASSERT_LT(modules.size(), table.size());
    for (size_t i = 0; i < modules.size(); ++i)
        EXPECT_EQ(modules[i], table[i + 1].label) << "the key of module button " << i + 1;
}

TEST_F(PlayScreensTest, TheRequestedPageServesOneOpeningOnly)
{
    ControllersScreen::setRequestedPage("VehicleMode");
    ControllersScreen* help = openHelp();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(shownPages(help), std::vector<std::string>{"VehicleMode"});
    // Opening the help has already put the request back to EditMode, while the help on screen
    // still shows VehicleMode.
    EXPECT_EQ(ControllersScreen::getRequestedPage(), "EditMode");

    // The first help has not been closed. The top of the stack must now show EditMode, which the
    // earlier one did not.
    help = openHelp();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(shownPages(help), std::vector<std::string>{"EditMode"});
}

TEST_F(PlayScreensTest, AnUnknownPageShowsNoneAndTheArrowsStartTheRingOver)
{
    // Must exist before the help opens, because the missing page is logged during the opening.
    testsupport::LogCapture log;
    ControllersScreen::setRequestedPage("SwimMode");
    ControllersScreen* help = openHelp();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(shownPages(help).empty());
    EXPECT_TRUE(log.contains("Control missing @"));

    // With no current page in the ring there is no neighbour to turn to, so the arrow leads to
    // EditMode.
    clickInPopup(help, "center/ArrowR");
    EXPECT_EQ(shownPages(help), std::vector<std::string>{"EditMode"});
}

} // namespace
