/*
 * Implements the touch positions, the mouse cursor setter and the creation and cloning of
 * listeners. Touch stores view coordinates and converts them through the director only when read.
 * Each create returns an autoreleased listener, which lives on only if something such as the
 * dispatcher retains it.
 */
#include "base/Director.h"
#include "base/Event.h"
#include "base/EventListener.h"
#include "base/Touch.h"

namespace cocos2d {

// ---------------------------------------------------------------- Touch

void Touch::setTouchInfo(int id, float x, float y)
{
    _id = id;
    _prevPoint = _point;
    _point = Vec2(x, y);
    // The first call has no earlier point, so start and previous both take the current one: (10,
    // 20) gives a zero movement. A second call with (15, 20) makes previous (10, 20) and leaves
    // the start alone.
    if (!_startPointCaptured) {
        _startPoint = _point;
        _prevPoint = _point;
        _startPointCaptured = true;
    }
}

Vec2 Touch::getLocation() const
{
    return Director::getInstance()->convertToGL(_point);
}
Vec2 Touch::getPreviousLocation() const
{
    return Director::getInstance()->convertToGL(_prevPoint);
}
Vec2 Touch::getStartLocation() const
{
    return Director::getInstance()->convertToGL(_startPoint);
}

// ---------------------------------------------------------------- EventMouse

void EventMouse::setCursorPosition(float x, float y)
{
    _x = x;
    _y = y;
}

// ---------------------------------------------------------------- listeners

const std::string EventListenerTouchOneByOne::LISTENER_ID = "__cc_touch_one_by_one";
// The dispatcher picks listeners by comparing these strings, and custom listeners are matched by
// event name in the same way, so custom events need names different from these.
const std::string EventListenerMouse::LISTENER_ID = "__cc_mouse";
const std::string EventListenerKeyboard::LISTENER_ID = "__cc_keyboard";

namespace {
template <class T>
T* autoreleased(T* p)
{
    // A failed allocation passes through as null.
    if (p) p->autorelease();
    return p;
}
} // namespace

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create()
{
    return autoreleased(new (std::nothrow) EventListenerTouchOneByOne());
}

EventListenerTouchOneByOne* EventListenerTouchOneByOne::clone()
{
    // The copy starts unregistered and without claimed touches, so it can be added while the
    // original is in use. Only the callbacks and the two flags are carried over.
    auto* copy = create();
    copy->onTouchBegan = onTouchBegan;
    copy->onTouchMoved = onTouchMoved;
    copy->onTouchEnded = onTouchEnded;
    copy->onTouchCancelled = onTouchCancelled;
    copy->_needSwallow = _needSwallow;
    copy->_isWidget = _isWidget;
    return copy;
}

EventListenerMouse* EventListenerMouse::create()
{
    return autoreleased(new (std::nothrow) EventListenerMouse());
}

EventListenerMouse* EventListenerMouse::clone()
{
    auto* copy = create();
    copy->onMouseDown = onMouseDown;
    copy->onMouseUp = onMouseUp;
    copy->onMouseMove = onMouseMove;
    copy->onMouseScroll = onMouseScroll;
    return copy;
}

EventListenerKeyboard* EventListenerKeyboard::create()
{
    return autoreleased(new (std::nothrow) EventListenerKeyboard());
}

EventListenerKeyboard* EventListenerKeyboard::clone()
{
    auto* copy = create();
    copy->onKeyPressed = onKeyPressed;
    copy->onKeyReleased = onKeyReleased;
    return copy;
}

EventListenerCustom* EventListenerCustom::create(const std::string& eventName,
                                                 const std::function<void(EventCustom*)>& callback)
{
    return autoreleased(new (std::nothrow) EventListenerCustom(eventName, callback));
}

EventListenerCustom* EventListenerCustom::clone()
{
    // The listener ID is the event name, so the clone answers to the same event.
    return create(_listenerID, _onCustomEvent);
}

} // namespace cocos2d
