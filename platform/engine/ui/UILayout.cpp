/*
 * Implements a rectangular container with an optional coloured background and clipping, and on top
 * of it a view that scrolls an inner container. Touches on the view, or reported by a child
 * widget, go through the press, move and release logic; code-driven scrolls set a start, a target
 * and a duration that update() plays frame by frame. Both move the content through
 * moveInnerContainer(), which limits the position and sends the events. Within the limits
 * positions are zero or negative: y = 0 shows the content's bottom, the minimum y its top, and x =
 * 0 its left end.
 */
#include "ui/UILayout.h"

#include <algorithm>
#include <cmath>

#include "2d/ClippingRectangleNode.h"
#include "2d/Layer.h"
#include "base/Macros.h"
#include "base/Touch.h"
#include "renderer/RefHelpers.h"
#include "ui/UIHelpers.h"

namespace cocos2d {
namespace ui {

// ------------------------------------------------------------------ Layout

Layout* Layout::create()
{
    return createAutoreleased<Layout>([](Layout* l) { return l->init(); });
}

Layout::Layout()
{
    // With a zero anchor the position names the bottom-left corner, which the scroll arithmetic
    // further down relies on for the inner container.
    setAnchorPoint(Vec2::ZERO);
}

bool Layout::init()
{
    if (!Widget::init()) return false;
    _ignoreSize = false;
    return true;
}

Widget* Layout::createCloneInstance()
{
    return Layout::create();
}

void Layout::copySpecialProperties(Widget* model)
{
    auto* layout = dynamic_cast<Layout*>(model);
    if (!layout) return;
    setClippingEnabled(layout->_clippingEnabled);
    setClippingType(layout->_clippingType);
    // The fields are written directly and setBackGroundColorType() comes last, so the background
    // is rebuilt once, from the complete set. The one-colour setter would also overwrite the
    // gradient's end.
    _backGroundColor = layout->_backGroundColor;
    _gradientEnd = layout->_gradientEnd;
    _backGroundColorOpacity = layout->_backGroundColorOpacity;
    setBackGroundColorType(layout->_colorType);
}

void Layout::setBackGroundColorType(BackGroundColorType type)
{
    _colorType = type;
    updateBackGround();
}

void Layout::setBackGroundColor(const Color3B& color)
{
    _backGroundColor = color;
    // The end colour follows, so a later switch to GRADIENT shows one flat colour until two
    // colours are set.
    _gradientEnd = color;
    updateBackGround();
}

void Layout::setBackGroundColor(const Color3B& start, const Color3B& end)
{
    _backGroundColor = start;
    _gradientEnd = end;
    updateBackGround();
}

void Layout::setBackGroundColorOpacity(GLubyte opacity)
{
    _backGroundColorOpacity = opacity;
    updateBackGround();
}

void Layout::updateBackGround()
{
    // The layer is kept only while a colour type is set; clearing the pointer lets a later type
    // create a new one.
    if (_colorType == BackGroundColorType::NONE) {
        if (_colorRender) {
            removeProtectedChild(_colorRender, true);
            _colorRender = nullptr;
        }
        return;
    }
    if (!_colorRender) {
        _colorRender = LayerColor::create(Color4B(255, 255, 255, 255), _contentSize.width, _contentSize.height);
        if (!_colorRender) return;
        addProtectedChild(_colorRender, -100, -1);
    }
    _colorRender->changeWidthAndHeight(_contentSize.width, _contentSize.height);
    _colorRender->setColor(Color3B::WHITE);
    _colorRender->setOpacity(_backGroundColorOpacity);
    // Corner colours carry full alpha, as the opacity is set on the layer as a whole. Channels map
    // from 0..255 to 0..1, so 51 becomes 0.2.
    auto corner = [this](const Color3B& c) { return Color4F(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f); };
    // Vertex order: bottom-left, bottom-right, top-left, top-right; a gradient runs top to bottom.
    const Color3B& top = _backGroundColor;
    const Color3B& bottom = _colorType == BackGroundColorType::GRADIENT ? _gradientEnd : _backGroundColor;
    _colorRender->setVertexColor(0, corner(bottom));
    _colorRender->setVertexColor(1, corner(bottom));
    _colorRender->setVertexColor(2, corner(top));
    _colorRender->setVertexColor(3, corner(top));
}

void Layout::onSizeChanged()
{
    if (_colorRender) _colorRender->changeWidthAndHeight(_contentSize.width, _contentSize.height);
}

void Layout::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    // A clipping layout draws its content only inside its own rectangle (a scissor; stencil
    // clipping is drawn the same way, layouts being unrotated rectangles).
    if (!_visible || !_clippingEnabled || renderer == nullptr) {
        Widget::visit(renderer, parentTransform, parentFlags);
        return;
    }
    // The transform must be brought up to date first, because the clip rectangle is computed from
    // _modelViewTransform.
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    const Rect pixels = ClippingRectangleNode::toWindowPixels(Rect(Vec2::ZERO, _contentSize), _modelViewTransform);
    // The begin and end commands bracket the content's drawing and must stay paired, or the clip
    // would carry over to whatever is drawn next.
    ClippingRectangleNode::queueBeginClip(renderer, _globalZOrder, pixels);
    Widget::visit(renderer, parentTransform, flags);
    ClippingRectangleNode::queueEndClip(renderer, _globalZOrder);
}

// ------------------------------------------------------------------ ScrollView

ScrollView* ScrollView::create()
{
    return createAutoreleased<ScrollView>([](ScrollView* v) { return v->init(); });
}

ScrollView::ScrollView() = default;

ScrollView::~ScrollView() = default;

bool ScrollView::init()
{
    if (!Layout::init()) return false;
    // The container is essential and its failure fails init(), while a missing scroll bar is
    // tolerated. Both are protected children, since addChild() is redirected into the container
    // itself.
    _innerContainer = Layout::create();
    if (!_innerContainer) return false;
    _innerContainer->setName("InnerContainer");
    addProtectedChild(_innerContainer, 1, 1);
    _scrollBar = LayerColor::create(Color4B(255, 255, 255, 150), 0.0f, 0.0f);
    if (_scrollBar) {
        _scrollBar->setName("ScrollBar");
        _scrollBar->setVisible(false);
        addProtectedChild(_scrollBar, 2, 2);
    }
    setClippingEnabled(true);
    setTouchEnabled(true);
    // update() plays the automatic scrolls and times the drag for flicks, so it has to run even
    // when nothing moves.
    scheduleUpdate();
    return true;
}

Widget* ScrollView::createCloneInstance()
{
    return ScrollView::create();
}

void ScrollView::copySpecialProperties(Widget* model)
{
    Layout::copySpecialProperties(model);
    auto* view = dynamic_cast<ScrollView*>(model);
    if (!view) return;
    // Size goes before position, because resizing moves the container. The listener is copied
    // last, so it does not hear the CONTAINER_MOVED that this position change may send.
    setInnerContainerSize(view->getInnerContainerSize());
    setInnerContainerPosition(view->getInnerContainerPosition());
    _direction = view->_direction;
    _bounceEnabled = view->_bounceEnabled;
    _inertiaEnabled = view->_inertiaEnabled;
    _scrollBarEnabled = view->_scrollBarEnabled;
    _childFocusCancelOffset = view->_childFocusCancelOffset;
    _eventCallback = view->_eventCallback;
}

void ScrollView::onSizeChanged()
{
    Layout::onSizeChanged();
    if (!_innerContainer) return;
    // The inner container is never smaller than the view; keep its top edge where it was.
    Size inner = _innerContainer->getContentSize();
    setInnerContainerSize(inner);
}

void ScrollView::setInnerContainerSize(const Size& size)
{
    if (!_innerContainer) return;
    Size old = _innerContainer->getContentSize();
    // Example: in a view 100 high, content growing from 100 to 300 moves from y = 0 to -200, which
    // is the new minimum, so the top stays in view.
    Size fitted(std::max(size.width, _contentSize.width), std::max(size.height, _contentSize.height));
    Vec2 pos = _innerContainer->getPosition();
    // Keep the top edge in place, so the content the player sees at the top stays there.
    pos.y -= fitted.height - old.height;
    _innerContainer->setContentSize(fitted);
    _innerContainer->setPosition(clampPosition(pos));
}

const Size& ScrollView::getInnerContainerSize() const
{
    return _innerContainer->getContentSize();
}

void ScrollView::setInnerContainerPosition(const Vec2& position)
{
    // Takes the position as given, without limiting it, and sends no event when nothing changes.
    if (position == _innerContainer->getPosition()) return;
    _innerContainer->setPosition(position);
    dispatchEvent(EventType::CONTAINER_MOVED);
}

const Vec2& ScrollView::getInnerContainerPosition() const
{
    return _innerContainer->getPosition();
}

// The lowest position inside the limits: view size less content size, but at most 0. A view of 100
// with content of 300 gives -200; content that fits gives 0, which leaves no range.
Vec2 ScrollView::minPosition() const
{
    const Size& inner = _innerContainer->getContentSize();
    return Vec2(std::min(0.0f, _contentSize.width - inner.width), std::min(0.0f, _contentSize.height - inner.height));
}

Vec2 ScrollView::clampPosition(const Vec2& position) const
{
    Vec2 lo = minPosition();
    // std::clamp needs its lower bound not above the upper one; minPosition() ensures that by
    // never exceeding 0.
    return Vec2(std::clamp(position.x, lo.x, 0.0f), std::clamp(position.y, lo.y, 0.0f));
}

Vec2 ScrollView::directionMask(const Vec2& delta) const
{
    switch (_direction) {
    case Direction::VERTICAL:
        return Vec2(0.0f, delta.y);
    case Direction::HORIZONTAL:
        return Vec2(delta.x, 0.0f);
    case Direction::BOTH:
        return delta;
    case Direction::NONE:
        break;
    }
    return Vec2::ZERO;
}

void ScrollView::dispatchEvent(EventType type)
{
    detail::callListener(this, _eventCallback, type);
}

void ScrollView::moveInnerContainer(const Vec2& delta, bool fromDrag)
{
    Vec2 before = _innerContainer->getPosition();
    Vec2 target = before + delta;
    // Code-driven moves are limited even with bounce on; only a drag may leave the range.
    if (!_bounceEnabled || !fromDrag)
        target = clampPosition(target);
    else {
        // Past an end the content follows the finger at half speed and springs back on release.
        Vec2 clamped = clampPosition(target);
        target = clamped + (target - clamped) * 0.5f;
    }
    // A move fully absorbed by the limits sends no events.
    if (target == before) return;
    _innerContainer->setPosition(target);
    dispatchEvent(EventType::CONTAINER_MOVED);
    dispatchEvent(EventType::SCROLLING);

    // Arriving at an end.
    Vec2 lo = minPosition();
    const bool vertical = _direction == Direction::VERTICAL || _direction == Direction::BOTH;
    const bool horizontal = _direction == Direction::HORIZONTAL || _direction == Direction::BOTH;
    // An end is reported on arrival, not while resting there: with a minimum of -200, going from
    // -190 to -200 sends SCROLL_TO_TOP, and pulling further sends no second one. An axis on which
    // the content fits has no ends to report.
    if (vertical && lo.y < 0.0f) {
        if (target.y <= lo.y && before.y > lo.y) dispatchEvent(EventType::SCROLL_TO_TOP);
        if (target.y >= 0.0f && before.y < 0.0f) dispatchEvent(EventType::SCROLL_TO_BOTTOM);
    }
    if (horizontal && lo.x < 0.0f) {
        if (target.x >= 0.0f && before.x < 0.0f) dispatchEvent(EventType::SCROLL_TO_LEFT);
        if (target.x <= lo.x && before.x > lo.x) dispatchEvent(EventType::SCROLL_TO_RIGHT);
    }
}

// ---- code-driven scrolling

void ScrollView::startAutoScrollTo(const Vec2& target, float seconds, bool attenuated)
{
    Vec2 clamped = clampPosition(target);
    Vec2 current = _innerContainer->getPosition();
    // Only the axes the direction allows head for the target; a locked one keeps its current
    // value.
    Vec2 masked = current + directionMask(clamped - current);
    if (_direction == Direction::NONE) masked = clamped; // code may scroll a locked view
    // A zero duration is handled apart, since update() divides by it. AUTOSCROLL_ENDED is sent
    // even if the position did not change.
    if (seconds <= 0.0f) {
        _autoScrolling = false;
        moveInnerContainer(masked - current, false);
        dispatchEvent(EventType::AUTOSCROLL_ENDED);
        return;
    }
    _autoScrolling = true;
    _autoScrollAttenuated = attenuated;
    _autoScrollDuration = seconds;
    _autoScrollElapsed = 0.0f;
    _autoScrollStart = current;
    _autoScrollTarget = masked;
}

void ScrollView::startAutoScrollBy(const Vec2& delta, float seconds, bool attenuated)
{
    // A new scroll by a delta continues from where a running one was heading.
    Vec2 from = _autoScrolling ? _autoScrollTarget : _innerContainer->getPosition();
    startAutoScrollTo(from + delta, seconds, attenuated);
}

void ScrollView::stopAutoScroll()
{
    // The container stays where it is and no AUTOSCROLL_ENDED is sent.
    _autoScrolling = false;
}

void ScrollView::scrollToBottom(float seconds, bool attenuated)
{
    startAutoScrollTo(Vec2(_innerContainer->getPositionX(), 0.0f), seconds, attenuated);
}

void ScrollView::scrollToTop(float seconds, bool attenuated)
{
    startAutoScrollTo(Vec2(_innerContainer->getPositionX(), minPosition().y), seconds, attenuated);
}

void ScrollView::scrollToLeft(float seconds, bool attenuated)
{
    startAutoScrollTo(Vec2(0.0f, _innerContainer->getPositionY()), seconds, attenuated);
}

void ScrollView::scrollToRight(float seconds, bool attenuated)
{
    startAutoScrollTo(Vec2(minPosition().x, _innerContainer->getPositionY()), seconds, attenuated);
}

void ScrollView::scrollToPercentVertical(float percent, float seconds, bool attenuated)
{
    float p = std::clamp(percent, 0.0f, 100.0f) / 100.0f;
    // Percent counts from the top, where y is at its minimum: with a minimum of -200, 0 gives
    // -200, 25 gives -150 and 100 gives 0.
    startAutoScrollTo(Vec2(_innerContainer->getPositionX(), minPosition().y * (1.0f - p)), seconds, attenuated);
}

void ScrollView::scrollToPercentHorizontal(float percent, float seconds, bool attenuated)
{
    float p = std::clamp(percent, 0.0f, 100.0f) / 100.0f;
    startAutoScrollTo(Vec2(minPosition().x * p, _innerContainer->getPositionY()), seconds, attenuated);
}

void ScrollView::jumpToTop()
{
    scrollToTop(0.0f, false);
}
void ScrollView::jumpToBottom()
{
    scrollToBottom(0.0f, false);
}
void ScrollView::jumpToLeft()
{
    scrollToLeft(0.0f, false);
}
void ScrollView::jumpToRight()
{
    scrollToRight(0.0f, false);
}
void ScrollView::jumpToPercentVertical(float percent)
{
    scrollToPercentVertical(percent, 0.0f, false);
}
void ScrollView::jumpToPercentHorizontal(float percent)
{
    scrollToPercentHorizontal(percent, 0.0f, false);
}

void ScrollView::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    // Recomputed on every visit, so the setters for size, position and direction need not refresh
    // the bar.
    updateScrollBar();
    Layout::visit(renderer, parentTransform, parentFlags);
}

void ScrollView::updateScrollBar()
{
    if (!_scrollBar) return;
    const Size& inner = _innerContainer->getContentSize();
    const Vec2 pos = _innerContainer->getPosition();
    const bool horizontal = _direction == Direction::HORIZONTAL;
    const float view = horizontal ? _contentSize.width : _contentSize.height;
    const float content = horizontal ? inner.width : inner.height;
    // The half point of tolerance ignores tiny differences and also keeps the range, a divisor
    // below, above zero.
    const bool shown = _scrollBarEnabled && _direction != Direction::NONE && content > view + 0.5f && view > 0.0f;
    _scrollBar->setVisible(shown);
    if (!shown) return;
    // The thumb's length is the visible share of the content; its place follows the scroll.
    const float length = std::max(kScrollBarWidth * 2.0f, view * view / content);
    const float range = content - view;
    // Horizontal: 0 at the left end; vertical: 0 with the top shown.
    const float scrolled = horizontal ? -pos.x : pos.y - (view - content);
    // For a view of 100 and content of 400, y = -300 gives 0 / 300 and y = 0 gives 300 / 300, so
    // the vertical thumb runs from the upper edge down. The clamp holds it inside the view while a
    // bounce overshoots.
    const float share = std::clamp(scrolled / range, 0.0f, 1.0f);
    if (horizontal) {
        _scrollBar->changeWidthAndHeight(length, kScrollBarWidth);
        _scrollBar->setPosition(Vec2(share * (view - length), kScrollBarMargin));
    } else {
        _scrollBar->changeWidthAndHeight(kScrollBarWidth, length);
        _scrollBar->setPosition(
            Vec2(_contentSize.width - kScrollBarWidth - kScrollBarMargin, view - length - share * (view - length)));
    }
}

void ScrollView::update(float dt)
{
    // Time since the last drag step, read on a move for the flick's speed and on release to tell
    // whether the finger rested.
    if (_dragging) _sinceLastMove += dt;
    if (!_autoScrolling) return;
    _autoScrollElapsed += dt;
    float t = std::min(1.0f, _autoScrollElapsed / _autoScrollDuration);
    float eased = t;
    if (_autoScrollAttenuated) {
        // Fast start, gentle stop.
        float u = 1.0f - t;
        // Halfway through, t = 0.5 gives 1 - 0.125 = 0.875 of the way.
        eased = 1.0f - u * u * u;
    }
    Vec2 target = _autoScrollStart + (_autoScrollTarget - _autoScrollStart) * eased;
    if (t >= 1.0f) target = _autoScrollTarget;
    Vec2 current = _innerContainer->getPosition();
    // Listeners run during the move and might drop the last reference, yet the view is still used
    // afterwards.
    retain();
    moveInnerContainer(target - current, false);
    // A listener may have stopped the scroll during the move, and then no AUTOSCROLL_ENDED is
    // sent.
    if (t >= 1.0f && _autoScrolling) {
        _autoScrolling = false;
        dispatchEvent(EventType::AUTOSCROLL_ENDED);
    }
    release();
}

// ---- touch-driven scrolling

void ScrollView::handlePressLogic(Touch* touch)
{
    _pressPoint = touch->getLocation();
    _lastMovePoint = _pressPoint;
    _velocity = Vec2::ZERO;
    _sinceLastMove = 0.0f;
    _dragging = true;
    _scrolling = false;
    // A touch halts a running scroll on the spot, without AUTOSCROLL_ENDED.
    _autoScrolling = false;
}

void ScrollView::handleMoveLogic(Touch* touch)
{
    if (!_dragging || _direction == Direction::NONE) return;
    // A child that lets touches through and this view may both report the same move.
    if (touch->getLocation() == _lastMovePoint) return;
    _lastMovePoint = touch->getLocation();
    Vec2 delta = touch->getLocation() - touch->getPreviousLocation();
    if (!_scrolling) {
        // Only travel along the scroll direction counts, so a sideways drag over a vertical list
        // does not start a scroll.
        Vec2 travelled = directionMask(touch->getLocation() - _pressPoint);
        if (travelled.length() <= _childFocusCancelOffset) return;
        _scrolling = true;
        dispatchEvent(EventType::SCROLLING_BEGAN);
        // The part of the drag below the threshold counts too.
        delta = touch->getLocation() - _pressPoint;
    }
    // Positions of the touch are in world space; the container moves in this view's space.
    Vec2 local = convertToNodeSpace(touch->getLocation()) - convertToNodeSpace(touch->getLocation() - delta);
    // As a difference of two converted points, local is free of the view's offset but keeps its
    // scale: 10 world points in a view drawn at double size become 5.
    moveInnerContainer(directionMask(local), true);
    // The flick's speed: the last move over the time since the one before (a frame at least).
    _velocity = directionMask(local) * (1.0f / std::max(_sinceLastMove, 1.0f / 60.0f));
    _sinceLastMove = 0.0f;
}

void ScrollView::handleReleaseLogic(Touch*)
{
    // A release without a press, or a second report of the same one, does nothing.
    if (!_dragging) return;
    _dragging = false;
    bool wasScrolling = _scrolling;
    _scrolling = false;
    Vec2 pos = _innerContainer->getPosition();
    Vec2 inside = clampPosition(pos);
    // Coming back into the range goes before inertia. A finger that rested before lifting, or
    // moved slowly, leaves the content where it is.
    if (!(inside == pos)) {
        startAutoScrollTo(inside, 0.3f, true); // spring back after a bounce
    } else if (wasScrolling && _inertiaEnabled && _sinceLastMove < kFlickRest && _velocity.length() > kFlickMinSpeed) {
        // A flick glides on, slowing down, for a distance that grows with its speed.
        startAutoScrollTo(pos + _velocity * kFlickGlide, kFlickSeconds, true);
    }
    // Sent after the automatic scroll has been set up, so a listener that calls stopAutoScroll()
    // here cancels the glide.
    if (wasScrolling) dispatchEvent(EventType::SCROLLING_ENDED);
}

bool ScrollView::onTouchBegan(Touch* touch, Event* event)
{
    bool claimed = Layout::onTouchBegan(touch, event);
    if (claimed) handlePressLogic(touch);
    return claimed;
}

void ScrollView::onTouchMoved(Touch* touch, Event* event)
{
    Layout::onTouchMoved(touch, event);
    handleMoveLogic(touch);
}

void ScrollView::onTouchEnded(Touch* touch, Event* event)
{
    Layout::onTouchEnded(touch, event);
    handleReleaseLogic(touch);
}

void ScrollView::onTouchCancelled(Touch* touch, Event* event)
{
    Layout::onTouchCancelled(touch, event);
    handleReleaseLogic(touch);
}

void ScrollView::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch)
{
    if (sender == this) return;
    // With touch off the report is passed to the base class; otherwise it is dealt with here and
    // the base class is not told.
    if (!_touchEnabled) {
        Layout::interceptTouchEvent(event, sender, touch);
        return;
    }
    switch (event) {
    case TouchEventType::BEGAN:
        handlePressLogic(touch);
        break;
    case TouchEventType::MOVED:
        handleMoveLogic(touch);
        // Once the drag scrolls, the child's press is over: its release will be a cancel.
        if (_scrolling) sender->setHighlighted(false);
        break;
    case TouchEventType::ENDED:
    case TouchEventType::CANCELED:
        // _scrolling is read before handleReleaseLogic(), which clears it; in the other order the
        // child would keep its highlight.
        if (_scrolling) sender->setHighlighted(false);
        handleReleaseLogic(touch);
        break;
    }
}

// ---- children go to the inner container

void ScrollView::addChild(Node* child)
{
    // The overloads and accessors from here on act on the inner container, so callers deal with
    // the scrolled content rather than the container or the bar. They need a successful init(), as
    // the pointer is not checked.
    _innerContainer->addChild(child);
}
void ScrollView::addChild(Node* child, int localZOrder)
{
    _innerContainer->addChild(child, localZOrder);
}
void ScrollView::addChild(Node* child, int localZOrder, int tag)
{
    _innerContainer->addChild(child, localZOrder, tag);
}
void ScrollView::addChild(Node* child, int localZOrder, const std::string& name)
{
    _innerContainer->addChild(child, localZOrder, name);
}
Node* ScrollView::getChildByTag(int tag) const
{
    return _innerContainer->getChildByTag(tag);
}
Node* ScrollView::getChildByName(const std::string& name) const
{
    return _innerContainer->getChildByName(name);
}
std::vector<Node*>& ScrollView::getChildren()
{
    return _innerContainer->getChildren();
}
const std::vector<Node*>& ScrollView::getChildren() const
{
    // The cast selects the const overload, since the member points to a non-const Layout even in a
    // const method.
    return static_cast<const Layout*>(_innerContainer)->getChildren();
}
ssize_t ScrollView::getChildrenCount() const
{
    return _innerContainer->getChildrenCount();
}
void ScrollView::removeChild(Node* child, bool cleanup)
{
    _innerContainer->removeChild(child, cleanup);
}
void ScrollView::removeAllChildren()
{
    _innerContainer->removeAllChildren();
}
void ScrollView::removeAllChildrenWithCleanup(bool cleanup)
{
    _innerContainer->removeAllChildrenWithCleanup(cleanup);
}

} // namespace ui
} // namespace cocos2d
