// The board tool base: how pointer events become strokes (taps, drags, the top-bar band, the
// margin around the board), the repeat of a held pointer, the cell walk between queued points,
// the erase switch, the undo point at a stroke's start, cancelling, and the element icon.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ModeFixture.h"
#include "modes/GameModeCreate.h"
#include "render/KRVCamera.h"

using namespace modetest;
using Point = qz::tools::Vector2<float>;

namespace {

// A tool that notes the points it is handed and the strokes it sees.
class ProbeTool : public GameBoardTool {
public:
    // Takes a real kind so that the name and icon lookups below have an entry to return.
    ProbeTool() { kind = Brush; }
    std::string getIconFile() const override { return getKindIconFile(kind); }
    const std::string& getName() const override { return getKindName(kind); }
    // Painting and erasing are noted in separate lists and change nothing on the board, so a test
    // can see which of the two the base chose and with which exact points.
    void applyAt(const Point& point) override { applied.push_back(point); }
    void eraseAt(const Point& point) override { erased.push_back(point); }
    void beginStroke() override { ++begun; }
    void endStroke() override { ++ended; }

    // The base's walk, open for the tests.
    std::vector<std::pair<int, int>> walk(Point a, Point b) const
    {
        // The cast cuts off the fraction, which gives the cell as long as the coordinates are not
        // negative; the walks in these tests keep to that.
        std::vector<std::pair<int, int>> cells;
        walkSegment(a, b, [&cells](const Point& p) { cells.emplace_back(int(p.x), int(p.y)); });
        return cells;
    }
    void setInterpolate(bool value) { interpolate = value; }

    std::vector<Point> applied;
    std::vector<Point> erased;
    int begun = 0;
    int ended = 0;
};

// A mode that counts its undo points.
class BackupCountingMode : public GameModeCreate {
public:
    // Notes the name and then lets the real backup happen, so the mode behaves as it would without
    // the counting.
    void makeBackup(const std::string& eventName, const qz::tools::Any& payload) override
    {
        backups.push_back(eventName);
        GameModeCreate::makeBackup(eventName, payload);
    }
    std::vector<std::string> backups;
};

class GameBoardToolTest : public ModeFixture {
protected:
    void SetUp() override
    {
        ModeFixture::SetUp();
        ASSERT_TRUE(mode.createGameBoard(64, 32));
        // The tool finds its mode through this global; with none set it turns touches down, as the
        // locking test shows.
        GameMode::setCurrent(&mode);
    }

    // A pointer event of that type over a board point.
    bool touch(uint8_t type, float x, float y)
    {
        // Goes through the camera so that the tool has to turn the pixel back into a board point
        // itself. That round trip is why the tests compare points with a small tolerance.
        const cocos2d::Vec2 pixel = mode.getCamera()->worldToScreen(cocos2d::Vec2(x, y));
        return tool.onTouchEvent(TouchEvent(type, pixel.x, pixel.y));
    }
    // For cases decided by the place in the view and not on the board, such as the top bar.
    bool touchPixel(uint8_t type, float px, float py) { return tool.onTouchEvent(TouchEvent(type, px, py)); }

    BackupCountingMode mode;
    ProbeTool tool;
};

TEST_F(GameBoardToolTest, ATapAppliesOnceAtItsPointAndDrawOnceAppliesAtTheTouchDown)
{
    for (const bool once : {false, true}) {
        SCOPED_TRACE(once ? "drawOnce" : "stroke");
        ProbeTool probe;
        probe.drawOnce = once;
        const cocos2d::Vec2 pixel = mode.getCamera()->worldToScreen(cocos2d::Vec2(10.25f, 7.5f));
        EXPECT_TRUE(probe.onTouchEvent(TouchEvent(TouchEvent::Began, pixel.x, pixel.y)));
        EXPECT_EQ(probe.applied.size(), once ? 1u : 0u) << "drawOnce applies at the began event";
        // With drawOnce the stroke has begun, applied and ended within the touch down, so the
        // release that follows is still consumed but finds nothing to do. Otherwise the point
        // waits in the queue until the release.
        EXPECT_EQ(probe.isStrokeActive(), !once);
        EXPECT_TRUE(probe.onTouchEvent(TouchEvent(TouchEvent::Ended, pixel.x, pixel.y)));
        ASSERT_EQ(probe.applied.size(), 1u) << "the ended event flushes the tap (or an empty queue)";
        EXPECT_NEAR(probe.applied[0].x, 10.25f, 0.01f);
        EXPECT_NEAR(probe.applied[0].y, 7.5f, 0.01f);
        EXPECT_EQ(probe.begun, 1);
        EXPECT_EQ(probe.ended, 1);
        EXPECT_FALSE(probe.isStrokeActive());
        // Ticks after the tap apply nothing more.
        probe.update(0.05f);
        EXPECT_EQ(probe.applied.size(), 1u);
    }
}

TEST_F(GameBoardToolTest, AHeldPointerAppliesTheQueuedMovesThenThePointerEveryTick)
{
    tool.setBrushSize(1);
    touch(TouchEvent::Began, 2.5f, 2.5f);
    // A move just joins the queue; nothing is applied before the next tick or the end of the
    // stroke.
    touch(TouchEvent::Moved, 5.5f, 2.5f);
    tool.update(0.05f);
    // The first queued point as it is, the cells from it to the move, then on to the pointer.
    std::vector<int> xs;
    for (const Point& p : tool.applied) xs.push_back(int(p.x));
    // Three parts make up the list: the first queued point alone (2), the walk from it to the
    // move, which includes its start (2, 3, 4, 5), and the walk from there to the resting pointer,
    // which is one cell (5).
    EXPECT_EQ(xs, (std::vector<int>{2, 2, 3, 4, 5, 5}));
    for (const Point& p : tool.applied) EXPECT_EQ(int(p.y), 2);
    tool.applied.clear();
    // Nothing moved: the next tick still applies at the pointer (its queue starts where the last
    // one ended).
    tool.update(0.05f);
    EXPECT_FALSE(tool.applied.empty());
    for (const Point& p : tool.applied) EXPECT_EQ(int(p.x), 5);
}

TEST_F(GameBoardToolTest, TheWalkVisitsEveryCellOfTheLineAndEvenSizesStartHalfACellOn)
{
    tool.setBrushSize(1);
    // One cell per step of the longer axis, with the other rounded to the nearest: y climbs 0.4
    // per column, so 0.4 gives 0, 0.8 and 1.2 give 1, and 1.6 gives 2. A segment of no length
    // still yields its one cell, and a falling one is walked in its own direction.
    EXPECT_EQ(tool.walk({0, 0}, {5, 2}),
              (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}));
    EXPECT_EQ(tool.walk({5, 2}, {5, 2}), (std::vector<std::pair<int, int>>{{5, 2}}));
    EXPECT_EQ(tool.walk({3, 6}, {3, 3}), (std::vector<std::pair<int, int>>{{3, 6}, {3, 5}, {3, 4}, {3, 3}}));

    struct Case {
        uint32_t size;
        std::pair<int, int> start;
    };
    // From (3.6, 4.2), sizes 2 and 6 add half a cell and get (4.1, 4.7), cell (4, 4); the odd
    // sizes stay in cell (3, 4).
    for (const Case& c : {Case{1, {3, 4}}, Case{2, {4, 4}}, Case{3, {3, 4}}, Case{6, {4, 4}}}) {
        SCOPED_TRACE(c.size);
        tool.setBrushSize(c.size);
        EXPECT_EQ(tool.walk({3.6f, 4.2f}, {3.6f, 4.2f}).front(), c.start);
    }
}

TEST_F(GameBoardToolTest, WithoutInterpolationEachQueuedPointIsAppliedAlone)
{
    tool.setInterpolate(false);
    touch(TouchEvent::Began, 1.5f, 1.5f);
    touch(TouchEvent::Moved, 9.5f, 1.5f);
    touch(TouchEvent::Ended, 9.5f, 1.5f);
    // The touch down and the move, with nothing filled in between; the release at the same place
    // adds no third point.
    ASSERT_EQ(tool.applied.size(), 2u);
    EXPECT_NEAR(tool.applied[1].x, 9.5f, 0.01f);
}

TEST_F(GameBoardToolTest, TheTopBarBandStartsNothingAndEndsAStrokeDraggedIntoIt)
{
    // A 40-point bar the world is drawn behind: 40 * 2.314 = 92 pixels at the top of the view.
    loadUiConfig(R"({"top-bar-height-in-points-pc": 40, "render-behind-top-bar-pc": 1})");
    const float top = 648.0f;
    // Pixel y grows upwards here, so 608 lies within the 92 pixels below the top edge at 648. The
    // touch is consumed although no stroke starts.
    EXPECT_TRUE(touchPixel(TouchEvent::Began, 500.0f, top - 40.0f));
    EXPECT_FALSE(tool.isStrokeActive());
    EXPECT_EQ(tool.begun, 0);
    EXPECT_TRUE(tool.applied.empty());

    EXPECT_TRUE(touchPixel(TouchEvent::Began, 500.0f, 300.0f));
    EXPECT_TRUE(tool.isStrokeActive());
    touchPixel(TouchEvent::Moved, 520.0f, 320.0f);
    const int endedBefore = tool.ended;
    // Entering the band has to end the stroke by itself, since no release is sent in this test.
    // What was queued before is still painted.
    touchPixel(TouchEvent::Moved, 520.0f, top - 40.0f);
    EXPECT_FALSE(tool.isStrokeActive());
    EXPECT_EQ(tool.ended, endedBefore + 1);
    EXPECT_FALSE(tool.applied.empty()) << "the queued points are applied before the stroke ends";

    // Without the bar drawn over the world, the same point is inside the view.
    ProbeTool other;
    ConfigManager::clearForTesting();
    testsupport::setCameraWidths(320.0f, 1200.0f, 96.0f);
    // With the bar's settings gone, y 608 is ordinary view, and the same touch that was swallowed
    // above starts a stroke. A new tool is used so that nothing carries over from the strokes
    // before.
    other.onTouchEvent(TouchEvent(TouchEvent::Began, 500.0f, top - 40.0f));
    EXPECT_TRUE(other.isStrokeActive());
}

TEST_F(GameBoardToolTest, APointerAFewCellsOffTheBoardPaintsClampedFartherOffItEndsTheStroke)
{
    // A view that reaches well beyond the board on every side.
    KRVCamera* camera = mode.getCamera();
    // The limits reach 40 units past each side of the 64 x 32 board; without them the points
    // beyond the edge might not be in view, and the test would not be about the margin.
    camera->setRestrictionMinX(-40.0f);
    camera->setRestrictionMinY(-40.0f);
    camera->setRestrictionMaxX(104.0f);
    camera->setRestrictionMaxY(72.0f);
    camera->setVisibleWidth(120.0f);
    camera->setPosition(cocos2d::Vec2(0.0f, 0.0f));
    ASSERT_GT(camera->worldToScreen(cocos2d::Vec2(-6.0f, 10.5f)).x, 0.0f) << "x = -6 is in the view";
    touch(TouchEvent::Began, 4.5f, 10.5f);
    // Three cells off the board the stroke goes on with x pulled to 0, while six cells off,
    // further down, ends it.
    touch(TouchEvent::Moved, -3.0f, 10.5f);
    EXPECT_TRUE(tool.isStrokeActive());
    EXPECT_EQ(tool.getPosition().x, 0.0f) << "clamped to the board";
    tool.update(0.05f);
    ASSERT_FALSE(tool.applied.empty());
    EXPECT_EQ(tool.applied.back().x, 0.0f);

    touch(TouchEvent::Moved, -6.0f, 10.5f);
    EXPECT_FALSE(tool.isStrokeActive());
    EXPECT_EQ(tool.ended, 1);
    // The far edges themselves are on the board.
    touch(TouchEvent::Began, 64.0f + 2.0f, 32.0f);
    EXPECT_TRUE(tool.isStrokeActive());
    EXPECT_EQ(tool.getPosition().x, 64.0f);
    EXPECT_EQ(tool.getPosition().y, 32.0f);
}

TEST_F(GameBoardToolTest, ASpawnRateRepeatsAtThePointerOnlyWhenItsTimerRunsOut)
{
    tool.setBrushSize(1);
    tool.spawnRate = 0.5f;
    touch(TouchEvent::Began, 3.5f, 3.5f);
    std::vector<float> times;
    const float dt = 0.06f;
    for (int tick = 1; tick <= 33; ++tick) {
        if (tick == 5) touch(TouchEvent::Moved, 20.5f, 3.5f); // not queued, only sampled
        const size_t before = tool.applied.size();
        tool.update(dt);
        if (tool.applied.size() != before) times.push_back(float(tick) * dt);
    }
    // Nine ticks of 0.06 s make 0.54, the first sum past 0.5. The timer then starts again from its
    // full length and drops the 0.04 left over, so the next ones fall on ticks 18 and 27. Were the
    // remainder carried on, a fourth would come at tick 33 (1.98 s).
    ASSERT_EQ(times.size(), 3u) << "at 0.54, 1.08 and 1.62 s of the 2 s held";
    EXPECT_NEAR(times[0], 0.5f, dt);
    EXPECT_NEAR(times[1] - times[0], 0.5f, dt);
    EXPECT_NEAR(times[2] - times[1], 0.5f, dt);
    // The first application walks from the touch-down point to the sampled pointer; nothing in
    // between was queued on its own.
    EXPECT_EQ(int(tool.applied.back().x), 20);

    // A negative rate applies once and ends the stroke.
    ProbeTool once;
    once.spawnRate = -1.0f;
    const cocos2d::Vec2 pixel = mode.getCamera()->worldToScreen(cocos2d::Vec2(3.5f, 3.5f));
    once.onTouchEvent(TouchEvent(TouchEvent::Began, pixel.x, pixel.y));
    once.update(0.1f);
    // The number is noted instead of expected to be 1, as one application may walk over several
    // points. What matters is that the long tick below adds none.
    const size_t applied = once.applied.size();
    EXPECT_GT(applied, 0u);
    EXPECT_FALSE(once.isStrokeActive());
    once.update(5.0f);
    EXPECT_EQ(once.applied.size(), applied);
}

TEST_F(GameBoardToolTest, EraseModeChangesTheCallbackAndPostsOncePerChange)
{
    int posted = 0;
    struct Counter : qz::tools::GlobalListener {
        int* count;
        // Registers itself on construction and counts through a pointer to the test's own
        // variable.
        explicit Counter(int* c) : count(c) { notifier().addListener(this, GameBoardTool::ERASE_MODE_EVENT); }
        void onEvent(const std::string&, const qz::tools::Any&) override { ++*count; }
    } counter(&posted);
    tool.setEraseMode(true);
    // Setting the value it already has must post nothing, which is why two calls end in a count of
    // 1.
    tool.setEraseMode(true);
    // Posted events wait in a queue, so the count means something only after they have been
    // dispatched.
    qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
    EXPECT_EQ(posted, 1);

    touch(TouchEvent::Began, 6.5f, 6.5f);
    touch(TouchEvent::Ended, 6.5f, 6.5f);
    EXPECT_TRUE(tool.applied.empty());
    EXPECT_EQ(tool.erased.size(), 1u);
    tool.setEraseMode(false);
    qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
    EXPECT_EQ(posted, 2);
}

TEST_F(GameBoardToolTest, AStrokeStartsWithAnUndoPointUnlessTheToolSavesNone)
{
    touch(TouchEvent::Began, 6.5f, 6.5f);
    touch(TouchEvent::Ended, 6.5f, 6.5f);
    // One undo point for the whole stroke, made at its start and not per point.
    EXPECT_EQ(mode.backups, (std::vector<std::string>{"game_state_saved"}));
    tool.setSaveForUndo(false);
    touch(TouchEvent::Began, 6.5f, 6.5f);
    touch(TouchEvent::Ended, 6.5f, 6.5f);
    // Still the one from the first stroke; the second painted without adding another.
    EXPECT_EQ(mode.backups.size(), 1u);
}

TEST_F(GameBoardToolTest, LockedDrawingOrNoModeLeavesTouchesUnconsumed)
{
    mode.lock(GameBoardTool::DRAW_INPUT);
    // False hands the touch on to whoever comes next, unlike the top bar band, which consumes it.
    EXPECT_FALSE(touch(TouchEvent::Began, 6.5f, 6.5f));
    EXPECT_EQ(tool.begun, 0);
    mode.unlock(GameBoardTool::DRAW_INPUT);

    // A stroke held while drawing gets locked pauses.
    touch(TouchEvent::Began, 6.5f, 6.5f);
    mode.lock(GameBoardTool::DRAW_INPUT);
    // The tick under the lock neither applies nor drops the queue: the point from the touch down
    // is still there once drawing is unlocked.
    tool.update(0.1f);
    EXPECT_TRUE(tool.applied.empty());
    mode.unlock(GameBoardTool::DRAW_INPUT);
    tool.update(0.1f);
    EXPECT_FALSE(tool.applied.empty());

    GameMode::setCurrent(nullptr);
    ProbeTool other;
    EXPECT_FALSE(other.onTouchEvent(TouchEvent(TouchEvent::Began, 500.0f, 300.0f)));
}

TEST_F(GameBoardToolTest, CancellingDropsTheQueueAndEndsTheStroke)
{
    // Cancelling is harmless when idle, and endStroke is called just for a stroke that was begun.
    tool.cancelStroke();
    EXPECT_EQ(tool.ended, 0) << "no stroke, nothing to end";
    touch(TouchEvent::Began, 6.5f, 6.5f);
    touch(TouchEvent::Moved, 12.5f, 6.5f);
    tool.cancelStroke();
    EXPECT_FALSE(tool.isStrokeActive());
    EXPECT_EQ(tool.ended, 1);
    // A tick and a release that arrive after the cancel find no stroke, so they must neither paint
    // nor end anything again.
    tool.update(0.1f);
    touch(TouchEvent::Ended, 12.5f, 6.5f);
    EXPECT_TRUE(tool.applied.empty()) << "the queued points are dropped";
}

TEST_F(GameBoardToolTest, KindsByExactName)
{
    // The match is by the whole name, case and spaces included. Anything else gives 8, one past
    // the last kind in the table, so callers have to treat 8 as no kind before using it as one.
    const std::pair<const char*, int32_t> cases[] = {
        {"Brush", 0},    {"Line", 1},       {"Bucket", 2}, {"Replace", 3}, {"Pickaxe", 4},    {"EntityPlacing", 5},
        {"Template", 6}, {"EntityPath", 7}, {"brush", 8},  {"", 8},        {"Draw_Input", 8}, {"Brush ", 8},
    };
    for (const auto& [name, kind] : cases) EXPECT_EQ(GameBoardTool::getKindFromName(name), kind) << name;
}

TEST_F(GameBoardToolTest, SelectingAnElementShowsItsIconInTheTopBar)
{
    tool.setElement(StringHash("Sand"));
    EXPECT_EQ(tool.getElement().text(), "Sand") << "without the control only the element changes";

    cocos2d::Node* slot = cocos2d::Node::create();
    // A node from create() is freed by cocos2d's release pool unless someone holds it, so the test
    // keeps its own reference until the release at the end.
    slot->retain();
    // Stands in for an earlier icon: one child after the selection shows that the new icon
    // replaced it and was not added beside it.
    slot->addChild(cocos2d::Node::create());
    host.controls["top/TopBar/Element/Icon"] = slot;
    host.makeElementIcons = true;
    tool.setElement(StringHash("Water"));
    ASSERT_EQ(slot->getChildrenCount(), 1u);
    EXPECT_EQ(slot->getChildren().at(0)->getName(), "Water");
    host.makeElementIcons = false;
    tool.setElement(StringHash("Lava"));
    EXPECT_EQ(slot->getChildrenCount(), 0u) << "the old icon goes even when no new one is made";
    // The host lets go of the slot before the test gives up its reference, so that no stale
    // pointer stays in the table.
    host.controls.clear();
    slot->release();
}

} // namespace
