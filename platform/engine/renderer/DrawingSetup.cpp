#include "renderer/DrawingSetup.h"

#include "2d/SpriteFrameCache.h"
#include "base/Director.h"
#include "desktop/GLView.h"
#include "desktop/GLViewImpl.h"
#include "renderer/GLContext.h"
#include "renderer/GLHeaders.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/Renderer.h"
#include "renderer/TextureCache.h"

#include <memory>

namespace cocos2d {

Renderer* Director::getRenderer() const
{
    return _drawDelegate ? _drawDelegate->getRenderer() : Renderer::getInstance();
}

TextureCache* Director::getTextureCache() const { return TextureCache::getInstance(); }

namespace {

// GL objects made by another context (or none) mean nothing in a new one: drop every cached
// program, program state, texture and frame when a context comes or goes.
void dropGLCaches()
{
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    TextureCache::getInstance()->removeAllTextures();
    GLProgramState::purgeSharedStates();
    GLProgramCache::getInstance()->purge();
}

class RendererDrawDelegate : public DrawDelegate
{
public:
    Renderer* getRenderer() override { return Renderer::getInstance(); }

    void beginFrame() override
    {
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
        SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
        TextureCache::getInstance()->removeUnusedTextures();
    }
};

// The window view's off-screen backend: Mesa's surfaceless EGL context.
class EGLBackend : public GLContextBackend
{
public:
    explicit EGLBackend(std::unique_ptr<OffscreenGLContext> context) : _context(std::move(context))
    {
        dropGLCaches();
    }
    ~EGLBackend() override
    {
        _context->makeCurrent();
        dropGLCaches();
    }
    bool makeCurrent() override { return _context->makeCurrent(); }
    void swapBuffers() override { glFlush(); }
    void resize(int width, int height) override { _context->resize(width, height); }

private:
    std::unique_ptr<OffscreenGLContext> _context;
};

} // namespace

void registerEngineDrawing()
{
    Director::setDrawDelegateFactory([]() -> std::unique_ptr<DrawDelegate> {
        return std::make_unique<RendererDrawDelegate>();
    });
    if (!Director::getInstance()->getDrawDelegate())
        Director::getInstance()->setDrawDelegate(std::make_unique<RendererDrawDelegate>());
    GLViewImpl::setOffscreenFactory(
        [](const GLContextAttrs&, int width, int height) -> std::unique_ptr<GLContextBackend> {
            auto context = OffscreenGLContext::create(width, height);
            if (!context)
                return nullptr;
            return std::make_unique<EGLBackend>(std::move(context));
        });
}

} // namespace cocos2d
