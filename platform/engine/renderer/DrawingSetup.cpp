#include "renderer/DrawingSetup.h"

#include "2d/SpriteFrameCache.h"
#include "base/Director.h"
#include "desktop/GLView.h"
#include "renderer/GLContext.h"
#include "renderer/GLHeaders.h"
#include "renderer/Renderer.h"
#include "renderer/TextureCache.h"

#include <memory>

namespace cocos2d {

namespace {

class RendererDrawDelegate : public DrawDelegate
{
public:
    Renderer* getRenderer() override { return Renderer::getInstance(); }

    void beginFrame() override
    {
        Renderer* renderer = Renderer::getInstance();
        if (gl::hasContext()) {
            if (GLView* view = Director::getInstance()->getOpenGLView()) {
                const Rect viewport = view->getViewPortRect();
                glViewport(GLint(viewport.origin.x), GLint(viewport.origin.y), GLsizei(viewport.size.width),
                           GLsizei(viewport.size.height));
            }
        }
        renderer->beginFrame();
    }

    void endFrame() override { Renderer::getInstance()->render(); }

    void purgeCachedData() override
    {
        SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
        TextureCache::getInstance()->removeUnusedTextures();
    }
};

} // namespace

void registerEngineDrawing()
{
    Director::setDrawDelegateFactory([]() -> std::unique_ptr<DrawDelegate> {
        return std::make_unique<RendererDrawDelegate>();
    });
    if (!Director::getInstance()->getDrawDelegate())
        Director::getInstance()->setDrawDelegate(std::make_unique<RendererDrawDelegate>());
}

} // namespace cocos2d
