#include "2d/Sprite.h"

#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/RefHelpers.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

#include <utility>

namespace cocos2d {

Sprite* Sprite::create()
{
    return createAutoreleased<Sprite>([&](Sprite* s) { return s->init(); });
}

Sprite* Sprite::create(const std::string& filename)
{
    return createAutoreleased<Sprite>([&](Sprite* s) { return s->initWithFile(filename); });
}

Sprite* Sprite::create(const std::string& filename, const Rect& rect)
{
    return createAutoreleased<Sprite>([&](Sprite* s) { return s->initWithFile(filename, rect); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture)
{
    return createAutoreleased<Sprite>([&](Sprite* s) { return s->initWithTexture(texture); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated)
{
    return createAutoreleased<Sprite>([&](Sprite* s) { return s->initWithTexture(texture, rect, rotated); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame)
{
    return createAutoreleased<Sprite>([&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name)
{
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) {
        log("sprite frame \"%s\" not found", name.c_str());
        return nullptr;
    }
    return createWithSpriteFrame(frame);
}

Sprite::Sprite() = default;

Sprite::~Sprite()
{
    if (_texture) _texture->release();
}

bool Sprite::init()
{
    return initWithTexture(nullptr, Rect());
}

bool Sprite::initWithTexture(Texture2D* texture)
{
    if (!texture) return false;
    Rect rect(0, 0, texture->getContentSize().width, texture->getContentSize().height);
    return initWithTexture(texture, rect, false);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect)
{
    return initWithTexture(texture, rect, false);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated)
{
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _flippedX = _flippedY = false;
    _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    _quad = V3F_C4B_T2F_Quad();
    _quad.tl.colors = _quad.bl.colors = _quad.tr.colors = _quad.br.colors = Color4B(255, 255, 255, 255);
    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR));
    setTexture(texture);
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithFile(const std::string& filename)
{
    if (filename.empty()) return false;
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    return texture && initWithTexture(texture);
}

bool Sprite::initWithFile(const std::string& filename, const Rect& rect)
{
    if (filename.empty()) return false;
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    return texture && initWithTexture(texture, rect);
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame)
{
    if (!frame || !initWithTexture(frame->getTexture(), frame->getRect(), frame->isRotated())) return false;
    setSpriteFrame(frame);
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& name)
{
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    return frame && initWithSpriteFrame(frame);
}

void Sprite::setTexture(const std::string& filename)
{
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    if (!texture) return;
    setTexture(texture);
    setTextureRect(Rect(0, 0, texture->getContentSize().width, texture->getContentSize().height));
}

void Sprite::setTexture(Texture2D* texture)
{
    if (!assignRetained(_texture, texture)) return;
    if (texture && texture->getPixelFormat() == Texture2D::PixelFormat::A8)
        setGLProgramState(
            GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_A8_COLOR));
    updateBlendFunc();
}

void Sprite::updateBlendFunc()
{
    _blendFunc = (_texture && _texture->hasPremultipliedAlpha()) ? BlendFunc::ALPHA_PREMULTIPLIED
                                                                 : BlendFunc::ALPHA_NON_PREMULTIPLIED;
    setOpacityModifyRGB(_texture && _texture->hasPremultipliedAlpha());
}

void Sprite::setTextureRect(const Rect& rect)
{
    setTextureRect(rect, false, rect.size);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize)
{
    _rectRotated = rotated;
    setContentSize(untrimmedSize);
    setVertexRect(rect);
    updateQuadTexCoords();

    Vec2 relativeOffset = _unflippedOffsetPositionFromCenter;
    if (_flippedX) relativeOffset.x = -relativeOffset.x;
    if (_flippedY) relativeOffset.y = -relativeOffset.y;
    _offsetPosition.x = relativeOffset.x + (_contentSize.width - _rect.size.width) / 2;
    _offsetPosition.y = relativeOffset.y + (_contentSize.height - _rect.size.height) / 2;
    updateQuadVertices();
}

void Sprite::updateQuadVertices()
{
    const float x1 = _offsetPosition.x;
    const float y1 = _offsetPosition.y;
    const float x2 = x1 + _rect.size.width;
    const float y2 = y1 + _rect.size.height;
    _quad.bl.vertices = Vec3(x1, y1, 0);
    _quad.br.vertices = Vec3(x2, y1, 0);
    _quad.tl.vertices = Vec3(x1, y2, 0);
    _quad.tr.vertices = Vec3(x2, y2, 0);
}

void Sprite::updateQuadTexCoords()
{
    if (!_texture) return;
    const float texW = float(_texture->getPixelsWide());
    const float texH = float(_texture->getPixelsHigh());
    if (texW <= 0 || texH <= 0) return;
    // Texture rows grow downwards: v = 0 is the top row of the picture.
    Tex2F tl, tr, bl, br;
    if (_rectRotated) {
        // Stored turned 90° clockwise: the shown picture's left column is the stored top row.
        const float left = _rect.origin.x / texW;
        const float right = (_rect.origin.x + _rect.size.height) / texW;
        const float top = _rect.origin.y / texH;
        const float bottom = (_rect.origin.y + _rect.size.width) / texH;
        tl = {right, top};
        tr = {right, bottom};
        bl = {left, top};
        br = {left, bottom};
    } else {
        const float left = _rect.origin.x / texW;
        const float right = (_rect.origin.x + _rect.size.width) / texW;
        const float top = _rect.origin.y / texH;
        const float bottom = (_rect.origin.y + _rect.size.height) / texH;
        tl = {left, top};
        tr = {right, top};
        bl = {left, bottom};
        br = {right, bottom};
    }
    if (_flippedX) {
        std::swap(tl, tr);
        std::swap(bl, br);
    }
    if (_flippedY) {
        std::swap(tl, bl);
        std::swap(tr, br);
    }
    _quad.tl.texCoords = tl;
    _quad.tr.texCoords = tr;
    _quad.bl.texCoords = bl;
    _quad.br.texCoords = br;
}

void Sprite::setSpriteFrame(const std::string& name)
{
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) {
        log("sprite frame \"%s\" not found", name.c_str());
        return;
    }
    setSpriteFrame(frame);
}

void Sprite::setSpriteFrame(SpriteFrame* frame)
{
    if (!frame) return;
    _unflippedOffsetPositionFromCenter = frame->getOffset();
    if (frame->getTexture() != _texture) setTexture(frame->getTexture());
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

SpriteFrame* Sprite::getSpriteFrame() const
{
    return SpriteFrame::createWithTexture(_texture, _rect, _rectRotated, _unflippedOffsetPositionFromCenter,
                                          _contentSize);
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const
{
    if (!frame) return false;
    const Rect& r = frame->getRect();
    return frame->getTexture() == _texture && r.origin == _rect.origin && r.size == _rect.size &&
           frame->isRotated() == _rectRotated && frame->getOffset() == _unflippedOffsetPositionFromCenter;
}

void Sprite::setFlippedX(bool flipped)
{
    if (_flippedX == flipped) return;
    _flippedX = flipped;
    setTextureRect(_rect, _rectRotated, _contentSize);
}

void Sprite::setFlippedY(bool flipped)
{
    if (_flippedY == flipped) return;
    _flippedY = flipped;
    setTextureRect(_rect, _rectRotated, _contentSize);
}

void Sprite::setOpacityModifyRGB(bool modify)
{
    if (_opacityModifyRGB == modify) return;
    _opacityModifyRGB = modify;
    updateColor();
}

void Sprite::updateColor()
{
    Color4B colour(_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity);
    if (_opacityModifyRGB) {
        colour.r = GLubyte(colour.r * _displayedOpacity / 255);
        colour.g = GLubyte(colour.g * _displayedOpacity / 255);
        colour.b = GLubyte(colour.b * _displayedOpacity / 255);
    }
    _quad.tl.colors = _quad.bl.colors = _quad.tr.colors = _quad.br.colors = colour;
}

void Sprite::draw(Renderer* renderer, const Mat4& transform, uint32_t /*flags*/)
{
    if (!_texture || !renderer || _rect.size.width <= 0 || _rect.size.height <= 0) return;
    updateColor();
    _drawCommand.init(_globalZOrder);
    GLProgramState* state = getGLProgramState();
    GLProgram* program = state ? state->getGLProgram() : nullptr;
    _drawCommand.func = [quad = _quad, name = _texture->getName(), program, state, blend = _blendFunc, transform]() {
        gl::drawQuads(&quad, 1, name, program, blend, transform, state);
    };
    renderer->addCommand(&_drawCommand);
}

std::string Sprite::getDescription() const
{
    return "<Sprite | Tag = " + std::to_string(_tag) +
           " | TextureID = " + std::to_string(_texture ? _texture->getName() : 0) + ">";
}

} // namespace cocos2d
