#pragma once
// A widget container: optional clipping of its content and hit tests, an optional background
// colour, and protected children (an inner container) that the child operations do not reach.

#include "ui/UIWidget.h"

namespace cocos2d {

class LayerColor;

namespace ui {

class Layout : public Widget {
public:
    enum class ClippingType { STENCIL = 0, SCISSOR = 1 };
    enum class BackGroundColorType { NONE = 0, SOLID = 1, GRADIENT = 2 };

    static Layout* create();

    Layout();
    bool init() override;

    virtual void setClippingEnabled(bool enabled) { _clippingEnabled = enabled; }
    bool isClippingEnabled() const override { return _clippingEnabled; }
    void setClippingType(ClippingType type) { _clippingType = type; }
    ClippingType getClippingType() const { return _clippingType; }

    void setBackGroundColorType(BackGroundColorType type);
    BackGroundColorType getBackGroundColorType() const { return _colorType; }
    void setBackGroundColor(const Color3B& color);
    void setBackGroundColor(const Color3B& start, const Color3B& end);
    const Color3B& getBackGroundColor() const { return _backGroundColor; }
    void setBackGroundColorOpacity(GLubyte opacity);
    GLubyte getBackGroundColorOpacity() const { return _backGroundColorOpacity; }

    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

protected:
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void onSizeChanged() override;
    void updateBackGround();

    bool _clippingEnabled = false;
    ClippingType _clippingType = ClippingType::STENCIL;
    BackGroundColorType _colorType = BackGroundColorType::NONE;
    Color3B _backGroundColor = Color3B::WHITE;
    Color3B _gradientEnd = Color3B::WHITE;
    GLubyte _backGroundColorOpacity = 255;
    LayerColor* _colorRender = nullptr;
};

// A clipped view onto a larger inner container that the player drags or that code scrolls.
// Children added to the scroll view go to its inner container. The inner container's position
// is its bottom-left corner in the view; it ranges from (view width - inner width, view
// height - inner height) (right end, top shown) to (0, 0) (left end, bottom shown).
class ScrollView : public Layout {
public:
    enum class Direction { NONE = 0, VERTICAL = 1, HORIZONTAL = 2, BOTH = 3 };
    // 3 (right end reached) and 10 (a drag began scrolling) are compared by game code.
    enum class EventType {
        SCROLL_TO_TOP = 0,
        SCROLL_TO_BOTTOM = 1,
        SCROLL_TO_LEFT = 2,
        SCROLL_TO_RIGHT = 3,
        SCROLLING = 4,
        BOUNCE_TOP = 5,
        BOUNCE_BOTTOM = 6,
        BOUNCE_LEFT = 7,
        BOUNCE_RIGHT = 8,
        CONTAINER_MOVED = 9,
        SCROLLING_BEGAN = 10,
        SCROLLING_ENDED = 11,
        AUTOSCROLL_ENDED = 12,
    };
    using ccScrollViewCallback = std::function<void(Ref*, EventType)>;

    static ScrollView* create();

    ScrollView();
    ~ScrollView() override;
    bool init() override;

    void setDirection(Direction direction) { _direction = direction; }
    Direction getDirection() const { return _direction; }

    Layout* getInnerContainer() const { return _innerContainer; }
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;
    void setInnerContainerPosition(const Vec2& position);
    const Vec2& getInnerContainerPosition() const;

    void setBounceEnabled(bool enabled) { _bounceEnabled = enabled; }
    bool isBounceEnabled() const { return _bounceEnabled; }
    void setInertiaScrollEnabled(bool enabled) { _inertiaEnabled = enabled; }
    bool isInertiaScrollEnabled() const { return _inertiaEnabled; }
    // The bar: a thin thumb along the right edge (vertical) or the bottom edge (horizontal),
    // drawn while the content is longer than the view.
    void setScrollBarEnabled(bool enabled) { _scrollBarEnabled = enabled; }
    bool isScrollBarEnabled() const { return _scrollBarEnabled; }

    // Percent 0 is the top (vertical) or the left end (horizontal), 100 the bottom or the right
    // end. Attenuated scrolls slow down towards their end.
    void scrollToBottom(float seconds, bool attenuated);
    void scrollToTop(float seconds, bool attenuated);
    void scrollToLeft(float seconds, bool attenuated);
    void scrollToRight(float seconds, bool attenuated);
    void scrollToPercentVertical(float percent, float seconds, bool attenuated);
    void scrollToPercentHorizontal(float percent, float seconds, bool attenuated);
    void jumpToTop();
    void jumpToBottom();
    void jumpToLeft();
    void jumpToRight();
    void jumpToPercentVertical(float percent);
    void jumpToPercentHorizontal(float percent);
    // Moves the inner container by `delta` over `seconds` (clamped to the scroll range).
    void startAutoScrollBy(const Vec2& delta, float seconds, bool attenuated);
    void stopAutoScroll();
    bool isAutoScrolling() const { return _autoScrolling; }
    bool isScrolling() const { return _scrolling; }

    void addEventListener(const ccScrollViewCallback& callback) { _eventCallback = callback; }

    // Children live in the inner container.
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    Node* getChildByTag(int tag) const override;
    Node* getChildByName(const std::string& name) const override;
    std::vector<Node*>& getChildren() override;
    const std::vector<Node*>& getChildren() const override;
    ssize_t getChildrenCount() const override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) override;

    void update(float dt) override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

    // Distance (design points) a drag must travel before it scrolls and cancels a child's press.
    void setChildFocusCancelOffset(float offset) { _childFocusCancelOffset = offset; }
    float getChildFocusCancelOffset() const { return _childFocusCancelOffset; }

protected:
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void onSizeChanged() override;

    Vec2 minPosition() const;
    Vec2 clampPosition(const Vec2& position) const;
    Vec2 directionMask(const Vec2& delta) const;
    void moveInnerContainer(const Vec2& delta, bool fromDrag);
    void startAutoScrollTo(const Vec2& target, float seconds, bool attenuated);
    void dispatchEvent(EventType type);
    void handlePressLogic(Touch* touch);
    void handleMoveLogic(Touch* touch);
    void handleReleaseLogic(Touch* touch);
    void updateScrollBar();

    static constexpr float kScrollBarWidth = 4.0f;
    static constexpr float kScrollBarMargin = 2.0f;
    // A release after the finger rested this long (seconds) is no flick; slower ones neither.
    static constexpr float kFlickRest = 0.1f;
    static constexpr float kFlickMinSpeed = 300.0f;
    // How far (seconds of the release speed) and how long a flick glides.
    static constexpr float kFlickGlide = 0.25f;
    static constexpr float kFlickSeconds = 0.6f;

    Layout* _innerContainer = nullptr;
    LayerColor* _scrollBar = nullptr;
    Vec2 _velocity;
    float _sinceLastMove = 0.0f;
    Direction _direction = Direction::VERTICAL;
    bool _bounceEnabled = false;
    bool _inertiaEnabled = true;
    bool _scrollBarEnabled = true;
    float _childFocusCancelOffset = 10.0f;
    ccScrollViewCallback _eventCallback;

    bool _dragging = false;
    bool _scrolling = false;
    Vec2 _pressPoint;
    Vec2 _lastMovePoint;

    bool _autoScrolling = false;
    bool _autoScrollAttenuated = false;
    float _autoScrollDuration = 0.0f;
    float _autoScrollElapsed = 0.0f;
    Vec2 _autoScrollStart;
    Vec2 _autoScrollTarget;
};

} // namespace ui
} // namespace cocos2d
