#pragma once
#include "2d/Layer.h"
#include "2d/Node.h"
#include "renderer/DrawHelpers.h"
#include "renderer/RenderCommand.h"

#include <string>
#include <vector>

namespace cocos2d {

class SpriteFrame;
class Texture2D;

// A textured quad: a rectangle of a texture (possibly a rotated sheet frame), tinted by the
// node's displayed colour and opacity, optionally flipped. Row 0 of the texture is its top.
// With a centre rectangle it is drawn in nine slices: given a content size other than the
// picture's, the corners keep their size, the edges stretch along their side and the middle
// both ways, so a frame keeps its width however large the sprite is made.
class Sprite : public Node, public BlendProtocol {
public:
    static Sprite* create();
    // Null for a missing or undecodable file.
    static Sprite* create(const std::string& filename);
    static Sprite* create(const std::string& filename, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // Null when no frame has the name.
    static Sprite* createWithSpriteFrameName(const std::string& name);

    Sprite();
    ~Sprite() override;

    bool init() override;
    virtual bool initWithTexture(Texture2D* texture);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);
    virtual bool initWithSpriteFrameName(const std::string& name);
    virtual bool initWithFile(const std::string& filename);
    virtual bool initWithFile(const std::string& filename, const Rect& rect);

    virtual void setTexture(Texture2D* texture);
    virtual void setTexture(const std::string& filename);
    virtual Texture2D* getTexture() const { return _texture; }

    virtual void setTextureRect(const Rect& rect);
    virtual void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return _rect; }
    bool isTextureRectRotated() const { return _rectRotated; }

    virtual void setSpriteFrame(SpriteFrame* frame);
    virtual void setSpriteFrame(const std::string& name);
    // A new frame describing what the sprite shows now.
    virtual SpriteFrame* getSpriteFrame() const;
    virtual bool isFrameDisplayed(SpriteFrame* frame) const;

    // The middle of the picture, in its points from its top-left corner; an empty rectangle
    // (the default) draws the picture whole, stretched with the content size's changes only
    // through the node's scale.
    void setCenterRect(const Rect& rect);
    const Rect& getCenterRect() const { return _centerRect; }
    bool isSliced() const { return !_slices.empty(); }
    void setContentSize(const Size& size) override;

    void setFlippedX(bool flipped);
    void setFlippedY(bool flipped);
    bool isFlippedX() const { return _flippedX; }
    bool isFlippedY() const { return _flippedY; }

    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }

    const Vec2& getOffsetPosition() const { return _offsetPosition; }
    const V3F_C4B_T2F_Quad& getQuad() const { return _quad; }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    void setOpacityModifyRGB(bool modify) override;
    bool isOpacityModifyRGB() const override { return _opacityModifyRGB; }
    std::string getDescription() const override;

protected:
    void updateColor() override;
    void setVertexRect(const Rect& rect) { _rect = rect; }
    void updateQuadVertices();
    void updateQuadTexCoords();
    void updateBlendFunc();
    void updateSlices();

    Texture2D* _texture = nullptr;
    Rect _rect;
    bool _rectRotated = false;
    Vec2 _unflippedOffsetPositionFromCenter;
    Vec2 _offsetPosition;
    bool _flippedX = false;
    bool _flippedY = false;
    bool _opacityModifyRGB = false;
    BlendFunc _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    V3F_C4B_T2F_Quad _quad;
    Rect _centerRect;
    std::vector<V3F_C4B_T2F_Quad> _slices; // the nine quads of a sliced sprite, else empty
    CustomCommand _drawCommand;
};

} // namespace cocos2d
