/*
 * Shows a rectangle of a texture as one quad, or as up to nine when a centre rectangle is set. The
 * factories and init variants lead to the three-argument initWithTexture(), and changes of frame
 * or flip go through the three-argument setTextureRect(), which derives offset, vertices, texture
 * coordinates and slices from the rectangle, content size and flip flags. draw() then refreshes
 * the colours and queues a copy of the finished quads. Setting a texture also chooses the blend
 * function, so a custom one has to be set afterwards.
 */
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

#include <algorithm>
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

// Makes a valid but empty sprite: without a texture and with an empty rectangle, draw() queues
// nothing.
bool Sprite::init()
{
    return initWithTexture(nullptr, Rect());
}

bool Sprite::initWithTexture(Texture2D* texture)
{
    // Null is refused here because the size comes from the texture; the three-argument form
    // accepts null, which init() relies on.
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
    // Must come before setTexture(), which replaces this program with the alpha-only one for an A8
    // texture.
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
    // The first step knows only the trimmed rectangle. This one adds the frame's offset and
    // original size, so the content size covers the transparent border that was cut away.
    setSpriteFrame(frame);
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& name)
{
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    return frame && initWithSpriteFrame(frame);
}

// Shows the whole new texture and takes its size. If loading fails, the old picture stays.
void Sprite::setTexture(const std::string& filename)
{
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    if (!texture) return;
    setTexture(texture);
    setTextureRect(Rect(0, 0, texture->getContentSize().width, texture->getContentSize().height));
}

// The rectangle is left alone, so a sprite made by the plain create() also needs setTextureRect()
// before anything is drawn.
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
    // A premultiplied picture is added to the scene without a further multiplication by alpha, so
    // its colour must be scaled by the opacity too; otherwise a fading sprite would stay too
    // bright.
    setOpacityModifyRGB(_texture && _texture->hasPremultipliedAlpha());
}

void Sprite::setTextureRect(const Rect& rect)
{
    setTextureRect(rect, false, rect.size);
}

// The rectangle has the picture's size as shown, even when it is stored rotated; untrimmedSize
// becomes the content size. The order counts: the later steps read the content size and rectangle
// set by the first ones.
void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize)
{
    _rectRotated = rotated;
    setContentSize(untrimmedSize);
    setVertexRect(rect);
    updateQuadTexCoords();

    Vec2 relativeOffset = _unflippedOffsetPositionFromCenter;
    if (_flippedX) relativeOffset.x = -relativeOffset.x;
    if (_flippedY) relativeOffset.y = -relativeOffset.y;
    // Centres the trimmed picture in the content size, then shifts it. Example: original 100 x 80,
    // trimmed 60 x 40, offset (5, -10) gives (5 + 20, -10 + 20) = (25, 10). Flipped in x it gives
    // -5 + 20 = 15, which is the gap that was on the right before.
    _offsetPosition.x = relativeOffset.x + (_contentSize.width - _rect.size.width) / 2;
    _offsetPosition.y = relativeOffset.y + (_contentSize.height - _rect.size.height) / 2;
    updateQuadVertices();
    // setContentSize() above has already rebuilt the slices, but from the previous rectangle; this
    // pass uses the new one.
    updateSlices();
}

// The rectangle is measured in the picture from its top left corner and marks the part that
// stretches. An empty one turns slicing off.
void Sprite::setCenterRect(const Rect& rect)
{
    _centerRect = rect;
    updateSlices();
}

// With a centre rectangle set, a new size stretches the picture; without one, the single quad
// keeps the size of its texture rectangle.
void Sprite::setContentSize(const Size& size)
{
    Node::setContentSize(size);
    updateSlices();
}

// Cuts the picture into three columns and three rows and lays them over the whole content size.
// Example: a picture 30 wide with a centre from 10 to 20, shown 100 wide, has edges at 0, 10, 90
// and 100, so only the middle stretches. Shown 10 wide, the borders shrink by half to edges 0, 5,
// 5 and 10, and the middle column vanishes.
void Sprite::updateSlices()
{
    _slices.clear();
    if (!_texture || _centerRect.size.width <= 0 || _centerRect.size.height <= 0) return;
    const float texW = float(_texture->getPixelsWide());
    const float texH = float(_texture->getPixelsHigh());
    const Size picture = _rect.size;
    if (texW <= 0 || texH <= 0 || picture.width <= 0 || picture.height <= 0) return;
    // The picture's column and row edges (points from its top-left), the middle kept inside it.
    const float x0 = std::clamp(_centerRect.origin.x, 0.0f, picture.width);
    const float y0 = std::clamp(_centerRect.origin.y, 0.0f, picture.height);
    // The second edge is clamped from x0 or y0 upwards, so edges never run backwards, even for a
    // centre reaching past the picture.
    const float columns[4] = {0, x0, std::clamp(x0 + _centerRect.size.width, x0, picture.width), picture.width};
    const float rows[4] = {0, y0, std::clamp(y0 + _centerRect.size.height, y0, picture.height), picture.height};
    // Where those edges are drawn: the borders keep their size, shrunk together only when the
    // sprite is smaller than both; a flip shows the far border first.
    auto shownEdges = [](const float(&edges)[4], bool flipped, float length, float(&shown)[4]) {
        float first = edges[1] - edges[0];
        float last = edges[3] - edges[2];
        if (flipped) std::swap(first, last);
        const float borders = first + last;
        const float shrink = (borders > length && borders > 0) ? length / borders : 1.0f;
        shown[0] = 0;
        shown[1] = first * shrink;
        shown[2] = length - last * shrink;
        shown[3] = length;
    };
    float shownX[4], shownY[4]; // shownY from the top
    shownEdges(columns, _flippedX, _contentSize.width, shownX);
    shownEdges(rows, _flippedY, _contentSize.height, shownY);
    // A point of the picture (from its top-left) in texture coordinates.
    auto texel = [&](float x, float y) {
        // Example: for a 60 x 40 picture stored rotated at (100, 200), the shown top left corner
        // maps to texel (140, 200) and the bottom left one to (100, 200).
        if (_rectRotated) // stored turned 90° clockwise: the shown left column is the stored top row
            return Tex2F{(_rect.origin.x + picture.height - y) / texW, (_rect.origin.y + x) / texH};
        return Tex2F{(_rect.origin.x + x) / texW, (_rect.origin.y + y) / texH};
    };
    // New slices take over the single quad's colour, so both forms stay tinted alike between calls
    // of updateColor().
    const Color4B colour = _quad.tl.colors;
    for (int row = 0; row < 3; ++row) {
        // row counts the shown rows from the top, pictureRow the rows of the picture. When
        // flipped, the shown top row takes the picture's bottom row and also swaps its two edges,
        // so each cell is mirrored as well as moved.
        const int pictureRow = _flippedY ? 2 - row : row;
        const float top = _flippedY ? rows[pictureRow + 1] : rows[pictureRow];
        const float bottom = _flippedY ? rows[pictureRow] : rows[pictureRow + 1];
        for (int column = 0; column < 3; ++column) {
            // Cells without width or height are left out, such as the border cells of a centre
            // rectangle that touches the picture's edge.
            if (shownX[column + 1] <= shownX[column] || shownY[row + 1] <= shownY[row]) continue;
            const int pictureColumn = _flippedX ? 2 - column : column;
            const float left = _flippedX ? columns[pictureColumn + 1] : columns[pictureColumn];
            const float right = _flippedX ? columns[pictureColumn] : columns[pictureColumn + 1];
            V3F_C4B_T2F_Quad quad;
            const float x1 = shownX[column], x2 = shownX[column + 1];
            // The edges are measured down from the top while vertices count up from the bottom: in
            // a sprite 100 high, a top row from 0 to 10 becomes y = 90 to 100.
            const float y1 = _contentSize.height - shownY[row + 1], y2 = _contentSize.height - shownY[row];
            quad.bl.vertices = Vec3(x1, y1, 0);
            quad.br.vertices = Vec3(x2, y1, 0);
            quad.tl.vertices = Vec3(x1, y2, 0);
            quad.tr.vertices = Vec3(x2, y2, 0);
            quad.tl.texCoords = texel(left, top);
            quad.tr.texCoords = texel(right, top);
            quad.bl.texCoords = texel(left, bottom);
            quad.br.texCoords = texel(right, bottom);
            quad.tl.colors = quad.tr.colors = quad.bl.colors = quad.br.colors = colour;
            _slices.push_back(quad);
        }
    }
}

// The quad has the size of the trimmed rectangle, not of the content, and starts at the offset
// worked out in setTextureRect().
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
    // Without a usable texture the earlier coordinates stay in place.
    if (!_texture) return;
    const float texW = float(_texture->getPixelsWide());
    const float texH = float(_texture->getPixelsHigh());
    if (texW <= 0 || texH <= 0) return;
    // Texture rows grow downwards: v = 0 is the top row of the picture.
    Tex2F tl, tr, bl, br;
    // In the rotated case width and height trade places in the texture: a 60 x 40 picture at (10,
    // 20) occupies u from 10 to 50 and v from 20 to 80, before the division by the texture size.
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
    // By now the corners are named as they are shown, so a flip works the same for rotated
    // pictures. Only texture coordinates are swapped here; the vertices move through the mirrored
    // offset.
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
    // Stored first because setTextureRect() below reads it to place the picture.
    _unflippedOffsetPositionFromCenter = frame->getOffset();
    // Moving between frames of one texture skips setTexture(), so a custom blend function survives
    // the change.
    if (frame->getTexture() != _texture) setTexture(frame->getTexture());
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

// Describes the current state instead of returning the frame once passed in, which the sprite does
// not keep. A content size changed since then is reported as the original size.
SpriteFrame* Sprite::getSpriteFrame() const
{
    return SpriteFrame::createWithTexture(_texture, _rect, _rectRotated, _unflippedOffsetPositionFromCenter,
                                          _contentSize);
}

// Compares by value, so a different frame object with the same texture, rectangle, rotation and
// offset also counts as displayed. The original size is not compared.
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
    // Passing the current values back in rebuilds offset, coordinates and slices for the new flip
    // while keeping a content size set by hand.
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

// Writes the displayed colour and opacity to all corners of the quad and the slices. With
// premultiplied colours, red 200 at opacity 128 becomes 200 * 128 / 255 = 100; the alpha value
// itself stays 128.
void Sprite::updateColor()
{
    Color4B colour(_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity);
    if (_opacityModifyRGB) {
        colour.r = GLubyte(colour.r * _displayedOpacity / 255);
        colour.g = GLubyte(colour.g * _displayedOpacity / 255);
        colour.b = GLubyte(colour.b * _displayedOpacity / 255);
    }
    _quad.tl.colors = _quad.bl.colors = _quad.tr.colors = _quad.br.colors = colour;
    for (V3F_C4B_T2F_Quad& slice : _slices)
        slice.tl.colors = slice.bl.colors = slice.tr.colors = slice.br.colors = colour;
}

void Sprite::draw(Renderer* renderer, const Mat4& transform, uint32_t /*flags*/)
{
    if (!_texture || !renderer || _rect.size.width <= 0 || _rect.size.height <= 0) return;
    // Refreshed on each draw, so changes in displayed colour or opacity show up without any other
    // call.
    updateColor();
    _drawCommand.init(_globalZOrder);
    GLProgramState* state = getGLProgramState();
    GLProgram* program = state ? state->getGLProgram() : nullptr;
    if (!_slices.empty()) {
        // The slices replace the single quad. They are copied into the command, as is the quad
        // below, so later changes to the sprite do not alter drawing that is already queued.
        _drawCommand.func = [slices = _slices, name = _texture->getName(), program, state, blend = _blendFunc,
                             transform]() {
            gl::drawQuads(slices.data(), slices.size(), name, program, blend, transform, state);
        };
    } else {
        _drawCommand.func = [quad = _quad, name = _texture->getName(), program, state, blend = _blendFunc,
                             transform]() { gl::drawQuads(&quad, 1, name, program, blend, transform, state); };
    }
    renderer->addCommand(&_drawCommand);
}

std::string Sprite::getDescription() const
{
    return "<Sprite | Tag = " + std::to_string(_tag) +
           " | TextureID = " + std::to_string(_texture ? _texture->getName() : 0) + ">";
}

} // namespace cocos2d
