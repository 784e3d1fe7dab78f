// The confirmation popup and the two-answer question: every button answers through its
// callback exactly once and closes the dialog, also when it is pressed again while the dialog
// leaves.

#include <gtest/gtest.h>

#include "DialogFixture.h"
#include "gui/AlertOk.h"
#include "gui/dialogs/GenericDialogs.h"
#include "support/LogCapture.h"

using namespace cocos2d;

namespace {

class ConfirmationDialogs : public guitest::DialogFixture {};

TEST_F(ConfirmationDialogs, AlertOkAnswersOnceThroughOkOrClose)
{
    // Each button gets a fresh dialog and a fresh count, and the trace names the button in a
    // failure message.
    for (const char* button : {"center/MainPanel/ButtonOK", "center/MainPanel/ButtonClose"}) {
        SCOPED_TRACE(button);
        int answers = 0;
        AlertOk* alert = open(AlertOk::create());
        ASSERT_NE(alert, nullptr);
        // Kept alive past its close, to press it again.
        alert->retain();
        alert->setCallback([&] { ++answers; });
        EXPECT_TRUE(stack().isPausingGame());

        press(alert, button);
        EXPECT_EQ(answers, 1);
        // The stack is empty right after the press, with no time advanced. The node itself leaves
        // its parent later, which is checked after half a second.
        EXPECT_EQ(stack().size(), 0u);
        // A second press while the popup still shrinks away reaches nothing.
        press(alert, button);
        advance(0.5f);
        EXPECT_EQ(answers, 1);
        EXPECT_EQ(alert->getParent(), nullptr);
        // Balances the retain above. It must stay the last use of the alert, since it may free it.
        alert->release();
    }
}

TEST_F(ConfirmationDialogs, AlertOkWithoutCallbackStillCloses)
{
    AlertOk* alert = open(AlertOk::create());
    ASSERT_NE(alert, nullptr);
    // The callback is explicitly empty here, so the press has to close the dialog without calling
    // it.
    alert->setCallback(nullptr);
    press(alert, "center/MainPanel/ButtonOK");
    EXPECT_EQ(stack().size(), 0u);
}

TEST_F(ConfirmationDialogs, AlertOkClosesItselfOnlyFromTheTop)
{
    int answers = 0;
    AlertOk* alert = open(AlertOk::create());
    alert->setCallback([&] { ++answers; });
    open(guitest::TestPopup::create(&journal, "Above"));
    // Answering from code while another popup covers it does not close the one above.
    alert->onOk();
    // The answer still counts, yet both popups stay on the stack: onOk neither removes the
    // covering popup nor pulls its own out from underneath.
    EXPECT_EQ(answers, 1);
    ASSERT_EQ(stack().size(), 2u);
    EXPECT_EQ(stack().getTop()->layoutName(), "Above");
}

TEST_F(ConfirmationDialogs, QuestionCallsTheAnswerOfItsButtonOnce)
{
    // How often each callback must have run after all the presses. The close button expects 0 and
    // 0, because it dismisses the question without giving an answer.
    struct Case {
        const char* button;
        int ok;
        int cancel;
    };
    const Case cases[] = {
        {"center/MainPanel/ButtonOK", 1, 0},
        {"center/MainPanel/ButtonCancel", 0, 1},
        {"center/MainPanel/ButtonClose", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        int ok = 0;
        int cancel = 0;
        GenericPopup2* question = open(GenericPopup2::create());
        ASSERT_NE(question, nullptr);
        question->retain();
        question->setOkCallback([&] { ++ok; });
        question->setCancelCallback([&] { ++cancel; });
        press(question, c.button);
        // Both answers are pressed again whichever button came first. In the Cancel row a late OK
        // would turn the expected 0 and 1 into 1 and 1, and a repeated Cancel would give 0 and 2.
        press(question, "center/MainPanel/ButtonOK");
        press(question, "center/MainPanel/ButtonCancel");
        advance(0.5f);
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(cancel, c.cancel);
        EXPECT_EQ(stack().size(), 0u);
        question->release();
    }
}

TEST_F(ConfirmationDialogs, QuestionWithoutCallbacksCloses)
{
    // Neither callback is set on this question, so Cancel has nothing to call and must still close
    // it.
    GenericPopup2* question = open(GenericPopup2::create());
    press(question, "center/MainPanel/ButtonCancel");
    EXPECT_EQ(stack().size(), 0u);
}

TEST_F(ConfirmationDialogs, TitleInfoAndButtonCaptionsShow)
{
    // Never opened on the stack: the captions are already in place after create, and the title and
    // info can be set and read back without showing the dialog.
    GenericPopup2* question = GenericPopup2::create();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(textAt(question, "center/MainPanel/ButtonOK/Text"), "OK") << "captions come from the texts table";
    EXPECT_EQ(textAt(question, "center/MainPanel/ButtonCancel/Text"), "Cancel");
    question->setTitle("Delete the world?");
    question->setInfo("It cannot be brought back.");
    EXPECT_EQ(textAt(question, "center/MainPanel/LabelTitle"), "Delete the world?");
    EXPECT_EQ(textAt(question, "center/MainPanel/LabelInfo"), "It cannot be brought back.");
}

} // namespace
