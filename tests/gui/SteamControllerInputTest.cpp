/*
 * Runs SteamControllerInput one poll at a time against fakes and compares the exact key and mouse
 * events it sends. A test sets the state of a gamepad or of the Steam stub, calls tick, and reads
 * what the recording injector collected; the fake host supplies the popup and controllable that
 * decide the live action set. The first fixture covers the plain gamepad, and the second derives
 * from it and adds a connected Steam Controller. Events pile up in the injector until a test
 * clears them, so each expected list covers everything since the last clear, in order.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FakeWidgets.h"
#include "gui/input/SteamControllerInput.h"
#include "platform/steam/SteamStub.h"

using Key = fakes::RecordingInjector::Key;

namespace {

constexpr int32_t kLeft = 26, kRight = 27, kUp = 28, kDown = 29, kEnter = 164, kSpace = 59, kComma = 72;
constexpr int32_t letter(char c)
{
    // Letter codes run in sequence from A, so Q is 124 + 16 = 140. The argument must be a capital
    // letter, as a lower-case one would land on an unrelated code.
    return 124 + (c - 'A');
}

// Differs from release in the second field alone. Whole vectors of these are compared, so a
// missing, doubled or reordered event fails a test just as a wrong code does.
Key press(int32_t code)
{
    return {code, true, true};
}
Key release(int32_t code)
{
    return {code, false, true};
}

// Gamepad button masks.
constexpr uint16_t kPadLeft = 0x0004, kPadA = 0x1000, kPadB = 0x2000, kPadLeftShoulder = 0x0100,
                   kPadRightShoulder = 0x0200;

class ControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        steamstub::reset();
        InputInjector::set(&injector);
        setNavigationHost(&host);
    }
    void TearDown() override
    {
        // The injector and the host are members of the fixture, registered by address in SetUp.
        // They are unregistered here, before the members are destroyed, so that no dangling
        // pointer is left for the next test.
        InputInjector::set(nullptr);
        setNavigationHost(nullptr);
        steamstub::reset();
    }

    // One update is one poll. The step is 1/22 of a second, and the expected lists below count
    // events per tick, not per unit of time.
    void tick(int times = 1)
    {
        for (int i = 0; i < times; ++i) input.update(1.0f / 22.0f);
    }

    fakes::RecordingInjector injector;
    fakes::FakeHost host;
    SteamControllerInput input;
};

TEST_F(ControllerTest, ActionTableHasTheThirtySixActionsInOrder)
{
    const auto& actions = SteamControllerInput::actions();
    EXPECT_STREQ(actions[0].name, "menu_up");
    EXPECT_STREQ(actions[6].name, "menu_mouse");
    EXPECT_EQ(actions[6].keyCode, 0);
    EXPECT_STREQ(actions[10].name, "Navigation");
    EXPECT_EQ(actions[10].kind, SteamControllerInput::ActionKind::Analog);
    EXPECT_STREQ(actions[24].name, "brainiac_move");
    EXPECT_STREQ(actions[34].name, "Move");
    EXPECT_STREQ(actions[35].name, "next_weapon");
    EXPECT_EQ(actions[35].keyCode, letter('Q'));
    EXPECT_EQ(actions[32].keyCode, kSpace);
    // findAction gives the index in the table, which other tests pass to getActionState, and -1
    // for an unknown name.
    EXPECT_EQ(SteamControllerInput::findAction("selector_r_3"), 17);
    EXPECT_EQ(SteamControllerInput::findAction("nothing"), -1);
}

// Without any controller the mapped actions of the live set are active but never
// pressed, nothing is dispatched and the cursor stays where it is.
TEST_F(ControllerTest, NoControllerDispatchesNothing)
{
    tick(3);
    EXPECT_TRUE(injector.keys.empty());
    EXPECT_TRUE(injector.mouse.empty());
    EXPECT_EQ(input.getLiveActionSet(), "Default");
    EXPECT_FALSE(input.getGamepad().connected);
    const int select = SteamControllerInput::findAction("menu_select");
    const int jump = SteamControllerInput::findAction("jump");
    EXPECT_TRUE(input.getActionState(select).active);
    EXPECT_FALSE(input.getActionState(select).state);
    EXPECT_FALSE(input.getActionState(jump).active); // not in the live set
}

TEST_F(ControllerTest, GamepadButtonPressesAndReleasesTheMappedKeyOnce)
{
    injector.gamepadConnected = true;
    injector.gamepad.buttons = kPadA;
    tick(3);
    injector.gamepad.buttons = 0;
    tick(2);
    // Three polls with the button down and two with it up give one press and one release: a mapped
    // button sends an event when it changes, not while it is held.
    EXPECT_EQ(injector.keys, (std::vector<Key>{press(kEnter), release(kEnter)}));
}

TEST_F(ControllerTest, LeftStickIsTheDirectionPad)
{
    injector.gamepadConnected = true;
    injector.gamepad.thumbLX = -32768; // full left
    tick();
    // The dead zone takes 0.2 and the rest is stretched back to the full range: (0.37 - 0.2) / 0.8
    // is about 0.21. That is below the 0.5 threshold, so left is released although the stick is
    // not centred.
    injector.gamepad.thumbLX = -12000; // 0.37 -> 0.21 after the dead zone: inside 0.5
    tick();
    injector.gamepad.thumbLY = 32767; // full up
    tick();
    injector.gamepad.thumbLY = 0;
    tick();
    EXPECT_EQ(injector.keys, (std::vector<Key>{press(kLeft), release(kLeft), press(kUp), release(kUp)}));
    EXPECT_FLOAT_EQ(input.getGamepad().axes.at(3), 0.0f);
}

TEST_F(ControllerTest, RightStickMovesTheCursorWithInertia)
{
    injector.gamepadConnected = true;
    injector.gamepad.thumbRX = 19661; // 0.6 -> 0.5 after the dead zone
    tick(2);
    injector.gamepad.thumbRX = 0;
    tick(5);
    // The cursor starts at 100,100 and moves by 5 and then 10 while the stick is out. After that
    // it coasts by 5, 2, 1 and 0 whole pixels. The seventh tick sends no move at all, which is why
    // seven ticks give six entries.
    EXPECT_EQ(injector.mouse, (std::vector<std::string>{"move 105,100", "move 115,100", "move 120,100", "move 122,100",
                                                        "move 123,100", "move 123,100"}));
    // Exactly zero, not merely small: the inertia is cut off, so the cursor does not go on sending
    // moves for ever.
    EXPECT_EQ(input.getCursorVelocityX(), 0.0f);

    // Stick up moves the cursor up the screen (smaller y).
    injector.mouse.clear();
    injector.gamepad.thumbRY = 32767;
    tick();
    EXPECT_EQ(injector.mouse, (std::vector<std::string>{"move 123,90"}));

    // Without a cursor position the stick does nothing.
    injector.mouse.clear();
    // The stick is still fully up here, so the silence comes from the unknown cursor position and
    // not from a stick at rest.
    injector.cursorKnown = false;
    tick();
    EXPECT_TRUE(injector.mouse.empty());
}

TEST_F(ControllerTest, RightTriggerIsTheLeftMouseButtonAndSelects)
{
    injector.gamepadConnected = true;
    injector.gamepad.rightTrigger = 200;
    tick(3);
    injector.gamepad.rightTrigger = 0;
    tick(2);
    // The trigger feeds two actions at once, the mouse button and the select key. Each sends one
    // event on the way down and one on the way up, however many polls the trigger is held.
    EXPECT_EQ(injector.mouse, (std::vector<std::string>{"down", "up"}));
    EXPECT_EQ(injector.keys, (std::vector<Key>{press(kEnter), release(kEnter)}));
}

TEST_F(ControllerTest, ShoulderAndTriggerSendZoomKeyReleasesEveryPoll)
{
    injector.gamepadConnected = true;
    injector.gamepad.buttons = kPadLeftShoulder;
    injector.gamepad.leftTrigger = 255;
    tick(2);
    injector.gamepad.buttons = 0;
    tick(1);
    injector.gamepad.leftTrigger = 0;
    tick(1);
    EXPECT_EQ(injector.keys,
              (std::vector<Key>{release(71), press(letter('I')), release(71), release(73), release(letter('I'))}));
}

TEST_F(ControllerTest, ArcadeScreenPopupWithAControllableUsesItsSet)
{
    injector.gamepadConnected = true;
    host.popups = 1;
    host.topPopup = "ArcadeScreen";
    host.controllable = NavigationHost::Controllable::Plain;
    injector.gamepad.buttons = kPadA | kPadLeft;
    tick();
    EXPECT_EQ(input.getLiveActionSet(), "ArcadeScreen");
    // The same A button that sends Enter in the default set sends space here, because the live set
    // picks the mapping.
    EXPECT_EQ(injector.keys, (std::vector<Key>{press(kLeft), press(kSpace)}));
    // The right shoulder is the weapon button: Q, pressed and let go with it.
    injector.keys.clear();
    // Replaces the whole mask, so A and left are let go in the same poll in which the shoulder
    // goes down. Their releases come before the press of Q.
    injector.gamepad.buttons = kPadRightShoulder;
    tick();
    injector.gamepad.buttons = 0;
    tick();
    EXPECT_EQ(injector.keys,
              (std::vector<Key>{release(kLeft), release(kSpace), press(letter('Q')), release(letter('Q'))}));

    // Without a controllable entity, or under another popup, the default set is live.
    host.controllable = NavigationHost::Controllable::None;
    tick();
    EXPECT_EQ(input.getLiveActionSet(), "Default");
    host.controllable = NavigationHost::Controllable::Brainiac;
    host.topPopup = "SettingsScreen";
    tick();
    EXPECT_EQ(input.getLiveActionSet(), "Default");
    host.topPopup = "ArcadeScreen";
    tick();
    EXPECT_EQ(input.getLiveActionSet(), "Brainiac");
    // The top popup name and the controllable still ask for the Brainiac set, but with no popups
    // open they do not count.
    host.popups = 0;
    tick();
    EXPECT_EQ(input.getLiveActionSet(), "Default");
}

// Letting go of either selector of a held pair dispatches the pair's key once.
TEST_F(ControllerTest, SelectorPairsDispatchTheirKey)
{
    injector.gamepadConnected = true;
    host.popups = 1;
    host.topPopup = "ArcadeScreen";
    host.controllable = NavigationHost::Controllable::Brainiac;

    injector.gamepad.rightTrigger = 255; // selector_c_2
    injector.gamepad.buttons = kPadB;    // selector_r_3
    tick();
    injector.gamepad.buttons = 0;
    tick();
    injector.gamepad.rightTrigger = 0;
    tick();
    // Each selector sends a comma of its own, hence two presses first. Letting go of the row while
    // the column is still held sends B; letting go of the column afterwards finds no pair and
    // sends just its comma release.
    EXPECT_EQ(injector.keys,
              (std::vector<Key>{press(kComma), press(kComma), release(kComma), press(letter('B')), release(kComma)}));
}

// ---------------------------------------------------------------------------
// With a Steam Controller connected

class SteamControllerTest : public ControllerTest {
protected:
    static constexpr ControllerHandle_t kPad = 7;

    void SetUp() override
    {
        // The base SetUp resets the Steam stub, so the controller has to be added after it.
        ControllerTest::SetUp();
        steamstub::state().controllers = {kPad};
    }

    // The entry stays in the stub until it is overwritten, so a stick set once is read again on
    // every later tick, as if it were held there.
    void stick(const char* action, float x, float y, bool active = true)
    {
        steamstub::state().analog[{kPad, action}] = {k_EControllerSourceMode_JoystickMove, x, y, active};
    }
    void button(const char* action, bool state, bool active = true)
    {
        steamstub::state().digital[{kPad, action}] = {state, active};
    }
};

struct StickCase {
    const char* name;
    std::vector<std::pair<float, float>> ticks; // stick position at each tick
    std::vector<Key> expected;
};

// The stick becomes arrow keys: pressed again on every tick while it stays out
// beyond 0.5, released once when it comes back; every press is matched by a
// release by the time the stick is back in the middle.
TEST_F(SteamControllerTest, StickTableGivesArrowPressesAndReleases)
{
    // In the first row 1, 0.8 and 0.6 each press right again, 0.5 is no longer beyond the
    // threshold and releases it, and the final 0 adds nothing. On a change of direction the old
    // key is released before the new one is pressed.
    const std::vector<StickCase> cases = {
        {"held right repeats the press, one release on return",
         {{1, 0}, {0.8f, 0}, {0.6f, 0}, {0.5f, 0}, {0, 0}},
         {press(kRight), press(kRight), press(kRight), release(kRight)}},
        {"right to left within one tick",
         {{1, 0}, {-1, 0}, {0, 0}},
         {press(kRight), release(kRight), press(kLeft), release(kLeft)}},
        {"held up releases nothing, up to down swaps the keys",
         {{0, 1}, {0, 1}, {0, -1}, {0, 0}},
         {press(kUp), press(kUp), release(kUp), press(kDown), release(kDown)}},
        {"diagonal presses both axes, horizontal first",
         {{0.9f, 0.9f}, {0, 0.9f}, {0, 0}},
         {press(kRight), press(kUp), release(kRight), press(kUp), release(kUp)}},
        {"small deflections do nothing", {{0.5f, -0.5f}, {-0.4f, 0.2f}, {0, 0}}, {}},
    };
    for (const StickCase& c : cases) {
        SCOPED_TRACE(c.name);
        injector.keys.clear();
        for (const auto& [x, y] : c.ticks) {
            stick("Navigation", x, y);
            tick();
        }
        EXPECT_EQ(injector.keys, c.expected);
        const auto& state = input.getActionState(SteamControllerInput::findAction("Navigation"));
        // All cases share one input object, so a key still remembered here would send a stray
        // release into the next case.
        EXPECT_EQ(state.horizontalKey, 0);
        EXPECT_EQ(state.verticalKey, 0);
    }
    EXPECT_TRUE(injector.mouse.empty());
}

// An inactive stick changes nothing: the remembered key stays down until the stick
// is active again and comes back.
TEST_F(SteamControllerTest, InactiveStickKeepsItsKey)
{
    stick("Move", 1, 0);
    tick();
    stick("Move", 0, 0, false);
    // A stick held out would repeat its press on these two ticks, and a centred one would release
    // it. Inactive data does neither.
    tick(2);
    EXPECT_EQ(injector.keys, (std::vector<Key>{press(kRight)}));
    stick("Move", 0, 0);
    tick();
    EXPECT_EQ(injector.keys, (std::vector<Key>{press(kRight), release(kRight)}));
}

TEST_F(SteamControllerTest, DigitalActionsAndTheMouseAction)
{
    button("menu_mouse", true);
    button("menu_select", true);
    tick(2);
    button("menu_mouse", false);
    button("menu_select", false);
    tick(2);
    EXPECT_EQ(injector.mouse, (std::vector<std::string>{"down", "up"}));
    EXPECT_EQ(injector.keys, (std::vector<Key>{press(kEnter), release(kEnter)}));

    // An action that is not active keeps its state until it is active again.
    injector.keys.clear();
    button("fire", true);
    tick();
    // State false together with active false: the release is not taken over until the action
    // reports active again below.
    button("fire", false, false);
    tick();
    EXPECT_EQ(injector.keys, (std::vector<Key>{press(letter('K'))}));
    button("fire", false);
    tick();
    EXPECT_EQ(injector.keys, (std::vector<Key>{press(letter('K')), release(letter('K'))}));
}

TEST_F(SteamControllerTest, LiveSetIsActivatedAndTheLastControllerDecides)
{
    steamstub::state().controllers = {kPad, 9};
    steamstub::state().digital[{9, "menu_cancel"}] = {true, true};
    button("menu_select", true);
    tick();
    EXPECT_EQ(steamstub::state().controllerInitCalls, 1);
    EXPECT_EQ(steamstub::state().activeActionSets[kPad], SteamController()->GetActionSetHandle("Default"));
    EXPECT_EQ(steamstub::state().activeActionSets[9], SteamController()->GetActionSetHandle("Default"));
    // The second controller's data overwrote the first's.
    EXPECT_EQ(injector.keys, (std::vector<Key>{press(6)}));

    host.popups = 1;
    host.topPopup = "ArcadeScreen";
    host.controllable = NavigationHost::Controllable::Brainiac;
    tick();
    EXPECT_EQ(steamstub::state().activeActionSets[kPad], SteamController()->GetActionSetHandle("Brainiac"));
    // Still 1 after two ticks while runFrameCalls has reached 2: the interface is initialised
    // once, but its callbacks run on each poll.
    EXPECT_EQ(steamstub::state().controllerInitCalls, 1);
    EXPECT_EQ(steamstub::state().runFrameCalls, 2);
    EXPECT_FALSE(input.getGamepad().connected); // the gamepad is not polled with a Steam Controller
}

TEST_F(SteamControllerTest, SelectorGridKeys)
{
    struct Pair {
        const char* column;
        const char* row;
        bool brainiac;
        std::vector<Key> expected; // besides the comma presses of the selectors themselves
    };
    const std::vector<Pair> pairs = {
        {"selector_c_1", "selector_r_1", false, {}},
        {"selector_c_1", "selector_r_1", true, {press(letter('Y'))}},
        {"selector_c_1", "selector_r_2", false, {press(letter('G'))}},
        {"selector_c_3", "selector_r_3", false, {press(letter('N'))}},
        {"selector_c_4", "selector_r_3", false, {press(letter('M')), release(letter('M'))}},
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(std::string(p.column) + " + " + p.row + (p.brainiac ? " (Brainiac)" : ""));
        // With no popups the default set is live whatever the two lines below say, so this line
        // alone switches a case between the default and the Brainiac grid.
        host.popups = p.brainiac ? 1 : 0;
        host.topPopup = "ArcadeScreen";
        host.controllable = NavigationHost::Controllable::Brainiac;
        button(p.column, true);
        button(p.row, true);
        tick();
        // Drops the events from pressing the pair, so the list holds only what letting go sends.
        // The column goes first while the row is still held, and that is the moment the grid key
        // is sent.
        injector.keys.clear();
        button(p.column, false);
        tick();
        button(p.row, false);
        tick();
        std::vector<Key> grid;
        for (const Key& k : injector.keys)
            if (k.code != kComma) grid.push_back(k);
        EXPECT_EQ(grid, p.expected);
    }
}

TEST_F(SteamControllerTest, TextInputOpensTheSteamKeyboard)
{
    SteamControllerInput::showTextInput();
    // Must hold before the first request is read, as the index below is not checked.
    ASSERT_EQ(steamstub::state().textInputRequests.size(), 1u);
    const auto& request = steamstub::state().textInputRequests[0];
    EXPECT_EQ(request.mode, k_EGamepadTextInputModeNormal);
    EXPECT_EQ(request.lineMode, k_EGamepadTextInputLineModeSingleLine);
    EXPECT_EQ(request.description, "");
    EXPECT_EQ(request.maxChars, 32u);
    EXPECT_EQ(request.existingText, "");
}

} // namespace
