// The message banner: queued, timed messages shown one at a time with the panel's Intro and
// Outro, driven frame by frame through the director.

#include <gtest/gtest.h>

#include "DialogFixture.h"
#include "gui/widgets/MessageWidget.h"
#include "story/StoryBlock.h"
#include "story/StoryLevel.h"
#include "story/StoryStep.h"
#include "ui/UIText.h"

using namespace cocos2d;

namespace {

// Time in the Banner tests is counted in these steps, so a message of 1.0 second lasts about 60 of
// them and one of 0.5 about 30. The step counts below stay a few frames clear of those limits,
// because the summed fractions need not hit them exactly.
constexpr float kFrame = 1.0f / 60.0f;
// The Intro of the banner's timeline lasts 15 frames, the Outro 15.
constexpr int kIntroFrames = 15;

// Adds a fresh MessageWidget straight to the scene instead of opening it on the popup stack. Each
// test pushes or removes messages, steps a counted number of frames and then reads the queue, the
// label and the panel's height, so both the banner's state and what the player would see are
// checked.
class Banner : public guitest::DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        banner = MessageWidget::create();
        ASSERT_NE(banner, nullptr);
        scene->addChild(banner);
    }

    // A missing label gives a text that no test pushes, so a changed layout path fails the
    // comparison with a readable message instead of crashing on a null pointer.
    std::string shownText()
    {
        auto* label =
            dynamic_cast<ui::Text*>(banner->getControl("top/AniNotifyPopupIntro/NotificationPanel/LabelCenter"));
        return label ? label->getString() : "<no label>";
    }
    Node* panel() { return banner->getControl("top/AniNotifyPopupIntro/NotificationPanel"); }
    Node* doneButton() { return banner->getControl("top/AniNotifyPopupIntro/NotificationPanel/ButtonDone"); }

    // Ids of the queued messages, front first.
    std::vector<std::string> queuedIds()
    {
        // Comparing the whole list of ids checks order and number together, which a check of the
        // size alone would miss.
        std::vector<std::string> ids;
        for (const auto& message : banner->getQueue()) ids.push_back(message.id);
        return ids;
    }

    MessageWidget* banner = nullptr;
};

// The banner lies over the running game, so it must neither swallow touches, nor pause, nor dim.
// The button and the left-hand label belong to the same layout and have to be hidden before any
// message arrives.
TEST_F(Banner, SetUpLetsTouchesThroughAndShowsOnlyTheCentreLabel)
{
    ASSERT_NE(banner->getBlockingListener(), nullptr);
    EXPECT_FALSE(banner->getBlockingListener()->isSwallowTouches());
    EXPECT_FALSE(banner->pausesGame());
    EXPECT_FLOAT_EQ(banner->getDimOpacity(), 0.0f);
    EXPECT_TRUE(banner->getControl("top/AniNotifyPopupIntro/NotificationPanel/LabelCenter")->isVisible());
    EXPECT_FALSE(doneButton()->isVisible());
    EXPECT_FALSE(banner->getControl("top/AniNotifyPopupIntro/NotificationPanel/Label")->isVisible());
    EXPECT_FALSE(banner->isShown());
}

// Follows two messages through one Intro and one Outro. By frames: "first" runs out at about 60,
// "second" at about 90, and the checks are made at 16, 58, 63, 94 and 114.
TEST_F(Banner, ShowsQueuedMessagesInTurnForTheirTimes)
{
    // The panel's resting height out of view, taken before any push; the end of the test compares
    // with it to show that the Outro brings the panel all the way back.
    const float panelOutY = panel()->getPositionY();
    banner->pushMessage(MessageWidget::Message("first", 1.0f, "a"));
    banner->pushMessage(MessageWidget::Message("second", 0.5f, "b"));
    EXPECT_EQ(shownText(), "first");
    EXPECT_TRUE(banner->isIntroRunning());

    // One frame more than the Intro lasts, so that it has surely ended when isShown() is read.
    step(kIntroFrames + 1, kFrame);
    EXPECT_TRUE(banner->isShown());
    EXPECT_LT(panel()->getPositionY(), panelOutY) << "the Intro brings the panel down into view";
    const float panelInY = panel()->getPositionY();

    // Just before one second the first message is still up; just after, the second.
    step(60 - kIntroFrames - 3, kFrame);
    EXPECT_EQ(shownText(), "first");
    // The step before ended at frame 16 + 42 = 58; these five lead to 63, just past the first
    // message's second.
    step(5, kFrame);
    EXPECT_EQ(shownText(), "second");
    EXPECT_EQ(queuedIds(), std::vector<std::string>{"b"});
    EXPECT_TRUE(banner->isShown()) << "the next message replaces the text without a new Intro";
    EXPECT_FALSE(banner->isIntroRunning());
    EXPECT_FLOAT_EQ(panel()->getPositionY(), panelInY);

    // Frame 94 in all, about four past the end of the second message's half second. The banner
    // counts as not shown as soon as the queue is empty, while the Outro still needs the 20 frames
    // below.
    step(31, kFrame);
    EXPECT_TRUE(banner->getQueue().empty());
    EXPECT_FALSE(banner->isShown());
    step(20, kFrame);
    EXPECT_FLOAT_EQ(panel()->getPositionY(), panelOutY) << "the Outro takes the panel away";
}

// A push with a known id has two outcomes, depending on where that id stands: at the front it only
// renews the time, further back it changes nothing. In both cases the queue keeps its length.
TEST_F(Banner, UniqueMessagesAreNotQueuedTwiceAndRestartTheirTimeOnDisplay)
{
    banner->pushMessage(MessageWidget::Message("limit", 1.0f, "limit"));
    banner->pushMessage(MessageWidget::Message("other", 1.0f, "other"));
    step(40, kFrame);
    // 40 of 60 frames have gone, which leaves about 0.333 seconds. The tolerance takes up the
    // rounding of 40 subtractions.
    EXPECT_NEAR(banner->getRemaining(), 1.0f - 40 * kFrame, 1e-4);

    // Same id as the message on display: its time starts over, nothing is added.
    banner->pushMessage(MessageWidget::Message("limit again", 1.0f, "limit"));
    EXPECT_FLOAT_EQ(banner->getRemaining(), 1.0f);
    EXPECT_EQ(shownText(), "limit") << "the message on display keeps its own text";
    // Same id as a waiting message: dropped, the front keeps its time.
    step(10, kFrame);
    banner->pushMessage(MessageWidget::Message("other again", 1.0f, "other"));
    // 10 frames after the restart about 0.833 seconds remain; a push that wrongly renewed the
    // front would read 1.0 here.
    EXPECT_NEAR(banner->getRemaining(), 1.0f - 10 * kFrame, 1e-4);
    EXPECT_EQ(queuedIds(), (std::vector<std::string>{"limit", "other"}));
}

TEST_F(Banner, MessagesThatAreNotUniqueAreAlwaysQueuedAndNeverCompared)
{
    MessageWidget::Message plain("tip", 1.0f, "tip");
    plain.unique = false;
    banner->pushMessage(plain);
    banner->pushMessage(plain);
    // A unique message is not compared with queued ones that are not unique.
    banner->pushMessage(MessageWidget::Message("tip", 1.0f, "tip"));
    // Two plain messages and one unique one share the id "tip". The unique one was let in because
    // neither message queued before it is unique.
    EXPECT_EQ(queuedIds(), (std::vector<std::string>{"tip", "tip", "tip"}));
    banner->pushMessage(MessageWidget::Message("tip", 1.0f, "tip"));
    // Now a unique "tip" is waiting, so this fourth push is dropped and the size stays at 3.
    EXPECT_EQ(banner->getQueue().size(), 3u);
}

// The look of the banner comes from whichever message is at the front, so it has to be set again
// at each change and not just at the push.
TEST_F(Banner, KindAndColourOfTheFrontMessageShow)
{
    MessageWidget::Message withButton("press", 2.0f, "x");
    withButton.kind = 1;
    withButton.colour = Color4B(255, 255, 0, 255);
    banner->pushMessage(withButton);
    EXPECT_TRUE(doneButton()->isVisible());
    auto* label = dynamic_cast<ui::Text*>(banner->getControl("top/AniNotifyPopupIntro/NotificationPanel/LabelCenter"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getTextColor(), Color4B(255, 255, 0, 255));

    // Another kind leaves the button as it was; kind 0 hides it.
    MessageWidget::Message odd("odd", 0.0f, "y");
    odd.kind = 7;
    banner->pushMessage(odd);
    banner->pushMessage(MessageWidget::Message("plain", 1.0f, "z"));
    // The message "odd" has no time and is gone after one frame, so the frames are stepped singly
    // to catch it. The first message needs about 120; the limit of 200 keeps a failure from
    // looping for ever.
    for (int frame = 0; frame < 200 && shownText() != "odd"; ++frame) step(1, kFrame);
    ASSERT_EQ(shownText(), "odd");
    EXPECT_TRUE(doneButton()->isVisible());
    step(1, kFrame);
    EXPECT_EQ(shownText(), "plain");
    EXPECT_FALSE(doneButton()->isVisible());
}

// A message can run out while the Intro is still moving. The Intro is not cut short by that, but
// the panel must not stay in view with an empty queue.
TEST_F(Banner, AMessageWithoutTimeEndsOnTheNextFrameAndThePanelLeavesAfterItsIntro)
{
    const float panelOutY = panel()->getPositionY();
    banner->pushMessage(MessageWidget::Message("blink", 0.0f, "b"));
    // A single frame empties the queue, with 14 of the Intro's 15 still to come. The 35 frames
    // below cover those and the whole Outro.
    step(1, kFrame);
    EXPECT_TRUE(banner->getQueue().empty());
    // The Intro still ends; with nothing left to show the panel goes away again.
    step(kIntroFrames + 20, kFrame);
    EXPECT_FALSE(banner->isShown());
    EXPECT_FALSE(banner->isIntroRunning());
    EXPECT_FLOAT_EQ(panel()->getPositionY(), panelOutY);
}

// Running out and being removed differ: a message that runs out hands over in place, whereas
// removing the front one starts the Intro anew for its successor.
TEST_F(Banner, RemovingTheMessageOnDisplayBringsUpTheNextWithItsIntro)
{
    banner->pushMessage(MessageWidget::Message("first", 5.0f, "a"));
    banner->pushMessage(MessageWidget::Message("second", 2.0f, "b"));
    banner->pushMessage(MessageWidget::Message("third", 2.0f, "c"));
    step(kIntroFrames + 5, kFrame);
    ASSERT_TRUE(banner->isShown());

    banner->removeMessage("a");
    EXPECT_EQ(queuedIds(), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(shownText(), "second");
    // The successor gets its own full 2 seconds, not what was left of the removed message's 5.
    EXPECT_FLOAT_EQ(banner->getRemaining(), 2.0f);
    EXPECT_TRUE(banner->isIntroRunning());

    // The next frame does not drop it unseen: it stays for its whole time.
    step(kIntroFrames + 1, kFrame);
    EXPECT_TRUE(banner->isShown());
    EXPECT_EQ(shownText(), "second");
    EXPECT_EQ(queuedIds(), (std::vector<std::string>{"b", "c"}));
}

// Removes the only message twice, once with the Intro 5 frames in and once with the panel fully
// shown. Both ways the panel must end at its resting height.
TEST_F(Banner, RemovingDuringTheIntroStopsItAndRemovingTheLastLetsThePanelGo)
{
    const float panelOutY = panel()->getPositionY();
    banner->pushMessage(MessageWidget::Message("first", 5.0f, "a"));
    step(5, kFrame);
    banner->removeMessage("a");
    EXPECT_TRUE(banner->getQueue().empty());
    EXPECT_FALSE(banner->isIntroRunning());
    EXPECT_FALSE(banner->isShown());
    // Twice the length of an Intro: one that was still running would have finished by now and set
    // isShown() again.
    step(30, kFrame);
    EXPECT_FALSE(banner->isShown()) << "the stopped Intro never finishes";
    EXPECT_FLOAT_EQ(panel()->getPositionY(), panelOutY);

    // The id "a" may be used again, since uniqueness is judged against the messages in the queue
    // and that is empty.
    banner->pushMessage(MessageWidget::Message("again", 5.0f, "a"));
    step(kIntroFrames + 1, kFrame);
    ASSERT_TRUE(banner->isShown());
    banner->removeMessage("a");
    EXPECT_FALSE(banner->isShown());
    step(20, kFrame);
    EXPECT_FLOAT_EQ(panel()->getPositionY(), panelOutY);
}

// Removal goes by id alone, so the waiting message "b" is found although it is not unique. The
// front message keeps both its text and its time.
TEST_F(Banner, RemovingAWaitingMessageOrAnUnknownIdLeavesTheDisplayAlone)
{
    banner->pushMessage(MessageWidget::Message("first", 5.0f, "a"));
    MessageWidget::Message plain("second", 1.0f, "b");
    plain.unique = false;
    banner->pushMessage(plain);
    banner->pushMessage(MessageWidget::Message("third", 1.0f, "c"));
    step(3, kFrame);
    const float remaining = banner->getRemaining();

    banner->removeMessage("nobody");
    EXPECT_EQ(queuedIds(), (std::vector<std::string>{"a", "b", "c"}));
    banner->removeMessage("b");
    EXPECT_EQ(queuedIds(), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(shownText(), "first");
    // No frame is stepped between the two readings, so the time must be equal and not just near.
    EXPECT_FLOAT_EQ(banner->getRemaining(), remaining);
}

TEST_F(Banner, APushWhileThePanelLeavesStartsANewIntro)
{
    banner->pushMessage(MessageWidget::Message("first", 0.5f, "a"));
    // One frame past the half second of the only message, which empties the queue and starts the
    // Outro.
    step(31, kFrame);
    ASSERT_TRUE(banner->getQueue().empty());
    ASSERT_FALSE(banner->isShown());
    step(5, kFrame); // the Outro is under way
    banner->pushMessage(MessageWidget::Message("second", 1.0f, "b"));
    EXPECT_TRUE(banner->isIntroRunning());
    step(kIntroFrames + 1, kFrame);
    EXPECT_TRUE(banner->isShown());
    EXPECT_EQ(shownText(), "second");
}

// The banner's clock is separate from the game's pause. After 31 frames under a pausing popup the
// half second of "first" is over; a countdown that stood still with the game would still show it.
TEST_F(Banner, KeepsCountingWhileAPopupPausesTheGame)
{
    banner->pushMessage(MessageWidget::Message("first", 0.5f, "a"));
    banner->pushMessage(MessageWidget::Message("second", 0.5f, "b"));
    open(guitest::TestPopup::create(&journal, "Pausing"));
    ASSERT_TRUE(stack().isPausingGame());
    step(31, kFrame);
    EXPECT_EQ(shownText(), "second");
}

} // namespace

namespace {

// A level of one block whose only step never finishes by itself: the notice advances it.
std::unique_ptr<StoryLevel> waitingLevel()
{
    registerStoryCommands();
    std::string bytes;
    // Appends a number as four bytes, the lowest first, so 1 becomes 01 00 00 00 whatever the byte
    // order of the machine.
    const auto i32 = [&bytes](int32_t value) {
        for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<char>((value >> shift) & 0xFF));
    };
    i32(1);
    // The zero is added by hand because a string built from a literal leaves out its terminator,
    // and the loader is given names that end in one.
    bytes += std::string("setup") + '\0';
    i32(1);
    bytes += std::string("invalid") + '\0' + "invalid" + '\0';
    i32(0);
    auto level = std::make_unique<StoryLevel>();
    // EXPECT and not ASSERT: the ASSERT macros return without a value, which does not compile in a
    // function that returns the level.
    EXPECT_TRUE(level->loadFromData(bytes, "notice.script"));
    return level;
}

// These tests open a Notification on the popup stack and tie it to a script block through a
// StoryBlockHandle. The block's index tells whether the script went on: 0 while its step waits, 1
// once the notice has advanced it.
class ScriptNotice : public guitest::DialogFixture {};

TEST_F(ScriptNotice, DoneClosesTheNoticeAfterItsOutroAndLetsTheScriptGoOnOnce)
{
    std::unique_ptr<StoryLevel> level = waitingLevel();
    StoryBlock* waiting = level->getBlocks()[0].get();
    Notification* notice = Notification::create();
    ASSERT_NE(notice, nullptr);
    notice->setText("Build a bridge");
    notice->setContinuation(StoryBlockHandle(waiting));
    open(notice);
    EXPECT_FALSE(stack().isPausingGame()) << "the game goes on under a notice";
    EXPECT_EQ(stack().getTopHolding(), nullptr) << "the notice lets play through";
    EXPECT_EQ(textAt(notice, "top/AniNotifyPopupIntro/NotificationPanel/Label"), "Build a bridge");
    // Closing takes the notice off the stack, which may drop the last reference to it. This one
    // keeps the object alive until the release() at the end.
    notice->retain();

    press(notice, "top/AniNotifyPopupIntro/NotificationPanel/ButtonDone");
    EXPECT_EQ(stack().size(), 1u) << "the notice stays while its Outro plays";
    EXPECT_EQ(waiting->getIndex(), 0);
    // A second press during the Outro. It must not advance the script again, which the index and
    // the finished blocks below would show.
    press(notice, "top/AniNotifyPopupIntro/NotificationPanel/ButtonDone");
    advance(0.4f);
    EXPECT_EQ(stack().size(), 0u);
    EXPECT_EQ(waiting->getIndex(), 1) << "advanced once, past its only step";
    EXPECT_EQ(level->getFinishedBlocks().size(), 1u);
    notice->release();
}

TEST_F(ScriptNotice, ANoticeWhoseLevelIsGoneClosesWithoutTouchingIt)
{
    std::unique_ptr<StoryLevel> level = waitingLevel();
    Notification* notice = open(Notification::create());
    notice->setContinuation(StoryBlockHandle(level->getBlocks()[0].get()));
    // Destroys the block while the notice still holds its handle. The press that follows has to
    // notice this through the handle instead of following a dead pointer.
    level.reset();
    press(notice, "top/AniNotifyPopupIntro/NotificationPanel/ButtonDone");
    advance(0.4f);
    EXPECT_EQ(stack().size(), 0u);
}

// Done by a key: Enter, or Space where no play controls are below it; closed otherwise (Back),
// its waiting step goes on all the same.
TEST_F(ScriptNotice, EnterSpaceOrBackCloseItAndTheScriptGoesOn)
{
    using Key = cocos2d::EventKeyboard::KeyCode;
    struct Case {
        const char* what;
        Key key;
    };
    // KEY_NONE is no real key here but marks the case that goes through scene->onBack(). Each
    // round builds its own level, so an index of 1 means one advance in that round.
    for (const Case& each :
         {Case{"Enter", Key::KEY_ENTER}, Case{"Space", Key::KEY_SPACE}, Case{"Back", Key::KEY_NONE}}) {
        std::unique_ptr<StoryLevel> level = waitingLevel();
        StoryBlock* waiting = level->getBlocks()[0].get();
        Notification* notice = open(Notification::create());
        notice->setContinuation(StoryBlockHandle(waiting));
        if (each.key == Key::KEY_NONE) {
            scene->onBack();
        } else {
            view->injectKey(each.key, true);
            // A frame passes between press and release, so that the key is seen held down as in
            // real play.
            step(1);
            view->injectKey(each.key, false);
        }
        advance(0.4f);
        EXPECT_EQ(stack().size(), 0u) << each.what << " left the notice up";
        EXPECT_EQ(waiting->getIndex(), 1) << each.what << " did not let the script go on once";
    }
}

// Over the play controls Space is a play key; a notice over a popup that holds the game says
// that the game stands still.
TEST_F(ScriptNotice, OverThePlayControlsSpaceIsTheirsAndAHeldGameIsShownPaused)
{
    guitest::TestPopup* controls = open(guitest::TestPopup::create(&journal, "Controls"));
    // The name is what makes this plain test popup count as the play controls; nothing else about
    // it is changed.
    controls->setName("ArcadeScreen");
    Notification* notice = open(Notification::create());
    EXPECT_EQ(stack().getTopHolding(), controls) << "the play controls below the notice still work";
    cocos2d::Node* paused = notice->getControl("top/AniNotifyPopupIntro/NotificationPanel/LabelPaused");
    ASSERT_NE(paused, nullptr);
    step(2);
    EXPECT_TRUE(paused->isVisible()) << "the game stands still under the notice and nothing says so";
    EXPECT_EQ(textAt(notice, "top/AniNotifyPopupIntro/NotificationPanel/LabelPaused"), "Paused");

    view->injectKey(cocos2d::EventKeyboard::KeyCode::KEY_SPACE, true);
    step(1);
    view->injectKey(cocos2d::EventKeyboard::KeyCode::KEY_SPACE, false);
    advance(0.4f);
    EXPECT_EQ(stack().getTop(), notice) << "Space closed the notice over the play controls";
    // Enter closes the same notice that Space left open, so the notice does hear keys and it was
    // Space in particular that was left to the controls.
    view->injectKey(cocos2d::EventKeyboard::KeyCode::KEY_ENTER, true);
    step(1);
    view->injectKey(cocos2d::EventKeyboard::KeyCode::KEY_ENTER, false);
    advance(0.4f);
    EXPECT_EQ(stack().getTop(), controls) << "Enter did not close the notice";
}

// No continuation is set, so closing must not depend on there being a block to advance.
TEST_F(ScriptNotice, ANoticeWithoutAWaitingStepJustCloses)
{
    Notification* notice = open(Notification::create());
    press(notice, "top/AniNotifyPopupIntro/NotificationPanel/ButtonDone");
    advance(0.4f);
    EXPECT_EQ(stack().size(), 0u);
}

} // namespace
