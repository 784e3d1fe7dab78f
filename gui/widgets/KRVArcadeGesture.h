#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "2d/Layer.h"
#include "foundation/input/GestureRecognizer.h"

// A screen area of the arcade controls that turns touches into gesture codes for one callback:
// swipes in four directions, taps, and (in the "runner" mode) holds. While it is registered
// with the touch notifier it consumes every touch event offered to it, so the game mode below
// sees none.
//
// Two modes:
// - default: every touch gets its own record (at most four; a fifth drops them, each with a
//   release); a move of more than 2 points between two events reports a swipe, every time;
//   the end reports a release, then a tap when the touch never swiped.
// - "runner" (set `mode` before init): drag, tap and touch-and-hold recognisers on a single
//   record; a drag reports one swipe once it is 20 points from its start, each drag anew.
class KRVArcadeGesture : public cocos2d::Layer,
                         public TapGestureRecognizer::Delegate,
                         public DragGestureRecognizer::Delegate,
                         public TouchAndHoldGestureRecognizer::Delegate,
                         public TouchListener {
public:
    enum Code : int32_t {
        SwipeLeft = 0,
        SwipeRight = 1,
        SwipeUp = 2,
        SwipeDown = 3,
        HoldBegan = 4,
        Release = 5,
        Tap = 6,
    };

    struct TouchRecord {
        cocos2d::Touch* touch = nullptr;
        cocos2d::Vec2 start;
        bool held = false;
        bool swiped = false;
    };

    using GestureCallback = std::function<void(KRVArcadeGesture*, int32_t)>;

    static constexpr int kMaxRecords = 4;

    // `mode` "runner" selects the recogniser-driven mode; empty for the default one.
    static KRVArcadeGesture* create(const std::string& mode = "");

    ~KRVArcadeGesture() override;

    bool init() override;
    void update(float dt) override;
    bool onTouchBegan(cocos2d::Touch* touch, cocos2d::Event* event) override;
    void onTouchMoved(cocos2d::Touch* touch, cocos2d::Event* event) override;
    void onTouchEnded(cocos2d::Touch* touch, cocos2d::Event* event) override;
    void onTouchCancelled(cocos2d::Touch* touch, cocos2d::Event* event) override;
    // A world point inside the layer: its own bounds, or `hitRect` in the parent's space.
    virtual bool hitTest(const cocos2d::Vec2& world) const;

    void setOnGesture(GestureCallback callback) { onGesture = std::move(callback); }
    // Deletes the recognisers and leaves the touch notifier; the arcade controls call it when
    // they close (the destructor does it too).
    void shutdown();

    // Consumes every touch event.
    bool onTouchEvent(TouchEvent event) override;

    void onTap(GesturePoint point) override;
    bool onDragBegan(GesturePoint point) override;
    void onDragMoved(GesturePoint point) override;
    void onDragEnded(GesturePoint point) override;
    bool onHoldBegan(GesturePoint point) override;
    void onHoldReleased(GesturePoint point) override;

    const std::vector<TouchRecord>& getTouches() const { return touches; }
    float getSwipeThreshold() const { return swipeThreshold; }
    size_t getRecognizerCount() const { return recognizers.size(); }

    cocos2d::Rect hitRect;
    std::string mode;

private:
    bool isRunner() const { return mode == "runner"; }
    void report(int32_t code);

    float swipeThreshold = 2.0f;
    std::vector<TouchRecord> touches;
    GestureCallback onGesture;
    std::vector<std::unique_ptr<GestureRecognizer>> recognizers;
};
