/*
 * Provides a window-sized container node and a coloured rectangle built on it. The create
 * functions return null if allocation or initialisation fails, otherwise an autoreleased layer
 * that the caller must retain or add to a parent to keep. For the coloured layer, the shorter
 * initialisers funnel into the one taking a colour, width and height. The fill has two independent
 * parts, corner colours and the node's own colour and opacity, which are multiplied only when
 * getDrawColors is asked for the result.
 */
#include "2d/Layer.h"

#include <algorithm>

#include "base/Director.h"

namespace cocos2d {

Layer* Layer::create()
{
    auto* layer = new (std::nothrow) Layer();
    if (layer && layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

Layer::Layer()
{
    // Position places the bottom-left corner, while rotation and scaling still pivot on the
    // anchor, here the centre.
    _ignoreAnchorPointForPosition = true;
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

bool Layer::init()
{
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

bool Layer::onTouchBegan(Touch*, Event*)
{
    // Touches are not claimed unless a subclass overrides this.
    return false;
}
void Layer::onTouchMoved(Touch*, Event*) {}
void Layer::onTouchEnded(Touch*, Event*) {}
void Layer::onTouchCancelled(Touch*, Event*) {}

std::string Layer::getDescription() const
{
    return "<Layer | Tag = " + std::to_string(_tag) + ">";
}

LayerColor* LayerColor::create()
{
    auto* layer = new (std::nothrow) LayerColor();
    if (layer && layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

LayerColor* LayerColor::create(const Color4B& color)
{
    auto* layer = new (std::nothrow) LayerColor();
    if (layer && layer->initWithColor(color)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height)
{
    auto* layer = new (std::nothrow) LayerColor();
    if (layer && layer->initWithColor(color, width, height)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

LayerColor::LayerColor()
{
    for (auto& c : _vertexColors) c = Color4F(0, 0, 0, 0);
}

bool LayerColor::init()
{
    return initWithColor(Color4B(0, 0, 0, 0));
}

bool LayerColor::initWithColor(const Color4B& color)
{
    Size s = Director::getInstance()->getVisibleSize();
    return initWithColor(color, s.width, s.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height)
{
    // The qualified call matters: a virtual init() would come back here through LayerColor::init
    // and recurse without end.
    if (!Layer::init()) return false;
    _realColor = _displayedColor = Color3B(color.r, color.g, color.b);
    _realOpacity = _displayedOpacity = color.a;
    // The corners start opaque white so the node colour and opacity alone give the fill.
    for (auto& c : _vertexColors) c = Color4F(1, 1, 1, 1);
    // Replaces the window size that Layer::init has just set, so it must come after it.
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::changeWidth(float width)
{
    setContentSize(Size(width, _contentSize.height));
}

void LayerColor::changeHeight(float height)
{
    setContentSize(Size(_contentSize.width, height));
}

void LayerColor::changeWidthAndHeight(float width, float height)
{
    setContentSize(Size(width, height));
}

void LayerColor::setVertexColor(int index, const Color4F& color)
{
    if (index < 0 || index > 3) {
        log("LayerColor::setVertexColor: corner %d out of range", index);
        return;
    }
    _vertexColors[index] = color;
}

const Color4F& LayerColor::getVertexColor(int index) const
{
    // Unlike the setter, which rejects a bad index, reading clamps it: -1 gives corner 0 and 7
    // gives corner 3.
    return _vertexColors[std::clamp(index, 0, 3)];
}

void LayerColor::setVertexAlpha(float alpha)
{
    for (auto& c : _vertexColors) c.a = alpha;
}

void LayerColor::getDrawColors(Color4F out[4]) const
{
    for (int i = 0; i < 4; ++i) {
        // Corners are floats from 0 to 1 and node colours are bytes, hence the division: corner
        // red 0.5 with displayed red 128 gives about 0.25.
        out[i].r = _vertexColors[i].r * _displayedColor.r / 255.0f;
        out[i].g = _vertexColors[i].g * _displayedColor.g / 255.0f;
        out[i].b = _vertexColors[i].b * _displayedColor.b / 255.0f;
        out[i].a = _vertexColors[i].a * _displayedOpacity / 255.0f;
    }
}

void LayerColor::setColor(const Color3B& color)
{
    Layer::setColor(color);
}

void LayerColor::setOpacity(GLubyte opacity)
{
    Layer::setOpacity(opacity);
}

std::string LayerColor::getDescription() const
{
    return "<LayerColor | Tag = " + std::to_string(_tag) + ">";
}

} // namespace cocos2d
