/*
 * Tests FocusMenu by itself, with no FocusManager: add() puts widgets under root, fill() hands
 * them and their bindings to setMap, and select, move and activate then work on the resulting
 * list. A move takes an axis and a sign: on axis 0, +1 is up; on axis 1, +1 is right; axis 2 steps
 * through the list and wraps at its ends. Widget and popup state come from fakes that SetUp
 * installs before a test and TearDown takes out again. The list is built by setMap, so fill() has
 * to follow the add() calls.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FakeWidgets.h"
#include "base/AutoreleasePool.h"
#include "gui/input/FocusMenu.h"
#include "support/LogCapture.h"

using fakes::FakeWidget;
using Kind = FocusWidgets::Kind;

namespace {

class FocusMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setFocusWidgets(&widgets);
        setNavigationHost(&host);
        root = new cocos2d::Node();
    }

    void TearDown() override
    {
        setFocusWidgets(nullptr);
        setNavigationHost(nullptr);
        root->release();
        // No frame ends in these tests: release what the highlight actions left in the pool.
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    }

    // A null parent means root. With bind false the widget is in the tree but has no binding, so
    // setMap leaves it out of the list.
    FakeWidget* add(const std::string& name, float x, float y, Kind kind = Kind::Button,
                    cocos2d::Node* parent = nullptr, bool bind = true)
    {
        auto* widget = new FakeWidget();
        widget->kind = kind;
        widget->setName(name);
        widget->setPosition(x, y);
        (parent != nullptr ? parent : root)->addChild(widget);
        // The parent holds the remaining reference, so removing the widget from its parent
        // destroys it.
        widget->release();
        if (bind) bindings[widget->handle()] = {[this, name] { pressed.push_back(name); }, nullptr};
        return widget;
    }

    // Calling it again rebuilds the list of the same menu, which keeps its id and its remembered
    // widget.
    void fill(cocos2d::ui::Widget* defaultFocus = nullptr) { menu.setMap(root, bindings, defaultFocus); }

    std::string focusedName() const
    {
        // This reads the name from the widget itself, so it must not be called while the focus is
        // on a destroyed widget.
        cocos2d::ui::Widget* focused = menu.getFocused();
        return focused != nullptr ? FakeWidget::from(focused)->getName() : "(none)";
    }

    std::vector<std::string> listNames() const
    {
        std::vector<std::string> names;
        for (const FocusButton& b : menu.getButtons()) names.push_back(FakeWidget::from(b.widget)->getName());
        return names;
    }

    fakes::FakeFocusWidgets widgets;
    fakes::FakeHost host;
    cocos2d::Node* root = nullptr;
    WidgetBindings bindings;
    std::vector<std::string> pressed;
    FocusMenu menu{"BaseScene:Test"};
};

TEST_F(FocusMenuTest, MenusTakeIncreasingIdsAndLogTheirLife)
{
    testsupport::LogCapture log;
    int first = 0;
    {
        FocusMenu a("a");
        FocusMenu b("b");
        // Kept in a variable because a is gone after this block.
        first = a.getId();
        EXPECT_EQ(b.getId(), first + 1);
        EXPECT_GE(first, 100);
    }
    FocusMenu c("c");
    // The two destroyed menus don't give their ids back.
    EXPECT_EQ(c.getId(), first + 2);
    // The fixture's own menu was created before the capture and isn't counted: a, b and c make
    // three, and c is still alive, so two were destroyed.
    EXPECT_EQ(log.count("FocusMenu::FocusMenu() - Created"), 3);
    EXPECT_EQ(log.count("FocusMenu::~FocusMenu() - Destroyed"), 2);
}

TEST_F(FocusMenuTest, ListRunsBottomToTopAndRightToLeftAndTabWalksReadingOrder)
{
    add("b10", 10, 100);
    add("b50", 50, 100);
    add("b90", 90, 100);
    add("top", 0, 300);
    add("unbound", 5, 5, Kind::Button, nullptr, false);
    testsupport::LogCapture log;
    fill();
    // Sorted by rising y, then by falling x within a row: the row at y 100 gives 90, 50, 10, and
    // the button at y 300 comes last. "unbound" is missing.
    EXPECT_EQ(listNames(), (std::vector<std::string>{"b90", "b50", "b10", "top"}));
    EXPECT_EQ(log.count("FocusMenu::setMap() ID = " + std::to_string(menu.getId()) + ", Map size = 4"), 1);

    menu.select(menu.getButtons()[2].widget); // b10
    std::vector<std::string> visited;
    for (int i = 0; i < 4; ++i) {
        menu.move(2, -1.0f);
        visited.push_back(focusedName());
    }
    // Going backwards from index 2 visits 1, 0, then wraps to 3 and returns to 2. Because rows are
    // stored right to left, this reads from left to right.
    EXPECT_EQ(visited, (std::vector<std::string>{"b50", "b90", "top", "b10"}));
    menu.move(2, 1.0f);
    EXPECT_EQ(focusedName(), "top");
}

struct SpatialCase {
    const char* name;
    int axis;
    float direction;
    // Positions as x, y; the start button is at (0, 0), so they are also the offsets that get
    // scored.
    std::vector<std::pair<float, float>> candidates;
    const char* expected; // "c<index>" or "start"
};

// Moves from a button at (0, 0) score every other button: forward distance plus
// 2x (vertical moves) or 10x (horizontal moves) the lateral distance; the lowest
// wins, ties go to the earlier list entry, and nothing less than 1 ahead counts.
TEST_F(FocusMenuTest, ArrowsChooseTheBestScoredButton)
{
    // Worked scores: right, (100, 0) is 100 and (30, 40) is 30 + 10 * 40 = 430. Up, (0, 100) is
    // 100 and (20, 50) is 50 + 2 * 20 = 90. In the tie, (30, 40) is 40 + 2 * 30 = 100 as well, and
    // its lower y puts it earlier in the list.
    const std::vector<SpatialCase> cases = {
        {"right prefers the straight neighbour", 1, 1.0f, {{100, 0}, {30, 40}}, "c0"},
        {"right weighs the vertical offset ten times", 1, 1.0f, {{100, 0}, {50, 20}}, "c0"},
        {"up weighs the horizontal offset twice", 0, 1.0f, {{0, 100}, {20, 50}}, "c1"},
        {"up tie goes to the lower, earlier entry", 0, 1.0f, {{0, 100}, {30, 40}}, "c1"},
        {"half a unit ahead is never chosen", 1, 1.0f, {{0.5f, 0}}, "start"},
        {"exactly one unit ahead counts", 1, 1.0f, {{1, 0}}, "c0"},
        {"left ignores buttons to the right", 1, -1.0f, {{50, 0}, {-200, 30}}, "c1"},
        {"down picks the nearest below", 0, -1.0f, {{0, -300}, {10, -100}, {0, 50}}, "c1"},
    };
    for (const SpatialCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Tree and bindings are emptied together, since a binding left behind would point to a
        // destroyed widget. The menu's old list is replaced by fill() before it is used again.
        root->removeAllChildren();
        bindings.clear();
        FakeWidget* start = add("start", 0, 0);
        for (size_t i = 0; i < c.candidates.size(); ++i)
            add("c" + std::to_string(i), c.candidates[i].first, c.candidates[i].second);
        fill();
        menu.select(start->handle());
        menu.move(c.axis, c.direction);
        EXPECT_EQ(focusedName(), c.expected);
    }
}

TEST_F(FocusMenuTest, HiddenDisabledAndUntouchableButtonsAreSkipped)
{
    FakeWidget* start = add("start", 0, 0);
    add("disabled", 10, 0)->enabled = false;
    add("untouchable", 20, 0)->touchEnabled = false;
    auto* hiddenParent = new cocos2d::Node();
    root->addChild(hiddenParent);
    hiddenParent->release();
    add("inHiddenParent", 30, 0, Kind::Button, hiddenParent);
    add("target", 100, 0);
    fill();
    // Disabled and untouchable widgets are listed all the same; they are passed over when the
    // focus moves. The hidden parent is still visible at this point.
    EXPECT_EQ(menu.getButtonCount(), 5u);

    // A widget under a hidden parent is not even listed.
    hiddenParent->setVisible(false);
    fill();
    EXPECT_EQ(menu.getButtonCount(), 4u);
    menu.select(start->handle());
    menu.move(1, 1.0f);
    EXPECT_EQ(focusedName(), "target");
    // The list is target, untouchable, disabled, start, so one step passes over two entries.
    menu.move(2, 1.0f); // forward in the list, past the disabled ones
    EXPECT_EQ(focusedName(), "start");
}

TEST_F(FocusMenuTest, ArrowsWithOneEntryOrNothingFocused)
{
    FakeWidget* only = add("only", 0, 0);
    fill();
    menu.select(only->handle());
    menu.move(1, 1.0f);
    EXPECT_EQ(focusedName(), "only");

    add("other", 100, 0);
    fill();
    // Drops the focus but keeps the widget as the remembered one.
    menu.clearHighlight();
    EXPECT_EQ(menu.getRemembered(), only->handle());
    menu.move(1, 1.0f); // first arrow only resumes at the remembered button
    EXPECT_EQ(focusedName(), "only");
    menu.move(1, 1.0f);
    EXPECT_EQ(focusedName(), "other");
}

TEST_F(FocusMenuTest, DefaultButtonIsTheTopLeftMost)
{
    add("a", 300, 600);
    add("b", 10, 400);
    add("c", 10, 500);
    fill();
    menu.selectDefault();
    // "a" is higher but far to the right, and "b" is just as far left but lower.
    EXPECT_EQ(focusedName(), "c");

    // Without focus the first arrow also picks it.
    menu.clearHighlight();
    // A second menu is needed because the first one now remembers "c" and would resume there,
    // which says nothing about the default.
    FocusMenu fresh("fresh");
    fresh.setMap(root, bindings, nullptr);
    fresh.move(0, 1.0f);
    // Stops the test here on null, before the next line reads the widget.
    ASSERT_NE(fresh.getFocused(), nullptr);
    EXPECT_EQ(FakeWidget::from(fresh.getFocused())->getName(), "c");
}

TEST_F(FocusMenuTest, DefaultFocusWidgetAndSelectByName)
{
    FakeWidget* b = add("ButtonOK", 200, 0);
    add("ButtonCancel", 0, 0);
    fill(b->handle());
    // The widget passed to setMap is remembered at once, before anything is selected. Without it
    // the default would be ButtonCancel, which is further left.
    EXPECT_EQ(menu.getRemembered(), b->handle());
    menu.selectRememberedOrDefault();
    EXPECT_EQ(focusedName(), "ButtonOK");

    menu.selectButtonByName("ButtonCancel");
    EXPECT_EQ(focusedName(), "ButtonCancel");

    // The first menu already has a focus, so a new one shows that an unknown name selects nothing,
    // not even the default.
    FocusMenu popup("Popup");
    popup.setMap(root, bindings, nullptr);
    popup.selectButtonByName("NoSuchButton");
    EXPECT_EQ(popup.getFocused(), nullptr);
}

TEST_F(FocusMenuTest, SlidersKeepLeftAndRightForThemselves)
{
    FakeWidget* slider = add("slider", 0, 0, Kind::Slider);
    add("right", 100, 0);
    add("above", 0, 100);
    fill();
    menu.select(slider->handle());
    menu.move(1, 1.0f);
    // "right" lies straight ahead, yet the focus stays, because left and right are left to the
    // slider's value. Up and down still leave it.
    EXPECT_EQ(focusedName(), "slider");
    menu.move(0, 1.0f);
    EXPECT_EQ(focusedName(), "above");
}

TEST_F(FocusMenuTest, OverrideTableRedirectsOrBlocksMoves)
{
    // Each record holds a start name, axis, direction and target name, and a null start name ends
    // the table. It is static so that it outlives the menu, which belongs to the fixture and is
    // destroyed after the test body.
    static const FocusNavigationRule rules[] = {
        {"start", 1, 1.0f, "missing"}, // no such entry: the next record is tried
        {"start", 1, 1.0f, "far"},
        {"start", 0, 1.0f, nullptr}, // blocked
        {nullptr, 0, 0.0f, nullptr},
    };
    FakeWidget* start = add("start", 0, 0);
    FakeWidget* near = add("near", 50, 0);
    add("far", 500, 0);
    add("up", 0, 50);
    fill();
    menu.setNavigationOverrides(rules);

    menu.select(start->handle());
    menu.move(1, 1.0f);
    // By score "near" would win with 50 against 500, so the record comes before the scoring.
    EXPECT_EQ(focusedName(), "far");
    menu.select(start->handle());
    menu.move(0, 1.0f);
    // "up" is straight above, but a record with a null target blocks the move.
    EXPECT_EQ(focusedName(), "start");
    menu.move(1, -1.0f); // no record: the normal rules (nothing to the left)
    EXPECT_EQ(focusedName(), "start");
    menu.move(0, -1.0f);
    EXPECT_EQ(focusedName(), "start");
    menu.addNavigationLink(start->handle(), 0, 1.0f, nullptr); // has no effect
    menu.select(near->handle());
    // The records name "start", so "near" follows the normal rules: "up" is the one button above
    // it, at 50 + 2 * 50 = 150.
    menu.move(0, 1.0f);
    EXPECT_EQ(focusedName(), "up");
}

TEST_F(FocusMenuTest, SelectHighlightsAndTellsTheTopPopup)
{
    FakeWidget* button = add("button", 0, 0);
    auto* box = new cocos2d::Node();
    root->addChild(box);
    box->release();
    FakeWidget* field = add("field", 100, 0, Kind::TextField, box);
    fill();

    menu.select(button->handle());
    EXPECT_EQ(menu.getHighlightNode(), button);
    EXPECT_GT(button->getNumberOfRunningActions(), 0);
    EXPECT_TRUE(host.focusChanges.empty()); // no popup open

    host.popups = 1;
    menu.select(field->handle());
    // Just the second selection is here: a focus set before the popup opened isn't reported later.
    EXPECT_EQ(host.focusChanges, (std::vector<cocos2d::ui::Widget*>{field->handle()}));
    // A text field's parent carries the highlight; the old one is back to white.
    EXPECT_EQ(menu.getHighlightNode(), box);
    EXPECT_EQ(button->getNumberOfRunningActions(), 0);
    EXPECT_EQ(button->getColor(), cocos2d::Color3B(255, 255, 255));

    menu.clearHighlight();
    EXPECT_EQ(menu.getFocused(), nullptr);
    EXPECT_EQ(menu.getHighlightNode(), nullptr);
    EXPECT_EQ(box->getNumberOfRunningActions(), 0);
    EXPECT_EQ(menu.getRemembered(), field->handle());
}

TEST_F(FocusMenuTest, ActivateCallsTheCallbackOfAVisibleFocusedEntry)
{
    FakeWidget* a = add("a", 0, 0);
    add("b", 100, 0);
    fill();
    menu.activate(false); // nothing focused
    EXPECT_TRUE(pressed.empty());
    menu.select(a->handle());
    menu.activate(false);
    EXPECT_EQ(pressed, (std::vector<std::string>{"a"}));
    // Hidden after fill(), so it is still listed and focused; visibility is checked at the moment
    // of activation.
    a->setVisible(false);
    menu.activate(true);
    EXPECT_EQ(pressed.size(), 1u);
}

// A widget that leaves the screen while focused is never looked at again.
TEST_F(FocusMenuTest, FocusedWidgetRemovedFromTheScreen)
{
    FakeWidget* a = add("a", 0, 0);
    add("b", 100, 0);
    fill();
    menu.select(a->handle());
    a->removeFromParent(); // destroyed: its entry stays in the list until the next fill
    testsupport::LogCapture log;
    // The menu still holds the old pointer, so it has to look it up before using it. The failed
    // lookup logs the message and no move happens.
    menu.move(1, 1.0f);
    EXPECT_EQ(log.count("Cant Find button in list!"), 1);
    menu.activate(false);
    EXPECT_TRUE(pressed.empty());
    // The stale entry is still in the list, but the lookup doesn't accept it once its widget is
    // gone.
    EXPECT_EQ(menu.indexOf(menu.getFocused()), -1);
    menu.clearHighlight();
    EXPECT_EQ(menu.getFocused(), nullptr);

    menu.selectDefault();
    EXPECT_EQ(log.count("cannot find button 1"), 1);
    // The list is b, a. As the leftmost button "a" would have been the default, but its stale
    // entry is passed over.
    EXPECT_EQ(focusedName(), "b");
}

TEST_F(FocusMenuTest, PointOverWidgetUsesVisibleEnabledShownWidgets)
{
    FakeWidget* a = add("a", 0, 0);
    a->setContentSize(cocos2d::Size(50, 20));
    fill();
    EXPECT_TRUE(menu.isPointOverWidget(cocos2d::Vec2(10, 10)));
    EXPECT_FALSE(menu.isPointOverWidget(cocos2d::Vec2(60, 10)));
    // There is no new fill(), so the state is read from the widget on each call and not from the
    // list.
    a->enabled = false;
    EXPECT_FALSE(menu.isPointOverWidget(cocos2d::Vec2(10, 10)));
}

TEST_F(FocusMenuTest, FocusedWidgetIsScrolledIntoView)
{
    auto* scroll = new FakeWidget();
    scroll->kind = Kind::ScrollView;
    root->addChild(scroll);
    scroll->release();
    auto* inner = new cocos2d::Node();
    scroll->addChild(inner);
    inner->release();
    scroll->scrollInfo.direction = FocusWidgets::ScrollDirection::Vertical;
    scroll->scrollInfo.position = cocos2d::Vec2(0, 100);
    scroll->scrollInfo.visibleSize = cocos2d::Size(200, 200);
    scroll->scrollInfo.innerPosition = cocos2d::Vec2(0, -300);
    scroll->scrollInfo.innerSize = cocos2d::Size(200, 500);
    // The real node has to match scrollInfo.innerPosition, because the buttons below are placed
    // through the node tree while the scroll range comes from scrollInfo: 500 - 200 = 300 units.
    inner->setPosition(0, -300);

    FakeWidget* low = add("low", 0, 350, Kind::Button, inner); // offset y 50: below the view
    low->setContentSize(cocos2d::Size(20, 20));
    FakeWidget* inside = add("inside", 0, 450, Kind::Button, inner); // offset y 150: visible
    inside->setContentSize(cocos2d::Size(20, 20));
    FakeWidget* high = add("high", 0, 700, Kind::Button, inner); // offset y 400: above
    high->setContentSize(cocos2d::Size(20, 20));
    fill();

    menu.select(inside->handle());
    EXPECT_TRUE(scroll->scrolls.empty());

    // Below: y = 100 - (50 + 10) + (-300) = -260, percent = 100 - 260 / 300 * 100.
    menu.select(low->handle());
    ASSERT_EQ(scroll->scrolls.size(), 1u);
    // first is true for a vertical scroll and second is the percentage, here about 13.3.
    EXPECT_TRUE(scroll->scrolls[0].first);
    EXPECT_NEAR(scroll->scrolls[0].second, 100.0f - 260.0f * 100.0f / 300.0f, 1e-3);

    // Above: d = 420 - 300 = 120, y = -300 - 240 = -540, percent = 100 - 180 = -80 < 20/300*100 -> 0.
    menu.select(high->handle());
    // The fake records the scroll but doesn't move its content, so this result again starts from
    // the inner position -300.
    ASSERT_EQ(scroll->scrolls.size(), 2u);
    EXPECT_EQ(scroll->scrolls[1].second, 0.0f);

    scroll->scrollInfo.direction = FocusWidgets::ScrollDirection::Both;
    menu.select(low->handle());
    // "low" is still outside the view, but a view that scrolls both ways is left where it is, so
    // no third scroll is recorded.
    EXPECT_EQ(scroll->scrolls.size(), 2u);
}

} // namespace
