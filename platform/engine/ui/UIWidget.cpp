/*
 * Gives nodes touch handling, press states, a size that can follow the picture, and a separate
 * list of protected children. The touch listener calls the onTouch methods; these update the
 * highlight, let widget parents intercept the event and then tell the callbacks. State changes end
 * in updateBrightState and size changes in onSizeChanged, which subclasses use to adjust their
 * pictures. Protected children are outside the Node child list, so drawing, enter and exit,
 * cleanup and displayed colour are passed on to them here.
 */
#include "ui/UIWidget.h"

#include <algorithm>

#include "base/Director.h"
#include "base/EventDispatcher.h"
#include "base/EventListener.h"
#include "base/Macros.h"
#include "base/Touch.h"
#include "renderer/RefHelpers.h"
#include "renderer/Renderer.h"
#include "ui/UIHelpers.h"

namespace cocos2d {
namespace ui {

Widget* Widget::create()
{
    return createAutoreleased<Widget>([](Widget* w) { return w->init(); });
}

Widget::Widget()
{
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

Widget::~Widget()
{
    // The listener's lambdas hold a plain pointer to this widget, so it must be unregistered
    // before the widget is gone. The release matches the retain in setTouchEnabled.
    if (_touchListener) {
        _eventDispatcher->removeEventListener(_touchListener);
        _touchListener->release();
        _touchListener = nullptr;
    }
    for (Node* child : _protectedChildren) {
        // Someone else may still hold a reference to the child, so its parent pointer is cleared
        // before the widget's own reference is given up.
        child->setParent(nullptr);
        child->release();
    }
    _protectedChildren.clear();
}

bool Widget::init()
{
    return Node::init();
}

// ------------------------------------------------------------------ flags

void Widget::setEnabled(bool enabled)
{
    _enabled = enabled;
    // Enabling also resets the brightness, so a widget that should be enabled but look disabled
    // needs setBright(false) after this call.
    setBright(enabled);
}

void Widget::setBright(bool bright)
{
    _bright = bright;
    updateBrightState();
}

void Widget::setHighlighted(bool highlighted)
{
    if (_highlighted == highlighted) return;
    _highlighted = highlighted;
    updateBrightState();
}

void Widget::updateBrightState()
{
    // Disabled wins over pressed: a highlighted widget that is not bright keeps its disabled look.
    if (!_bright)
        onPressStateChangedToDisabled();
    else if (_highlighted)
        onPressStateChangedToPressed();
    else
        onPressStateChangedToNormal();
}

void Widget::setTouchEnabled(bool enabled)
{
    // Without this check a second enable would register another listener and lose the pointer to
    // the first.
    if (enabled == _touchEnabled) return;
    _touchEnabled = enabled;
    if (enabled) {
        _touchListener = EventListenerTouchOneByOne::create();
        // The widget keeps its own reference, so the pointer stays valid for setSwallowTouches and
        // for the later removal.
        _touchListener->retain();
        _touchListener->setSwallowTouches(_swallowTouches);
        _touchListener->setWidgetListener(true);
        _touchListener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
        _touchListener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
        _touchListener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
        _touchListener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
        _eventDispatcher->addEventListenerWithSceneGraphPriority(_touchListener, this);
    } else if (_touchListener) {
        _eventDispatcher->removeEventListener(_touchListener);
        _touchListener->release();
        _touchListener = nullptr;
    }
}

void Widget::setSwallowTouches(bool swallow)
{
    _swallowTouches = swallow;
    if (_touchListener) _touchListener->setSwallowTouches(swallow);
}

// ------------------------------------------------------------------ touches

bool Widget::isAncestorsVisible() const
{
    // The walk starts at the widget itself, so its own visibility counts too.
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

bool Widget::isAncestorsEnabled() const
{
    for (const Node* n = this; n; n = n->getParent()) {
        auto* w = dynamic_cast<const Widget*>(n);
        // Plain nodes have no enabled state here and are passed over; one disabled widget further
        // up is enough to refuse.
        if (w && !w->isEnabled()) return false;
    }
    return true;
}

Widget* Widget::getWidgetParent() const
{
    return dynamic_cast<Widget*>(const_cast<Node*>(getParent()));
}

bool Widget::hitTest(const Vec2& pt, const Camera*, Vec3* p) const
{
    // Testing in local space makes the plain rectangle from (0, 0) to the content size hold for
    // moved, scaled or rotated widgets as well. The local point is handed out even when the test
    // fails.
    Vec2 local = convertToNodeSpace(pt);
    if (p) *p = Vec3(local.x, local.y, 0.0f);
    Rect bounds(0, 0, _contentSize.width, _contentSize.height);
    return bounds.containsPoint(local);
}

bool Widget::isClippingParentContainsPoint(const Vec2& pt) const
{
    // Starts at the parent, so the widget's own clipping is not asked. Every clipping ancestor
    // must contain the point, which keeps content scrolled out of view from being pressed.
    for (const Node* n = getParent(); n; n = n->getParent()) {
        auto* w = dynamic_cast<const Widget*>(n);
        if (w && w->isClippingEnabled() && !w->hitTest(pt, nullptr, nullptr)) return false;
    }
    return true;
}

bool Widget::onTouchBegan(Touch* touch, Event*)
{
    if (!isVisible() || !isEnabled() || !isAncestorsVisible() || !isAncestorsEnabled() || !_running) return false;
    _touchBeganPosition = touch->getLocation();
    if (!hitTest(_touchBeganPosition, nullptr, nullptr) || !isClippingParentContainsPoint(_touchBeganPosition))
        return false;
    // Listeners may drop the last reference to this widget.
    retain();
    // The highlight is set before parents and callbacks run, so they already see the pressed
    // state. Returning true claims the touch, and the later move, end or cancel calls depend on
    // that.
    setHighlighted(true);
    propagateTouchEvent(TouchEventType::BEGAN, this, touch);
    pushDownEvent();
    release();
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event*)
{
    _touchMovePosition = touch->getLocation();
    retain();
    // The highlight follows the finger: sliding off the widget clears it, sliding back sets it
    // again, and a release there still counts as a click.
    setHighlighted(hitTest(_touchMovePosition, nullptr, nullptr) && isClippingParentContainsPoint(_touchMovePosition));
    propagateTouchEvent(TouchEventType::MOVED, this, touch);
    moveEvent();
    release();
}

void Widget::onTouchEnded(Touch* touch, Event*)
{
    _touchEndPosition = touch->getLocation();
    retain();
    // An ancestor may take the touch over here (a scroll view ends a drag): ask it first.
    propagateTouchEvent(TouchEventType::ENDED, this, touch);
    // A release away from the widget cancels even when no move came before it.
    bool highlighted = _highlighted && hitTest(_touchEndPosition, nullptr, nullptr) &&
                       isClippingParentContainsPoint(_touchEndPosition);
    // Cleared after its value was saved and before the callbacks run, so they find the widget in
    // its unpressed state.
    setHighlighted(false);
    if (highlighted)
        releaseUpEvent();
    else
        cancelUpEvent();
    release();
}

void Widget::onTouchCancelled(Touch* touch, Event*)
{
    retain();
    // Unlike an ended touch, this path has no way to releaseUpEvent, so a cancelled touch never
    // clicks.
    propagateTouchEvent(TouchEventType::CANCELED, this, touch);
    setHighlighted(false);
    cancelUpEvent();
    release();
}

void Widget::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch)
{
    // By default the event just climbs one level further. A container overrides this to react to
    // touches on its descendants; sender stays the widget that was touched first.
    propagateTouchEvent(event, sender, touch);
}

void Widget::propagateTouchEvent(TouchEventType event, Widget* sender, Touch* touch)
{
    if (!_propagateTouchEvents) return;
    // The climb goes from parent to parent and ends at the first parent that is not a Widget, or
    // at a widget whose propagation is switched off.
    if (Widget* parent = getWidgetParent()) parent->interceptTouchEvent(event, sender, touch);
}

void Widget::fireTouchEvent(TouchEventType type)
{
    detail::callListener(this, _touchEventCallback, type);
}

void Widget::pushDownEvent()
{
    fireTouchEvent(TouchEventType::BEGAN);
}

void Widget::moveEvent()
{
    fireTouchEvent(TouchEventType::MOVED);
}

void Widget::releaseUpEvent()
{
    // The ENDED callback may drop the last reference, and the click callback still needs the
    // widget after it.
    retain();
    fireTouchEvent(TouchEventType::ENDED);
    detail::callListener(this, _clickEventCallback);
    release();
}

void Widget::cancelUpEvent()
{
    fireTouchEvent(TouchEventType::CANCELED);
}

Vec2 Widget::getWorldPosition() const
{
    // Gives the world position of the anchor point, which is the centre with the default anchor of
    // (0.5, 0.5).
    return convertToWorldSpace(_anchorPointInPoints);
}

// ------------------------------------------------------------------ size

void Widget::ignoreContentAdaptWithSize(bool ignore)
{
    _ignoreSize = ignore;
    adaptRenderers();
}

void Widget::adaptRenderers()
{
    // Subclasses call this after their picture changed: either the widget takes the picture's
    // size, or the picture is laid out again in the fixed size.
    if (_ignoreSize)
        setContentSizeDirect(getVirtualRendererSize());
    else
        onSizeChanged();
}

void Widget::setContentSize(const Size& size)
{
    // While the widget adapts to its picture the requested size is dropped; call
    // ignoreContentAdaptWithSize(false) first to make a size stick.
    if (_ignoreSize) {
        Node::setContentSize(getVirtualRendererSize());
    } else {
        Node::setContentSize(size);
    }
    onSizeChanged();
}

void Widget::setContentSizeDirect(const Size& size)
{
    // Stores the size whatever _ignoreSize says, then lets the subclass lay out its pictures.
    Node::setContentSize(size);
    onSizeChanged();
}

// ------------------------------------------------------------------ copies

Widget* Widget::createCloneInstance()
{
    return Widget::create();
}

Widget* Widget::clone()
{
    // The virtual call creates an object of the subclass's own type; copyProperties then fills it.
    // The ordinary children are not walked here.
    Widget* copy = createCloneInstance();
    if (copy) copy->copyProperties(this);
    return copy;
}

void Widget::copyProperties(Widget* model)
{
    if (!model) return;
    setEnabled(model->isEnabled());
    setVisible(model->isVisible());
    // Has to follow setEnabled, which overwrites the brightness: for a model that is enabled but
    // not bright, setEnabled(true) makes the copy bright and this line turns it off again.
    setBright(model->isBright());
    setTouchEnabled(model->isTouchEnabled());
    setSwallowTouches(model->isSwallowTouches());
    setPropagateTouchEvents(model->isPropagateTouchEvents());
    setLocalZOrder(model->getLocalZOrder());
    setTag(model->getTag());
    setName(model->getName());
    setActionTag(model->getActionTag());
    // Written directly, as ignoreContentAdaptWithSize would adapt the size before the subclass has
    // copied its pictures.
    _ignoreSize = model->_ignoreSize;
    // The Node version takes the model's size as it is; the override could replace it with the
    // size of a picture not loaded yet.
    Node::setContentSize(model->getContentSize());
    setAnchorPoint(model->getAnchorPoint());
    setPosition(model->getPosition());
    setScale(model->getScaleX(), model->getScaleY());
    setRotation(model->getRotation());
    setSkewX(model->getSkewX());
    setSkewY(model->getSkewY());
    setCascadeColorEnabled(model->isCascadeColorEnabled());
    setCascadeOpacityEnabled(model->isCascadeOpacityEnabled());
    setColor(model->getColor());
    setOpacity(model->getOpacity());
    setUserData(model->getUserData());
    _touchEventCallback = model->_touchEventCallback;
    _clickEventCallback = model->_clickEventCallback;
    copySpecialProperties(model);
    // Runs after the subclass has copied its own data, so its pictures are laid out for the final
    // size.
    onSizeChanged();
}

// ------------------------------------------------------------------ protected children

void Widget::addProtectedChild(Node* child)
{
    addProtectedChild(child, child ? child->getLocalZOrder() : 0);
}

void Widget::addProtectedChild(Node* child, int localZOrder)
{
    addProtectedChild(child, localZOrder, child ? child->getTag() : INVALID_TAG);
}

void Widget::addProtectedChild(Node* child, int localZOrder, int tag)
{
    // A child with a parent is refused because it would end up in two lists and be drawn and
    // released by both.
    if (!child || child->getParent() || child == this) {
        log("Widget::addProtectedChild: child refused (null, already placed or the widget itself)");
        return;
    }
    child->retain();
    _protectedChildren.push_back(child);
    child->setLocalZOrder(localZOrder);
    child->setTag(tag);
    child->setParent(this);
    child->setOrderOfArrival(static_cast<unsigned int>(_protectedChildren.size()));
    // Sorting waits until the next visit, so adding several children costs one sort.
    _protectedDirty = true;
    // A child added to a running widget missed the enter calls and has to catch up; otherwise the
    // widget's onEnter does it.
    if (_running) {
        child->onEnter();
        if (_isTransitionFinished) child->onEnterTransitionDidFinish();
    }
    // The displayed values pass down only when they change, so a new child needs the current ones
    // at once.
    child->updateDisplayedColor(_displayedColor);
    child->updateDisplayedOpacity(_displayedOpacity);
}

void Widget::removeProtectedChild(Node* child, bool cleanup)
{
    auto it = std::find(_protectedChildren.begin(), _protectedChildren.end(), child);
    if (it == _protectedChildren.end()) return;
    // Taken out of the list before the exit callbacks run, so a nested call for the same child
    // finds nothing and returns.
    _protectedChildren.erase(it);
    if (_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    child->setParent(nullptr);
    // Comes last, as it may destroy the child.
    child->release();
}

void Widget::removeAllProtectedChildren()
{
    while (!_protectedChildren.empty()) removeProtectedChild(_protectedChildren.back(), true);
}

Node* Widget::getProtectedChildByTag(int tag) const
{
    // If several children share the tag, the first in list order wins: order of adding until a
    // visit sorts the list by z.
    for (Node* child : _protectedChildren)
        if (child->getTag() == tag) return child;
    return nullptr;
}

void Widget::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    if (!_visible) return;
    uint32_t flags = processParentFlags(parentTransform, parentFlags);
    Director* director = Director::getInstance();
    director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, _modelViewTransform);

    if (_protectedDirty) {
        // A stable sort keeps children of equal z in the order they were added.
        std::stable_sort(_protectedChildren.begin(), _protectedChildren.end(),
                         [](Node* a, Node* b) { return a->getLocalZOrder() < b->getLocalZOrder(); });
        _protectedDirty = false;
    }
    sortAllChildren();
    // Own pictures behind (negative z), the node itself, the pictures, then the children in
    // their usual order.
    size_t i = 0;
    // The index i carries on after draw(), as does j for the ordinary children. With protected z
    // -1 and 0 and children z -2 and 1, the order is protected -1, child -2, the widget, protected
    // 0, child 1.
    for (; i < _protectedChildren.size() && _protectedChildren[i]->getLocalZOrder() < 0; ++i)
        _protectedChildren[i]->visit(renderer, _modelViewTransform, flags);
    size_t j = 0;
    for (; j < _children.size() && _children[j]->getLocalZOrder() < 0; ++j)
        _children[j]->visit(renderer, _modelViewTransform, flags);
    draw(renderer, _modelViewTransform, flags);
    for (; i < _protectedChildren.size(); ++i) _protectedChildren[i]->visit(renderer, _modelViewTransform, flags);
    for (; j < _children.size(); ++j) _children[j]->visit(renderer, _modelViewTransform, flags);

    // Balances the push above; the early return for an invisible widget comes before that push.
    director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

namespace {
template <class F>
void forEachRetained(const std::vector<Node*>& nodes, F&& f)
{
    // Callbacks may add or remove nodes, which would invalidate iterators of the live list. All
    // nodes are retained before the first call, so one callback cannot destroy a node whose turn
    // is still to come.
    std::vector<Node*> copy = nodes;
    for (Node* n : copy) n->retain();
    for (Node* n : copy) {
        f(n);
        n->release();
    }
}
} // namespace

void Widget::onEnter()
{
    forEachRetained(_protectedChildren, [](Node* n) {
        // Pictures that are already running are skipped, so they are not entered twice.
        if (!n->isRunning()) n->onEnter();
    });
    Node::onEnter();
}

void Widget::onEnterTransitionDidFinish()
{
    forEachRetained(_protectedChildren, [](Node* n) { n->onEnterTransitionDidFinish(); });
    Node::onEnterTransitionDidFinish();
}

void Widget::onExitTransitionDidStart()
{
    forEachRetained(_protectedChildren, [](Node* n) { n->onExitTransitionDidStart(); });
    Node::onExitTransitionDidStart();
}

void Widget::onExit()
{
    forEachRetained(_protectedChildren, [](Node* n) {
        // A callback may have removed a later picture, which stops it; the copied list still holds
        // it, and this check avoids a second exit.
        if (n->isRunning()) n->onExit();
    });
    Node::onExit();
}

void Widget::cleanup()
{
    forEachRetained(_protectedChildren, [](Node* n) { n->cleanup(); });
    Node::cleanup();
}

void Widget::updateDisplayedColor(const Color3B& parentColor)
{
    // Node works out _displayedColor first; the loop then hands that result, not parentColor, to
    // the protected children. The opacity below follows the same order.
    Node::updateDisplayedColor(parentColor);
    for (Node* child : _protectedChildren) child->updateDisplayedColor(_displayedColor);
}

void Widget::updateDisplayedOpacity(GLubyte parentOpacity)
{
    Node::updateDisplayedOpacity(parentOpacity);
    for (Node* child : _protectedChildren) child->updateDisplayedOpacity(_displayedOpacity);
}

} // namespace ui
} // namespace cocos2d
