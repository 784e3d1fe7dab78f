/*
 * Sends clicks, keys, drags and wheel turns into a PlaySession at a limited rate, and builds the
 * longer steps of a playtest on top of them. Each input method first lets frames pass until the
 * session's pace has room for its changes, then books those changes at the current frame and sends
 * them. The free functions chain such inputs with waits on the game's state, from the intro
 * through the menu, a new world and the element picker to painting and taking over an entity. They
 * expect the screen the previous step left behind, and their gtest assertions end just the
 * function they stand in, so a caller has to check for a fatal failure itself.
 */
#include "PlayerPace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "PlaySteps.h"
#include "entities/Entity.h"
#include "gui/BasePopup.h"
#include "gui/campaign/DialogScreen.h"
#include "gui/gameplay/arcade/ControllersScreen.h"
#include "gui/gameplay/scene/Gameplay.h"
#include "gui/menu/MainMenu.h"
#include "gui/editor/ElementScreen.h"
#include "modes/GameMode.h"
#include "modes/tools/GameBoardTool.h"
#include "ui/UILayout.h"
#include "world/ParticleGrid.h"

namespace playtest {

using Key = cocos2d::EventKeyboard::KeyCode;

// ---------------------------------------------------------------- the pace

int Pace::recentChanges()
{
    return session.pace().recent(session.frameCount());
}

// Runs as many frames as the pace asks for before count more changes fit. It books nothing, so
// each caller follows it with note; without that, later inputs would not see these changes.
void Pace::roomFor(int count)
{
    session.frames(session.pace().framesBefore(session.frameCount(), count));
}

void Pace::note(int count)
{
    session.pace().note(session.frameCount(), count);
}

// Counts as two changes, the button going down and coming up. They are booked before the click is
// tried, so a click that returns false has used up its room too.
bool Pace::click(const cocos2d::Node* node)
{
    roomFor(2);
    note(2);
    return session.clickNode(node);
}

void Pace::clickAt(const cocos2d::Vec2& at)
{
    roomFor(2);
    note(2);
    session.click(at);
}

void Pace::tap(Key key)
{
    roomFor(2);
    note(2);
    session.key(key);
}

// One change, since the key stays down until release is called for it. Room for that second change
// is sought at the release, not here.
void Pace::press(Key key)
{
    roomFor(1);
    note(1);
    session.view()->injectKey(key, true);
}

void Pace::release(Key key)
{
    roomFor(1);
    note(1);
    session.view()->injectKey(key, false);
}

// The press and the release find room separately, because the frames between them may be many. If
// the pace makes the release wait, the button stays down longer than the given frames, and
// eachFrame isn't called during that wait.
void Pace::hold(const cocos2d::Vec2& at, int frames, const std::function<void()>& eachFrame)
{
    roomFor(1);
    session.moveTo(at);
    note(1);
    session.buttonDown(0);
    for (int frame = 0; frame < frames; ++frame) {
        session.frames(1);
        if (eachFrame) eachFrame();
    }
    roomFor(1);
    note(1);
    session.buttonUp(0);
    session.frames(1);
}

// Room for both changes is found before the button goes down, as the path can't be interrupted to
// wait. The second note comes after the drag, so the release is booked at the frame where the drag
// ended.
void Pace::drag(const std::vector<cocos2d::Vec2>& path)
{
    roomFor(2);
    note(1);
    session.drag(0, path);
    note(1);
}

void Pace::type(const std::string& text)
{
    for (char c : text) {
        roomFor(1);
        note(1);
        session.typeText(std::string(1, c));
    }
}

// Turns one notch at a time, each with its own room: -3 gives three turns of -1, and 0 does
// nothing.
void Pace::wheel(const cocos2d::Vec2& at, int notches)
{
    for (int i = 0; i < std::abs(notches); ++i) {
        roomFor(1);
        note(1);
        session.wheel(at, notches > 0 ? 1 : -1);
    }
}

// ---------------------------------------------------------------- steps at that pace

void reachTheMenuAtPace(PlaySession& session, Pace& pace)
{
    waitForTheIntroPicture(session);
    // A fatal failure inside the wait returns from that helper alone, so it has to be looked up
    // here to stop this step as well.
    if (::testing::Test::HasFatalFailure()) return;
    pace.react();
    session.screenshot("intro");
    pace.clickAt(cocos2d::Vec2(576.0f, 324.0f));
    ASSERT_TRUE(session.waitUntil([] { return runningMenu() && !runningMenu()->getIntroVideo(); }, 60))
        << "the intro did not end at a click";
}

// Clicks at most eight times, enough for four lines at two clicks each, and stops early once
// another popup or none is on top. It doesn't report a dialogue still open after that.
void readTheDialogues(PlaySession& session, Pace& pace)
{
    // A line is typed out first: a click shows it whole, the next goes on.
    for (int i = 0; i < 8 && dynamic_cast<DialogScreen*>(topPopup()) != nullptr; ++i) {
        pace.react();
        pace.clickAt(cocos2d::Vec2(576.0f, 324.0f));
        session.frames(25);
    }
}

// Returns null if no matching popup comes up within maxFrames. The predicate is never called with
// null, so it may use its argument unchecked.
BasePopup* waitForPopup(PlaySession& session, const std::function<bool(BasePopup*)>& is, int maxFrames)
{
    const auto onTop = [&is] { return topPopup() != nullptr && is(topPopup()); };
    return session.waitUntil(onTop, maxFrames) ? topPopup() : nullptr;
}

void closeTheHelpAtPace(PlaySession& session, Pace& pace)
{
    if (dynamic_cast<ControllersScreen*>(topPopup()) == nullptr) return;
    pace.react();
    pace.click(topPopup()->getControl("top_right/ButtonClose"));
    session.frames(30);
}

void createWorldAtPace(PlaySession& session, Pace& pace)
{
    MainMenu* menu = runningMenu();
    ASSERT_NE(menu, nullptr);
    pace.react();
    ASSERT_TRUE(pace.click(menu->getControl("center/ButtonCreate"))) << "no Create button to click";
    BasePopup* dialog = waitForPopup(
        session, [](BasePopup* popup) { return popup->getLoadedLayout() == "CreatePopUp"; }, 120);
    ASSERT_NE(dialog, nullptr) << "Create did not open the new-world dialog";
    session.frames(90); // the dim behind a popup fades in over a second and a half
    session.screenshot("create-dialog");
    ASSERT_TRUE(pace.click(dialog->getControl("center/MainPanel/ButtonCreate"))) << "no Create button in the dialog";
    ASSERT_TRUE(session.waitUntil([] { return Gameplay::getCurrent() != nullptr; }, 240))
        << "Create did not lead to the gameplay scene";
    session.frames(30);
    // The first visit's notices, each by its OK or close button.
    for (int i = 0; i < 4 && topPopup() != nullptr; ++i) {
        BasePopup* popup = topPopup();
        cocos2d::Node* ok = popup->getControl("center/MainPanel/ButtonOK");
        if (ok == nullptr) ok = popup->getControl("center/MainPanel/ButtonClose");
        if (ok == nullptr) ok = popup->getControl("top_right/ButtonClose");
        pace.react();
        if (!pace.click(ok)) pace.tap(Key::KEY_ESCAPE);
        session.frames(30);
    }
    ASSERT_EQ(topPopup(), nullptr) << "a popup stays over the editor";
    ASSERT_NE(currentMode(), nullptr);
    ASSERT_EQ(currentMode()->getModeId(), GameMode::CREATE);
}

namespace {

// Whether the middle of the node lies inside the scroll view's box as the window shows it.
bool showsInside(PlaySession& session, cocos2d::ui::ScrollView* view, cocos2d::Node* node)
{
    const cocos2d::Vec2 at = session.windowPointOf(node);
    // Two opposite corners of the view. The min and max below make the test independent of which
    // corner has the smaller window coordinates, and the 4 keeps the node's middle off the very
    // edge.
    const cocos2d::Vec2 a = session.windowPointOf(view, cocos2d::Vec2::ZERO);
    const cocos2d::Vec2 b = session.windowPointOf(view, cocos2d::Vec2(view->getContentSize()));
    return at.x > std::min(a.x, b.x) + 4.0f && at.x < std::max(a.x, b.x) - 4.0f && at.y > std::min(a.y, b.y) + 4.0f &&
           at.y < std::max(a.y, b.y) - 4.0f;
}

} // namespace

// Swipes up to twelve times and tells whether the node ended up in view; a node already there
// needs no swipe. Null for either pointer gives false, so callers can pass on a failed lookup or
// cast directly.
bool swipeIntoView(PlaySession& session, Pace& pace, cocos2d::ui::ScrollView* view, cocos2d::Node* node)
{
    if (view == nullptr || node == nullptr) return false;
    const bool across = view->getDirection() == cocos2d::ui::ScrollView::Direction::HORIZONTAL;
    for (int swipe = 0; swipe < 12 && !showsInside(session, view, node); ++swipe) {
        const cocos2d::Vec2 middle = session.windowPointOf(view);
        const cocos2d::Vec2 corner = session.windowPointOf(view, cocos2d::Vec2::ZERO);
        // Middle to corner is half the view, so this is two thirds of its full extent. For a view
        // 300 wide it is 150 * 4 / 3 = 200, and with sign -1 the path runs from 100 right of the
        // middle to 100 left of it in steps of 25, staying inside the view.
        const float length = (across ? std::abs(middle.x - corner.x) : std::abs(middle.y - corner.y)) * 4.0f / 3.0f;
        const cocos2d::Vec2 seen = session.windowPointOf(node);
        // The content follows the swipe: towards the node, the swipe goes the other way.
        const float sign = across ? (seen.x > middle.x ? -1.0f : 1.0f) : (seen.y > middle.y ? -1.0f : 1.0f);
        std::vector<cocos2d::Vec2> path;
        for (int step = 0; step <= 8; ++step) {
            const float along = sign * length * (float(step) / 8.0f - 0.5f);
            path.push_back(across ? cocos2d::Vec2(middle.x + along, middle.y)
                                  : cocos2d::Vec2(middle.x, middle.y + along));
        }
        pace.drag(path);
        // The view glides on a little after the swipe; then a look at where it stopped.
        session.frames(30);
        pace.react();
    }
    return showsInside(session, view, node);
}

// Opens the picker, selects the category and brings the element's card into view, but leaves the
// click on it to the caller. Any step that fails gives null, and the picker may then still be
// open.
cocos2d::Node* pickerCardAtPace(PlaySession& session, Pace& pace, const char* category, const char* element)
{
    Gameplay* gameplay = Gameplay::getCurrent();
    if (gameplay == nullptr) return nullptr;
    pace.react();
    if (!pace.click(gameplay->getControl("top/TopBar/Element"))) return nullptr;
    auto* picker = dynamic_cast<ElementScreen*>(waitForPopup(
        session, [](BasePopup* popup) { return dynamic_cast<ElementScreen*>(popup) != nullptr; }, 60));
    if (picker == nullptr) return nullptr;
    session.frames(30);
    // The tab is clicked only if another category is selected. An unknown category leaves tab
    // null, which swipeIntoView turns into a failure.
    if (ElementScreen::s_selectedCategory != category) {
        cocos2d::Node* tab = nullptr;
        for (cocos2d::Node* item : picker->getTabItems())
            if (item->getName() == category) tab = item->getChildByName("Button");
        auto* strip = dynamic_cast<cocos2d::ui::ScrollView*>(picker->getControl("top_left/ScrollCategories2"));
        if (!swipeIntoView(session, pace, strip, tab) || !pace.click(tab)) return nullptr;
        if (!session.waitUntil([category] { return ElementScreen::s_selectedCategory == category; }, 60))
            return nullptr;
        session.frames(10);
    }
    // An element's card has its button, an entity's card (a creature, a robot) another.
    cocos2d::Node* card = nullptr;
    for (cocos2d::Node* item : picker->getListItems()) {
        if (item->getName() != element) continue;
        card = item->getChildByName("ButtonElement");
        if (card == nullptr) card = item->getChildByName("ButtonGamingAsset");
    }
    // The card may lie past the cards in view.
    auto* list = dynamic_cast<cocos2d::ui::ScrollView*>(picker->getControl("top_left/ScrollElements"));
    if (card == nullptr || !swipeIntoView(session, pace, list, card)) return nullptr;
    pace.react();
    return card;
}

void pickElementAtPace(PlaySession& session, Pace& pace, const char* category, const char* element, const char* picture)
{
    cocos2d::Node* button = pickerCardAtPace(session, pace, category, element);
    ASSERT_NE(button, nullptr) << "the picker shows no " << element << " in " << category;
    // An empty name skips the picture; the pointer itself must not be null.
    if (*picture != '\0') {
        const Picture shown = session.screenshot(picture);
        EXPECT_GT(shown.distinctColours(), 40) << "the picker shows its tabs and element pictures";
    }
    ASSERT_TRUE(pace.click(button)) << "the card of " << element << " is hidden";
    ASSERT_TRUE(session.waitUntil([] { return topPopup() == nullptr; }, 60)) << "the picker stayed open";
    ASSERT_EQ(currentMode()->getTool()->getElement(), StringHash(element)) << "the brush paints " << element;
}

// The path has moves + 1 points with both ends included: from 2 to 6 in 4 moves gives 2, 3, 4, 5,
// 6. As moves is a divisor, it must be at least 1.
void strokeAlongRowAtPace(PlaySession& session, Pace& pace, float fromX, float toX, float y, int moves)
{
    Player player(session);
    std::vector<cocos2d::Vec2> path;
    for (int i = 0; i <= moves; ++i) path.push_back(player.cell(fromX + (toX - fromX) * float(i) / float(moves), y));
    pace.react();
    pace.drag(path);
}

void takeOverAtPace(PlaySession& session, Pace& pace, Entity* entity)
{
    ASSERT_NE(entity, nullptr);
    Player player(session);
    pace.react();
    // The point is worked out once, before the press, so the touch doesn't follow an entity that
    // moves away.
    pace.hold(player.cell(entity->getCenterX(), entity->getCenterY()), 45);
    ASSERT_TRUE(session.waitUntil([entity] { return controlling(entity); }, 30))
        << "the long touch did not take it over";
    session.frames(30);
    closeTheHelpAtPace(session, pace);
}

} // namespace playtest
