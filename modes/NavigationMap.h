#pragma once

#include "foundation/input/TouchNotifier.h"

class GameMode;

// The touch handling of the mini-map a game mode shows in the corner of the view: touching or
// dragging inside the picture of the board moves the camera there. The mode sets the area (its
// centre and size in screen pixels); the board picture inside it keeps the board's aspect
// ratio. While enabled the map listens first (priority 0) to the pointer.
class NavigationMap : public TouchListener {
public:
    // A rectangle in screen pixels.
    struct Picture {
        float left = 0.0f;
        float bottom = 0.0f;
        float width = 0.0f;
        float height = 0.0f;
    };

    explicit NavigationMap(GameMode& owner) : owner(owner) {}
    ~NavigationMap() override;
    NavigationMap(const NavigationMap&) = delete;
    NavigationMap& operator=(const NavigationMap&) = delete;

    // Registers with the TouchNotifier at priority 0, or unregisters.
    void setEnabled(bool value);
    bool isEnabled() const { return enabled; }
    bool isDragging() const { return dragging; }

    // Consumes the touches that start on the board picture and the rest of their drag.
    bool onTouchEvent(TouchEvent event) override;

    // Where the board is drawn inside the area, and the margins around it.
    Picture getPicture() const;
    float getHorizontalMargin() const;
    float getVerticalMargin() const;
    // The camera looks at the board point under that screen point of the picture.
    void moveCamera(float x, float y);

    float centerX = 0.0f;
    float centerY = 0.0f;
    float areaWidth = 0.0f;
    float areaHeight = 0.0f;

private:
    // Board width and height in cells (1 x 1 without a board).
    void boardSize(float& width, float& height) const;

    GameMode& owner;
    bool dragging = false;
    bool enabled = false;
};
