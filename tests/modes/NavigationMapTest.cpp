// The mini-map's touch handling: the board picture inside its area and the camera moves.
#include <gtest/gtest.h>

#include "ModeFixture.h"
#include "modes/GameModeCreate.h"
#include "modes/NavigationMap.h"
#include "render/KRVCamera.h"

using namespace modetest;

namespace {

class NavigationMapTest : public ModeFixture {
protected:
    NavigationMap& mapFor(int w, int h)
    {
        EXPECT_TRUE(mode.createGameBoard(w, h));
        NavigationMap& map = *mode.getNavigationMap();
        map.centerX = 1000.0f;
        map.centerY = 500.0f;
        map.areaWidth = 200.0f;
        map.areaHeight = 100.0f;
        return map;
    }
    static TouchEvent touch(uint8_t type, float x, float y, uint8_t id = 0)
    {
        TouchEvent event(type, x, y);
        event.touchId = id;
        return event;
    }

    GameModeCreate mode;
};

TEST_F(NavigationMapTest, TheBoardPictureKeepsTheBoardsShapeInsideTheArea)
{
    struct Case {
        int w, h;
        float areaWidth, areaHeight;
        float horizontal, vertical;
    };
    const Case cases[] = {
        {300, 300, 100.0f, 100.0f, 0.0f, 0.0f}, // square in square: the whole area
        {400, 200, 288.0f, 162.0f, 0.0f, 9.0f}, // 2:1 in the game's 16:9 area: bands above and below
        {200, 400, 162.0f, 288.0f, 9.0f, 0.0f}, // and the other way round
        {400, 200, 200.0f, 100.0f, 0.0f, 0.0f}, // 2:1 in 2:1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        NavigationMap& map = mapFor(c.w, c.h);
        map.areaWidth = c.areaWidth;
        map.areaHeight = c.areaHeight;
        EXPECT_NEAR(map.getHorizontalMargin(), c.horizontal, 1e-3);
        EXPECT_NEAR(map.getVerticalMargin(), c.vertical, 1e-3);
        const NavigationMap::Picture picture = map.getPicture();
        EXPECT_NEAR(picture.left, 1000.0f - c.areaWidth * 0.5f + c.horizontal, 1e-3);
        EXPECT_NEAR(picture.bottom, 500.0f - c.areaHeight * 0.5f + c.vertical, 1e-3);
        EXPECT_NEAR(picture.width, c.areaWidth - 2.0f * c.horizontal, 1e-3);
        EXPECT_NEAR(picture.height, c.areaHeight - 2.0f * c.vertical, 1e-3);
    }
}

TEST_F(NavigationMapTest, TouchesOnThePictureMoveTheCameraThere)
{
    NavigationMap& map = mapFor(800, 400);
    KRVCamera* camera = mode.getCamera();
    camera->setZoom(3.0f);

    // Outside the picture: not taken.
    EXPECT_FALSE(map.onTouchEvent(touch(TouchEvent::Began, 850.0f, 500.0f)));
    EXPECT_FALSE(map.isDragging());

    // The picture's centre is the board's centre.
    EXPECT_TRUE(map.onTouchEvent(touch(TouchEvent::Began, 1000.0f, 500.0f)));
    EXPECT_TRUE(map.isDragging());
    EXPECT_NEAR(camera->getPosition().x, 0.0f, 1e-3);
    EXPECT_NEAR(camera->getPosition().y, 0.0f, 1e-3);

    // Dragging right by a tenth of the picture moves a tenth of the board.
    EXPECT_TRUE(map.onTouchEvent(touch(TouchEvent::Moved, 1020.0f, 490.0f)));
    EXPECT_NEAR(camera->getPosition().x, 80.0f, 1e-3);
    EXPECT_NEAR(camera->getPosition().y, -40.0f, 1e-3);
    EXPECT_TRUE(map.onTouchEvent(touch(TouchEvent::Ended, 1020.0f, 490.0f)));
    EXPECT_FALSE(map.isDragging());
    EXPECT_FALSE(map.onTouchEvent(touch(TouchEvent::Moved, 1000.0f, 500.0f))) << "the drag is over";

    // A second finger while dragging ends the drag and is not taken.
    EXPECT_TRUE(map.onTouchEvent(touch(TouchEvent::Began, 1000.0f, 500.0f)));
    EXPECT_FALSE(map.onTouchEvent(touch(TouchEvent::Began, 1000.0f, 500.0f, 1)));
    EXPECT_FALSE(map.isDragging());
}

TEST_F(NavigationMapTest, EnablingRegistersTheMapFirst)
{
    NavigationMap& map = mapFor(100, 100);
    EXPECT_FALSE(TouchNotifier::getInstance()->isRegistered(&map));
    map.setEnabled(true);
    EXPECT_TRUE(TouchNotifier::getInstance()->isRegistered(&map));
    EXPECT_EQ(map.priority, 0);
    map.setEnabled(false);
    EXPECT_FALSE(TouchNotifier::getInstance()->isRegistered(&map));
    map.setEnabled(true);
    mode.relayout();
    EXPECT_TRUE(TouchNotifier::getInstance()->isRegistered(mode.getNavigationMap()));
}

} // namespace
