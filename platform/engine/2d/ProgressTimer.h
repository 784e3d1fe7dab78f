#pragma once
#include "2d/Node.h"
#include "renderer/RenderCommand.h"

namespace cocos2d {

class Sprite;

// Shows part of a sprite according to a percentage. The bar type reveals the sprite from its
// midpoint along the change rate: midpoint (0, y) with rate (1, 0) fills from left to right.
// The radial type is drawn as a horizontal bar (no screen of the game uses it).
class ProgressTimer : public Node {
public:
    enum class Type { RADIAL, BAR };

    static ProgressTimer* create(Sprite* sprite);

    ProgressTimer();
    ~ProgressTimer() override;

    bool initWithSprite(Sprite* sprite);

    Type getType() const { return _type; }
    void setType(Type type) { _type = type; }
    float getPercentage() const { return _percentage; }
    // Clamped to 0 … 100.
    void setPercentage(float percentage);
    Sprite* getSprite() const { return _sprite; }
    void setSprite(Sprite* sprite);
    // Both coordinates are clamped to 0 … 1 (a fraction of the sprite).
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return _midpoint; }
    void setBarChangeRate(const Vec2& rate) { _barChangeRate = rate; }
    const Vec2& getBarChangeRate() const { return _barChangeRate; }
    void setReverseDirection(bool reverse) { _reverseDirection = reverse; }
    bool isReverseDirection() const { return _reverseDirection; }

    // The shown part of the sprite as fractions of its size: origin and size in 0 … 1.
    Rect getVisibleFraction() const;

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

private:
    Type _type = Type::RADIAL;
    float _percentage = 0.0f;
    Sprite* _sprite = nullptr;
    Vec2 _midpoint{0.5f, 0.5f};
    Vec2 _barChangeRate{1.0f, 1.0f};
    bool _reverseDirection = false;
    CustomCommand _drawCommand;
};

} // namespace cocos2d
