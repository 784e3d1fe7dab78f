// An e-mail account made through the account screens, with the local service running: the
// player paints and saves a world (it goes to the cloud), opens the settings, presses Log in,
// chooses e-mail, types an address, creates the account with a nickname, and quits. A second
// start on a fresh storage folder logs in with the address and the mailed password: the
// account's nickname and the saved world come back. Pictures go to
// build/screenshots/play-test/accounts/.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "PlaySession.h"
#include "PlaySteps.h"
#include "gui/BasePopup.h"
#include "gui/BaseScene.h"
#include "gui/editor/LoadWorld.h"
#include "gui/editor/SaveWorldCoordinator.h"
#include "gui/menu/MainMenu.h"
#include "online/OnlineManager.h"
#include "online/api/Api.h"
#include "progress/Profile.h"
#include "progress/ProfileManager.h"
#include "server/ServiceOptions.h"
#include "support/ServiceProcess.h"
#include "support/TempStorage.h"
#include "world/GameBoard.h"
#include "world/ParticleGrid.h"

namespace {

namespace stdfs = std::filesystem;
using playtest::PlaySession;
using playtest::RunResult;

constexpr const char* kAddress = "ada@example.org";
constexpr const char* kNickname = "Ada Builder";
constexpr const char* kWorldTitle = "Account castle";
// Frames enough for a login, an account request or a synchronisation on a loaded machine.
constexpr int kOnlineFrames = 60 * 60;

std::string topLayout()
{
    BasePopup* top = playtest::topPopup();
    return top != nullptr ? top->getLoadedLayout() : std::string();
}

// Waits for the popup of that layout on top, then clicks one of its controls.
void pressOn(PlaySession& session, const char* layout, const char* control)
{
    ASSERT_TRUE(session.waitUntil([layout] { return topLayout() == layout; }, kOnlineFrames))
        << "no " << layout << " on top (" << topLayout() << ")";
    session.frames(20);
    cocos2d::Node* node = playtest::topPopup()->getControl(control);
    ASSERT_NE(node, nullptr) << layout << " has no " << control;
    ASSERT_TRUE(session.clickNode(node)) << layout << " " << control;
    session.frames(5);
}

// Clicks the popup's text field and types into it.
void typeInto(PlaySession& session, const char* layout, const std::string& text)
{
    pressOn(session, layout, "center/MainPanel/ContainerTextField/TextField");
    if (::testing::Test::HasFatalFailure()) return;
    session.typeText(text);
    session.frames(5);
}

// The password the service mailed to the address.
std::string mailedPassword(const testsupport::ServiceProcess& service)
{
    std::error_code error;
    for (const auto& entry : stdfs::directory_iterator(service.outboxFolder(), error)) {
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string mail = text.str();
        const size_t at = mail.find("\n    ");
        if (mail.find(std::string("To: ") + kAddress) == std::string::npos || at == std::string::npos) continue;
        return mail.substr(at + 5, mail.find('\n', at + 5) - at - 5);
    }
    return std::string();
}

void writeServiceConfig(testsupport::TempStorage& storage, const testsupport::ServiceProcess& service)
{
    storage.writeStorageFile(qz::api::CONFIG_FILE, "{\"base-url\": \"" + service.baseUrl() +
                                                       "\", \"handshake-salt\": \"" + service::defaultHandshakeSalt() +
                                                       "\"}");
}

TEST(AccountsPlay, AnAccountMadeThroughTheScreensBringsItsNicknameAndWorldsToAFreshStorage)
{
    testsupport::ServiceProcess service;
    ASSERT_TRUE(service.start()) << service.getError();
    const std::string repository = stdfs::current_path().string();
    const std::string pictures = playtest::screenshotFolder(repository, "play-test/accounts");
    playtest::removeOldPictures(pictures);

    testsupport::TempStorage first{"42"};
    writeServiceConfig(first, service);
    const RunResult made = playtest::playOnce(
        repository, first.storageBase(), pictures,
        [](PlaySession& session) {
            playtest::Player player(session);
            playtest::reachMainMenu(session);
            if (::testing::Test::HasFatalFailure()) return;
            OnlineManager* online = OnlineManager::getInstance();
            ASSERT_TRUE(session.waitUntil([online] { return online->isLoggedIn(); }, kOnlineFrames))
                << "the game never logged in";

            // A world of the player's, saved (and copied to the cloud) before the account exists.
            playtest::createWorldFromTheMenu(session);
            if (::testing::Test::HasFatalFailure()) return;
            playtest::pickElement(session, "powders", "Sand");
            if (::testing::Test::HasFatalFailure()) return;
            const float width = float(playtest::grid()->getWidth());
            player.strokeAlongRow(width * 0.3f, width * 0.7f, player.visibleTopRow() - 8.0f, 10);
            session.seconds(1.0f);
            playtest::saveUnderANewTitle(session, kWorldTitle, "", nullptr);
            if (::testing::Test::HasFatalFailure()) return;
            ASSERT_TRUE(session.waitUntil(playtest::saveOver, kOnlineFrames)) << "the save did not end";
            ASSERT_TRUE(
                session.waitUntil([] { return !currentGameBoard()->getWorldModel().getId().empty(); }, kOnlineFrames))
                << "the cloud save gave the world no id";
            playtest::leaveToTheMenu(session);
            if (::testing::Test::HasFatalFailure()) return;

            // Settings, Log in: the invitation, then the login methods, then e-mail.
            ASSERT_TRUE(session.clickNode(playtest::runningMenu()->getControl("bottom_right/ButtonExit")));
            pressOn(session, "SettingScreen", "center/MainPanel/ButtonLogin");
            if (::testing::Test::HasFatalFailure()) return;
            session.frames(30);
            session.screenshot("invitation");
            pressOn(session, "CreateAccount2", "center/MainPanel/ButtonLogin");
            if (::testing::Test::HasFatalFailure()) return;
            session.frames(30);
            session.screenshot("login-methods");
            pressOn(session, "LoginMethodScreen", "center/MainPanel/ButtonSocial2");
            if (::testing::Test::HasFatalFailure()) return;
            typeInto(session, "MailScreen", kAddress);
            if (::testing::Test::HasFatalFailure()) return;
            session.screenshot("address");
            pressOn(session, "MailScreen", "center/MainPanel/ButtonOk");
            if (::testing::Test::HasFatalFailure()) return;
            // A new address: create the account, with a nickname.
            pressOn(session, "CreateAccount", "center/MainPanel/ButtonLogin");
            if (::testing::Test::HasFatalFailure()) return;
            typeInto(session, "NewAccountScreen", kNickname);
            if (::testing::Test::HasFatalFailure()) return;
            session.screenshot("nickname");
            pressOn(session, "NewAccountScreen", "center/MainPanel/ButtonCreate");
            if (::testing::Test::HasFatalFailure()) return;
            ASSERT_TRUE(session.waitUntil([] { return topLayout() == "RegisterMailSuccessfullScreen"; }, kOnlineFrames))
                << "no account made (" << topLayout() << ")";
            session.frames(30);
            session.screenshot("account-made");
            EXPECT_TRUE(online->isAccountCreated());
            EXPECT_EQ(qz::api::getPlayerNickname(), kNickname);
            pressOn(session, "RegisterMailSuccessfullScreen", "center/MainPanel/ButtonContinue");
            if (::testing::Test::HasFatalFailure()) return;
            // The profile with its account goes up with the next save.
            ProfileManager::getInstance().saveNow();
            session.seconds(3.0f);
            playtest::closePopups(session);
            playtest::quitFromTheMenu(session);
        },
        playtest::RunEnd::Finish);
    if (playtest::cannotDraw(made)) GTEST_SKIP() << "no off-screen GL context on this machine";
    playtest::expectCleanEnd(made, "the account's creation");
    if (::testing::Test::HasFailure()) return;

    const std::string password = mailedPassword(service);
    ASSERT_FALSE(password.empty()) << "the service mailed no password";

    testsupport::TempStorage second{"42"};
    writeServiceConfig(second, service);
    const RunResult back = playtest::playOnce(
        repository, second.storageBase(), pictures,
        [password](PlaySession& session) {
            playtest::reachMainMenu(session);
            if (::testing::Test::HasFatalFailure()) return;
            OnlineManager* online = OnlineManager::getInstance();
            ASSERT_TRUE(session.waitUntil([online] { return online->isLoggedIn(); }, kOnlineFrames))
                << "the game never logged in";
            EXPECT_FALSE(online->isAccountCreated()) << "a fresh storage has no account";

            ASSERT_TRUE(session.clickNode(playtest::runningMenu()->getControl("bottom_right/ButtonExit")));
            pressOn(session, "SettingScreen", "center/MainPanel/ButtonLogin");
            if (::testing::Test::HasFatalFailure()) return;
            pressOn(session, "CreateAccount2", "center/MainPanel/ButtonLogin");
            if (::testing::Test::HasFatalFailure()) return;
            pressOn(session, "LoginMethodScreen", "center/MainPanel/ButtonSocial2");
            if (::testing::Test::HasFatalFailure()) return;
            typeInto(session, "MailScreen", kAddress);
            if (::testing::Test::HasFatalFailure()) return;
            pressOn(session, "MailScreen", "center/MainPanel/ButtonOk");
            if (::testing::Test::HasFatalFailure()) return;
            // A known address asks for its password.
            typeInto(session, "PasswordScreen", password);
            if (::testing::Test::HasFatalFailure()) return;
            session.screenshot("password");
            pressOn(session, "PasswordScreen", "center/MainPanel/ButtonLogin");
            if (::testing::Test::HasFatalFailure()) return;
            ASSERT_TRUE(session.waitUntil([] { return topLayout() == "SyncFinishedScreen"; }, kOnlineFrames))
                << "the login did not end with the synchronisation (" << topLayout() << ")";
            session.frames(30);
            session.screenshot("synchronised");
            EXPECT_TRUE(online->isAccountCreated());
            EXPECT_EQ(qz::api::getPlayerNickname(), kNickname) << "the account's nickname";
            pressOn(session, "SyncFinishedScreen", "center/MainPanel/ButtonContinue");
            if (::testing::Test::HasFatalFailure()) return;
            playtest::closePopups(session);

            // The world list shows the world saved on the other computer.
            LoadWorld* list = playtest::openWorldList(session);
            ASSERT_NE(list, nullptr);
            ASSERT_TRUE(session.waitUntil([list] { return playtest::tileOf(list, kWorldTitle) != nullptr; }, 600))
                << "the account's world is not in the list";
            session.frames(20);
            session.screenshot("worlds-back");
        },
        playtest::RunEnd::CloseWindow);
    playtest::expectCleanEnd(back, "the login on a fresh storage");
    EXPECT_TRUE(stdfs::exists(second.storage() + "Worlds/" + kWorldTitle + ".meta"));
}

} // namespace
