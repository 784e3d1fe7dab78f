/*
 * Checks how an outbox delivers posted names to receivers registered under an owner address.
 * Delivery follows subscription order, and subscribing again under the same owner keeps the old
 * position. Changes that a receiver makes during a post count from the next post on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/GameEvents.h"

namespace {

TEST(GameEventOutbox, PostsReachSubscribersInTheOrderTheySubscribed)
{
    GameEventOutbox outbox;
    std::vector<std::string> seen;
    // Only the addresses of these ints matter, as owner keys; their values are never read.
    int story = 0, missions = 0, third = 0;
    outbox.subscribe(&story, [&](const StringHash& e) { seen.push_back("story:" + e.text()); });
    outbox.subscribe(&missions, [&](const StringHash& e) { seen.push_back("missions:" + e.text()); });
    outbox.subscribe(&third, [&](const StringHash& e) { seen.push_back("third:" + e.text()); });
    // The same owner replaces its receiver where it stands.
    outbox.subscribe(&story, [&](const StringHash& e) { seen.push_back("story2:" + e.text()); });
    outbox.unsubscribe(&third);
    EXPECT_EQ(outbox.subscriberCount(), 2u);

    outbox.post("exploded_Gas");
    outbox.post("open_Settings");
    EXPECT_EQ(seen, (std::vector<std::string>{"story2:exploded_Gas", "missions:exploded_Gas", "story2:open_Settings",
                                              "missions:open_Settings"}));
    EXPECT_TRUE(outbox.isSubscribed(&missions));
    EXPECT_FALSE(outbox.isSubscribed(&third));
}

TEST(GameEventOutbox, APostGoesToTheSubscribersThereWereWhenItStarted)
{
    GameEventOutbox outbox;
    std::vector<std::string> seen;
    int first = 0, second = 0, late = 0;
    outbox.subscribe(&first, [&](const StringHash& e) {
        seen.push_back("first:" + e.text());
        // Leaves and brings someone new while the post runs.
        outbox.unsubscribe(&first);
        // The receiver still uses its captures here after removing itself, so the outbox must keep
        // the running function alive until it returns.
        outbox.subscribe(&late, [&](const StringHash& e2) { seen.push_back("late:" + e2.text()); });
    });
    outbox.subscribe(&second, [&](const StringHash& e) { seen.push_back("second:" + e.text()); });

    outbox.post("a");
    EXPECT_EQ(seen, (std::vector<std::string>{"first:a", "second:a"}));
    seen.clear();
    outbox.post("b");
    // The late receiver joined after the second one, so it hears the post behind it.
    EXPECT_EQ(seen, (std::vector<std::string>{"second:b", "late:b"}));
}

} // namespace
