#pragma once
// The game's window view. Backends, chosen by QZ_GL_BACKEND (glfw | egl | null, default glfw):
// a GLFW window, an off-screen GL context registered by the drawing side, or no GL at all.

#include <functional>
#include <memory>
#include <string>

#include "desktop/GLView.h"

struct GLFWwindow;
struct GLFWcursor;

namespace cocos2d {

class Image;

// An off-screen GL context standing in for the window (registered by the drawing side).
class GLContextBackend {
public:
    virtual ~GLContextBackend() = default;
    virtual bool makeCurrent() = 0;
    virtual void swapBuffers() = 0;
    virtual void resize(int width, int height) = 0;
};

class GLViewImpl : public GLView {
public:
    enum class Backend { GLFW, EGL, NONE };
    using OffscreenFactory =
        std::function<std::unique_ptr<GLContextBackend>(const GLContextAttrs& attrs, int width, int height)>;

    // Opens the window (or the off-screen or headless surface) with the given frame.
    static GLViewImpl* createWithRect(const std::string& viewName, const Rect& rect, float frameZoomFactor = 1.0f,
                                      bool resizable = false);
    static GLViewImpl* create(const std::string& viewName);
    static GLViewImpl* create(const std::string& viewName, bool resizable);
    // No window and no GL: for logic tests. The frame size is set by the caller.
    static GLViewImpl* createHeadless(const std::string& viewName, const Size& frameSize);

    // The backend the environment asks for.
    static Backend backendFromEnvironment();
    static void setOffscreenFactory(OffscreenFactory factory);

    ~GLViewImpl() override;

    Backend getBackend() const { return _backend; }
    bool isOpenGLReady() override;
    void end() override;
    void swapBuffers() override;
    bool windowShouldClose() override;
    void pollEvents() override;
    void setFrameSize(float width, float height) override;
    float getFrameZoom() const override { return _frameZoomFactor; }
    void setCursorVisible(bool visible) override;

    // Switches between the primary monitor's mode and the previous window rectangle.
    void toggleFullscreen();
    bool isFullscreen() const { return _isFullscreen; }
    // A per-window cursor from RGBA pixels (hot spot in pixels from the top-left); false if it
    // cannot be made. resetCursor() goes back to the arrow.
    bool setCursor(const unsigned char* rgba, int width, int height, int hotX, int hotY);
    void resetCursor();
    // The window's own object (null for the headless and off-screen backends).
    GLFWwindow* getWindow() const { return _window; }
    void setWindowTitle(const std::string& title);
    bool isFocused() const { return _focused; }
    bool isIconified() const { return _iconified; }

    // Window hooks (besides the application's background/foreground handlers).
    void setFocusCallback(std::function<void(bool focused)> callback) { _focusCallback = std::move(callback); }
    void setIconifyCallback(std::function<void(bool iconified)> callback) { _iconifyCallback = std::move(callback); }
    // What a request to close the window does (its close button, the window manager's close:
    // they come through the input queue, also injectCloseRequest()); by default the loop ends.
    // The callback decides: the window stays open unless it ends the loop itself.
    void setCloseCallback(std::function<void()> callback) { _closeCallback = std::move(callback); }

    // Window events as the window system delivers them (also used by tests without a window).
    void onWindowFocus(bool focused);
    void onWindowIconify(bool iconified);
    void onFramebufferResize(int width, int height);

    // Key translation from the window system's key numbers; KEY_NONE when unknown.
    static EventKeyboard::KeyCode keyCodeFromGlfw(int glfwKey);

protected:
    void handleCloseRequest() override;

private:
    GLViewImpl() = default;
    bool initWithRect(const std::string& viewName, const Rect& rect, float frameZoomFactor, bool resizable,
                      Backend backend);
    bool initGlfwWindow(const Rect& rect, bool resizable);

    static void onGlfwError(int code, const char* description);
    static void onGlfwMouseButton(GLFWwindow* window, int button, int action, int mods);
    static void onGlfwCursorPos(GLFWwindow* window, double x, double y);
    static void onGlfwScroll(GLFWwindow* window, double x, double y);
    static void onGlfwKey(GLFWwindow* window, int key, int scancode, int action, int mods);
    static void onGlfwChar(GLFWwindow* window, unsigned int codePoint);
    static void onGlfwFocus(GLFWwindow* window, int focused);
    static void onGlfwIconify(GLFWwindow* window, int iconified);
    static void onGlfwFramebufferSize(GLFWwindow* window, int width, int height);
    static void onGlfwClose(GLFWwindow* window);

    Backend _backend = Backend::NONE;
    GLFWwindow* _window = nullptr;
    GLFWcursor* _cursor = nullptr;
    std::unique_ptr<GLContextBackend> _offscreen;
    float _frameZoomFactor = 1.0f;
    bool _isFullscreen = false;
    Rect _windowedRect;
    bool _focused = true;
    bool _iconified = false;
    bool _ended = false;
    float _retinaFactorX = 1.0f, _retinaFactorY = 1.0f; // framebuffer pixels per window unit
    std::function<void(bool)> _focusCallback;
    std::function<void(bool)> _iconifyCallback;
    std::function<void()> _closeCallback;
};

} // namespace cocos2d
