/*
 * Checks both routes synthetic input takes into the engine, and the state the default navigation
 * host reports. The fixture registers key and mouse listeners that append what arrives to shared
 * records, which the tests then compare. Key events are expected in the record as soon as the
 * injecting call returns, while mouse events need a step() before they show up.
 */
#include <vector>

#include <gtest/gtest.h>

#include "cocos2d.h"
#include "gui/input/InputInjector.h"
#include "gui/input/NavigationHost.h"
#include "support/EngineFixture.h"

using namespace cocos2d;

namespace {

// Synthesised input goes through the engine's own paths: keys through the event
// dispatcher, mouse input through the view's queue at the next frame.
class EngineInjector : public testsupport::EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        runScene(Scene::create());
        auto* keys = EventListenerKeyboard::create();
        keys->onKeyPressed = [this](EventKeyboard::KeyCode code, Event* e) {
            seen.push_back("press " + std::to_string(int(code)) +
                           (static_cast<EventKeyboard*>(e)->isSynthesized() ? " synthesized" : ""));
        };
        // Releases are logged without the synthesized mark, so only presses can show that flag.
        keys->onKeyReleased = [this](EventKeyboard::KeyCode code, Event*) {
            seen.push_back("release " + std::to_string(int(code)));
        };
        // The priority must not be 0, which cocos2d-x reserves for listeners ordered by the scene
        // graph.
        director->getEventDispatcher()->addEventListenerWithFixedPriority(keys, 1);
        auto* mouse = EventListenerMouse::create();
        mouse->onMouseDown = [this](EventMouse* e) { seen.push_back("down " + std::to_string(e->getMouseButton())); };
        mouse->onMouseUp = [this](EventMouse* e) { seen.push_back("up " + std::to_string(e->getMouseButton())); };
        mouse->onMouseScroll = [this](EventMouse* e) { scrollY.push_back(e->getScrollY()); };
        director->getEventDispatcher()->addEventListenerWithFixedPriority(mouse, 1);
    }

    InputInjector* injector = InputInjector::get();
    // Keys and mouse buttons share this list, so one comparison checks both content and order.
    std::vector<std::string> seen;
    std::vector<float> scrollY;
};

TEST_F(EngineInjector, KeysReachTheDispatcherAtOnceMarkedAsSynthesised)
{
    injector->dispatchKey(146, true, true);
    injector->dispatchKey(146, false, true);
    EXPECT_EQ(seen, (std::vector<std::string>{"press 146 synthesized", "release 146"}));
}

TEST_F(EngineInjector, MouseInputGoesIntoTheViewQueue)
{
    injector->setCursorPos(200, 300);
    injector->leftButton(true);
    injector->leftButton(false);
    injector->wheel(120);
    injector->wheel(-120);
    EXPECT_TRUE(seen.empty());
    // One cursor move, two button changes and two wheel steps make five entries.
    EXPECT_EQ(view->queuedInputCount(), 5u);
    step();
    // The move leaves no entry because no move handler is set, and scrolls go to scrollY.
    EXPECT_EQ(seen, (std::vector<std::string>{"down 0", "up 0"}));
    // A step of +120 (the wheel rolled away, or the + key) zooms in: a negative scroll.
    ASSERT_EQ(scrollY.size(), 2u);
    // Only the sign is checked, so the scroll's size may change freely.
    EXPECT_LT(scrollY[0], 0.0f);
    EXPECT_GT(scrollY[1], 0.0f);
    int32_t x = 0, y = 0;
    ASSERT_TRUE(injector->getCursorPos(x, y));
    EXPECT_EQ(x, 200);
    EXPECT_EQ(y, 300);
}

TEST_F(EngineInjector, NoGamepadWithoutAWindow)
{
    InputInjector::GamepadState state;
    EXPECT_FALSE(injector->readGamepad(0, state));
}

} // namespace

namespace {

TEST_F(EngineInjector, DefaultHostSeesAVideoOnTheRunningScene)
{
    NavigationHost* host = getNavigationHost();
    EXPECT_FALSE(host->isVideoPlaying());
    // A plain node suffices here: the name is all that marks it as a video.
    Node* video = Node::create();
    video->setName("Video");
    director->getRunningScene()->addChild(video);
    EXPECT_TRUE(host->isVideoPlaying());
    EXPECT_EQ(host->popupCount(), 0);
}

} // namespace
