/*
 * Feeds short scripts of touches, scrolls and clock ticks to gesture recognisers and compares the
 * resulting delegate calls, as text, with an expected list. The one-letter helpers build the
 * steps, run() turns them into touch events or update() calls, and a Journal writes down what the
 * recogniser reports. check() repeats this for a table of timelines, with a new recogniser and
 * journal for each. The order of the strings matters as much as their content, since the lists are
 * compared whole.
 */
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/Device.h"
#include "foundation/input/GestureRecognizer.h"

// Every recogniser is driven by a scripted timeline of touch events and updates
// (the clock is the timeline itself) and checked against the delegate calls it
// produced, with "u" marking each update so that the tick of a report shows.

namespace {

// The op decides which fields count: an update uses only dt, while the others use id, x and y and
// leave dt at zero.
struct Step {
    char op; // B began, M moved, E ended, C cancelled, S scroll, U update
    uint8_t id = 0;
    float x = 0;
    float y = 0;
    double dt = 0;
};

Step B(uint8_t id, float x, float y)
{
    return {'B', id, x, y, 0};
}
Step M(uint8_t id, float x, float y)
{
    return {'M', id, x, y, 0};
}
Step E(uint8_t id, float x, float y)
{
    return {'E', id, x, y, 0};
}
Step C(uint8_t id, float x, float y)
{
    return {'C', id, x, y, 0};
}
Step S(float dx, float dy)
{
    // For a scroll, x and y hold the wheel deltas and not a position, and the id is the one
    // reserved for scrolling.
    return {'S', TouchEvent::kScrollTouchId, dx, dy, 0};
}
Step U(double dt)
{
    return {'U', 0, 0, 0, dt};
}

std::string pt(GesturePoint p)
{
    char text[64];
    // %g drops trailing zeros, so 5.0f is written as "5" and 4.5f as "4.5". The expected strings
    // in the tables rely on this form.
    std::snprintf(text, sizeof text, "%g,%g", p.x, p.y);
    return text;
}

// One delegate for every recogniser kind. The began-type questions are answered
// from `answers` in order, then with `defaultAnswer`.
class Journal : public TapGestureRecognizer::Delegate,
                public LongTouchGestureRecognizer::Delegate,
                public PressGestureRecognizer::Delegate,
                public TouchAndHoldGestureRecognizer::Delegate,
                public PanGestureRecognizer::Delegate,
                public DragGestureRecognizer::Delegate,
                public PinchZoomGestureRecognizer::Delegate {
public:
    std::vector<std::string> calls;
    // Used up from the front, one entry for each began-type question, whichever recogniser asks
    // it.
    std::deque<bool> answers;
    bool defaultAnswer = true;

    void onTap(GesturePoint p) override { calls.push_back("tap " + pt(p)); }
    void onLongTouch(GesturePoint p) override { calls.push_back("longTouch " + pt(p)); }
    void onPressBegan(GesturePoint p) override { calls.push_back("pressBegan " + pt(p)); }
    void onPressHeld(GesturePoint p) override { calls.push_back("pressHeld " + pt(p)); }
    void onPressEnded(GesturePoint p) override { calls.push_back("pressEnded " + pt(p)); }
    bool onHoldBegan(GesturePoint p) override
    {
        calls.push_back("holdBegan " + pt(p));
        return answer();
    }
    void onHoldReleased(GesturePoint p) override { calls.push_back("holdReleased " + pt(p)); }
    bool onPanBegan(GesturePoint p) override
    {
        calls.push_back("panBegan " + pt(p));
        return answer();
    }
    // The first point is where the centroid was at the last report, or at the start of the pan,
    // and the second is where it is now.
    void onPanMoved(GesturePoint a, GesturePoint b) override { calls.push_back("panMoved " + pt(a) + " " + pt(b)); }
    void onPanEnded(GesturePoint p) override { calls.push_back("panEnded " + pt(p)); }
    bool onDragBegan(GesturePoint p) override
    {
        calls.push_back("dragBegan " + pt(p));
        return answer();
    }
    void onDragMoved(GesturePoint p) override { calls.push_back("dragMoved " + pt(p)); }
    void onDragEnded(GesturePoint p) override { calls.push_back("dragEnded " + pt(p)); }
    bool onPinchBegan(GesturePoint p) override
    {
        calls.push_back("pinchBegan " + pt(p));
        return answer();
    }
    void onPinchChanged(GesturePoint p, float scale) override
    {
        char text[32];
        // Four significant digits keep the expected ratios short: 14/13 is written as "x1.077" and
        // 16/17 as "x0.9412".
        std::snprintf(text, sizeof text, " x%.4g", scale);
        calls.push_back("pinchChanged " + pt(p) + text);
    }
    void onPinchEnded(GesturePoint p) override { calls.push_back("pinchEnded " + pt(p)); }

private:
    bool answer()
    {
        // A script of {false} refuses only the first question; a later one would be accepted again
        // through defaultAnswer.
        if (answers.empty()) return defaultAnswer;
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }
};

// Plays the steps in order on one recogniser. The journal may be null, for runs that only check
// that nothing goes wrong without a delegate; it is used here for the tick marks alone, as the
// recogniser has its own delegate pointer.
void run(GestureRecognizer& recognizer, const std::vector<Step>& steps, Journal* journal)
{
    for (const Step& s : steps) {
        if (s.op == 'U') {
            // The mark goes in before update(), so whatever this tick reports stands after its "u"
            // in the list.
            if (journal != nullptr) journal->calls.push_back("u");
            recognizer.update(s.dt);
            continue;
        }
        uint8_t type = 0;
        switch (s.op) {
        case 'B':
            type = TouchEvent::Began;
            break;
        case 'M':
            type = TouchEvent::Moved;
            break;
        case 'E':
            type = TouchEvent::Ended;
            break;
        case 'C':
            type = TouchEvent::Cancelled;
            break;
        case 'S':
            type = TouchEvent::Scroll;
            break;
        }
        TouchEvent event(type, s.x, s.y);
        event.touchId = s.id;
        // A recogniser only watches: returning true for an event would fail the test, even when
        // the delegate calls are right.
        EXPECT_FALSE(recognizer.onTouchEvent(event)) << "recognisers never consume";
    }
}

// One row of a test table. When answers is left out, the journal accepts every question.
struct Timeline {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> expected;
    std::deque<bool> answers = {};
};

using Factory = std::unique_ptr<GestureRecognizer> (*)(Journal*);

// Takes a plain function pointer, so the factories must be lambdas without captures; the journal
// reaches them as the argument instead.
void check(Factory make, const std::vector<Timeline>& timelines)
{
    for (const Timeline& t : timelines) {
        // Adds the timeline's name to a failure message, which would otherwise point at the same
        // comparison for every row.
        SCOPED_TRACE(t.name);
        Journal journal;
        journal.answers = t.answers;
        // Declared after the journal, so the recogniser is destroyed first and its delegate
        // pointer stays valid for its whole life.
        auto recognizer = make(&journal);
        run(*recognizer, t.steps, &journal);
        EXPECT_EQ(journal.calls, t.expected);
    }
}

// ---------------------------------------------------------------------------

TEST(TapGesture, Timelines)
{
    // In the first row the release at 109,109 lies about 12.7 units from the start, yet the tap is
    // reported at 103,104: the release position neither moves the tap nor counts against the
    // distance limit. The limit itself is inclusive, as 6,8 is exactly 10 units away and still
    // taps. The time limit is not: two ticks of 0.125 s add up to exactly 0.25 s in binary, and
    // that is already too long.
    check([](Journal* j) -> std::unique_ptr<GestureRecognizer> { return std::make_unique<TapGestureRecognizer>(j); },
          {
              {"short touch within 5 units taps at its last moved position",
               {B(0, 100, 100), U(0.1), M(0, 103, 104), U(0.1), E(0, 109, 109)},
               {"u", "u", "tap 103,104"}},
              {"held 0.3 s is no tap", {B(0, 0, 0), U(0.1), U(0.1), U(0.1), E(0, 0, 0)}, {"u", "u", "u"}},
              {"held exactly 0.25 s is no tap", {B(0, 0, 0), U(0.125), U(0.125), E(0, 0, 0)}, {"u", "u"}},
              {"moved 11 units is no tap, even back again", {B(0, 0, 0), M(0, 11, 0), M(0, 0, 0), E(0, 0, 0)}, {}},
              {"exactly 10 units still taps", {B(0, 0, 0), M(0, 6, 8), E(0, 6, 8)}, {"tap 6,8"}},
              {"a second touch cancels the tap", {B(0, 0, 0), B(1, 5, 5), E(1, 5, 5), E(0, 0, 0)}, {}},
              {"a cancelled touch ends like a release", {B(0, 1, 1), C(0, 1, 1)}, {"tap 1,1"}},
              {"touch ids beyond 9 are ignored", {B(10, 0, 0), E(10, 0, 0), B(255, 0, 0), E(255, 0, 0)}, {}},
              {"scroll does nothing", {S(0, 1)}, {}},
          });
}

TEST(LongTouchGesture, Timelines)
{
    check(
        [](Journal* j) -> std::unique_ptr<GestureRecognizer> {
            // The ticks of the first row add up to 0.25, 0.375 and then 0.40625 s, so the third is
            // the first to reach 0.4 s, and the fourth must not fire again. The move to 60,5 is 55
            // units and within the limit of 100, whereas 100,1 is just over it.
            return std::make_unique<LongTouchGestureRecognizer>(0.4f, 100.0f, j);
        },
        {
            {"fires once at the first tick reaching 0.4 s with the touch-down position",
             {B(0, 5, 5), M(0, 60, 5), U(0.25), U(0.125), U(0.03125), U(0.25), E(0, 60, 5)},
             {"u", "u", "u", "longTouch 5,5", "u"}},
            {"moving beyond the distance cancels it", {B(0, 0, 0), M(0, 100, 1), U(0.5), E(0, 100, 1)}, {"u"}},
            {"a second touch cancels it", {B(0, 0, 0), B(1, 0, 0), U(0.5)}, {"u"}},
            {"released early it never fires", {B(0, 0, 0), U(0.3), E(0, 0, 0), U(0.3)}, {"u", "u"}},
        });
}

TEST(PressGesture, Timelines)
{
    check(
        [](Journal* j) -> std::unique_ptr<GestureRecognizer> {
            // Two ticks of 0.0625 s add up to exactly 0.125 s, so the second one begins the press.
            // That tick reports only the begin; held starts with the tick after it. An early
            // release still reports ended, so a delegate must cope with an end that had no begin.
            // The end comes once for each press, even if more touches are lifted later.
            return std::make_unique<PressGestureRecognizer>(0.125f, 100.0f, j);
        },
        {
            {"began on the first tick at or after the duration, then held, then ended",
             {B(0, 1, 2), U(0.0625), U(0.0625), U(0.05), U(0.05), E(0, 1, 2)},
             {"u", "u", "pressBegan 1,2", "u", "pressHeld 1,2", "u", "pressHeld 1,2", "pressEnded 1,2"}},
            {"released after 0.05 s reports only ended", {B(0, 3, 3), U(0.05), E(0, 3, 3)}, {"u", "pressEnded 3,3"}},
            {"a second touch ends the press once",
             {B(0, 4, 4), U(0.2), B(1, 9, 9), U(0.2), E(1, 9, 9), E(0, 4, 4)},
             {"u", "pressBegan 4,4", "pressEnded 4,4", "u"}},
            {"moving away ends it with the start point",
             {B(0, 0, 0), M(0, 5, 5), M(0, 20, 0), M(0, 30, 0), E(0, 30, 0)},
             {"pressEnded 0,0"}},
        });
}

TEST(TouchAndHoldGesture, Timelines)
{
    auto make = [](Journal* j) -> std::unique_ptr<GestureRecognizer> {
        auto r = std::make_unique<TouchAndHoldGestureRecognizer>(0.05f, 1.0f);
        // The constructor takes no delegate, unlike those of the other recognisers here, so it has
        // to be set before the first event.
        r->setDelegate(j);
        return r;
    };
    // The answer to holdBegan decides who hears of the release: a refusal leads to holdReleased,
    // while an accepted hold ends silently. In the stray row the touch moves 2 units against a
    // limit of 1, so the question is never asked, but the release is still reported. After a
    // second touch, both releases are reported, each at its own position.
    check(make, {
                    {"refused hold (arcade layer) reports the release",
                     {B(0, 3, 3), U(0.0625), U(0.0625), E(0, 3, 4)},
                     {"u", "holdBegan 3,3", "u", "holdReleased 3,4"},
                     {false}},
                    {"accepted hold is asked once and reports nothing on release",
                     {B(0, 3, 3), U(0.0625), U(0.0625), E(0, 3, 3)},
                     {"u", "holdBegan 3,3", "u"},
                     {true}},
                    {"released too early reports nothing", {B(0, 0, 0), U(0.01), E(0, 0, 0)}, {"u"}},
                    {"a touch that strays beyond the limit reports its release",
                     {B(0, 0, 0), M(0, 2, 0), U(0.1), E(0, 2, 0)},
                     {"u", "holdReleased 2,0"}},
                    {"a second touch cancels the hold",
                     {B(0, 0, 0), B(1, 7, 7), U(0.1), E(1, 7, 7), E(0, 0, 0)},
                     {"u", "holdReleased 7,7", "holdReleased 0,0"}},
                });

    // Without a delegate the hold is never asked for and nothing is reported.
    TouchAndHoldGestureRecognizer silent(0.05f, 1.0f);
    // The lone tick of 1.0 s is far beyond the hold time, so the hold would be asked for here if
    // there were a delegate.
    run(silent, {B(0, 0, 0), U(1.0), M(0, 9, 9), E(0, 9, 9)}, nullptr);
}

TEST(PanGesture, Timelines)
{
    auto make = [](Journal* j) -> std::unique_ptr<GestureRecognizer> {
        return std::make_unique<PanGestureRecognizer>(2, 5.0f, j);
    };
    // Each move shifts the centroid of two touches by half its length. In the first row it goes
    // through 2, 4 and 5, so the third move begins the pan at 5,0, and the first panMoved covers
    // the whole way from 0,0. The end is reported at the touch that caused it, not at the
    // centroid: 1,0 for the lifted touch in the second row and 50,50 for the third touch in the
    // last. Only a refused pan gets no end.
    check(
        make,
        {
            {"nothing until the centroid has moved 5 units, then began and a move from the start",
             {B(1, 0, 0), B(2, 0, 0), M(1, 4, 0), M(2, 4, 0), M(1, 6, 0), M(2, 6, 0), E(1, 6, 0), E(2, 6, 0)},
             {"panBegan 5,0", "panMoved 0,0 5,0", "panMoved 5,0 6,0", "panEnded 6,0"}},
            {"a pan that never began still ends", {B(0, 0, 0), B(1, 10, 10), M(0, 1, 0), E(0, 1, 0)}, {"panEnded 1,0"}},
            {"one touch does not pan", {B(0, 0, 0), M(0, 100, 0), E(0, 100, 0)}, {}},
            {"a refused pan stays quiet",
             {B(0, 0, 0), B(1, 0, 0), M(0, 20, 0), M(1, 20, 0), E(0, 20, 0)},
             {"panBegan 10,0"},
             {false}},
            {"a third touch ends the pan at its own position",
             {B(0, 0, 0), B(1, 0, 0), M(0, 20, 0), B(2, 50, 50), M(0, 40, 0), E(0, 40, 0)},
             {"panBegan 10,0", "panMoved 0,0 10,0", "panEnded 50,50"}},
        });
}

TEST(DragGesture, Timelines)
{
    auto make = [](Journal* j) -> std::unique_ptr<GestureRecognizer> {
        return std::make_unique<DragGestureRecognizer>(0.1f, j);
    };
    // The hold time of 0.1 s has to pass before a move counts, so a tick of 0.125 s arms the drag
    // and one of 0.05 s does not. Once it is armed, moves to 10 and 32 units are reported without
    // a begin, and the end follows all the same, so a delegate can see dragMoved and dragEnded
    // with no dragBegan before them. After a refusal the move that asked is still reported, but no
    // end comes.
    check(make,
          {
              {"moved 40 units after the hold time begins at the touch-down position",
               {B(0, 0, 0), U(0.125), M(0, 40, 0), M(0, 45, 0), E(0, 45, 0)},
               {"u", "dragBegan 0,0", "dragMoved 40,0", "dragMoved 45,0", "dragEnded 45,0"}},
              {"moves before the hold time report nothing", {B(0, 0, 0), U(0.05), M(0, 40, 0), E(0, 40, 0)}, {"u"}},
              {"after arming, a short move is reported without a begin; a still move is not",
               {B(0, 0, 0), U(0.125), M(0, 10, 0), M(0, 10, 0), M(0, 32, 0), E(0, 32, 0)},
               {"u", "dragMoved 10,0", "dragMoved 32,0", "dragEnded 32,0"}},
              {"a refused drag is dropped after that move",
               {B(0, 0, 0), U(0.125), M(0, 40, 0), M(0, 50, 0), E(0, 50, 0)},
               {"u", "dragBegan 0,0", "dragMoved 40,0"},
               {false}},
              {"a second touch ends an armed drag at its position",
               {B(0, 0, 0), U(0.2), M(0, 40, 0), B(1, 9, 9), M(0, 60, 0), E(0, 60, 0)},
               {"u", "dragBegan 0,0", "dragMoved 40,0", "dragEnded 9,9"}},
              {"touches other than 0 never start a drag", {B(1, 0, 0), U(0.2), M(1, 50, 0), E(1, 50, 0)}, {"u"}},
          });
}

TEST(PinchZoomGesture, Timelines)
{
    // The wheel rows expect the zoom around half of this size, 480,320. One wheel step makes a
    // complete pinch of begin, change and end, with a scale of 1 - 0.1 * y: y = 1 gives 0.9 and y
    // = -1 gives 1.1. The x delta of 3 has no effect.
    device::setScreenSizeInPixels(960.0f, 640.0f);
    auto make = [](Journal* j) -> std::unique_ptr<GestureRecognizer> {
        return std::make_unique<PinchZoomGestureRecognizer>(j);
    };
    // The pinch begins on the third move. In the second row the touches are then at -2 and 11,
    // which gives the centre 4.5 and the distance 13. The next move makes the distance 14, so the
    // scale is 14/13, measured against the previous event and not against the start. The end is
    // reported at the last centre, even when a third touch at 50,50 causes it. That third touch
    // also blocks new pinches until one of the first two is lifted and put down again.
    check(make, {
                    {"two touches moving the same way never pinch",
                     {B(0, 0, 0), B(1, 10, 0), M(0, 1, 0), M(1, 11, 0), M(0, 2, 0), M(1, 12, 0), E(0, 2, 0)},
                     {}},
                    {"moving apart begins, then scales above 1 relative to the previous event",
                     {B(0, 0, 0), B(1, 10, 0), M(0, -1, 0), M(1, 11, 0), M(0, -2, 0), M(1, 12, 0), E(1, 12, 0)},
                     {"pinchBegan 4.5,0", "pinchChanged 5,0 x1.077", "pinchEnded 5,0"}},
                    {"moving together scales below 1",
                     {B(0, 0, 0), B(1, 20, 0), M(0, 1, 0), M(1, 19, 0), M(0, 2, 0), M(1, 18, 0)},
                     {"pinchBegan 10.5,0", "pinchChanged 10,0 x0.9412"}},
                    {"a refusal resets until the touches begin again",
                     {B(0, 0, 0), B(1, 10, 0), M(0, -1, 0), M(1, 11, 0), M(0, -2, 0), M(1, 12, 0), M(0, -3, 0)},
                     {"pinchBegan 4.5,0"},
                     {false}},
                    {"a third touch blocks; lifting it keeps the block until the next release",
                     {B(0, 0, 0), B(1, 10, 0), M(0, -1, 0), M(1, 11, 0), M(0, -2, 0), B(2, 50, 50), E(2, 50, 50),
                      M(0, -10, 0), M(1, 20, 0), E(1, 20, 0), B(1, 20, 0), M(0, -11, 0), M(1, 21, 0), M(0, -12, 0)},
                     {"pinchBegan 4.5,0", "pinchEnded 4.5,0", "pinchBegan 4.5,0"}},
                    {"a wheel step down zooms out around the screen centre",
                     {S(3, 1)},
                     {"pinchBegan 480,320", "pinchChanged 480,320 x0.9", "pinchEnded 480,320"}},
                    {"a wheel step up zooms in",
                     {S(0, -1)},
                     {"pinchBegan 480,320", "pinchChanged 480,320 x1.1", "pinchEnded 480,320"}},
                });
}

// Two touches that meet on one spot give no distance to divide by.
TEST(PinchZoomGesture, TouchesMeetingOnOneSpotGiveNoInfiniteScale)
{
    Journal journal;
    PinchZoomGestureRecognizer pinch(&journal);
    // Both touches are at 5,0 when the pinch begins, so the previous distance is 0. The last move
    // makes it 1, and the expected scale is 1 where 1/0 would be infinite.
    run(pinch, {B(0, 0, 0), B(1, 10, 0), M(0, 5, 0), M(1, 5, 0), M(0, 5, 0), M(1, 6, 0)}, &journal);
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"pinchBegan 5,0", "pinchChanged 5.5,0 x1"}));
}

// A missing delegate silences every recogniser, whatever the touches do.
TEST(GestureRecognizers, RunWithoutDelegate)
{
    // Mixes second and third touches, long ticks, wide moves and a scroll, and ends by cancelling
    // touch 0 after it was already lifted.
    const std::vector<Step> busy = {B(0, 0, 0),   U(0.01),     B(1, 10, 0),  M(0, -20, 0), M(1, 30, 0), U(0.5),
                                    M(0, -40, 0), M(1, 50, 0), B(2, 5, 5),   E(2, 5, 5),   E(1, 50, 0), M(0, -60, 0),
                                    U(0.5),       S(0, 1),     E(0, -60, 0), C(0, 0, 0)};
    std::vector<std::unique_ptr<GestureRecognizer>> all;
    all.push_back(std::make_unique<TapGestureRecognizer>(nullptr));
    all.push_back(std::make_unique<LongTouchGestureRecognizer>(0.4f, 100.0f, nullptr));
    all.push_back(std::make_unique<PressGestureRecognizer>(0.125f, 100.0f, nullptr));
    all.push_back(std::make_unique<TouchAndHoldGestureRecognizer>(0.05f, 1.0f));
    all.push_back(std::make_unique<PanGestureRecognizer>(2, 5.0f, nullptr));
    all.push_back(std::make_unique<DragGestureRecognizer>(0.1f, nullptr));
    all.push_back(std::make_unique<PinchZoomGestureRecognizer>(nullptr));
    for (auto& r : all) {
        EXPECT_EQ(r->priority, 255);
        run(*r, busy, nullptr);
        // The script lifts touches 0, 1 and 2, so a slot that is still down would mean that a
        // recogniser lost track of a release.
        for (int id = 0; id < GestureRecognizer::kTouchSlots; ++id) EXPECT_FALSE(r->getTouch(id).down);
    }
}

} // namespace
