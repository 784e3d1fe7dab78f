#pragma once

#include <cstdint>

// Where the input that the game synthesises goes, and where the gamepad is read.
//
// The controller input and the focus navigation produce key events, mouse-button
// presses, cursor moves and wheel steps of their own. On this platform all of them
// go into the engine's own input path (key events through the director's event
// dispatcher; mouse input through the window view's injection queue, processed at
// the next event poll like real mouse input), never into the desktop's input queue.
// Tests install a recording injector in place of the engine one.
class InputInjector {
public:
    // State of one gamepad in the layout of the system's gamepad API: button bit
    // masks (0x0001 up ... 0x8000 Y), triggers 0..255, thumb sticks -32768..32767
    // with y pointing up.
    struct GamepadState {
        uint16_t buttons = 0;
        uint8_t leftTrigger = 0;
        uint8_t rightTrigger = 0;
        int16_t thumbLX = 0;
        int16_t thumbLY = 0;
        int16_t thumbRX = 0;
        int16_t thumbRY = 0;
    };

    virtual ~InputInjector() = default;

    // The injector in use: the one installed with set(), else the engine's.
    static InputInjector* get();
    // Installs an injector (not owned); null goes back to the engine's.
    static void set(InputInjector* injector);

    // A keyboard event with the engine's key code; `synthesized` marks events made
    // by the controller input.
    virtual void dispatchKey(int32_t keyCode, bool pressed, bool synthesized) = 0;

    // Cursor position in window pixels (origin top-left); false when unknown.
    virtual bool getCursorPos(int32_t& x, int32_t& y) = 0;
    virtual void setCursorPos(int32_t x, int32_t y) = 0;
    // A left-button press or release at the current cursor position.
    virtual void leftButton(bool down) = 0;
    // One wheel step of the system's size (+120 or -120).
    virtual void wheel(int32_t delta) = 0;

    // False when no gamepad is connected at that index.
    virtual bool readGamepad(int32_t userIndex, GamepadState& state) = 0;
};
