/*
 * Turns synthesised input into engine events and translates the window library's gamepad state
 * into the system layout. Callers go through get(), which prefers an injector installed with set()
 * and otherwise hands out one built-in engine injector. Keys are dispatched at once, while cursor,
 * button and wheel input is handed to the window view and dropped when there is none.
 */
#include "gui/input/InputInjector.h"

#include <algorithm>

#include <GLFW/glfw3.h>

#include "base/Director.h"
#include "base/Event.h"
#include "base/EventDispatcher.h"
#include "desktop/GLView.h"
#include "desktop/GLViewImpl.h"

namespace {

// Everything goes into the engine: key events through the director's dispatcher,
// mouse input into the window view's queue (never into the desktop's).
class EngineInputInjector : public InputInjector {
public:
    void dispatchKey(int32_t keyCode, bool pressed, bool synthesized) override
    {
        // The event can live on the stack because dispatchEvent runs the listeners before it
        // returns.
        cocos2d::EventKeyboard event(static_cast<cocos2d::EventKeyboard::KeyCode>(keyCode), pressed, synthesized);
        cocos2d::Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
    }

    bool getCursorPos(int32_t& x, int32_t& y) override
    {
        cocos2d::GLView* view = cocos2d::Director::getInstance()->getOpenGLView();
        // On failure x and y stay untouched; on success fractions are cut towards zero, so 12.9
        // becomes 12.
        if (view == nullptr) return false;
        const cocos2d::Vec2 cursor = view->getCursorPosition();
        x = static_cast<int32_t>(cursor.x);
        y = static_cast<int32_t>(cursor.y);
        return true;
    }

    void setCursorPos(int32_t x, int32_t y) override
    {
        if (cocos2d::GLView* view = cocos2d::Director::getInstance()->getOpenGLView())
            view->injectCursorMove(static_cast<float>(x), static_cast<float>(y));
    }

    void leftButton(bool down) override
    {
        if (cocos2d::GLView* view = cocos2d::Director::getInstance()->getOpenGLView()) view->injectMouseButton(0, down);
    }

    void wheel(int32_t delta) override
    {
        // One system step of 120 is one notch; positive is the wheel rolled away from the user.
        if (cocos2d::GLView* view = cocos2d::Director::getInstance()->getOpenGLView())
            view->injectScroll(0.0f, static_cast<float>(delta) / 120.0f);
    }

    bool readGamepad(int32_t userIndex, GamepadState& state) override
    {
        // Gamepads are read through the window library, which only runs with a real window.
        auto* view = dynamic_cast<cocos2d::GLViewImpl*>(cocos2d::Director::getInstance()->getOpenGLView());
        // The cast also gives null when there is no view or it is of another type, so both cases
        // report no gamepad.
        if (view == nullptr || view->getWindow() == nullptr) return false;
        const int joystick = GLFW_JOYSTICK_1 + userIndex;
        GLFWgamepadstate pad;
        // The upper bound is tested first, so GLFW is not asked about an index past its last
        // joystick.
        if (joystick > GLFW_JOYSTICK_LAST || !glfwJoystickIsGamepad(joystick) || !glfwGetGamepadState(joystick, &pad))
            return false;

        struct Bit {
            int button;
            uint16_t mask;
        };
        static const Bit bits[] = {
            {GLFW_GAMEPAD_BUTTON_DPAD_UP, 0x0001},     {GLFW_GAMEPAD_BUTTON_DPAD_DOWN, 0x0002},
            {GLFW_GAMEPAD_BUTTON_DPAD_LEFT, 0x0004},   {GLFW_GAMEPAD_BUTTON_DPAD_RIGHT, 0x0008},
            {GLFW_GAMEPAD_BUTTON_START, 0x0010},       {GLFW_GAMEPAD_BUTTON_BACK, 0x0020},
            {GLFW_GAMEPAD_BUTTON_LEFT_THUMB, 0x0040},  {GLFW_GAMEPAD_BUTTON_RIGHT_THUMB, 0x0080},
            {GLFW_GAMEPAD_BUTTON_LEFT_BUMPER, 0x0100}, {GLFW_GAMEPAD_BUTTON_RIGHT_BUMPER, 0x0200},
            {GLFW_GAMEPAD_BUTTON_A, 0x1000},           {GLFW_GAMEPAD_BUTTON_B, 0x2000},
            {GLFW_GAMEPAD_BUTTON_X, 0x4000},           {GLFW_GAMEPAD_BUTTON_Y, 0x8000},
        };
        // Cleared first so that no button from an earlier read survives; the masks are then ORed
        // in, so Up with A gives 0x1001.
        state = GamepadState{};
        for (const Bit& bit : bits)
            if (pad.buttons[bit.button] == GLFW_PRESS) state.buttons |= bit.mask;

        // GLFW triggers rest at -1, so the range is shifted before scaling: -1 gives 0, 0 gives
        // 127 and 1 gives 255.
        auto trigger = [](float v) { return static_cast<uint8_t>((std::clamp(v, -1.0f, 1.0f) + 1.0f) * 127.5f); };
        // Thumbs keep y pointing up, as the system's gamepad API gives them.
        auto thumb = [](float v) { return static_cast<int16_t>(std::clamp(v, -1.0f, 1.0f) * 32767.0f); };
        state.leftTrigger = trigger(pad.axes[GLFW_GAMEPAD_AXIS_LEFT_TRIGGER]);
        state.rightTrigger = trigger(pad.axes[GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER]);
        state.thumbLX = thumb(pad.axes[GLFW_GAMEPAD_AXIS_LEFT_X]);
        // GLFW's stick y grows downwards, hence the minus: a stick pushed fully up reads -1 and
        // becomes 32767.
        state.thumbLY = thumb(-pad.axes[GLFW_GAMEPAD_AXIS_LEFT_Y]);
        state.thumbRX = thumb(pad.axes[GLFW_GAMEPAD_AXIS_RIGHT_X]);
        state.thumbRY = thumb(-pad.axes[GLFW_GAMEPAD_AXIS_RIGHT_Y]);
        return true;
    }
};

InputInjector* installedInjector = nullptr;

} // namespace

InputInjector* InputInjector::get()
{
    // Built on the first call and kept until exit, so the pointer stays valid between calls.
    static EngineInputInjector engineInjector;
    return installedInjector != nullptr ? installedInjector : &engineInjector;
}

void InputInjector::set(InputInjector* injector)
{
    installedInjector = injector;
}
