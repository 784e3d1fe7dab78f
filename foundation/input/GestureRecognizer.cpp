/*
 * Turns raw touch events into gestures and reports them to a delegate. onTouchEvent records each
 * touch in the slot of its id and then calls the recogniser's began, moved or ended hook, while
 * update supplies the passing time for gestures that depend on a duration. The slot is changed
 * before the hook runs, so touchesDown already counts a new touch and no longer counts a lifted
 * one. Most hooks rely on that count to start or abandon a gesture. onTouchEvent returns false on
 * every path, whatever was recognised.
 */
#include "foundation/input/GestureRecognizer.h"

#include <cmath>

#include "foundation/Device.h"

namespace {

// Stays squared to avoid a root, so limits compared with it must be squared too: points 3 and 4
// units apart on the two axes give 25, which is within a limit of 5 units.
float squaredDistance(GesturePoint a, GesturePoint b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
}

} // namespace

// ---------------------------------------------------------------------------
// Routing shared by every recogniser

bool GestureRecognizer::onTouchEvent(TouchEvent event)
{
    const uint8_t type = event.getType();
    // Handled before the id is looked at, since the wheel belongs to no touch slot; the event's
    // two coordinates are passed on as the scroll amounts.
    if (type == TouchEvent::Scroll) {
        scroll(event.getX(), event.getY());
        return false;
    }

    const uint8_t id = event.getTouchId();
    // The id indexes `touches`, so larger ones are dropped here.
    if (id >= kTouchSlots) return false;

    TouchSlot& slot = touches[id];
    switch (type) {
    case TouchEvent::Began:
        slot.down = true;
        slot.x = event.getX();
        slot.y = event.getY();
        touchBegan(id, slotPosition(id));
        break;
    case TouchEvent::Moved: {
        // Read before the slot is overwritten, or the hook would see no movement.
        const GesturePoint previous = slotPosition(id);
        slot.x = event.getX();
        slot.y = event.getY();
        touchMoved(id, previous, slotPosition(id));
        break;
    }
    case TouchEvent::Ended:
    case TouchEvent::Cancelled:
        // A cancelled touch ends like a lifted one. The slot keeps its last position, which the
        // pinch still uses for its centre after a lift.
        slot.down = false;
        slot.x = event.getX();
        slot.y = event.getY();
        touchEnded(id, slotPosition(id));
        break;
    default:
        break;
    }
    return false;
}

void GestureRecognizer::scroll(float, float) {}

int GestureRecognizer::touchesDown() const
{
    int count = 0;
    for (const TouchSlot& slot : touches)
        if (slot.down) ++count;
    return count;
}

// ---------------------------------------------------------------------------
// Tap: a short touch that barely moves, reported when the last touch lifts

void TapGestureRecognizer::touchBegan(uint8_t, GesturePoint position)
{
    // A second touch spoils the tap until every touch has lifted, because a further touch would
    // again find more than one down.
    if (touchesDown() > 1) {
        tracking = false;
        return;
    }
    tracking = true;
    elapsed = 0.0;
    start = current = position;
}

void TapGestureRecognizer::touchMoved(uint8_t, GesturePoint, GesturePoint position)
{
    if (!tracking) return;
    current = position;
    // Measured from the start, so slow drift adds up, and coming back does not revive the tap.
    if (squaredDistance(start, current) > kMaxDistanceSquared) tracking = false;
}

void TapGestureRecognizer::touchEnded(uint8_t, GesturePoint)
{
    if (touchesDown() != 0) return;
    // Reports the last tracked position, not the one carried by the lift.
    if (tracking && delegate != nullptr) delegate->onTap(current);
    tracking = false;
}

void TapGestureRecognizer::update(double dt)
{
    if (!tracking) return;
    elapsed += dt;
    // A touch held this long can no longer become a tap; the lift then reports nothing.
    if (elapsed >= kMaxDuration) tracking = false;
}

// ---------------------------------------------------------------------------
// Long touch: one report once a still touch has lasted the duration

void LongTouchGestureRecognizer::touchBegan(uint8_t, GesturePoint position)
{
    if (touchesDown() > 1) {
        active = false;
        return;
    }
    active = true;
    elapsed = 0.0;
    start = position;
}

void LongTouchGestureRecognizer::touchMoved(uint8_t, GesturePoint, GesturePoint position)
{
    if (active && squaredDistance(position, start) > maxDistanceSquared) active = false;
}

void LongTouchGestureRecognizer::touchEnded(uint8_t, GesturePoint)
{
    active = false;
}

void LongTouchGestureRecognizer::update(double dt)
{
    if (!active) return;
    elapsed += dt;
    if (elapsed >= duration) {
        if (delegate != nullptr) delegate->onLongTouch(start);
        // Cleared after the report, so one touch gives one long touch however long it stays down.
        active = false;
    }
}

// ---------------------------------------------------------------------------
// Press: began once the duration is reached, held on every later tick, ended on release

void PressGestureRecognizer::endPress()
{
    // Runs for any press being tracked, even one that has not yet reached the duration.
    if (delegate != nullptr) delegate->onPressEnded(start);
    pressing = false;
}

void PressGestureRecognizer::touchBegan(uint8_t, GesturePoint position)
{
    if (touchesDown() < 2) {
        pressing = true;
        elapsed = 0.0;
        start = position;
    } else if (pressing) {
        endPress();
    }
}

void PressGestureRecognizer::touchMoved(uint8_t, GesturePoint, GesturePoint position)
{
    if (pressing && squaredDistance(position, start) > maxDistanceSquared) endPress();
}

void PressGestureRecognizer::touchEnded(uint8_t, GesturePoint)
{
    if (pressing) endPress();
}

void PressGestureRecognizer::update(double dt)
{
    if (!pressing) return;
    // Taken before the time is added, to tell the tick that crosses the duration from later ones.
    // With a duration of 0.5 and ticks of 0.2, the press begins at 0.6 and is reported as held at
    // 0.8.
    const bool reachedBefore = elapsed >= duration;
    elapsed += dt;
    if (elapsed >= duration && delegate != nullptr) {
        if (reachedBefore)
            delegate->onPressHeld(start);
        else
            delegate->onPressBegan(start);
    }
}

// ---------------------------------------------------------------------------
// Touch and hold: asks the delegate once the touch has been held still long enough

void TouchAndHoldGestureRecognizer::touchBegan(uint8_t, GesturePoint position)
{
    if (touchesDown() > 1) {
        tracking = false;
        return;
    }
    tracking = true;
    holding = false;
    elapsed = 0.0;
    start = current = position;
}

void TouchAndHoldGestureRecognizer::touchMoved(uint8_t, GesturePoint, GesturePoint position)
{
    if (!tracking) return;
    current = position;
    if (squaredDistance(start, current) > maxDistanceSquared) tracking = false;
}

void TouchAndHoldGestureRecognizer::update(double dt)
{
    if (!tracking) return;
    elapsed += dt;
    // The delegate is asked once per touch: acceptance sets `holding`, and refusal stops the
    // tracking.
    if (elapsed >= holdTime && delegate != nullptr && !holding) {
        if (delegate->onHoldBegan(current))
            holding = true;
        else
            tracking = false;
    }
}

void TouchAndHoldGestureRecognizer::touchEnded(uint8_t, GesturePoint position)
{
    if (!tracking && delegate != nullptr) delegate->onHoldReleased(position);
    tracking = false;
}

// ---------------------------------------------------------------------------
// Pan: the centroid of a fixed number of touches moving together

GesturePoint PanGestureRecognizer::centroid() const
{
    GesturePoint sum;
    for (const TouchSlot& slot : touches) {
        if (slot.down) {
            sum.x += slot.x;
            sum.y += slot.y;
        }
    }
    // Divides by the required count, not by the touches found, so the result is a true centre only
    // while the two are equal; both callers check that first. Touches at (0, 0) and (10, 20) give
    // (5, 10).
    const float factor = touchCount > 0 ? 1.0f / static_cast<float>(touchCount) : 0.0f;
    return {sum.x * factor, sum.y * factor};
}

void PanGestureRecognizer::touchBegan(uint8_t, GesturePoint position)
{
    if (touchesDown() == touchCount) {
        tracking = true;
        last = centroid();
        return;
    }
    if (panning && delegate != nullptr) delegate->onPanEnded(position);
    tracking = false;
    panning = false;
}

void PanGestureRecognizer::touchMoved(uint8_t, GesturePoint, GesturePoint)
{
    if (!tracking || touchesDown() != touchCount) return;
    const GesturePoint c = centroid();
    // Until the pan begins, `last` stays where the touches came down, so small steps add up to the
    // threshold.
    if (!panning && squaredDistance(last, c) >= thresholdSquared) {
        panning = true;
        // After a refusal, tracking resumes only when a new touch brings the count to touchCount
        // again.
        if (delegate != nullptr && !delegate->onPanBegan(c)) {
            tracking = false;
            panning = false;
            return;
        }
    }
    if (panning) {
        // The first report follows in the same event as the beginning and covers the whole way
        // from the starting centroid, so the threshold distance is not lost.
        if (delegate != nullptr) delegate->onPanMoved(last, c);
        last = c;
    }
}

void PanGestureRecognizer::touchEnded(uint8_t, GesturePoint position)
{
    if (tracking && delegate != nullptr) delegate->onPanEnded(position);
    tracking = false;
    panning = false;
}

void PanGestureRecognizer::update(double) {}

// ---------------------------------------------------------------------------
// Drag: the first touch, armed after the hold time, begins once it has left its spot

void DragGestureRecognizer::touchBegan(uint8_t touchId, GesturePoint position)
{
    // Only touch 0 on its own can drag; any other touch ends an armed drag.
    if (touchesDown() <= 1 && touchId == 0) {
        tracking = true;
        elapsed = 0.0;
        start = position;
        return;
    }
    if (armed && delegate != nullptr) delegate->onDragEnded(position);
    tracking = false;
    armed = false;
}

void DragGestureRecognizer::update(double dt)
{
    if (!tracking) return;
    elapsed += dt;
    if (elapsed >= holdTime && !armed) {
        // Arming happens once per touch and makes the next far enough move ask the delegate anew.
        armed = true;
        dragging = false;
    }
}

void DragGestureRecognizer::touchMoved(uint8_t, GesturePoint previous, GesturePoint position)
{
    if (!tracking || !armed || delegate == nullptr) return;
    // Distance counts from the first contact, including movement made during the hold time.
    if (!dragging && squaredDistance(position, start) > kStartDistanceSquared) {
        if (delegate->onDragBegan(start)) {
            dragging = true;
        } else {
            tracking = false;
            armed = false;
        }
    }
    if (position != previous) delegate->onDragMoved(position);
}

void DragGestureRecognizer::touchEnded(uint8_t touchId, GesturePoint position)
{
    if (touchId != 0 || !tracking) return;
    if (armed && delegate != nullptr) delegate->onDragEnded(position);
    tracking = false;
    armed = false;
}

// ---------------------------------------------------------------------------
// Pinch zoom: touches 0 and 1 moving apart or together; the wheel zooms too

GesturePoint PinchZoomGestureRecognizer::centre() const
{
    return {(touches[0].x + touches[1].x) * 0.5f, (touches[0].y + touches[1].y) * 0.5f};
}

float PinchZoomGestureRecognizer::pinchDistanceSquared() const
{
    return squaredDistance(slotPosition(0), slotPosition(1));
}

void PinchZoomGestureRecognizer::reset()
{
    // Phase 0 is idle, 1 waits for the two touches to move in opposite directions, 2 follows their
    // distance, and -1 ignores moves until a lift resets it.
    movement0 = GesturePoint{};
    movement1 = GesturePoint{};
    distanceSquared = 0.0f;
    phase = 0;
    zooming = false;
}

void PinchZoomGestureRecognizer::touchBegan(uint8_t, GesturePoint)
{
    if (touchesDown() > 2) {
        phase = -1;
        if (zooming) {
            zooming = false;
            if (delegate != nullptr) delegate->onPinchEnded(centre());
        }
    } else if (phase == 0) {
        phase = 1;
    }
}

void PinchZoomGestureRecognizer::touchMoved(uint8_t touchId, GesturePoint previous, GesturePoint current)
{
    if (touchesDown() != 2 || phase == -1) return;

    if (phase == 1) {
        const GesturePoint movement{current.x - previous.x, current.y - previous.y};
        if (touchId == 0)
            movement0 = movement;
        else if (touchId == 1)
            movement1 = movement;
        // A negative dot product means the latest movements point apart or together: (3, 0) and
        // (-2, 1) give -6. A touch that has not moved gives 0, so both must move before a pinch
        // can start.
        const float dot = movement0.x * movement1.x + movement0.y * movement1.y;
        if (dot < 0.0f) {
            phase = 2;
            distanceSquared = pinchDistanceSquared();
        }
    } else if (phase == 2) {
        const float previousDistance = distanceSquared;
        distanceSquared = pinchDistanceSquared();
        const bool wasZooming = zooming;
        if (!zooming) {
            zooming = delegate != nullptr ? delegate->onPinchBegan(centre()) : true;
            if (!zooming) {
                // Back in phase 0, further moves are ignored until another touch comes down.
                reset();
                return;
            }
        }
        // The event that begins the pinch reports no scale. Later scales are relative to the
        // previous event, not to the start: squared distances of 10000 and then 12100 give 1.1.
        if (wasZooming && delegate != nullptr) {
            // Two touches that met on one spot give no ratio: treat that step as no change.
            const float scale = previousDistance > 0.0f ? std::sqrt(distanceSquared / previousDistance) : 1.0f;
            delegate->onPinchChanged(centre(), scale);
        }
    }
}

void PinchZoomGestureRecognizer::touchEnded(uint8_t, GesturePoint)
{
    phase = -1;
    if (zooming) {
        zooming = false;
        if (delegate != nullptr) delegate->onPinchEnded(centre());
    }
    // When a third touch lifts, the remaining pair stays blocked in phase -1 and cannot start a
    // pinch by itself.
    if (touchesDown() != 2) reset();
}

void PinchZoomGestureRecognizer::scroll(float, float dy)
{
    if (delegate == nullptr) return;
    const auto size = device::getScreenSizeInPixels();
    const GesturePoint middle{size.width * 0.5f, size.height * 0.5f};
    // One wheel step is a complete pinch about the screen centre, and the delegate's answer to the
    // beginning is not consulted. A dy of 1 gives a scale of 0.9, and -1 gives 1.1. The touch
    // state is left alone.
    delegate->onPinchBegan(middle);
    delegate->onPinchChanged(middle, 1.0f - dy / 10.0f);
    delegate->onPinchEnded(middle);
}

void PinchZoomGestureRecognizer::update(double) {}
