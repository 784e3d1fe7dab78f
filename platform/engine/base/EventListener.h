/*
 * Ties callbacks to an event category and an ID string, and carries the state the dispatcher needs
 * for ordering, pausing and enabling them. Touch, mouse and keyboard listeners use one ID per
 * class, while a custom listener uses its event name, so the ID alone tells which events concern
 * it. The subclass constructors are private: create() makes the object, the public callbacks are
 * then assigned, and checkAvailable() tells whether enough of them are set. A custom listener
 * differs in taking its callback at creation.
 */
#pragma once
// Listeners: callbacks registered with the event dispatcher, either tied to a node (scene-graph
// priority) or with a fixed priority.

#include <functional>
#include <string>
#include <vector>

#include "base/Event.h"
#include "base/Ref.h"

namespace cocos2d {

class Node;
class Touch;

class EventListener : public Ref {
public:
    enum class Type {
        UNKNOWN,
        TOUCH_ONE_BY_ONE,
        TOUCH_ALL_AT_ONCE,
        KEYBOARD,
        MOUSE,
        ACCELERATION,
        FOCUS,
        GAME_CONTROLLER,
        CUSTOM
    };
    using ListenerID = std::string;

    // True when the callbacks this kind of listener cannot do without are set. It reads the
    // current callbacks, so the answer changes as they are assigned or cleared.
    virtual bool checkAvailable() = 0;
    virtual EventListener* clone() = 0;

    void setEnabled(bool enabled) { _isEnabled = enabled; }
    bool isEnabled() const { return _isEnabled; }

    Type getType() const { return _type; }
    const ListenerID& getListenerID() const { return _listenerID; }
    // Internal state kept by the dispatcher.
    void setPaused(bool paused) { _paused = paused; }
    bool isPaused() const { return _paused; }
    void setRegistered(bool registered) { _isRegistered = registered; }
    bool isRegistered() const { return _isRegistered; }
    void setFixedPriority(int priority) { _fixedPriority = priority; }
    int getFixedPriority() const { return _fixedPriority; }
    void setAssociatedNode(Node* node) { _node = node; }
    Node* getAssociatedNode() const { return _node; }

protected:
    EventListener(Type type, const ListenerID& id) : _type(type), _listenerID(id) {}

    Type _type;
    ListenerID _listenerID;
    // Kept apart from _paused: each setter writes only its own flag, so ending a pause leaves a
    // disabled listener disabled.
    bool _isEnabled = true;
    bool _paused = false;
    bool _isRegistered = false;
    int _fixedPriority = 0;
    // Plain pointer, not retained here, so the listener does not keep its node alive and must not
    // be used with it after the node dies.
    Node* _node = nullptr;
};

class EventListenerTouchOneByOne : public EventListener {
public:
    static const std::string LISTENER_ID;

    static EventListenerTouchOneByOne* create();

    // The one callback checkAvailable() insists on; the other three may stay empty, so test them
    // before calling.
    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    void setSwallowTouches(bool swallow) { _needSwallow = swallow; }
    bool isSwallowTouches() const { return _needSwallow; }
    // Widgets mark their listeners so that a mouse press they claim is flagged as a widget hit.
    void setWidgetListener(bool widget) { _isWidget = widget; }
    bool isWidgetListener() const { return _isWidget; }

    bool checkAvailable() override { return static_cast<bool>(onTouchBegan); }
    EventListenerTouchOneByOne* clone() override;

    // Holds bare pointers without retaining the touches, so an entry has to be taken out before
    // its touch is destroyed.
    std::vector<Touch*> _claimedTouches;

private:
    EventListenerTouchOneByOne() : EventListener(Type::TOUCH_ONE_BY_ONE, LISTENER_ID) {}
    bool _needSwallow = false;
    bool _isWidget = false;
};

class EventListenerMouse : public EventListener {
public:
    static const std::string LISTENER_ID;

    static EventListenerMouse* create();

    std::function<void(EventMouse*)> onMouseDown;
    std::function<void(EventMouse*)> onMouseUp;
    std::function<void(EventMouse*)> onMouseMove;
    std::function<void(EventMouse*)> onMouseScroll;

    // True even with no callback set, so each one must be tested before use: calling an empty
    // std::function throws std::bad_function_call.
    bool checkAvailable() override { return true; }
    EventListenerMouse* clone() override;

private:
    EventListenerMouse() : EventListener(Type::MOUSE, LISTENER_ID) {}
};

class EventListenerKeyboard : public EventListener {
public:
    static const std::string LISTENER_ID;

    static EventListenerKeyboard* create();

    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyPressed;
    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyReleased;

    // One of the two is enough, so the other can still be empty when an event arrives.
    bool checkAvailable() override { return onKeyPressed || onKeyReleased; }
    EventListenerKeyboard* clone() override;

private:
    EventListenerKeyboard() : EventListener(Type::KEYBOARD, LISTENER_ID) {}
};

class EventListenerCustom : public EventListener {
public:
    static EventListenerCustom* create(const std::string& eventName, const std::function<void(EventCustom*)>& callback);

    bool checkAvailable() override { return static_cast<bool>(_onCustomEvent); }
    EventListenerCustom* clone() override;
    void invoke(EventCustom* event)
    {
        // Runs a local copy, so the callback and its captures outlive the listener if the call
        // releases it. An empty callback would throw here, hence checkAvailable() has to hold
        // first.
        auto fn = _onCustomEvent;
        fn(event);
    }

private:
    EventListenerCustom(const std::string& eventName, const std::function<void(EventCustom*)>& callback)
        : EventListener(Type::CUSTOM, eventName), _onCustomEvent(callback)
    {
    }
    std::function<void(EventCustom*)> _onCustomEvent;
};

} // namespace cocos2d
