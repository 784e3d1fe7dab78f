// What every popup can do beyond its base: texts and icons of the standard dialog layout,
// extra layouts, scroll-view grids, timelines, the tutorial arrow and the currency counters.

#include <gtest/gtest.h>

#include "DialogFixture.h"
#include "store/CurrencyEffects.h"
#include "support/LogCapture.h"

using namespace cocos2d;

namespace {

class HelperPopup : public BasePopup {
public:
    static HelperPopup* create() { return createPopup<HelperPopup>(); }
    const std::string& layoutName() override
    {
        // The function returns a reference, so the string is static; a local one would be gone by
        // the time the caller reads it.
        static const std::string name = "HelperPopup";
        return name;
    }
};

// Holds one popup that the tests work on directly, many of them without ever adding it to the
// scene.
class PopupHelpers : public guitest::DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        // The test layouts' folder, where the popup's timeline lies.
        FileUtils::getInstance()->addSearchPath(repository + "/tests/gui/data/GameResources/GUI");
        popup = HelperPopup::create();
        ASSERT_NE(popup, nullptr);
        // Nothing else is sure to own the popup while it is outside the scene, so the fixture
        // keeps its own reference until TearDown().
        popup->retain();
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown() even after a fatal failure in SetUp(), so the popup may still
        // be null here.
        if (popup) popup->release();
        // The displayed amounts and the counter animation are static and would carry over into the
        // next test.
        CurrencyEffects::setDisplayed(0, 0);
        CurrencyEffects::setCounterAnimation(false, nullptr);
        DialogFixture::TearDown();
    }

    ui::ScrollView* list() { return popup->getControl<ui::ScrollView>("center/MainPanel/ScrollList"); }

    HelperPopup* popup = nullptr;
};

TEST_F(PopupHelpers, TextSettersWriteTheStandardControls)
{
    popup->setTitle("Title");
    popup->setInfo("Info");
    popup->setInfoB("More");
    popup->setWorldName("My world");
    EXPECT_EQ(textAt(popup, "center/MainPanel/LabelTitle"), "Title");
    EXPECT_EQ(textAt(popup, "center/MainPanel/LabelInfo"), "Info");
    EXPECT_EQ(textAt(popup, "center/MainPanel/LabelInfoB"), "More");
    // The world name is shown in quotation marks, which the setter adds.
    EXPECT_EQ(textAt(popup, "center/MainPanel/LabelWorldName"), "\"My world\"");
    // The error goes into the same label as the plain info and replaces it, so this comes after
    // the check for "Info".
    popup->setErrorInfo("Failed");
    EXPECT_EQ(textAt(popup, "center/MainPanel/LabelInfo"), "Failed");
    EXPECT_EQ(popup->getControl<ui::Text>("center/MainPanel/LabelInfo")->getTextColor(), Color4B(255, 0, 0, 255));
}

TEST_F(PopupHelpers, SettersOnALayoutWithoutTheControlOnlyLog)
{
    BasePopup* plain = guitest::TestPopup::create(&journal, "TestPopup");
    ASSERT_NE(plain, nullptr);
    // Capturing starts once the popup is made, so the messages checked below come from the setters
    // and not from loading the layout.
    testsupport::LogCapture logs;
    plain->setInfoB("nowhere");
    plain->setWorldName("nowhere");
    plain->setIcon("zTest/Icon.png");
    plain->refreshCurrencyLabels();
    EXPECT_TRUE(logs.contains("Control missing @ center/MainPanel/LabelInfoB"));
    EXPECT_TRUE(logs.contains("Control missing @ center/MainPanel/IconPopup"));
    EXPECT_TRUE(logs.contains("Control missing @ top/Node/Shop/ContainerMana/LabelManaCount"));
}

TEST_F(PopupHelpers, IconIsASpriteOfTheFrameInTheIconHolder)
{
    // The frame is a 16 x 16 piece of a button texture. The size check below thus tells a sprite
    // of the frame from one of the whole image.
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFileContent(
        R"({"texture": "GameResources/GUI/Dialogs/ButtonBlue.png", "frames": {"zTest/Icon.png": {"rect": [0, 0, 16, 16]}}})",
        repository + "/tests/gui/data/icons.json"));
    popup->setIcon("zTest/Icon.png");
    Node* holder = popup->getControl("center/MainPanel/IconPopup");
    ASSERT_EQ(holder->getChildren().size(), 1u);
    auto* icon = dynamic_cast<Sprite*>(holder->getChildren().front());
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getContentSize(), Size(16, 16));

    testsupport::LogCapture logs;
    // An unknown frame is logged and adds no second child to the holder.
    popup->setIcon("zTest/Unknown.png");
    EXPECT_EQ(holder->getChildren().size(), 1u);
    EXPECT_TRUE(logs.contains("[BasePopup::setIcon] no sprite frame 'zTest/Unknown.png'"));
}

TEST_F(PopupHelpers, FillScrollViewLaysOutColumnsOrRows)
{
    // lastCount is the number of items in the last column or row, with 0 meaning a full one. With
    // 3 columns and 2 rows, a last count of 1 gives 2 + 2 + 1 = 5 items column by column, but 3 +
    // 1 = 4 row by row.
    struct Case {
        const char* what;
        int columns, rows, lastCount;
        bool columnMajor;
        std::vector<Vec2> positions;
        Size inner;
    };
    // Items are 100 x 40; margins (10, 5), spacing (4, 6); the list is 300 x 200.
    const Case cases[] = {
        {"column-major, last column shorter",
         3,
         2,
         1,
         true,
         {{10, 195}, {10, 149}, {114, 195}, {114, 149}, {218, 195}},
         {318, 200}},
        {"row-major, last row shorter", 3, 2, 1, false, {{10, 195}, {114, 195}, {218, 195}, {10, 149}}, {318, 200}},
        // Smaller than the list: the list's own size is the inner size.
        {"full grid", 2, 2, 0, false, {{10, 195}, {114, 195}, {10, 149}, {114, 149}}, {300, 200}},
        {"no rows", 3, 0, 0, true, {}, {}},
    };
    // The first case by hand: x runs 10, 10 + 104 = 114, 218, and y runs 200 - 5 = 195, then 195 -
    // 46 = 149. The inner width is 10 + 3 * 104 - 4 = 318, wider than the list, while the height
    // stays at the list's 200.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same list serves all the cases, so the items of the one before are taken out first.
        list()->removeAllChildren();
        std::vector<Node*> items = popup->fillScrollView(list(), "HelperItem", "HelperItem", 10, 5, 4, 6, c.columns,
                                                         c.rows, c.lastCount, c.columnMajor);
        EXPECT_FALSE(list()->isScrollBarEnabled());
        ASSERT_EQ(items.size(), c.positions.size());
        for (size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(items[i]->getPosition(), c.positions[i]) << "item " << i;
            // The anchor is the top left corner, so the positions above give an item's upper edge
            // and y falls from row to row.
            EXPECT_EQ(items[i]->getAnchorPoint(), Vec2(0, 1));
            EXPECT_EQ(items[i]->getParent(), list()->getInnerContainer());
        }
        // The inner size is left unchecked for the empty grid, whose expected size is only a
        // placeholder.
        if (!items.empty()) {
            EXPECT_EQ(list()->getInnerContainerSize(), c.inner);
        }
    }
}

TEST_F(PopupHelpers, FillScrollViewGrowsTheInnerAreaForALargeGrid)
{
    std::vector<Node*> items = popup->fillScrollView(list(), "HelperItem", "HelperItem", 10, 5, 4, 6, 2, 6, 0, false);
    ASSERT_EQ(items.size(), 12u);
    // (40 + 6) * 6 + 5 - 6 = 275 high; the width stays the list's 300.
    EXPECT_EQ(list()->getInnerContainerSize(), Size(300, 275));
    // Positions count down from the grown height: 275 - 5 = 270 for the first row. The sixth is at
    // 270 - 230 = 40, so its items, 40 high, end exactly at the bottom edge.
    EXPECT_EQ(items.front()->getPosition(), Vec2(10, 270));
    EXPECT_EQ(items.back()->getPosition(), Vec2(114, 270 - 5 * 46));
}

TEST_F(PopupHelpers, AddLayoutMovesAnchoredNodesAndLocalisesThem)
{
    // The name column writes the control's path with dots instead of slashes, and the key is the
    // one passed to addLayout() below. The strings are loaded first so that the new nodes can get
    // their text as they are added.
    Localization::getInstance().addStringsFromText("key,name,en\nExtra,center.ExtraPanel.LabelExtra,Localised extra\n");
    Localization::getInstance().setLanguage("en");
    popup->addLayout("HelperExtra", "Extra");
    Node* extra = popup->getControl("center/ExtraPanel/LabelExtra");
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(textAt(popup, "center/ExtraPanel/LabelExtra"), "Localised extra");
    Node* button = popup->getControl("bottom_right/ExtraButton");
    ASSERT_NE(button, nullptr);
    // The button hangs under the popup's own anchor of the same name, not under a second copy of
    // the anchor.
    EXPECT_EQ(button->getParent(), popup->getRoot()->getChildByName("bottom_right"));
    // The popup's own controls are still there.
    EXPECT_NE(popup->getControl("center/MainPanel/LabelTitle"), nullptr);

    testsupport::LogCapture logs;
    popup->addLayout("NoSuchLayout", "Extra");
    EXPECT_TRUE(logs.contains("[BasePopup::addLayout] could not load 'NoSuchLayout'"));
}

TEST_F(PopupHelpers, ClearAnchorsEmptiesTheLayoutAndForgetsBoundWidgets)
{
    popup->addLayout("HelperExtra", "Extra");
    popup->addTouchCallbackByName(
        "bottom_right/ExtraButton", [] {}, nullptr);
    ASSERT_EQ(popup->getWidgetCallbacks().size(), 1u);
    popup->clearAnchors();
    EXPECT_TRUE(popup->getWidgetCallbacks().empty());
    // The anchors themselves stay in the root; only what hung under them is gone.
    for (Node* anchor : popup->getRoot()->getChildren())
        EXPECT_TRUE(anchor->getChildren().empty()) << anchor->getName();
}

TEST_F(PopupHelpers, AddTouchCallbackByNameBindsTheButtonAtThePath)
{
    int presses = 0;
    popup->addLayout("HelperExtra", "Extra");
    popup->addTouchCallbackByName(
        "bottom_right/ExtraButton", [&] { ++presses; }, nullptr);
    open(popup);
    press(popup, "bottom_right/ExtraButton");
    EXPECT_EQ(presses, 1);

    testsupport::LogCapture logs;
    popup->addTouchCallbackByName(
        "bottom_right/NoButton", [&] { ++presses; }, nullptr);
    EXPECT_TRUE(logs.contains("Control missing @ bottom_right/NoButton"));
    // The failed binding is logged and leaves no entry behind, so only the first callback is
    // counted.
    EXPECT_EQ(popup->getWidgetCallbacks().size(), 1u);
}

TEST_F(PopupHelpers, TimelinesPlayOnceOrLoop)
{
    Node* blinker = popup->getControl("center/MainPanel/Blinker");
    // The popup has to be in the running scene, or its actions would not advance with the clock.
    scene->addChild(popup);
    auto* once = popup->playTimelineOnce(blinker, "AniBlink", "Fade");
    ASSERT_NE(once, nullptr);
    advance(0.5f);
    EXPECT_EQ(blinker->getOpacity(), 0) << "the Fade range ends transparent and stays there";
    EXPECT_FALSE(once->isPlaying());

    // Clears the actions left from the first timeline, so that only the loop drives the opacity
    // from here on.
    blinker->stopAllActions();
    auto* loop = popup->runTimeline(blinker, "AniBlink");
    advance(0.75f); // frame 45 of a 30-frame loop: frame 15, half way back up
    EXPECT_TRUE(loop->isPlaying());
    EXPECT_NEAR(blinker->getOpacity(), 64, 3);
}

TEST_F(PopupHelpers, LoopingAnimationRunsItsOwnTimeline)
{
    Node* item = BasePopup::createLoopingAnimation("HelperItem");
    ASSERT_NE(item, nullptr);
    scene->addChild(item);
    advance(0.25f); // frame 15 of 20
    // Both expected values fit a fall of 10 a frame from 255: frame 15 gives 255 - 150 = 105, and
    // frame 30, wrapped to 10, gives 255 - 100 = 155. The small tolerance allows for the frame
    // stepping.
    EXPECT_NEAR(item->getOpacity(), 105, 3);
    advance(0.25f); // round again: frame 10
    EXPECT_NEAR(item->getOpacity(), 155, 3);
    EXPECT_EQ(BasePopup::createLoopingAnimation("NoSuchLayout"), nullptr);
}

TEST_F(PopupHelpers, TutorialArrowBobsForever)
{
    Node* parent = popup->getControl("center/MainPanel");
    scene->addChild(popup);
    Sprite* arrow = popup->addTutorialArrow(parent, "GameResources/GUI/Dialogs/Spinner.png", 10, -20, 0, 20, 1.0f);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->getLocalZOrder(), 10);
    // The offsets given to the call, 10 and -20, are added to the point (200, 150) in the parent,
    // which makes (210, 130).
    const Vec2 start(200 + 10, 150 - 20);
    EXPECT_EQ(arrow->getPosition(), start);
    advance(0.5f);
    EXPECT_NEAR(arrow->getPositionY(), start.y + 20, 0.5);
    advance(0.5f);
    EXPECT_NEAR(arrow->getPositionY(), start.y, 0.5);
    // Now 6.25 seconds in: six whole bobs of one second and a quarter of the next. That is half of
    // the half-second rise, so the arrow is 10 of its 20 units up.
    advance(5.25f);
    EXPECT_NEAR(arrow->getPositionY(), start.y + 10, 0.5);
    EXPECT_FLOAT_EQ(arrow->getPositionX(), start.x);
}

TEST_F(PopupHelpers, CurrencyLabelsShowTheDisplayedAmountsAndStartTheCounters)
{
    CurrencyEffects::setDisplayed(1250, 7);
    popup->refreshCurrencyLabels();
    EXPECT_EQ(textAt(popup, "top/Node/Shop/ContainerMana/LabelManaCount"), "1250");
    EXPECT_EQ(textAt(popup, "top/Node/Shop/ContainerKarma/LabelKarmaCount"), "7");

    std::vector<bool> made;
    // The callback refers to a local vector, so it must not be called after this test; TearDown()
    // replaces it with null.
    CurrencyEffects::setCounterAnimation(true, [&](bool karma) -> Action* {
        made.push_back(karma);
        return DelayTime::create(1.0f);
    });
    Node* mana = popup->getControl("top/Node/Shop/ContainerMana/LabelManaCount");
    // A long action stands in for a counter still running. Without stopping it, the refresh would
    // leave two actions on the label.
    mana->runAction(DelayTime::create(5.0f));
    popup->refreshCurrencyLabels();
    // The factory is asked once for each label, mana first and karma second. The extra parentheses
    // keep the macro from splitting the braced list at its comma.
    EXPECT_EQ(made, (std::vector<bool>{false, true}));
    EXPECT_EQ(mana->getNumberOfRunningActions(), 1u) << "the old counter is stopped first";
}

} // namespace
