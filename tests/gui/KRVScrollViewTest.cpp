// The recycling scroll view on a test screen: a 540 x 300 view of 90 x 100 cells, each with a
// button, over lists the test grows and shrinks. Drags come as injected mouse touches.
#include <gtest/gtest.h>

#include <vector>

#include "GuiFixture.h"
#include "gui/widgets/KRVScrollView.h"

namespace {

constexpr float kViewWidth = 540.0f;
constexpr float kViewHeight = 300.0f;
constexpr float kCellWidth = 90.0f;
constexpr float kCellHeight = 100.0f;
const cocos2d::Vec2 kViewOrigin(100.0f, 100.0f);

class KRVScrollViewTest : public guitest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        scene = cocos2d::Scene::create();
        runScene(scene);
    }

    // A view over `count` items; `direction` 1 vertical (columns), 2 horizontal (rows).
    void makeView(int32_t count, int32_t direction, int32_t perLine, int32_t poolLines)
    {
        available = count;
        scroll =
            KRVScrollView::create([this](KRVScrollView*, KRVScrollView::EventType code) { edges.push_back(code); });
        ASSERT_NE(scroll, nullptr);
        scroll->setContentSize(cocos2d::Size(kViewWidth, kViewHeight));
        scroll->setPosition(kViewOrigin);
        scroll->setDirection(direction);
        if (direction == KRVScrollView::HORIZONTAL)
            scroll->rows = perLine;
        else
            scroll->columns = perLine;
        scroll->poolLines = poolLines;
        scroll->setCallbacks([this](cocos2d::Node* cell, int32_t item) { cell->setTag(item); },
                             [this](int32_t item) { return item >= 0 && item < available; }, nullptr, nullptr);
        scroll->setCellFactory([this] {
            ++cellsMade;
            auto* cell = cocos2d::ui::Layout::create();
            cell->setContentSize(cocos2d::Size(kCellWidth, kCellHeight));
            auto* button = cocos2d::ui::Button::create("GameResources/GUI/Gameplay/Button.png");
            button->setName("Button");
            button->setPosition(cocos2d::Vec2(kCellWidth / 2.0f, kCellHeight / 2.0f));
            button->addClickEventListener([this](cocos2d::Ref*) { ++clicks; });
            cell->addChild(button);
            return cell;
        });
        scene->addChild(scroll);
        step();
    }

    // Items shown by visible cells, in item order.
    std::vector<int32_t> shownItems() const
    {
        std::vector<int32_t> items;
        for (const KRVScrollView::CellRecord* record : scroll->cellsInItemOrder())
            if (record->cell->isVisible()) items.push_back(record->cell->getTag());
        return items;
    }

    cocos2d::ui::Button* buttonOf(int32_t item) const
    {
        for (const KRVScrollView::CellRecord& record : scroll->getCells())
            if (record.bound && record.item == item)
                return dynamic_cast<cocos2d::ui::Button*>(record.cell->getChildByName("Button"));
        return nullptr;
    }

    // Design points (y up) -> window pixels (y down).
    cocos2d::Vec2 window(cocos2d::Vec2 at) const { return cocos2d::Vec2(at.x, director->getWinSize().height - at.y); }
    void press(cocos2d::Vec2 at, bool frame = true)
    {
        const cocos2d::Vec2 w = window(at);
        view->injectMouseButton(0, true, w.x, w.y);
        if (frame) step();
    }
    void moveTo(cocos2d::Vec2 at, bool frame = true)
    {
        const cocos2d::Vec2 w = window(at);
        view->injectCursorMove(w.x, w.y);
        if (frame) step();
    }
    void lift(cocos2d::Vec2 at, bool frame = true)
    {
        const cocos2d::Vec2 w = window(at);
        view->injectMouseButton(0, false, w.x, w.y);
        if (frame) step();
    }

    // A point inside the view away from the cells' buttons (the cell's lower left corner).
    cocos2d::Vec2 besideButtons() const { return kViewOrigin + cocos2d::Vec2(10.0f, kViewHeight - 90.0f); }

    cocos2d::Scene* scene = nullptr;
    KRVScrollView* scroll = nullptr;
    int32_t available = 0;
    int cellsMade = 0;
    int clicks = 0;
    std::vector<KRVScrollView::EventType> edges;
};

TEST_F(KRVScrollViewTest, FiveItemsInSixColumnsBindFiveCellsAndDoNotScroll)
{
    makeView(5, KRVScrollView::VERTICAL, 6, 4);
    EXPECT_EQ(scroll->getPoolSize(), 24);
    EXPECT_EQ(scroll->getChildrenCount(), 24) << "the pool lives in the inner container";
    EXPECT_EQ(shownItems(), (std::vector<int32_t>{0, 1, 2, 3, 4}));
    int bound = 0;
    for (const KRVScrollView::CellRecord& record : scroll->getCells()) bound += record.bound ? 1 : 0;
    EXPECT_EQ(bound, 5);
    // Cells are anchored at their top left corner, in rows from the view's top.
    const KRVScrollView::CellRecord& second = *scroll->cellsInItemOrder()[1];
    EXPECT_FLOAT_EQ(second.x, kCellWidth);
    EXPECT_FLOAT_EQ(second.y, kViewHeight);

    const cocos2d::Vec2 from = besideButtons();
    press(from);
    moveTo(from + cocos2d::Vec2(0.0f, 120.0f));
    moveTo(from + cocos2d::Vec2(0.0f, -80.0f));
    lift(from + cocos2d::Vec2(0.0f, -80.0f));
    step(10);
    EXPECT_EQ(scroll->getOffset(), cocos2d::Vec2::ZERO);
    EXPECT_EQ(scroll->getSpeed(), 0.0f);
    EXPECT_FALSE(edges.empty());
    EXPECT_EQ(shownItems(), (std::vector<int32_t>{0, 1, 2, 3, 4}));
}

// A drag of `distance` points up over `frames` frames, then the release: the speed it leaves.
struct FlickCase {
    const char* name;
    float distance;
    int frames;
    float speed;
};

TEST_F(KRVScrollViewTest, FlicksKeepTheirSpeedCappedAndSlowDownByTheDeceleration)
{
    const FlickCase cases[] = {
        {"within one frame: no inertia", 150.0f, 0, 0.0f},
        {"slow drag: distance over time", 20.0f, 2, 600.0f},
        {"fast flick: capped", 200.0f, 2, 1000.0f},
    };
    for (const FlickCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (scroll != nullptr) scroll->removeFromParent();
        makeView(10000, KRVScrollView::VERTICAL, 1, 6);
        const cocos2d::Vec2 from = besideButtons();
        if (c.frames == 0) {
            // Press, move and release reach the view before any frame passes.
            press(from, false);
            moveTo(from + cocos2d::Vec2(0.0f, c.distance), false);
            lift(from + cocos2d::Vec2(0.0f, c.distance), false);
            step();
            EXPECT_EQ(scroll->getSpeed(), 0.0f);
            EXPECT_FLOAT_EQ(scroll->getOffset().y, c.distance) << "the drag itself still scrolls";
            continue;
        }
        press(from);
        for (int f = 1; f < c.frames; ++f) moveTo(from + cocos2d::Vec2(0.0f, c.distance * float(f) / float(c.frames)));
        moveTo(from + cocos2d::Vec2(0.0f, c.distance), false);
        lift(from + cocos2d::Vec2(0.0f, c.distance), false);
        step();
        // The frame of the release has already slowed it down once.
        const float released = scroll->getSpeed();
        EXPECT_NEAR(released, c.speed - 500.0f / 60.0f, 0.5f);
        EXPECT_EQ(scroll->getMoveDirection(), cocos2d::Vec2(0.0f, 1.0f));
        const float offsetBefore = scroll->getOffset().y;
        step(60);
        EXPECT_NEAR(scroll->getSpeed(), std::max(0.0f, released - 500.0f), 0.5f) << "500 points per second less";
        EXPECT_GT(scroll->getOffset().y, offsetBefore);
    }
}

TEST_F(KRVScrollViewTest, DraggingPastTheLastRowStopsThereAndReportsTheEnd)
{
    makeView(20, KRVScrollView::VERTICAL, 1, 6);
    scroll->inertia = false;
    const cocos2d::Vec2 from = besideButtons();
    press(from);
    // Twenty drags of 150 points up, with frames between them for the recycling.
    for (int i = 0; i < 20; ++i) {
        moveTo(from + cocos2d::Vec2(0.0f, 150.0f));
        lift(from + cocos2d::Vec2(0.0f, 150.0f));
        press(from);
    }
    lift(from);
    // Last item 19 in row 19: maxY = 19 x 100 - 300 + 100.
    EXPECT_FLOAT_EQ(scroll->getOffset().y, 1700.0f);
    ASSERT_FALSE(edges.empty());
    for (KRVScrollView::EventType code : edges) EXPECT_EQ(code, KRVScrollView::End);
    const std::vector<int32_t> shown = shownItems();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), 19);

    // A horizontal view stops at its end without a report.
    scroll->removeFromParent();
    edges.clear();
    makeView(30, KRVScrollView::HORIZONTAL, 2, 10);
    for (int i = 0; i < 20; ++i) {
        scroll->scrollBy(-200.0f, 0.0f);
        step();
    }
    // 15 columns: minX = 540 - 14 x 90 - 90.
    EXPECT_FLOAT_EQ(scroll->getOffset().x, -810.0f);
    EXPECT_TRUE(edges.empty());
    EXPECT_EQ(shownItems().back(), 29);
}

TEST_F(KRVScrollViewTest, ItemsThatBecomeAvailableAppearOnTheNextFrame)
{
    makeView(3, KRVScrollView::VERTICAL, 6, 4);
    EXPECT_EQ(shownItems(), (std::vector<int32_t>{0, 1, 2}));
    available = 8;
    step();
    EXPECT_EQ(shownItems(), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(scroll->getOffset(), cocos2d::Vec2::ZERO);
    // reset() empties the view until the next frame binds what exists.
    available = 2;
    scroll->reset();
    EXPECT_TRUE(shownItems().empty());
    step();
    EXPECT_EQ(shownItems(), (std::vector<int32_t>{0, 1}));
}

TEST_F(KRVScrollViewTest, ATenThousandItemListScrollsThroughItsPool)
{
    makeView(10000, KRVScrollView::VERTICAL, 6, 8);
    const int32_t pool = scroll->getPoolSize();
    ASSERT_EQ(pool, 48);
    EXPECT_EQ(cellsMade, pool + 1) << "the pool and the template";
    for (int i = 0; i < 400; ++i) {
        scroll->scrollBy(0.0f, 100.0f);
        step();
    }
    EXPECT_EQ(scroll->getChildrenCount(), pool);
    EXPECT_EQ(cellsMade, pool + 1) << "scrolling never makes a cell";
    std::vector<int32_t> shown = shownItems();
    ASSERT_EQ(shown.size(), size_t(pool));
    for (size_t k = 1; k < shown.size(); ++k) EXPECT_EQ(shown[k], shown[k - 1] + 1);
    // Row 400 is at the view's top: its items are in the pool.
    EXPECT_LE(shown.front(), 400 * 6);
    EXPECT_GE(shown.back(), 400 * 6 + 5);
    for (const KRVScrollView::CellRecord* record : scroll->cellsInItemOrder())
        EXPECT_EQ(record->cell->getTag(), record->item) << "every cell shows its own item";

    // All the way back: the pool refills backwards down to the first item.
    for (int i = 0; i < 410; ++i) {
        scroll->scrollBy(0.0f, -100.0f);
        step();
    }
    EXPECT_EQ(scroll->getOffset().y, 0.0f);
    EXPECT_EQ(shownItems().front(), 0);
    EXPECT_EQ(edges.back(), KRVScrollView::Start);
    EXPECT_EQ(scroll->getChildrenCount(), pool);
}

// A touch that begins on a cell's button, moves `move` points up, and is lifted.
struct TapCase {
    const char* name;
    float move;
    bool pressed;
    int clicks;
    float offset;
};

TEST_F(KRVScrollViewTest, ATapOnACellButtonKeepsItPressedUnderTheInchThreshold)
{
    ASSERT_EQ(cocos2d::Device::getDPI(), 96);
    // 0.04375 inch at 96 dots per inch and a view scale of 1: 4.2 points.
    const TapCase cases[] = {
        {"3 points: still a tap", 3.0f, true, 1, 0.0f},
        {"10 points: a scroll", 10.0f, false, 0, 7.0f},
    };
    for (const TapCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (scroll != nullptr) scroll->removeFromParent();
        clicks = 0;
        makeView(100, KRVScrollView::VERTICAL, 6, 6);
        scroll->inertia = false;
        cocos2d::ui::Button* button = buttonOf(7);
        ASSERT_NE(button, nullptr);
        const cocos2d::Vec2 centre = button->getWorldPosition();
        press(centre);
        EXPECT_TRUE(button->isHighlighted());
        moveTo(centre + cocos2d::Vec2(0.0f, 3.0f));
        moveTo(centre + cocos2d::Vec2(0.0f, c.move));
        EXPECT_EQ(button->isHighlighted(), c.pressed);
        EXPECT_FLOAT_EQ(scroll->getOffset().y, c.offset) << "the first 3 points stay with the button";
        lift(centre + cocos2d::Vec2(0.0f, c.move));
        EXPECT_EQ(clicks, c.clicks);
    }
}

} // namespace
