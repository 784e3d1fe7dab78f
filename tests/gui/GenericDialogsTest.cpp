// The shared notices and the disclaimer: their layouts, dims and what each button does.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DialogFixture.h"
#include "foundation/Localization.h"
#include "gui/AlertOk.h"
#include "gui/dialogs/GenericDialogs.h"
#include "online/ConfigVariables.h"
#include "platform/os/OsSystem.h"
#include "progress/Profile.h"
#include "support/LogCapture.h"

using namespace cocos2d;

namespace {

// Every test here runs with its own new Profile as the current one, because agreeing to the
// disclaimer writes to the current profile and the tests read the result back from it.
class GenericDialogs : public guitest::DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        profile = std::make_shared<Profile>();
        ProfileManager::getInstance().setCurrentProfile(profile);
    }
    void TearDown() override
    {
        // The current profile and the config variables are reached through static calls and
        // outlive a test, so both are reset here; otherwise the download address set by one test
        // would still be there for the next.
        ProfileManager::getInstance().setCurrentProfile(nullptr);
        ConfigVariables::clear();
        DialogFixture::TearDown();
    }

    // The same object that ProfileManager holds, so a test sees what a dialog changed without
    // asking for the profile again.
    std::shared_ptr<Profile> profile;
};

TEST_F(GenericDialogs, EachLoadsItsLayoutWithItsDimAndClosesThroughItsButtons)
{
    struct Case {
        std::function<BasePopup*()> create;
        const char* layout;
        float dim;
        std::vector<const char*> closers;
    };
    // An empty list of closers means that no button is expected to close that notice by itself, so
    // the inner loop does nothing for it. The tests further down cover how those three behave.
    const Case cases[] = {
        {[] { return GenericPopup2::create(); },
         "GenericPopup2",
         0.75f,
         {"center/MainPanel/ButtonOK", "center/MainPanel/ButtonCancel", "center/MainPanel/ButtonClose"}},
        {[] { return MaintenancePopup::create(); }, "MaintenanceWarningScreen", 0.75f, {"center/MainPanel/ButtonOK"}},
        {[] { return OnlineErrorScreen::create(); },
         "OnlineErrorScreen",
         0.75f,
         {"center/MainPanel/ButtonOk", "center/MainPanel/ButtonClose"}},
        {[] { return UpdateWarningScreen::create(); }, "UpdateWarningScreen", 0.75f, {}},
        {[] { return WaitingScreen::create(); }, "WaitingScreen", 0.8f, {}},
        {[] { return DisclaimerScreen::create(); }, "DisclaimerScreen", 0.75f, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        // The capture must exist before the popup is created, since a control missing from the
        // layout is reported while it is being built. One capture per case keeps the messages of
        // one layout out of the next.
        testsupport::LogCapture logs;
        BasePopup* popup = c.create();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->layoutName(), c.layout);
        EXPECT_FLOAT_EQ(popup->getDimOpacity(), c.dim);
        EXPECT_TRUE(popup->pausesGame());
        EXPECT_FALSE(logs.contains("Control missing")) << logs.raw();
        for (const char* closer : c.closers) {
            SCOPED_TRACE(closer);
            // Each closer needs a new popup, as the previous press has closed the last one. The
            // first popup of the case is only inspected and never opened, so the stack holds just
            // this one and must be empty after the press.
            BasePopup* shown = open(c.create());
            press(shown, closer);
            EXPECT_EQ(stack().size(), 0u);
        }
    }
}

TEST_F(GenericDialogs, ErrorNoticeShowsTheTitleAndTextItIsGiven)
{
    OnlineErrorScreen* error = OnlineErrorScreen::create();
    ASSERT_NE(error, nullptr);
    error->setTitle("Shop");
    error->setErrorInfo("The purchase failed.");
    EXPECT_EQ(textAt(error, "center/MainPanel/LabelTitle"), "Shop");
    EXPECT_EQ(textAt(error, "center/MainPanel/LabelInfo"), "The purchase failed.");
    EXPECT_EQ(error->getControl<ui::Text>("center/MainPanel/LabelInfo")->getTextColor(), Color4B(255, 0, 0, 255));
}

TEST_F(GenericDialogs, DisclaimerSavesTheAcceptanceBeforeItsCallback)
{
    DisclaimerScreen* disclaimer = open(DisclaimerScreen::create());
    bool acceptedWhenCalled = false;
    int agreed = 0;
    disclaimer->setAgreeCallback([&] {
        // Read inside the callback because the order is what matters: after the press returns, a
        // profile updated too late would look the same. It must be both accepted and marked as
        // changed by now.
        acceptedWhenCalled = profile->acceptedPolicies && profile->isDirty();
        ++agreed;
        BasePopup::closeAll();
    });
    press(disclaimer, "center/MainPanel/ButtonAgree");
    EXPECT_EQ(agreed, 1);
    EXPECT_TRUE(acceptedWhenCalled);
    EXPECT_TRUE(profile->acceptedPolicies);
    EXPECT_EQ(stack().size(), 0u);
}

TEST_F(GenericDialogs, DisclaimerLeavesClosingToItsOpener)
{
    DisclaimerScreen* disclaimer = open(DisclaimerScreen::create());
    // No callbacks: nothing happens and it stays open.
    press(disclaimer, "center/MainPanel/ButtonClose");
    // With no callback set, agreeing still updates the profile but leaves the popup on the stack,
    // so the count stays 1.
    press(disclaimer, "center/MainPanel/ButtonAgree");
    EXPECT_EQ(stack().size(), 1u);
    EXPECT_TRUE(profile->acceptedPolicies) << "agreeing without a callback still records it";

    int closed = 0;
    disclaimer->setCloseCallback([&] {
        ++closed;
        disclaimer->close();
    });
    press(disclaimer, "center/MainPanel/ButtonClose");
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(stack().size(), 0u);
}

// The disclaimer's privacy link on a desktop that starts no browser says so over the disclaimer;
// with a browser it opens the policy and nothing is told.
TEST_F(GenericDialogs, DisclaimerPrivacyLinkTellsWhenNoBrowserOpensIt)
{
    std::vector<std::string> asked;
    // The launcher captures this by reference, so changing it later changes the launcher's answer
    // without installing it again.
    bool browser = false;
    platform::os::setAnsweringUrlLauncher([&](const std::string& url) {
        asked.push_back(url);
        return browser;
    });
    DisclaimerScreen* disclaimer = open(DisclaimerScreen::create());
    press(disclaimer, "center/MainPanel/ButtonCancel");
    step(2);
    // Two entries: the disclaimer and the alert over it.
    ASSERT_EQ(stack().size(), 2u);
    auto* alert = dynamic_cast<AlertOk*>(stack().getTop());
    ASSERT_NE(alert, nullptr) << "nothing told";
    EXPECT_EQ(textAt(alert, "center/MainPanel/LabelInfo"), Localization::getInstance().get("WebPage/NoBrowser"));
    press(alert, "center/MainPanel/ButtonOK");
    step(30);
    EXPECT_EQ(stack().getTop(), disclaimer);

    browser = true;
    press(disclaimer, "center/MainPanel/ButtonCancel");
    step(2);
    EXPECT_EQ(stack().getTop(), disclaimer);
    // Both presses asked for the same address, the one that failed included, hence two equal
    // entries.
    EXPECT_EQ(asked, std::vector<std::string>(2, DisclaimerScreen::PRIVACY_POLICY_URL));
    // The launcher refers to local variables of this test, so it must be removed before they go
    // out of scope.
    platform::os::setAnsweringUrlLauncher(nullptr);
}

TEST_F(GenericDialogs, UpdateNoticeOpensOnlyATextAddressAndStaysOpen)
{
    struct Case {
        const char* what;
        qz::tools::Any value;
        const char* logged;
    };
    const Case cases[] = {
        {"missing", qz::tools::Any(), "[ConfigVariables::getText] KRV2_URL_DOWNLOAD is not set"},
        {"a number", qz::tools::Any(5), "[ConfigVariables::getText] KRV2_URL_DOWNLOAD is not a text"},
        {"no web address", qz::tools::Any(std::string("file:///etc/passwd")), "[system::openURL] refused"},
    };
    // One notice serves all three cases, which works only because a press never closes it.
    UpdateWarningScreen* notice = open(UpdateWarningScreen::create());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ConfigVariables::clear();
        // An empty value stands for a key that is not set at all, so nothing is stored after the
        // clear. The number is stored but stopped by getText; the file address is a text, gets
        // past getText and is refused by openURL.
        if (!c.value.empty()) ConfigVariables::set(UpdateWarningScreen::DOWNLOAD_URL_KEY, c.value);
        testsupport::LogCapture logs;
        press(notice, "center/MainPanel/ButtonOK");
        EXPECT_TRUE(logs.contains(c.logged)) << logs.raw();
        EXPECT_EQ(stack().size(), 1u);
    }
}

TEST_F(GenericDialogs, WaitingScreenTurnsItsIndicatorAndIgnoresEscape)
{
    WaitingScreen* waiting = open(WaitingScreen::create());
    Node* spinner = waiting->getControl("center/MainPanel/ContainerProgressBar/AniProgressBar/Spinner");
    ASSERT_NE(spinner, nullptr);
    const float before = spinner->getRotation();
    advance(0.25f);
    EXPECT_NE(spinner->getRotation(), before);
    // Two seconds later it still turns: the timeline loops.
    advance(2.0f);
    // A timeline that had played once and stopped would give the same angle in both readings, so a
    // difference this late shows that it repeats.
    const float later = spinner->getRotation();
    advance(0.25f);
    EXPECT_NE(spinner->getRotation(), later);

    scene->onBack();
    EXPECT_EQ(stack().size(), 1u);
}

} // namespace
