/*
 * Each mouse handler picks an event type and passes through dispatchForButton or straight to
 * dispatchTouch, which hands the finished event to the shared TouchNotifier before returning. No
 * button state is kept, so a move is sent for whichever button the caller names, pressed or not.
 */
#include "foundation/input/MouseManager.h"

#include "foundation/input/TouchNotifier.h"

namespace qz::tools {

namespace {

void dispatchTouch(uint8_t type, uint8_t touchId, float x, float y)
{
    TouchEvent event(type, x, y);
    // The constructor leaves the id at 0, so without this the right button and the wheel would
    // pass for the left button's touch.
    event.touchId = touchId;
    TouchNotifier::getInstance()->dispatch(event);
}

} // namespace

MouseManager* MouseManager::getInstance()
{
    static MouseManager* instance = new MouseManager();
    return instance;
}

void MouseManager::dispatchForButton(uint8_t type, int32_t button, float x, float y)
{
    if (button == 0) {
        dispatchTouch(type, 0, x, y);
    } else if (button == 1) {
        // Two separate dispatches: the second is offered to every listener again,
        // whatever happened to the first.
        dispatchTouch(type, 1, x, y);
        dispatchTouch(type, 2, x, y);
    }
}

void MouseManager::onMouseDown(int32_t button, float x, float y)
{
    dispatchForButton(TouchEvent::Began, button, x, y);
}

void MouseManager::onMouseMove(int32_t button, float x, float y)
{
    dispatchForButton(TouchEvent::Moved, button, x, y);
}

void MouseManager::onMouseUp(int32_t button, float x, float y)
{
    dispatchForButton(TouchEvent::Ended, button, x, y);
}

void MouseManager::onMouseScroll(float scrollX, float scrollY)
{
    dispatchTouch(TouchEvent::Scroll, TouchEvent::kScrollTouchId, scrollX, scrollY);
}

} // namespace qz::tools
