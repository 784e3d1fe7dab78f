/*
 * Sends key events and frame updates to the shared FocusManager and checks which button has the
 * focus, which callbacks run and what reaches the fakes. A Screen's first updateButtonList call
 * stores a menu id in Screen::id and puts its menu on the manager's stack, and keys then work on
 * the current menu. Results are read from Screen::pressed for button callbacks, from host for
 * navigation calls and gameplay actions, and from injector for mouse input. The manager outlives
 * each test, so TearDown has to undo held keys, open menus and keyboard mode before it detaches
 * the fakes.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FakeWidgets.h"
#include "base/AutoreleasePool.h"
#include "gui/input/FocusManager.h"
#include "support/LogCapture.h"

using fakes::FakeWidget;
using Kind = FocusWidgets::Kind;
using Action = NavigationHost::GameplayAction;
using K = FocusManager::Key;

namespace {

// One fake screen: a root with bound widgets.
struct Screen {
    // The new node starts with one reference, which the Screen holds until its destructor releases
    // it. The parameter hides the member of the same name, so std::move takes from the parameter.
    explicit Screen(std::string name) : name(std::move(name)) { root = new cocos2d::Node(); }
    ~Screen() { root->release(); }

    FakeWidget* add(const std::string& widgetName, float x, float y, Kind kind = Kind::Button)
    {
        auto* widget = new FakeWidget();
        widget->kind = kind;
        widget->setName(widgetName);
        widget->setPosition(x, y);
        root->addChild(widget);
        // addChild took its own reference, so dropping the one from new leaves the root as owner.
        // The returned pointer stays valid while the widget is in the tree.
        widget->release();
        // The callback captures this, so a Screen must stay at its address and outlive the menu
        // that can call it.
        bindings[widget->handle()] = {[this, widgetName] { pressed.push_back(widgetName); }, nullptr};
        return widget;
    }

    std::string name;
    cocos2d::Node* root;
    WidgetBindings bindings;
    std::vector<std::string> pressed;
    // Zero until the first open; updateButtonList takes it by reference and writes the new menu's
    // id. Closing leaves the value alone, so a test can still look up the old id.
    int id = 0;
};

class FocusManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setFocusWidgets(&widgets);
        setNavigationHost(&host);
        InputInjector::set(&injector);
        // The scene is filled but not opened, so a test can add widgets first or send keys while
        // there is no menu.
        scene.add("play", 0, 0);
        scene.add("options", 100, 0);
    }

    void TearDown() override
    {
        // Let go of every key that leaves state behind, while a menu still takes keys.
        host = fakes::FakeHost();
        // An edited text field swallows other keys, so editing has to end before the releases
        // below can take effect.
        focus->setEditingTextField(nullptr);
        for (int key : {K::KeyA, K::KeyD, K::KeyW, K::KeyS, K::KeyCtrl, K::KeyLeft, K::KeyRight})
            focus->onKeyEvent(key, false, false);
        // Pops directly because close() erases from opened, which would invalidate this loop's
        // iterator.
        for (Screen* s : opened) focus->popButtonList(s->id, s->name);
        focus->setKeyboardMode(0);
        setFocusWidgets(nullptr);
        setNavigationHost(nullptr);
        InputInjector::set(nullptr);
        // No frame ends in these tests: release what the highlight actions left in the pool.
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    }

    void open(Screen& s, cocos2d::ui::Widget* defaultFocus = nullptr)
    {
        // Has to run before updateButtonList, which replaces the 0. A refill arrives with its id
        // already set and so isn't listed a second time.
        if (s.id == 0) opened.push_back(&s);
        focus->updateButtonList(s.id, s.root, s.bindings, defaultFocus, s.name);
    }

    void close(Screen& s)
    {
        focus->popButtonList(s.id, s.name);
        opened.erase(std::remove(opened.begin(), opened.end(), &s), opened.end());
    }

    void press(int key, bool synthesized = false) { focus->onKeyEvent(key, true, synthesized); }
    void release(int key, bool synthesized = false) { focus->onKeyEvent(key, false, synthesized); }
    void stroke(int key, bool synthesized = false)
    {
        press(key, synthesized);
        release(key, synthesized);
    }

    std::string focusedName() const
    {
        FocusMenu* menu = focus->getCurrentMenu();
        // Having no menu and having no focus give the same text; tests that need the difference
        // check getCurrentMenu().
        if (menu == nullptr || menu->getFocused() == nullptr) return "(none)";
        return FakeWidget::from(menu->getFocused())->getName();
    }

    FocusManager* focus = FocusManager::getInstance();
    fakes::FakeFocusWidgets widgets;
    fakes::FakeHost host;
    fakes::RecordingInjector injector;
    Screen scene{"BaseScene:MainMenu"};
    // Holds the screens that TearDown still has to pop. It stores bare pointers, so a Screen local
    // to a test must be closed before the test body ends.
    std::vector<Screen*> opened;
};

TEST_F(FocusManagerTest, PopupMenuTakesTheKeysUntilItCloses)
{
    open(scene);
    Screen popup("SettingsScreen");
    popup.add("ok", 0, 0);
    popup.add("cancel", 100, 0);
    open(popup);
    EXPECT_EQ(focus->getStackSize(), 2u);
    EXPECT_EQ(focus->getCurrentMenu(), focus->findMenu(popup.id));
    EXPECT_NE(popup.id, scene.id);

    press(K::KeyRight); // nothing focused: selects the default button first
    EXPECT_EQ(focusedName(), "ok");
    press(K::KeyRight);
    EXPECT_EQ(focusedName(), "cancel");
    // "cancel" is the rightmost button, and an arrow doesn't wrap around to "ok".
    press(K::KeyRight);
    EXPECT_EQ(focusedName(), "cancel");

    // Created just before the close, so the counts below leave out messages from opening the two
    // menus.
    testsupport::LogCapture log;
    close(popup);
    EXPECT_EQ(focus->getCurrentMenu(), focus->findMenu(scene.id));
    EXPECT_EQ(focus->findMenu(popup.id), nullptr);
    EXPECT_EQ(focusedName(), "(none)"); // not in keyboard mode: no highlight
    EXPECT_EQ(log.count("FocusManager : deleted button list " + std::to_string(popup.id)), 1);
    EXPECT_EQ(log.count("FocusManager : now using buttonList ID = " + std::to_string(scene.id)), 1);
}

TEST_F(FocusManagerTest, KeyboardModeShowsTheHighlightAtOnceExceptOnTheGameplayScene)
{
    for (const char* sceneName : {"BaseScene:MainMenu", "BaseScene:Gameplay"}) {
        SCOPED_TRACE(sceneName);
        Screen base(sceneName);
        base.add("left", 0, 0);
        base.add("right", 100, 0);
        open(base);
        Screen popup("AlertOk");
        popup.add("ButtonOK", 0, 0);
        open(popup);
        // Enter needs a focused button here. Without this arrow it would click the mouse instead
        // and keyboard mode would stay 0.
        press(K::KeyDown);
        stroke(K::KeyEnter); // presses the focused button: keyboard mode
        EXPECT_EQ(popup.pressed, (std::vector<std::string>{"ButtonOK"}));
        EXPECT_EQ(focus->getKeyboardMode(), 1);
        close(popup);
        // The scene's name decides this: "BaseScene:MainMenu" gives "left" at once,
        // "BaseScene:Gameplay" gives no highlight.
        EXPECT_EQ(focusedName(), std::string(sceneName) == "BaseScene:Gameplay" ? "(none)" : "left");

        // A refill in keyboard mode also shows the remembered or default button.
        focus->clearHighlight();
        // The id is already set, so this refills the same menu. The highlight was cleared first,
        // since on the main menu "left" was already showing and would have passed the check by
        // itself.
        open(base);
        EXPECT_EQ(focusedName(), "left");
        close(base);
        // The second scene name starts outside keyboard mode too, so its check for mode 1 again
        // depends on Enter.
        focus->setKeyboardMode(0);
    }
}

// A popup's button that closes the popup removes the very menu that is pressing it.
TEST_F(FocusManagerTest, ButtonThatClosesItsOwnPopup)
{
    open(scene);
    Screen popup("AlertOk");
    FakeWidget* ok = popup.add("ButtonOK", 0, 0);
    // Replaces the recording callback from add() before open() passes the bindings on.
    popup.bindings[ok->handle()].callback = [this, &popup] { close(popup); };
    open(popup);
    // Opening outside keyboard mode highlights nothing, so the button is selected by hand to give
    // Enter a target.
    focus->findMenu(popup.id)->selectButtonByName("ButtonOK");
    stroke(K::KeyEnter);
    EXPECT_EQ(focus->getStackSize(), 1u);
    EXPECT_EQ(focus->getCurrentMenu(), focus->findMenu(scene.id));
    EXPECT_EQ(focusedName(), "play"); // keyboard mode: the scene shows its default button at once
}

TEST_F(FocusManagerTest, EnterWithoutFocusClicksAtTheCursor)
{
    open(scene);
    press(K::KeyEnter);
    release(K::KeyEnter);
    // With no highlighted button Enter becomes a mouse button down and up, and unlike a press on a
    // focused button it doesn't switch keyboard mode on.
    EXPECT_EQ(injector.mouse, (std::vector<std::string>{"down", "up"}));
    EXPECT_TRUE(scene.pressed.empty());
    EXPECT_EQ(focus->getKeyboardMode(), 0);
}

TEST_F(FocusManagerTest, TabWalksReadingOrderAndEnterPressesOnRelease)
{
    // Y grows upwards, so this button forms a second row and comes after "play" and "options".
    scene.add("second", 0, -100);
    open(scene);
    press(K::KeyTab); // Tab acts on release
    EXPECT_EQ(focusedName(), "(none)");
    release(K::KeyTab);
    // With nothing focused the first Tab selects the default button rather than stepping past it
    // to "options".
    EXPECT_EQ(focusedName(), "play");
    stroke(K::KeyTab);
    EXPECT_EQ(focusedName(), "options");
    stroke(K::KeyTab);
    EXPECT_EQ(focusedName(), "second");
    press(K::KeyEnter);
    EXPECT_TRUE(scene.pressed.empty());
    release(K::KeyEnter);
    EXPECT_EQ(scene.pressed, (std::vector<std::string>{"second"}));
    EXPECT_TRUE(injector.mouse.empty());
}

TEST_F(FocusManagerTest, HeldArrowMovesAFocusedSliderEveryFrame)
{
    FakeWidget* slider = scene.add("volume", 0, -100, Kind::Slider);
    slider->percent = 50;
    open(scene);
    focus->findMenu(scene.id)->select(slider->handle());

    // The manager is shared between tests, so the timer may not be zero here and is compared with
    // its own earlier value.
    const float holdBefore = focus->getHoldTimer();
    press(K::KeyRight);
    EXPECT_EQ(focusedName(), "volume");
    // Each frame with the arrow held adds 1 and sends one percent event: 50, 51, 52, 53.
    for (int frame = 0; frame < 3; ++frame) focus->update(1.0f / 60.0f);
    EXPECT_EQ(slider->percent, 53);
    EXPECT_EQ(slider->percentEvents, 3);
    EXPECT_EQ(focus->getHoldTimer(), holdBefore); // timers stand still meanwhile
    press(K::KeyLeft);                            // both held: left wins
    focus->update(1.0f / 60.0f);
    EXPECT_EQ(slider->percent, 52);
    release(K::KeyLeft);
    release(K::KeyRight);
    // No arrow is held now, so the slider keeps its 52 and the hold timer runs again.
    focus->update(1.0f / 60.0f);
    EXPECT_EQ(slider->percent, 52);
    EXPECT_GT(focus->getHoldTimer(), holdBefore);

    // On a button the right arrow moves the focus once per press.
    focus->findMenu(scene.id)->select(static_cast<FakeWidget*>(scene.root->getChildByName("play"))->handle());
    const std::string before = focusedName();
    press(K::KeyRight);
    const std::string after = focusedName();
    // The key is still down, yet two short frames cause no repeat. TearDown releases it.
    focus->update(1.0f / 60.0f);
    focus->update(1.0f / 60.0f);
    EXPECT_EQ(before, "play");
    EXPECT_EQ(after, "options");
    EXPECT_EQ(focusedName(), "options");
}

TEST_F(FocusManagerTest, WasdPansTheGameplayCameraOnlyWithoutPopups)
{
    open(scene);
    host.gameplay = true;
    press(K::KeyW);
    focus->update(0.016f);
    focus->update(0.016f);
    press(K::KeyA);
    focus->update(0.016f);
    host.popups = 1;
    focus->update(0.016f);
    // The popup stops the pan calls but not the key state, so panning can go on once the popup has
    // closed.
    EXPECT_EQ(FocusManager::cameraPanY, 1.0f); // the axis stays set under a popup
    host.popups = 0;
    release(K::KeyW);
    release(K::KeyA);
    // Releasing both keys brought the axes back to zero, and a frame with zero axes makes no pan
    // call.
    focus->update(0.016f);
    press(K::KeyS);
    press(K::KeyD);
    focus->update(0.016f);
    // Six frames give four calls: W twice, W with A once, none under the popup, none with the keys
    // up, then S with D once.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"pan 0,1", "pan 0,1", "pan -1,1", "pan 1,-1"}));
}

TEST_F(FocusManagerTest, PlusAndMinusGiveAWheelStepOnPressAndOnRelease)
{
    open(scene);
    stroke(K::KeyPlus);
    stroke(K::KeyPadMinus);
    press(K::KeyPadPlus);
    // A release without a press before it still gives a step, so the two halves of a stroke are
    // independent.
    release(K::KeyMinus);
    EXPECT_EQ(injector.mouse, (std::vector<std::string>{"wheel 120", "wheel 120", "wheel -120", "wheel -120",
                                                        "wheel 120", "wheel -120"}));
}

// One row of the hotkey table: a stroke of key, with Ctrl held around it if ctrl is set, and the
// complete list of actions it must give.
struct HotkeyCase {
    int key;
    bool ctrl;
    std::vector<Action> whenAllowed;
    // Used for story mode and for an open popup alike, so a key that behaved differently in the
    // two would need another column.
    std::vector<Action> whenStoryOrPopup;
};

TEST_F(FocusManagerTest, GameplayHotkeys)
{
    // One stroke of P gives two Play actions, while the other keys give at most one. O changes
    // meaning with Ctrl, and Z does nothing without it.
    const std::vector<HotkeyCase> cases = {
        {K::KeyP, false, {Action::Play, Action::Play}, {Action::Play, Action::Play}},
        {K::KeyE, false, {Action::Eraser}, {}},
        {K::KeyF, false, {Action::ToolMenu}, {}},
        {K::KeyQ, false, {Action::ElementMenu}, {}},
        {K::KeyT, false, {Action::PauseButton}, {}},
        {K::KeyX, false, {Action::WorldMenu}, {}},
        {K::KeyM, false, {Action::ToggleNavigationMap}, {}},
        {K::KeyI, false, {Action::QuickBarPrevious}, {Action::QuickBarPrevious}},
        {K::KeyO, false, {Action::QuickBarNext}, {Action::QuickBarNext}},
        {K::KeyO, true, {Action::OptionsMenu}, {}},
        {K::KeyZ, true, {Action::Undo}, {}},
        {K::KeyZ, false, {}, {}},
    };
    open(scene);
    // 0 is plain gameplay, 1 is story mode and 2 is gameplay with one popup open.
    for (int situation = 0; situation < 3; ++situation) {
        host.gameplay = true;
        host.storyMode = situation == 1;
        host.popups = situation == 2 ? 1 : 0;
        for (const HotkeyCase& c : cases) {
            SCOPED_TRACE("situation " + std::to_string(situation) + ", key " + std::to_string(c.key) +
                         (c.ctrl ? " with Ctrl" : ""));
            host.actions.clear();
            if (c.ctrl) press(K::KeyCtrl);
            stroke(c.key);
            // Ctrl left down would leak into the next row: the last one, plain Z, would then give
            // Undo instead of nothing.
            if (c.ctrl) release(K::KeyCtrl);
            EXPECT_EQ(host.actions, situation == 0 ? c.whenAllowed : c.whenStoryOrPopup);
        }
    }

    // Off the gameplay scene the hotkeys do nothing; a play-only world has no world menu.
    host = fakes::FakeHost();
    for (const HotkeyCase& c : cases) stroke(c.key);
    EXPECT_TRUE(host.actions.empty());
    host.gameplay = true;
    host.playOnly = true;
    // X gave WorldMenu in plain gameplay above, so the empty list here comes from playOnly.
    stroke(K::KeyX);
    EXPECT_TRUE(host.actions.empty());
}

TEST_F(FocusManagerTest, EditedTextFieldTakesEverythingButTheReleaseOfEnter)
{
    FakeWidget* field = scene.add("name", 0, -100, Kind::TextField);
    open(scene);
    focus->findMenu(scene.id)->select(field->handle());
    // Gameplay is on so that E would give Eraser if the text field let it through.
    host.gameplay = true;
    focus->setEditingTextField(field->handle());
    EXPECT_EQ(focusedName(), "(none)"); // its highlight is cleared

    // Each of these keys has an effect elsewhere in these tests: moving the focus, an action, a
    // wheel step or going back.
    for (int key : {K::KeyRight, K::KeyTab, K::KeyE, K::KeyPlus, K::KeyEscape}) stroke(key);
    press(K::KeyEnter);
    EXPECT_EQ(widgets.endedEditing, 0);
    EXPECT_TRUE(host.actions.empty());
    EXPECT_TRUE(host.calls.empty());
    EXPECT_TRUE(injector.mouse.empty());
    EXPECT_EQ(focusedName(), "(none)");

    release(K::KeyEnter);
    EXPECT_EQ(widgets.endedEditing, 1);
    // The release that ends editing is used up by it and doesn't also press a button.
    EXPECT_TRUE(scene.pressed.empty());
}

TEST_F(FocusManagerTest, KeysAreIgnoredWithoutMenuDuringVideoAndOnTheLoadingScreen)
{
    stroke(K::KeyEnter); // no menu at all
    open(scene);
    host.video = true;
    stroke(K::KeyEnter);
    host.video = false;
    // With a popup open Escape means "back", as the last stroke shows, so the silence before it is
    // due to the loading screen.
    host.popups = 1;
    host.loadingScreen = true;
    stroke(K::KeyEnter);
    stroke(K::KeyEscape);
    EXPECT_TRUE(injector.mouse.empty());
    EXPECT_TRUE(host.calls.empty());

    host.loadingScreen = false;
    stroke(K::KeyEscape);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"back"}));
}

TEST_F(FocusManagerTest, ControllerHelpScreenPagesAndCloses)
{
    open(scene);
    host.popups = 1;
    host.controllersScreen = true;
    for (int key : {K::KeyLeft, K::KeyRight, K::KeyEnter, K::KeyEscape, K::KeyTab}) stroke(key);
    // Five strokes give four calls: the arrows turn pages, Enter and Escape both go back, and Tab
    // does nothing.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"previousPage", "nextPage", "back", "back"}));
    EXPECT_TRUE(injector.mouse.empty());
    EXPECT_EQ(focusedName(), "(none)");
}

TEST_F(FocusManagerTest, BadIdsAreLoggedAndIgnored)
{
    testsupport::LogCapture log;
    Screen empty("Empty");
    // Called directly, as open() would put this Screen into opened although no menu comes of it.
    // Empty bindings create no menu and leave the id at 0.
    focus->updateButtonList(empty.id, empty.root, empty.bindings, nullptr, empty.name);
    EXPECT_EQ(empty.id, 0);
    EXPECT_EQ(focus->getCurrentMenu(), nullptr);

    open(scene);
    // A variable, because updateButtonList takes the id by reference.
    int unknown = 99999;
    focus->updateButtonList(unknown, scene.root, scene.bindings, nullptr, "Ghost");
    EXPECT_EQ(log.count("FocusManager::updateButtonList() ERROR: No menu with ID = 99999"), 1);
    EXPECT_EQ(focus->getCurrentMenu(), focus->findMenu(scene.id));

    focus->popButtonList(0, "Nobody");
    EXPECT_EQ(log.count("FocusManager  ignoring!"), 1);
    focus->popButtonList(unknown, "Ghost");
    EXPECT_EQ(focus->getStackSize(), 1u);
    EXPECT_EQ(focus->getCurrentMenu(), focus->findMenu(scene.id));
}

TEST_F(FocusManagerTest, ClosingMenuNameIsClearedByThePop)
{
    open(scene);
    focus->setClosingMenuName("SettingsScreen");
    EXPECT_EQ(focus->getClosingMenuName(), "SettingsScreen");
    // The popped menu has a different name from the one set above; the pop clears it all the same.
    close(scene);
    EXPECT_EQ(focus->getClosingMenuName(), "");
    EXPECT_EQ(focus->getCurrentMenu(), nullptr);
    EXPECT_EQ(static_cast<TouchListener*>(focus)->priority, 255);
}

} // namespace
