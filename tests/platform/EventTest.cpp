/*
 * Feeds input into the view and checks which listeners hear it, in what order and with what data.
 * The inject calls only queue input; step() dispatches it in the order it was queued, and the
 * listeners write to a log or to local records that the test then compares. Events handed straight
 * to the dispatcher, such as custom ones, reach their listeners without a step(). Listeners tied
 * to a node follow the scene graph and need that node to be running, while fixed priorities run
 * before the graph when negative and after it when positive.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cocos2d.h"
#include "support/EngineFixture.h"

using namespace cocos2d;
using KeyCode = EventKeyboard::KeyCode;

namespace {

class Events : public testsupport::EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        scene = Scene::create();
        // The scene has to be running, since listeners attached to nodes outside a running scene
        // are passed over.
        runScene(scene);
    }
    EventDispatcher* dispatcher() { return director->getEventDispatcher(); }

    // Builds a touch listener that logs each phase under the given name. The result of
    // onTouchBegan is the claim: only a listener that claims the touch hears it move and end.
    // Swallowing matters only together with a claim. The name and the claim are captured by value
    // because the lambdas run long after this call has returned.
    EventListenerTouchOneByOne* touchListener(const std::string& name, bool claim, bool swallow)
    {
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        l->onTouchBegan = [this, name, claim](Touch*, Event*) {
            log.push_back(name + ":began");
            return claim;
        };
        l->onTouchMoved = [this, name](Touch*, Event*) { log.push_back(name + ":moved"); };
        l->onTouchEnded = [this, name](Touch*, Event*) { log.push_back(name + ":ended"); };
        return l;
    }

    Scene* scene = nullptr;
    std::vector<std::string> log;
};

// Pins the numeric values of the enums, so that inserting or reordering an entry fails here
// instead of silently shifting the codes after it.
TEST_F(Events, KeyCodesKeepTheirNumbers)
{
    struct Case {
        KeyCode code;
        int value;
    };
    for (Case c :
         {Case{KeyCode::KEY_ESCAPE, 6},      Case{KeyCode::KEY_TAB, 8},          Case{KeyCode::KEY_CTRL, 14},
          Case{KeyCode::KEY_LEFT_ARROW, 26}, Case{KeyCode::KEY_RIGHT_ARROW, 27}, Case{KeyCode::KEY_UP_ARROW, 28},
          Case{KeyCode::KEY_DOWN_ARROW, 29}, Case{KeyCode::KEY_KP_PLUS, 31},     Case{KeyCode::KEY_KP_MINUS, 32},
          Case{KeyCode::KEY_SPACE, 59},      Case{KeyCode::KEY_PLUS, 71},        Case{KeyCode::KEY_COMMA, 72},
          Case{KeyCode::KEY_MINUS, 73},      Case{KeyCode::KEY_A, 124},          Case{KeyCode::KEY_I, 132},
          Case{KeyCode::KEY_M, 136},         Case{KeyCode::KEY_O, 138},          Case{KeyCode::KEY_P, 139},
          Case{KeyCode::KEY_Z, 149},         Case{KeyCode::KEY_ENTER, 164},      Case{KeyCode::KEY_NONE, 0}})
        EXPECT_EQ(static_cast<int>(c.code), c.value);
    EXPECT_EQ(static_cast<int>(EventMouse::MouseEventType::MOUSE_SCROLL), 4);
    EXPECT_EQ(static_cast<int>(EventMouse::MouseButton::BUTTON_UNSET), -1);
    EXPECT_EQ(static_cast<int>(ResolutionPolicy::FIXED_HEIGHT), 3);
}

TEST_F(Events, TouchGoesTopNodeFirstAndAClaimingSwallowerStopsIt)
{
    Node* below = Node::create();
    Node* above = Node::create();
    scene->addChild(below, 0);
    scene->addChild(above, 1);
    dispatcher()->addEventListenerWithSceneGraphPriority(touchListener("below", true, false), below);
    dispatcher()->addEventListenerWithSceneGraphPriority(touchListener("above", true, true), above);
    // The fixed priority -1 puts the watcher ahead of both nodes. It claims the touch but does not
    // swallow it, so "above" still hears the press; "above" does both, so "below" gets nothing
    // although it would have claimed too.
    dispatcher()->addEventListenerWithFixedPriority(touchListener("watcher", true, false), -1);

    view->injectMouseButton(0, true, 100, 100);
    view->injectCursorMove(110, 100);
    view->injectMouseButton(0, false, 110, 100);
    step();
    EXPECT_EQ(log, (std::vector<std::string>{"watcher:began", "above:began", "watcher:moved", "above:moved",
                                             "watcher:ended", "above:ended"}));

    // Not swallowing lets the press through to the node below.
    log.clear();
    // Taking the node out of the scene silences its listener as well, without a separate removal.
    scene->removeChild(above);
    view->injectMouseButton(0, true, 100, 100);
    view->injectMouseButton(0, false, 100, 100);
    step();
    EXPECT_EQ(log, (std::vector<std::string>{"watcher:began", "below:began", "watcher:ended", "below:ended"}));
}

TEST_F(Events, ChildDrawnAboveItsParentHearsFirstAndNegativeZBelow)
{
    Node* parent = Node::create();
    Node* front = Node::create();
    Node* back = Node::create();
    scene->addChild(parent);
    parent->addChild(front, 1);
    parent->addChild(back, -1);
    // The listeners are registered in an order that differs from the expected one, so the result
    // comes from the tree: touches run against the draw order, which is back (-1), parent, front
    // (1). None of them claims the touch, so the press travels on through the whole list, ending
    // with the positive fixed priority.
    dispatcher()->addEventListenerWithSceneGraphPriority(touchListener("parent", false, false), parent);
    dispatcher()->addEventListenerWithSceneGraphPriority(touchListener("back", false, false), back);
    dispatcher()->addEventListenerWithSceneGraphPriority(touchListener("front", false, false), front);
    dispatcher()->addEventListenerWithFixedPriority(touchListener("late", false, false), 5);
    view->injectMouseButton(0, true, 10, 10);
    step();
    EXPECT_EQ(log, (std::vector<std::string>{"front:began", "parent:began", "back:began", "late:began"}));
}

TEST_F(Events, ListenersOfNodesNotRunningAreSkippedAndRemovedWithTheNode)
{
    Node* loose = Node::create();
    // The node has no parent yet, so this reference keeps it alive across the step() before it is
    // added. It also keeps it valid between removeFromParent() and release() further down.
    loose->retain();
    dispatcher()->addEventListenerWithSceneGraphPriority(touchListener("loose", true, true), loose);
    view->injectMouseButton(0, true, 10, 10);
    view->injectMouseButton(0, false, 10, 10);
    step();
    EXPECT_TRUE(log.empty());
    scene->addChild(loose);
    view->injectMouseButton(0, true, 10, 10);
    view->injectMouseButton(0, false, 10, 10);
    step();
    EXPECT_EQ(log, (std::vector<std::string>{"loose:began", "loose:ended"}));
    // Counted while the node is still in the scene. After it has left its parent and lost its last
    // reference, exactly one listener must be gone, though the test never removes it by name.
    size_t before = dispatcher()->getListenerCount();
    loose->removeFromParent();
    loose->release();
    EXPECT_EQ(dispatcher()->getListenerCount(), before - 1);
}

TEST_F(Events, RemovingAListenerDuringDispatchIsSafe)
{
    auto* first = EventListenerKeyboard::create();
    auto* second = EventListenerKeyboard::create();
    // The callback changes the listener list while the dispatcher is walking it. "second" is due
    // later in the same dispatch and must already be left out; the second key press then finds
    // neither listener, so the log holds one entry for two presses.
    first->onKeyPressed = [&](KeyCode, Event*) {
        log.push_back("first");
        dispatcher()->removeEventListener(second);
        dispatcher()->removeEventListener(first);
    };
    second->onKeyPressed = [&](KeyCode, Event*) { log.push_back("second"); };
    dispatcher()->addEventListenerWithFixedPriority(first, -1);
    dispatcher()->addEventListenerWithFixedPriority(second, 1);
    view->injectKey(KeyCode::KEY_A, true);
    view->injectKey(KeyCode::KEY_A, true);
    step();
    EXPECT_EQ(log, std::vector<std::string>{"first"});
}

TEST_F(Events, KeyboardCarriesPressedAndSynthesisedFlags)
{
    struct Seen {
        KeyCode code;
        bool pressed;
        bool synthesized;
    };
    std::vector<Seen> seen;
    auto* l = EventListenerKeyboard::create();
    l->onKeyPressed = [&](KeyCode k, Event* e) {
        seen.push_back({k, true, static_cast<EventKeyboard*>(e)->isSynthesized()});
    };
    l->onKeyReleased = [&](KeyCode k, Event* e) {
        seen.push_back({k, false, static_cast<EventKeyboard*>(e)->isSynthesized()});
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(l, scene);

    // This event skips the view's queue and is heard at once, so it comes first in `seen`. The key
    // injected below waits for step() and arrives as a release without the synthesized flag.
    EventKeyboard synthetic(KeyCode::KEY_ENTER, true, true);
    dispatcher()->dispatchEvent(&synthetic);
    view->injectKey(KeyCode::KEY_ESCAPE, false);
    step();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].code, KeyCode::KEY_ENTER);
    EXPECT_TRUE(seen[0].synthesized);
    EXPECT_EQ(seen[1].code, KeyCode::KEY_ESCAPE);
    EXPECT_FALSE(seen[1].pressed);
    EXPECT_FALSE(seen[1].synthesized);
}

TEST_F(Events, MouseEventsCarryTypeButtonDesignPositionAndScrollSign)
{
    // A wider window: the fixed-height design area gets wider, scale stays 1.
    view->setFrameSize(1296, 648);
    EXPECT_FLOAT_EQ(director->getVisibleSize().width, 1296.0f);
    // 576 / 1152 and 324 / 648 both give 0.5, so the shape is unchanged and only the scale drops.
    view->setFrameSize(576, 324); // half size: scale 0.5, design stays 1152 x 648
    EXPECT_FLOAT_EQ(view->getScaleX(), 0.5f);
    EXPECT_EQ(director->getWinSize(), Size(1152, 648));

    struct Seen {
        int type;
        int button;
        float x, y, scrollY;
    };
    std::vector<Seen> seen;
    auto* l = EventListenerMouse::create();
    // Copies the values out of the event, so the checks after step() do not depend on the event
    // still existing.
    auto record = [&](EventMouse* e) {
        seen.push_back({static_cast<int>(e->getMouseEventType()), e->getMouseButton(), e->getCursorX(), e->getCursorY(),
                        e->getScrollY()});
    };
    l->onMouseDown = l->onMouseUp = l->onMouseMove = l->onMouseScroll = record;
    dispatcher()->addEventListenerWithSceneGraphPriority(l, scene);

    // At scale 0.5 the window point (100, 24) becomes (200, 48) in design units, and flipping y
    // gives 648 - 48 = 600.
    view->injectMouseButton(1, true, 100, 24); // window pixels, y down
    view->injectCursorMove(110, 24);
    view->injectMouseButton(1, false, 110, 24);
    view->injectScroll(0, 1); // wheel away from the user
    step();
    ASSERT_EQ(seen.size(), 4u);
    // The type numbers seen here are 1 for down, 2 for up, 3 for move and 4 for scroll.
    EXPECT_EQ(seen[0].type, 1);
    EXPECT_EQ(seen[0].button, 1);
    EXPECT_FLOAT_EQ(seen[0].x, 200.0f);
    EXPECT_FLOAT_EQ(seen[0].y, 648.0f - 48.0f);
    EXPECT_EQ(seen[1].type, 3);
    EXPECT_EQ(seen[1].button, 1); // the button held during the move
    EXPECT_EQ(seen[2].type, 2);
    EXPECT_EQ(seen[3].type, 4);
    // The sign is turned round on the way: a wheel step injected as +1 arrives as -1.
    EXPECT_FLOAT_EQ(seen[3].scrollY, -1.0f);
}

TEST_F(Events, LeftPressIsTheTouchAndTheMouseEventTellsWhenAWidgetTookIt)
{
    Node* button = Node::create();
    scene->addChild(button);
    auto* widget = touchListener("widget", true, true);
    // Marks the listener as belonging to a widget. When it claims the touch made from a left
    // press, the mouse event for the same press reports isWidgetHit(), so a mouse handler can tell
    // that the interface has already used the click.
    widget->setWidgetListener(true);
    dispatcher()->addEventListenerWithSceneGraphPriority(widget, button);
    std::vector<bool> hits;
    auto* mouse = EventListenerMouse::create();
    mouse->onMouseDown = [&](EventMouse* e) { hits.push_back(e->isWidgetHit()); };
    mouse->onMouseUp = mouse->onMouseDown;
    dispatcher()->addEventListenerWithSceneGraphPriority(mouse, scene);

    Touch* seenTouch = nullptr;
    // Replaces the callback set by touchListener(), so it has to write the "widget:ended" line
    // itself. The pointer kept here is only compared with null after the dispatch, never followed.
    widget->onTouchEnded = [&](Touch* t, Event*) {
        seenTouch = t;
        log.push_back("widget:ended");
    };
    view->injectMouseButton(0, true, 100, 600);
    view->injectMouseButton(0, false, 100, 600);
    view->injectMouseButton(1, true, 100, 600); // right button: mouse only
    step();
    EXPECT_EQ(log, (std::vector<std::string>{"widget:began", "widget:ended"}));
    // Left press and left release both report the hit. The right press at the same spot produces
    // no touch, so no widget can claim it and the third value is false.
    EXPECT_EQ(hits, (std::vector<bool>{true, true, false}));
    ASSERT_NE(seenTouch, nullptr);
}

TEST_F(Events, TouchLocationsInGlAndViewCoordinates)
{
    Vec2 start, location, inView;
    auto* l = EventListenerTouchOneByOne::create();
    // Without this claim onTouchEnded would not be called and the three vectors would keep their
    // initial values.
    l->onTouchBegan = [&](Touch*, Event*) { return true; };
    l->onTouchEnded = [&](Touch* t, Event*) {
        start = t->getStartLocationInView();
        location = t->getLocation();
        inView = t->getLocationInView();
    };
    dispatcher()->addEventListenerWithFixedPriority(l, -1);
    view->injectMouseButton(0, true, 10, 20);
    view->injectCursorMove(40, 60);
    view->injectMouseButton(0, false, 40, 60);
    step();
    // The start point stays where the press happened, even after the move. View coordinates count
    // y downwards from the top, while getLocation() counts upwards: 648 - 60 = 588.
    EXPECT_EQ(start, Vec2(10, 20));
    EXPECT_EQ(inView, Vec2(40, 60));
    EXPECT_EQ(location, Vec2(40, 648 - 60));
}

TEST_F(Events, CustomEventsReachTheirNamedListeners)
{
    int hits = 0;
    void* got = nullptr;
    dispatcher()->addCustomEventListener("screen_resized", [&](EventCustom* e) {
        ++hits;
        got = e->getUserData();
    });
    int payload = 7;
    // Custom events are delivered during the call, so no step() is needed and the payload can live
    // on the stack. The listener gets the same pointer back, not a copy, and the event named
    // "other" does not reach it.
    dispatcher()->dispatchCustomEvent("screen_resized", &payload);
    dispatcher()->dispatchCustomEvent("other");
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(got, &payload);
}

TEST_F(Events, TypedTextGoesToTheAttachedField)
{
    // A minimal text field that works in bytes: insertText appends the n bytes it is given, and
    // deleteBackward drops a single byte, whatever character it belongs to.
    struct Field : IMEDelegate {
        std::string text;
        void insertText(const char* t, size_t n) override { text.append(t, n); }
        void deleteBackward() override
        {
            if (!text.empty()) text.pop_back();
        }
    } field;
    // Typed while no field is attached, this character is dropped rather than kept for later; the
    // text after attaching starts with "h".
    view->injectChar('a');
    step();
    EXPECT_EQ(field.text, "");
    field.attachWithIME();
    view->injectChar('h');
    view->injectChar('i');
    view->injectChar(0xE9); // two bytes in UTF-8
    step();
    EXPECT_EQ(field.text, "hi\xC3\xA9");
    view->injectKey(KeyCode::KEY_BACKSPACE, true);
    step();
    // The backspace reaches deleteBackward once, which removes only the second byte of the
    // two-byte character and leaves \xC3 behind.
    EXPECT_EQ(field.text, "hi\xC3");
    field.detachWithIME();
}

// The window system's close comes through the queue in turn with the rest of the input: without
// a handler the loop ends; a handler decides, and the window stays open unless it ends it.
TEST_F(Events, AWindowCloseIsQueuedInTurnAndItsHandlerDecides)
{
    auto* keys = EventListenerKeyboard::create();
    // Records whether the window was already marked for closing when the key arrived. A plain
    // "key" shows that a close request queued later does not overtake earlier input.
    keys->onKeyPressed = [this](KeyCode, Event*) { log.push_back(view->windowShouldClose() ? "key:closed" : "key"); };
    dispatcher()->addEventListenerWithSceneGraphPriority(keys, scene);

    int asked = 0;
    // The handler only counts, and that alone keeps the window open: once a handler is set,
    // closing is entirely its decision.
    view->setCloseCallback([&asked] { ++asked; });
    view->injectKey(KeyCode::KEY_A, true);
    view->injectCloseRequest();
    EXPECT_EQ(asked, 0) << "not before the queue is dispatched";
    step();
    EXPECT_EQ(log, std::vector<std::string>{"key"}) << "the key before it went first";
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(view->windowShouldClose()) << "the handler kept the window";
    EXPECT_FALSE(director->isEnding());

    view->setCloseCallback(nullptr);
    view->injectCloseRequest();
    step();
    EXPECT_TRUE(view->windowShouldClose()) << "without a handler the loop ends";
}

} // namespace
