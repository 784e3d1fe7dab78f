#pragma once
#include "base/Ref.h"
#include "math/ValueTypes.h"

#include <string>

namespace cocos2d {

class Texture2D;

// A rectangle of a texture shown by a sprite. A rotated frame is stored in its texture turned
// 90° clockwise: its rectangle gives the size as shown, so it covers rect.height × rect.width
// texels from rect.origin. offset and originalSize describe trimming: the frame's pixels sit
// at offset from the centre of an untrimmed picture of originalSize.
class SpriteFrame : public Ref {
public:
    static SpriteFrame* create(const std::string& filename, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                          const Size& originalSize);

    SpriteFrame() = default;
    ~SpriteFrame() override;

    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                         const Size& originalSize);

    Texture2D* getTexture() const { return _texture; }
    void setTexture(Texture2D* texture);
    const Rect& getRect() const { return _rect; }
    void setRect(const Rect& rect) { _rect = rect; }
    bool isRotated() const { return _rotated; }
    void setRotated(bool rotated) { _rotated = rotated; }
    const Vec2& getOffset() const { return _offset; }
    void setOffset(const Vec2& offset) { _offset = offset; }
    const Size& getOriginalSize() const { return _originalSize; }
    void setOriginalSize(const Size& size) { _originalSize = size; }
    // Same as the rectangle and sizes: the engine has one pixel per point.
    const Rect& getRectInPixels() const { return _rect; }

private:
    Texture2D* _texture = nullptr;
    Rect _rect;
    bool _rotated = false;
    Vec2 _offset;
    Size _originalSize;
};

} // namespace cocos2d
