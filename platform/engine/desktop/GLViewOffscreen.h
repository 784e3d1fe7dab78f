#pragma once
#include "desktop/GLView.h"
#include "renderer/GLContext.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace cocos2d {

// The view with no window: a GL context of Mesa's surfaceless EGL platform drawing into an
// off-screen framebuffer of the frame size. For rendering tests and screenshots on machines
// without a display. Input is injected through the view's queue as with any view.
class GLViewOffscreen : public GLView
{
public:
    // Null (with a log line) when no off-screen GL context can be made here.
    static GLViewOffscreen* create(const std::string& viewName, float width, float height);

    ~GLViewOffscreen() override;

    void end() override;
    bool isOpenGLReady() override { return _context != nullptr; }
    void swapBuffers() override;
    void setFrameSize(float width, float height) override;

    // Pixel of the last frame, (x, y) counted from the bottom-left, RGBA.
    void readPixel(int x, int y, uint8_t rgba[4]) const;
    // The whole frame, top row first.
    std::vector<uint8_t> captureFrame() const;
    OffscreenGLContext* getContext() const { return _context.get(); }

private:
    GLViewOffscreen() = default;
    std::unique_ptr<OffscreenGLContext> _context;
};

} // namespace cocos2d
