// The camera triggers on the editor's own camera over a board large enough to pan and zoom
// freely: 100 cells across at zoom 1.
#include <gtest/gtest.h>

#include <string>

#include "story/TriggerTestSupport.h"

namespace {

class TriggerCamera : public storytest::TriggerFixture {
protected:
    TriggerCamera()
    {
        boardWidth = 400;
        boardHeight = 300;
    }
    void SetUp() override
    {
        TriggerFixture::SetUp();
        camera().setZoom(1.0f);
        camera().setPosition(cocos2d::Vec2(0.0f, 0.0f));
        ASSERT_EQ(camera().getVisibleWidth(), 100.0f);
        ASSERT_EQ(camera().getCentre(), cocos2d::Vec2(200.0f, 150.0f));
    }
};

TEST_F(TriggerCamera, ZoomWidthsFinishAtTheirBoundary)
{
    const struct {
        const char* trigger;
        float zoom;
        bool finishes;
    } cases[] = {
        {"trigger/zoomedIn 100", 1.0f, true},   // exactly 100 cells across
        {"trigger/zoomedIn 100", 0.99f, false}, // 101 cells
        {"trigger/zoomedIn 100", 2.0f, true},    {"trigger/zoomedOut 100", 1.0f, true},
        {"trigger/zoomedOut 100", 1.01f, false}, {"trigger/zoomedOut 100", 0.5f, true},
        {"trigger/zoomedIn 10", 10.0f, true},    {"trigger/zoomedOut 400", 0.5f, false},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(std::string(item.trigger) + " at zoom " + std::to_string(item.zoom));
        camera().setZoom(item.zoom);
        wait(item.trigger);
        EXPECT_EQ(updatesUntilDone() != 0, item.finishes) << camera().getVisibleWidth() << " cells";
    }
}

TEST_F(TriggerCamera, PannedToMeasuresFromTheCameraCentreOnTheBoard)
{
    const struct {
        float x;
        float y;
        const char* trigger;
        bool finishes;
    } cases[] = {
        {0.0f, 0.0f, "trigger/pannedTo (200, 150) 0", true},
        {0.5f, 0.0f, "trigger/pannedTo (200, 150) 0", false},
        {0.5f, 0.0f, "trigger/pannedTo (200, 150) 0.5", true},
        {30.0f, 40.0f, "trigger/pannedTo (200, 150) 50", true},
        {30.0f, 40.0f, "trigger/pannedTo (200, 150) 49.9", false},
        {-100.0f, 0.0f, "trigger/pannedTo (100, 150) 0", true},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(std::string(item.trigger) + " from " + std::to_string(item.x) + "," + std::to_string(item.y));
        camera().setPosition(cocos2d::Vec2(item.x, item.y));
        ASSERT_EQ(camera().getPosition(), cocos2d::Vec2(item.x, item.y));
        wait(item.trigger);
        EXPECT_EQ(updatesUntilDone() != 0, item.finishes);
    }
}

TEST_F(TriggerCamera, PannedCountsSignedMovementFromItsStart)
{
    // The threshold is a board point taken to camera space: (205, 153) is (5, 3).
    const struct {
        const char* threshold;
        float dx;
        float dy;
        bool finishes;
    } cases[] = {
        {"(205, 153)", 5.0f, 3.0f, true},   {"(205, 153)", 4.9f, 3.0f, false},  {"(205, 153)", 5.0f, -3.0f, false},
        {"(205, 153)", 50.0f, 30.0f, true}, {"(195, 160)", -3.0f, 10.0f, true}, {"(195, 160)", -20.0f, 10.0f, false},
        {"(200, 150)", 0.0f, 0.0f, true},   {"(190, 140)", 0.0f, 0.0f, true},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(std::string(item.threshold) + " moved " + std::to_string(item.dx) + "," + std::to_string(item.dy));
        camera().setPosition(cocos2d::Vec2(10.0f, 10.0f));
        wait(std::string("trigger/panned ") + item.threshold);
        update();
        camera().setPosition(cocos2d::Vec2(10.0f + item.dx, 10.0f + item.dy));
        update();
        EXPECT_EQ(done(), item.finishes);
    }

    // A threshold of zero or below on both axes is met on the first tick, without movement.
    wait("trigger/panned (190, 140)");
    EXPECT_EQ(updatesUntilDone(), 1);

    // Its start is where the camera is when it becomes the current command.
    camera().setPosition(cocos2d::Vec2(0.0f, 0.0f));
    wait("test/hold \"h\"\n trigger/panned (205, 150)");
    update();
    camera().setPosition(cocos2d::Vec2(50.0f, 0.0f));
    block("setup").jumpForward(1);
    EXPECT_EQ(updatesUntilDone(), 0);
    camera().setPosition(cocos2d::Vec2(55.0f, 0.0f));
    EXPECT_EQ(updatesUntilDone(), 1);
}

TEST_F(TriggerCamera, ZoomedComparesWithTheZoomWhenTheScriptWasRead)
{
    wait("trigger/zoomed");
    EXPECT_EQ(updatesUntilDone(), 0);
    camera().setZoom(1.5f);
    EXPECT_EQ(updatesUntilDone(), 1);

    // Changed by the level's own camera setting after the script was read: the first tick.
    camera().setZoom(1.0f);
    wait("trigger/zoomed");
    camera().setZoom(2.0f);
    EXPECT_EQ(updatesUntilDone(), 1);

    // A later start keeps the zoom read with the script.
    camera().setZoom(1.0f);
    wait("test/hold \"h\"\n trigger/zoomed");
    camera().setZoom(3.0f);
    update();
    block("setup").jumpForward(1);
    EXPECT_EQ(updatesUntilDone(), 1);
}

TEST_F(TriggerCamera, CameraWaitNeedsARunningAnimation)
{
    wait("trigger/cameraWait");
    camera().setPosition(cocos2d::Vec2(20.0f, 0.0f));
    camera().setZoom(2.0f);
    EXPECT_EQ(updatesUntilDone(), 0) << "moves without an animation";
    camera().panTo(cocos2d::Vec2(0.0f, 0.0f), 1.0f);
    EXPECT_EQ(updatesUntilDone(), 1);

    wait("trigger/cameraWait");
    camera().zoomTo(1.0f, 0.5f);
    EXPECT_EQ(updatesUntilDone(), 1);
}

} // namespace
