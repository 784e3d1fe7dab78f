// An e-mail account made through the account screens, with the local service running: the
// player paints and saves a world (it goes to the cloud), opens the settings, presses Log in,
// chooses e-mail, types an address, is asked for its password, asks for one with "Forgot it?",
// reads it in the mail, logs in with it (which makes the account), gives the nickname, and
// quits. A second start on a fresh storage folder logs in with the address and the mailed
// password: the account's nickname and the saved world come back. The account screens are gone
// through at a person's pace. Pictures go to build/screenshots/play-test/accounts/.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "PlaySession.h"
#include "PlaySteps.h"
#include "PlayerPace.h"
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
using playtest::kServiceFrames;
using playtest::topPopupLayout;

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
        [&service](PlaySession& session) {
            playtest::Player player(session);
            playtest::reachTheMenuLoggedIn(session);
            if (::testing::Test::HasFatalFailure()) return;
            OnlineManager* online = OnlineManager::getInstance();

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
            ASSERT_TRUE(session.waitUntil(playtest::saveOver, kServiceFrames)) << "the save did not end";
            playtest::waitForTheCloudId(session);
            if (::testing::Test::HasFatalFailure()) return;
            playtest::leaveToTheMenu(session);
            if (::testing::Test::HasFatalFailure()) return;

            // Settings, Log in: the invitation, then the login methods, then e-mail.
            const playtest::StepPicture picture = [&session](const char* step, cocos2d::Node*) {
                if (std::string(step) != "settings") session.screenshot(step);
            };
            playtest::Pace pace(session);
            playtest::openTheLoginMethods(session, pace, picture);
            if (::testing::Test::HasFatalFailure()) return;
            playtest::logInWithTheAddress(session, pace, kAddress, picture);
            if (::testing::Test::HasFatalFailure()) return;
            // A new player: a password by mail, whose first login makes the account, then the
            // nickname.
            playtest::createTheAccount(
                session, pace, [&service] { return service.mailedPassword(kAddress); }, kNickname, picture);
            if (::testing::Test::HasFatalFailure()) return;
            EXPECT_TRUE(online->isAccountCreated());
            EXPECT_EQ(qz::api::getPlayerNickname(), kNickname);
            playtest::pressOnTop(session, pace, "RegisterMailSuccessfullScreen", "center/MainPanel/ButtonContinue");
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

    const std::string password = service.mailedPassword(kAddress);
    ASSERT_FALSE(password.empty()) << "the service mailed no password";

    testsupport::TempStorage second{"42"};
    writeServiceConfig(second, service);
    const RunResult back = playtest::playOnce(
        repository, second.storageBase(), pictures,
        [password](PlaySession& session) {
            playtest::reachTheMenuLoggedIn(session);
            if (::testing::Test::HasFatalFailure()) return;
            OnlineManager* online = OnlineManager::getInstance();
            EXPECT_FALSE(online->isAccountCreated()) << "a fresh storage has no account";

            playtest::Pace pace(session);
            playtest::openTheLoginMethods(session, pace, nullptr);
            if (::testing::Test::HasFatalFailure()) return;
            playtest::logInWithTheAddress(session, pace, kAddress, nullptr);
            if (::testing::Test::HasFatalFailure()) return;
            // The address asks for its password: the one from the mail.
            playtest::typeIntoTop(session, pace, "PasswordScreen", password);
            if (::testing::Test::HasFatalFailure()) return;
            session.screenshot("password");
            playtest::pressOnTop(session, pace, "PasswordScreen", "center/MainPanel/ButtonLogin");
            if (::testing::Test::HasFatalFailure()) return;
            ASSERT_TRUE(session.waitUntil([] { return topPopupLayout() == "SyncFinishedScreen"; }, kServiceFrames))
                << "the login did not end with the synchronisation (" << topPopupLayout() << ")";
            session.frames(30);
            session.screenshot("synchronised");
            EXPECT_TRUE(online->isAccountCreated());
            EXPECT_EQ(qz::api::getPlayerNickname(), kNickname) << "the account's nickname";
            playtest::pressOnTop(session, pace, "SyncFinishedScreen", "center/MainPanel/ButtonContinue");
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
