/*
 * Declares a widget that draws one sprite and keeps a percent and a fill direction beside it. The
 * percent and direction getters only read the stored fields.
 */
#pragma once
// A bar that shows a percent of its picture, filling from the left or from the right.

#include "ui/UIWidget.h"

namespace cocos2d {
namespace ui {

class LoadingBar : public Widget {
public:
    enum class Direction { LEFT = 0, RIGHT = 1 };

    static LoadingBar* create();
    static LoadingBar* create(const std::string& texture, float percent = 0.0f);
    static LoadingBar* create(const std::string& texture, TextureResType type, float percent = 0.0f);

    LoadingBar();
    bool init() override;

    void loadTexture(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void setDirection(Direction direction);
    Direction getDirection() const { return _direction; }
    // Clamped to 0..100.
    void setPercent(float percent);
    float getPercent() const { return _percent; }

    // While the size adapts to the picture, Widget::adaptRenderers takes the content size from
    // this value.
    Size getVirtualRendererSize() const override;
    Sprite* getVirtualRenderer() const { return _barRenderer; }

protected:
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void onSizeChanged() override;
    void updateProgress();

    Sprite* _barRenderer = nullptr;
    std::string _textureName;
    TextureResType _textureType = TextureResType::LOCAL;
    Rect _fullRect;
    bool _rotated = false;
    Direction _direction = Direction::LEFT;
    // The member starts at 100, while the texture overloads of create take 0 when the caller gives
    // no percent.
    float _percent = 100.0f;
};

} // namespace ui
} // namespace cocos2d
