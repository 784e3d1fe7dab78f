/*
 * Redirects the drawing of nodes into a texture by queueing commands around it. begin() and end()
 * touch no GL state themselves: they open and close a command group, and the GL work is done by
 * onBegin() and onEnd() when the renderer runs the queued commands. Between the two, the clear
 * values and the saved framebuffer and viewport live in members. Each begin needs its end, which
 * _open checks.
 */
#include "2d/RenderTexture.h"

#include "2d/Sprite.h"
#include "base/Director.h"
#include "platform/Image.h"
#include "renderer/GLContext.h"
#include "renderer/GLHeaders.h"
#include "renderer/RefHelpers.h"
#include "renderer/Renderer.h"

#include <algorithm>
#include <vector>

namespace cocos2d {

RenderTexture* RenderTexture::create(int width, int height, Texture2D::PixelFormat format)
{
    return createAutoreleased<RenderTexture>(
        [&](RenderTexture* t) { return t->initWithWidthAndHeight(width, height, format); });
}

RenderTexture::RenderTexture() = default;

// Also cleans up after an init that stopped halfway, since whatever was not created is still null
// or 0. GL names are deleted only while a context exists.
RenderTexture::~RenderTexture()
{
    if (_sprite) _sprite->release();
    if (_texture) _texture->release();
    if (gl::hasContext()) {
        if (_fbo) glDeleteFramebuffers(1, &_fbo);
        if (_depthStencil) glDeleteRenderbuffers(1, &_depthStencil);
    }
}

bool RenderTexture::initWithWidthAndHeight(int width, int height, Texture2D::PixelFormat format)
{
    if (width <= 0 || height <= 0) {
        log("render texture %dx%d refused", width, height);
        return false;
    }
    if (!Node::init()) return false;
    // Any other format is replaced without a message, so the texture's format can differ from the
    // one asked for.
    if (format != Texture2D::PixelFormat::RGBA8888 && format != Texture2D::PixelFormat::RGB888)
        format = Texture2D::PixelFormat::RGBA8888;
    _pixelsWide = width;
    _pixelsHigh = height;
    _texture = new Texture2D();
    if (!_texture->initWithData(nullptr, 0, format, width, height, Size(float(width), float(height)))) return false;
    _texture->setAntiAliasTexParameters();

    if (gl::hasContext()) {
        // The current binding is asked for and put back, because the window's framebuffer is not
        // number 0 on every platform and another target may be bound at this moment.
        GLint previous = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
        glGenFramebuffers(1, &_fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _texture->getName(), 0);
        glGenRenderbuffers(1, &_depthStencil);
        glBindRenderbuffer(GL_RENDERBUFFER, _depthStencil);
        // One packed buffer serves both depth and stencil, and its size must match the colour
        // texture.
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _depthStencil);
        const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        // Restored before the status is examined, so the failing path also leaves the earlier
        // framebuffer bound.
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
        if (status != GL_FRAMEBUFFER_COMPLETE) {
            log("render texture framebuffer incomplete (0x%x)", status);
            return false;
        }
    }

    auto* sprite = Sprite::createWithTexture(_texture);
    if (!sprite) return false;
    sprite->setFlippedY(true);
    // Colours blended onto a transparent target come out already multiplied by their alpha;
    // multiplying again would darken soft edges. This has to follow the sprite's creation, which
    // picks a blend function from the texture.
    sprite->setBlendFunc(BlendFunc::ALPHA_PREMULTIPLIED);
    setSprite(sprite);
    setContentSize(Size(float(width), float(height)));
    return true;
}

void RenderTexture::setSprite(Sprite* sprite)
{
    assignRetained(_sprite, sprite);
}

void RenderTexture::begin()
{
    // With no clear flags the other values go unused and new drawing lands on top of the existing
    // picture.
    beginWithFlags(0, 0, 0, 0, 1, 0, 0);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a)
{
    beginWithFlags(r, g, b, a, 1, 0, GL_COLOR_BUFFER_BIT);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a, float depthValue)
{
    beginWithFlags(r, g, b, a, depthValue, 0, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue)
{
    beginWithFlags(r, g, b, a, depthValue, stencilValue,
                   GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

// Only records the clear values; onBegin() applies them later. A second begin without an end is
// refused and leaves the open pair as it was.
void RenderTexture::beginWithFlags(float r, float g, float b, float a, float depth, int stencil, unsigned clearFlags)
{
    if (_open) {
        log("render texture begun twice without end");
        return;
    }
    _open = true;
    _clearColor[0] = r;
    _clearColor[1] = g;
    _clearColor[2] = b;
    _clearColor[3] = a;
    _clearDepth = depth;
    _clearStencil = stencil;
    _clearFlags = clearFlags;

    Renderer* renderer = Renderer::getInstance();
    _groupCommand.init(_globalZOrder);
    // The group enters the current queue first, holding this drawing's place in the frame. Only
    // then is its own queue pushed, so the begin command and all that follows up to end() land
    // inside it.
    renderer->addCommand(&_groupCommand);
    renderer->pushGroup(_groupCommand.getRenderQueueID());
    _beginCommand.init(_globalZOrder);
    _beginCommand.func = [this]() { onBegin(); };
    renderer->addCommand(&_beginCommand);
}

void RenderTexture::end()
{
    if (!_open) {
        log("render texture ended without begin");
        return;
    }
    _open = false;
    Renderer* renderer = Renderer::getInstance();
    _endCommand.init(_globalZOrder);
    _endCommand.func = [this]() { onEnd(); };
    // Queued before the group is popped; afterwards it would land in the outer queue, outside the
    // group.
    renderer->addCommand(&_endCommand);
    renderer->popGroup();
}

// Call this while no pair is open, since its end() closes whichever pair is open. The pixels
// change when the renderer runs the commands.
void RenderTexture::clear(float r, float g, float b, float a)
{
    beginWithClear(r, g, b, a);
    end();
}

void RenderTexture::onBegin()
{
    Director* director = Director::getInstance();
    director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    Mat4 projection;
    // One unit equals one pixel with the origin at the bottom left: in a 256 x 128 target the
    // point (256, 128) is the top right corner.
    Mat4::createOrthographicOffCenter(0, float(_pixelsWide), 0, float(_pixelsHigh), -1024, 1024, &projection);
    director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, projection);

    // Saving whatever is bound, instead of assuming the window, lets one render texture be drawn
    // inside another.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &_savedFramebuffer);
    glGetIntegerv(GL_VIEWPORT, _savedViewport);
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glViewport(0, 0, _pixelsWide, _pixelsHigh);
    if (_clearFlags) {
        glClearColor(_clearColor[0], _clearColor[1], _clearColor[2], _clearColor[3]);
        glClearDepth(_clearDepth);
        glClearStencil(_clearStencil);
        // glClear obeys the write masks, so a mask left closed by earlier drawing would keep old
        // colour, depth or stencil values.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthMask(GL_TRUE);
        glStencilMask(0xFF);
        glClear(_clearFlags);
    }
}

// Undoes onBegin() step by step; the matrix pop must match its push or the projection stack would
// drift.
void RenderTexture::onEnd()
{
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(_savedFramebuffer));
    glViewport(_savedViewport[0], _savedViewport[1], _savedViewport[2], _savedViewport[3]);
    Director::getInstance()->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
}

// Reads what the framebuffer holds at this moment, so commands still waiting in the renderer's
// queue are not in the image.
Image* RenderTexture::newImage(bool flipImage)
{
    if (!gl::hasContext() || !_fbo) return nullptr;
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    std::vector<uint8_t> pixels = gl::readPixels(0, 0, _pixelsWide, _pixelsHigh);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    if (flipImage) gl::flipRows(pixels, _pixelsWide, _pixelsHigh);
    auto* image = new Image();
    if (!image->initWithRawData(pixels.data(), ssize_t(pixels.size()), _pixelsWide, _pixelsHigh, 8, false)) {
        delete image;
        return nullptr;
    }
    return image;
}

void RenderTexture::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    // The picture is drawn at the node's place; children are drawn by the normal visit.
    if (_sprite) _sprite->visit(renderer, transform, flags);
}

} // namespace cocos2d
