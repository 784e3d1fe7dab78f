// What a screen waits for ends with it: guarded callbacks go quiet, tracked online requests are
// cancelled (their completions never run and what they hold is released), both for a scope on
// its own and for the scopes of popups and scenes, whose screens may be gone entirely by the time
// the answer comes (the address sanitizer run catches any touch of a freed screen).
#include <memory>
#include <vector>

#include "gui/GuiFixture.h"
#include "gui/ScreenScope.h"
#include "online/api/Api.h"

using namespace guitest;

namespace {

// Keeps every request the game sends, to be answered by hand.
class ScreenScopeTest : public GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        qz::api::Api::getInstance()->setTransport(
            [this](const qz::api::RequestPtr& request) { sent.push_back(request); });
    }
    void TearDown() override
    {
        qz::api::Api::getInstance()->setTransport(nullptr);
        sent.clear();
        GuiFixture::TearDown();
    }

    // A request whose completion counts its runs in `answers` and holds `held`.
    qz::api::RequestPtr request(ScreenScope& scope, int* answers, std::shared_ptr<int> held = nullptr)
    {
        qz::api::RequestPtr made = qz::api::Api::call(
            "/world/get", "{}",
            scope.guard([answers, held](const qz::api::RequestPtr&, const qz::api::Response&) { ++*answers; }));
        scope.track(made);
        return made;
    }
    static void answer(const qz::api::RequestPtr& request)
    {
        qz::api::Api::getInstance()->complete(request, qz::api::Response{200, R"({"result": true})"});
    }
    std::vector<qz::api::RequestPtr> sent;
};

TEST_F(ScreenScopeTest, AGuardedCallbackRunsWithItsArgumentsOnlyWhileTheScopeIsOpen)
{
    ScreenScope scope;
    std::vector<int> seen;
    auto callback = scope.guard([&seen](int a, int b) { seen.push_back(a + b); });
    callback(1, 2);
    EXPECT_TRUE(scope.isOpen());
    scope.close();
    callback(3, 4);
    scope.close(); // closing twice changes nothing
    EXPECT_FALSE(scope.isOpen());
    EXPECT_EQ(seen, std::vector<int>{3});

    // A callback made from a closed scope never runs either.
    auto late = scope.guard([&seen] { seen.push_back(0); });
    late();
    EXPECT_EQ(seen, std::vector<int>{3});
}

TEST_F(ScreenScopeTest, ClosingCancelsTheRequestsStillRunningAndReleasesWhatTheyHold)
{
    ScreenScope scope;
    int answers = 0;
    auto held = std::make_shared<int>(7);
    const std::weak_ptr<int> watched = held;
    qz::api::RequestPtr first = request(scope, &answers);
    qz::api::RequestPtr second = request(scope, &answers, held);
    held.reset();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(scope.pendingRequests(), 2u);

    answer(first);
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(scope.pendingRequests(), 1u) << "an answered request is no longer waited for";
    EXPECT_FALSE(watched.expired());

    scope.close();
    EXPECT_EQ(scope.pendingRequests(), 0u);
    EXPECT_TRUE(watched.expired()) << "the cancelled completion let go of what it held";
    answer(second);
    EXPECT_EQ(answers, 1) << "an answer after closing reaches nobody";
    EXPECT_TRUE(second->isDone());
}

TEST_F(ScreenScopeTest, RequestsAnsweredAtOnceAreNotKeptAndOnesHandedOverAfterClosingAreCancelled)
{
    ScreenScope scope;
    int answers = 0;
    // A transport that answers while the request is being sent.
    qz::api::Api::getInstance()->setTransport([](const qz::api::RequestPtr& made) { answer(made); });
    request(scope, &answers);
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(scope.pendingRequests(), 0u);

    qz::api::Api::getInstance()->setTransport([this](const qz::api::RequestPtr& made) { sent.push_back(made); });
    scope.close();
    // Made from a live scope's callback but handed over too late.
    ScreenScope other;
    qz::api::RequestPtr late =
        qz::api::Api::call("/world/get", "{}", other.guard([&answers](const auto&, const auto&) { ++answers; }));
    scope.track(late);
    EXPECT_EQ(scope.pendingRequests(), 0u);
    answer(late);
    EXPECT_EQ(answers, 1) << "cancelled as it was handed over";
}

// Each way a popup leaves: closed with its exit movement, closed at once with the others, and a
// popup never pushed. One answer comes while the closed popup still exists, one after it is
// deleted; a dialog's answer kept elsewhere is called at each step.
TEST_F(ScreenScopeTest, ARequestAnsweredAfterItsPopupClosedNeverRunsItsCompletion)
{
    enum class Leaves { Closed, ClosedWithAll, NeverPushed };
    for (const Leaves leaves : {Leaves::Closed, Leaves::ClosedWithAll, Leaves::NeverPushed}) {
        SCOPED_TRACE(static_cast<int>(leaves));
        TestScene* scene = openScene();
        TestPopup* popup = TestPopup::create(&journal, "Waiting");
        ASSERT_NE(popup, nullptr);
        popup->retain(); // the test decides when it is deleted
        int answers = 0;
        std::vector<int> dialogAnswers;
        // What another screen keeps to call back later (a dialog's answer); it reads the popup.
        std::function<void(int)> dialogAnswer = popup->scope().guard([popup, &dialogAnswers](int value) {
            if (popup->isEnabled()) dialogAnswers.push_back(value);
        });
        const qz::api::RequestPtr whileClosed = request(popup->scope(), &answers);
        const qz::api::RequestPtr afterDeleted = request(popup->scope(), &answers);

        if (leaves != Leaves::NeverPushed) scene->getPopupStack().push(popup);
        advance(0.5f);
        dialogAnswer(1);
        if (leaves == Leaves::Closed) {
            popup->close();
            dialogAnswer(2); // moving out: already let go
            advance(1.0f);
        } else if (leaves == Leaves::ClosedWithAll) {
            scene->getPopupStack().closeAll();
        }
        step(2);
        if (leaves != Leaves::NeverPushed) {
            answer(whileClosed);
            dialogAnswer(3);
        }
        ASSERT_EQ(popup->getReferenceCount(), 1u) << "only the test holds it now";
        popup->release();

        answer(afterDeleted);
        dialogAnswer(4);
        EXPECT_EQ(answers, 0);
        EXPECT_EQ(dialogAnswers, std::vector<int>{1});
    }
}

TEST_F(ScreenScopeTest, ARequestAnsweredAfterItsSceneWasDeletedIsDropped)
{
    TestScene* first = openScene();
    first->retain(); // the test decides when it is deleted
    int answers = 0;
    const qz::api::RequestPtr pending = request(first->scope(), &answers);
    EXPECT_EQ(first->scope().pendingRequests(), 1u);
    openScene();
    step(2);
    ASSERT_EQ(first->getReferenceCount(), 1u) << "replaced: only the test holds it now";
    first->release();
    answer(pending);
    EXPECT_EQ(answers, 0);
}

} // namespace
