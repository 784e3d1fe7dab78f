/*
 * Maps window coordinates to design units under a resolution policy and turns queued window input
 * into engine events. The inject functions only append to a queue; pollEvents() drains it, and the
 * handlers dispatch touch, mouse, key and text input. The handlers share the cursor position, the
 * held button and the single touch, so input has to be processed in the order it was queued. Mouse
 * positions pass through toDesignView() and then the director's convertToGL() before an event
 * carries them.
 */
#include "desktop/GLView.h"

#include <cmath>

#include "base/Director.h"
#include "base/EventDispatcher.h"
#include "base/IMEDispatcher.h"
#include "base/Touch.h"

namespace cocos2d {

GLContextAttrs GLView::s_glContextAttrs;

void GLView::setGLContextAttrs(GLContextAttrs& attrs)
{
    s_glContextAttrs = attrs;
}

GLContextAttrs GLView::getGLContextAttrs()
{
    return s_glContextAttrs;
}

GLView::GLView() = default;

GLView::~GLView()
{
    CC_SAFE_RELEASE(_touch);
}

void GLView::pollEvents()
{
    processQueuedInput();
}

void GLView::setFrameSize(float width, float height)
{
    _screenSize = Size(width, height);
    // Until a policy is set the viewport simply covers the frame; afterwards each resize
    // recomputes the scales as well.
    if (_resolutionPolicy != ResolutionPolicy::UNKNOWN)
        updateDesignResolutionSize();
    else
        _viewPortRect = Rect(0, 0, width, height);
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy)
{
    if (width <= 0.0f || height <= 0.0f) {
        log("GLView::setDesignResolutionSize: invalid size %gx%g ignored", width, height);
        return;
    }
    // Kept apart from the effective design size, because FIXED_HEIGHT and FIXED_WIDTH rewrite one
    // dimension. Starting from the requested size each time keeps repeated resizes from
    // compounding.
    _originalDesignSize = Size(width, height);
    _resolutionPolicy = policy;
    updateDesignResolutionSize();
}

// Derives scales, effective design size and viewport from the frame. For a 1920x1080 frame and a
// 960x640 design, sx is 2 and sy is 1.6875. NO_BORDER takes 2, giving a 1920x1280 viewport at y
// -100, cropped above and below. SHOW_ALL takes 1.6875, giving 1620x1080 at x 150, with bars at
// the sides. Nothing changes while either size is still unset.
void GLView::updateDesignResolutionSize()
{
    if (_screenSize.width <= 0.0f || _screenSize.height <= 0.0f || _originalDesignSize.width <= 0.0f ||
        _originalDesignSize.height <= 0.0f)
        return;
    Size design = _originalDesignSize;
    float sx = _screenSize.width / design.width;
    float sy = _screenSize.height / design.height;
    switch (_resolutionPolicy) {
    case ResolutionPolicy::NO_BORDER:
        sx = sy = std::max(sx, sy);
        break;
    case ResolutionPolicy::SHOW_ALL:
        sx = sy = std::min(sx, sy);
        break;
    case ResolutionPolicy::FIXED_HEIGHT:
        // The height is fixed; a wider window shows a wider design area.
        sx = sy;
        design.width = _screenSize.width / sx;
        break;
    case ResolutionPolicy::FIXED_WIDTH:
        sy = sx;
        design.height = _screenSize.height / sy;
        break;
    // Other policies keep the two scales separate, so the design is stretched to fill the frame.
    default:
        break;
    }
    _scaleX = sx;
    _scaleY = sy;
    _designResolutionSize = design;
    float vpw = design.width * sx, vph = design.height * sy;
    _viewPortRect = Rect((_screenSize.width - vpw) / 2.0f, (_screenSize.height - vph) / 2.0f, vpw, vph);
    // For these two policies design times scale equals the frame anyway; using the frame size
    // directly avoids rounding residue in the viewport.
    if (_resolutionPolicy == ResolutionPolicy::FIXED_HEIGHT || _resolutionPolicy == ResolutionPolicy::FIXED_WIDTH)
        _viewPortRect = Rect(0, 0, _screenSize.width, _screenSize.height);

    Director* director = Director::getInstance();
    // A view the director does not currently use updates only its own numbers and leaves the
    // viewport and projection alone.
    if (director->getOpenGLView() == this) {
        director->setViewport();
        director->setProjection();
    }
}

Size GLView::getVisibleSize() const
{
    if (_resolutionPolicy == ResolutionPolicy::NO_BORDER)
        return Size(_screenSize.width / _scaleX, _screenSize.height / _scaleY);
    return _designResolutionSize;
}

Vec2 GLView::getVisibleOrigin() const
{
    // Only NO_BORDER crops the design area. A 960x640 design in a 1920x1080 frame at scale 2 shows
    // 960x540, so the visible part starts at (0, 50).
    if (_resolutionPolicy == ResolutionPolicy::NO_BORDER) {
        Size visible = getVisibleSize();
        return Vec2((_designResolutionSize.width - visible.width) / 2.0f,
                    (_designResolutionSize.height - visible.height) / 2.0f);
    }
    return Vec2::ZERO;
}

// Undoes the viewport offset, then the scale. Points on the bars fall outside the design area:
// with a viewport at x 150 and scale 1.6875, window x 0 becomes about -88.9.
Vec2 GLView::toDesignView(float x, float y) const
{
    return Vec2((x - _viewPortRect.origin.x) / _scaleX, (y - _viewPortRect.origin.y) / _scaleY);
}

// ------------------------------------------------------------------ input queue

void GLView::queueInput(const InputEvent& event)
{
    _inputQueue.push_back(event);
}

void GLView::injectMouseButton(int button, bool pressed)
{
    InputEvent e;
    e.kind = InputEvent::Kind::MOUSE_BUTTON;
    e.button = button;
    e.pressed = pressed;
    queueInput(e);
}

void GLView::injectMouseButton(int button, bool pressed, float x, float y)
{
    InputEvent e;
    e.kind = InputEvent::Kind::MOUSE_BUTTON;
    e.button = button;
    e.pressed = pressed;
    e.x = x;
    e.y = y;
    e.hasPosition = true;
    queueInput(e);
}

void GLView::injectCursorMove(float x, float y)
{
    InputEvent e;
    e.kind = InputEvent::Kind::CURSOR_MOVE;
    e.x = x;
    e.y = y;
    queueInput(e);
}

void GLView::injectScroll(float x, float y)
{
    InputEvent e;
    e.kind = InputEvent::Kind::SCROLL;
    e.x = x;
    e.y = y;
    queueInput(e);
}

void GLView::injectKey(EventKeyboard::KeyCode key, bool pressed, bool synthesized)
{
    InputEvent e;
    e.kind = InputEvent::Kind::KEY;
    e.key = key;
    e.pressed = pressed;
    e.synthesized = synthesized;
    queueInput(e);
}

void GLView::injectChar(unsigned int codePoint)
{
    InputEvent e;
    e.kind = InputEvent::Kind::CHAR;
    e.codePoint = codePoint;
    queueInput(e);
}

void GLView::injectCloseRequest()
{
    InputEvent e;
    e.kind = InputEvent::Kind::CLOSE;
    queueInput(e);
}

void GLView::handleCloseRequest()
{
    end();
}

void GLView::processQueuedInput()
{
    // Handlers may queue more input (the controller code does): it waits for the next poll.
    size_t count = _inputQueue.size();
    // The emptiness test matters when a handler polls again and drains the queue before the
    // counted events are used up.
    for (size_t i = 0; i < count && !_inputQueue.empty(); ++i) {
        // Copied out and popped before handling, so a nested poll does not meet the same event
        // twice.
        InputEvent e = _inputQueue.front();
        _inputQueue.pop_front();
        switch (e.kind) {
        case InputEvent::Kind::MOUSE_BUTTON:
            // Without its own position a button event lands where the cursor is at processing
            // time, so moves queued earlier count.
            if (e.hasPosition)
                handleMouseButton(e.button, e.pressed, e.x, e.y);
            else
                handleMouseButton(e.button, e.pressed, _cursorX, _cursorY);
            break;
        case InputEvent::Kind::CURSOR_MOVE:
            handleCursorMove(e.x, e.y);
            break;
        case InputEvent::Kind::SCROLL:
            handleScroll(e.x, e.y);
            break;
        case InputEvent::Kind::KEY:
            handleKey(e.key, e.pressed, e.synthesized);
            break;
        case InputEvent::Kind::CHAR:
            handleChar(e.codePoint);
            break;
        case InputEvent::Kind::CLOSE:
            handleCloseRequest();
            break;
        }
    }
}

// ------------------------------------------------------------------ dispatch

void GLView::dispatchTouch(EventTouch::EventCode code)
{
    // The event lives on the stack, so listeners must not keep a pointer to it after the dispatch.
    EventTouch event;
    event.setEventCode(code);
    event.setTouches({_touch});
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
}

void GLView::fillMouseEvent(EventMouse& event) const
{
    Vec2 view = toDesignView(_cursorX, _cursorY);
    Vec2 gl = Director::getInstance()->convertToGL(view);
    event.setCursorPosition(gl.x, gl.y);
    event.setPreviousLocation(_mousePrevious);
    event.setStartLocation(_mouseStart);
}

void GLView::handleMouseButton(int button, bool pressed, float x, float y)
{
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    // A press carries its own position: the cursor is there now (no separate move event).
    _mousePrevious = Director::getInstance()->convertToGL(toDesignView(_cursorX, _cursorY));
    _cursorX = x;
    _cursorY = y;
    Vec2 view = toDesignView(x, y);
    bool widgetHit = false;

    // The left button is the one touch (id 0): dispatched first, so the mouse event can tell
    // whether a widget took the press.
    if (button == 0) {
        // A repeated press leaves the running touch alone, and a release without a touch sends no
        // touch event; the mouse event below goes out in both cases.
        if (pressed && !_touch) {
            // The view owns this reference until the touch has ended or the view is destroyed.
            _touch = new Touch();
            _touch->setTouchInfo(0, view.x, view.y);
            dispatchTouch(EventTouch::EventCode::BEGAN);
            // Tested again because a listener that polls input may already have processed the
            // release, which clears _touch.
            widgetHit = _touch && dispatcher->isTouchClaimedByWidget(_touch);
        } else if (!pressed && _touch) {
            // Asked before ENDED is dispatched, since the claim may be gone once the touch is
            // over.
            widgetHit = dispatcher->isTouchClaimedByWidget(_touch);
            _touch->setTouchInfo(0, view.x, view.y);
            dispatchTouch(EventTouch::EventCode::ENDED);
            CC_SAFE_RELEASE_NULL(_touch);
        }
    }

    if (pressed) {
        // The latest press counts as held. Press 0, press 1, release 0: button 1 stays held, and
        // later moves report it.
        _heldButton = button;
        _mouseStart = Director::getInstance()->convertToGL(view);
    } else if (_heldButton == button) {
        _heldButton = -1;
    }
    EventMouse event(pressed ? EventMouse::MouseEventType::MOUSE_DOWN : EventMouse::MouseEventType::MOUSE_UP);
    event.setMouseButton(button);
    fillMouseEvent(event);
    event.setWidgetHit(widgetHit);
    dispatcher->dispatchEvent(&event);
}

void GLView::handleCursorMove(float x, float y)
{
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    // Taken before the cursor is overwritten, or the previous and current locations would be
    // equal.
    _mousePrevious = Director::getInstance()->convertToGL(toDesignView(_cursorX, _cursorY));
    _cursorX = x;
    _cursorY = y;
    Vec2 view = toDesignView(x, y);
    bool widgetHit = false;
    if (_touch) {
        _touch->setTouchInfo(0, view.x, view.y);
        dispatchTouch(EventTouch::EventCode::MOVED);
        widgetHit = _touch && dispatcher->isTouchClaimedByWidget(_touch);
    }
    EventMouse event(EventMouse::MouseEventType::MOUSE_MOVE);
    event.setMouseButton(_heldButton);
    fillMouseEvent(event);
    event.setWidgetHit(widgetHit);
    dispatcher->dispatchEvent(&event);
}

void GLView::handleScroll(float x, float y)
{
    EventMouse event(EventMouse::MouseEventType::MOUSE_SCROLL);
    event.setMouseButton(-1);
    // Scrolling does not move the cursor, so the previous location is still the one left by the
    // last move or button event.
    fillMouseEvent(event);
    // The window reports +1 for the wheel rolled away from the user; the engine says -1.
    event.setScrollData(-x, -y);
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
}

void GLView::handleKey(EventKeyboard::KeyCode key, bool pressed, bool synthesized)
{
    // Text input gets the deletion first; the key event still follows, so key listeners see
    // backspace too. Releases delete nothing.
    if (pressed && key == EventKeyboard::KeyCode::KEY_BACKSPACE)
        IMEDispatcher::sharedDispatcher()->dispatchDeleteBackward();
    EventKeyboard event(key, pressed, synthesized);
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
}

void GLView::handleChar(unsigned int codePoint)
{
    std::string text = IMEDispatcher::codePointToUtf8(codePoint);
    // A code point that converts to no text is dropped here.
    if (!text.empty()) IMEDispatcher::sharedDispatcher()->dispatchInsertText(text.data(), text.size());
}

} // namespace cocos2d
