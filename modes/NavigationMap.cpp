/*
 * Turns touches on a small picture of the board into camera positions. The picture is fitted into
 * the area around its centre with the board's proportions, and getPicture works it out afresh from
 * the margins at each use, so it follows a change of board. A drag has to begin inside the picture
 * with the first finger; moveCamera then maps each point to the board.
 */
#include "modes/NavigationMap.h"

#include "modes/GameMode.h"
#include "render/KRVCamera.h"
#include "world/GameBoard.h"

NavigationMap::~NavigationMap()
{
    // The notifier must not be left with a pointer to a destroyed map.
    TouchNotifier::getInstance()->unregisterListener(this);
}

void NavigationMap::setEnabled(bool value)
{
    if (value) {
        TouchNotifier::getInstance()->registerListener(this, 0);
    } else {
        TouchNotifier::getInstance()->unregisterListener(this);
    }
    enabled = value;
}

void NavigationMap::boardSize(float& width, float& height) const
{
    const GameBoard* board = owner.getBoard();
    // Without a board a 1 by 1 size stands in, which keeps the divisions in the margins valid.
    width = board != nullptr ? static_cast<float>(board->getWidth()) : 1.0f;
    height = board != nullptr ? static_cast<float>(board->getHeight()) : 1.0f;
}

float NavigationMap::getHorizontalMargin() const
{
    float width = 0.0f;
    float height = 0.0f;
    boardSize(width, height);
    // Space left at each side of a tall board. In a 200 by 200 area a 50 by 100 board is drawn 100
    // wide, so the margin is 50.
    return height < width ? 0.0f : (areaWidth - width / height * areaHeight) * 0.5f;
}

float NavigationMap::getVerticalMargin() const
{
    float width = 0.0f;
    float height = 0.0f;
    boardSize(width, height);
    return width < height ? 0.0f : (areaHeight - height / width * areaWidth) * 0.5f;
}

NavigationMap::Picture NavigationMap::getPicture() const
{
    Picture picture;
    picture.width = areaWidth - 2.0f * getHorizontalMargin();
    picture.height = areaHeight - 2.0f * getVerticalMargin();
    picture.left = centerX - picture.width * 0.5f;
    picture.bottom = centerY - picture.height * 0.5f;
    return picture;
}

bool NavigationMap::onTouchEvent(TouchEvent event)
{
    switch (event.getType()) {
    case TouchEvent::Began: {
        if (event.getTouchId() != 0) {
            // A further finger ends the drag; the first has to touch down again to resume.
            dragging = false;
            return false;
        }
        const Picture picture = getPicture();
        const bool inside = event.x >= picture.left && event.x <= picture.left + picture.width &&
                            event.y >= picture.bottom && event.y <= picture.bottom + picture.height;
        if (!inside) {
            return false;
        }
        dragging = true;
        moveCamera(event.x, event.y);
        return true;
    }
    case TouchEvent::Moved:
    case TouchEvent::Ended:
    case TouchEvent::Cancelled:
        // Only the start is tested against the picture, so a drag may leave it and goes on moving
        // the camera.
        if (!dragging) {
            return false;
        }
        moveCamera(event.x, event.y);
        if (event.getType() != TouchEvent::Moved) {
            dragging = false;
        }
        return true;
    default:
        return false;
    }
}

void NavigationMap::moveCamera(float x, float y)
{
    KRVCamera* camera = owner.getCamera();
    const Picture picture = getPicture();
    // An empty picture would mean a division by zero below.
    if (camera == nullptr || picture.width <= 0.0f || picture.height <= 0.0f) {
        return;
    }
    float width = 0.0f;
    float height = 0.0f;
    boardSize(width, height);
    // Positions count from the board's centre. With the picture's left at 20, its width 40 and a
    // board 100 wide, x 30 gives (0.25 - 0.5) * 100 = -25.
    camera->setPosition(cocos2d::Vec2(((x - picture.left) / picture.width - 0.5f) * width,
                                      ((y - picture.bottom) / picture.height - 0.5f) * height));
}
