/*
 * Checks the order in which TouchNotifier offers an event to its listeners and what later
 * listeners receive once one has consumed it. Tests register listeners by pointer, dispatch events
 * and compare the outcome with a journal. Because the listeners of a test append to the same
 * journal, its order is the call order across them. The listeners are locals of a test body while
 * the notifier belongs to the fixture, so events should be dispatched only inside the body.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/input/TouchNotifier.h"
#include "support/LogCapture.h"

namespace {

// Holds copies of the values as one listener received them, so type can differ from the type that
// was dispatched.
struct Seen {
    std::string who;
    uint8_t type;
    float x;
    float y;
    uint8_t touchId;
};

// Records every event it is offered into a shared journal; may consume and may run
// an action while it handles the event.
class RecordingListener : public TouchListener {
public:
    RecordingListener(std::string name, std::vector<Seen>& journal, bool consumes = false)
        : name(std::move(name)), journal(journal), consumes(consumes)
    {
    }

    bool onTouchEvent(TouchEvent event) override
    {
        // The entry is written before the action runs, so a listener that unregisters itself in
        // its action still appears in the journal.
        journal.push_back({name, event.getType(), event.getX(), event.getY(), event.getTouchId()});
        // Calling an empty std::function throws, and most listeners here have no action.
        if (action) action();
        return consumes;
    }

    std::string name;
    std::vector<Seen>& journal;
    bool consumes;
    std::function<void()> action;
};

TouchEvent makeEvent(uint8_t type, float x, float y, uint8_t touchId)
{
    TouchEvent event(type, x, y);
    // The constructor takes no touch id and leaves it at 0, so it is set afterwards.
    event.touchId = touchId;
    return event;
}

std::vector<std::string> order(const std::vector<Seen>& journal)
{
    std::vector<std::string> names;
    for (const Seen& s : journal) names.push_back(s.who);
    return names;
}

// GoogleTest builds a new fixture for each test, so registrations and journal entries never carry
// over.
class TouchNotifierTest : public ::testing::Test {
protected:
    TouchNotifier notifier;
    std::vector<Seen> journal;
};

TEST_F(TouchNotifierTest, NewEventAndListenerDefaults)
{
    TouchEvent event(TouchEvent::Began, 3.0f, 4.0f);
    EXPECT_EQ(event.getType(), 1);
    EXPECT_EQ(event.getX(), 3.0f);
    EXPECT_EQ(event.getY(), 4.0f);
    EXPECT_EQ(event.getTouchId(), 0);
    RecordingListener listener("a", journal);
    EXPECT_EQ(listener.priority, 255);
    notifier.dispatch(event); // nobody registered: nothing happens
    EXPECT_TRUE(journal.empty());
}

TEST_F(TouchNotifierTest, ListenersAreServedByAscendingPriorityThenRegistrationOrder)
{
    RecordingListener mode("mode", journal), popup("popup", journal), arcade("arcade", journal),
        second("second", journal);
    // Registered as 5, 0, 1, 0 and served as 0, 0, 1, 5; popup comes before second because it was
    // registered first at the same priority.
    notifier.registerListener(&mode, 5);
    notifier.registerListener(&popup, 0);
    notifier.registerListener(&arcade, 1);
    notifier.registerListener(&second, 0);
    EXPECT_EQ(mode.priority, 5);

    notifier.dispatch(makeEvent(TouchEvent::Began, 1, 2, 0));
    EXPECT_EQ(order(journal), (std::vector<std::string>{"popup", "second", "arcade", "mode"}));
}

TEST_F(TouchNotifierTest, ListenersAfterTheConsumerSeeTheTouchCancelled)
{
    RecordingListener popup("popup", journal, true), mode("mode", journal), later("later", journal);
    notifier.registerListener(&popup, 0);
    notifier.registerListener(&mode, 5);
    notifier.registerListener(&later, 6);

    for (uint8_t type : {TouchEvent::Began, TouchEvent::Moved, TouchEvent::Ended}) {
        // Without clearing, the indexes below would still point at the entries of the previous
        // event type.
        journal.clear();
        notifier.dispatch(makeEvent(type, 10.5f, -3.0f, 2));
        ASSERT_EQ(journal.size(), 3u);
        EXPECT_EQ(journal[0].type, type);
        // Starts at 1 because entry 0 is the consumer, which gets the original type; the others
        // get Cancelled with position and touch id kept.
        for (size_t i = 1; i < 3; ++i) {
            EXPECT_EQ(journal[i].type, TouchEvent::Cancelled);
            EXPECT_EQ(journal[i].x, 10.5f);
            EXPECT_EQ(journal[i].y, -3.0f);
            EXPECT_EQ(journal[i].touchId, 2);
        }
    }
}

TEST_F(TouchNotifierTest, ConsumedScrollReachesNobodyElse)
{
    RecordingListener first("first", journal, true), second("second", journal);
    notifier.registerListener(&first, 0);
    notifier.registerListener(&second, 1);
    // Unlike a consumed touch, a consumed scroll is not passed on as Cancelled: second gets no
    // call at all.
    notifier.dispatch(makeEvent(TouchEvent::Scroll, 0, -1, TouchEvent::kScrollTouchId));
    EXPECT_EQ(order(journal), (std::vector<std::string>{"first"}));
}

TEST_F(TouchNotifierTest, EventNobodyConsumesReachesEveryListenerUnchanged)
{
    RecordingListener a("a", journal), b("b", journal), c("c", journal);
    notifier.registerListener(&c, 200);
    notifier.registerListener(&a, 0);
    notifier.registerListener(&b, 5);
    notifier.dispatch(makeEvent(TouchEvent::Moved, 7, 8, 1));
    ASSERT_EQ(journal.size(), 3u);
    for (const Seen& s : journal) {
        EXPECT_EQ(s.type, TouchEvent::Moved);
        EXPECT_EQ(s.x, 7);
        EXPECT_EQ(s.y, 8);
        EXPECT_EQ(s.touchId, 1);
    }
}

TEST_F(TouchNotifierTest, SecondRegistrationLogsOnceAndMovesTheListener)
{
    RecordingListener a("a", journal), b("b", journal);
    notifier.registerListener(&b, 1);
    testsupport::LogCapture log;
    notifier.registerListener(&a, 5);
    // Moves a from priority 5, behind b at 1, to 0 in front of it; the list stays at two entries,
    // so the old one is replaced.
    notifier.registerListener(&a, 0);
    EXPECT_EQ(log.count("[TouchNotifier::registerListener] attempting to add an already added touch listener"), 1);
    ASSERT_EQ(notifier.getListeners().size(), 2u);
    EXPECT_EQ(notifier.getListeners()[0], &a);
    EXPECT_EQ(a.priority, 0);
}

TEST_F(TouchNotifierTest, UnregisterRemovesAndIgnoresUnknownListeners)
{
    RecordingListener a("a", journal), b("b", journal);
    notifier.registerListener(&a, 0);
    // b was never registered, and a is removed twice below; both calls must leave the list as it
    // is.
    notifier.unregisterListener(&b);
    notifier.unregisterListener(&a);
    notifier.unregisterListener(&a);
    notifier.dispatch(makeEvent(TouchEvent::Began, 0, 0, 0));
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(notifier.getListeners().empty());
}

// A popup may close (and unregister itself or others) while it handles a touch;
// listeners removed during a dispatch are not called again, and listeners added
// during it start with the next event.
TEST_F(TouchNotifierTest, ListenersMayChangeTheListDuringADispatch)
{
    RecordingListener closer("closer", journal), victim("victim", journal), newcomer("newcomer", journal),
        last("last", journal);
    notifier.registerListener(&closer, 0);
    notifier.registerListener(&victim, 1);
    notifier.registerListener(&last, 9);
    // Removes the running listener and the one due next, and adds one whose priority 2 falls
    // before last at 9.
    closer.action = [&] {
        notifier.unregisterListener(&closer);
        notifier.unregisterListener(&victim);
        notifier.registerListener(&newcomer, 2);
    };

    notifier.dispatch(makeEvent(TouchEvent::Began, 0, 0, 0));
    // By priority newcomer would fit between these two, but it joined during the dispatch and
    // first appears with the Ended event.
    EXPECT_EQ(order(journal), (std::vector<std::string>{"closer", "last"}));

    journal.clear();
    notifier.dispatch(makeEvent(TouchEvent::Ended, 0, 0, 0));
    EXPECT_EQ(order(journal), (std::vector<std::string>{"newcomer", "last"}));
}

TEST(TouchNotifierSingleton, IsOneInstance)
{
    EXPECT_NE(TouchNotifier::getInstance(), nullptr);
    EXPECT_EQ(TouchNotifier::getInstance(), TouchNotifier::getInstance());
}

} // namespace
