/*
 * Draws a cut-out of a sprite whose size follows a percentage. Percentage, midpoint and change
 * rate are only stored by their setters; each draw() asks getVisibleFraction() for the shown
 * rectangle, turns its four corners into vertices with pointOf() and queues one quad. The sprite
 * is retained but not visited: it lends its quad, texture, program, blend function and colour,
 * while the place on screen comes from the timer's own transform.
 */
#include "2d/ProgressTimer.h"

#include "2d/Sprite.h"
#include "renderer/DrawHelpers.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/RefHelpers.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"

#include <algorithm>

namespace cocos2d {

namespace {

template <class T>
T lerp(const T& a, const T& b, float t)
{
    // Gives a at t = 0 and b at t = 1, so an uncut picture keeps the sprite's own corners.
    return a * (1.0f - t) + b * t;
}

// A point of the sprite's quad at fractions (fx, fy) from its bottom-left corner.
V3F_C4B_T2F pointOf(const V3F_C4B_T2F_Quad& q, float fx, float fy, const Color4B& colour)
{
    V3F_C4B_T2F v;
    // Interpolates along the bottom and top edges first, then between them. Working from all four
    // corners keeps flipped and rotated sprites right, because their texture coordinates already
    // differ per corner.
    const Vec3 bottom = lerp(q.bl.vertices, q.br.vertices, fx);
    const Vec3 top = lerp(q.tl.vertices, q.tr.vertices, fx);
    v.vertices = lerp(bottom, top, fy);
    const float bu = lerp(q.bl.texCoords.u, q.br.texCoords.u, fx), bv = lerp(q.bl.texCoords.v, q.br.texCoords.v, fx);
    const float tu = lerp(q.tl.texCoords.u, q.tr.texCoords.u, fx), tv = lerp(q.tl.texCoords.v, q.tr.texCoords.v, fx);
    v.texCoords = {lerp(bu, tu, fy), lerp(bv, tv, fy)};
    v.colors = colour;
    return v;
}

} // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite)
{
    return createAutoreleased<ProgressTimer>([&](ProgressTimer* t) { return t->initWithSprite(sprite); });
}

ProgressTimer::ProgressTimer() = default;

ProgressTimer::~ProgressTimer()
{
    if (_sprite) _sprite->release();
}

bool ProgressTimer::initWithSprite(Sprite* sprite)
{
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _percentage = 0.0f;
    // Midpoint and change rate have no effect until the type is BAR; the radial type uses fixed
    // values.
    _type = Type::RADIAL;
    _midpoint = Vec2(0.5f, 0.5f);
    _barChangeRate = Vec2(1, 1);
    setSprite(sprite);
    return true;
}

// The size is taken once, so a later resize of the sprite is not followed. Null gives a zero size
// and leaves nothing to draw.
void ProgressTimer::setSprite(Sprite* sprite)
{
    assignRetained(_sprite, sprite);
    setContentSize(sprite ? sprite->getContentSize() : Size::ZERO);
}

void ProgressTimer::setPercentage(float percentage)
{
    _percentage = std::clamp(percentage, 0.0f, 100.0f);
}

void ProgressTimer::setMidpoint(const Vec2& midpoint)
{
    _midpoint = Vec2(std::clamp(midpoint.x, 0.0f, 1.0f), std::clamp(midpoint.y, 0.0f, 1.0f));
}

// Example: a bar at 25 % with midpoint (0, 0.5) and rate (1, 0) has half = (0.125, 0.5), so x runs
// from -0.125 to 0.125. Sliding it inside gives 0 to 0.25, the left quarter at full height.
Rect ProgressTimer::getVisibleFraction() const
{
    float alpha = _percentage / 100.0f;
    // Reversing swaps the share, not the side: 25 % shows three quarters, still grown from the
    // same midpoint.
    if (_reverseDirection) alpha = 1.0f - alpha;
    const Vec2 rate = _type == Type::BAR ? _barChangeRate : Vec2(1, 0);
    const Vec2 mid = _type == Type::BAR ? _midpoint : Vec2(0, 0.5f);
    // Half the shown extent on each axis: a full axis where the rate is 0, alpha of it where 1.
    const Vec2 half((1.0f - rate.x + alpha * rate.x) * 0.5f, (1.0f - rate.y + alpha * rate.y) * 0.5f);
    Vec2 min = mid - half;
    Vec2 max = mid + half;
    // Keep the shown part inside the sprite, sliding it away from the edge it crosses.
    if (min.x < 0) {
        max.x -= min.x;
        min.x = 0;
    }
    if (max.x > 1) {
        min.x -= max.x - 1;
        max.x = 1;
    }
    if (min.y < 0) {
        max.y -= min.y;
        min.y = 0;
    }
    if (max.y > 1) {
        min.y -= max.y - 1;
        max.y = 1;
    }
    // Matters for change rates outside 0 … 1, which are not clamped: they can make the extent
    // larger than the sprite or negative.
    min = Vec2(std::max(0.0f, min.x), std::max(0.0f, min.y));
    return Rect(min.x, min.y, std::max(0.0f, max.x - min.x), std::max(0.0f, max.y - min.y));
}

void ProgressTimer::draw(Renderer* renderer, const Mat4& transform, uint32_t /*flags*/)
{
    if (!renderer || !_sprite || !_sprite->getTexture()) return;
    const Rect f = getVisibleFraction();
    if (f.size.width <= 0 || f.size.height <= 0) return;
    const Color3B& sc = _sprite->getDisplayedColor();
    // Multiplies the sprite's colour by the timer's, channel by channel: 255 leaves the other
    // value unchanged, 0 blacks it out.
    const Color4B colour(GLubyte(sc.r * _displayedColor.r / 255), GLubyte(sc.g * _displayedColor.g / 255),
                         GLubyte(sc.b * _displayedColor.b / 255),
                         GLubyte(_sprite->getDisplayedOpacity() * _displayedOpacity / 255));
    const V3F_C4B_T2F_Quad& q = _sprite->getQuad();
    V3F_C4B_T2F_Quad shown;
    shown.bl = pointOf(q, f.getMinX(), f.getMinY(), colour);
    shown.br = pointOf(q, f.getMaxX(), f.getMinY(), colour);
    shown.tl = pointOf(q, f.getMinX(), f.getMaxY(), colour);
    shown.tr = pointOf(q, f.getMaxX(), f.getMaxY(), colour);

    GLProgramState* state = _sprite->getGLProgramState();
    GLProgram* program = state ? state->getGLProgram() : nullptr;
    _drawCommand.init(_globalZOrder);
    // Everything is captured by value, so changes to the sprite after this point do not affect the
    // queued drawing.
    _drawCommand.func = [shown, name = _sprite->getTexture()->getName(), program, blend = _sprite->getBlendFunc(),
                         transform]() { gl::drawQuads(&shown, 1, name, program, blend, transform); };
    renderer->addCommand(&_drawCommand);
}

} // namespace cocos2d
