/*
 * Draws into a windowless GL context whose pixels can be read back. The context is made before the
 * view, so a failure leaves nothing to undo, and shared GL caches are emptied whenever a context
 * comes or goes. After end() the view lives on without one: swapping does nothing and captures are
 * empty.
 */
#include "desktop/GLViewOffscreen.h"

#include "2d/SpriteFrameCache.h"
#include "renderer/GLHeaders.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/TextureCache.h"

namespace cocos2d {

namespace {
// GL objects made by another context (or none) mean nothing in a new one: drop every cached
// program, program state, texture and frame when a context comes or goes.
void dropGLCaches()
{
    // Users go before what they use: frames hold textures, program states hold programs.
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    TextureCache::getInstance()->removeAllTextures();
    GLProgramState::purgeSharedStates();
    GLProgramCache::getInstance()->purge();
}
} // namespace

GLViewOffscreen* GLViewOffscreen::create(const std::string& viewName, float width, float height)
{
    // Smaller sizes would truncate to an empty framebuffer.
    if (width < 1 || height < 1)
        return nullptr;
    auto context = OffscreenGLContext::create(int(width), int(height));
    if (!context) {
        log("no off-screen GL context: drawing is not available");
        return nullptr;
    }
    dropGLCaches();
    auto* view = new GLViewOffscreen();
    view->_context = std::move(context);
    view->setViewName(viewName);
    view->GLView::setFrameSize(width, height);
    view->autorelease();
    return view;
}

GLViewOffscreen::~GLViewOffscreen() { end(); }

void GLViewOffscreen::end()
{
    if (!_context)
        return;
    // GL deletes objects in the current context, so this one must be current while the caches let
    // go, and destroyed only afterwards.
    _context->makeCurrent();
    dropGLCaches();
    _context.reset();
}

void GLViewOffscreen::swapBuffers()
{
    if (_context)
        glFlush();
}

void GLViewOffscreen::setFrameSize(float width, float height)
{
    if (_context && width >= 1 && height >= 1)
        _context->resize(int(width), int(height));
    GLView::setFrameSize(width, height);
}

void GLViewOffscreen::readPixel(int x, int y, uint8_t rgba[4]) const
{
    if (_context) {
        _context->readPixel(x, y, rgba);
    } else {
        rgba[0] = rgba[1] = rgba[2] = rgba[3] = 0;
    }
}

std::vector<uint8_t> GLViewOffscreen::captureFrame() const
{
    return _context ? _context->readFrameTopFirst() : std::vector<uint8_t>();
}

} // namespace cocos2d
