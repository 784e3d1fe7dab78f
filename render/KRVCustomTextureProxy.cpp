/*
 * Wraps an existing GL texture name in an engine texture and builds the sprite that shows it,
 * handing the name back to the caller when the set-up fails.
 */
#include "render/KRVCustomTextureProxy.h"

#include "2d/Sprite.h"
#include "renderer/GLContext.h"
#include "renderer/GLHeaders.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"

bool KRVCustomTextureProxy::initWithName(unsigned name, int width, int height)
{
    const bool hasGL = cocos2d::gl::hasContext();
    GLint previous = 0;
    if (hasGL) {
        // Errors left by earlier GL calls are drained first, so that the check at the end reports
        // only those of this set-up.
        while (glGetError() != GL_NO_ERROR) {
        }
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    }
    _name = name;
    _contentSize = cocos2d::Size(float(width), float(height));
    _contentSizeInPixels = _contentSize;
    _pixelsWide = width;
    _pixelsHigh = height;
    _pixelFormat = PixelFormat::RGBA8888;
    _hasMipmaps = false;
    _maxS = 1.0f;
    _maxT = 1.0f;
    setGLProgram(
        cocos2d::GLProgramCache::getInstance()->getGLProgram(cocos2d::GLProgram::SHADER_NAME_POSITION_TEXTURE));
    if (!hasGL) {
        return true;
    }
    glBindTexture(GL_TEXTURE_2D, GLuint(previous));
    return glGetError() == GL_NO_ERROR;
}

cocos2d::Sprite* KRVCustomTextureProxy::createSprite(unsigned name, int width, int height)
{
    auto* proxy = new KRVCustomTextureProxy();
    if (!proxy->initWithName(name, width, height)) {
        // With the name zeroed, the release below has no GL texture to delete.
        proxy->_name = 0; // not taken over: the caller keeps it
        proxy->release();
        return nullptr;
    }
    // The sprite retains the proxy as its texture, so the autorelease drops only the creation
    // reference.
    proxy->autorelease();
    cocos2d::Sprite* sprite =
        cocos2d::Sprite::createWithTexture(proxy, cocos2d::Rect(0.0f, 0.0f, float(width), float(height)));
    if (sprite != nullptr) {
        sprite->setContentSize(cocos2d::Size(float(width), float(height)));
    }
    return sprite;
}
