/*
 * Declares a widget of three sprites that turns touch positions into a whole percent and reports
 * changes to one listener. Touches enter through the Widget handlers: began and moved are
 * overridden here, ended and cancelled keep the Widget behaviour. Code that moves the slider with
 * setPercent has to call dispatchPercentChanged itself if the listener should hear of it.
 */
#pragma once
// A horizontal slider: bar, progress bar and ball; an integer percent 0..100.

#include "ui/UIWidget.h"

namespace cocos2d {
namespace ui {

class Slider : public Widget {
public:
    enum class EventType { ON_PERCENTAGE_CHANGED = 0 };
    using ccSliderCallback = std::function<void(Ref*, EventType)>;

    static Slider* create();

    Slider();
    bool init() override;

    void loadBarTexture(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadProgressBarTexture(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadSlidBallTextures(const std::string& normal, const std::string& pressed = "",
                              const std::string& disabled = "", TextureResType type = TextureResType::LOCAL);
    void loadSlidBallTextureNormal(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadSlidBallTexturePressed(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadSlidBallTextureDisabled(const std::string& name, TextureResType type = TextureResType::LOCAL);

    // Clamped to 0..100; sends no event.
    void setPercent(int percent);
    int getPercent() const { return _percent; }
    // Tells the listener that the percent changed (for code that moves the slider itself).
    void dispatchPercentChanged();
    // One callback is held, so a second call replaces the first listener.
    void addEventListener(const ccSliderCallback& callback) { _eventCallback = callback; }

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    // The touch handlers of Widget call this virtual to decide whether a press starts and whether
    // it stays highlighted, so an override changes the area that reacts to the finger.
    bool hitTest(const Vec2& pt, const Camera* camera, Vec3* p) const override;
    Size getVirtualRendererSize() const override;
    Sprite* getSlidBallRenderer() const { return _ballRenderer; }

protected:
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    // Widget::updateBrightState picks one of these three hooks: disabled wins over pressed, and
    // pressed over normal.
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    void onSizeChanged() override;
    int percentAt(const Vec2& worldPoint) const;
    void setPercentFromTouch(const Vec2& worldPoint);
    void layoutRenderers();

    Sprite* _barRenderer = nullptr;
    Sprite* _progressRenderer = nullptr;
    Sprite* _ballRenderer = nullptr;
    std::string _barName, _progressName, _ballNormal, _ballPressed, _ballDisabled;
    TextureResType _barType = TextureResType::LOCAL, _progressType = TextureResType::LOCAL,
                   _ballType = TextureResType::LOCAL;
    Rect _progressFullRect;
    int _percent = 0;
    ccSliderCallback _eventCallback;
};

} // namespace ui
} // namespace cocos2d
