/*
 * Tests an event bus with two ways of delivery: posted events wait in a queue until
 * dispatchPendingEvents() runs, while sent events reach the listeners before sendEvent() returns.
 * Recorders subscribe by event name and write what they hear into one shared journal, so its order
 * shows the order of delivery across listeners. Their optional reactions change the bus from
 * inside a handler by posting, sending, subscribing, unsubscribing or destroying a listener. The
 * last test posts from two threads while the main one dispatches.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "foundation/GlobalNotifier.h"

using qz::tools::Any;
using qz::tools::GlobalListener;
using qz::tools::GlobalNotifier;

namespace {

// Records every event it hears as "<tag>:<name>" into a shared journal and runs an
// optional reaction.
class Recorder : public GlobalListener {
public:
    // There is no destructor here that unsubscribes; the tests that destroy a recorder rely on the
    // GlobalListener base for that, which is why it gets the bus too.
    Recorder(GlobalNotifier& bus, std::vector<std::string>& journal, std::string tag)
        : GlobalListener(bus), m_bus(bus), m_journal(journal), m_tag(std::move(tag))
    {
    }

    void listen(const std::string& name) { m_bus.addListener(this, name); }

    void onEvent(const std::string& name, const Any& data) override
    {
        // Written before the reaction runs, so an event sent by the reaction appears after the one
        // that caused it.
        m_journal.push_back(m_tag + ":" + name);
        lastData = data;
        if (reaction) {
            reaction(name, data);
        }
    }

    std::function<void(const std::string&, const Any&)> reaction;
    Any lastData;

private:
    GlobalNotifier& m_bus;
    std::vector<std::string>& m_journal;
    std::string m_tag;
};

class GlobalNotifierTest : public ::testing::Test {
protected:
    // Each test gets a new bus. The recorders are locals of the test body, so they are gone before
    // the bus they refer to.
    GlobalNotifier bus;
    std::vector<std::string> journal;
};

} // namespace

TEST_F(GlobalNotifierTest, InstanceIsOneObject)
{
    EXPECT_EQ(&GlobalNotifier::getInstance(), &GlobalNotifier::getInstance());
}

TEST_F(GlobalNotifierTest, PostedEventsWaitForDispatchAndArriveInOrder)
{
    Recorder a(bus, journal, "a");
    a.listen("first");
    a.listen("second");
    bus.postEvent("second", Any(2));
    bus.postEvent(std::string("first"), Any(1));
    bus.postEvent("nobody_listens");
    EXPECT_TRUE(journal.empty());
    // The event that nobody listens to is counted too; it leaves the queue at dispatch without a
    // delivery.
    EXPECT_EQ(bus.pendingCount(), 3u);
    bus.dispatchPendingEvents();
    EXPECT_EQ(journal, (std::vector<std::string>{"a:second", "a:first"}));
    EXPECT_EQ(bus.pendingCount(), 0u);
    bus.dispatchPendingEvents();
    EXPECT_EQ(journal.size(), 2u);
}

TEST_F(GlobalNotifierTest, DoubleSubscriptionDeliversOnce)
{
    Recorder a(bus, journal, "a");
    a.listen("tick");
    a.listen("tick");
    bus.addListener(nullptr, "tick");
    bus.postEvent("tick");
    bus.dispatchPendingEvents();
    EXPECT_EQ(journal.size(), 1u);
}

TEST_F(GlobalNotifierTest, PayloadIsClonedAtPostTime)
{
    Recorder a(bus, journal, "a");
    a.listen("value");
    {
        Any data(std::string("before"));
        bus.postEvent("value", data);
        // Changes the poster's own value after the post; the listener must still get "before",
        // although this object is gone by the time of the dispatch.
        data.get<std::string>() = "after";
    }
    bus.dispatchPendingEvents();
    EXPECT_EQ(a.lastData.get<std::string>(), "before");
}

TEST_F(GlobalNotifierTest, PostDuringDispatchWaitsForNextTick)
{
    Recorder a(bus, journal, "a");
    a.listen("again");
    a.listen("other");
    int reposts = 0;
    a.reaction = [&](const std::string& name, const Any&) {
        // The limit of three keeps the test finite even if a dispatch went on to drain what its
        // handlers post. The first dispatch delivers "again" and "other", the second delivers one
        // repost and queues the next, which leaves three journal entries and one pending event.
        if (name == "again" && reposts++ < 3) {
            bus.postEvent("again");
        }
    };
    bus.postEvent("again");
    bus.postEvent("other");
    bus.dispatchPendingEvents();
    EXPECT_EQ(journal, (std::vector<std::string>{"a:again", "a:other"}));
    bus.dispatchPendingEvents();
    EXPECT_EQ(journal.size(), 3u);
    EXPECT_EQ(bus.pendingCount(), 1u);
}

TEST_F(GlobalNotifierTest, SendEventIsImmediateAndNests)
{
    Recorder a(bus, journal, "a");
    Recorder b(bus, journal, "b");
    a.listen("outer");
    b.listen("inner");
    a.reaction = [&](const std::string&, const Any&) { bus.sendEvent("inner", Any(5)); };
    Any payload(std::string("mine"));
    bus.sendEvent("outer", payload);
    EXPECT_EQ(journal, (std::vector<std::string>{"a:outer", "b:inner"}));
    EXPECT_EQ(b.lastData.get<int>(), 5);
    bus.sendEvent("nobody");
    EXPECT_EQ(journal.size(), 2u);
}

TEST_F(GlobalNotifierTest, UnsubscribeInsideHandlerSkipsLaterEvents)
{
    Recorder a(bus, journal, "a");
    a.listen("e");
    // Both events are queued before the first is delivered, so the second must look up its
    // listeners at delivery, not at posting.
    a.reaction = [&](const std::string&, const Any&) { bus.removeListener(&a, "e"); };
    bus.postEvent("e");
    bus.postEvent("e");
    bus.dispatchPendingEvents();
    EXPECT_EQ(journal.size(), 1u);
    // Removing again, or from a name that was never used, changes nothing.
    bus.removeListener(&a, "e");
    bus.removeListener(&a, "never_used");
    bus.removeListener(nullptr, "e");
    bus.removeListenerFromAllEvents(nullptr);
}

TEST_F(GlobalNotifierTest, SubscribeDuringDeliveryGetsOnlyLaterEvents)
{
    Recorder a(bus, journal, "a");
    Recorder late(bus, journal, "late");
    a.listen("e");
    // Runs for both events, and the second call finds the subscription already there. The new
    // listener misses the first event and hears the second, which makes three entries in all.
    a.reaction = [&](const std::string&, const Any&) { late.listen("e"); };
    bus.postEvent("e");
    bus.postEvent("e");
    bus.dispatchPendingEvents();
    ASSERT_EQ(journal.size(), 3u);
    EXPECT_EQ(journal[0], "a:e");
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "late:e"), 1);
}

TEST_F(GlobalNotifierTest, ListenerDestroyedByAnotherHandlerIsNotCalled)
{
    // Two listeners of one event; whichever runs first destroys the other. The other must
    // never be called (the hash-set order decides who goes first).
    auto first = std::make_unique<Recorder>(bus, journal, "x");
    auto second = std::make_unique<Recorder>(bus, journal, "y");
    first->listen("boom");
    second->listen("boom");
    // Destroys the other recorder, never the one whose reaction is running, so the std::function
    // in use stays alive.
    first->reaction = [&](const std::string&, const Any&) { second.reset(); };
    second->reaction = [&](const std::string&, const Any&) { first.reset(); };
    bus.sendEvent("boom");
    EXPECT_EQ(journal.size(), 1u);
    bus.postEvent("boom");
    bus.dispatchPendingEvents();
    // Only the survivor hears the second event, and its reaction resets a pointer that is already
    // empty.
    EXPECT_EQ(journal.size(), 2u);
}

TEST_F(GlobalNotifierTest, DestroyedListenerIsNeverCalledAgain)
{
    auto a = std::make_unique<Recorder>(bus, journal, "a");
    a->listen("e");
    a->listen("f");
    bus.postEvent("e");
    // One event is queued before the listener goes and one after; neither may reach it.
    a.reset();
    bus.postEvent("f");
    bus.dispatchPendingEvents();
    bus.sendEvent("e");
    EXPECT_TRUE(journal.empty());
}

TEST_F(GlobalNotifierTest, PostsFromOtherThreadsArriveAtNextDispatch)
{
    // Two threads post while the main loop keeps dispatching; every event arrives once,
    // and each thread's events arrive in the order it posted them.
    Recorder a(bus, journal, "a");
    a.listen("from_thread");
    constexpr int perThread = 2000;
    int received = 0;
    // Starts at -1 so that item 0 of each thread counts as later than the last one seen.
    int lastSeen[2] = {-1, -1};
    bool inOrder = true;
    // Runs inside dispatchPendingEvents(), which only the main thread calls, so these counters
    // need no lock or atomics.
    a.reaction = [&](const std::string&, const Any& data) {
        const auto& item = data.get<std::pair<int, int>>();
        inOrder = inOrder && item.second > lastSeen[item.first];
        lastSeen[item.first] = item.second;
        ++received;
    };

    std::atomic<int> finished{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t) {
        // The thread number is captured by value because the loop variable changes while the
        // thread runs. The rest is captured by reference and outlives the threads, which are
        // joined below.
        threads.emplace_back([&, t] {
            for (int i = 0; i < perThread; ++i) {
                bus.postEventFromAnyThread("from_thread", Any(std::make_pair(t, i)));
            }
            ++finished;
        });
    }
    while (finished.load() < 2) {
        bus.dispatchPendingEvents();
        std::this_thread::yield();
    }
    for (auto& thread : threads) {
        thread.join();
    }
    // Takes the events that were posted after the loop's last dispatch but before the second
    // thread finished.
    bus.dispatchPendingEvents();
    EXPECT_EQ(received, 2 * perThread);
    EXPECT_TRUE(inOrder);
}
