// Popup layouts: anchors, control lookup, automatic localisation, bound buttons with
// drag suppression, touch blocking and closing only from the top.

#include "gui/GuiFixture.h"

#include "foundation/Localization.h"
#include "support/LogCapture.h"

using namespace guitest;
using cocos2d::Vec2;

namespace {

// A line counts when it contains the wanted text anywhere, so whatever the logger puts before or
// after the message does not matter.
bool hasLine(const std::vector<std::string>& lines, const std::string& wanted)
{
    for (const std::string& line : lines)
        if (line.find(wanted) != std::string::npos) return true;
    return false;
}

class BasePopupTest : public GuiFixture {
protected:
    // The base fixture goes first, since opening a scene relies on it. The journal is cleared
    // last, so that a test sees just the entries it causes itself.
    void SetUp() override
    {
        GuiFixture::SetUp();
        scene = openScene();
        journal.clear();
    }

    // Presses the left button at a point of the design area (y up) and lets it go at
    // another point, one frame each.
    void click(Vec2 from, Vec2 to)
    {
        // The injected cursor position counts y downwards from the top, the design area upwards
        // from the bottom. In a window 540 high, a design y of 100 is injected as 440.
        const float height = director->getWinSize().height;
        view->injectMouseButton(0, true, from.x, height - from.y);
        step();
        view->injectCursorMove(to.x, height - to.y);
        step();
        view->injectMouseButton(0, false, to.x, height - to.y);
        step();
    }
    void click(Vec2 at) { click(at, at); }

    // Node space in cocos2d starts at the bottom left of the content size whatever the anchor
    // point is, so half the size is the centre for every node.
    static Vec2 worldCentre(cocos2d::Node* node)
    {
        return node->convertToWorldSpace(Vec2(node->getContentSize().width / 2, node->getContentSize().height / 2));
    }

    TestScene* scene = nullptr;
};

TEST_F(BasePopupTest, PinsTheNineAnchorsToTheVisibleArea)
{
    TestPopup* popup = TestPopup::create(&journal, "Anchored");
    ASSERT_NE(popup, nullptr);
    const cocos2d::Size visible = director->getVisibleSize();
    const float w = visible.width;
    const float h = visible.height;
    // The layout is drawn for 960 x 540 and takes the smaller of the two ratios, so that it fits
    // both ways. A visible area of 960 x 640 gives min(1.185, 1) = 1.
    const float scale = std::min(h / 540.0f, w / 960.0f);
    const std::pair<const char*, Vec2> anchors[] = {
        {"top_left", {0, h}},    {"top", {w / 2, h}},        {"top_right", {w, h}},
        {"left", {0, h / 2}},    {"center", {w / 2, h / 2}}, {"right", {w, h / 2}},
        {"bottom_left", {0, 0}}, {"bottom", {w / 2, 0}},     {"bottom_right", {w, 0}},
    };
    for (const auto& [name, position] : anchors) {
        cocos2d::Node* anchor = popup->getRoot()->getChildByName(name);
        ASSERT_NE(anchor, nullptr) << name;
        EXPECT_EQ(anchor->getPosition(), position) << name;
        EXPECT_FLOAT_EQ(anchor->getScale(), scale) << name;
    }
}

TEST_F(BasePopupTest, FindsControlsByPathWithTheAnchorFallback)
{
    TestPopup* popup = TestPopup::create(&journal, "Lookup");
    ASSERT_NE(popup, nullptr);
    // The button is reached child by child, without getControl, so that the lookup below is
    // compared with a node found independently of it.
    cocos2d::Node* ok =
        popup->getRoot()->getChildByName("center")->getChildByName("MainPanel")->getChildByName("ButtonOK");
    ASSERT_NE(ok, nullptr);

    struct Case {
        const char* path;
        const char* expected; // name of the node found, or null
    };
    // The first component is just a preferred anchor: "bottom/MainPanel/ButtonOK" still finds the
    // button that hangs under "center". A single component that names no anchor, such as
    // "anything", therefore yields the first anchor instead of null. The components after the
    // first must match, or the lookup gives null and logs the whole path.
    const Case cases[] = {
        {"center/MainPanel/ButtonOK", "ButtonOK"},   {"bottom/MainPanel/ButtonOK", "ButtonOK"}, // wrong anchor
        {"/center//MainPanel/ButtonOK", "ButtonOK"},                           // empty components skipped
        {"center/MainPanel/ButtonOK/", nullptr},                               // trailing slash never matches
        {"center/MainPanel/ButtonMissing", nullptr}, {"anything", "top_left"}, // one component: the first anchor
        {"top_right/ButtonClose", "ButtonClose"},    {"", nullptr},
    };
    for (const Case& c : cases) {
        // Each case gets its own capture, otherwise the "Control missing" line of an earlier case
        // would spoil the check that a found control logs nothing.
        testsupport::LogCapture logs;
        cocos2d::Node* found = popup->getControl(c.path);
        if (c.expected == nullptr) {
            EXPECT_EQ(found, nullptr) << c.path;
            EXPECT_TRUE(hasLine(logs.lines(), std::string("Control missing @ ") + c.path)) << c.path;
        } else {
            ASSERT_NE(found, nullptr) << c.path;
            EXPECT_EQ(found->getName(), c.expected) << c.path;
            EXPECT_FALSE(hasLine(logs.lines(), "Control missing")) << c.path;
        }
    }
    // The typed lookup also checks the node's class: asking for a Text at the path of a Button
    // gives null, so callers must test the result even when the path is right.
    EXPECT_EQ(popup->getControl<cocos2d::ui::Button>("center/MainPanel/ButtonOK"), ok);
    EXPECT_EQ(popup->getControl<cocos2d::ui::Text>("center/MainPanel/ButtonOK"), nullptr);
}

TEST_F(BasePopupTest, LayoutWithoutAnAnchorOrFileIsLoggedNotFatal)
{
    // The layout's file name is set in the constructor, so it is in place before createPopup loads
    // the layout. TestPopup::create would build a plain TestPopup, hence the direct call of
    // createPopup.
    struct Named : TestPopup {
        Named(Journal* j, Options o, std::string file) : TestPopup(j, std::move(o)) { loadedLayout = std::move(file); }
    };
    for (const char* file : {"NoAnchor", "DoesNotExist"}) {
        testsupport::LogCapture logs;
        TestPopup::Options options;
        options.name = file;
        Named* popup = BasePopup::createPopup<Named>(&journal, options, file);
        ASSERT_NE(popup, nullptr) << file;
        if (std::string(file) == "NoAnchor") {
            EXPECT_TRUE(hasLine(logs.lines(), "anchor 'bottom_right' missing")) << file;
            EXPECT_NE(popup->getControl("center/ButtonOK"), nullptr);
        } else {
            EXPECT_TRUE(hasLine(logs.lines(), "could not be loaded")) << file;
        }
        // For both files the lookup below the absent anchor ends in null and a log line. The popup
        // object itself exists in either case.
        EXPECT_EQ(popup->getControl("bottom_right/ButtonX"), nullptr);
        EXPECT_TRUE(hasLine(logs.lines(), "Control missing @ bottom_right/ButtonX"));
        // No expectation follows: a popup with a broken or absent layout must simply get through
        // opening, a frame and closing without a crash.
        scene->getPopupStack().push(popup);
        step();
        popup->close();
        advance(0.4f);
    }
}

TEST_F(BasePopupTest, FillsTextsFromTheLocalisationTable)
{
    Localization& texts = Localization::getInstance();
    // The first column is the popup's name, the second the path with dots for slashes. A key with
    // the "_steam" suffix replaces the text of its plain key, but without a plain key it is
    // ignored, so LabelInfo keeps its layout text. Box has a key yet is no text, and the walk does
    // not go below it, so the row for Inner has no effect.
    texts.addStringsFromText("key,name,en\n"
                             "TestPopup,center.MainPanel.LabelTitle,Localised title\n"
                             "TestPopup,center.MainPanel.LabelInfo_steam,Only the variant\n"
                             "TestPopup,center.MainPanel.LabelSteam,Plain\n"
                             "TestPopup,center.MainPanel.LabelSteam_steam,Variant wins\n"
                             "TestPopup,center.MainPanel.Box,A node that is no text\n"
                             "TestPopup,center.MainPanel.Box.Inner,Never reached\n");
    // The table and the language must be ready before the popup is created: its texts are read
    // right after create, with no push and no frame in between.
    texts.setLanguage("en");

    TestPopup* popup = TestPopup::create(&journal, "TestPopup");
    ASSERT_NE(popup, nullptr);
    auto textOf = [popup](const char* path) {
        auto* text = popup->getControl<cocos2d::ui::Text>(path);
        return text != nullptr ? text->getString() : std::string("<none>");
    };
    EXPECT_EQ(textOf("center/MainPanel/LabelTitle"), "Localised title");
    EXPECT_EQ(textOf("center/MainPanel/LabelInfo"), "info in layout") << "a key only with its variant is no key";
    EXPECT_EQ(textOf("center/MainPanel/LabelSteam"), "Variant wins");
    EXPECT_EQ(textOf("center/MainPanel/Box/Inner"), "inner in layout") << "below a node with a key";
}

TEST_F(BasePopupTest, BoundButtonsFireOnReleaseUnlessDisabledOrDragged)
{
    struct Case {
        const char* what;
        bool dragCancel;
        bool enabled;
        float moveBy;
        bool fires;
    };
    // With drag cancel on, the limit is inclusive: a move of 64 still fires and 65 does not.
    // Without it, the distance is ignored as long as the release is on the button.
    const Case cases[] = {
        {"plain click", false, true, 0.0f, true},
        {"drag without drag cancel", false, true, 40.0f, true},
        {"drag of exactly the threshold", true, true, 64.0f, true},
        {"drag beyond the threshold", true, true, 65.0f, false},
        {"disabled popup", false, false, 0.0f, false},
    };
    for (const Case& c : cases) {
        TestPopup::Options options;
        options.name = "Buttons";
        options.enter = 5;
        options.exit = 5;
        options.dragCancel = c.dragCancel;
        TestPopup* popup = TestPopup::create(&journal, options);
        ASSERT_NE(popup, nullptr);
        auto* button = popup->getControl<cocos2d::ui::Button>("center/MainPanel/ButtonOK");
        ASSERT_NE(button, nullptr);
        // Wide enough that the drag ends on the button.
        button->setContentSize(cocos2d::Size(200, 40));
        int fired = 0;
        popup->addTouchCallback(
            button, [&fired] { ++fired; }, nullptr);
        popup->popupEnabled() = c.enabled;
        scene->getPopupStack().push(popup);
        step();

        const Vec2 centre = worldCentre(button);
        // The move is split evenly about the centre: for 65 it runs from -32.5 to +32.5, well
        // inside the 200 wide button. A case that does not fire is thus due to the distance and
        // not to a release outside.
        click(centre - Vec2(c.moveBy / 2, 0), centre + Vec2(c.moveBy / 2, 0));
        EXPECT_EQ(fired, c.fires ? 1 : 0) << c.what;
        // The next case pushes its own popup, so this one must go first. Its callback also refers
        // to the local counter, which ends with this pass of the loop.
        scene->getPopupStack().closeAll();
        step();
    }
}

TEST_F(BasePopupTest, SecondBindingReplacesTheFirst)
{
    TestPopup::Options options;
    options.enter = 5;
    TestPopup* popup = TestPopup::create(&journal, options);
    auto* button = popup->getControl<cocos2d::ui::Button>("center/MainPanel/ButtonOK");
    std::vector<int> fired;
    popup->addTouchCallback(
        button, [&fired] { fired.push_back(1); }, nullptr);
    popup->addTouchCallback(
        button, [&fired] { fired.push_back(2); }, nullptr);
    EXPECT_EQ(popup->getWidgetCallbacks().size(), 1u);
    scene->getPopupStack().push(popup);
    step();
    click(worldCentre(button));
    // Comparing the whole list rules out both a leftover first callback, {1, 2}, and a second one
    // that fires twice, {2, 2}.
    EXPECT_EQ(fired, std::vector<int>{2});
}

TEST_F(BasePopupTest, OpenPopupBlocksTouchesToTheSceneButOverlayDoesNot)
{
    auto* play = scene->getControl<cocos2d::ui::Button>("center/ButtonPlay");
    ASSERT_NE(play, nullptr);
    int played = 0;
    scene->addTouchCallback(
        play, [&played] { ++played; }, nullptr);
    // This first click proves that the button can be reached at all. Without it, the unchanged
    // count under the popup would prove nothing.
    click(worldCentre(play));
    EXPECT_EQ(played, 1) << "the overlay lets touches through";

    TestPopup::Options options;
    options.enter = 5;
    options.exit = 5;
    TestPopup* popup = TestPopup::create(&journal, options);
    scene->getPopupStack().push(popup);
    step();
    click(worldCentre(play));
    EXPECT_EQ(played, 1) << "the popup swallows the touch";
    // A popup also claims the touch when it arrives as a TouchEvent, by returning true for Began.
    EXPECT_TRUE(popup->onTouchEvent(TouchEvent(TouchEvent::Began, 1, 1)));

    popup->close();
    step();
    click(worldCentre(play));
    EXPECT_EQ(played, 2);
}

TEST_F(BasePopupTest, ClosingAPopupThatIsNotOnTopOnlyLogs)
{
    TestPopup* lower = TestPopup::create(&journal, "Lower");
    TestPopup* upper = TestPopup::create(&journal, "Upper");
    PopupStack& stack = scene->getPopupStack();
    stack.push(lower);
    stack.push(upper);
    journal.clear();

    testsupport::LogCapture logs;
    lower->close();
    EXPECT_EQ(stack.size(), 2u);
    EXPECT_EQ(stack.getTop(), upper);
    EXPECT_TRUE(journal.empty());
    // The message holds 'TestPopup', not the "Lower" given at creation.
    EXPECT_TRUE(hasLine(logs.lines(), "'TestPopup' is not the top popup"));

    // From the top down both closes work, and with no frame between them: a popup leaves the stack
    // within close itself, so the next one is on top at once.
    upper->close();
    lower->close();
    EXPECT_TRUE(stack.empty());

    // A popup that was never pushed, or already closed, closes nothing either.
    TestPopup* stray = TestPopup::create(&journal, "Stray");
    // "Kept" is there to be lost: if a stray close popped whatever is on top, the size would drop
    // to 0.
    stack.push(TestPopup::create(&journal, "Kept"));
    stray->close();
    lower->close();
    EXPECT_EQ(stack.size(), 1u);
}

TEST_F(BasePopupTest, DumpsTheLayoutTree)
{
    TestPopup* popup = TestPopup::create(&journal, "Dumped");
    // One control is hidden so that the dump has to show both states.
    popup->getControl("center/MainPanel/LabelInfo")->setVisible(false);
    testsupport::LogCapture logs;
    popup->dumpControls();
    const std::vector<std::string> lines = logs.lines();
    // Taking front() of an empty vector is undefined, so the test must stop here if nothing was
    // logged.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "Dumped contents:");
    EXPECT_TRUE(hasLine(lines, "top_left visible"));
    // The indentation shows the depth, two spaces a level: LabelInfo inside MainPanel has four,
    // Inner inside Box has six.
    EXPECT_TRUE(hasLine(lines, "    LabelInfo hidden"));
    EXPECT_TRUE(hasLine(lines, "      Inner visible"));
}

} // namespace
