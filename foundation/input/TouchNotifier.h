#pragma once

#include <cstdint>
#include <vector>

// Pointer and key events as the screens, popups and game modes see them.
//
// Every pointer event of the game goes through the one TouchNotifier: listeners
// register with a priority (lower is served first) and answer each event with
// consumed or not. Once a listener has consumed an event, the listeners after it
// see a cancellation of the same touch instead (scroll events are simply not
// offered to them), so a popup can take a touch away from the game mode below it
// while the mode still sees that touch end.

class TouchEvent {
public:
    enum Type : uint8_t {
        Began = 1,
        Moved = 2,
        Ended = 3,
        Cancelled = 4,
        Scroll = 5,
    };

    // Touch id of the scroll events produced by the mouse wheel.
    static constexpr uint8_t kScrollTouchId = 255;

    TouchEvent(uint8_t type, float x, float y) : type(type), x(x), y(y), touchId(0) {}
    TouchEvent(const TouchEvent&) = default;
    TouchEvent& operator=(const TouchEvent&) = default;
    virtual ~TouchEvent() = default;

    uint8_t getType() const { return type; }
    float getX() const { return x; }
    float getY() const { return y; }
    uint8_t getTouchId() const { return touchId; }

    // 1 began, 2 moved, 3 ended, 4 cancelled, 5 scroll.
    uint8_t type;
    // Position in screen units; for a scroll event, the scroll amounts.
    float x;
    float y;
    // 0 for the left mouse button, 1 and 2 for the right one, 255 for scrolls.
    uint8_t touchId;
};

class TouchListener {
public:
    virtual ~TouchListener() = default;

    // True when the listener consumed the event.
    virtual bool onTouchEvent(TouchEvent event) = 0;

    // Set by TouchNotifier::registerListener; lower values are served first.
    uint8_t priority = 255;
};

class KeyEvent {
public:
    KeyEvent(uint8_t down, int32_t keyCode) : down(down), keyCode(keyCode) {}
    KeyEvent(const KeyEvent&) = default;
    KeyEvent& operator=(const KeyEvent&) = default;
    virtual ~KeyEvent() = default;

    // Non-zero while the key is pressed, 0 on release.
    uint8_t down;
    // The engine's key code (6 escape, 26..29 arrows, 124 A .. 149 Z, 164 enter).
    int32_t keyCode;
};

class KeyboardListener {
public:
    virtual ~KeyboardListener() = default;

    // True when the listener consumed the event.
    virtual bool onKeyEvent(KeyEvent event) = 0;

    uint8_t priority = 255;
};

class TouchNotifier {
public:
    // Process-wide instance, created on first use (main thread only).
    static TouchNotifier* getInstance();

    virtual ~TouchNotifier() = default;

    // Stores the priority in the listener and keeps the list sorted by priority
    // (registration order among equal priorities). A listener that is already
    // registered is not added twice, but its new priority still moves it.
    void registerListener(TouchListener* listener, uint8_t priority);

    // Removes the listener; unknown listeners are ignored.
    void unregisterListener(TouchListener* listener);

    // Offers one event to every listener in priority order. Listeners may
    // register or unregister listeners (themselves included) while they handle
    // it: a listener removed during the dispatch is not called any more, and a
    // listener added during the dispatch takes part from the next event on.
    void dispatch(const TouchEvent& event);

    bool isRegistered(const TouchListener* listener) const;
    const std::vector<TouchListener*>& getListeners() const { return listeners; }

private:
    std::vector<TouchListener*> listeners;
};
