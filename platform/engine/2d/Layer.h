#pragma once
// Layers: full-window nodes that game screens derive from, and the coloured layer.

#include "2d/Node.h"

namespace cocos2d {

class Touch;
class Event;

class Layer : public Node {
public:
    static Layer* create();

    Layer();
    bool init() override;

    // Touch hooks a subclass may wire to a touch listener. Began returns whether it claims.
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);

    std::string getDescription() const override;
};

class BlendProtocol {
public:
    virtual ~BlendProtocol() = default;
    virtual void setBlendFunc(const BlendFunc& blendFunc) = 0;
    virtual const BlendFunc& getBlendFunc() const = 0;
};

// A layer filled with a colour. The four corner colours (0 bottom-left, 1 bottom-right,
// 2 top-left, 3 top-right) are stored apart from the node's colour and opacity, which only
// multiply them when drawn.
class LayerColor : public Layer, public BlendProtocol {
public:
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);

    LayerColor();
    bool init() override;
    // Sized to the visible area at creation.
    virtual bool initWithColor(const Color4B& color);
    virtual bool initWithColor(const Color4B& color, float width, float height);

    void changeWidth(float width);
    void changeHeight(float height);
    void changeWidthAndHeight(float width, float height);

    void setVertexColor(int index, const Color4F& color);
    const Color4F& getVertexColor(int index) const;
    void setVertexAlpha(float alpha);
    // Corner colours as drawn: corner colour times the displayed colour and opacity.
    void getDrawColors(Color4F out[4]) const;

    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }

    void setColor(const Color3B& color) override;
    void setOpacity(GLubyte opacity) override;

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    std::string getDescription() const override;

protected:
    Color4F _vertexColors[4];
    BlendFunc _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    // Room for the drawing side (vertices and its draw command).
    void* _drawData = nullptr;
};

} // namespace cocos2d
