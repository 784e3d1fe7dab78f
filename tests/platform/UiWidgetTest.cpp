/*
 * Drives cocos2d widgets with scripted mouse, key and character input and compares the events they
 * report with exact sequences. Input goes into the view, and each input helper then steps a frame,
 * so its effects can be checked as soon as it returns. Listeners append to vectors owned by the
 * fixture, mostly as enum numbers, which is why one test pins those numbers. The text field and
 * scroll view fixtures build on the base fixture and run its SetUp first, because their widget is
 * added to the running scene.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cocos2d.h"
#include "support/EngineFixture.h"

using namespace cocos2d;
using TouchType = ui::Widget::TouchEventType;

namespace {

// A running scene; touches are scripted in scene coordinates (the view is 1152 x 648, 1:1).
class UiWidgets : public testsupport::EngineFixture {
protected:
    void SetUp() override
    {
        // The engine fixture comes first, since the scene is created and run on what it prepares.
        EngineFixture::SetUp();
        scene = Scene::create();
        runScene(scene);
    }
    // Injected input is handled by the next frame.
    void press(float x, float y)
    {
        // Injected positions have y growing downwards while scene y grows upwards, hence the flip:
        // scene y 205 is sent as 443.
        view->injectMouseButton(0, true, x, 648 - y);
        step();
    }
    void moveTo(float x, float y)
    {
        view->injectCursorMove(x, 648 - y);
        step();
    }
    void release(float x, float y)
    {
        view->injectMouseButton(0, false, x, 648 - y);
        step();
    }
    // Sends one edge of a key stroke, so a full stroke takes two calls, with pressed true and then
    // false.
    void key(EventKeyboard::KeyCode code, bool pressed)
    {
        view->injectKey(code, pressed);
        step();
    }
    // Text arrives as Unicode code points, apart from key events; Backspace therefore goes through
    // key() instead.
    void typeChar(unsigned int codePoint)
    {
        view->injectChar(codePoint);
        step();
    }
    // Spans two frames with no cursor move between them, which is why a tap yields no MOVED event.
    void tap(float x, float y)
    {
        press(x, y);
        release(x, y);
    }

    // A 100 x 40 button centred on (x, y), recording its events.
    ui::Button* addButton(Node* parent, float x, float y, const std::string& name = "Button")
    {
        auto* button = ui::Button::create();
        // Must be off before the size is set; while it is on, a widget takes its size from its
        // content and ignores the one given.
        button->ignoreContentAdaptWithSize(false);
        button->setContentSize(Size(100, 40));
        button->setPosition(Vec2(x, y));
        button->setName(name);
        // The name is captured by value because the parameter may refer to a temporary that is
        // gone when the listener runs. The captured this requires the fixture to outlive the
        // button's events.
        button->addTouchEventListener([this, name](Ref*, TouchType type) {
            events.push_back(name + ":" + std::to_string(static_cast<int>(type)));
        });
        // Recorded under its own label, so the sequences also show that the click follows ENDED.
        button->addClickEventListener([this, name](Ref*) { events.push_back(name + ":click"); });
        parent->addChild(button);
        return button;
    }

    Scene* scene = nullptr;
    std::vector<std::string> events;
};

TEST_F(UiWidgets, EventNumbersKeepTheirValues)
{
    // The recorded sequences depend on these values: "Button:2" means ENDED, and a check box's {0,
    // 1} means selected, then unselected.
    EXPECT_EQ(static_cast<int>(TouchType::BEGAN), 0);
    EXPECT_EQ(static_cast<int>(TouchType::MOVED), 1);
    EXPECT_EQ(static_cast<int>(TouchType::ENDED), 2);
    EXPECT_EQ(static_cast<int>(TouchType::CANCELED), 3);
    EXPECT_EQ(static_cast<int>(ui::CheckBox::EventType::SELECTED), 0);
    EXPECT_EQ(static_cast<int>(ui::CheckBox::EventType::UNSELECTED), 1);
    EXPECT_EQ(static_cast<int>(ui::TextField::EventType::ATTACH_WITH_IME), 0);
    EXPECT_EQ(static_cast<int>(ui::TextField::EventType::DETACH_WITH_IME), 1);
    EXPECT_EQ(static_cast<int>(ui::TextField::EventType::INSERT_TEXT), 2);
    EXPECT_EQ(static_cast<int>(ui::TextField::EventType::DELETE_BACKWARD), 3);
    EXPECT_EQ(static_cast<int>(ui::ScrollView::EventType::SCROLL_TO_RIGHT), 3);
    EXPECT_EQ(static_cast<int>(ui::ScrollView::EventType::SCROLLING_BEGAN), 10);
    EXPECT_EQ(static_cast<int>(ui::Slider::EventType::ON_PERCENTAGE_CHANGED), 0);
    EXPECT_EQ(static_cast<int>(ui::TextureResType::PLIST), 1);
}

TEST_F(UiWidgets, WidgetKindsDeriveAsGameCodeCastsThem)
{
    // Held as Node pointers so that dynamic_cast examines the real type at run time.
    Node* text = ui::Text::create();
    Node* checkBox = ui::CheckBox::create();
    Node* scroll = ui::ScrollView::create();
    EXPECT_NE(dynamic_cast<ui::Widget*>(text), nullptr);
    // A Text is a widget but not a Label, so code that looks for one kind does not find the other.
    EXPECT_EQ(dynamic_cast<Label*>(text), nullptr);
    EXPECT_EQ(dynamic_cast<ui::Button*>(checkBox), nullptr);
    EXPECT_NE(dynamic_cast<ui::Layout*>(scroll), nullptr);
}

TEST_F(UiWidgets, TapFiresBeganThenEndedOnceAndClick)
{
    auto* button = addButton(scene, 200, 200);
    tap(210, 205);
    EXPECT_EQ(events, (std::vector<std::string>{"Button:0", "Button:2", "Button:click"}));
    EXPECT_FALSE(button->isHighlighted());
}

TEST_F(UiWidgets, ReleaseOutsideCancelsAndComingBackEnds)
{
    auto* button = addButton(scene, 200, 200);
    press(200, 200);
    EXPECT_TRUE(button->isHighlighted());
    // Leaving the button drops the highlight but reports MOVED, not CANCELED; the press stays
    // tracked and the release point decides how it ends.
    moveTo(400, 400);
    EXPECT_FALSE(button->isHighlighted());
    release(400, 400);
    EXPECT_EQ(events, (std::vector<std::string>{"Button:0", "Button:1", "Button:3"}));

    events.clear();
    press(200, 200);
    moveTo(400, 400);
    // Back inside the button, so the release counts as ENDED with a click, after a second MOVED
    // for the return.
    moveTo(205, 195);
    release(205, 195);
    EXPECT_EQ(events, (std::vector<std::string>{"Button:0", "Button:1", "Button:1", "Button:2", "Button:click"}));
}

TEST_F(UiWidgets, HiddenOrDisabledWidgetsAndAncestorsTakeNoTouch)
{
    auto* parent = Node::create();
    scene->addChild(parent);
    // The parent is a plain Node, not a widget, so hiding it checks that visibility is looked up
    // through ordinary ancestors too.
    auto* button = addButton(parent, 200, 200);
    struct Case {
        const char* what;
        std::function<void(bool)> set;
    };
    std::vector<Case> cases = {
        {"hidden", [&](bool on) { button->setVisible(!on); }},
        {"hidden parent", [&](bool on) { parent->setVisible(!on); }},
        {"disabled", [&](bool on) { button->setEnabled(!on); }},
        {"touch off", [&](bool on) { button->setTouchEnabled(!on); }},
    };
    for (auto& c : cases) {
        events.clear();
        c.set(true);
        tap(200, 200);
        EXPECT_TRUE(events.empty()) << c.what;
        // Undoing the switch and tapping again shows that the switch alone blocked the touch; the
        // three entries are BEGAN, ENDED and click.
        c.set(false);
        tap(200, 200);
        EXPECT_EQ(events.size(), 3u) << c.what << " restored";
    }
}

TEST_F(UiWidgets, WidgetsSwallowUnlessToldOtherwise)
{
    int below = 0;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch*, Event*) {
        ++below;
        // Declines the touch, so the listener just counts the beginnings that get past the button.
        return false;
    };
    auto* under = Node::create();
    // A lower z-order puts the node beneath the button, and scene graph priority offers touches to
    // the topmost node first.
    scene->addChild(under, -1);
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, under);
    auto* button = addButton(scene, 200, 200);

    tap(200, 200);
    EXPECT_EQ(below, 0);
    button->setSwallowTouches(false);
    tap(200, 200);
    EXPECT_EQ(below, 1);
    // Two taps give three entries each: letting touches through does not change what the button
    // itself reports.
    EXPECT_EQ(events.size(), 6u);
}

TEST_F(UiWidgets, HitCountsOnlyInsideClippingAncestors)
{
    auto* clip = ui::Layout::create();
    clip->setContentSize(Size(100, 100));
    clip->setPosition(Vec2(100, 100)); // covers 100..200
    clip->setClippingEnabled(true);
    scene->addChild(clip);
    addButton(clip, 100, 50); // local; world 150..250 x 130..170
    tap(230, 150);            // on the button, outside the clip
    EXPECT_TRUE(events.empty());
    // Inside both the clip (x 100..200) and the button (x 150..250), so the touch counts.
    tap(160, 150);
    EXPECT_EQ(events.size(), 3u);
    clip->setClippingEnabled(false);
    tap(230, 150);
    EXPECT_EQ(events.size(), 6u);
}

TEST_F(UiWidgets, ListenerMayRemoveItsWidget)
{
    auto* button = addButton(scene, 200, 200);
    // Replaces the recording touch listener from addButton, so the click listener is the one that
    // still writes to events.
    button->addTouchEventListener([&](Ref*, TouchType type) {
        // The button leaves its parent in the middle of its own dispatch, and its click is still
        // expected afterwards, so the widget has to stay alive until the dispatch is over.
        if (type == TouchType::ENDED) button->removeFromParent();
    });
    tap(200, 200);
    EXPECT_EQ(scene->getChildrenCount(), 0);
    EXPECT_EQ(events, (std::vector<std::string>{"Button:click"}));
}

TEST_F(UiWidgets, FramesWithoutDrawingLeaveNoQueuedCommands)
{
    // Widgets draw through sprites; without drawing set up their commands must not outlive
    // the frame (a later drawing frame would run them after the widgets are gone).
    auto* button = addButton(scene, 200, 200);
    // A protected child is drawn with the widget but is kept apart from its ordinary children.
    button->addProtectedChild(Sprite::create());
    step(2);
    button->removeFromParent();
    EXPECT_EQ(director->getRenderer()->getPendingCommandCount(), 0u);
    EXPECT_EQ(director->getRenderer()->getQueuedCommandCount(), 0u);
}

TEST_F(UiWidgets, CheckBoxTogglesOnTapButNotOnSet)
{
    auto* box = ui::CheckBox::create();
    box->ignoreContentAdaptWithSize(false);
    box->setContentSize(Size(40, 40));
    box->setPosition(Vec2(300, 300));
    scene->addChild(box);
    std::vector<int> seen;
    box->addEventListener([&](Ref*, ui::CheckBox::EventType t) { seen.push_back(static_cast<int>(t)); });
    // Setting the state from code changes it silently; the listener reports taps alone.
    box->setSelected(true);
    box->setSelected(false);
    EXPECT_TRUE(seen.empty());
    tap(300, 300);
    EXPECT_TRUE(box->isSelected());
    tap(300, 300);
    EXPECT_FALSE(box->isSelected());
    press(300, 300);
    release(500, 500); // released outside: no toggle
    EXPECT_EQ(seen, (std::vector<int>{0, 1}));
}

TEST_F(UiWidgets, SliderFollowsTheDragAndReportsChanges)
{
    auto* slider = ui::Slider::create();
    slider->ignoreContentAdaptWithSize(false);
    slider->setContentSize(Size(200, 20));
    // With the anchor at the left end, a touch at x stands for (x - 100) / 200 of the range.
    slider->setAnchorPoint(Vec2(0, 0.5f));
    slider->setPosition(Vec2(100, 100)); // x 100..300
    scene->addChild(slider);
    std::vector<int> seen;
    slider->addEventListener(
        [&](Ref* sender, ui::Slider::EventType) { seen.push_back(static_cast<ui::Slider*>(sender)->getPercent()); });
    // The press itself already moves the slider: (150 - 100) / 200 gives 25, and the move to 250
    // gives 75.
    press(150, 100);
    moveTo(250, 100);
    moveTo(250, 100); // unchanged: no event
    moveTo(900, 100); // past the end: clamped
    release(900, 100);
    EXPECT_EQ(seen, (std::vector<int>{25, 75, 100}));

    seen.clear();
    slider->setPercent(140);
    EXPECT_EQ(slider->getPercent(), 100);
    slider->setPercent(-3);
    EXPECT_EQ(slider->getPercent(), 0);
    EXPECT_TRUE(seen.empty());
    // Reports the current percent on request, 0 after the clamped -3, although setPercent itself
    // stayed silent.
    slider->dispatchPercentChanged();
    EXPECT_EQ(seen, (std::vector<int>{0}));
}

TEST_F(UiWidgets, LoadingBarClampsItsPercent)
{
    auto* bar = ui::LoadingBar::create();
    // The bare pairs take their type from the first element, which names std::pair.
    for (auto [in, out] : {std::pair{50.0f, 50.0f}, {-10.0f, 0.0f}, {250.0f, 100.0f}}) {
        bar->setPercent(in);
        EXPECT_FLOAT_EQ(bar->getPercent(), out);
    }
}

class UiTextField : public UiWidgets {
protected:
    void SetUp() override
    {
        UiWidgets::SetUp();
        field = ui::TextField::create("Name", "", 20);
        field->ignoreContentAdaptWithSize(false);
        field->setContentSize(Size(300, 40));
        field->setPosition(Vec2(500, 300));
        // The cursor becomes part of the displayed text, as in "h|", but not of getString().
        field->setCursorEnabled(true);
        field->setCursorChar('|');
        scene->addChild(field);
        field->addEventListener([this](Ref*, ui::TextField::EventType t) { seen.push_back(static_cast<int>(t)); });
    }
    void type(const std::string& text)
    {
        // Sends one code point per byte, so it suits ASCII text; other characters go through
        // typeChar. The unsigned type keeps high bytes from turning negative.
        for (unsigned char c : text) typeChar(c);
    }
    ui::TextField* field = nullptr;
    std::vector<int> seen;
};

TEST_F(UiTextField, TapAttachesTypingInsertsBackspaceDeletes)
{
    EXPECT_EQ(field->getDisplayedText(), "Name");
    tap(500, 300);
    EXPECT_TRUE(field->isAttachedWithIME());
    type("hi");
    key(EventKeyboard::KeyCode::KEY_BACKSPACE, true);
    key(EventKeyboard::KeyCode::KEY_BACKSPACE, false);
    EXPECT_EQ(field->getString(), "h");
    EXPECT_EQ(field->getDisplayedText(), "h|");
    tap(500, 300); // already attached: no second attach event
    field->setDetachWithIME(true);
    field->detachWithIME();
    EXPECT_FALSE(field->isAttachedWithIME());
    type("x"); // detached: ignored
    EXPECT_EQ(field->getString(), "h");
    // Attach, two inserts, one delete and one detach. The second tap, the key's release and the
    // ignored "x" add nothing.
    EXPECT_EQ(seen, (std::vector<int>{0, 2, 2, 3, 1}));
}

TEST_F(UiTextField, MaxLengthCountsCharactersNotBytes)
{
    field->setMaxLengthEnabled(true);
    field->setMaxLength(3);
    field->attachWithIME();
    typeChar(0xE9);   // é, two bytes
    typeChar(0x20AC); // €, three bytes
    type("abc");
    // The literal is split because "a" is a hex digit and would otherwise be read as part of the
    // escape before it. With é and € counted as one character each, "a" fills the third place and
    // "bc" is dropped.
    EXPECT_EQ(field->getString(), "\xC3\xA9\xE2\x82\xAC"
                                  "a");
    EXPECT_EQ(field->getStringLength(), 3);
    // Each press removes a whole character, first "a" and then all three bytes of €; no key
    // release is needed in between.
    key(EventKeyboard::KeyCode::KEY_BACKSPACE, true);
    key(EventKeyboard::KeyCode::KEY_BACKSPACE, true);
    EXPECT_EQ(field->getString(), "\xC3\xA9");
    // The limit applies to text set from code as well as to typed text.
    field->setString("abcdef");
    EXPECT_EQ(field->getString(), "abc");
}

TEST_F(UiTextField, RemovingAnAttachedFieldDetachesIt)
{
    field->attachWithIME();
    field->removeFromParent();
    // A delegate left registered here would go on receiving typed text after its field was gone.
    EXPECT_FALSE(IMEDispatcher::sharedDispatcher()->isAnyDelegateAttachedWithIME());
    EXPECT_EQ(seen, (std::vector<int>{0, 1}));
}

class UiScrollView : public UiWidgets {
protected:
    void SetUp() override
    {
        UiWidgets::SetUp();
        scroll = ui::ScrollView::create();
        scroll->setContentSize(Size(300, 200));
        scroll->setPosition(Vec2(100, 100)); // view covers x 100..400, y 100..300
        // With 1000 of content in a view of 200, the container's y runs from 200 - 1000 = -800
        // (top shown) to 0 (bottom shown); the positions expected below follow from this.
        scroll->setInnerContainerSize(Size(300, 1000));
        // Drags end where the finger lets go; the flick has a test of its own.
        scroll->setInertiaScrollEnabled(false);
        scene->addChild(scroll);
        scroll->addEventListener([this](Ref*, ui::ScrollView::EventType t) {
            // These two kinds repeat as the content moves, so leaving them out keeps the expected
            // sequences independent of the number of frames.
            if (t != ui::ScrollView::EventType::CONTAINER_MOVED && t != ui::ScrollView::EventType::SCROLLING)
                scrollEvents.push_back(static_cast<int>(t));
        });
    }
    ui::ScrollView* scroll = nullptr;
    std::vector<int> scrollEvents;
};

TEST_F(UiScrollView, StartsAtTheTopAndScrollsToItsBottomOverTime)
{
    EXPECT_FLOAT_EQ(scroll->getInnerContainerPosition().y, -800.0f);
    scroll->scrollToBottom(1.0f, true);
    step(30);
    float halfway = scroll->getInnerContainerPosition().y;
    EXPECT_GT(halfway, -400.0f); // attenuated: more than half the way after half the time
    EXPECT_LT(halfway, 0.0f);
    // One frame more than the second half needs, so that the scroll is over despite rounding in
    // the frame times.
    step(31);
    EXPECT_FLOAT_EQ(scroll->getInnerContainerPosition().y, 0.0f);
    EXPECT_FALSE(scroll->isAutoScrolling());
    EXPECT_EQ(scrollEvents, (std::vector<int>{1, 12}));
}

TEST_F(UiScrollView, PercentsAndJumps)
{
    struct Case {
        float percent;
        float y;
    };
    // The position is -800 + 8 * percent, so 50 gives -400; 130 is held at 100 and gives 0.
    for (Case c : {Case{0, -800}, Case{50, -400}, Case{100, 0}, Case{130, 0}}) {
        scroll->jumpToPercentVertical(c.percent);
        EXPECT_FLOAT_EQ(scroll->getInnerContainerPosition().y, c.y) << c.percent;
    }
    scroll->jumpToTop();
    EXPECT_FLOAT_EQ(scroll->getInnerContainerPosition().y, -800.0f);
    // Positive y moves the content up, towards its bottom end: -800 + 20 = -780. Ten frames
    // outlast the 0.1 seconds.
    scroll->startAutoScrollBy(Vec2(0, 20), 0.1f, true);
    step(10);
    EXPECT_FLOAT_EQ(scroll->getInnerContainerPosition().y, -780.0f);
    scroll->startAutoScrollBy(Vec2(0, -500), 0.1f, true); // clamped at the top
    step(10);
    EXPECT_FLOAT_EQ(scroll->getInnerContainerPosition().y, -800.0f);
}

TEST_F(UiScrollView, ChildrenLiveInTheInnerContainer)
{
    auto* child = Node::create();
    child->setName("Item");
    scroll->addChild(child);
    // The scroll view hands children on to its inner container, yet lookup by name and the child
    // count still work on the scroll view itself.
    EXPECT_EQ(child->getParent(), scroll->getInnerContainer());
    EXPECT_EQ(scroll->getChildByName("Item"), child);
    EXPECT_EQ(scroll->getChildrenCount(), 1);
    scroll->removeAllChildren();
    EXPECT_EQ(scroll->getInnerContainer()->getChildrenCount(), 0);
}

TEST_F(UiScrollView, DraggingOverAButtonScrollsAndCancelsThePress)
{
    // The button sits at the top of the content, shown at the view's top.
    addButton(scroll, 150, 950); // world y = 100 - 800 + 950 = 250
    press(250, 250);
    moveTo(250, 256); // under the threshold: still a press
    moveTo(250, 290);
    moveTo(250, 300);
    release(250, 300);
    // The whole drag counts, including the first 6 points under the threshold: -800 + (300 - 250)
    // = -750.
    EXPECT_FLOAT_EQ(scroll->getInnerContainerPosition().y, -750.0f);
    EXPECT_EQ(events.front(), "Button:0");
    EXPECT_EQ(events.back(), "Button:3");
    EXPECT_EQ(std::count(events.begin(), events.end(), "Button:2"), 0);
    EXPECT_EQ(scrollEvents, (std::vector<int>{10, 11}));

    // A short tap still presses the button.
    events.clear();
    // The content has moved up by 50, so the button's centre is now at world y 300, on the view's
    // top edge.
    tap(250, 300);
    EXPECT_EQ(events, (std::vector<std::string>{"Button:0", "Button:2", "Button:click"}));
}

TEST_F(UiScrollView, ACellLettingTouchesThroughMovesTheContentOnce)
{
    addButton(scroll, 150, 950)->setSwallowTouches(false);
    press(250, 250);
    moveTo(250, 290);
    release(250, 290);
    // The touch can reach the scroll view both through the button and directly, yet the 40 points
    // count once: -760, not -720.
    EXPECT_FLOAT_EQ(scroll->getInnerContainerPosition().y, -760.0f);
    EXPECT_EQ(scrollEvents, (std::vector<int>{10, 11}));
}

TEST_F(UiScrollView, AFlickGlidesOnAndARestingReleaseStops)
{
    scroll->setInertiaScrollEnabled(true);
    press(250, 150);
    moveTo(250, 170);
    moveTo(250, 200);
    release(250, 200);
    // Taken after the release, so the comparison below measures the glide alone and not the drag.
    const float released = scroll->getInnerContainerPosition().y;
    step(60);
    const float glided = scroll->getInnerContainerPosition().y;
    EXPECT_GT(glided, released + 20.0f) << "the content goes on in the flick's direction";
    EXPECT_LE(glided, 0.0f) << "and stops at the end";
    EXPECT_FALSE(scroll->isAutoScrolling());

    // The finger rests before letting go: no glide.
    press(250, 150);
    moveTo(250, 200);
    // Idle frames while the button is held make the earlier movement too old to start a glide.
    step(12);
    release(250, 200);
    const float rested = scroll->getInnerContainerPosition().y;
    step(60);
    EXPECT_FLOAT_EQ(scroll->getInnerContainerPosition().y, rested);
    // Inertia off: none either.
    scroll->setInertiaScrollEnabled(false);
    press(250, 150);
    moveTo(250, 200);
    release(250, 200);
    const float plain = scroll->getInnerContainerPosition().y;
    step(60);
    EXPECT_FLOAT_EQ(scroll->getInnerContainerPosition().y, plain);
}

TEST_F(UiScrollView, TheBarShowsTheVisibleShareWhereTheContentIs)
{
    Node* bar = nullptr;
    // The bar is not among the ordinary children, so it is searched for by name among the
    // protected ones.
    for (Node* child : scroll->getProtectedChildren())
        if (child->getName() == "ScrollBar") bar = child;
    ASSERT_NE(bar, nullptr);
    // The bar is brought up to date during a frame, so a step has to come between a change and its
    // check.
    auto draw = [this] { step(); };
    draw();
    ASSERT_TRUE(bar->isVisible());
    EXPECT_FLOAT_EQ(bar->getContentSize().height, 40.0f) << "200 of 1000 shown: a fifth of the view";
    // The thumb's lower edge is at 200 - 40 = 160 when the top is shown, and at 0 when the bottom
    // is.
    EXPECT_FLOAT_EQ(bar->getPositionY(), 160.0f) << "the top shown: the thumb at the top";
    EXPECT_GT(bar->getPositionX(), 290.0f) << "along the right edge";
    scroll->jumpToBottom();
    draw();
    EXPECT_FLOAT_EQ(bar->getPositionY(), 0.0f);
    scroll->setScrollBarEnabled(false);
    draw();
    EXPECT_FALSE(bar->isVisible());
    scroll->setScrollBarEnabled(true);
    scroll->setInnerContainerSize(Size(300, 200));
    draw();
    EXPECT_FALSE(bar->isVisible()) << "nothing to scroll";
    scroll->setDirection(ui::ScrollView::Direction::HORIZONTAL);
    scroll->setInnerContainerSize(Size(1200, 200));
    scroll->jumpToRight();
    draw();
    ASSERT_TRUE(bar->isVisible());
    // 300 of 1200 shown is a quarter of the view's width, 75, which puts the thumb's left edge at
    // 300 - 75 = 225.
    EXPECT_FLOAT_EQ(bar->getContentSize().width, 75.0f);
    EXPECT_FLOAT_EQ(bar->getPositionX(), 225.0f) << "the right end shown: the thumb at the right";
}

TEST_F(UiScrollView, ContentOutsideTheViewCannotBeTouched)
{
    addButton(scroll, 150, 210); // at the bottom end: world y 310, above the view's top (300)
    scroll->jumpToBottom();
    tap(250, 310);
    EXPECT_TRUE(events.empty());
    // With the container at -100 the button's centre is at 100 - 100 + 210 = 210, inside the view,
    // so the same button takes the tap.
    scroll->setInnerContainerPosition(Vec2(0, -100)); // world y 210
    tap(250, 210);
    EXPECT_EQ(events.size(), 3u);
}

} // namespace
