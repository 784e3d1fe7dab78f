/*
 * Defines the data carried from the input side to the listeners. A sender builds one of the Event
 * subclasses, fills it in and passes it to the dispatcher, which uses the type fixed at
 * construction to choose the listeners and the cast. The base class also holds the state shared
 * during a dispatch: whether the event was stopped and which node is being served. The key numbers
 * are part of the contract with stored data, and the checks at the end of the file guard them.
 */
#pragma once
// Events handed to listeners: touches, mouse, keyboard and named custom events.

#include <string>
#include <vector>

#include "base/Ref.h"
#include "math/Vec2.h"

namespace cocos2d {

class Node;
class Touch;

class Event : public Ref {
public:
    // The dispatcher delivers TOUCH, KEYBOARD, MOUSE and CUSTOM; an event of another type reaches
    // no listener.
    enum class Type { TOUCH, KEYBOARD, ACCELERATION, MOUSE, FOCUS, GAME_CONTROLLER, CUSTOM };

    explicit Event(Type type) : _type(type) {}

    Type getType() const { return _type; }
    // Stops the event from reaching further listeners.
    void stopPropagation() { _isStopped = true; }
    // There is no way to clear the flag, so a stopped event stays stopped. Use a new event for
    // each dispatch.
    bool isStopped() const { return _isStopped; }
    // The node of the scene-graph listener being called (null for fixed-priority listeners).
    Node* getCurrentTarget() const { return _currentTarget; }
    // The dispatcher sets this before each listener call and resets it to null afterwards. The
    // node is not retained.
    void setCurrentTarget(Node* target) { _currentTarget = target; }

protected:
    Type _type;
    bool _isStopped = false;
    Node* _currentTarget = nullptr;
};

// The event name doubles as the listener ID that the dispatcher looks for, so the two must match
// exactly.
class EventCustom : public Event {
public:
    explicit EventCustom(const std::string& eventName) : Event(Type::CUSTOM), _eventName(eventName) {}
    void setUserData(void* data) { _userData = data; }
    void* getUserData() const { return _userData; }
    const std::string& getEventName() const { return _eventName; }

private:
    // Handed through untouched: the event neither owns nor frees it, and sender and listener must
    // agree on the type behind it.
    void* _userData = nullptr;
    std::string _eventName;
};

class EventTouch : public Event {
public:
    // One code covers all the touches in the event, so touches in different phases need separate
    // events.
    enum class EventCode { BEGAN = 0, MOVED = 1, ENDED = 2, CANCELLED = 3 };

    EventTouch() : Event(Type::TOUCH) {}
    EventCode getEventCode() const { return _eventCode; }
    void setEventCode(EventCode code) { _eventCode = code; }
    const std::vector<Touch*>& getTouches() const { return _touches; }
    // Copies the pointers without retaining the touches. They must outlive the dispatch, and the
    // same Touch object must be passed from BEGAN to ENDED or CANCELLED, because claims are
    // matched by address.
    void setTouches(const std::vector<Touch*>& touches) { _touches = touches; }

private:
    EventCode _eventCode = EventCode::BEGAN;
    std::vector<Touch*> _touches;
};

class EventMouse : public Event {
public:
    // The numbers are compared by game code: keep them.
    enum class MouseEventType { MOUSE_NONE = 0, MOUSE_DOWN = 1, MOUSE_UP = 2, MOUSE_MOVE = 3, MOUSE_SCROLL = 4 };
    // The values equal the plain numbers returned by getMouseButton, so either setMouseButton
    // overload stores the same thing: BUTTON_RIGHT and 1 are equivalent.
    enum class MouseButton { BUTTON_UNSET = -1, BUTTON_LEFT = 0, BUTTON_RIGHT = 1, BUTTON_MIDDLE = 2 };

    explicit EventMouse(MouseEventType type) : Event(Type::MOUSE), _mouseEventType(type) {}

    MouseEventType getMouseEventType() const { return _mouseEventType; }
    // Button as a number: -1 none, 0 left, 1 right, 2 middle. Handlers set -1 to consume.
    int getMouseButton() const { return _mouseButton; }
    void setMouseButton(int button) { _mouseButton = button; }
    void setMouseButton(MouseButton button) { _mouseButton = static_cast<int>(button); }

    // Design coordinates, origin bottom-left, y up.
    float getCursorX() const { return _x; }
    float getCursorY() const { return _y; }
    void setCursorPosition(float x, float y);
    Vec2 getLocation() const { return Vec2(_x, _y); }
    Vec2 getPreviousLocation() const { return _prev; }
    Vec2 getStartLocation() const { return _start; }
    // Movement since the previous location: from (100, 50) to (110, 45) it is (10, -5). It depends
    // on the sender having called setPreviousLocation, since setCursorPosition does not shift the
    // old position there.
    Vec2 getDelta() const { return getLocation() - _prev; }
    void setPreviousLocation(const Vec2& p) { _prev = p; }
    void setStartLocation(const Vec2& p) { _start = p; }

    // One wheel notch is 1.0; rolling the wheel away from the user gives scrollY = -1.
    void setScrollData(float scrollX, float scrollY)
    {
        _scrollX = scrollX;
        _scrollY = scrollY;
    }
    float getScrollX() const { return _scrollX; }
    float getScrollY() const { return _scrollY; }

    // Set when the touch made from the same left press was claimed by a widget.
    bool isWidgetHit() const { return _widgetHit; }
    void setWidgetHit(bool hit) { _widgetHit = hit; }

private:
    MouseEventType _mouseEventType;
    // Starts as -1, so move and scroll events report no button unless the sender sets one.
    int _mouseButton = -1;
    float _x = 0.0f, _y = 0.0f;
    Vec2 _prev, _start;
    float _scrollX = 0.0f, _scrollY = 0.0f;
    bool _widgetHit = false;
};

class EventKeyboard : public Event {
public:
    // The numbers are stored in game tables and compared by game code: keep every value.
    enum class KeyCode {
        KEY_NONE = 0,
        // Entries without a value count on from the one above, so this is 1 and KEY_BREAK is 5.
        // Inserting or removing an entry shifts those after it up to the next explicit number.
        KEY_PAUSE,
        KEY_SCROLL_LOCK,
        KEY_PRINT,
        KEY_SYSREQ,
        KEY_BREAK,
        // Explicit numbers like this one pin the sequence at intervals, which limits how far a
        // mistake can spread.
        KEY_ESCAPE = 6,
        KEY_BACKSPACE,
        KEY_TAB = 8,
        KEY_BACK_TAB,
        KEY_RETURN,
        KEY_CAPS_LOCK,
        KEY_SHIFT = 12,
        KEY_RIGHT_SHIFT,
        KEY_CTRL = 14,
        KEY_RIGHT_CTRL,
        KEY_ALT,
        KEY_RIGHT_ALT,
        KEY_MENU,
        KEY_HYPER,
        KEY_INSERT,
        KEY_HOME,
        KEY_PG_UP,
        KEY_DELETE,
        KEY_END,
        KEY_PG_DOWN,
        KEY_LEFT_ARROW = 26,
        KEY_RIGHT_ARROW = 27,
        KEY_UP_ARROW = 28,
        KEY_DOWN_ARROW = 29,
        KEY_NUM_LOCK = 30,
        // The keypad has its own codes: this is 31 while KEY_PLUS is 71, so a handler that wants
        // both must test both.
        KEY_KP_PLUS = 31,
        KEY_KP_MINUS = 32,
        KEY_KP_MULTIPLY,
        KEY_KP_DIVIDE,
        KEY_KP_ENTER,
        KEY_KP_HOME,
        KEY_KP_UP,
        KEY_KP_PG_UP,
        KEY_KP_LEFT,
        KEY_KP_FIVE,
        KEY_KP_RIGHT,
        KEY_KP_END,
        KEY_KP_DOWN,
        KEY_KP_PG_DOWN,
        KEY_KP_INSERT,
        KEY_KP_DELETE,
        KEY_F1 = 47,
        KEY_F2,
        KEY_F3,
        KEY_F4,
        KEY_F5,
        KEY_F6,
        KEY_F7,
        KEY_F8,
        KEY_F9,
        KEY_F10,
        KEY_F11,
        KEY_F12 = 58,
        KEY_SPACE = 59,
        KEY_EXCLAM,
        KEY_QUOTE,
        KEY_NUMBER,
        KEY_DOLLAR,
        KEY_PERCENT,
        KEY_CIRCUMFLEX,
        KEY_AMPERSAND,
        KEY_APOSTROPHE,
        KEY_LEFT_PARENTHESIS,
        KEY_RIGHT_PARENTHESIS,
        KEY_ASTERISK,
        KEY_PLUS = 71,
        KEY_COMMA = 72,
        KEY_MINUS = 73,
        KEY_PERIOD,
        KEY_SLASH,
        // Digits are consecutive, so a digit d is KEY_0 + d: 7 gives 83.
        KEY_0 = 76,
        KEY_1,
        KEY_2,
        KEY_3,
        KEY_4,
        KEY_5,
        KEY_6,
        KEY_7,
        KEY_8,
        KEY_9 = 85,
        KEY_COLON,
        KEY_SEMICOLON,
        KEY_LESS_THAN,
        KEY_EQUAL,
        KEY_GREATER_THAN,
        KEY_QUESTION,
        KEY_AT,
        // Capital letters have a separate range from 93 to 118, in alphabetical order.
        KEY_CAPITAL_A = 93,
        KEY_CAPITAL_B,
        KEY_CAPITAL_C,
        KEY_CAPITAL_D,
        KEY_CAPITAL_E,
        KEY_CAPITAL_F,
        KEY_CAPITAL_G,
        KEY_CAPITAL_H,
        KEY_CAPITAL_I,
        KEY_CAPITAL_J,
        KEY_CAPITAL_K,
        KEY_CAPITAL_L,
        KEY_CAPITAL_M,
        KEY_CAPITAL_N,
        KEY_CAPITAL_O,
        KEY_CAPITAL_P,
        KEY_CAPITAL_Q,
        KEY_CAPITAL_R,
        KEY_CAPITAL_S,
        KEY_CAPITAL_T,
        KEY_CAPITAL_U,
        KEY_CAPITAL_V,
        KEY_CAPITAL_W,
        KEY_CAPITAL_X,
        KEY_CAPITAL_Y,
        KEY_CAPITAL_Z = 118,
        KEY_LEFT_BRACKET,
        KEY_BACK_SLASH,
        KEY_RIGHT_BRACKET,
        KEY_UNDERSCORE,
        KEY_GRAVE,
        // Letters run from 124 to 149 without gaps, so KEY_C is 126. Each one is 31 above its
        // KEY_CAPITAL counterpart.
        KEY_A = 124,
        KEY_B,
        KEY_C,
        KEY_D,
        KEY_E,
        KEY_F,
        KEY_G,
        KEY_H,
        KEY_I,
        KEY_J,
        KEY_K,
        KEY_L,
        KEY_M,
        KEY_N,
        KEY_O,
        KEY_P,
        KEY_Q,
        KEY_R,
        KEY_S,
        KEY_T,
        KEY_U,
        KEY_V,
        KEY_W,
        KEY_X,
        KEY_Y,
        KEY_Z = 149,
        KEY_LEFT_BRACE,
        KEY_BAR,
        KEY_RIGHT_BRACE,
        KEY_TILDE,
        KEY_EURO,
        KEY_POUND,
        KEY_YEN,
        KEY_MIDDLE_DOT,
        KEY_SEARCH,
        KEY_DPAD_LEFT,
        KEY_DPAD_RIGHT,
        KEY_DPAD_UP,
        KEY_DPAD_DOWN,
        KEY_DPAD_CENTER,
        // Separate from KEY_RETURN (10) and KEY_KP_ENTER (35), so testing one of the three does
        // not catch the others.
        KEY_ENTER = 164,
        KEY_PLAY,
    };

    // `synthesized` marks events made by the controller input rather than a real keyboard.
    EventKeyboard(KeyCode keyCode, bool isPressed, bool synthesized = false)
        : Event(Type::KEYBOARD), _keyCode(keyCode), _isPressed(isPressed), _synthesized(synthesized)
    {
    }

    KeyCode getKeyCode() const { return _keyCode; }
    // Chooses the callback: true goes to onKeyPressed, false to onKeyReleased.
    bool isPressed() const { return _isPressed; }
    bool isSynthesized() const { return _synthesized; }

private:
    KeyCode _keyCode;
    bool _isPressed;
    bool _synthesized;
};

// These check entries across the list, several of which get their number by counting, so a shifted
// sequence stops the build. KEY_ASTERISK, for example, is 70 only if all ten entries between
// KEY_SPACE (59) and it are present.
static_assert(static_cast<int>(EventKeyboard::KeyCode::KEY_TAB) == 8);
static_assert(static_cast<int>(EventKeyboard::KeyCode::KEY_CTRL) == 14);
static_assert(static_cast<int>(EventKeyboard::KeyCode::KEY_KP_MINUS) == 32);
static_assert(static_cast<int>(EventKeyboard::KeyCode::KEY_F12) == 58);
static_assert(static_cast<int>(EventKeyboard::KeyCode::KEY_ASTERISK) == 70);
static_assert(static_cast<int>(EventKeyboard::KeyCode::KEY_SLASH) == 75);
static_assert(static_cast<int>(EventKeyboard::KeyCode::KEY_AT) == 92);
static_assert(static_cast<int>(EventKeyboard::KeyCode::KEY_GRAVE) == 123);
static_assert(static_cast<int>(EventKeyboard::KeyCode::KEY_DPAD_CENTER) == 163);

} // namespace cocos2d
