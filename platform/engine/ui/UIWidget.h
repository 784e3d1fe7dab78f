#pragma once
// Base of the interface widgets: touch handling (claim, highlight, began/moved/ended/cancelled,
// click), enabled/bright/highlight/swallow flags, hit tests through clipping ancestors, and
// protected children (the pictures a widget draws itself, an inner container) that the public
// child operations never see.

#include <functional>
#include <string>
#include <vector>

#include "2d/Node.h"
#include "math/Vec2.h"

namespace cocos2d {

class Camera;
class EventListenerTouchOneByOne;
class Event;
class Sprite;
class Touch;

namespace ui {

// Where a widget texture comes from: a file (through the search paths) or a sprite-frame name.
enum class TextureResType { LOCAL = 0, PLIST = 1 };

class Widget : public Node {
public:
    // The numbers are stored in game tables and compared with literals: keep them.
    enum class TouchEventType { BEGAN = 0, MOVED = 1, ENDED = 2, CANCELED = 3 };
    using ccWidgetTouchCallback = std::function<void(Ref*, TouchEventType)>;
    using ccWidgetClickCallback = std::function<void(Ref*)>;
    using TextureResType = ui::TextureResType;

    static Widget* create();

    Widget();
    ~Widget() override;

    bool init() override;

    // ---- state flags ----
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }
    virtual void setBright(bool bright);
    bool isBright() const { return _bright; }
    virtual void setHighlighted(bool highlighted);
    bool isHighlighted() const { return _highlighted; }
    // Creates or drops the widget's touch listener.
    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchEnabled; }
    // Widgets swallow the touches they claim unless told otherwise.
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return _swallowTouches; }
    // Whether the touch steps are offered to the ancestors' interceptTouchEvent (default yes).
    void setPropagateTouchEvents(bool propagate) { _propagateTouchEvents = propagate; }
    bool isPropagateTouchEvents() const { return _propagateTouchEvents; }

    // ---- listeners ----
    void addTouchEventListener(const ccWidgetTouchCallback& callback) { _touchEventCallback = callback; }
    void addClickEventListener(const ccWidgetClickCallback& callback) { _clickEventCallback = callback; }

    // ---- touch handling (the listener calls these; subclasses may override) ----
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    // An ancestor hears every touch step of a widget below it (scroll views take over drags).
    virtual void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch);

    // Point in world (scene) coordinates inside this widget's content rectangle. `camera` may
    // be null: there is only the default 2D camera. `p` receives the point in node space.
    virtual bool hitTest(const Vec2& pt, const Camera* camera, Vec3* p) const;
    // Whether every clipping ancestor contains the point.
    bool isClippingParentContainsPoint(const Vec2& pt) const;
    // This widget and every ancestor visible; this widget and every widget ancestor enabled.
    bool isAncestorsVisible() const;
    bool isAncestorsEnabled() const;

    const Vec2& getTouchBeganPosition() const { return _touchBeganPosition; }
    const Vec2& getTouchMovePosition() const { return _touchMovePosition; }
    const Vec2& getTouchEndPosition() const { return _touchEndPosition; }

    // Position of the anchor point in world coordinates.
    Vec2 getWorldPosition() const;
    // The nearest ancestor that is a widget, or null.
    Widget* getWidgetParent() const;

    // While adapting (the default for pictures and texts) the content size follows what the
    // widget shows and setContentSize has no lasting effect.
    virtual void ignoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return _ignoreSize; }
    virtual Size getVirtualRendererSize() const { return _contentSize; }
    void setContentSize(const Size& size) override;

    // Copies flags, geometry, look and listeners of another widget (used to replace a layout
    // widget by a subclass).
    virtual void copyProperties(Widget* model);
    // A new widget of the same kind with the same properties (no children).
    Widget* clone();

    // ---- protected children ----
    virtual void addProtectedChild(Node* child);
    virtual void addProtectedChild(Node* child, int localZOrder);
    virtual void addProtectedChild(Node* child, int localZOrder, int tag);
    virtual void removeProtectedChild(Node* child, bool cleanup = true);
    virtual void removeAllProtectedChildren();
    Node* getProtectedChildByTag(int tag) const;
    const std::vector<Node*>& getProtectedChildren() const { return _protectedChildren; }

    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void cleanup() override;
    void updateDisplayedColor(const Color3B& parentColor) override;
    void updateDisplayedOpacity(GLubyte parentOpacity) override;

    // The event helpers: touch listener with BEGAN, MOVED, ENDED (then click), CANCELED.
    // Callable by subclasses that drive the touch themselves.
    virtual void pushDownEvent();
    virtual void moveEvent();
    virtual void releaseUpEvent();
    virtual void cancelUpEvent();

    // Whether this widget clips what it draws and the hit tests below it.
    virtual bool isClippingEnabled() const { return false; }

protected:
    virtual Widget* createCloneInstance();
    // Hooks of the subclasses.
    virtual void copySpecialProperties(Widget*) {}
    virtual void onPressStateChangedToNormal() {}
    virtual void onPressStateChangedToPressed() {}
    virtual void onPressStateChangedToDisabled() {}
    virtual void onSizeChanged() {}
    // While adapting, takes the size of what the widget shows; otherwise lays out what it
    // shows in its own size.
    virtual void adaptRenderers();
    void propagateTouchEvent(TouchEventType event, Widget* sender, Touch* touch);
    void fireTouchEvent(TouchEventType type);
    void updateBrightState();
    // Sets the node's size without the adapt check (for subclasses).
    void setContentSizeDirect(const Size& size);

    bool _enabled = true;
    bool _bright = true;
    bool _highlighted = false;
    bool _touchEnabled = false;
    bool _swallowTouches = true;
    bool _propagateTouchEvents = true;
    bool _ignoreSize = false;
    Vec2 _touchBeganPosition;
    Vec2 _touchMovePosition;
    Vec2 _touchEndPosition;
    EventListenerTouchOneByOne* _touchListener = nullptr;
    ccWidgetTouchCallback _touchEventCallback;
    ccWidgetClickCallback _clickEventCallback;
    std::vector<Node*> _protectedChildren;
    bool _protectedDirty = false;
};

} // namespace ui
} // namespace cocos2d
