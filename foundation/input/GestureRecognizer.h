/*
 * Declares a base class that keeps a table of touch slots and routes events to touchBegan,
 * touchMoved, touchEnded and scroll, plus the recognisers that override those hooks. onTouchEvent
 * is final, so a recogniser can shape its reaction only in the hooks and in update. Each one keeps
 * its own flags and points between calls and reports through a delegate pointer it does not own.
 * Distance limits are stored squared, so they have to be compared with squared distances.
 */
#pragma once

#include <array>
#include <cstdint>

#include "foundation/input/TouchNotifier.h"

// Gesture recognisers turn the raw touch stream into taps, long touches, presses,
// touch-and-holds, pans, drags and pinches, and report them to a delegate. They
// never consume a touch, so they can watch the same touches as the listener that
// handles them. Time is measured only through update(), which the owner calls
// every tick with the elapsed seconds.

struct GesturePoint {
    float x = 0.0f;
    float y = 0.0f;

    // Exact comparison with no tolerance: 1.0 and 1.0001 differ, and a point holding NaN is not
    // even equal to itself.
    bool operator==(const GesturePoint& other) const { return x == other.x && y == other.y; }
    bool operator!=(const GesturePoint& other) const { return !(*this == other); }
};

class GestureRecognizer : public TouchListener {
public:
    // Valid ids run from 0 to 9. The mouse uses 0, 1 and 2, while the scroll id 255 lies outside
    // the table and must not be used as an index.
    static constexpr int kTouchSlots = 10;

    struct TouchSlot {
        bool down = false;
        float x = 0.0f;
        float y = 0.0f;
    };

    // Does not unregister, and the notifier keeps raw pointers, so the owner must call
    // unregisterListener before a registered recogniser is destroyed.
    ~GestureRecognizer() override = default;

    // Updates the touch slots and routes the event; never consumes it.
    bool onTouchEvent(TouchEvent event) final;

    virtual void update(double dt) = 0;

    // There is no range check: the caller must pass 0 to 9. The reference points at the live slot,
    // so it shows later changes too; copy it to keep one moment.
    const TouchSlot& getTouch(int touchId) const { return touches[touchId]; }
    int getPhase() const { return phase; }

protected:
    virtual void touchBegan(uint8_t touchId, GesturePoint position) = 0;
    virtual void touchEnded(uint8_t touchId, GesturePoint position) = 0;
    virtual void touchMoved(uint8_t touchId, GesturePoint previous, GesturePoint current) = 0;
    // Not pure like the other hooks, because only the pinch recogniser overrides it; the rest
    // share this version.
    virtual void scroll(float dx, float dy);

    // Number of slots down at the moment of the call.
    int touchesDown() const;
    GesturePoint slotPosition(int touchId) const { return {touches[touchId].x, touches[touchId].y}; }

    // Only the pinch-zoom recogniser uses it: 0 idle, 1 two touches seen, 2 pinching, -1 blocked.
    int32_t phase = 0;
    std::array<TouchSlot, kTouchSlots> touches{};
};

class TapGestureRecognizer : public GestureRecognizer {
public:
    // None of the delegate interfaces here has a virtual destructor, so an implementation must not
    // be deleted through a Delegate pointer.
    class Delegate {
    public:
        virtual void onTap(GesturePoint point) = 0;
    };

    // A tap lasts at most 0.25 s and moves at most 10 units.
    static constexpr double kMaxDuration = 0.25;
    // Kept squared to spare the square root: a shift of 6 by 8 units gives 36 + 64 = 100, exactly
    // the limit.
    static constexpr float kMaxDistanceSquared = 100.0f;

    explicit TapGestureRecognizer(Delegate* delegate) : delegate(delegate) {}

    void setDelegate(Delegate* d) { delegate = d; }
    void update(double dt) override;

protected:
    void touchBegan(uint8_t touchId, GesturePoint position) override;
    void touchEnded(uint8_t touchId, GesturePoint position) override;
    void touchMoved(uint8_t touchId, GesturePoint previous, GesturePoint current) override;

private:
    // The class has no destructor to free it, so the delegate's maker keeps ownership and must
    // keep it alive while the recogniser uses it.
    Delegate* delegate;
    bool tracking = false;
    double elapsed = 0.0;
    GesturePoint start;
    GesturePoint current;
};

class LongTouchGestureRecognizer : public GestureRecognizer {
public:
    class Delegate {
    public:
        virtual void onLongTouch(GesturePoint point) = 0;
    };

    // Inside the initialisers the names in parentheses mean the parameters, not the members. A
    // maxDistance of 10 is stored as 100; squaring drops the sign, so -10 would give the same
    // limit.
    LongTouchGestureRecognizer(float duration, float maxDistance, Delegate* delegate)
        : delegate(delegate), duration(duration), maxDistanceSquared(maxDistance * maxDistance)
    {
    }

    void setDelegate(Delegate* d) { delegate = d; }
    void update(double dt) override;

protected:
    void touchBegan(uint8_t touchId, GesturePoint position) override;
    void touchEnded(uint8_t touchId, GesturePoint position) override;
    void touchMoved(uint8_t touchId, GesturePoint previous, GesturePoint current) override;

private:
    Delegate* delegate;
    bool active = false;
    double elapsed = 0.0;
    double duration;
    float maxDistanceSquared;
    GesturePoint start;
};

class PressGestureRecognizer : public GestureRecognizer {
public:
    // These callbacks return nothing, so a delegate cannot answer a press, whereas the began
    // callbacks for hold, pan, drag and pinch return a bool.
    class Delegate {
    public:
        virtual void onPressBegan(GesturePoint point) = 0;
        virtual void onPressHeld(GesturePoint point) = 0;
        virtual void onPressEnded(GesturePoint point) = 0;
    };

    PressGestureRecognizer(float duration, float maxDistance, Delegate* delegate)
        : delegate(delegate), duration(duration), maxDistanceSquared(maxDistance * maxDistance)
    {
    }

    void setDelegate(Delegate* d) { delegate = d; }
    void update(double dt) override;

protected:
    void touchBegan(uint8_t touchId, GesturePoint position) override;
    void touchEnded(uint8_t touchId, GesturePoint position) override;
    void touchMoved(uint8_t touchId, GesturePoint previous, GesturePoint current) override;

private:
    void endPress();

    Delegate* delegate;
    bool pressing = false;
    double elapsed = 0.0;
    double duration;
    float maxDistanceSquared;
    GesturePoint start;
};

class TouchAndHoldGestureRecognizer : public GestureRecognizer {
public:
    class Delegate {
    public:
        virtual bool onHoldBegan(GesturePoint point) = 0;
        virtual void onHoldReleased(GesturePoint point) = 0;
    };

    // The owner assigns the delegate after construction.
    TouchAndHoldGestureRecognizer(float holdTime, float maxDistance)
        : holdTime(holdTime), maxDistanceSquared(maxDistance * maxDistance)
    {
    }

    void setDelegate(Delegate* d) { delegate = d; }
    void update(double dt) override;

protected:
    void touchBegan(uint8_t touchId, GesturePoint position) override;
    void touchEnded(uint8_t touchId, GesturePoint position) override;
    void touchMoved(uint8_t touchId, GesturePoint previous, GesturePoint current) override;

private:
    // Null until setDelegate is called, since the constructor takes no delegate; set it before
    // touches are fed in.
    Delegate* delegate = nullptr;
    bool tracking = false;
    bool holding = false;
    double elapsed = 0.0;
    double holdTime;
    float maxDistanceSquared;
    GesturePoint start;
    GesturePoint current;
};

class PanGestureRecognizer : public GestureRecognizer {
public:
    class Delegate {
    public:
        virtual bool onPanBegan(GesturePoint point) = 0;
        // Carries both points, so the shift is current minus previous: from (10, 5) to (13, 9) it
        // is (3, 4).
        virtual void onPanMoved(GesturePoint previous, GesturePoint current) = 0;
        virtual void onPanEnded(GesturePoint point) = 0;
    };

    // touchCount has to lie within 1 to 10 to be reachable, as touchesDown can count no more than
    // kTouchSlots; 256 would wrap to 0 in the uint8_t.
    PanGestureRecognizer(uint8_t touchCount, float threshold, Delegate* delegate)
        : delegate(delegate), touchCount(touchCount), thresholdSquared(threshold * threshold)
    {
    }

    void setDelegate(Delegate* d) { delegate = d; }
    void update(double dt) override;

protected:
    void touchBegan(uint8_t touchId, GesturePoint position) override;
    void touchEnded(uint8_t touchId, GesturePoint position) override;
    void touchMoved(uint8_t touchId, GesturePoint previous, GesturePoint current) override;

private:
    GesturePoint centroid() const;

    Delegate* delegate;
    uint8_t touchCount;
    float thresholdSquared;
    GesturePoint last;
    bool tracking = false;
    bool panning = false;
};

class DragGestureRecognizer : public GestureRecognizer {
public:
    class Delegate {
    public:
        virtual bool onDragBegan(GesturePoint point) = 0;
        // Gives only the current point, so a delegate that needs the shift since the last call
        // must remember the previous point itself.
        virtual void onDragMoved(GesturePoint point) = 0;
        virtual void onDragEnded(GesturePoint point) = 0;
    };

    // A drag begins once the touch is 32 units away from where it went down.
    static constexpr float kStartDistanceSquared = 1024.0f;

    DragGestureRecognizer(float holdTime, Delegate* delegate) : delegate(delegate), holdTime(holdTime) {}

    void setDelegate(Delegate* d) { delegate = d; }
    void update(double dt) override;

protected:
    void touchBegan(uint8_t touchId, GesturePoint position) override;
    void touchEnded(uint8_t touchId, GesturePoint position) override;
    void touchMoved(uint8_t touchId, GesturePoint previous, GesturePoint current) override;

private:
    Delegate* delegate;
    bool tracking = false;
    bool armed = false;
    bool dragging = false;
    GesturePoint start;
    double elapsed = 0.0;
    double holdTime;
};

class PinchZoomGestureRecognizer : public GestureRecognizer {
public:
    class Delegate {
    public:
        virtual bool onPinchBegan(GesturePoint point) = 0;
        virtual void onPinchChanged(GesturePoint centre, float scale) = 0;
        virtual void onPinchEnded(GesturePoint point) = 0;
    };

    explicit PinchZoomGestureRecognizer(Delegate* delegate) : delegate(delegate) {}

    void setDelegate(Delegate* d) { delegate = d; }
    void update(double dt) override;

protected:
    void touchBegan(uint8_t touchId, GesturePoint position) override;
    void touchEnded(uint8_t touchId, GesturePoint position) override;
    void touchMoved(uint8_t touchId, GesturePoint previous, GesturePoint current) override;
    // One wheel step is a whole pinch around the screen centre.
    void scroll(float dx, float dy) override;

private:
    GesturePoint centre() const;
    float pinchDistanceSquared() const;
    void reset();

    Delegate* delegate;
    GesturePoint movement0;
    GesturePoint movement1;
    // A ratio of squared distances is the square of the scale: touches going from 100 to 200 units
    // apart give 40000 / 10000 = 4, which stands for a scale of 2.
    float distanceSquared = 0.0f;
    bool zooming = false;
};
