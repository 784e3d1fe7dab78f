/*
 * Keeps two process-wide answers, whether GL may be called and which framebuffer stands for the
 * window, and builds the windowless EGL context that sets both. Creation runs in a fixed order:
 * display, API, configuration, context, make current, load entry points, allocate attachments. The
 * context flag goes on last, so drawing code that tests it does not meet a half-built context.
 * Resizing and destruction share the same step for freeing attachments. The two globals have no
 * locking.
 */
#include "renderer/GLContext.h"

#include "renderer/GLHeaders.h"
#include "renderer/RenderLog.h"

#include <algorithm>

#include <EGL/egl.h>
#include <EGL/eglext.h>

namespace cocos2d {

namespace {
bool g_hasContext = false;
unsigned g_defaultFramebuffer = 0;
} // namespace

namespace gl {

bool hasContext()
{
    return g_hasContext;
}
void setHasContext(bool available)
{
    g_hasContext = available;
}
unsigned defaultFramebuffer()
{
    return g_defaultFramebuffer;
}
void setDefaultFramebuffer(unsigned name)
{
    g_defaultFramebuffer = name;
}

bool loadEntryPoints()
{
    // Must be set before glewInit: it makes GLEW look up entry points even where the driver does
    // not list their extensions.
    glewExperimental = GL_TRUE;
    GLenum result = glewInit();
#ifdef GLEW_ERROR_NO_GLX_DISPLAY
    if (result == GLEW_ERROR_NO_GLX_DISPLAY) result = GLEW_OK;
#else
    if (result == 4) result = GLEW_OK;
#endif
    // glewInit may leave a GL error behind on some drivers; it means nothing to us.
    while (glGetError() != GL_NO_ERROR) {
    }
    // GLEW exposes these functions as pointers that stay null when unresolved, so probing one
    // framebuffer and one shader function catches a driver without them even when the result was
    // turned into success above.
    if (result != GLEW_OK || glGenFramebuffers == nullptr || glCreateShader == nullptr) {
        log("could not load the GL entry points (GLEW result %u)", unsigned(result));
        return false;
    }
    return true;
}

std::vector<uint8_t> readPixels(int x, int y, int width, int height)
{
    std::vector<uint8_t> pixels;
    // An empty vector is the answer for no context or an empty area, so callers check for it
    // before indexing. Otherwise the size is width × height × 4, for example 24 bytes for 2 × 3
    // pixels.
    if (!g_hasContext || width <= 0 || height <= 0) return pixels;
    pixels.resize(size_t(width) * size_t(height) * 4);
    GLint packAlignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
    // With an alignment of 8, a row of 3 pixels (12 bytes) would be padded to 16 and several rows
    // would overrun the buffer. Rows are therefore packed tightly, and the previous setting is put
    // back afterwards.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
    return pixels;
}

void flipRows(std::vector<uint8_t>& rgba, int width, int height)
{
    const size_t row = size_t(width) * 4;
    if (width <= 0 || height <= 0 || rgba.size() < row * size_t(height)) return;
    // Swaps each row of the upper half with its mirror. With height 5, rows 0 and 4 and rows 1 and
    // 3 change places, and the middle row 2 stays.
    for (int y = 0; y < height / 2; ++y)
        std::swap_ranges(rgba.begin() + std::ptrdiff_t(size_t(y) * row),
                         rgba.begin() + std::ptrdiff_t(size_t(y + 1) * row),
                         rgba.begin() + std::ptrdiff_t(size_t(height - 1 - y) * row));
}

} // namespace gl

// Failures before the object exists end the display by hand; from then on the unique_ptr's
// destructor cleans up.
std::unique_ptr<OffscreenGLContext> OffscreenGLContext::create(int width, int height)
{
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        log("EGL has no platform display extension");
        return nullptr;
    }
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
        log("no surfaceless EGL display");
        return nullptr;
    }
    if (!eglBindAPI(EGL_OPENGL_API)) {
        log("EGL refuses the desktop OpenGL API");
        eglTerminate(display);
        return nullptr;
    }
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE,
                                       EGL_PBUFFER_BIT,
                                       EGL_RED_SIZE,
                                       8,
                                       EGL_GREEN_SIZE,
                                       8,
                                       EGL_BLUE_SIZE,
                                       8,
                                       EGL_ALPHA_SIZE,
                                       8,
                                       EGL_DEPTH_SIZE,
                                       24,
                                       EGL_STENCIL_SIZE,
                                       8,
                                       EGL_RENDERABLE_TYPE,
                                       EGL_OPENGL_BIT,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(display, configAttributes, &config, 1, &count) || count < 1) {
        log("no RGBA8 / depth 24 / stencil 8 EGL configuration");
        eglTerminate(display);
        return nullptr;
    }
    // The built-in shaders are written for GLSL 1.20 with attribute and varying, which a core
    // profile need not accept.
    const EGLint contextAttributes[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
                                        EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT) {
        log("could not create a compatibility GL context through EGL");
        eglTerminate(display);
        return nullptr;
    }

    std::unique_ptr<OffscreenGLContext> result(new OffscreenGLContext());
    result->_display = display;
    result->_context = context;
    // Sizes below 1 are raised to 1, so 0 × -5 becomes 1 × 1; a zero-sized attachment would leave
    // the framebuffer incomplete.
    result->_width = width > 0 ? width : 1;
    result->_height = height > 0 ? height : 1;
    // Entry points are loaded for the current context, so makeCurrent comes first. At this point
    // _fbo is still 0, and makeCurrent binds no framebuffer.
    if (!result->makeCurrent() || !gl::loadEntryPoints()) return nullptr;
    result->allocateAttachments();
    gl::setHasContext(true);
    return result;
}

OffscreenGLContext::~OffscreenGLContext()
{
    // Freeing the attachments forgets the framebuffer's name: compare with the name it had.
    const unsigned framebuffer = _fbo;
    // GL objects can be deleted only while their context is current.
    if (_display && _context && eglMakeCurrent(_display, EGL_NO_SURFACE, EGL_NO_SURFACE, _context)) freeAttachments();
    if (gl::defaultFramebuffer() == framebuffer) gl::setDefaultFramebuffer(0);
    gl::setHasContext(false);
    if (_display) {
        // EGL puts off destroying a context that is still current, so it is released first.
        eglMakeCurrent(_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (_context) eglDestroyContext(_display, _context);
        // The display is shared by every context of the process; EGL keeps it initialised.
    }
}

bool OffscreenGLContext::makeCurrent()
{
    if (!eglMakeCurrent(_display, EGL_NO_SURFACE, EGL_NO_SURFACE, _context)) {
        log("could not make the off-screen GL context current");
        return false;
    }
    // Rebinds this context's own framebuffer and publishes it as the default, so code that
    // restores the default after drawing elsewhere returns to the right picture.
    if (_fbo) {
        glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
        gl::setDefaultFramebuffer(_fbo);
    }
    return true;
}

void OffscreenGLContext::allocateAttachments()
{
    glGenFramebuffers(1, &_fbo);
    glGenRenderbuffers(1, &_colour);
    glGenRenderbuffers(1, &_depthStencil);
    glBindRenderbuffer(GL_RENDERBUFFER, _colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, _width, _height);
    glBindRenderbuffer(GL_RENDERBUFFER, _depthStencil);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, _width, _height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _colour);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _depthStencil);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        log("the off-screen framebuffer is incomplete");
    gl::setDefaultFramebuffer(_fbo);
    // The viewport does not follow the attachments' size; without this it would still cover the
    // old area after a resize.
    glViewport(0, 0, _width, _height);
}

void OffscreenGLContext::freeAttachments()
{
    if (_fbo) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &_fbo);
        glDeleteRenderbuffers(1, &_colour);
        glDeleteRenderbuffers(1, &_depthStencil);
    }
    // Zeroed names make a second call do nothing.
    _fbo = _colour = _depthStencil = 0;
}

// Expects this context to be current, as it does not switch to it. An unchanged or non-positive
// size returns early and keeps the picture. Otherwise the framebuffer is made anew and its name
// may change, so fetch getFramebuffer() again.
void OffscreenGLContext::resize(int width, int height)
{
    if (width <= 0 || height <= 0 || (width == _width && height == _height)) return;
    freeAttachments();
    _width = width;
    _height = height;
    allocateAttachments();
}

} // namespace cocos2d
