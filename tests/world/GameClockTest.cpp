/*
 * Drives a GameClock by hour or by seconds and compares hour, state and the fraction of the day in
 * timeAcc with worked-out values. Events are queued by the clock and reach the recorder only on
 * dispatch, so a test must dispatch before it looks and clear before it goes on; delivered() does
 * both. The later tests write the clock to JSON and read it back, then read texts with
 * inconsistent, broken and missing values.
 */
#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "support/EventRecorder.h"
#include "support/LogCapture.h"
#include "foundation/JSONNode.h"
#include "world/GameClock.h"

using qz::tools::JSONNode;
using StatePair = std::pair<uint32_t, uint32_t>;

namespace {

// Days per second: 1500 s make one day, so an hour takes 62.5 s and one of four states 375 s.
constexpr float kBoardTimeScale = 1.0f / 1500.0f;

class GameClockTest : public ::testing::Test {
protected:
    testsupport::EventRecorder events{{GameClock::STATE_CHANGE_EVENT}};

    // A clock as the board makes it: 24 hours, 4 states, noon.
    GameClock boardClock()
    {
        GameClock clock(24, 4, kBoardTimeScale);
        clock.setHour(12);
        // setHour(12) moves the state from 0 to 2 and queues an event; it is delivered and dropped
        // here so that tests see only their own changes.
        events.dispatch();
        events.clear();
        return clock;
    }

    // Delivers what is queued and returns it as previous and next state, in order of arrival. The
    // recorder is emptied afterwards, so a bare call serves to throw away earlier events.
    std::vector<StatePair> delivered()
    {
        events.dispatch();
        std::vector<StatePair> pairs;
        for (const auto& e : events.received()) {
            const auto& change = e.data.get<GameClock::StateChange>();
            pairs.emplace_back(change.previous, change.next);
        }
        events.clear();
        return pairs;
    }
};

TEST_F(GameClockTest, NoonIsSetWithOneQueuedStateChange)
{
    GameClock clock(24, 4, kBoardTimeScale);
    EXPECT_EQ(clock.getHour(), 0u);
    clock.setHour(12);
    EXPECT_EQ(clock.getHour(), 12u);
    // Noon is 12 / 24 = 0.5 of the day, and 0.5 * 4 states gives state 2.
    EXPECT_EQ(clock.getState(), 2u);
    EXPECT_FLOAT_EQ(clock.getTimeAcc(), 0.5f);
    EXPECT_EQ(events.count(GameClock::STATE_CHANGE_EVENT), 0) << "queued, not sent at once";
    events.dispatch();
    ASSERT_EQ(events.received().size(), 1u);
    EXPECT_EQ(events.received()[0].data.get<GameClock::StateChange>().clock, &clock) << "names the clock that changed";
    EXPECT_EQ(delivered(), (std::vector<StatePair>{{0, 2}}));
}

TEST_F(GameClockTest, DayStatesAdvanceInOrderAndEachChangeIsAnnouncedOnce)
{
    GameClock clock = boardClock();
    // 375 s take noon to 18:00.
    clock.update(375.0f);
    EXPECT_EQ(clock.getHour(), 18u);
    EXPECT_EQ(clock.getState(), 3u);
    EXPECT_NEAR(clock.getTimeAcc(), 0.75f, 1e-3f);
    EXPECT_EQ(delivered(), (std::vector<StatePair>{{2, 3}}));

    // A whole day more: 3 -> 0 at midnight, then 0 -> 1 -> 2 -> 3 again.
    for (int i = 0; i < 1500; ++i) {
        // Steps of one second pass through every state; a single step of 1500 s could not announce
        // four changes, since one update posts at most one event.
        clock.update(1.0f);
    }
    EXPECT_EQ(delivered(), (std::vector<StatePair>{{3, 0}, {0, 1}, {1, 2}, {2, 3}}));
}

TEST_F(GameClockTest, MidnightWrapsByTheRemainder)
{
    GameClock clock = boardClock();
    clock.setHour(23);
    delivered();
    clock.update(120.0f); // 23:00 + 0.08 of a day
    EXPECT_EQ(clock.getHour(), 0u);
    EXPECT_EQ(clock.getState(), 0u);
    // 23 / 24 + 120 / 1500 is about 1.0383, so 0.0383 is carried into the new day and the hour is
    // 0.
    EXPECT_NEAR(clock.getTimeAcc(), 23.0f / 24.0f + 0.08f - 1.0f, 1e-5f);
    EXPECT_EQ(delivered(), (std::vector<StatePair>{{3, 0}}));
}

TEST_F(GameClockTest, AHugeStepPostsAtMostOneEvent)
{
    GameClock clock = boardClock();
    clock.update(1500.0f * 5.0f + 400.0f); // five days and a bit
    // 7900 s are about 5.27 days, so all the whole days must be taken off, not just one. Which
    // hour results is left open here.
    EXPECT_GE(clock.getTimeAcc(), 0.0f);
    EXPECT_LT(clock.getTimeAcc(), 1.0f);
    EXPECT_LE(delivered().size(), 1u);
}

TEST_F(GameClockTest, PauseFreezesTimeButSetHourStillWorks)
{
    GameClock clock = boardClock();
    clock.pause();
    clock.update(500.0f);
    EXPECT_EQ(clock.getHour(), 12u);
    EXPECT_FLOAT_EQ(clock.getTimeAcc(), 0.5f);
    EXPECT_TRUE(delivered().empty());

    clock.setHour(13); // same state: nothing posted
    EXPECT_TRUE(delivered().empty());
    clock.setHour(0);
    EXPECT_EQ(clock.getState(), 0u);
    EXPECT_EQ(delivered(), (std::vector<StatePair>{{2, 0}}));

    clock.resume();
    clock.update(60.0f);
    EXPECT_GT(clock.getTimeAcc(), 0.0f);
}

TEST_F(GameClockTest, NightIsFromNineInTheEveningToSixInTheMorning)
{
    GameClock clock = boardClock();
    // Both borders are tested from each side: 20 and 21, 5 and 6. The hours 23 and 0 check that
    // the span runs across midnight.
    const std::pair<uint32_t, bool> cases[] = {{20, false}, {21, true}, {23, true}, {0, true},
                                               {5, true},   {6, false}, {12, false}};
    for (const auto& [h, night] : cases) {
        clock.setHour(h);
        EXPECT_EQ(clock.isNight(), night) << "hour " << h;
    }
}

TEST_F(GameClockTest, WrittenClockReadsBackExactlyWithoutAnEvent)
{
    GameClock source = boardClock();
    source.update(777.7f);
    source.pause();
    delivered();
    std::unique_ptr<JSONNode> node(source.serialize());
    ASSERT_TRUE(node->isObject());
    EXPECT_EQ(node->as_object().size(), 8u);

    GameClock target(24, 4, kBoardTimeScale);
    ASSERT_TRUE(target.deserialize(node.get()));
    EXPECT_EQ(target.getHours(), source.getHours());
    EXPECT_EQ(target.getStates(), source.getStates());
    EXPECT_EQ(target.getTimeScale(), source.getTimeScale());
    EXPECT_EQ(target.getStateLength(), source.getStateLength());
    // Compared exactly and not with a tolerance: 0.5 + 777.7 / 1500 leaves a fraction that is not
    // round, so digits lost in the written form would show here.
    EXPECT_EQ(target.getTimeAcc(), source.getTimeAcc());
    EXPECT_EQ(target.getHour(), source.getHour());
    EXPECT_EQ(target.getState(), source.getState());
    EXPECT_TRUE(target.getIsPaused());
    std::unique_ptr<JSONNode> again(target.serialize());
    EXPECT_EQ(JSONNode::toString(again.get()), JSONNode::toString(node.get()));
    EXPECT_TRUE(delivered().empty());
}

TEST_F(GameClockTest, ReadValuesAreTakenAsTheyStand)
{
    // Hour and state disagree with timeAcc on purpose: the reader does not recompute them.
    std::unique_ptr<JSONNode> node(JSONNode::parse(
        R"({"hours":24,"states":4,"timeScale":0.001,"stateLength":0.25,"timeAcc":0.1,"hour":17,"state":3,"isPaused":0})"));
    GameClock clock(24, 4, kBoardTimeScale);
    clock.deserialize(node.get());
    // From timeAcc 0.1 the hour would be 2 and the state 0, so 17 and 3 can only come from the
    // text.
    EXPECT_EQ(clock.getHour(), 17u);
    EXPECT_EQ(clock.getState(), 3u);
    EXPECT_FALSE(clock.getIsPaused());
}

TEST_F(GameClockTest, BrokenValuesFromAFileAreReplacedSoTheClockStillRuns)
{
    struct Case {
        const char* text;
        uint32_t hours;
        uint32_t states;
    };
    // The values are zero, of the wrong type, negative, out of range or left out. A good value
    // next to a broken one is kept, as states 2 in the last case shows.
    const Case cases[] = {
        {R"({"stateLength":0,"hours":24,"states":4,"timeScale":0.001})", 24, 4},
        {R"({"hours":0,"states":0,"timeScale":0.001})", 24, 4},
        {R"({"hours":"x","states":[],"timeAcc":7,"timeScale":0.001,"stateLength":-1})", 24, 4},
        {R"({"hours":-5,"states":2,"timeScale":0.001,"stateLength":0.5,"timeAcc":-0.5})", 24, 2},
    };
    for (const Case& c : cases) {
        testsupport::LogCapture log;
        std::unique_ptr<JSONNode> node(JSONNode::parse(c.text));
        GameClock clock(24, 4, kBoardTimeScale);
        ASSERT_TRUE(clock.deserialize(node.get()));
        EXPECT_TRUE(log.contains("[GameClock::deserialize]")) << c.text;
        EXPECT_EQ(clock.getHours(), c.hours) << c.text;
        EXPECT_EQ(clock.getStates(), c.states) << c.text;
        clock.update(300.0f);
        EXPECT_LT(clock.getState(), c.states) << c.text;
        EXPECT_LT(clock.getHour(), c.hours) << c.text;
        EXPECT_GE(clock.getTimeAcc(), 0.0f) << c.text;
        EXPECT_LT(clock.getTimeAcc(), 1.0f) << c.text;
    }
    delivered();
}

TEST_F(GameClockTest, MissingKeysReadAsZero)
{
    std::unique_ptr<JSONNode> node(JSONNode::parse(R"({"hours":24,"states":4,"stateLength":0.25})"));
    // Starts at noon, paused and with a time scale above zero, so that the zeros and the false
    // below must come from the missing keys.
    GameClock clock = boardClock();
    clock.pause();
    clock.deserialize(node.get());
    EXPECT_EQ(clock.getTimeScale(), 0.0f);
    EXPECT_EQ(clock.getHour(), 0u);
    EXPECT_FALSE(clock.getIsPaused());
}

} // namespace
