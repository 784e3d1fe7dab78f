/*
 * Shows a long item list through a few cells by moving one `offset`: each cell's position follows
 * from its item number plus that offset. Touches on the view itself or on a widget inside a cell
 * both lead to startDrag(), moveBy() and endDrag(), which change the offset or leave a speed
 * behind. update() then applies the speed, clamps the offset and recycles cells, in that order.
 * `head` and `tail` are the ring places of the lowest and highest item, and items stay consecutive
 * from one to the other.
 */
#include "gui/widgets/KRVScrollView.h"

#include <algorithm>
#include <cmath>

#include "foundation/Log.h"
#include "base/Director.h"
#include "base/Touch.h"
#include "desktop/Device.h"
#include "desktop/GLView.h"

KRVScrollView* KRVScrollView::create(EdgeCallback onEdge)
{
    auto* view = new KRVScrollView();
    view->onEdge = std::move(onEdge);
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

KRVScrollView::KRVScrollView() = default;

KRVScrollView::~KRVScrollView()
{
    // Only the template was retained by this class; the pool's cells are held by the inner
    // container as its children.
    if (cellTemplate != nullptr) cellTemplate->release();
}

bool KRVScrollView::init()
{
    if (!cocos2d::ui::Layout::init()) return false;
    innerContainer = cocos2d::ui::Layout::create();
    if (innerContainer == nullptr) return false;
    innerContainer->setName("InnerContainer");
    innerContainer->setColor(cocos2d::Color3B::WHITE);
    innerContainer->setOpacity(255);
    innerContainer->setCascadeColorEnabled(true);
    innerContainer->setCascadeOpacityEnabled(true);
    innerContainer->setTouchEnabled(false);
    // Added as a protected child because addChild() is overridden to forward into this very
    // container.
    addProtectedChild(innerContainer, 1, 1);
    setTouchEnabled(true);
    return true;
}

void KRVScrollView::onEnter()
{
    cocos2d::ui::Layout::onEnter();
    // Without the frame update a drag would only shift the cells already laid out: refilling,
    // inertia and binding of late items all happen there.
    scheduleUpdate();
}

cocos2d::Size KRVScrollView::getCellSize() const
{
    return cellTemplate != nullptr ? cellTemplate->getContentSize() : cocos2d::Size();
}

// ---------------------------------------------------------------- callbacks and the pool

void KRVScrollView::setCellFactory(CellFactory factory)
{
    createCell = std::move(factory);
    if (cellTemplate != nullptr) cellTemplate->release();
    cellTemplate = createCell ? createCell() : nullptr;
    if (cellTemplate == nullptr) {
        qz::tools::log("[KRVScrollView::setCellFactory] the factory made no cell");
        return;
    }
    // The template is not added to any parent, so this reference is what keeps it alive for
    // getCellSize().
    cellTemplate->retain();
    const cocos2d::Size cell = getCellSize();
    const cocos2d::Size view = getContentSize();
    // A fraction, without spacing: a view 300 wide with cells 80 wide gives 3.75. An axis without
    // size gives 0 instead of a division by zero.
    visibleCells = cocos2d::Vec2(cell.width > 0.0f ? view.width / cell.width : 0.0f,
                                 cell.height > 0.0f ? view.height / cell.height : 0.0f);
    setupLayout();
}

void KRVScrollView::setCallbacks(CellCallback fill, ItemQuery has, CellCallback resetFn, CellCallback release)
{
    // Any of these may be empty, and they may come after the layout: without `has` no item exists,
    // so cells stay hidden until recycle() finds their items in a later frame.
    fillCell = std::move(fill);
    hasItem = std::move(has);
    resetCell = std::move(resetFn);
    releaseCell = std::move(release);
}

void KRVScrollView::releasePool()
{
    for (CellRecord& record : cells) {
        if (record.cell == nullptr) continue;
        // Called before removeChild(), while the container still holds the node, and only for
        // bound cells, since the others hold no item.
        if (record.bound && releaseCell) releaseCell(record.cell, record.filledItem);
        innerContainer->removeChild(record.cell, true);
    }
    cells.clear();
}

void KRVScrollView::setupLayout()
{
    const cocos2d::Size cell = getCellSize();
    if (direction == HORIZONTAL) {
        innerContainer->setContentSize(cocos2d::Size(float(poolLines) * cell.width, float(rows) * cell.height));
        recycleMargin = 0.55f * float(poolLines) * cell.width;
        poolSize = rows * poolLines;
    } else {
        // With 6 lines, 3 columns and cells of 100 x 80, the container is 300 x 480, the margin
        // 0.55 * 480 = 264 and the pool 18 cells.
        innerContainer->setContentSize(cocos2d::Size(float(columns) * cell.width, float(poolLines) * cell.height));
        recycleMargin = 0.55f * float(poolLines) * cell.height;
        poolSize = poolLines * columns;
    }
    // A negative count would turn into a huge size in the cast for resize().
    poolSize = std::max(poolSize, 0);

    // A second layout replaces the pool rather than growing it.
    releasePool();
    if (!createCell || cellTemplate == nullptr) poolSize = 0;
    cells.resize(size_t(poolSize));
    for (int32_t k = 0; k < poolSize; ++k) {
        CellRecord& record = cells[size_t(k)];
        record.item = record.filledItem = k;
        record.cell = createCell();
        if (record.cell == nullptr) {
            qz::tools::log("[KRVScrollView::setupLayout] the factory made no cell for place %d", k);
            // Keeps the cells made so far: a failure at place 5 leaves places 0 to 4. The vector
            // and poolSize must agree, because the ring arithmetic wraps at poolSize.
            cells.resize(size_t(k));
            poolSize = k;
            break;
        }
        // Top left anchor, because positionCell() computes that corner.
        record.cell->setAnchorPoint(cocos2d::Vec2(0.0f, 1.0f));
        innerContainer->addChild(record.cell);
        applyTouchSetting(record.cell, isTouchEnabled());
        positionCell(record);
        if (itemExists(k)) {
            bind(record);
        } else {
            // The record keeps its item number while hidden, so recycle() can bind it once the
            // item exists.
            record.cell->setVisible(false);
            record.bound = false;
        }
    }
    head = 0;
    tail = poolSize > 0 ? poolSize - 1 : 0;
}

void KRVScrollView::bind(CellRecord& record)
{
    if (fillCell) fillCell(record.cell, record.item);
    // Remembered apart from `item`, so that releaseCell is told whose content the cell really
    // holds.
    record.filledItem = record.item;
    record.cell->setVisible(true);
    record.bound = true;
}

void KRVScrollView::reset()
{
    // Must come before the loop, since positionCell() adds the offset.
    offset = cocos2d::Vec2::ZERO;
    for (int32_t k = 0; k < poolSize; ++k) {
        CellRecord& record = cells[size_t(k)];
        if (record.bound && releaseCell) releaseCell(record.cell, record.filledItem);
        record.item = record.filledItem = k;
        if (resetCell) resetCell(record.cell, k);
        record.cell->setAnchorPoint(cocos2d::Vec2(0.0f, 1.0f));
        positionCell(record);
        record.cell->setVisible(false);
        record.bound = false;
    }
    head = 0;
    tail = poolSize > 0 ? poolSize - 1 : 0;
}

void KRVScrollView::refreshAll()
{
    for (CellRecord& record : cells) {
        if (!record.bound) continue;
        // Clears and fills without releaseCell; reloadItem() is the variant that releases first.
        if (resetCell) resetCell(record.cell, record.item);
        bind(record);
    }
}

void KRVScrollView::refreshItem(int32_t item)
{
    for (CellRecord& record : cells) {
        if (record.item != item || !record.bound) continue;
        if (resetCell) resetCell(record.cell, item);
        bind(record);
        // Items in the pool are consecutive, so no second record can match.
        return;
    }
}

void KRVScrollView::reloadItem(int32_t item)
{
    for (CellRecord& record : cells) {
        if (record.item != item || !record.bound) continue;
        if (releaseCell) releaseCell(record.cell, record.filledItem);
        if (resetCell) resetCell(record.cell, item);
        bind(record);
        return;
    }
}

// ---------------------------------------------------------------- placing and scrolling

void KRVScrollView::setDirection(int32_t value)
{
    // Any value other than HORIZONTAL means vertical. Container and pool sizes follow only at the
    // next setupLayout().
    direction = value == HORIZONTAL ? HORIZONTAL : VERTICAL;
}

// Items fill the cross axis first. Vertical with 3 columns, item 7 is row 2, column 1; with cells
// of 100 x 80, spacing 10, a view 400 high and no offset, its corner is at x 110, y 400 - 180 =
// 220. A growing offset.y moves the content up. A row or column count of 0 puts every item in the
// first place instead of dividing by zero.
void KRVScrollView::positionCell(CellRecord& record)
{
    const cocos2d::Size cell = getCellSize();
    int32_t row = 0;
    int32_t column = 0;
    if (direction == HORIZONTAL) {
        column = rows > 0 ? record.item / rows : 0;
        row = rows > 0 ? record.item % rows : 0;
    } else {
        row = columns > 0 ? record.item / columns : 0;
        column = columns > 0 ? record.item % columns : 0;
    }
    record.x = (cell.width + spacingX) * float(column) + offset.x;
    record.y = getContentSize().height - (cell.height + spacingY) * float(row) + offset.y;
    if (record.cell != nullptr) record.cell->setPosition(record.x, record.y);
}

void KRVScrollView::positionAll()
{
    for (CellRecord& record : cells) positionCell(record);
}

void KRVScrollView::stopInertia()
{
    moveDirection = cocos2d::Vec2::ZERO;
    speed = 0.0f;
}

void KRVScrollView::scrollBy(float dx, float dy)
{
    offset += cocos2d::Vec2(dx, dy);
    // The finger takes over from a running flick. Refilling cells is left to the next update(),
    // however many moves arrive before it.
    stopInertia();
    positionAll();
    clamp();
}

// Keeps the offset within what the bound cells cover. The limits come from the pool as it stands,
// not from the whole list, so they move on as recycle() binds further items.
void KRVScrollView::clamp()
{
    if (poolSize <= 0) return;
    // Cells without an item do not count: the walk goes back from the tail to the last bound cell,
    // and stops at the head if there is none.
    int32_t last = tail;
    while (!cells[size_t(last)].bound && last != head) last = previous(last);
    int32_t first = head;
    while (!cells[size_t(first)].bound && first != tail) first = next(first);
    const int32_t lastItem = cells[size_t(last)].item;
    const int32_t firstItem = cells[size_t(first)].item;
    const cocos2d::Size cell = getCellSize();
    const cocos2d::Size view = getContentSize();

    if (direction == HORIZONTAL) {
        const int32_t perColumn = std::max(rows, 1);
        // With 2 rows, last item 11 is in column 5; with cells 90 wide, spacing 10 and a view of
        // 300, the limit is 300 - 500 - 90 = -290. The outer min() holds content shorter than the
        // view at 0.
        const float minX =
            std::min(0.0f, view.width - float(lastItem / perColumn) * (cell.width + spacingX) - cell.width);
        // The first bound column may reach the left edge but not pass it: item 8 with 2 rows is
        // column 4, so at a pitch of 100 the limit is -400.
        const float maxX = std::min(0.0f, -float(firstItem / perColumn) * (cell.width + spacingX));
        if (offset.x > maxX) {
            stopInertia();
            offset.x = maxX;
        }
        if (minX > offset.x) {
            stopInertia();
            offset.x = minX;
        }
    } else {
        const int32_t perRow = std::max(columns, 1);
        // With 3 columns, last item 17 is in row 5; with cells 80 high, spacing 10 and a view of
        // 400, the limit is 450 - 400 + 80 = 130.
        const float maxY =
            std::max(0.0f, float(lastItem / perRow) * (cell.height + spacingY) - view.height + cell.height);
        const float minY = std::min(0.0f, float(firstItem / perRow) * (cell.height + spacingY));
        // Strict, so content resting exactly on the limit does not report the edge again each
        // frame. The offset is already corrected when onEdge runs, but the cells are moved only by
        // positionAll() at the end.
        if (minY > offset.y) {
            stopInertia();
            offset.y = minY;
            if (onEdge) onEdge(this, Start);
        }
        if (offset.y > maxY) {
            stopInertia();
            offset.y = maxY;
            if (onEdge) onEdge(this, End);
        }
    }
    positionAll();
}

void KRVScrollView::recycle()
{
    if (poolSize <= 0) return;
    // Items that were missing when their cell was laid out may exist by now.
    for (CellRecord& record : cells) {
        if (record.bound) continue;
        if (itemExists(record.item)) {
            // No releaseCell here, because an unbound cell holds no item.
            if (resetCell) resetCell(record.cell, record.item);
            bind(record);
            positionCell(record);
        } else {
            record.cell->setVisible(false);
        }
    }

    const cocos2d::Size cell = getCellSize();
    const cocos2d::Size view = getContentSize();
    // The margin is measured from the middle of the view and is a little over half the pool's
    // length, so a moved cell does not jump straight back. One column of 6 cells, each 80 high
    // without spacing, in a view of 400: the head leaves once its top is above 200 + 264 = 464 and
    // lands 480 lower, near -16, while a tail returns only below -144.
    auto headGone = [&] {
        const CellRecord& h = cells[size_t(head)];
        return direction == HORIZONTAL ? view.width * 0.5f - recycleMargin > h.x + cell.width
                                       : h.y > view.height * 0.5f + recycleMargin;
    };
    auto tailGone = [&] {
        const CellRecord& t = cells[size_t(tail)];
        return direction == HORIZONTAL ? t.x > view.width * 0.5f + recycleMargin
                                       : view.height * 0.5f - recycleMargin > t.y + cell.height;
    };
    auto refill = [&](CellRecord& record, int32_t item) {
        // Must precede bind(), which overwrites filledItem with the new item.
        if (releaseCell && record.bound) releaseCell(record.cell, record.filledItem);
        record.item = item;
        if (resetCell) resetCell(record.cell, item);
        bind(record);
        positionCell(record);
    };

    // Cells that do not advance along the axis would be moved for ever.
    const float pitch = direction == HORIZONTAL ? cell.width + spacingX : cell.height + spacingY;
    if (pitch <= 0.0f) return;
    // Forward: the first cell left the view at the start side and becomes the next item.
    while (headGone()) {
        const int32_t item = cells[size_t(tail)].item + 1;
        // At the end of the list the cells stay where they are, even when the first one is out of
        // view.
        if (!itemExists(item)) break;
        CellRecord& record = cells[size_t(head)];
        // The old head place becomes the new tail. In a pool of 6 with head 2 and tail 1 holding
        // items 8 to 13, place 2 receives item 14, and head and tail become 3 and 2.
        head = next(head);
        tail = next(tail);
        refill(record, item);
    }
    // Backward: the last cell left the view at the end side and becomes the item before.
    while (tailGone()) {
        const int32_t item = cells[size_t(head)].item - 1;
        // Item -1 does not exist, which ends the backward loop at the top of the list.
        if (!itemExists(item)) break;
        CellRecord& record = cells[size_t(tail)];
        head = previous(head);
        tail = previous(tail);
        refill(record, item);
    }
}

void KRVScrollView::update(float dt)
{
    if (inertia) {
        if (speed < 0.001f) {
            speed = 0.0f;
        } else {
            // At 1000 points per second and a deceleration of 500, a frame of 0.016 s leaves 992
            // and moves the content about 15.9 points; the list stops after 2 seconds.
            speed = std::max(0.0f, speed - deceleration * dt);
            offset += moveDirection * (speed * dt);
            positionAll();
        }
    }
    // Before recycle(), so that cells are judged by their corrected positions and not by an
    // overshoot.
    if (poolSize > 0) clamp();
    recycle();
    // Counts whole frames since startDrag(); endDrag() divides by it to get the flick's speed.
    if (dragging) dragTime += dt;
}

std::vector<const KRVScrollView::CellRecord*> KRVScrollView::cellsInItemOrder() const
{
    std::vector<const CellRecord*> ordered;
    // With 6 places and head 2 the order is 2, 3, 4, 5, 0, 1. The pointers lead into `cells`, so
    // they hold only until the next setupLayout().
    for (int32_t k = 0, ring = head; k < poolSize; ++k, ring = next(ring)) ordered.push_back(&cells[size_t(ring)]);
    return ordered;
}

// ---------------------------------------------------------------- dragging

void KRVScrollView::startDrag()
{
    // Touching a moving list stops it.
    stopInertia();
    dragTime = 0.0f;
    dragging = true;
}

void KRVScrollView::moveBy(cocos2d::Touch* touch)
{
    // Both points are converted before subtracting, so the content keeps to the finger even when
    // the view is scaled.
    const cocos2d::Vec2 delta = viewPoint(touch->getLocation()) - viewPoint(touch->getPreviousLocation());
    if (direction == HORIZONTAL)
        scrollBy(delta.x, 0.0f);
    else
        scrollBy(0.0f, delta.y);
}

void KRVScrollView::endDrag(cocos2d::Touch* touch)
{
    // Also guards the division below: a touch that ends before any frame has passed has a dragTime
    // of 0.
    if (inertia && dragTime > MIN_FLICK_TIME) {
        const cocos2d::Vec2 moved = viewPoint(touch->getLocation()) - viewPoint(touch->getStartLocation());
        const float d = direction == HORIZONTAL ? moved.x : moved.y;
        const float sign = d >= 0.0f ? 1.0f : -1.0f;
        moveDirection = direction == HORIZONTAL ? cocos2d::Vec2(sign, 0.0f) : cocos2d::Vec2(0.0f, sign);
        // The average over the whole drag, not the last movement: 120 points in 0.2 s give 600,
        // while 300 in the same time would give 1500 and are capped at 1000.
        speed = std::min(MAX_SPEED, std::fabs(d) / dragTime);
        // If several nested widgets pass on the same end, the later calls find 0 here and leave
        // the speed as it is.
        dragTime = 0.0f;
    }
    dragging = false;
}

// ---------------------------------------------------------------- touches

bool KRVScrollView::onTouchBegan(cocos2d::Touch* touch, cocos2d::Event* event)
{
    const bool hit = cocos2d::ui::Layout::onTouchBegan(touch, event);
    // With childGrab set, a widget inside a cell already drives this drag through
    // interceptTouchEvent(), so the view's own handlers stand aside or each move would count
    // twice.
    if (!childGrab && hit) startDrag();
    return hit;
}

void KRVScrollView::onTouchMoved(cocos2d::Touch* touch, cocos2d::Event* event)
{
    cocos2d::ui::Layout::onTouchMoved(touch, event);
    if (!childGrab) moveBy(touch);
}

void KRVScrollView::onTouchEnded(cocos2d::Touch* touch, cocos2d::Event* event)
{
    cocos2d::ui::Layout::onTouchEnded(touch, event);
    if (!childGrab) endDrag(touch);
    // Cleared only after the check, so a drag that the child has already ended is not ended again.
    childGrab = false;
}

void KRVScrollView::onTouchCancelled(cocos2d::Touch* touch, cocos2d::Event* event)
{
    cocos2d::ui::Layout::onTouchCancelled(touch, event);
    if (!childGrab) endDrag(touch);
    childGrab = false;
}

void KRVScrollView::interceptTouchEvent(TouchEventType event, cocos2d::ui::Widget* sender, cocos2d::Touch* touch)
{
    switch (event) {
    case TouchEventType::BEGAN:
        // Forgets the previous touch, so the first move of a new one is not taken for a repeat.
        lastMovedTouch = nullptr;
        childGrab = true;
        childTouchBegan = touch->getLocation();
        startDrag();
        break;
    case TouchEventType::MOVED: {
        // Nested widgets of one cell each pass the same move on: scroll once per move.
        if (touch == lastMovedTouch && touch->getLocation() == childTouchMoved) break;
        lastMovedTouch = touch;
        childTouchMoved = touch->getLocation();
        // How far the finger went along the axis, in inches of the screen.
        cocos2d::Vec2 along = childTouchMoved - sender->getTouchBeganPosition();
        if (direction == HORIZONTAL)
            along.y = 0.0f;
        else
            along.x = 0.0f;
        const cocos2d::GLView* glView = cocos2d::Director::getInstance()->getOpenGLView();
        // At least 1, so an unknown density cannot cause a division by zero.
        const float dpi = float(std::max(1, cocos2d::Device::getDPI()));
        const float scaleX = glView != nullptr ? glView->getScaleX() : 1.0f;
        const float scaleY = glView != nullptr ? glView->getScaleY() : 1.0f;
        const cocos2d::Vec2 inches(along.x * scaleX / dpi, along.y * scaleY / dpi);
        // The default 0.04375 inch is 7 pixels at 160 dpi, or 3.5 points at a view scale of 2. The
        // way is measured from the start of the touch, while moveBy() applies just the latest
        // step, so content does not jump when scrolling sets in.
        if (inches.length() > touchThreshold) {
            // A cocos2d widget that is not highlighted when the touch ends reports a cancel
            // instead of a click, so scrolling from a button does not press it.
            sender->setHighlighted(false);
            moveBy(touch);
        }
        break;
    }
    case TouchEventType::ENDED:
    case TouchEventType::CANCELED:
        childTouchEnded = touch->getLocation();
        endDrag(touch);
        // A swallowing widget keeps the touch from the view's own onTouchEnded(), so the flag is
        // cleared here. Otherwise it must stay set until that handler has run.
        if (sender->isSwallowTouches()) childGrab = false;
        break;
    }
}

void KRVScrollView::applyTouchSetting(cocos2d::Node* node, bool enabled)
{
    for (cocos2d::Node* child : node->getChildren()) {
        if (auto* widget = dynamic_cast<cocos2d::ui::Widget*>(child)) {
            widget->setTouchEnabled(enabled);
            // Lets the view receive the touch as well as the widget.
            widget->setSwallowTouches(false);
        }
        // Descends through plain nodes too, since widgets may sit below them.
        applyTouchSetting(child, enabled);
    }
}

void KRVScrollView::setTouchEnabled(bool enabled)
{
    cocos2d::ui::Layout::setTouchEnabled(enabled);
    // Cells made later get the current setting from setupLayout().
    for (CellRecord& record : cells)
        if (record.cell != nullptr) applyTouchSetting(record.cell, enabled);
}

// ---------------------------------------------------------------- children live in the inner container

void KRVScrollView::addChild(cocos2d::Node* child)
{
    // Passes the child's own order and tag on, so the short form does not reset them.
    innerContainer->addChild(child, child->getLocalZOrder(), child->getTag());
}
void KRVScrollView::addChild(cocos2d::Node* child, int localZOrder)
{
    innerContainer->addChild(child, localZOrder);
}
void KRVScrollView::addChild(cocos2d::Node* child, int localZOrder, int tag)
{
    innerContainer->addChild(child, localZOrder, tag);
}
void KRVScrollView::addChild(cocos2d::Node* child, int localZOrder, const std::string& name)
{
    innerContainer->addChild(child, localZOrder, name);
}
cocos2d::Node* KRVScrollView::getChildByTag(int tag) const
{
    return innerContainer->getChildByTag(tag);
}
cocos2d::Node* KRVScrollView::getChildByName(const std::string& name) const
{
    return innerContainer->getChildByName(name);
}
std::vector<cocos2d::Node*>& KRVScrollView::getChildren()
{
    // The pool's cells are in this list too, next to whatever was added through addChild().
    return innerContainer->getChildren();
}
const std::vector<cocos2d::Node*>& KRVScrollView::getChildren() const
{
    // The cast selects the const overload; the const of this method does not reach through the
    // pointer.
    return static_cast<const cocos2d::ui::Layout*>(innerContainer)->getChildren();
}
ssize_t KRVScrollView::getChildrenCount() const
{
    return innerContainer->getChildrenCount();
}
void KRVScrollView::removeChild(cocos2d::Node* child, bool cleanup)
{
    innerContainer->removeChild(child, cleanup);
}
void KRVScrollView::removeAllChildren()
{
    innerContainer->removeAllChildrenWithCleanup(true);
}
void KRVScrollView::removeAllChildrenWithCleanup(bool cleanup)
{
    innerContainer->removeAllChildrenWithCleanup(cleanup);
}
