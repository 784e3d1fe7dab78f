/*
 * Turns touches into gesture codes and hands them to one callback through report(). In the default
 * mode cocos2d's event dispatcher drives the onTouch methods, which keep their state in `touches`,
 * one record per finger. In "runner" mode recognisers drive the delegate methods instead, and
 * those share the record at the front of `touches`. init() picks the path from `mode`, and
 * shutdown() undoes the notifier's registrations.
 */
#include "gui/widgets/KRVArcadeGesture.h"

#include <cmath>

#include "gui/widgets/KRVArcadeButton.h"
#include "base/EventDispatcher.h"
#include "base/EventListener.h"
#include "base/Touch.h"

KRVArcadeGesture* KRVArcadeGesture::create(const std::string& mode)
{
    auto* layer = new KRVArcadeGesture();
    // Has to be set before init(), which reads it once to choose the wiring.
    layer->mode = mode;
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

KRVArcadeGesture::~KRVArcadeGesture()
{
    shutdown();
}

bool KRVArcadeGesture::init()
{
    if (!cocos2d::Layer::init()) return false;
    TouchNotifier* notifier = TouchNotifier::getInstance();
    notifier->registerListener(this, 1);
    if (isRunner()) {
        recognizers.push_back(std::make_unique<DragGestureRecognizer>(0.05f, this));
        recognizers.push_back(std::make_unique<TapGestureRecognizer>(this));
        auto hold = std::make_unique<TouchAndHoldGestureRecognizer>(0.05f, 1.0f);
        hold->setDelegate(this);
        recognizers.push_back(std::move(hold));
        notifier->registerListener(recognizers[0].get(), 0);
        notifier->registerListener(recognizers[1].get(), 0);
        notifier->registerListener(recognizers[2].get(), 1);
        // The hold recogniser shares the layer's priority; the layer consumes what it is
        // offered, so it goes after the recogniser or the holds would only see cancellations.
        notifier->unregisterListener(this);
        notifier->registerListener(this, 1);
        // Recogniser callbacks carry a point but no Touch, so one record with a null touch serves
        // them all.
        touches.push_back(TouchRecord{});
        swipeThreshold = 20.0f;
        scheduleUpdate();
    } else {
        auto* listener = cocos2d::EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(false);
        listener->onTouchBegan = [this](cocos2d::Touch* t, cocos2d::Event* e) { return onTouchBegan(t, e); };
        listener->onTouchMoved = [this](cocos2d::Touch* t, cocos2d::Event* e) { onTouchMoved(t, e); };
        listener->onTouchEnded = [this](cocos2d::Touch* t, cocos2d::Event* e) { onTouchEnded(t, e); };
        listener->onTouchCancelled = [this](cocos2d::Touch* t, cocos2d::Event* e) { onTouchCancelled(t, e); };
        getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
        // Compared with the step between two move events, whereas the runner's 20 is compared with
        // the distance from the drag's start.
        swipeThreshold = 2.0f;
    }
    return true;
}

void KRVArcadeGesture::shutdown()
{
    TouchNotifier* notifier = TouchNotifier::getInstance();
    // The notifier was given raw pointers, so they are withdrawn before clear() destroys the
    // recognisers. On a second call this loop has nothing left to do.
    for (const auto& recognizer : recognizers) notifier->unregisterListener(recognizer.get());
    recognizers.clear();
    notifier->unregisterListener(this);
}

void KRVArcadeGesture::update(float dt)
{
    for (const auto& recognizer : recognizers) recognizer->update(dt);
}

bool KRVArcadeGesture::onTouchEvent(TouchEvent)
{
    return true;
}

bool KRVArcadeGesture::hitTest(const cocos2d::Vec2& world) const
{
    return arcadeHitTest(*this, hitRect, world);
}

void KRVArcadeGesture::report(int32_t code)
{
    if (onGesture) onGesture(this, code);
}

// ---------------------------------------------------------------- one record per touch

bool KRVArcadeGesture::onTouchBegan(cocos2d::Touch* touch, cocos2d::Event*)
{
    // Returning false tells cocos2d to send no further events for this touch, so it needs no
    // record.
    if (!isVisible() || !hitTest(touch->getLocation())) return false;
    if (touches.size() >= size_t(kMaxRecords)) {
        // Touches whose end never came: each is released before the new one counts.
        const size_t dropped = touches.size();
        // Cleared before reporting, so the callback finds no stale records. With four left over, a
        // fifth touch sends four Release codes and then becomes the only record.
        touches.clear();
        for (size_t i = 0; i < dropped; ++i) report(Release);
    }
    touches.push_back(TouchRecord{touch, touch->getLocation(), false, false});
    return true;
}

void KRVArcadeGesture::onTouchMoved(cocos2d::Touch* touch, cocos2d::Event*)
{
    if (!onGesture) return;
    const cocos2d::Vec2 delta = touch->getDelta();
    for (size_t i = 0; i < touches.size(); ++i) {
        if (touches[i].touch != touch) continue;
        // A step of (3, 1) passes and reports SwipeRight. A slow drag of 1 point per event does
        // not pass, so it still ends as a tap.
        if (std::fabs(delta.x) <= swipeThreshold && std::fabs(delta.y) <= swipeThreshold) continue;
        touches[i].swiped = true;
        // Equal distances count as vertical: (5, 5) is SwipeUp.
        if (std::fabs(delta.x) > std::fabs(delta.y))
            report(delta.x >= 0.0f ? SwipeRight : SwipeLeft);
        else
            report(delta.y >= 0.0f ? SwipeUp : SwipeDown);
    }
}

void KRVArcadeGesture::onTouchEnded(cocos2d::Touch* touch, cocos2d::Event*)
{
    for (size_t i = touches.size(); i-- > 0;) {
        if (touches[i].touch != touch) continue;
        // Copied out because erase() destroys the record, which goes first so that the callback
        // sees the list without this touch.
        const bool swiped = touches[i].swiped;
        touches.erase(touches.begin() + std::ptrdiff_t(i));
        report(Release);
        if (!swiped) report(Tap);
        return;
    }
}

void KRVArcadeGesture::onTouchCancelled(cocos2d::Touch* touch, cocos2d::Event*)
{
    for (size_t i = touches.size(); i-- > 0;) {
        if (touches[i].touch != touch) continue;
        // Cancelling drops the record without reporting a code, unlike a normal end.
        touches.erase(touches.begin() + std::ptrdiff_t(i));
        return;
    }
}

// ---------------------------------------------------------------- "runner": the recognisers

bool KRVArcadeGesture::onDragBegan(GesturePoint point)
{
    // No drag starts during a hold; onHoldReleased() clears the flag.
    if (touches.empty() || touches.front().held) return false;
    touches.front().start = cocos2d::Vec2(point.x, point.y);
    // Each drag may report its own swipe.
    touches.front().swiped = false;
    return true;
}

void KRVArcadeGesture::onDragMoved(GesturePoint point)
{
    if (!onGesture || touches.empty()) return;
    TouchRecord& record = touches.front();
    if (record.held || record.swiped) return;
    // Start minus current, so signs are opposite to those in onTouchMoved(): from x 100 to 130
    // gives -30, a SwipeRight.
    const float vx = record.start.x - point.x;
    const float vy = record.start.y - point.y;
    if (std::fabs(vx) <= swipeThreshold && std::fabs(vy) <= swipeThreshold) return;
    record.swiped = true;
    if (std::fabs(vx) > std::fabs(vy))
        report(vx < 0.0f ? SwipeRight : SwipeLeft);
    else
        report(vy < 0.0f ? SwipeUp : SwipeDown);
}

void KRVArcadeGesture::onDragEnded(GesturePoint) {}

void KRVArcadeGesture::onTap(GesturePoint)
{
    // No Release goes with it here; in this mode that code comes from onHoldReleased().
    report(Tap);
}

bool KRVArcadeGesture::onHoldBegan(GesturePoint)
{
    report(HoldBegan);
    // From here until the release, onDragMoved() ignores movement, so a hold does not turn into a
    // swipe.
    if (!touches.empty()) touches.front().held = true;
    // Declining the hold makes the recogniser report the release of the touch.
    return false;
}

void KRVArcadeGesture::onHoldReleased(GesturePoint)
{
    report(Release);
    if (!touches.empty()) touches.front().held = false;
}
