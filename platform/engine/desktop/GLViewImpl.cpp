/*
 * Runs the game's view over a GLFW window, a context from a registered factory, or a bare frame
 * size. Creation picks the backend, initWithRect sets it up and gives the base view its frame
 * size, and a failed setup deletes the view. GLFW callbacks find their view through the window's
 * user pointer: mouse, key, text and close events join the base input queue, while focus, iconify
 * and framebuffer changes act at once. Frame sizes and cursor positions reach the base view in
 * framebuffer pixels, so window units are multiplied by the retina factors on the way in and
 * divided on the way out.
 */
#include "desktop/GLViewImpl.h"

#include "renderer/GLContext.h"
#include "renderer/GLHeaders.h"
#include <GLFW/glfw3.h>

#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "base/Director.h"
#include "desktop/Application.h"

namespace cocos2d {

namespace {
// The function-local static is built on first use, so a factory can be registered from another
// file's static initialiser whatever the initialisation order.
GLViewImpl::OffscreenFactory& offscreenFactory()
{
    static GLViewImpl::OffscreenFactory factory;
    return factory;
}

// Counts the windows that keep GLFW alive. glfwTerminate destroys all remaining windows, so it may
// run only when this falls to zero. The plain int relies on GLFW's rule that init and terminate
// belong to the main thread.
int g_glfwUsers = 0;

// Null until glfwSetWindowUserPointer has run, so the callbacks test the result.
GLViewImpl* viewOf(GLFWwindow* window)
{
    return static_cast<GLViewImpl*>(glfwGetWindowUserPointer(window));
}
} // namespace

GLViewImpl::Backend GLViewImpl::backendFromEnvironment()
{
    const char* env = std::getenv("QZ_GL_BACKEND");
    // Unset and empty both mean glfw. The comparisons are case-sensitive: "EGL" is logged as
    // unknown and also ends up as GLFW.
    if (!env || !*env || std::strcmp(env, "glfw") == 0) return Backend::GLFW;
    if (std::strcmp(env, "egl") == 0) return Backend::EGL;
    if (std::strcmp(env, "null") == 0 || std::strcmp(env, "none") == 0) return Backend::NONE;
    log("GLViewImpl: unknown QZ_GL_BACKEND '%s'; using glfw", env);
    return Backend::GLFW;
}

void GLViewImpl::setOffscreenFactory(OffscreenFactory factory)
{
    // Affects views created afterwards; an existing view keeps the context it already has. An
    // empty function makes later EGL creation fail.
    offscreenFactory() = std::move(factory);
}

GLViewImpl* GLViewImpl::createWithRect(const std::string& viewName, const Rect& rect, float frameZoomFactor,
                                       bool resizable)
{
    auto* view = new (std::nothrow) GLViewImpl();
    if (view && view->initWithRect(viewName, rect, frameZoomFactor, resizable, backendFromEnvironment())) {
        // The caller does not own the result: it must retain the view to keep it beyond the
        // autorelease pool's next drain.
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

GLViewImpl* GLViewImpl::create(const std::string& viewName)
{
    return create(viewName, false);
}

GLViewImpl* GLViewImpl::create(const std::string& viewName, bool resizable)
{
    return createWithRect(viewName, Rect(0, 0, 960, 640), 1.0f, resizable);
}

GLViewImpl* GLViewImpl::createHeadless(const std::string& viewName, const Size& frameSize)
{
    auto* view = new (std::nothrow) GLViewImpl();
    // Passes NONE directly, so QZ_GL_BACKEND has no say here. A size that truncates to zero still
    // gives null.
    if (view && view->initWithRect(viewName, Rect(Vec2::ZERO, frameSize), 1.0f, false, Backend::NONE)) {
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

bool GLViewImpl::initWithRect(const std::string& viewName, const Rect& rect, float frameZoomFactor, bool resizable,
                              Backend backend)
{
    setViewName(viewName);
    // Stored before the backend switch because initGlfwWindow reads the zoom factor and the view
    // name.
    _frameZoomFactor = frameZoomFactor;
    _backend = backend;
    _windowedRect = rect;
    // The zoom is applied before truncation: 961 wide at 0.5 gives 480.5, so 480. Anything below 1
    // becomes 0 and is refused.
    int width = static_cast<int>(rect.size.width * frameZoomFactor);
    int height = static_cast<int>(rect.size.height * frameZoomFactor);
    if (width <= 0 || height <= 0) {
        log("GLViewImpl: invalid window size %dx%d", width, height);
        return false;
    }
    switch (backend) {
    case Backend::GLFW:
        if (!initGlfwWindow(rect, resizable)) return false;
        break;
    case Backend::EGL:
        if (!offscreenFactory()) {
            log("GLViewImpl: no off-screen GL backend is registered");
            return false;
        }
        // The context attributes are read at this moment, so they must be set before the view is
        // created. If the context cannot be made current, the destructor releases it.
        _offscreen = offscreenFactory()(getGLContextAttrs(), width, height);
        if (!_offscreen || !_offscreen->makeCurrent()) {
            log("GLViewImpl: the off-screen GL context could not be made");
            return false;
        }
        // The qualified call skips this class's override, which would resize the context that was
        // just made at this size.
        GLView::setFrameSize(static_cast<float>(width), static_cast<float>(height));
        break;
    case Backend::NONE:
        GLView::setFrameSize(static_cast<float>(width), static_cast<float>(height));
        break;
    }
    return true;
}

bool GLViewImpl::initGlfwWindow(const Rect& rect, bool resizable)
{
    // GLFW allows this before glfwInit, and it must come first for errors during initialisation to
    // be logged.
    glfwSetErrorCallback(&GLViewImpl::onGlfwError);
    if (!glfwInit()) {
        log("GLViewImpl: the window system could not be initialised (no display?)");
        return false;
    }
    // From here a failure must lower the count again, as the window-creation branch does; the
    // destructor lowers it only when a window exists.
    ++g_glfwUsers;
    GLContextAttrs attrs = getGLContextAttrs();
    // Hints are global to GLFW and persist between windows, so they are reset before this window's
    // own are set.
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_RESIZABLE, resizable ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_RED_BITS, attrs.redBits);
    glfwWindowHint(GLFW_GREEN_BITS, attrs.greenBits);
    glfwWindowHint(GLFW_BLUE_BITS, attrs.blueBits);
    glfwWindowHint(GLFW_ALPHA_BITS, attrs.alphaBits);
    glfwWindowHint(GLFW_DEPTH_BITS, attrs.depthBits);
    glfwWindowHint(GLFW_STENCIL_BITS, attrs.stencilBits);
    glfwWindowHint(GLFW_SAMPLES, attrs.multisamplingCount);
    // The drawing code binds buffers without vertex-array objects: a compatibility context.
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_API);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_ANY_PROFILE);

    int width = static_cast<int>(rect.size.width * _frameZoomFactor);
    int height = static_cast<int>(rect.size.height * _frameZoomFactor);
    _window = glfwCreateWindow(width, height, _viewName.c_str(), nullptr, nullptr);
    if (!_window) {
        log("GLViewImpl: the window could not be created");
        if (--g_glfwUsers == 0) glfwTerminate();
        return false;
    }
    // Set before the callbacks are registered, so that they can find the view.
    glfwSetWindowUserPointer(_window, this);
    // Entry points are looked up for the current context, so this has to precede loadEntryPoints.
    glfwMakeContextCurrent(_window);
    // The drawing side loads the GL entry points and makes real GL calls from now on.
    gl::setHasContext(gl::loadEntryPoints());

    glfwSetMouseButtonCallback(_window, &GLViewImpl::onGlfwMouseButton);
    glfwSetCursorPosCallback(_window, &GLViewImpl::onGlfwCursorPos);
    glfwSetScrollCallback(_window, &GLViewImpl::onGlfwScroll);
    glfwSetKeyCallback(_window, &GLViewImpl::onGlfwKey);
    glfwSetCharCallback(_window, &GLViewImpl::onGlfwChar);
    glfwSetWindowFocusCallback(_window, &GLViewImpl::onGlfwFocus);
    glfwSetWindowIconifyCallback(_window, &GLViewImpl::onGlfwIconify);
    glfwSetFramebufferSizeCallback(_window, &GLViewImpl::onGlfwFramebufferSize);
    glfwSetWindowCloseCallback(_window, &GLViewImpl::onGlfwClose);

    int fbw = 0, fbh = 0, ww = 0, wh = 0;
    glfwGetFramebufferSize(_window, &fbw, &fbh);
    glfwGetWindowSize(_window, &ww, &wh);
    // A window 800 units wide with a 1600-pixel framebuffer gives 2.0. A zero window size falls
    // back to 1.0, which avoids a division by zero here and in setFrameSize.
    _retinaFactorX = ww > 0 ? static_cast<float>(fbw) / ww : 1.0f;
    _retinaFactorY = wh > 0 ? static_cast<float>(fbh) / wh : 1.0f;
    // The frame is the real framebuffer, not the requested size: a 960 x 640 window at factor 2
    // has a 1920 x 1280 frame.
    GLView::setFrameSize(static_cast<float>(fbw), static_cast<float>(fbh));
    // Swaps wait for one screen refresh. The interval belongs to the current context, so this
    // needs the window's context current.
    glfwSwapInterval(1);
    return true;
}

GLViewImpl::~GLViewImpl()
{
    // The cursor goes before a possible glfwTerminate, and the GL flag is cleared before the
    // window takes its context with it. Without a window neither the flag nor the count is
    // touched, so a failed initGlfwWindow is not counted down twice.
    if (_window) {
        if (_cursor) glfwDestroyCursor(_cursor);
        gl::setHasContext(false);
        glfwDestroyWindow(_window);
        _window = nullptr;
        if (--g_glfwUsers == 0) glfwTerminate();
    }
    _offscreen.reset();
}

bool GLViewImpl::isOpenGLReady()
{
    switch (_backend) {
    case Backend::GLFW:
        // Stays true after end(), since the window lives until the destructor.
        return _window != nullptr;
    case Backend::EGL:
        return _offscreen != nullptr;
    case Backend::NONE:
        return false;
    }
    return false;
}

void GLViewImpl::end()
{
    // This flag is what stops the loop for backends without a window. It is not lowered again, so
    // an ended view stays ended.
    _ended = true;
    if (_window) glfwSetWindowShouldClose(_window, GLFW_TRUE);
}

void GLViewImpl::swapBuffers()
{
    if (_window)
        glfwSwapBuffers(_window);
    else if (_offscreen)
        _offscreen->swapBuffers();
}

bool GLViewImpl::windowShouldClose()
{
    if (_ended) return true;
    return _window && glfwWindowShouldClose(_window);
}

void GLViewImpl::pollEvents()
{
    // The callbacks run inside this call and fill the queue, so the next line dispatches fresh
    // input in the same poll. Without a window only injected events are there.
    if (_window) glfwPollEvents();
    processQueuedInput();
}

void GLViewImpl::setFrameSize(float width, float height)
{
    if (_window) {
        // The arguments are framebuffer pixels but GLFW takes window units: 1600 pixels at factor
        // 2 asks for 800. Until the callback runs, getFrameSize still gives the old size.
        glfwSetWindowSize(_window, static_cast<int>(width / _retinaFactorX), static_cast<int>(height / _retinaFactorY));
        return; // the framebuffer callback reports the new size
    }
    if (_offscreen) _offscreen->resize(static_cast<int>(width), static_cast<int>(height));
    GLView::setFrameSize(width, height);
}

void GLViewImpl::setCursorVisible(bool visible)
{
    // The hidden mode does not capture the cursor: it can leave the window and its moves are still
    // reported.
    if (_window) glfwSetInputMode(_window, GLFW_CURSOR, visible ? GLFW_CURSOR_NORMAL : GLFW_CURSOR_HIDDEN);
}

void GLViewImpl::toggleFullscreen()
{
    if (!_window) {
        // With no window only the flag flips, so isFullscreen() still follows the toggles.
        _isFullscreen = !_isFullscreen;
        return;
    }
    if (!_isFullscreen) {
        GLFWmonitor* monitor = glfwGetPrimaryMonitor();
        const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
        if (!mode) {
            log("GLViewImpl::toggleFullscreen: no monitor mode; staying in a window");
            return;
        }
        // Read before the switch, because afterwards GLFW would report the full-screen rectangle.
        // The values are window units, as the way back needs.
        int x = 0, y = 0, w = 0, h = 0;
        glfwGetWindowPos(_window, &x, &y);
        glfwGetWindowSize(_window, &w, &h);
        _windowedRect =
            Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h));
        // Using the monitor's current mode avoids a change of video mode. The framebuffer callback
        // brings the new frame size.
        glfwSetWindowMonitor(_window, monitor, 0, 0, mode->width, mode->height, mode->refreshRate);
        _isFullscreen = true;
    } else {
        glfwSetWindowMonitor(_window, nullptr, static_cast<int>(_windowedRect.origin.x),
                             static_cast<int>(_windowedRect.origin.y), static_cast<int>(_windowedRect.size.width),
                             static_cast<int>(_windowedRect.size.height), GLFW_DONT_CARE);
        _isFullscreen = false;
    }
}

bool GLViewImpl::setCursor(const unsigned char* rgba, int width, int height, int hotX, int hotY)
{
    // The buffer must hold width * height * 4 bytes, so 32 x 32 needs 4096; its length cannot be
    // checked here.
    if (!_window || !rgba || width <= 0 || height <= 0) return false;
    GLFWimage image;
    image.width = width;
    image.height = height;
    // The cast is needed because GLFWimage takes a non-const pointer. GLFW copies the pixels while
    // making the cursor, so the caller may free them afterwards.
    image.pixels = const_cast<unsigned char*>(rgba);
    GLFWcursor* cursor = glfwCreateCursor(&image, hotX, hotY);
    if (!cursor) {
        log("GLViewImpl::setCursor: the cursor could not be made; keeping the arrow");
        return false;
    }
    // The new cursor is installed before the old one is destroyed, since destroying the current
    // cursor would first put the window back to the arrow.
    glfwSetCursor(_window, cursor);
    if (_cursor) glfwDestroyCursor(_cursor);
    _cursor = cursor;
    return true;
}

void GLViewImpl::resetCursor()
{
    if (!_window) return;
    glfwSetCursor(_window, nullptr);
    if (_cursor) {
        glfwDestroyCursor(_cursor);
        _cursor = nullptr;
    }
}

void GLViewImpl::setWindowTitle(const std::string& title)
{
    // Keeps getViewName() in step with the title on every backend; setViewName alone leaves an
    // open window's title unchanged.
    _viewName = title;
    if (_window) glfwSetWindowTitle(_window, title.c_str());
}

void GLViewImpl::onWindowFocus(bool focused)
{
    // Stored first, so a callback that asks isFocused() gets the new state. Repeated reports are
    // passed on, unlike in onWindowIconify.
    _focused = focused;
    if (_focusCallback) _focusCallback(focused);
}

void GLViewImpl::onWindowIconify(bool iconified)
{
    // Drops repeats, so the background and foreground handlers strictly alternate, starting with
    // background because a view begins not iconified.
    if (_iconified == iconified) return;
    _iconified = iconified;
    if (Application* app = Application::getInstance()) {
        if (iconified)
            app->applicationDidEnterBackground();
        else
            app->applicationWillEnterForeground();
    }
    if (_iconifyCallback) _iconifyCallback(iconified);
}

void GLViewImpl::onFramebufferResize(int width, int height)
{
    // A minimised window reports 0 x 0: keep the last real size.
    if (width <= 0 || height <= 0) return;
    // Must be the base version: with a window open, the override only asks GLFW to resize and
    // returns without storing the size.
    GLView::setFrameSize(static_cast<float>(width), static_cast<float>(height));
}

// ------------------------------------------------------------------ window callbacks

void GLViewImpl::onGlfwError(int code, const char* description)
{
    log("GLFW error %d: %s", code, description ? description : "");
}

void GLViewImpl::onGlfwMouseButton(GLFWwindow* window, int button, int action, int)
{
    GLViewImpl* view = viewOf(window);
    // Buttons beyond the middle one, such as side buttons, are dropped.
    if (!view || button > GLFW_MOUSE_BUTTON_MIDDLE) return;
    // GLFW numbers left 0, right 1, middle 2, as the engine does.
    double x = 0, y = 0;
    // GLFW gives no position with a button event. Reading it now fixes the click's place in the
    // queue, whatever moves follow; 100.5 units at factor 2 becomes 201 pixels.
    glfwGetCursorPos(window, &x, &y);
    view->injectMouseButton(button, action == GLFW_PRESS, static_cast<float>(x * view->_retinaFactorX),
                            static_cast<float>(y * view->_retinaFactorY));
}

void GLViewImpl::onGlfwCursorPos(GLFWwindow* window, double x, double y)
{
    if (GLViewImpl* view = viewOf(window))
        view->injectCursorMove(static_cast<float>(x * view->_retinaFactorX),
                               static_cast<float>(y * view->_retinaFactorY));
}

void GLViewImpl::onGlfwScroll(GLFWwindow* window, double x, double y)
{
    // Offsets are wheel steps rather than positions, so the retina factors do not apply.
    if (GLViewImpl* view = viewOf(window)) view->injectScroll(static_cast<float>(x), static_cast<float>(y));
}

void GLViewImpl::onGlfwKey(GLFWwindow* window, int key, int, int action, int)
{
    GLViewImpl* view = viewOf(window);
    if (!view) return;
    // Keys without an engine code are dropped here, but text they type still arrives through
    // onGlfwChar.
    EventKeyboard::KeyCode code = keyCodeFromGlfw(key);
    if (code == EventKeyboard::KeyCode::KEY_NONE) return;
    // Held keys repeat as presses.
    view->injectKey(code, action != GLFW_RELEASE);
}

void GLViewImpl::onGlfwChar(GLFWwindow* window, unsigned int codePoint)
{
    if (GLViewImpl* view = viewOf(window)) view->injectChar(codePoint);
}

void GLViewImpl::onGlfwFocus(GLFWwindow* window, int focused)
{
    if (GLViewImpl* view = viewOf(window)) view->onWindowFocus(focused == GLFW_TRUE);
}

void GLViewImpl::onGlfwIconify(GLFWwindow* window, int iconified)
{
    if (GLViewImpl* view = viewOf(window)) view->onWindowIconify(iconified == GLFW_TRUE);
}

void GLViewImpl::onGlfwFramebufferSize(GLFWwindow* window, int width, int height)
{
    if (GLViewImpl* view = viewOf(window)) view->onFramebufferResize(width, height);
}

// GLFW raises the should-close flag before calling this. Left up, it would make
// windowShouldClose() true at once, ahead of queued input and without asking the close callback.
void GLViewImpl::onGlfwClose(GLFWwindow* window)
{
    GLViewImpl* view = viewOf(window);
    if (view == nullptr) return;
    // The window stays open until the request is handled in turn with the rest of the input.
    glfwSetWindowShouldClose(window, GLFW_FALSE);
    view->injectCloseRequest();
}

void GLViewImpl::handleCloseRequest()
{
    if (_closeCallback) {
        _closeCallback();
    } else {
        end();
    }
}

EventKeyboard::KeyCode GLViewImpl::keyCodeFromGlfw(int key)
{
    using K = EventKeyboard::KeyCode;
    // The three ranges rely on both enums numbering these keys consecutively: GLFW_KEY_C is two
    // past A, so it becomes KEY_A + 2. F13 and above miss the range and the table, giving
    // KEY_NONE.
    if (key >= GLFW_KEY_A && key <= GLFW_KEY_Z) return static_cast<K>(static_cast<int>(K::KEY_A) + (key - GLFW_KEY_A));
    if (key >= GLFW_KEY_0 && key <= GLFW_KEY_9) return static_cast<K>(static_cast<int>(K::KEY_0) + (key - GLFW_KEY_0));
    if (key >= GLFW_KEY_F1 && key <= GLFW_KEY_F12)
        return static_cast<K>(static_cast<int>(K::KEY_F1) + (key - GLFW_KEY_F1));
    // Built once, on the first key outside the ranges. Some keys share a code, such as both Enter
    // and both Control keys, so listeners cannot tell them apart; Shift and Alt keep their sides.
    // Keypad digits have no entry and give KEY_NONE.
    static const std::unordered_map<int, K> table = {
        {GLFW_KEY_ESCAPE, K::KEY_ESCAPE},
        {GLFW_KEY_TAB, K::KEY_TAB},
        {GLFW_KEY_BACKSPACE, K::KEY_BACKSPACE},
        {GLFW_KEY_ENTER, K::KEY_ENTER},
        {GLFW_KEY_KP_ENTER, K::KEY_ENTER},
        {GLFW_KEY_LEFT_CONTROL, K::KEY_CTRL},
        {GLFW_KEY_RIGHT_CONTROL, K::KEY_CTRL},
        {GLFW_KEY_LEFT_SHIFT, K::KEY_SHIFT},
        {GLFW_KEY_RIGHT_SHIFT, K::KEY_RIGHT_SHIFT},
        {GLFW_KEY_LEFT_ALT, K::KEY_ALT},
        {GLFW_KEY_RIGHT_ALT, K::KEY_RIGHT_ALT},
        {GLFW_KEY_LEFT, K::KEY_LEFT_ARROW},
        {GLFW_KEY_RIGHT, K::KEY_RIGHT_ARROW},
        {GLFW_KEY_UP, K::KEY_UP_ARROW},
        {GLFW_KEY_DOWN, K::KEY_DOWN_ARROW},
        {GLFW_KEY_KP_ADD, K::KEY_KP_PLUS},
        {GLFW_KEY_KP_SUBTRACT, K::KEY_KP_MINUS},
        {GLFW_KEY_KP_MULTIPLY, K::KEY_KP_MULTIPLY},
        {GLFW_KEY_KP_DIVIDE, K::KEY_KP_DIVIDE},
        {GLFW_KEY_SPACE, K::KEY_SPACE},
        {GLFW_KEY_EQUAL, K::KEY_PLUS},
        {GLFW_KEY_COMMA, K::KEY_COMMA},
        {GLFW_KEY_MINUS, K::KEY_MINUS},
        {GLFW_KEY_PERIOD, K::KEY_PERIOD},
        {GLFW_KEY_SLASH, K::KEY_SLASH},
        {GLFW_KEY_SEMICOLON, K::KEY_SEMICOLON},
        {GLFW_KEY_APOSTROPHE, K::KEY_APOSTROPHE},
        {GLFW_KEY_LEFT_BRACKET, K::KEY_LEFT_BRACKET},
        {GLFW_KEY_RIGHT_BRACKET, K::KEY_RIGHT_BRACKET},
        {GLFW_KEY_BACKSLASH, K::KEY_BACK_SLASH},
        {GLFW_KEY_GRAVE_ACCENT, K::KEY_GRAVE},
        {GLFW_KEY_INSERT, K::KEY_INSERT},
        {GLFW_KEY_DELETE, K::KEY_DELETE},
        {GLFW_KEY_HOME, K::KEY_HOME},
        {GLFW_KEY_END, K::KEY_END},
        {GLFW_KEY_PAGE_UP, K::KEY_PG_UP},
        {GLFW_KEY_PAGE_DOWN, K::KEY_PG_DOWN},
        {GLFW_KEY_CAPS_LOCK, K::KEY_CAPS_LOCK},
        {GLFW_KEY_NUM_LOCK, K::KEY_NUM_LOCK},
        {GLFW_KEY_SCROLL_LOCK, K::KEY_SCROLL_LOCK},
        {GLFW_KEY_PRINT_SCREEN, K::KEY_PRINT},
        {GLFW_KEY_PAUSE, K::KEY_PAUSE},
        {GLFW_KEY_MENU, K::KEY_MENU},
    };
    auto it = table.find(key);
    return it == table.end() ? K::KEY_NONE : it->second;
}

} // namespace cocos2d
