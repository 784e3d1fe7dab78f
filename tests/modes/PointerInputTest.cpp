// The game modes' pointer gestures through their delegate calls: camera pans and pinches, tool
// strokes, taps, swipes and presses on entities, and the touch state that keeps them apart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ModeFixture.h"
#include "modes/GameModeCreate.h"
#include "modes/GameModePlay.h"
#include "render/KRVCamera.h"

using namespace modetest;

namespace {

// Drives the gesture calls directly, with real camera transforms and a tool journal in place of
// painting. Points are given in board units and turned into pixels, so the cases do not depend on
// the screen layout.
class PointerInputTest : public ModeFixture {
protected:
    void SetUp() override
    {
        ModeFixture::SetUp();
        ASSERT_TRUE(mode.createGameBoard(400, 300));
        KRVCamera* camera = mode.getCamera();
        camera->setZoom(2.0f);
        camera->setPosition(cocos2d::Vec2(0.0f, 0.0f));
        // Refreshed last, once the zoom and the position are both in place.
        camera->updateVisibleCells();
        // Drops whatever was recorded while the board was made, because the cases compare the
        // whole journal with exact lists.
        tools.journal.clear();
    }

    // The screen point over a board point.
    GesturePoint screenOf(float x, float y)
    {
        // Uses the camera as it is at the time of the call. A point worked out before a pan or
        // pinch no longer lies over the same cell afterwards.
        const cocos2d::Vec2 pixel = mode.getCamera()->worldToScreen(cocos2d::Vec2(x, y));
        return {pixel.x, pixel.y};
    }
    // The inverse of screenOf under the same camera state.
    cocos2d::Vec2 boardOf(GesturePoint point)
    {
        return mode.getCamera()->screenToWorld(cocos2d::Vec2(point.x, point.y));
    }

    GameModeCreate mode;
};

TEST_F(PointerInputTest, CameraGesturesNeedTheirInputUnlockedAndKeepTheTouchStateUntilTheyEnd)
{
    KRVCamera* camera = mode.getCamera();
    for (const char* input : {"Pan", "Zoom"}) {
        SCOPED_TRACE(input);
        const bool pan = std::string(input) == "Pan";
        // The two lambdas pick the began and ended calls that match the input, so pan and pinch go
        // through identical steps.
        auto began = [&] { return pan ? mode.onPanBegan() : mode.onPinchBegan(); };
        auto ended = [&] { pan ? mode.onPanEnded() : mode.onPinchEnded(); };

        mode.lock(input);
        const cocos2d::Vec2 before = camera->getPosition();
        EXPECT_FALSE(began());
        EXPECT_EQ(mode.getTouchState(), GameMode::TOUCH_IDLE);
        // Both handlers are called in each pass although just one input is locked. The open one
        // must stay still too, since its own began call was not made.
        mode.onPanMoved({100, 100}, {160, 130});
        mode.onPinchChanged({300, 300}, 1.5f);
        EXPECT_EQ(camera->getPosition(), before) << "a locked gesture moves nothing";

        mode.unlock(input);
        EXPECT_TRUE(began());
        EXPECT_EQ(mode.getTouchState(), GameMode::TOUCH_CAMERA);
        // A drag during a camera gesture does not reach the tool.
        EXPECT_TRUE(mode.onDragBegan({200, 200}));
        mode.onDragMoved({220, 200});
        mode.onDragEnded({240, 200});
        // onDragBegan answered true above, yet no stroke was journalled: the return value says the
        // touch was taken, not that the tool got it.
        EXPECT_TRUE(tools.journal.empty());
        ended();
        EXPECT_EQ(mode.getTouchState(), GameMode::TOUCH_IDLE);
    }
}

TEST_F(PointerInputTest, APanMovesTheBoardWithThePointer)
{
    const GesturePoint from{500, 300};
    const GesturePoint to{540, 320};
    // Read before the move, because the camera's transform changes with it. The board point that
    // was under `from` has to lie under `to` afterwards, a rule that holds at whatever zoom is
    // set.
    const cocos2d::Vec2 under = boardOf(from);
    ASSERT_TRUE(mode.onPanBegan());
    mode.onPanMoved(from, to);
    const cocos2d::Vec2 now = boardOf(to);
    EXPECT_NEAR(now.x, under.x, 1e-3);
    EXPECT_NEAR(now.y, under.y, 1e-3);
}

TEST_F(PointerInputTest, APinchKeepsTheBoardPointUnderItsCentre)
{
    // One scale above 1 and one below cover zooming in and out. The second pinch starts from the
    // zoom the first one left.
    for (const float scale : {1.4f, 0.8f}) {
        SCOPED_TRACE(scale);
        const GesturePoint centre{700, 250};
        const cocos2d::Vec2 before = boardOf(centre);
        const float zoomBefore = mode.getCamera()->getZoom();
        ASSERT_TRUE(mode.onPinchBegan());
        mode.onPinchChanged(centre, scale);
        mode.onPinchEnded();
        // Without this check a pinch that did nothing would pass, since an unmoved camera also
        // keeps the centre point in place.
        EXPECT_NE(mode.getCamera()->getZoom(), zoomBefore);
        const cocos2d::Vec2 after = boardOf(centre);
        EXPECT_NEAR(after.x, before.x, 1e-3);
        EXPECT_NEAR(after.y, before.y, 1e-3);
    }
}

TEST_F(PointerInputTest, ADragOnEmptyBoardIsOneToolStroke)
{
    EXPECT_TRUE(mode.onDragBegan(screenOf(20, 20)));
    EXPECT_EQ(mode.getTouchState(), GameMode::TOUCH_TOOL);
    mode.onDragMoved(screenOf(22, 21));
    EXPECT_EQ(mode.getLastPointerPosition(), screenOf(22, 21));
    // Taps, long touches, presses and camera gestures wait for the stroke to end.
    EXPECT_TRUE(mode.onPanBegan());
    // The pan's began call answers true but does not take over: the state still belongs to the
    // stroke.
    EXPECT_EQ(mode.getTouchState(), GameMode::TOUCH_TOOL);
    mode.onTap(screenOf(30, 30));
    mode.onPressBegan(screenOf(30, 30));
    mode.onDragEnded(screenOf(24, 22));
    // Exactly three entries. Had the tap at 30,30 got through, it would have added a began and
    // ended pair of its own.
    EXPECT_EQ(tools.journal, (std::vector<std::string>{"began", "moved", "ended"}));
    EXPECT_EQ(mode.getTouchState(), GameMode::TOUCH_IDLE);
}

TEST_F(PointerInputTest, TapsGoToTheEntityUnlessTheToolErases)
{
    Entity* target = placeEntity(*mode.getBoard(), 30, 30, 4, 4);
    EventProbe probe;
    target->addListener(&probe, entity_events::Tap);

    mode.onTap(screenOf(32, 32));
    EXPECT_EQ(probe.heard, (std::vector<std::string>{"Tap"}));
    EXPECT_TRUE(tools.journal.empty()) << "the entity took the tap";

    // A tap away from the entity becomes a stroke of one point: began and ended with no moved
    // between them.
    mode.onTap(screenOf(60, 10));
    EXPECT_EQ(tools.journal, (std::vector<std::string>{"began", "ended"})) << "a one-point stroke elsewhere";

    tools.journal.clear();
    // In erase mode the tool comes before the entity, so the same point that was a Tap above now
    // makes a stroke. The probe's count stays at 1 from the first tap.
    mode.getTool()->setEraseMode(true);
    mode.onTap(screenOf(32, 32));
    EXPECT_EQ(probe.heard.size(), 1u) << "an erasing tap never reaches the entity";
    EXPECT_EQ(tools.journal, (std::vector<std::string>{"began erasing", "ended erasing"}));
}

TEST_F(PointerInputTest, ASwipeStartingOnAnEntitySendsOneSwipeAndPaintsNothing)
{
    Entity* target = placeEntity(*mode.getBoard(), 30, 30, 4, 4);
    EventProbe probe;
    target->addListener(&probe, entity_events::Swipe);

    const GesturePoint start = screenOf(31.5f, 31.5f);
    const GesturePoint end = screenOf(50.0f, 40.0f);
    EXPECT_TRUE(mode.onDragBegan(start));
    // The start point decides: it lies on the entity, so the whole drag belongs to it. The move to
    // 40,35 leaves the entity without changing that, and the Swipe is sent when the drag ends.
    EXPECT_EQ(mode.getTouchState(), GameMode::TOUCH_ENTITY);
    EXPECT_EQ(mode.getSwipeTarget(), target);
    mode.onDragMoved(screenOf(40.0f, 35.0f));
    mode.onDragEnded(end);

    EXPECT_EQ(probe.heard, (std::vector<std::string>{"Swipe"}));
    // The event carries board coordinates, not pixels. The tolerance absorbs the rounding of the
    // way to the screen and back.
    EXPECT_NEAR(probe.lastSwipe.startX, boardOf(start).x, 1e-3);
    EXPECT_NEAR(probe.lastSwipe.startY, boardOf(start).y, 1e-3);
    EXPECT_NEAR(probe.lastSwipe.endX, boardOf(end).x, 1e-3);
    EXPECT_NEAR(probe.lastSwipe.endY, boardOf(end).y, 1e-3);
    EXPECT_TRUE(tools.journal.empty());
    EXPECT_EQ(mode.getTouchState(), GameMode::TOUCH_IDLE);
    EXPECT_EQ(mode.getSwipeTarget(), nullptr);

    // A drag that passes over the entity during a camera gesture picks it up.
    ASSERT_TRUE(mode.onPanBegan());
    // This drag begins on empty board, so there is no target yet. The move to 31,31 finds the
    // entity and switches the state from camera to entity, and the end sends the second Swipe.
    mode.onDragBegan(screenOf(10, 10));
    EXPECT_EQ(mode.getSwipeTarget(), nullptr);
    mode.onDragMoved(screenOf(31, 31));
    EXPECT_EQ(mode.getSwipeTarget(), target);
    EXPECT_EQ(mode.getTouchState(), GameMode::TOUCH_ENTITY);
    mode.onDragEnded(screenOf(31, 31));
    EXPECT_EQ(probe.heard.size(), 2u);
}

TEST_F(PointerInputTest, APressFollowsItsEntityAndEndsWhenTheEntityIsRemoved)
{
    Entity* target = placeEntity(*mode.getBoard(), 30, 30, 4, 4);
    EventProbe probe;
    target->addListener(&probe, entity_events::Press);

    mode.onPressBegan(screenOf(31, 31));
    mode.onPressHeld(screenOf(32, 31));
    mode.onPressEnded(screenOf(32, 32));
    // One phase for each call, in order: began gives Start, held gives Pressing, ended gives End.
    EXPECT_EQ(probe.phases, (std::vector<std::string>{"Start", "Pressing", "End"}));
    EXPECT_EQ(mode.getTouchState(), GameMode::TOUCH_IDLE);

    // Pressed again, then the entity goes: the mode lets go at once.
    probe.phases.clear();
    mode.onPressBegan(screenOf(31, 31));
    ASSERT_EQ(mode.getPressTarget(), target);
    EXPECT_EQ(mode.getTouchState(), GameMode::TOUCH_ENTITY);
    // The mode holds a plain pointer to the pressed entity, so it has to let go during the removal
    // itself and not at the next touch call.
    target->remove(StringHash("died"));
    EXPECT_EQ(mode.getPressTarget(), nullptr);
    EXPECT_EQ(mode.getTouchState(), GameMode::TOUCH_IDLE);
    // The finger may still be down after the removal. These late calls find no target, so the
    // phases stay at Start and no End is sent.
    mode.onPressHeld(screenOf(31, 31));
    mode.onPressEnded(screenOf(31, 31));
    EXPECT_EQ(probe.phases, (std::vector<std::string>{"Start"})) << "nothing after the removal";

    // An erasing tool never presses.
    Entity* other = placeEntity(*mode.getBoard(), 50, 30, 4, 4);
    EventProbe otherProbe;
    other->addListener(&otherProbe, entity_events::Press);
    // With an erasing tool the press is not even started: no phase reaches the entity and the
    // touch state stays idle.
    mode.getTool()->setEraseMode(true);
    mode.onPressBegan(screenOf(51, 31));
    EXPECT_TRUE(otherProbe.phases.empty());
    EXPECT_EQ(mode.getTouchState(), GameMode::TOUCH_IDLE);
}

TEST_F(PointerInputTest, ALongTouchGoesToTheEntityUnderThePoint)
{
    Entity* target = placeEntity(*mode.getBoard(), 30, 30, 4, 4);
    EventProbe probe;
    target->addListener(&probe, entity_events::LongTouch);
    mode.onLongTouch(screenOf(31, 31));
    // Empty board, so nothing is sent. Of the three calls only the first adds to the probe's list.
    mode.onLongTouch(screenOf(60, 50));
    // Outside the board the border particle answers; nothing breaks.
    mode.onLongTouch({-50.0f, -50.0f});
    EXPECT_EQ(probe.heard, (std::vector<std::string>{"LongTouch"}));
    // Unlike a press, a long touch is a single event with no end call, so it must not leave a
    // state behind.
    EXPECT_EQ(mode.getTouchState(), GameMode::TOUCH_IDLE);
}

} // namespace
