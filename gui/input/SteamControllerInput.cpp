/*
 * Turns controller input into key, mouse-button and cursor events. On each tick update picks the
 * live action set from the top popup, fills one ActionState per table row from Steam Controllers
 * or, when none is connected, from gamepad 0, and compares it with the held state to send presses
 * and releases. Rows are matched by position: states[i] belongs to kActions[i]. The held and
 * wasHeld flags carry over between ticks, so the order read, translate, selector pairs, remember
 * must stay. The gamepad poll also moves the cursor and works the left mouse button directly,
 * outside the action table.
 */
#include "gui/input/SteamControllerInput.h"

#include <cmath>

#include "gui/input/InputInjector.h"
#include "gui/input/NavigationHost.h"
#include "platform/steam/steam_api.h"

namespace {

using Kind = SteamControllerInput::ActionKind;

// Engine key codes used here.
constexpr int32_t kKeyEscape = 6;
constexpr int32_t kKeyLeft = 26;
constexpr int32_t kKeyRight = 27;
constexpr int32_t kKeyUp = 28;
constexpr int32_t kKeyDown = 29;
constexpr int32_t kKeySpace = 59;
constexpr int32_t kKeyPlus = 71;
constexpr int32_t kKeyComma = 72;
constexpr int32_t kKeyMinus = 73;
constexpr int32_t kKeyA = 124;
// Letter codes run on from A, so letter('I') is 124 + 8 = 132. Only capitals give a meaningful
// code; the argument is not checked.
constexpr int32_t letter(char c)
{
    return kKeyA + (c - 'A');
}
constexpr int32_t kKeyEnter = 164;
constexpr int32_t kLeftMouseButton = 0;

// A row's position is its index in states, and findAction returns that index. kActionCount has to
// match the number of rows: a missing row would leave a null name, which findAction would then
// compare with a string.
const std::array<SteamControllerInput::Action, SteamControllerInput::kActionCount> kActions = {{
    {"menu_up", Kind::Digital, kKeyUp},
    {"menu_down", Kind::Digital, kKeyDown},
    {"menu_left", Kind::Digital, kKeyLeft},
    {"menu_right", Kind::Digital, kKeyRight},
    {"menu_select", Kind::Digital, kKeyEnter},
    {"menu_cancel", Kind::Digital, kKeyEscape},
    {"menu_mouse", Kind::Digital, kLeftMouseButton},
    {"menu_jobs_left", Kind::Digital, letter('I')},
    {"menu_jobs_right", Kind::Digital, letter('O')},
    {"menu_play_controllable", Kind::Digital, letter('P')},
    {"Navigation", Kind::Analog, 0},
    {"selector_c_1", Kind::Digital, kKeyComma},
    {"selector_c_2", Kind::Digital, kKeyComma},
    {"selector_c_3", Kind::Digital, kKeyComma},
    {"selector_c_4", Kind::Digital, kKeyComma},
    {"selector_r_1", Kind::Digital, kKeyComma},
    {"selector_r_2", Kind::Digital, kKeyComma},
    {"selector_r_3", Kind::Digital, kKeyComma},
    {"brainiac_up", Kind::Digital, kKeyUp},
    {"brainiac_down", Kind::Digital, kKeyDown},
    {"brainiac_left", Kind::Digital, kKeyLeft},
    {"brainiac_right", Kind::Digital, kKeyRight},
    {"brainiac_fire", Kind::Digital, letter('M')},
    {"brainiac_pause_menu", Kind::Digital, kKeyEscape},
    {"brainiac_move", Kind::Analog, 0},
    {"up", Kind::Digital, kKeyUp},
    {"down", Kind::Digital, kKeyDown},
    {"left", Kind::Digital, kKeyLeft},
    {"right", Kind::Digital, kKeyRight},
    {"fire", Kind::Digital, letter('K')},
    {"shield", Kind::Digital, letter('L')},
    {"special", Kind::Digital, letter('J')},
    {"jump", Kind::Digital, kKeySpace},
    {"pause_menu", Kind::Digital, kKeyEscape},
    {"Move", Kind::Analog, 0},
    // The weapon button: a hero with several guns takes the next one.
    {"next_weapon", Kind::Digital, letter('Q')},
}};

// The names serve twice: Steam looks the sets up by them, and chooseActionSet compares them with
// the name of the top popup.
const std::array<const char*, SteamControllerInput::kActionSetCount> kActionSets = {"Default", "Brainiac",
                                                                                    "ArcadeScreen"};

// Gamepad button indices.
enum Button {
    Up = 0,
    Down = 1,
    Left = 2,
    Right = 3,
    Start = 4,
    Back = 5,
    LeftTrigger = 6,  // replaces the left thumb button
    RightTrigger = 7, // replaces the right thumb button
    LeftShoulder = 8,
    RightShoulder = 9,
    ButtonA = 10,
    ButtonB = 11,
    ButtonX = 12,
    ButtonY = 13,
};

// One mask per Button value, in the same order: ButtonA is 10, and entry 10 is 0x1000. Entries 6
// and 7 read the thumb buttons, and pollGamepad then overwrites them with the triggers.
constexpr std::array<uint16_t, 14> kButtonMasks = {0x0001, 0x0002, 0x0004, 0x0008, 0x0010, 0x0020, 0x0040,
                                                   0x0080, 0x0100, 0x0200, 0x1000, 0x2000, 0x4000, 0x8000};

struct Mapping {
    const char* set;
    int button;
    const char* action;
};

// Used only without a Steam Controller.
const Mapping kGamepadMapping[] = {
    {"Default", ButtonA, "menu_select"},
    {"Default", RightTrigger, "menu_select"},
    {"Default", ButtonB, "menu_cancel"},
    {"Default", Up, "menu_up"},
    {"Default", Down, "menu_down"},
    {"Default", Left, "menu_left"},
    {"Default", Right, "menu_right"},
    {"Default", Start, "menu_play_controllable"},
    {"Default", LeftShoulder, "menu_jobs_left"},
    {"Default", RightShoulder, "menu_jobs_right"},
    {"ArcadeScreen", ButtonA, "jump"},
    {"ArcadeScreen", ButtonB, "fire"},
    {"ArcadeScreen", RightTrigger, "fire"},
    {"ArcadeScreen", ButtonY, "shield"},
    {"ArcadeScreen", Up, "up"},
    {"ArcadeScreen", Down, "down"},
    {"ArcadeScreen", Left, "left"},
    {"ArcadeScreen", Right, "right"},
    {"ArcadeScreen", Start, "pause_menu"},
    {"ArcadeScreen", LeftTrigger, "special"},
    {"ArcadeScreen", ButtonX, "special"},
    {"ArcadeScreen", RightShoulder, "next_weapon"},
    {"Brainiac", LeftTrigger, "selector_c_1"},
    {"Brainiac", RightTrigger, "selector_c_2"},
    {"Brainiac", LeftShoulder, "selector_c_3"},
    {"Brainiac", RightShoulder, "selector_c_4"},
    {"Brainiac", ButtonX, "selector_r_1"},
    {"Brainiac", ButtonY, "selector_r_2"},
    {"Brainiac", ButtonB, "selector_r_3"},
    {"Brainiac", Up, "brainiac_up"},
    {"Brainiac", Down, "brainiac_down"},
    {"Brainiac", Left, "brainiac_left"},
    {"Brainiac", Right, "brainiac_right"},
    {"Brainiac", ButtonA, "brainiac_fire"},
    {"Brainiac", Start, "brainiac_pause_menu"},
};

// Keys of the selector grid: column selector c (rows) with row selector r (columns).
constexpr int32_t kSelectorKeys[4][3] = {
    {letter('Y'), letter('G'), letter('V')},
    {letter('U'), letter('H'), letter('B')},
    {letter('I'), letter('J'), letter('N')},
    {letter('O'), letter('K'), letter('M')},
};

// Maps a raw stick reading to -1..1. What lies outside the dead zone is stretched, so the result
// grows from 0 at its edge instead of jumping to 0.2. A raw 16384 is about 0.5 and gives (0.5 -
// 0.2) / 0.8 = 0.375.
float deadZone(int16_t raw)
{
    float v = static_cast<float>(raw) / 32767.0f;
    // The negative range of int16_t is one longer: -32768 / 32767 falls just below -1.
    if (v < -1.0f) v = -1.0f;
    const float magnitude = std::fabs(v);
    if (magnitude < 0.2f) return 0.0f;
    return (v < 0.0f ? -1.0f : 1.0f) * (magnitude - 0.2f) / 0.8f;
}

} // namespace

const std::array<SteamControllerInput::Action, SteamControllerInput::kActionCount>& SteamControllerInput::actions()
{
    return kActions;
}

const std::array<const char*, SteamControllerInput::kActionSetCount>& SteamControllerInput::actionSets()
{
    return kActionSets;
}

int SteamControllerInput::findAction(const std::string& name)
{
    for (int i = 0; i < kActionCount; ++i)
        if (name == kActions[i].name) return i;
    return -1;
}

// Looks the selector indices up once. dispatchSelectorPairs indexes states with them unchecked, so
// all seven names must exist in kActions; a -1 would read outside the array.
SteamControllerInput::SteamControllerInput()
{
    const char* columns[4] = {"selector_c_1", "selector_c_2", "selector_c_3", "selector_c_4"};
    const char* rows[3] = {"selector_r_1", "selector_r_2", "selector_r_3"};
    for (int i = 0; i < 4; ++i) columnSelectors[i] = findAction(columns[i]);
    for (int i = 0; i < 3; ++i) rowSelectors[i] = findAction(rows[i]);
}

// A set other than Default needs a top popup whose name is a set name and an active controllable.
// With Brainiac in control the answer is Brainiac, whichever set name the popup has; with Plain it
// is the popup's own name.
std::string SteamControllerInput::chooseActionSet() const
{
    const NavigationHost* host = getNavigationHost();
    if (host->popupCount() < 1) return "Default";
    const std::string popup = host->topPopupName();
    bool isSetName = false;
    for (const char* set : kActionSets)
        if (popup == set) isSetName = true;
    if (!isSetName) return "Default";
    switch (host->activeControllable()) {
    case NavigationHost::Controllable::Brainiac:
        return "Brainiac";
    case NavigationHost::Controllable::Plain:
        return popup;
    case NavigationHost::Controllable::None:
        break;
    }
    return "Default";
}

// Fetches the Steam handles on the first update and keeps them for every later tick. Steam has
// separate lookups for digital and analog actions, so the kind in the table decides which one is
// used.
void SteamControllerInput::initialise()
{
    velocityX = 0.0f;
    velocityY = 0.0f;
    SteamController()->Init();
    for (const char* set : kActionSets) setHandles[set] = SteamController()->GetActionSetHandle(set);
    for (int i = 0; i < kActionCount; ++i) {
        ActionState& s = states[i];
        s.handle = kActions[i].kind == Kind::Analog ? SteamController()->GetAnalogActionHandle(kActions[i].name)
                                                    : SteamController()->GetDigitalActionHandle(kActions[i].name);
        s.state = false;
        s.active = false;
        s.held = false;
        s.wasHeld = false;
        s.horizontalKey = 0;
        s.verticalKey = 0;
        s.analogActive = false;
    }
    initialised = true;
}

void SteamControllerInput::readSteamControllers(const uint64_t* handles, int count)
{
    for (int c = 0; c < count; ++c) {
        const auto set = setHandles.find(liveSet);
        // The set is activated before its actions are read, because Steam reports actions relative
        // to the active set. A set without a stored handle is passed as 0.
        SteamController()->ActivateActionSet(handles[c], set != setHandles.end() ? set->second : 0);
        // A later controller overwrites what an earlier one gave: the last one decides.
        for (int i = 0; i < kActionCount; ++i) {
            ActionState& s = states[i];
            if (kActions[i].kind == Kind::Digital) {
                const ControllerDigitalActionData_t data =
                    SteamController()->GetDigitalActionData(handles[c], s.handle);
                s.state = data.bState;
                s.active = data.bActive;
            } else {
                const ControllerAnalogActionData_t data = SteamController()->GetAnalogActionData(handles[c], s.handle);
                s.analogMode = static_cast<int32_t>(data.eMode);
                s.analogX = data.x;
                s.analogY = data.y;
                s.analogActive = data.bActive;
            }
        }
    }
}

// Marks each action of the live set active, pressed or not, so that translateAction can also send
// its release. state is only raised here, never lowered: update has cleared it, and a second
// button for the same action, such as RightTrigger beside ButtonB for fire, must not undo the
// first.
void SteamControllerInput::applyGamepadMapping()
{
    for (ActionState& s : states) s.active = false;
    for (const Mapping& m : kGamepadMapping) {
        if (liveSet != m.set) continue;
        const int index = findAction(m.action);
        if (index < 0) continue;
        states[index].active = true;
        const auto button = gamepad.buttons.find(m.button);
        if (button != gamepad.buttons.end() && button->second) states[index].state = true;
    }
}

// Reads gamepad 0 and, on the way, drives the cursor, the left mouse button and the zoom keys. A
// failed read returns early with connected false and no buttons, so applyGamepadMapping then sees
// nothing pressed.
SteamControllerInput::Gamepad SteamControllerInput::pollGamepad()
{
    InputInjector* system = InputInjector::get();
    Gamepad pad;
    pad.userIndex = 0;
    InputInjector::GamepadState raw;
    if (!system->readGamepad(pad.userIndex, raw)) return pad;

    pad.connected = true;
    for (int i = 0; i < static_cast<int>(kButtonMasks.size()); ++i)
        pad.buttons[i] = (raw.buttons & kButtonMasks[i]) != 0;
    // The slightest pull counts as a press. These two writes must follow the mask loop, which has
    // put the thumb buttons at the same indices.
    pad.buttons[LeftTrigger] = raw.leftTrigger > 0;
    pad.buttons[RightTrigger] = raw.rightTrigger > 0;
    pad.axes[0] = static_cast<float>(raw.leftTrigger) / 255.0f;
    pad.axes[1] = static_cast<float>(raw.rightTrigger) / 255.0f;

    pad.axes[2] = deadZone(raw.thumbLX);
    // The raw y grows upwards while the axes here point down, hence the minus: a stick pushed
    // fully up (32767) reads -1.
    pad.axes[3] = -deadZone(raw.thumbLY);
    pad.axes[4] = deadZone(raw.thumbRX);
    pad.axes[5] = -deadZone(raw.thumbRY);

    // The left stick doubles as the direction pad.
    if (std::fabs(pad.axes[2]) > 0.5f) {
        // Beyond 0.5 the stick overrules the direction pad on this axis, as both sides are
        // written. The dead zone is already taken out, so 0.5 is reached at 0.6 of the full throw:
        // (0.6 - 0.2) / 0.8.
        pad.buttons[Left] = pad.axes[2] < 0.0f;
        pad.buttons[Right] = !(pad.axes[2] < 0.0f);
    }
    if (std::fabs(pad.axes[3]) > 0.5f) {
        pad.buttons[Up] = pad.axes[3] < 0.0f;
        pad.buttons[Down] = !(pad.axes[3] < 0.0f);
    }

    // The right stick moves the cursor with some inertia.
    int32_t cursorX = 0;
    int32_t cursorY = 0;
    if (system->getCursorPos(cursorX, cursorY)) {
        bool changed = false;
        // Adds the axis to the velocity on each poll while the stick is out and halves the
        // velocity after release. From 2 it goes 1, 0.5, 0.25, 0.125 and then 0, since 0.0625 is
        // under the limit. With the stick at rest and no velocity left, the cursor is not touched.
        auto steer = [&changed](float axis, float& velocity) {
            if (axis == 0.0f && velocity != 0.0f) {
                velocity *= 0.5f;
                if (std::fabs(velocity) <= 0.1f) velocity = 0.0f;
                changed = true;
            } else if (axis != 0.0f) {
                velocity += axis;
                changed = true;
            }
        };
        steer(pad.axes[4], velocityX);
        steer(pad.axes[5], velocityY);
        if (changed) {
            const auto x = static_cast<int32_t>(static_cast<float>(cursorX) + 10.0f * velocityX);
            const auto y = static_cast<int32_t>(static_cast<float>(cursorY) + 10.0f * velocityY);
            system->setCursorPos(x, y);
        }
    }

    // The right trigger is the left mouse button.
    if (pad.buttons[RightTrigger] && !triggerHoldsLeftButton) {
        // triggerHoldsLeftButton turns the trigger's level into edges: one press as it goes down,
        // one release as it comes up, nothing between.
        system->leftButton(true);
        triggerHoldsLeftButton = true;
    } else if (!pad.buttons[RightTrigger] && triggerHoldsLeftButton) {
        system->leftButton(false);
        triggerHoldsLeftButton = false;
    }

    // Shoulder and trigger zoom: release events of + and -, on every poll while held.
    if (pad.buttons[LeftShoulder])
        dispatchKey(kKeyPlus, false);
    else if (pad.axes[0] > 0.0f)
        dispatchKey(kKeyMinus, false);

    return pad;
}

void SteamControllerInput::dispatchKey(int32_t keyCode, bool pressed)
{
    InputInjector::get()->dispatchKey(keyCode, pressed, true);
}

void SteamControllerInput::forward(int32_t keyCode, bool pressed)
{
    if (keyCode == kLeftMouseButton)
        InputInjector::get()->leftButton(pressed);
    else
        dispatchKey(keyCode, pressed);
}

// Keeps at most one key down per axis, remembered in the action's state with 0 for none. Going
// straight from left to right releases key 26 before 27 is pressed; a centred stick releases the
// remembered key.
void SteamControllerInput::pressAxisKey(int32_t& remembered, int32_t key)
{
    if (key != 0) {
        if (remembered != 0 && remembered != key) dispatchKey(remembered, false);
        // Pressed again on every tick while the stick stays out, which repeats the key.
        dispatchKey(key, true);
        remembered = key;
    } else if (remembered != 0) {
        dispatchKey(remembered, false);
        remembered = 0;
    }
}

// A digital action is sent only when state and held differ, so a button held for ten ticks gives
// one press and later one release. Analog actions treat each axis on its own, so a diagonal holds
// two arrow keys.
void SteamControllerInput::translateAction(ActionState& s, const Action& action)
{
    if (action.kind == Kind::Analog) {
        // An inactive stick changes nothing: a remembered key stays pressed.
        if (!s.analogActive) return;
        int32_t horizontal = 0;
        if (std::fabs(s.analogX) > 0.5f) horizontal = s.analogX > 0.0f ? kKeyRight : kKeyLeft;
        int32_t vertical = 0;
        if (std::fabs(s.analogY) > 0.5f) vertical = s.analogY > 0.0f ? kKeyUp : kKeyDown;
        pressAxisKey(s.horizontalKey, horizontal);
        pressAxisKey(s.verticalKey, vertical);
        return;
    }

    if (!s.active) return;
    if (s.state && !s.held) {
        forward(action.keyCode, true);
        s.held = true;
    } else if (!s.state && s.held) {
        forward(action.keyCode, false);
        s.held = false;
    }
}

// A selector pair fires on release: both buttons were held at the end of the last tick and at
// least one is up now. Holding selector_c_2 with selector_r_3 and letting go of either gives c =
// 1, r = 2 and sends the key for B.
void SteamControllerInput::dispatchSelectorPairs()
{
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 3; ++r) {
            const ActionState& column = states[columnSelectors[c]];
            const ActionState& row = states[rowSelectors[r]];
            if (!(column.wasHeld && row.wasHeld) || (column.held && row.held)) continue;
            if (c == 0 && r == 0 && liveSet != "Brainiac") continue;
            const int32_t key = kSelectorKeys[c][r];
            dispatchKey(key, true);
            if (c == 3 && r == 2) dispatchKey(key, false);
        }
    }
}

void SteamControllerInput::update(float)
{
    liveSet = chooseActionSet();
    if (!initialised) initialise();

    SteamController()->RunFrame();
    // Cleared on each tick because applyGamepadMapping only raises state. held and wasHeld stay,
    // as they carry the history.
    for (ActionState& s : states) {
        s.state = false;
        s.active = false;
    }
    ControllerHandle_t handles[STEAM_CONTROLLER_MAX_COUNT] = {};
    int count = SteamController()->GetConnectedControllers(handles);
    // The array has room for this many handles; a larger count would make the reader run past it.
    if (count > STEAM_CONTROLLER_MAX_COUNT) count = STEAM_CONTROLLER_MAX_COUNT;

    if (count > 0) {
        readSteamControllers(handles, count);
    } else {
        gamepad = pollGamepad();
        applyGamepadMapping();
    }

    for (int i = 0; i < kActionCount; ++i) translateAction(states[i], kActions[i]);

    dispatchSelectorPairs();

    // Has to follow dispatchSelectorPairs: copied earlier, wasHeld would equal held and no pair
    // could fire.
    for (ActionState& s : states) s.wasHeld = s.held;
}

void SteamControllerInput::showTextInput()
{
    SteamUtils()->ShowGamepadTextInput(k_EGamepadTextInputModeNormal, k_EGamepadTextInputLineModeSingleLine, "", 32,
                                       "");
}
