/*
 * Feeds mouse notifications to the MouseManager singleton and checks which touch events reach the
 * listeners registered with TouchNotifier. Two Recorders are registered, first at 0 and second at
 * 1, and each notes what it receives as Dispatched values. The table test compares what first saw
 * for the left, right and other buttons and for the wheel. The last test lets first consume the
 * touches and looks at what second gets instead.
 */
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/input/MouseManager.h"
#include "foundation/input/TouchNotifier.h"

namespace {

struct Dispatched {
    uint8_t type;
    uint8_t touchId;
    float x;
    float y;

    bool operator==(const Dispatched& o) const
    {
        return type == o.type && touchId == o.touchId && x == o.x && y == o.y;
    }
};

std::ostream& operator<<(std::ostream& os, const Dispatched& d)
{
    // The casts to int print numbers; a uint8_t would go to the stream as a character.
    return os << "{type " << int(d.type) << ", touch " << int(d.touchId) << ", " << d.x << ", " << d.y << "}";
}

class Recorder : public TouchListener {
public:
    bool onTouchEvent(TouchEvent event) override
    {
        // Noted before the answer is given, so a consumed event is in the list too.
        events.push_back({event.getType(), event.getTouchId(), event.getX(), event.getY()});
        return consumeAll;
    }
    std::vector<Dispatched> events;
    bool consumeAll = false;
};

class MouseManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TouchNotifier::getInstance()->registerListener(&first, 0);
        TouchNotifier::getInstance()->registerListener(&second, 1);
    }
    void TearDown() override
    {
        // The notifier is a singleton and was given the addresses of these members, so both must
        // be taken out before the fixture is destroyed.
        TouchNotifier::getInstance()->unregisterListener(&first);
        TouchNotifier::getInstance()->unregisterListener(&second);
    }

    qz::tools::MouseManager* mouse = qz::tools::MouseManager::getInstance();
    Recorder first;
    Recorder second;
};

struct MappingCase {
    const char* name;
    std::function<void(qz::tools::MouseManager*)> input;
    std::vector<Dispatched> expected;
};

TEST_F(MouseManagerTest, NotificationsBecomeTouchEventsByButton)
{
    const std::vector<MappingCase> cases = {
        {"left click",
         [](auto* m) {
             m->onMouseDown(0, 10, 20);
             m->onMouseUp(0, 12, 22);
         },
         {{1, 0, 10, 20}, {3, 0, 12, 22}}},
        {"left drag",
         [](auto* m) {
             m->onMouseDown(0, 1, 1);
             m->onMouseMove(0, 5, 6);
             m->onMouseUp(0, 5, 6);
         },
         {{1, 0, 1, 1}, {2, 0, 5, 6}, {3, 0, 5, 6}}},
        {"right drag is two touches at one spot",
         [](auto* m) {
             m->onMouseDown(1, 30, 40);
             m->onMouseMove(1, 35, 45);
             m->onMouseUp(1, 36, 46);
         },
         {{1, 1, 30, 40}, {1, 2, 30, 40}, {2, 1, 35, 45}, {2, 2, 35, 45}, {3, 1, 36, 46}, {3, 2, 36, 46}}},
        {"middle button and moves without a button",
         [](auto* m) {
             m->onMouseDown(2, 1, 1);
             m->onMouseMove(2, 2, 2);
             m->onMouseMove(-1, 3, 3);
             m->onMouseUp(2, 4, 4);
             m->onMouseDown(7, 0, 0);
         },
         {}},
        {"wheel step", [](auto* m) { m->onMouseScroll(0.5f, -1.0f); }, {{5, 255, 0.5f, -1.0f}}},
    };

    for (const MappingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so events left from the case before would be compared with
        // this one.
        first.events.clear();
        c.input(mouse);
        EXPECT_EQ(first.events, c.expected);
    }
}

// The right button's two touches are separate dispatches: even when the first one
// is consumed, the second is offered to every listener from the first again.
TEST_F(MouseManagerTest, RightButtonTouchesAreDispatchedSeparately)
{
    first.consumeAll = true;
    mouse->onMouseDown(1, 8, 9);
    EXPECT_EQ(first.events, (std::vector<Dispatched>{{1, 1, 8, 9}, {1, 2, 8, 9}}));
    // Once first consumes a touch, second gets type 4 in place of type 1, with the same touch id
    // and position, for both touches.
    EXPECT_EQ(second.events, (std::vector<Dispatched>{{4, 1, 8, 9}, {4, 2, 8, 9}}));
}

} // namespace
