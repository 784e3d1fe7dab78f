#pragma once
#include <cstdint>
#include <memory>
#include <vector>

namespace cocos2d {

// Whether real GL calls may be made. The window and off-screen backends switch this on once
// their context is current and the entry points are loaded; with the null backend it stays
// off and every drawing class keeps only its CPU-side state.
namespace gl {
bool hasContext();
void setHasContext(bool available);

// Loads the GL entry points for the context that is current. Under a pure EGL context
// Debian's GLEW reports that it found no GLX display although every entry point resolved;
// that result counts as success here.
bool loadEntryPoints();

// The framebuffer that stands for the window: 0 for a real window, the off-screen
// framebuffer under EGL. Render textures and the board restore it after drawing elsewhere.
unsigned defaultFramebuffer();
void setDefaultFramebuffer(unsigned name);

// Reads back RGBA8 pixels of the bound read framebuffer, rows bottom-up as GL stores them.
std::vector<uint8_t> readPixels(int x, int y, int width, int height);
// Reverses the row order of RGBA8 pixels in place (GL's bottom-up rows to images' top-first).
void flipRows(std::vector<uint8_t>& rgba, int width, int height);
} // namespace gl

// A GL context without any window: Mesa's surfaceless EGL platform, drawing into a framebuffer
// object of the requested size (RGBA8 colour, depth 24, stencil 8). Used for rendering tests
// and screenshots where no display exists.
class OffscreenGLContext {
public:
    // Null when no EGL display or GL context can be made on this machine.
    static std::unique_ptr<OffscreenGLContext> create(int width, int height);
    ~OffscreenGLContext();

    OffscreenGLContext(const OffscreenGLContext&) = delete;
    OffscreenGLContext& operator=(const OffscreenGLContext&) = delete;

    bool makeCurrent();
    // Reallocates the framebuffer's attachments (content is lost).
    void resize(int width, int height);
    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    unsigned getFramebuffer() const { return _fbo; }

private:
    OffscreenGLContext() = default;
    void allocateAttachments();
    void freeAttachments();

    void* _display = nullptr;
    void* _context = nullptr;
    unsigned _fbo = 0;
    unsigned _colour = 0;
    unsigned _depthStencil = 0;
    int _width = 0;
    int _height = 0;
};

} // namespace cocos2d
