// The arcade button and the gesture layer under injected fingers: several touches at once go
// straight to the engine's dispatcher; the "runner" mode's recognisers get the touch
// notifier's events and their time from the layer's update.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GuiFixture.h"
#include "gui/widgets/KRVArcadeButton.h"
#include "gui/widgets/KRVArcadeGesture.h"

namespace {

using Code = KRVArcadeGesture::Code;

// Two separate routes feed these tests. Fingers made by down() go through the engine's event
// dispatcher, and notify() goes through the touch notifier. A test must use the route its widget
// mode listens to: the default gesture layer reports from the first, the "runner" mode from the
// second.
class ArcadeControlsTest : public guitest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        scene = cocos2d::Scene::create();
        runScene(scene);
    }

    void TearDown() override
    {
        // The touches come from plain new, so the fixture holds the reference that has to be given
        // up here. They must live this long because tests keep using a finger's pointer after it
        // has lifted.
        for (cocos2d::Touch* t : fingers) t->release();
        GuiFixture::TearDown();
    }

    // A new finger (touch id = number of fingers so far) put down at a design point (y up).
    cocos2d::Touch* down(cocos2d::Vec2 at)
    {
        auto* t = new cocos2d::Touch();
        // The y is flipped because a touch stores screen coordinates, counted from the top. The id
        // is the size of a list that does not shrink during a test, so a lifted finger's id is not
        // used again.
        t->setTouchInfo(int(fingers.size()), at.x, director->getWinSize().height - at.y);
        fingers.push_back(t);
        send(t, cocos2d::EventTouch::EventCode::BEGAN);
        return t;
    }
    void move(cocos2d::Touch* t, cocos2d::Vec2 at)
    {
        // Keeping the id and the same object makes this a further step of one touch. The engine
        // keeps the start point from the first call and moves the previous point along.
        t->setTouchInfo(t->getID(), at.x, director->getWinSize().height - at.y);
        send(t, cocos2d::EventTouch::EventCode::MOVED);
    }
    // The touch ends where it was last put, so a test that wants a release elsewhere has to move
    // first.
    void up(cocos2d::Touch* t) { send(t, cocos2d::EventTouch::EventCode::ENDED); }
    void send(cocos2d::Touch* t, cocos2d::EventTouch::EventCode code)
    {
        cocos2d::EventTouch event;
        event.setEventCode(code);
        // One touch per event keeps the order of fingers exact. Dispatch runs the listeners before
        // it returns, which is why tests can check the outcome on their next line.
        event.setTouches({t});
        director->getEventDispatcher()->dispatchEvent(&event);
    }

    // A button of a layout with its two looks and a nested child, its centre at `at`.
    KRVArcadeButton* makeButton(cocos2d::Vec2 at)
    {
        auto* templ = cocos2d::ui::Button::create("GameResources/GUI/Gameplay/Button.png",
                                                  "GameResources/GUI/Gameplay/ButtonPressed.png");
        templ->setName("Jump");
        templ->setPosition(at);
        auto* icon = cocos2d::Sprite::create("GameResources/GUI/Gameplay/IconLock.png");
        icon->setName("Icon");
        icon->setFlippedX(true);
        icon->setScale(0.5f, 0.75f);
        icon->setPosition(cocos2d::Vec2(21.0f, 21.0f));
        icon->addChild(cocos2d::Node::create());
        // The child is named after it is added. It is the icon's sole child at this point, so
        // front() is sure to be it.
        icon->getChildren().front()->setName("Glow");
        templ->addChild(icon);
        auto* pressed = cocos2d::Sprite::create("GameResources/GUI/Gameplay/IconLock.png");
        pressed->setName("IconPressed");
        pressed->setVisible(false);
        pressed->setColor(cocos2d::Color3B(200, 40, 40));
        templ->addChild(pressed);
        // Only the copy goes into the scene. The template stays outside it, so the presses a test
        // sees cannot come from the template.
        KRVArcadeButton* button = KRVArcadeButton::createFromWidget(templ);
        button->addTouchEventListener([this](cocos2d::Ref*, cocos2d::ui::Widget::TouchEventType type) {
            static const char* const names[] = {"began", "moved", "ended", "cancelled"};
            // The array follows the order of the engine's TouchEventType: 0 began, 1 moved, 2
            // ended, 3 cancelled. A wrong order here would silently rename events in the tests.
            buttonEvents.push_back(names[int(type)]);
        });
        scene->addChild(button);
        return button;
    }

    bool looksPressed(KRVArcadeButton* button) const
    {
        // The three signs have to agree: the highlight, the normal icon hidden and the pressed
        // icon shown. A button that changed just one of them does not count as pressed.
        return button->isHighlighted() && !button->getIcon()->isVisible() && button->getIconPressed()->isVisible();
    }

    KRVArcadeGesture* makeLayer(const std::string& mode = "")
    {
        KRVArcadeGesture* layer = KRVArcadeGesture::create(mode);
        // The codes are appended in order of arrival, with nothing dropped, so the tests compare
        // whole sequences, repeats included.
        layer->setOnGesture([this](KRVArcadeGesture*, int32_t code) { codes.push_back(code); });
        scene->addChild(layer);
        return layer;
    }

    // The touch notifier's side, as the mouse manager feeds it (design points, y up).
    void notify(uint8_t type, cocos2d::Vec2 at)
    {
        // The notifier takes design points with y up, so unlike down() and move() there is no flip
        // here.
        TouchEvent event(type, at.x, at.y);
        TouchNotifier::getInstance()->dispatch(event);
    }

    cocos2d::Scene* scene = nullptr;
    std::vector<cocos2d::Touch*> fingers;
    std::vector<std::string> buttonEvents;
    std::vector<int32_t> codes;
};

TEST_F(ArcadeControlsTest, TheButtonIsACopyOfItsTemplate)
{
    KRVArcadeButton* button = makeButton(cocos2d::Vec2(300.0f, 200.0f));
    const cocos2d::Size templateSize =
        cocos2d::ui::Button::create("GameResources/GUI/Gameplay/Button.png")->getContentSize();
    // Without this check two pictures that failed to load could both measure zero and the size
    // comparison would pass for nothing.
    ASSERT_GT(templateSize.height, 0.0f);
    EXPECT_EQ(button->getName(), "Jump");
    EXPECT_EQ(button->getOriginalPosition(), cocos2d::Vec2(300.0f, 200.0f));
    EXPECT_EQ(button->getContentSize(), templateSize);
    EXPECT_EQ(button->getNormalTextureName(), "GameResources/GUI/Gameplay/Button.png");
    EXPECT_FALSE(button->isSwallowTouches());
    auto* icon = dynamic_cast<cocos2d::Sprite*>(button->getIcon());
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->isFlippedX());
    EXPECT_FLOAT_EQ(icon->getScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(icon->getScaleY(), 0.75f);
    EXPECT_EQ(icon->getPosition(), cocos2d::Vec2(21.0f, 21.0f));
    ASSERT_NE(icon->getTexture(), nullptr);
    EXPECT_NE(icon->getChildByName("Glow"), nullptr) << "children of children are copied too";
    ASSERT_NE(button->getIconPressed(), nullptr);
    EXPECT_FALSE(button->getIconPressed()->isVisible());
    EXPECT_EQ(button->getIconPressed()->getColor(), cocos2d::Color3B(200, 40, 40));
}

TEST_F(ArcadeControlsTest, AFingerSlidingOntoTheButtonPressesItAndSlidingOffReleasesIt)
{
    KRVArcadeButton* button = makeButton(cocos2d::Vec2(300.0f, 200.0f));
    // This is 70 points left of the button's centre. The later moves go to 5 points left of it,
    // then to 80 points right of it.
    cocos2d::Touch* finger = down(cocos2d::Vec2(230.0f, 200.0f));
    EXPECT_FALSE(button->isHighlighted()) << "landing beside it does not press it";
    EXPECT_TRUE(buttonEvents.empty());
    move(finger, cocos2d::Vec2(295.0f, 202.0f));
    EXPECT_TRUE(looksPressed(button));
    EXPECT_EQ(button->getActiveTouch(), finger);
    move(finger, cocos2d::Vec2(380.0f, 202.0f));
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_TRUE(button->getIcon()->isVisible());
    EXPECT_FALSE(button->getIconPressed()->isVisible());
    up(finger);
    // The finger lifted outside after the button had already let it go, so the lift must not add a
    // second "ended".
    EXPECT_EQ(buttonEvents, (std::vector<std::string>{"began", "ended"})) << "sliding off is a release";

    // The same finger can press it again by sliding back before it lifts.
    buttonEvents.clear();
    // The path starts 60 points above the centre, enters at y 205 (began), leaves at 300 (ended),
    // enters again at 198 (began) and lifts there (ended).
    cocos2d::Touch* again = down(cocos2d::Vec2(300.0f, 260.0f));
    move(again, cocos2d::Vec2(300.0f, 205.0f));
    move(again, cocos2d::Vec2(300.0f, 300.0f));
    move(again, cocos2d::Vec2(300.0f, 198.0f));
    EXPECT_TRUE(looksPressed(button));
    up(again);
    EXPECT_EQ(buttonEvents, (std::vector<std::string>{"began", "ended", "began", "ended"}));
}

TEST_F(ArcadeControlsTest, ASecondFingerOnAPressedButtonChangesNothing)
{
    KRVArcadeButton* button = makeButton(cocos2d::Vec2(300.0f, 200.0f));
    cocos2d::Touch* first = down(cocos2d::Vec2(300.0f, 200.0f));
    ASSERT_TRUE(looksPressed(button));
    cocos2d::Touch* second = down(cocos2d::Vec2(305.0f, 195.0f));
    // The second finger lands on the button, leaves it and comes back. For the first finger such a
    // path would give a release and a new press, so a button that followed both would show extra
    // events.
    move(second, cocos2d::Vec2(420.0f, 195.0f));
    move(second, cocos2d::Vec2(302.0f, 199.0f));
    up(second);
    EXPECT_TRUE(looksPressed(button));
    EXPECT_EQ(button->getActiveTouch(), first);
    EXPECT_EQ(buttonEvents, (std::vector<std::string>{"began"}));
    up(first);
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_EQ(buttonEvents, (std::vector<std::string>{"began", "ended"}));

    // A hidden button takes no finger at all.
    button->setVisible(false);
    cocos2d::Touch* third = down(cocos2d::Vec2(300.0f, 200.0f));
    EXPECT_EQ(button->getActiveTouch(), nullptr);
    up(third);
}

TEST_F(ArcadeControlsTest, ALeverStopsOneContentHeightUpAndReturnsWhenReleased)
{
    KRVArcadeButton* button = makeButton(cocos2d::Vec2(300.0f, 200.0f));
    button->draggable = true;
    cocos2d::Touch* finger = down(cocos2d::Vec2(300.0f, 200.0f));
    move(finger, cocos2d::Vec2(310.0f, 220.0f));
    // The finger rose 20 points and went 10 sideways; the button's y goes from 200 to 220 and its
    // x stays 300.
    EXPECT_EQ(button->getPosition(), cocos2d::Vec2(300.0f, 220.0f)) << "it follows the finger up, not sideways";
    const float height = button->getContentSize().height;
    // A button 20 points high or less would already be at its limit after the first move, and the
    // check of the plain 20-point rise would prove nothing.
    ASSERT_GT(height, 20.0f);
    move(finger, cocos2d::Vec2(300.0f, 500.0f));
    EXPECT_EQ(button->getPosition(), cocos2d::Vec2(300.0f, 200.0f + height)) << "one content height at most";
    // The limit works both ways from the original position: 190 points down is also cut to one
    // content height.
    move(finger, cocos2d::Vec2(300.0f, 10.0f));
    EXPECT_EQ(button->getPosition(), cocos2d::Vec2(300.0f, 200.0f - height));
    EXPECT_TRUE(looksPressed(button)) << "a lever is not released by leaving its bounds";
    up(finger);
    EXPECT_EQ(button->getPosition(), cocos2d::Vec2(300.0f, 200.0f));
    EXPECT_EQ(buttonEvents.front(), "began");
    // Just the first, second and last events are checked, so the number of "moved" reports in
    // between is left open.
    EXPECT_EQ(buttonEvents[1], "moved");
    EXPECT_EQ(buttonEvents.back(), "ended");
}

TEST_F(ArcadeControlsTest, AButtonWithAHitRectangleAnswersForThatRectangle)
{
    KRVArcadeButton* button = makeButton(cocos2d::Vec2(300.0f, 200.0f));
    // The rectangle covers x 250 to 450 and y 100 to 150. The button's centre at y 200 lies above
    // it, while (420, 120) lies inside it and well away from the picture.
    button->hitRect = cocos2d::Rect(250.0f, 100.0f, 200.0f, 50.0f);
    cocos2d::Touch* onPicture = down(cocos2d::Vec2(300.0f, 200.0f));
    EXPECT_FALSE(button->isHighlighted()) << "its own bounds no longer count";
    up(onPicture);
    cocos2d::Touch* inRect = down(cocos2d::Vec2(420.0f, 120.0f));
    EXPECT_TRUE(looksPressed(button));
    up(inRect);
}

// A tap and flicks in four directions on the default layer: what each reports.
struct StrokeCase {
    const char* name;
    cocos2d::Vec2 step; // per move, three moves
    // The complete sequence expected for the stroke, from finger down to finger up.
    std::vector<int32_t> codes;
};

TEST_F(ArcadeControlsTest, TapsReportAReleaseThenATapAndFlicksASwipeThenARelease)
{
    makeLayer();
    // A flick reports its direction once per move, so three moves give three swipes, then a
    // release and no tap. The larger part of the step decides: (30, 4) is right and (3, 25) is up.
    const StrokeCase cases[] = {
        {"tap (moves of 2 points at most)", cocos2d::Vec2(2.0f, -1.5f), {Code::Release, Code::Tap}},
        {"right", cocos2d::Vec2(30.0f, 4.0f), {Code::SwipeRight, Code::SwipeRight, Code::SwipeRight, Code::Release}},
        {"left", cocos2d::Vec2(-30.0f, 4.0f), {Code::SwipeLeft, Code::SwipeLeft, Code::SwipeLeft, Code::Release}},
        {"up", cocos2d::Vec2(3.0f, 25.0f), {Code::SwipeUp, Code::SwipeUp, Code::SwipeUp, Code::Release}},
        {"down", cocos2d::Vec2(3.0f, -25.0f), {Code::SwipeDown, Code::SwipeDown, Code::SwipeDown, Code::Release}},
    };
    // The strokes share one layer, so a record left behind by one stroke would show up as wrong
    // codes in the next.
    for (const StrokeCase& c : cases) {
        SCOPED_TRACE(c.name);
        codes.clear();
        cocos2d::Vec2 at(500.0f, 300.0f);
        cocos2d::Touch* finger = down(at);
        for (int i = 0; i < 3; ++i) {
            at += c.step;
            move(finger, at);
        }
        up(finger);
        EXPECT_EQ(codes, c.codes);
    }
}

TEST_F(ArcadeControlsTest, AFifthTouchFirstReleasesTheFourHeldRecords)
{
    KRVArcadeGesture* layer = makeLayer();
    std::vector<cocos2d::Touch*> held;
    for (int i = 0; i < 4; ++i) held.push_back(down(cocos2d::Vec2(100.0f + 50.0f * float(i), 300.0f)));
    EXPECT_TRUE(codes.empty());
    EXPECT_EQ(layer->getTouches().size(), 4u);
    cocos2d::Touch* fifth = down(cocos2d::Vec2(400.0f, 300.0f));
    // The parentheses make a vector of four Release codes. No Tap follows them, unlike a normal
    // lift without movement, because these fingers did not lift.
    EXPECT_EQ(codes, (std::vector<int32_t>(4, Code::Release)));
    ASSERT_EQ(layer->getTouches().size(), 1u);
    EXPECT_EQ(layer->getTouches().front().touch, fifth);
    codes.clear();
    up(held.front());
    EXPECT_TRUE(codes.empty()) << "a dropped record reports nothing more";
    up(fifth);
    EXPECT_EQ(codes, (std::vector<int32_t>{Code::Release, Code::Tap}));
}

TEST_F(ArcadeControlsTest, TheLayerTakesOnlyTouchesInItsAreaAndConsumesTheNotifiersEvents)
{
    KRVArcadeGesture* layer = makeLayer();
    layer->hitRect = cocos2d::Rect(0.0f, 0.0f, 300.0f, 300.0f);
    cocos2d::Touch* outside = down(cocos2d::Vec2(500.0f, 100.0f));
    up(outside);
    EXPECT_TRUE(codes.empty());
    cocos2d::Touch* inside = down(cocos2d::Vec2(100.0f, 100.0f));
    up(inside);
    EXPECT_EQ(codes, (std::vector<int32_t>{Code::Release, Code::Tap}));

    // Listeners after it on the touch notifier (the game mode) never see a touch begin.
    struct Below : TouchListener {
        std::vector<uint8_t> types;
        bool onTouchEvent(TouchEvent event) override
        {
            // It records what reaches it and returns false, so it does not take the event itself.
            types.push_back(event.getType());
            return false;
        }
    } below;
    // The listener has to come after the layer in the notifier's order; ahead of it, it would
    // record the unchanged Began and Ended.
    TouchNotifier::getInstance()->registerListener(&below, 50);
    notify(TouchEvent::Began, cocos2d::Vec2(100.0f, 100.0f));
    notify(TouchEvent::Ended, cocos2d::Vec2(100.0f, 100.0f));
    EXPECT_EQ(below.types, (std::vector<uint8_t>{TouchEvent::Cancelled, TouchEvent::Cancelled}));
    layer->shutdown();
    notify(TouchEvent::Began, cocos2d::Vec2(100.0f, 100.0f));
    EXPECT_EQ(below.types.back(), TouchEvent::Began) << "after shutdown the layer is gone from the notifier";
    // The listener is a local object, so it has to leave the notifier before the test returns, or
    // the notifier would keep a dangling pointer.
    TouchNotifier::getInstance()->unregisterListener(&below);
}

TEST_F(ArcadeControlsTest, TheRunnerModeReportsEverySwipeTapsAndHolds)
{
    KRVArcadeGesture* layer = makeLayer("runner");
    EXPECT_EQ(layer->getRecognizerCount(), 3u);
    EXPECT_FLOAT_EQ(layer->getSwipeThreshold(), 20.0f);

    // A swipe: the finger leaves at once (no hold), the drag arms after 0.05 s and begins 32
    // points from the start.
    auto swipe = [&](cocos2d::Vec2 from, cocos2d::Vec2 to) {
        notify(TouchEvent::Began, from);
        // A tenth of the way is about 6 points for both swipes below, enough to rule out a hold.
        // The pause of 0.1 s then arms the drag, and the jump to the end covers about 60 points,
        // past the 32 it needs.
        notify(TouchEvent::Moved, from + (to - from) * 0.1f);
        layer->update(0.1f);
        notify(TouchEvent::Moved, to);
        notify(TouchEvent::Ended, to);
    };
    swipe(cocos2d::Vec2(300.0f, 300.0f), cocos2d::Vec2(360.0f, 305.0f));
    // One swipe code per stroke here, however the finger moves on, while the default layer repeats
    // the code for its moves.
    EXPECT_EQ(codes, (std::vector<int32_t>{Code::SwipeRight, Code::Release}));
    codes.clear();
    swipe(cocos2d::Vec2(300.0f, 300.0f), cocos2d::Vec2(298.0f, 240.0f));
    EXPECT_EQ(codes, (std::vector<int32_t>{Code::SwipeDown, Code::Release})) << "the second swipe is reported too";

    // A quick touch that stays put is a tap.
    codes.clear();
    notify(TouchEvent::Began, cocos2d::Vec2(200.0f, 200.0f));
    // At 0.02 s the hold time of 0.05 s has not passed, so the touch is still open to being a tap.
    // The result is a lone Tap, without the Release the default layer puts before it.
    layer->update(0.02f);
    notify(TouchEvent::Ended, cocos2d::Vec2(200.0f, 200.0f));
    EXPECT_EQ(codes, (std::vector<int32_t>{Code::Tap}));

    // Held still past 0.05 s it is a hold, released when it lifts; a drag meanwhile swipes nothing.
    codes.clear();
    notify(TouchEvent::Began, cocos2d::Vec2(200.0f, 200.0f));
    layer->update(0.3f);
    EXPECT_EQ(codes, (std::vector<int32_t>{Code::HoldBegan}));
    EXPECT_TRUE(layer->getTouches().front().held);
    // The 80 points would be plenty for a swipe. Since the hold has already begun, the move must
    // add no code.
    notify(TouchEvent::Moved, cocos2d::Vec2(280.0f, 200.0f));
    notify(TouchEvent::Ended, cocos2d::Vec2(280.0f, 200.0f));
    EXPECT_EQ(codes, (std::vector<int32_t>{Code::HoldBegan, Code::Release}));
    // The record is still in the list after the lift with its held flag cleared; front() depends
    // on that.
    EXPECT_FALSE(layer->getTouches().front().held);
    layer->shutdown();
    EXPECT_EQ(layer->getRecognizerCount(), 0u);
}

} // namespace
