/*
 * Connects the director and the window view to the GL renderer. registerEngineDrawing installs two
 * factories, one for the delegate that brackets each frame and one for the off-screen context.
 * During a frame the delegate sets the viewport and starts the renderer, then has it run the
 * queued commands at the end. The GL caches are emptied whenever an off-screen backend is made or
 * destroyed, and captureFrameImage reads the finished picture back into an Image.
 */
#include "renderer/DrawingSetup.h"

#include "2d/SpriteFrameCache.h"
#include "base/Director.h"
#include "desktop/GLView.h"
#include "desktop/GLViewImpl.h"
#include "platform/Image.h"
#include "renderer/GLContext.h"
#include "renderer/GLHeaders.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/Renderer.h"
#include "renderer/TextureCache.h"

#include <memory>
#include <vector>

namespace cocos2d {

namespace {
// Declared early because Director::getRenderer, outside this namespace, needs it before the
// delegate class is defined.
std::unique_ptr<DrawDelegate> makeDrawDelegate();
}

Renderer* Director::getRenderer() const
{
    // A director made before drawing was registered still draws through the renderer: the
    // delegate is put in on first use, so queued commands are run (and dropped) every frame
    // instead of piling up.
    if (!_drawDelegate) const_cast<Director*>(this)->setDrawDelegate(makeDrawDelegate());
    return _drawDelegate->getRenderer();
}

TextureCache* Director::getTextureCache() const
{
    return TextureCache::getInstance();
}

namespace {

// GL objects made by another context (or none) mean nothing in a new one: drop every cached
// program, program state, texture and frame when a context comes or goes.
void dropGLCaches()
{
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    TextureCache::getInstance()->removeAllTextures();
    // Program states refer to programs, so they are purged before the program cache.
    GLProgramState::purgeSharedStates();
    GLProgramCache::getInstance()->purge();
}

class RendererDrawDelegate : public DrawDelegate {
public:
    Renderer* getRenderer() override { return Renderer::getInstance(); }

    void beginFrame() override
    {
        // The viewport needs both a context and a view, but the renderer's beginFrame below runs
        // without them too, keeping the frame calls paired.
        if (gl::hasContext()) {
            if (GLView* view = Director::getInstance()->getOpenGLView()) {
                const Rect viewport = view->getViewPortRect();
                glViewport(GLint(viewport.origin.x), GLint(viewport.origin.y), GLsizei(viewport.size.width),
                           GLsizei(viewport.size.height));
            }
        }
        Renderer::getInstance()->beginFrame();
    }

    void endFrame() override { Renderer::getInstance()->render(); }

    void purgeCachedData() override
    {
        // Frames go first, so that a texture held only by an unused frame can be released in the
        // same pass.
        SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
        TextureCache::getInstance()->removeUnusedTextures();
    }
};

// The window view's off-screen backend: Mesa's surfaceless EGL context.
class EGLBackend : public GLContextBackend {
public:
    explicit EGLBackend(std::unique_ptr<OffscreenGLContext> context) : _context(std::move(context)) { dropGLCaches(); }
    ~EGLBackend() override
    {
        // GL deletes objects in the current context, so this one must be current before the caches
        // are dropped. _context is destroyed only after this body has run and is still valid here.
        _context->makeCurrent();
        dropGLCaches();
    }
    bool makeCurrent() override { return _context->makeCurrent(); }
    // There is no window to present to; flushing just submits the pending commands and does not
    // wait for them to finish.
    void swapBuffers() override { glFlush(); }
    void resize(int width, int height) override { _context->resize(width, height); }

private:
    std::unique_ptr<OffscreenGLContext> _context;
};

std::unique_ptr<DrawDelegate> makeDrawDelegate()
{
    return std::make_unique<RendererDrawDelegate>();
}

} // namespace

void registerEngineDrawing()
{
    Director::setDrawDelegateFactory(makeDrawDelegate);
    // A delegate that is already set is kept, so calling this again does not replace it.
    if (!Director::getInstance()->getDrawDelegate()) Director::getInstance()->setDrawDelegate(makeDrawDelegate());
    GLViewImpl::setOffscreenFactory(
        [](const GLContextAttrs&, int width, int height) -> std::unique_ptr<GLContextBackend> {
            auto context = OffscreenGLContext::create(width, height);
            // Null tells the view that no off-screen context could be made.
            if (!context) return nullptr;
            return std::make_unique<EGLBackend>(std::move(context));
        });
}

} // namespace cocos2d

namespace cocos2d {

// Returns a new Image that the caller owns, or null when there is no context, no view or no
// pixels.
Image* captureFrameImage()
{
    GLView* view = Director::getInstance()->getOpenGLView();
    if (!gl::hasContext() || !view) return nullptr;
    const int width = int(view->getFrameSize().width);
    const int height = int(view->getFrameSize().height);
    GLint previous = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, gl::defaultFramebuffer());
    std::vector<uint8_t> pixels = gl::readPixels(0, 0, width, height);
    // Restored before the result is checked, so that a failed read also leaves the caller's
    // binding as it was.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(previous));
    if (pixels.empty()) return nullptr;
    // GL delivers the bottom row first, while Image stores the top row first.
    gl::flipRows(pixels, width, height);
    auto* image = new Image();
    // The buffer must hold width * height * 4 bytes: a 640 x 480 frame needs 1,228,800. A shorter
    // one is refused, and the image is deleted here.
    if (!image->initWithRawData(pixels.data(), ssize_t(pixels.size()), width, height, 8)) {
        delete image;
        return nullptr;
    }
    return image;
}

} // namespace cocos2d
