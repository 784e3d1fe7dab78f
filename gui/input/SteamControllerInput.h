#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>

// Makes a controller drive the keyboard-and-mouse game: every game tick it reads
// the actions of a Steam Controller (or, without one, of the first gamepad) and
// turns them into engine key events, left-button presses and cursor moves. The
// live group of actions (action set) follows what is on screen.
class SteamControllerInput {
public:
    enum class ActionKind : uint8_t {
        Digital,
        Analog,
    };

    struct Action {
        const char* name;
        ActionKind kind;
        // Engine key code the action stands for; 0 is the left mouse button, and
        // analog actions give arrow keys from their stick.
        int32_t keyCode;
    };

    static constexpr int kActionCount = 36;
    static constexpr int kActionSetCount = 3;
    static const std::array<Action, kActionCount>& actions();
    static const std::array<const char*, kActionSetCount>& actionSets();
    // Index of an action in the table, -1 when there is none of that name.
    static int findAction(const std::string& name);

    // Run-time state of one action.
    struct ActionState {
        uint64_t handle = 0;
        bool state = false;   // pressed this tick
        bool active = false;  // belongs to the live set this tick
        bool held = false;    // a press was forwarded and not yet released
        bool wasHeld = false; // held at the end of the previous tick
        int32_t horizontalKey = 0;
        int32_t verticalKey = 0;
        int32_t analogMode = 0;
        float analogX = 0.0f;
        float analogY = 0.0f;
        bool analogActive = false;
    };

    // The first gamepad after the dead zone: buttons by index (0 up, 1 down,
    // 2 left, 3 right, 4 start, 5 back, 6 left trigger, 7 right trigger, 8 left
    // shoulder, 9 right shoulder, 10 A, 11 B, 12 X, 13 Y) and axes (0, 1 the
    // triggers 0..1; 2, 3 the left stick; 4, 5 the right stick; y pointing down).
    struct Gamepad {
        int32_t userIndex = 0;
        bool connected = false;
        std::map<int, bool> buttons;
        std::map<int, float> axes;
    };

    SteamControllerInput();

    // The per-tick poll, called first by the game tick on the main thread.
    void update(float dt = 0.0f);

    // Opens the Steam on-screen text input: normal mode, single line, empty
    // description, at most 32 characters, empty existing text.
    static void showTextInput();

    // The action set the last update used.
    const std::string& getLiveActionSet() const { return liveSet; }
    const ActionState& getActionState(int index) const { return states[index]; }
    const Gamepad& getGamepad() const { return gamepad; }
    float getCursorVelocityX() const { return velocityX; }
    float getCursorVelocityY() const { return velocityY; }

private:
    std::string chooseActionSet() const;
    void initialise();
    void readSteamControllers(const uint64_t* handles, int count);
    void applyGamepadMapping();
    Gamepad pollGamepad();
    void translateAction(ActionState& state, const Action& action);
    void pressAxisKey(int32_t& remembered, int32_t key);
    void forward(int32_t keyCode, bool pressed);
    void dispatchKey(int32_t keyCode, bool pressed);
    void dispatchSelectorPairs();

    Gamepad gamepad;
    float velocityX = 0.0f;
    float velocityY = 0.0f;
    std::array<int, 4> columnSelectors{};
    std::array<int, 3> rowSelectors{};
    std::array<ActionState, kActionCount> states{};

    bool initialised = false;
    std::map<std::string, uint64_t> setHandles;
    // True while the right trigger holds the left mouse button down.
    bool triggerHoldsLeftButton = false;
    std::string liveSet = "Default";
};
