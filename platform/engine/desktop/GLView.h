#pragma once
// The window view: frame size, design resolution, and the input that arrives from the window
// (or is injected by tests and the controller code) turned into engine events.

#include <deque>
#include <string>

#include "base/Event.h"
#include "base/Ref.h"
#include "math/Color.h"
#include "math/Geometry.h"

namespace cocos2d {

class Touch;

// The number is stored by game code: FIXED_HEIGHT is 3.
enum class ResolutionPolicy { EXACT_FIT = 0, NO_BORDER = 1, SHOW_ALL = 2, FIXED_HEIGHT = 3, FIXED_WIDTH = 4, UNKNOWN };

// One input event waiting in the view's queue. Positions are window pixels, y down. CLOSE is the
// window system asking the window to close (its close button, the window manager's close).
struct InputEvent {
    enum class Kind { MOUSE_BUTTON, CURSOR_MOVE, SCROLL, KEY, CHAR, CLOSE };
    Kind kind = Kind::CURSOR_MOVE;
    int button = 0;           // MOUSE_BUTTON: 0 left, 1 right, 2 middle
    bool pressed = false;     // MOUSE_BUTTON, KEY
    float x = 0.0f, y = 0.0f; // MOUSE_BUTTON, CURSOR_MOVE: position; SCROLL: offsets as the window gives them
    bool hasPosition = false; // MOUSE_BUTTON: false = at the current cursor
    EventKeyboard::KeyCode key = EventKeyboard::KeyCode::KEY_NONE;
    bool synthesized = false;   // KEY
    unsigned int codePoint = 0; // CHAR
};

class GLView : public Ref {
public:
    static void setGLContextAttrs(GLContextAttrs& attrs);
    static GLContextAttrs getGLContextAttrs();

    ~GLView() override;

    virtual void end() = 0;
    virtual bool isOpenGLReady() = 0;
    virtual void swapBuffers() = 0;
    virtual bool windowShouldClose() { return false; }
    // Collects window events into the queue, then dispatches the queue.
    virtual void pollEvents();
    virtual void setIMEKeyboardState(bool) {}
    virtual void setCursorVisible(bool) {}

    virtual void setFrameSize(float width, float height);
    virtual const Size& getFrameSize() const { return _screenSize; }
    virtual float getFrameZoom() const { return 1.0f; }

    // Re-applied whenever the frame size changes.
    virtual void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    virtual const Size& getDesignResolutionSize() const { return _designResolutionSize; }
    ResolutionPolicy getResolutionPolicy() const { return _resolutionPolicy; }
    virtual Size getVisibleSize() const;
    virtual Vec2 getVisibleOrigin() const;
    virtual Rect getVisibleRect() const { return Rect(getVisibleOrigin(), getVisibleSize()); }
    // The part of the frame the design area is drawn into, in pixels.
    const Rect& getViewPortRect() const { return _viewPortRect; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }

    virtual void setViewName(const std::string& name) { _viewName = name; }
    const std::string& getViewName() const { return _viewName; }

    // ---- input ----
    // Queue an event; it is dispatched at the next poll (or the director's test step).
    void queueInput(const InputEvent& event);
    void injectMouseButton(int button, bool pressed);
    void injectMouseButton(int button, bool pressed, float x, float y);
    void injectCursorMove(float x, float y);
    // One wheel notch is 1; positive y is the wheel rolled away from the user.
    void injectScroll(float x, float y);
    void injectKey(EventKeyboard::KeyCode key, bool pressed, bool synthesized = false);
    void injectChar(unsigned int codePoint);
    // The window system's request to close the window, queued like the rest of its input.
    void injectCloseRequest();
    // Dispatches everything queued, in order.
    void processQueuedInput();
    size_t queuedInputCount() const { return _inputQueue.size(); }

    // Last known cursor position, window pixels, y down.
    Vec2 getCursorPosition() const { return Vec2(_cursorX, _cursorY); }
    bool isLeftButtonDown() const { return _touch != nullptr; }

protected:
    GLView();
    void updateDesignResolutionSize();
    // Window pixels (y down) -> design units (y down).
    Vec2 toDesignView(float x, float y) const;

    void handleMouseButton(int button, bool pressed, float x, float y);
    void handleCursorMove(float x, float y);
    void handleScroll(float x, float y);
    void handleKey(EventKeyboard::KeyCode key, bool pressed, bool synthesized);
    void handleChar(unsigned int codePoint);
    // A close request reached the front of the queue. Base: the view ends (the loop stops).
    virtual void handleCloseRequest();
    void dispatchTouch(EventTouch::EventCode code);
    void fillMouseEvent(EventMouse& event) const;

    static GLContextAttrs s_glContextAttrs;

    Size _screenSize;
    Size _designResolutionSize;
    Size _originalDesignSize;
    Rect _viewPortRect;
    float _scaleX = 1.0f, _scaleY = 1.0f;
    ResolutionPolicy _resolutionPolicy = ResolutionPolicy::UNKNOWN;
    std::string _viewName;

    std::deque<InputEvent> _inputQueue;
    float _cursorX = 0.0f, _cursorY = 0.0f;
    int _heldButton = -1;
    Touch* _touch = nullptr; // the left button's touch while it is held
    Vec2 _mouseStart;
    Vec2 _mousePrevious;
};

} // namespace cocos2d
