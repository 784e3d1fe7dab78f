// The account popups drawn off-screen (EGL) over a test menu: the invitation with its reward,
// the login methods in their offline and online forms and the maintenance notice, the e-mail,
// password and nickname popups with the texts they refuse (drawn in red) and where their buttons
// lead, the notices, the choice between two accounts and the avatar choice. Pictures go to
// build/screenshots/accounts/. Skips without an off-screen GL context.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DrawnGuiFixture.h"
#include "GuiFixture.h"
#include "foundation/FileSystem.h"
#include "foundation/Task.h"
#include "gui/ScreenFactory.h"
#include "gui/accounts/AccountScreens.h"
#include "gui/accounts/AccountsConflictScreen.h"
#include "gui/accounts/ChangeAvatarScreen.h"
#include "online/LoginController.h"
#include "online/OnlineManager.h"
#include "online/SocialProfileManager.h"
#include "online/UserProfile.h"
#include "online/api/requests/SocialConflict.h"
#include "platform/RenderFixture.h"
#include "progress/Profile.h"
#include "progress/ProfileManager.h"
#include "progress/RewardsSettings.h"
#include "renderer/GLContext.h"
#include "renderer/GLHeaders.h"
#include "support/EventRecorder.h"
#include "support/TempStorage.h"
#include "ui/UIText.h"
#include "ui/UITextField.h"

using namespace cocos2d;

namespace {

const char* const kSuite = "accounts";

// The online manager without a service: its state, account and queue are the test's.
class AccountsOnline : public OnlineManager {
public:
    // Follows the state alone, so enter(LoggedIn) is enough to log the test's player in.
    bool isLoggedIn() const override { return getState() == LoggedIn; }
    bool isAccountCreated() const override { return account; }
    // The same id stands for the current player in the conflict test and names the cached picture
    // in the avatar test.
    std::string getUserId() const override { return "player-1"; }
    void loginWithSteam() override { ++steamLogins; }
    // Takes ownership of the task. It is counted and deleted without being run, so an upload can
    // be checked for without any network traffic.
    void addTask(qz::tools::Task* task) override
    {
        ++tasks;
        delete task;
    }
    // Opens setState to the tests, which move the manager between maintenance and logged in
    // without a server's answer.
    void enter(State value) { setState(value); }

    bool account = false;
    int steamLogins = 0;
    int tasks = 0;
};

// A conflict that remembers the choice.
class RecordedConflict : public qz::api::Conflict {
public:
    // The null result tells the controller that no request was started, and the completion is not
    // called. The choice is noted first, so tests can check which of the two methods a button
    // reached.
    qz::api::RequestPtr keepLocalAccount(qz::api::Completion) override
    {
        choices.push_back("keep current");
        return nullptr;
    }
    qz::api::RequestPtr keepRemoteAccount(qz::api::Completion) override
    {
        choices.push_back("use existing");
        return nullptr;
    }
    std::vector<std::string> choices;
};

struct Rgb {
    int r, g, b;
};

// Sets up a window, temporary storage, a default profile and a fake online manager around an empty
// scene. Popups are opened on that scene's stack, clicked at their drawn position and judged by
// the layout left on top. Several of the objects involved are process-wide, so TearDown has to put
// them back for the next test.
class AccountScreensDrawn : public guitest::DrawnGuiTest {
protected:
    void SetUp() override
    {
        // The skip returns from SetUp at once, but the test framework still calls TearDown, which
        // therefore has to cope with a window that did not open.
        if (!openWindow("account screens")) GTEST_SKIP() << "no off-screen GL context on this machine: " << whyNot;
        useGuiResources(true);
        // Links the repository's resources into the temporary bundle, so the popups load the real
        // layouts, texts and pictures without a copy being made.
        std::filesystem::create_directory_symlink(repository + "/GameResources", storage->bundle() + "/GameResources");
        profile = Profile::createDefault();
        ProfileManager::getInstance().setCurrentProfile(profile);
        OnlineManager::setInstance(&online);
        // Records the waiting message instead of showing a popup. That is why tests expect
        // "(none)" on the stack while a request is supposedly under way, and read the message from
        // the list.
        OnlineManager::screens().showWaiting = [this](const std::string& message) {
            waiting.push_back(message);
            return true;
        };
        // The registry is shared by the whole process, so it is emptied before the account screens
        // are registered and again in TearDown.
        screens::clearRegistry();
        registerAccountScreens();
        LoginController::getInstance()->reset();
        scene = guitest::TestScene::create(nullptr);
        ASSERT_NE(scene, nullptr);
        director->runWithScene(scene);
        // The director takes up a new scene at its next frame, so one frame has to run before a
        // test opens popups on it.
        director->stepFrame(1.0f / 60.0f);
    }
    void TearDown() override
    {
        // No view means SetUp skipped before touching the shared objects, so there is nothing to
        // undo.
        if (!view) return;
        // The popups are closed while the window and scene still exist, and two frames let the
        // closing finish before the window goes.
        scene->getPopupStack().closeAll();
        director->stepFrames(2, 1.0f / 60.0f);
        closeWindow();
        screens::clearRegistry();
        LoginController::hooks() = LoginController::Hooks();
        LoginController::getInstance()->reset();
        // The waiting callback captures this fixture, so it must be replaced before the fixture is
        // destroyed.
        OnlineManager::screens() = OnlineManager::Screens();
        // The manager is a member of the fixture. Leaving its address registered would give the
        // next user a dangling pointer.
        OnlineManager::setInstance(nullptr);
        ProfileManager::getInstance().setCurrentProfile(nullptr);
        storage.reset();
    }

    // Gives null for an empty stack, so getTop is not called without a popup.
    BasePopup* top() { return scene->getPopupStack().empty() ? nullptr : scene->getPopupStack().getTop(); }
    // "(none)" stands for an empty stack, so one string comparison can tell both that a popup
    // closed and that no other one opened.
    std::string topLayout() { return top() != nullptr ? top()->getLoadedLayout() : std::string("(none)"); }

    // Pushes (or lets the enter transition of what was pushed end), draws and saves the picture.
    void show(const std::string& name)
    {
        // Forty frames of a sixtieth of a second are about 0.67 seconds of game time, the same
        // wait that push and click use.
        director->stepFrames(40, 1.0f / 60.0f);
        render_test::drawScene(director, scene);
        saveScreenshot(kSuite, name);
    }
    // The assertion leaves only this helper, not the test that called it. A test that needs a
    // particular popup checks top() for itself afterwards.
    void push(BasePopup* popup)
    {
        ASSERT_NE(popup, nullptr);
        scene->getPopupStack().push(popup);
        director->stepFrames(40, 1.0f / 60.0f);
    }
    // A left click where the control is drawn; the frames after it let pushes and closes run.
    void click(BasePopup* popup, const std::string& path)
    {
        Node* node = popup->getControl(path);
        ASSERT_NE(node, nullptr) << path;
        clickNode(node, 40);
    }
    // Types into the popup's field as the keyboard does.
    void type(AccountFieldPopup* popup, const std::string& text)
    {
        ui::TextField* field = popup->getTextField();
        ASSERT_NE(field, nullptr);
        // The field is emptied first because the injected characters are added to what it holds,
        // such as the address refused a moment before.
        field->setString("");
        // Keyboard characters go to the field attached to the input method, so this must come
        // before the injection.
        field->attachWithIME();
        // The cast keeps a byte above 127 from turning negative where char is signed. Characters
        // go in one byte at a time, and the tests type plain ASCII only.
        for (const char c : text) view->injectChar(static_cast<unsigned char>(c));
        director->stepFrames(2, 1.0f / 60.0f);
        // Shows that the field took the text unchanged, outer spaces included, so a later refusal
        // or trimming is the popup's doing.
        EXPECT_EQ(field->getString(), text);
    }
    std::string textOf(BasePopup* popup, const std::string& path)
    {
        auto* label = popup->getControl<ui::Text>(path);
        // A missing label gives a marker instead of an empty string, so a wrong path can't pass
        // for an empty text.
        return label != nullptr ? label->getString() : std::string("(missing)");
    }
    bool visible(BasePopup* popup, const std::string& path)
    {
        Node* node = popup->getControl(path);
        // Reads the control's own flag, not its parents'. A missing control counts as hidden, so a
        // false result alone does not prove that the control exists.
        return node != nullptr && node->isVisible();
    }
    bool touchable(BasePopup* popup, const std::string& path)
    {
        auto* widget = popup->getControl<ui::Widget>(path);
        // A control that is missing or is not a widget counts as not touchable.
        return widget != nullptr && widget->isTouchEnabled();
    }
    // Pixels of a control's box that are drawn red (an error text).
    int redPixels(BasePopup* popup, const std::string& path)
    {
        // Red must be strong and the other two channels weak: (200, 40, 40) counts, while white
        // (255, 255, 255) fails on green and blue.
        return pixelsOf(popup, path, [](const uint8_t* p) { return p[0] > 170 && p[1] < 90 && p[2] < 90; });
    }
    // Pixels of a control's box that pass the test (given the pixel's red, green and blue).
    int pixelsOf(BasePopup* popup, const std::string& path, const std::function<bool(const uint8_t*)>& test)
    {
        Node* node = popup->getControl(path);
        // A missing control gives -1, which fails both the "more than 20" and the "exactly 0"
        // expectations, so a wrong path can't pass as an area without coin or red text.
        if (node == nullptr) return -1;
        // Draws afresh so that the pixels show the popup's present state and not an earlier frame.
        render_test::drawScene(director, scene);
        const Size size = node->getContentSize();
        // Two opposite corners are taken to world space and scaled to window pixels. World space
        // and OpenGL both count y from the bottom, so no flip is needed. A box of 100 by 40 at
        // scale 2 is read as 200 by 80 pixels.
        const Vec2 a = node->convertToWorldSpace(Vec2::ZERO);
        const Vec2 b = node->convertToWorldSpace(Vec2(size.width, size.height));
        // Pixels are read from whichever framebuffer is bound for reading, so the window's own is
        // bound first.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, gl::defaultFramebuffer());
        const int x = int(std::min(a.x, b.x) * view->getScaleX());
        const int y = int(std::min(a.y, b.y) * view->getScaleY());
        // The absolute difference allows for a mirrored control, and the floor of one keeps a very
        // small box from asking for an empty read.
        const int w = std::max(1, int(std::fabs(b.x - a.x) * view->getScaleX()));
        const int h = std::max(1, int(std::fabs(b.y - a.y) * view->getScaleY()));
        const std::vector<uint8_t> bytes = gl::readPixels(x, y, w, h);
        int passing = 0;
        // A pixel takes four bytes, of which the tests look at the first three. The bound makes
        // sure that four bytes remain.
        for (size_t i = 0; i + 3 < bytes.size(); i += 4) passing += test(&bytes[i]) ? 1 : 0;
        return passing;
    }
    // Counts what the recorder has received so far, so tests call events.dispatch() before they
    // read it. The number adds up over a test until events.clear().
    int declines() { return events.count("account_create_later"); }
    // Looks the text up by key, so an expectation follows the wording of the table.
    std::string english(const std::string& key) { return Localization::getInstance().get(key); }

    std::shared_ptr<Profile> profile;
    AccountsOnline online;
    guitest::TestScene* scene = nullptr;
    // Messages in the order they came. Tests read back() for the latest one, straight after the
    // click that should have caused it.
    std::vector<std::string> waiting;
    testsupport::EventRecorder events{{"account_create_later", "account_created_and_okeyed"}};
};

TEST(AccountInput, AddressesPasswordsAndNicknamesAreCheckedAsTheFieldsSayNothingMore)
{
    struct Case {
        const char* text;
        bool valid;
    };
    // The cases fix a loose rule: a dot must come after the @ and no space may occur. So "a.b@c"
    // fails, its only dot being too early, while "@." passes with nothing around the signs and a
    // tab is let through.
    for (const Case& c : std::vector<Case>{{"a@b.c", true},
                                           {"a@bc", false},
                                           {"a.b@c", false},
                                           {"@.", true},
                                           {" a@b.c", false},
                                           {"a@b.c ", false},
                                           {"", false},
                                           {"a\t@b.c", true}}) {
        EXPECT_EQ(accounts::isValidEmail(c.text), c.valid) << "'" << c.text << "'";
    }
    // A password needs at least one character and no space. There is no minimum length, so "x" is
    // enough.
    for (const Case& c : std::vector<Case>{{"x", true}, {"", false}, {" ", false}, {"two words", false}}) {
        EXPECT_EQ(accounts::isValidPassword(c.text), c.valid) << "'" << c.text << "'";
    }
    // Only the outer spaces go. A name of spaces becomes empty, which is what the nickname popup
    // refuses, while the space inside "Ada Lovelace" stays.
    EXPECT_EQ(accounts::trimNickname("   "), "");
    EXPECT_EQ(accounts::trimNickname("  Ada  "), "Ada");
    EXPECT_EQ(accounts::trimNickname("Ada Lovelace"), "Ada Lovelace");
}

TEST_F(AccountScreensDrawn, TheAnonymousLoginScreenShowsTheRewardAndLeadsToTheLoginMethodsOrTheMaintenanceNotice)
{
    // The invitation is opened through the manager, not pushed by the test, so the rule that
    // decides whether to invite is exercised as well.
    ASSERT_TRUE(online.promptAccountCreation());
    director->stepFrames(40, 1.0f / 60.0f);
    ASSERT_EQ(topLayout(), "CreateAccount2");
    // The call still answers true while an invitation is open. The stack size on the next line
    // shows that nothing was added.
    EXPECT_TRUE(online.promptAccountCreation()) << "no second invitation over the first";
    EXPECT_EQ(scene->getPopupStack().size(), 1u);
    // The amount comes from the rewards settings, so changing the gift does not break the test.
    const int32_t reward = online.getRewardsSettings()->getNewAccountRewardInMana();
    EXPECT_EQ(textOf(top(), "center/MainPanel/Container/LabelB"), std::to_string(reward));
    EXPECT_EQ(textOf(top(), "center/MainPanel/Container/LabelA"), "0");
    EXPECT_EQ(textOf(top(), "center/MainPanel/LabelTitle"), "Create an account");
    show("invitation");
    // Making the account costs nothing: the gift's karma coin is drawn in the gift's row, and no
    // coin on Create, where it would read as a price.
    const auto gold = [](const uint8_t* p) { return p[0] > 200 && p[1] > 150 && p[2] < 110; };
    // Gold needs high red and green with low blue, so white lettering does not count. More than 20
    // pixels are asked for, so a few stray ones can't pass for a coin.
    EXPECT_GT(pixelsOf(top(), "center/MainPanel/Container/IconKarma", gold), 20) << "the gift's coin";
    EXPECT_EQ(pixelsOf(top(), "center/MainPanel/ButtonLogin", gold), 0) << "a coin on Create";

    click(top(), "center/MainPanel/ButtonGuest");
    events.dispatch();
    EXPECT_EQ(topLayout(), "(none)");
    EXPECT_EQ(declines(), 1);

    // Offline: every method is disabled; only declining works.
    online.promptAccountCreation();
    // The frames let the invitation finish entering, so the click lands where the button comes to
    // rest.
    director->stepFrames(40, 1.0f / 60.0f);
    click(top(), "center/MainPanel/ButtonLogin");
    ASSERT_EQ(topLayout(), "LoginMethodScreen");
    BasePopup* methods = top();
    EXPECT_TRUE(visible(methods, "center/MainPanel/ButtonSocial0/IconGCDisabled"));
    EXPECT_TRUE(visible(methods, "center/MainPanel/ButtonSocial0/Disabled")) << "the platform's button greyed too";
    EXPECT_FALSE(visible(methods, "center/MainPanel/ButtonSocial0/IconGPlayGames"));
    EXPECT_TRUE(visible(methods, "center/MainPanel/ButtonSocial2/Disabled"));
    // The grey look and the touch flag are separate, so both are checked before the click that
    // must do nothing.
    EXPECT_FALSE(touchable(methods, "center/MainPanel/ButtonSocial2"));
    show("methods-offline");
    click(methods, "center/MainPanel/ButtonSocial2");
    EXPECT_EQ(topLayout(), "LoginMethodScreen") << "a disabled method does nothing";
    click(methods, "center/MainPanel/ButtonLater");
    events.dispatch();
    EXPECT_EQ(topLayout(), "(none)");
    // The count runs on from the first part: one decline from the guest button, one from Later.
    EXPECT_EQ(declines(), 2);

    // In maintenance the invitation's login leads to the notice.
    online.enter(OnlineManager::Maintenance);
    online.promptAccountCreation();
    director->stepFrames(40, 1.0f / 60.0f);
    click(top(), "center/MainPanel/ButtonLogin");
    EXPECT_EQ(topLayout(), "MaintenanceWarningScreen");
    click(top(), "center/MainPanel/ButtonOK");
    EXPECT_EQ(topLayout(), "(none)");

    // Logged in: the platform and e-mail methods work.
    online.enter(OnlineManager::LoggedIn);
    // The invitation appears again after two declines, so declining does not stop later ones while
    // there is no account.
    online.promptAccountCreation();
    director->stepFrames(40, 1.0f / 60.0f);
    click(top(), "center/MainPanel/ButtonLogin");
    ASSERT_EQ(topLayout(), "LoginMethodScreen");
    methods = top();
    EXPECT_FALSE(visible(methods, "center/MainPanel/ButtonSocial1"));
    EXPECT_TRUE(visible(methods, "center/MainPanel/ButtonSocial0/IconGPlayGames"));
    EXPECT_FALSE(visible(methods, "center/MainPanel/ButtonSocial2/Disabled"));
    show("methods-online");
    click(methods, "center/MainPanel/ButtonSocial0");
    EXPECT_EQ(online.steamLogins, 1);
    EXPECT_EQ(topLayout(), "(none)");
    // Choosing the first method closed the popup, so a new one is pushed for the e-mail method.
    push(LoginMethodScreen::create());
    click(top(), "center/MainPanel/ButtonSocial2");
    EXPECT_EQ(topLayout(), "MailScreen");
    events.dispatch();
    // Still the two earlier declines: acknowledging the maintenance notice and choosing a login
    // method do not count as declining.
    EXPECT_EQ(declines(), 2);

    // With an account there is no invitation.
    scene->getPopupStack().closeAll();
    // The mail popup has to be gone first, or the empty stack expected below would not show that
    // no invitation was opened.
    director->stepFrames(2, 1.0f / 60.0f);
    online.account = true;
    EXPECT_FALSE(online.promptAccountCreation());
    EXPECT_TRUE(scene->getPopupStack().empty());
}

TEST_F(AccountScreensDrawn, TheMailFlowRefusesBadInputInRedAndHandsGoodInputToTheController)
{
    online.enter(OnlineManager::LoggedIn);
    push(InputMailScreen::create());
    auto* mail = dynamic_cast<InputMailScreen*>(top());
    ASSERT_NE(mail, nullptr);
    // Has an @ but no dot after it, so the popup must refuse it before the controller is involved.
    type(mail, "ada@example");
    click(mail, "center/MainPanel/ButtonOk");
    // Compares the popup itself and not its layout name, so closing it and opening a second mail
    // popup would fail.
    EXPECT_EQ(top(), mail) << "an invalid address keeps the popup";
    EXPECT_EQ(textOf(mail, "center/MainPanel/LabelInfo"), english("LoginError/invalidEmail"));
    EXPECT_GT(redPixels(mail, "center/MainPanel/LabelInfo"), 20) << "the refusal is drawn in red";
    show("mail-invalid");
    type(mail, "ada@example.org");
    click(mail, "center/MainPanel/ButtonOk");
    EXPECT_EQ(topLayout(), "(none)");
    EXPECT_EQ(LoginController::getInstance()->getEmail(), "ada@example.org");
    // The waiting message shows that the controller went on to look the address up after storing
    // it.
    EXPECT_EQ(waiting.back(), english("WaitingMessages/checkingUserEmail"));

    // The answer "wrong password" opens the password popup with the refusal in red.
    LoginController::ScreenRequest wrong;
    // The popup is opened through the controller's request, with the screen given by name, a text
    // key and the flag that turns the text red.
    wrong.screen = "InputPwdScreen";
    wrong.infoKey = "LoginError/wrongPwd";
    wrong.infoIsError = true;
    LoginController::open(wrong);
    director->stepFrames(40, 1.0f / 60.0f);
    auto* password = dynamic_cast<InputPwdScreen*>(top());
    ASSERT_NE(password, nullptr);
    // Compared with the written sentence and not with a lookup, which ties the key to its English
    // wording.
    EXPECT_EQ(textOf(password, "center/MainPanel/LabelInfo"), "Wrong password.");
    EXPECT_GT(redPixels(password, "center/MainPanel/LabelInfo"), 20);
    type(password, "two words");
    show("password-refused");
    click(password, "center/MainPanel/ButtonLogin");
    EXPECT_EQ(top(), password);
    // The popup's own refusal replaces the "wrong password" text it was opened with.
    EXPECT_EQ(textOf(password, "center/MainPanel/LabelInfo"), english("LoginError/invalidPwd"));
    type(password, "s3cret");
    click(password, "center/MainPanel/ButtonLogin");
    EXPECT_EQ(topLayout(), "(none)");
    EXPECT_EQ(waiting.back(), english("WaitingMessages/loggingAccount"));

    push(InputPwdScreen::create());
    // Recovery needs no password: the field is left empty, and the popup still closes and the
    // request begins.
    click(top(), "center/MainPanel/ButtonForgot");
    EXPECT_EQ(topLayout(), "(none)");
    EXPECT_EQ(waiting.back(), english("WaitingMessages/recoveringPwd"));
    push(InputPwdScreen::create());
    click(top(), "center/MainPanel/ButtonCancel");
    EXPECT_EQ(topLayout(), "(none)");

    // An address without an account: another address, or a nickname.
    push(CreateAccountScreen::create());
    show("create-account");
    click(top(), "center/MainPanel/ButtonTryAgain");
    EXPECT_EQ(topLayout(), "MailScreen");
    scene->getPopupStack().closeAll();
    director->stepFrames(2, 1.0f / 60.0f);
    push(CreateAccountScreen::create());
    click(top(), "center/MainPanel/ButtonLogin");
    ASSERT_EQ(topLayout(), "NewAccountScreen");
    auto* nickname = dynamic_cast<NewAccountScreen*>(top());
    // Three spaces trim to an empty name, so the popup stays. The padded "  Ada  " below trims to
    // "Ada" and is accepted.
    type(nickname, "   ");
    click(nickname, "center/MainPanel/ButtonCreate");
    EXPECT_EQ(top(), nickname);
    EXPECT_EQ(textOf(nickname, "center/MainPanel/LabelInfo"), english("LoginError/invalidNickname"));
    show("nickname-refused");
    type(nickname, "  Ada  ");
    click(nickname, "center/MainPanel/ButtonCreate");
    EXPECT_EQ(topLayout(), "(none)");
    EXPECT_EQ(waiting.back(), english("WaitingMessages/creatingAccount"));

    // The password sent: log in with it, or later.
    push(SentPwdScreen::create());
    click(top(), "center/MainPanel/ButtonLogin");
    EXPECT_EQ(topLayout(), "PasswordScreen");
    scene->getPopupStack().closeAll();
    director->stepFrames(2, 1.0f / 60.0f);
    // Events still queued are delivered before the list is cleared. Otherwise they would arrive
    // during the loop and be counted as its declines.
    events.dispatch();
    events.clear();
    // The plus sign turns each lambda into a plain function pointer. Without it the lambdas would
    // have different types and could not share one braced list.
    for (BasePopup* (*make)() : {+[]() -> BasePopup* { return SentPwdScreen::create(); },
                                 +[]() -> BasePopup* { return InputMailScreen::create(); },
                                 +[]() -> BasePopup* { return CreateAccountScreen::create(); },
                                 +[]() -> BasePopup* { return NewAccountScreen::create(); }}) {
        push(make());
        // The layout name is kept before the click, because afterwards there is no popup left to
        // name in a failure message.
        const std::string name = topLayout();
        click(top(), "center/MainPanel/ButtonLater");
        events.dispatch();
        EXPECT_EQ(topLayout(), "(none)") << name;
    }
    EXPECT_EQ(declines(), 4) << "each declining popup posts once";
}

TEST_F(AccountScreensDrawn, NoticesCloseAndTheSyncEndIsAcknowledged)
{
    LoginController::openError("LoginError/unexpected");
    director->stepFrames(40, 1.0f / 60.0f);
    ASSERT_EQ(topLayout(), "ConfirmationPopup");
    EXPECT_EQ(textOf(top(), "center/MainPanel/LabelTitle"), english("LoginError/errorTitle"));
    EXPECT_EQ(textOf(top(), "center/MainPanel/LabelInfo"), english("LoginError/unexpected"));
    Node* icon = top()->getControl("center/MainPanel/IconPopup");
    ASSERT_NE(icon, nullptr);
    // The cross is added to the icon as a child, so the count shows that the error form of the
    // notice was built and not the plain one.
    ASSERT_EQ(icon->getChildrenCount(), 1u) << "the error cross";
    show("login-error");
    {
        // Samples a single pixel 20 to the right of the icon's origin, from the frame that show()
        // has just drawn.
        const Vec2 at = icon->convertToWorldSpace(Vec2::ZERO);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, gl::defaultFramebuffer());
        const std::vector<uint8_t> p =
            gl::readPixels(int(at.x * view->getScaleX()) + 20, int(at.y * view->getScaleY()), 1, 1);
        EXPECT_GT(p[0], 160) << "the red disc of the cross";
        EXPECT_LT(p[1], 100);
    }
    click(top(), "center/MainPanel/ButtonOK");
    EXPECT_EQ(topLayout(), "(none)");

    // Each name serves as the screen to open, the picture's file name and the label of a failure.
    // Both screens close with the same button.
    for (const char* screen : {"SignUpSuccessScreen", "LoggedScreen"}) {
        LoginController::ScreenRequest request;
        request.screen = screen;
        LoginController::open(request);
        director->stepFrames(40, 1.0f / 60.0f);
        ASSERT_NE(top(), nullptr) << screen;
        show(screen);
        click(top(), "center/MainPanel/ButtonContinue");
        EXPECT_EQ(topLayout(), "(none)") << screen;
    }
    // Both buttons must acknowledge the end of the sync, so the whole sequence runs once for each.
    for (const char* button : {"center/MainPanel/ButtonContinue", "center/MainPanel/ButtonClose"}) {
        online.enter(OnlineManager::LoggedIn);
        online.onSyncFinished(true);
        director->stepFrames(40, 1.0f / 60.0f);
        ASSERT_EQ(topLayout(), "SyncFinishedScreen");
        // A second end reported while the popup is open must not stack another one.
        online.onSyncFinished(true);
        EXPECT_EQ(scene->getPopupStack().size(), 1u) << "one end shown";
        click(top(), button);
        EXPECT_EQ(topLayout(), "(none)");
    }
    events.dispatch();
    // Two acknowledgements for four reported ends: the event belongs to the button, not to
    // onSyncFinished.
    EXPECT_EQ(events.count("account_created_and_okeyed"), 2);
    EXPECT_EQ(declines(), 0);
}

TEST_F(AccountScreensDrawn, TheConflictShowsBothAccountsAndEachChoiceReachesTheController)
{
    // The test keeps its own reference, so the recorded choices can still be read after the
    // controller has let go of the conflict.
    auto conflict = std::make_shared<RecordedConflict>();
    LoginController::getInstance()->setPendingConflict(conflict);
    LoginController::ScreenRequest request;
    request.screen = "AccountsConflictScreen";
    // Side A is the account that already exists and side B the current player. Keeping A must
    // therefore reach keepRemoteAccount, and keeping B keepLocalAccount.
    request.userIdA = "holder-7";
    request.userIdB = "player-1";
    LoginController::open(request);
    director->stepFrames(40, 1.0f / 60.0f);
    auto* screen = dynamic_cast<AccountsConflictScreen*>(top());
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(visible(screen, "center/MainPanel/ButtonClose"));

    UserProfile holder;
    holder.nickname = "Holder";
    holder.following = 3;
    holder.followers = 5;
    holder.worldsShared = 2;
    holder.scores["cups"] = 9;
    UserProfile mine;
    mine.nickname = "Me";
    mine.isAnonymous = true;
    // The answers are handed to the screen directly, and the user id decides which side they fill.
    screen->onProfileReceived("holder-7", true, "", &holder);
    screen->onProfileReceived("player-1", true, "", &mine);
    // Neither of the next two answers may change the screen: one has an id that belongs to neither
    // side, the other is a failure without a profile. The names checked below would show it if
    // they did.
    UserProfile stranger;
    stranger.nickname = "Stranger";
    screen->onProfileReceived("someone-else", true, "", &stranger);
    screen->onProfileReceived("player-1", false, "Failed", nullptr);
    const std::string a = "center/MainPanel/ContainerStatsA/Info";
    const std::string b = "center/MainPanel/ContainerStatsB/Info";
    EXPECT_EQ(textOf(screen, "center/MainPanel/LabelUserA"), "Holder");
    EXPECT_EQ(textOf(screen, "center/MainPanel/LabelUserB"), "Me");
    EXPECT_EQ(textOf(screen, a + "/LabelFriendsValue"), "3");
    EXPECT_EQ(textOf(screen, a + "/LabelFansValue"), "5");
    EXPECT_EQ(textOf(screen, a + "/LabelSharedValue"), "2");
    // The saved value is the "cups" score. The second profile has no such entry, so its side shows
    // 0.
    EXPECT_EQ(textOf(screen, a + "/LabelSavedValue"), "9");
    EXPECT_EQ(textOf(screen, b + "/LabelSavedValue"), "0") << "no cups";
    for (const std::string& side : {a, b}) {
        for (const char* hidden : {"/LabelScore", "/LabelScoreValue", "/LabelBadges", "/LabelLogin"}) {
            EXPECT_FALSE(visible(screen, side + hidden)) << side << hidden;
        }
    }
    // Two answers came for player-1, and the icon still holds a single child.
    EXPECT_EQ(screen->getControl("center/MainPanel/ContainerUserB/Icon")->getChildrenCount(), 1u);
    show("conflict");

    click(screen, "center/MainPanel/ButtonKeepA");
    EXPECT_EQ(topLayout(), "(none)") << "closed before the controller acts";
    EXPECT_EQ(conflict->choices, std::vector<std::string>{"use existing"});
    EXPECT_EQ(waiting.back(), english("WaitingMessages/solvingAccountConflict"));

    // The same request is opened again without setting the conflict anew, so the second choice is
    // recorded in the same object.
    LoginController::open(request);
    director->stepFrames(40, 1.0f / 60.0f);
    click(top(), "center/MainPanel/ButtonKeepB");
    EXPECT_EQ(topLayout(), "(none)");
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(conflict->choices, (std::vector<std::string>{"use existing", "keep current"}));
    EXPECT_FALSE(LoginController::getInstance()->hasPendingConflict()) << "nothing was started: the conflict ends";
}

TEST_F(AccountScreensDrawn, OneAvatarIsChosenCopiedOverTheCachedPictureAndUploaded)
{
    push(ChangeAvatarScreen::create());
    auto* avatars = dynamic_cast<ChangeAvatarScreen*>(top());
    ASSERT_NE(avatars, nullptr);
    // -1 means that no avatar is chosen, since the buttons count from 0.
    EXPECT_EQ(avatars->getSelectedIndex(), -1);
    // Collects the buttons that show the selection mark. It also checks that a button shows
    // exactly one of its two states; if both controls were missing, both would count as hidden and
    // the check would fail.
    const auto marked = [&] {
        std::vector<int> on;
        for (int k = 0; k < ChangeAvatarScreen::AVATAR_COUNT; ++k) {
            const std::string button = ChangeAvatarScreen::avatarButton(k);
            if (visible(avatars, button + "/Selector")) on.push_back(k);
            EXPECT_NE(visible(avatars, button + "/Selector"), visible(avatars, button + "/Deselected")) << k;
        }
        return on;
    };
    click(avatars, ChangeAvatarScreen::avatarButton(3));
    click(avatars, ChangeAvatarScreen::avatarButton(7));
    // Choosing 7 must take the mark away from 3, so only one avatar is chosen at a time.
    EXPECT_EQ(marked(), std::vector<int>{7});
    show("avatars-chosen");
    // A second click on the chosen avatar takes the choice back, which leaves nothing for Confirm
    // to upload.
    click(avatars, ChangeAvatarScreen::avatarButton(7));
    EXPECT_TRUE(marked().empty());
    click(avatars, "center/MainPanel/ButtonConfirm");
    EXPECT_EQ(topLayout(), "(none)");
    EXPECT_EQ(online.tasks, 0) << "no choice, nothing uploaded";

    push(ChangeAvatarScreen::create());
    // The first popup has closed, so the pointer is taken again from the stack. The lambda above
    // holds it by reference.
    avatars = dynamic_cast<ChangeAvatarScreen*>(top());
    click(avatars, ChangeAvatarScreen::avatarButton(11));
    click(avatars, "center/MainPanel/ButtonConfirm");
    EXPECT_EQ(topLayout(), "(none)");
    EXPECT_EQ(online.tasks, 1);
    // The picture is stored under the player's id, the one that the fake manager gives.
    const std::string cached = SocialProfileManager::avatarPath("player-1");
    // Stops here if the copy was not written, before the file is read.
    ASSERT_TRUE(fs::existsInStorage(cached));
    // Button 11 belongs to IconAvatar12.png, because the buttons count from 0 and the files from
    // 1. Comparing the whole contents shows that the picture was copied unchanged.
    EXPECT_EQ(
        testsupport::TempStorage::readAll(fs::getStoragePath(cached)),
        testsupport::TempStorage::readAll(repository + "/GameResources/Graphics/ProfileAvatars/IconAvatar12.png"));
}

} // namespace
