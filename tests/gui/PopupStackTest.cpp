// Popups opened and closed on a running scene with a scripted clock: stacking order,
// dims, transitions, the first/last callbacks, pausing, events and stencils.

#include "gui/GuiFixture.h"

#include "support/RecordingRequests.h"
#include "gui/PopupStack.h"
#include "gui/ScreenEvents.h"

using namespace guitest;
using cocos2d::Vec2;

namespace {

// Each test drives the stack and reads what happened from two sides: the popups' state and the
// journal, where popups and the scene write lines such as "Upper:pop" in the order the callbacks
// run. Time moves only through advance() and step(), so a check placed right after a call tests
// what that call did at once, before another frame.
class PopupStackTest : public GuiFixture {
protected:
    void SetUp() override
    {
        // The base fixture must be set up first because openScene() needs it. Clearing the journal
        // last leaves it holding just what the test's own popups cause.
        GuiFixture::SetUp();
        scene = openScene();
        stack = &scene->getPopupStack();
        journal.clear();
    }

    // The pointer comes back without a reference of the test's own, so a test that reads a popup
    // after it has left must retain() it before closing and release() it at the end.
    TestPopup* push(const std::string& name, float dim = 0.75f)
    {
        TestPopup* popup = TestPopup::create(&journal, name, dim);
        EXPECT_NE(popup, nullptr);
        stack->push(popup);
        return popup;
    }
    // The options are taken by value and the copy is moved on, so a caller can keep its Options,
    // change the name and push again, as the window-filling tests do.
    TestPopup* push(TestPopup::Options options)
    {
        TestPopup* popup = TestPopup::create(&journal, std::move(options));
        EXPECT_NE(popup, nullptr);
        stack->push(popup);
        return popup;
    }

    TestScene* scene = nullptr;
    PopupStack* stack = nullptr;
};

TEST_F(PopupStackTest, StacksPopupsAndHandsTheDimToTheTop)
{
    TestPopup* lower = push("Lower", 0.75f);
    advance(1.5f);
    EXPECT_FLOAT_EQ(lower->vertexAlpha(), 0.75f);

    TestPopup* upper = push("Upper", 0.5f);
    EXPECT_EQ(stack->getTop(), upper);
    EXPECT_EQ(stack->getPrevious(), lower);
    ASSERT_EQ(stack->size(), 2u);
    EXPECT_EQ(upper->getParent(), stack->getContainer());
    EXPECT_FLOAT_EQ(lower->vertexAlpha(), 0.0f) << "only the top popup shows a dim";
    EXPECT_FLOAT_EQ(upper->vertexAlpha(), 0.0f) << "the dim fades in";
    // The dim rises evenly over 1.5 s, so halfway, at 0.75 s, a dim of 0.5 has reached 0.5 * 0.75
    // / 1.5 = 0.25. The next 0.8 s carries it past the end, where it stays at 0.5.
    advance(0.75f);
    EXPECT_NEAR(upper->getDimOpacity(), 0.25f, 0.01f);
    advance(0.8f);
    EXPECT_FLOAT_EQ(upper->vertexAlpha(), 0.5f);

    upper->close();
    EXPECT_EQ(stack->getTop(), lower);
    // No frame runs between close() and this check: the lower popup's dim returns at full strength
    // and does not fade in a second time.
    EXPECT_FLOAT_EQ(lower->vertexAlpha(), 0.75f) << "uncovered popup gets its dim back";
    advance(0.5f);
    // "Upper:closed" comes last because it waits for the exit animation, while "Upper:pop" and
    // "Lower:active" are written inside close().
    EXPECT_EQ(journal, (Journal{"scene:firstPopupOpened", "Lower:shown", "Lower:inactive", "Upper:shown", "Upper:pop",
                                "Lower:active", "Upper:closed"}));
}

TEST_F(PopupStackTest, LowerDimStaysUnderAnUndimmedPopupOrWhenItIsTheLoadingScreen)
{
    struct Case {
        const char* lower;
        float upperDim;
        // The lower popup's alpha straight after the second push. The dim is handed over at once,
        // so no time has to pass before reading it.
        float lowerAlphaAfter;
    };
    const Case cases[] = {
        {"Lower", 0.0f, 0.75f},
        {"Lower", 0.5f, 0.0f},
        {"LoadingScreen", 0.5f, 0.75f},
    };
    for (const Case& c : cases) {
        TestPopup* lower = push(c.lower, 0.75f);
        // Longer than the 1.5 s fade, so the lower dim stands at its full 0.75 before the upper
        // popup can take it away.
        advance(1.6f);
        push("Upper", c.upperDim);
        EXPECT_FLOAT_EQ(lower->vertexAlpha(), c.lowerAlphaAfter) << c.lower << " under dim " << c.upperDim;
        // Empties the stack so that the next case's lower popup is again the first one and not
        // itself covering a leftover.
        stack->closeAll();
    }
}

// With dimmed popups of ordinary size, the top and its direct neighbour are shown and those
// further down are hidden. With Bottom, Middle and Upper open, Bottom is the one that goes.
TEST_F(PopupStackTest, ADimmedPopupHidesWhatLiesBelowThePopupItOpensOver)
{
    TestPopup* bottom = push("Bottom");
    TestPopup* middle = push("Middle");
    EXPECT_TRUE(bottom->isVisible()) << "the popup under the top shows through its dim";
    TestPopup* upper = push("Upper");
    EXPECT_FALSE(bottom->isVisible());
    EXPECT_TRUE(middle->isVisible());
    push("Tip", 0.0f);
    EXPECT_TRUE(middle->isVisible()) << "an undimmed popup covers nothing";
    EXPECT_TRUE(upper->isVisible());

    // The first pop removes the undimmed Tip and the second removes Upper. Upper leaves with its
    // animation, yet Bottom must be visible at once, since Middle is already the top.
    stack->pop(true);
    stack->pop(false);
    EXPECT_EQ(stack->getTop(), middle);
    EXPECT_TRUE(bottom->isVisible()) << "shown again when the popup above its neighbour goes";

    // One its screen hid itself stays hidden.
    bottom->setVisible(false);
    // Upper would have hidden Bottom by itself here. The stack must therefore tell popups it hid
    // from those that were already hidden, or this pop would wrongly show Bottom again.
    push("Upper");
    stack->pop(true);
    EXPECT_FALSE(bottom->isVisible());
    bottom->setVisible(true);

    // Closing from the top of a deep stack shows each popup again as it comes second.
    TestPopup* second = push("Second");
    // The stack is now Bottom, Middle, Second, Third and soon Fourth. With Fourth on top, Third is
    // the shown neighbour. Each pop moves that pair down by one: first Third and Second, then
    // Second and Middle.
    push("Third");
    push("Fourth");
    EXPECT_FALSE(bottom->isVisible());
    EXPECT_FALSE(middle->isVisible());
    EXPECT_FALSE(second->isVisible());
    stack->pop(true);
    EXPECT_TRUE(second->isVisible());
    EXPECT_FALSE(middle->isVisible());
    stack->pop(true);
    EXPECT_TRUE(middle->isVisible());
    EXPECT_FALSE(bottom->isVisible());
    stack->closeAll();
}

// The shop's purchase result over the purchase's own popup, the hub's "Delete the message?"
// over an open message: the screen they belong to stays drawn under them, while a popup below
// that screen, which the screen covers, stays hidden.
TEST_F(PopupStackTest, AScreenThatFillsTheWindowStaysShownUnderTheDialogsOpenedOverIt)
{
    TestPopup* notice = push("Notice");
    TestPopup::Options whole;
    whole.name = "Shop";
    // Enter type 2 slides in from the right edge, and a popup with it reports that it fills the
    // window, which changes how far down the stack popups stay shown.
    whole.enter = 2;
    TestPopup* shop = push(whole);
    EXPECT_TRUE(shop->fillsTheWindow());
    TestPopup* offer = push("Offer");
    TestPopup* result = push("Result");
    // By the neighbour rule alone, Result would leave just Offer shown beneath it. A popup that
    // fills the window extends the shown range down to itself, so Shop, Offer and Result are drawn
    // and Notice, below Shop, is not.
    EXPECT_TRUE(shop->isVisible()) << "the shop under its offer and the offer's result";
    EXPECT_TRUE(offer->isVisible());
    EXPECT_FALSE(notice->isVisible()) << "what lies under the shop";
    TestPopup* more = push("More");
    EXPECT_TRUE(shop->isVisible());
    EXPECT_TRUE(result->isVisible());

    // A second screen over them: the first one and its dialogs are behind it.
    whole.name = "Gallery";
    push(whole);
    push("Detail");
    // The shown range ends at the topmost popup that fills the window. That is now Gallery, so
    // Shop is hidden although it fills the window too.
    EXPECT_FALSE(shop->isVisible());
    EXPECT_FALSE(more->isVisible());

    // Closed back down to the result: the shop and its dialogs show again, the notice does not.
    stack->pop(true);
    stack->pop(true);
    EXPECT_TRUE(more->isVisible());
    EXPECT_TRUE(shop->isVisible());
    // These two pops take away More and Result, leaving Offer directly over Shop. Notice is still
    // below the screen and stays hidden until Shop itself is popped.
    stack->pop(true);
    stack->pop(true);
    EXPECT_EQ(stack->getTop(), offer);
    EXPECT_TRUE(shop->isVisible());
    EXPECT_FALSE(notice->isVisible());
    stack->pop(true);
    stack->pop(true);
    EXPECT_TRUE(notice->isVisible()) << "the notice is the top again";
    stack->closeAll();
}

// The Play screen opened from the victory screen: the victory is not drawn in its gaps once it
// has come in, dimmed or not, and shows again as it goes.
TEST_F(PopupStackTest, WhatLiesUnderAScreenThatFillsTheWindowIsHiddenOnceItIsIn)
{
    // Both dims are tried because a window-filling screen must hide what is under it even with dim
    // 0, where an ordinary popup hides nothing.
    for (const float dim : {0.0f, 0.75f}) {
        SCOPED_TRACE(dim);
        TestPopup* under = push("Under");
        TestPopup* victory = push("Victory");
        TestPopup::Options whole;
        whole.name = "Play";
        whole.enter = 2;
        whole.dim = dim;
        push(whole);
        EXPECT_TRUE(victory->isVisible()) << "shown while the screen moves in over it";
        // The slide takes about 0.2 s, so after 0.3 s the screen is in place. Hiding Victory any
        // earlier would leave a gap beside the moving screen.
        advance(0.3f);
        EXPECT_FALSE(victory->isVisible());
        EXPECT_FALSE(under->isVisible());
        // The campaign's map over the Play screen, and back.
        whole.name = "Map";
        push(whole);
        advance(0.3f);
        stack->pop(true);
        EXPECT_FALSE(victory->isVisible()) << "still under the Play screen";
        // An animated pop: Play is still sliding away when Victory is checked, so Victory has to
        // be shown at the start of the exit, not at its end.
        stack->pop(false);
        EXPECT_TRUE(victory->isVisible()) << "the top again";
        stack->closeAll();
        // Lets the exit animations run out before the next dim is tried, so no popup of this round
        // is still leaving in the following one.
        advance(0.5f);
    }
}

TEST_F(PopupStackTest, LastCloseReportsBeforeTheExitAnimationEnds)
{
    TestPopup* popup = push("Only");
    advance(0.5f);
    journal.clear();
    // Keeps the popup alive past its removal from the container, since its dim and parent are read
    // after the exit.
    popup->retain();
    popup->close();
    EXPECT_EQ(journal, (Journal{"Only:pop", "scene:lastPopupClosed"}));
    EXPECT_EQ(stack->getTop(), nullptr);
    EXPECT_NE(popup->getParent(), nullptr) << "still leaving";
    advance(0.1f);
    EXPECT_FLOAT_EQ(popup->getDimOpacity(), 0.0f) << "dim fades out over 0.1 s";
    // Together with the 0.1 s before, this makes 0.35 s, enough for the exit to finish. The popup
    // then loses its parent and reports "closed".
    advance(0.25f);
    EXPECT_EQ(popup->getParent(), nullptr);
    EXPECT_EQ(journal.back(), "Only:closed");
    popup->release();
}

TEST_F(PopupStackTest, EnterAndExitTransitionsMoveThePopup)
{
    const cocos2d::Size visible = director->getVisibleSize();
    const float w = visible.width;
    const float h = visible.height;
    struct Case {
        // Used for both enter and exit. Types 1 to 4 use the left, right, top and bottom edge in
        // that order, with y pointing up. For type 2 the popup starts at x = w, rests at 0 and
        // leaves to x = w.
        int32_t type;
        Vec2 enterStart;
        Vec2 exitEnd;
    };
    const Case cases[] = {
        {1, {-w, 0}, {-w, 0}},
        {2, {w, 0}, {w, 0}},
        {3, {0, h}, {0, h}},
        {4, {0, -h}, {0, -h}},
    };
    for (const Case& c : cases) {
        TestPopup::Options options;
        options.name = "Moving";
        options.enter = c.type;
        options.exit = c.type;
        TestPopup* popup = push(options);
        popup->retain();
        EXPECT_EQ(popup->getPosition(), c.enterStart) << "type " << c.type;
        advance(0.1f);
        // The enter animation is still running at 0.1 s and is over at 0.22 s. The empty() test
        // comes first because back() on an empty vector is undefined.
        EXPECT_TRUE(journal.empty() || journal.back() != "Moving:shown");
        advance(0.12f);
        EXPECT_EQ(journal.back(), "Moving:shown") << "type " << c.type;
        EXPECT_NEAR(popup->getPosition().x, 0.0f, 0.01f);
        EXPECT_NEAR(popup->getPosition().y, 0.0f, 0.01f);

        popup->close();
        advance(0.35f);
        EXPECT_NEAR(popup->getPosition().x, c.exitEnd.x, 0.01f) << "type " << c.type;
        EXPECT_NEAR(popup->getPosition().y, c.exitEnd.y, 0.01f) << "type " << c.type;
        EXPECT_EQ(popup->getParent(), nullptr);
        popup->release();
        // Without this, a "Moving:shown" left from one case could satisfy the check in the next.
        journal.clear();
    }
}

TEST_F(PopupStackTest, DefaultTransitionScalesFromAFifthAndBack)
{
    TestPopup* popup = push("Scaled");
    popup->retain();
    EXPECT_FLOAT_EQ(popup->getScale(), 0.2f);
    advance(0.22f);
    EXPECT_NEAR(popup->getScale(), 1.0f, 1e-4f);
    EXPECT_EQ(journal.back(), "Scaled:shown");
    popup->close();
    advance(0.35f);
    EXPECT_NEAR(popup->getScale(), 0.2f, 1e-4f);
    popup->release();
}

// Type 5 has no animation in either direction: "shown" is written inside push() and "closed"
// inside close(). The dim is also full after three frames instead of 1.5 s.
TEST_F(PopupStackTest, ImmediateTransitionShowsAtOnceAndLeavesAtOnce)
{
    TestPopup::Options options;
    options.name = "Instant";
    options.enter = 5;
    options.exit = 5;
    TestPopup* popup = push(options);
    EXPECT_EQ(journal.back(), "Instant:shown") << "shown before push returns";
    step(3); // 0.05 s
    EXPECT_FLOAT_EQ(popup->vertexAlpha(), 0.75f);

    popup->retain();
    popup->close();
    EXPECT_EQ(popup->getParent(), nullptr);
    EXPECT_EQ(journal.back(), "Instant:closed");
    popup->release();
}

TEST_F(PopupStackTest, PoppingDuringTheEnterAnimationStopsIt)
{
    TestPopup* popup = push("Hasty");
    popup->retain();
    advance(0.05f);
    popup->close();
    advance(0.5f);
    EXPECT_EQ(popup->getParent(), nullptr);
    // The enter animation's end must not fire once the popup is closing, or a popup on its way out
    // would report itself as shown. The exit still runs and ends in "closed".
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Hasty:shown"), 0);
    EXPECT_EQ(journal.back(), "Hasty:closed");
    popup->release();
}

TEST_F(PopupStackTest, CloseAllClosesTopFirstAfterAllLeftAndResumesRecording)
{
    testsupport::RecordingRequests requests;
    testsupport::RecordingRequests* recording = &requests;
    // Requests are compared with these starting counts, so the checks measure just what this stack
    // asks for.
    const int pausesBefore = recording->getPauseRequests();
    const int resumesBefore = recording->getResumeRequests();

    TestPopup::Options bottom;
    bottom.name = "Bottom";
    bottom.pausesRecording = true;
    bottom.resumesRecording = true;
    push(bottom);
    push("Middle");
    push("Top");
    EXPECT_EQ(recording->getPauseRequests(), pausesBefore + 1);
    // The stack remembers which popup paused the recording. It is Bottom, the front of the list,
    // and opening two more above it does not change that.
    EXPECT_EQ(stack->getRecordingPauser(), stack->getPopups().front());
    journal.clear();

    stack->closeAll();
    // Each popup becomes active for a moment as the one above it is popped, then is popped itself.
    // The "closed" lines wait until the stack is empty and keep the top-first order, and no time
    // passes in between.
    EXPECT_EQ(journal, (Journal{"Top:pop", "Middle:active", "Middle:pop", "Bottom:active", "Bottom:pop",
                                "scene:lastPopupClosed", "Top:closed", "Middle:closed", "Bottom:closed"}));
    EXPECT_EQ(recording->getResumeRequests(), resumesBefore + 1);
    EXPECT_EQ(stack->getRecordingPauser(), nullptr);
    EXPECT_TRUE(stack->getContainer()->getChildren().empty());

    journal.clear();
    stack->closeAll();
    stack->pop(false);
    EXPECT_TRUE(journal.empty()) << "an empty stack does nothing";
}

TEST_F(PopupStackTest, RecordingResumesOnlyWhenThePausingPopupAsksForIt)
{
    testsupport::RecordingRequests requests;
    testsupport::RecordingRequests* recording = &requests;
    for (bool resumes : {false, true}) {
        const int resumesBefore = recording->getResumeRequests();
        TestPopup::Options options;
        options.name = "Recorder";
        options.pausesRecording = true;
        options.resumesRecording = resumes;
        TestPopup* popup = push(options);
        // A popup that comes and goes above the pausing one must neither take over nor clear its
        // role as pauser.
        push("Other")->close();
        EXPECT_EQ(stack->getRecordingPauser(), popup);
        popup->close();
        // The pauser is forgotten in both rounds. The resume request is sent just in the round
        // where the popup asked for it, so the count grows by 0 and then by 1.
        EXPECT_EQ(stack->getRecordingPauser(), nullptr);
        EXPECT_EQ(recording->getResumeRequests(), resumesBefore + (resumes ? 1 : 0));
        advance(0.4f);
    }
}

TEST_F(PopupStackTest, PausesTheGameWhileAnyOpenPopupAsks)
{
    EXPECT_FALSE(stack->isPausingGame());
    TestPopup::Options quiet;
    quiet.name = "Quiet";
    quiet.pauses = false;
    push(quiet);
    EXPECT_FALSE(stack->isPausingGame());
    TestPopup* pausing = push("Pausing");
    push(quiet);
    // The quiet popup is on top and Pausing lies beneath it, so the answer cannot come from the
    // top popup alone.
    EXPECT_TRUE(stack->isPausingGame());
    stack->pop(false);
    pausing->close();
    EXPECT_FALSE(stack->isPausingGame()) << "a leaving popup no longer pauses";
}

TEST_F(PopupStackTest, FindsALayoutAboveAnother)
{
    push("A");
    push("B");
    push("C");
    struct Case {
        const char* below;
        const char* above;
        bool expected;
    };
    // With A, B and C opened in that order, a layout counts as above itself if it is open, so A /
    // A is true while D / D, which is not open, is false.
    const Case cases[] = {
        {"A", "A", true},  {"A", "C", true},  {"B", "C", true},  {"C", "A", false},
        {"D", "D", false}, {"D", "A", false}, {"B", "A", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stack->isLayoutAbove(c.below, c.above), c.expected) << c.below << " / " << c.above;
}

TEST_F(PopupStackTest, NamesTheScreenForAnalytics)
{
    EXPECT_EQ(stack->getScreenName(), "");
    TestPopup* loading = push("LoadingScreen");
    EXPECT_EQ(stack->getScreenName(), "") << "only a loading screen is open";
    loading->close();

    TestPopup* gallery = push("GalleryScreen");
    // A popup without a screen name of its own is reported as "Others - " followed by its layout
    // name.
    EXPECT_EQ(stack->getScreenName(), "Others - GalleryScreen");
    gallery->setScreenNameForTest("Gallery");
    EXPECT_EQ(stack->getScreenName(), "Gallery");
    push("LoadingScreen");
    EXPECT_EQ(stack->getScreenName(), "Gallery") << "the screen under the loading screen";
    stack->freezeScreenName();
    stack->setScreenName("");
    EXPECT_EQ(stack->getScreenName(), "Gallery") << "freezing over a loading screen changes nothing";
    stack->pop(false);
    // With the loading screen popped, Gallery is the top and its name can be frozen. It then
    // outlasts the push of Other, until setScreenName() drops the frozen name and the top popup
    // names the screen again.
    stack->freezeScreenName();
    push("Other");
    EXPECT_EQ(stack->getScreenName(), "Gallery") << "frozen name takes precedence";
    stack->setScreenName("");
    EXPECT_EQ(stack->getScreenName(), "Others - Other");
}

TEST_F(PopupStackTest, ReportsOpenAndCloseAsEvents)
{
    struct Recorder : qz::tools::GlobalListener {
        std::vector<std::string> layouts;
        void onEvent(const std::string&, const qz::tools::Any& data) override
        {
            layouts.push_back(data.get<std::string>());
        }
    } recorder;
    // The notifier is a singleton that keeps a pointer to this local listener, so it has to be
    // removed before the test returns. The checks in between are EXPECTs, which do not leave the
    // function early.
    qz::tools::GlobalNotifier::getInstance().addListener(&recorder, screen_events::POPUP_PUSHED);
    gameEvents.clear();

    TestPopup* popup = push("Reported");
    EXPECT_TRUE(recorder.layouts.empty()) << "queued until the tick's dispatch";
    qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
    EXPECT_EQ(recorder.layouts, std::vector<std::string>{"Reported"});
    popup->close();
    // These events are written directly, without a dispatch, and "closed" is there before the exit
    // animation has run. The loaded event carries the class name, the other two the layout name.
    EXPECT_EQ(gameEvents, (std::vector<std::string>{screen_events::game::loaded("TestPopup"),
                                                    screen_events::game::opened("Reported"),
                                                    screen_events::game::closed("Reported")}));
    qz::tools::GlobalNotifier::getInstance().removeListenerFromAllEvents(&recorder);
}

TEST_F(PopupStackTest, StencilsMoveThePopupsUnderAnInvertedClipper)
{
    cocos2d::Node* layer = scene->getChildByName("PopupsLayer");
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(stack->getContainer()->getParent(), layer);
    EXPECT_TRUE(stack->getClipper()->isInverted());

    stack->addToStencil(cocos2d::Node::create());
    // Enabling puts the clipper between the layer and the container. The second call must change
    // nothing, or the container could be moved twice.
    stack->enableStencils();
    stack->enableStencils();
    EXPECT_EQ(stack->getContainer()->getParent(), stack->getClipper());
    EXPECT_EQ(stack->getClipper()->getParent(), layer);
    EXPECT_EQ(stack->getCurrentParent(), stack->getClipper());
    push("Masked");
    step();

    // Disabling undoes the move and empties the stencil, while the popup opened in the meantime
    // stays in the container.
    stack->disableStencils();
    EXPECT_EQ(stack->getContainer()->getParent(), layer);
    EXPECT_EQ(stack->getClipper()->getParent(), nullptr);
    EXPECT_TRUE(stack->getStencil()->getChildren().empty());
    EXPECT_EQ(stack->getContainer()->getChildrenCount(), 1);
}

TEST_F(PopupStackTest, SceneTornDownDuringAnExitStillClosesThePopup)
{
    TestPopup* popup = push("Leaving");
    advance(0.3f);
    popup->close();
    // Short enough that the exit animation is still running when the scene is replaced, so its
    // normal end can never come. "closed" must then be reported by the teardown, and exactly once.
    advance(0.05f);
    journal.clear();
    director->replaceScene(cocos2d::Scene::create());
    step(2);
    EXPECT_EQ(journal, Journal{"Leaving:closed"});
}

TEST_F(PopupStackTest, AnImmediatePopClosesAndLetsGoOfThePopupAtOnce)
{
    push("Lower");
    TestPopup* popup = push("Upper");
    advance(0.3f);
    popup->retain();
    // Read after the test's own retain(), which keeps the object alive while its count is compared
    // once the stack has dropped its share.
    const unsigned held = popup->getReferenceCount();
    journal.clear();

    stack->pop(true);
    EXPECT_EQ(journal, (Journal{"Upper:pop", "Lower:active", "Upper:closed"}));
    EXPECT_EQ(popup->getParent(), nullptr);
    EXPECT_EQ(stack->getTop(), stack->getPopups().front());
    // Only the frame's autorelease pool still holds the stack's share.
    step();
    EXPECT_EQ(popup->getReferenceCount(), held - 1) << "the stack kept the popup";
    popup->release();

    journal.clear();
    // Just Lower may appear in the journal: the popup removed by the immediate pop must not linger
    // in a list of popups still waiting for their "closed".
    stack->closeAll();
    EXPECT_EQ(journal, (Journal{"Lower:pop", "scene:lastPopupClosed", "Lower:closed"}))
        << "a later close-all closes no popup twice";
}

} // namespace
