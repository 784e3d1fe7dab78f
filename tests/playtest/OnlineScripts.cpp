// The game's online side as a player meets it, each start of the game in a process of its own:
// with the local service running, the game logs in at start (the player gets an account id)
// and the menu is there as always; with the service stopped, the game reports the login as
// failed, stays offline and plays on, its menu's sign saying so. The player's "config_api.json"
// names the test's service. Pictures go to build/screenshots/play-test/online/.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "PlaySession.h"
#include "PlaySteps.h"
#include "WholeGame.h"
#include "foundation/Preferences.h"
#include "gui/menu/MainMenu.h"
#include "online/OnlineManager.h"
#include "online/api/Api.h"
#include "support/RestClientHarness.h"
#include "support/ServiceProcess.h"
#include "support/TempStorage.h"

namespace {

namespace stdfs = std::filesystem;
using playtest::PlaySession;
using playtest::RunResult;

// Frames enough for a login on a loaded machine (the handshake runs in real time).
constexpr int kLoginFrames = 60 * 60;

struct OnlineRun {
    std::string repository = stdfs::current_path().string();
    testsupport::TempStorage storage{"42"};
    std::string pictures = playtest::screenshotFolder(repository, "play-test/online");

    // The player's configuration names the service.
    explicit OnlineRun(const testsupport::ServiceProcess& service)
    {
        storage.writeStorageFile(qz::api::CONFIG_FILE,
                                 "{\"base-url\": \"" + service.baseUrl() +
                                     "\", \"certs-file\": \"cacert.pem\", \"handshake-salt\": \"" +
                                     testsupport::RestClientHarness::SALT + "\"}");
    }
};

std::unique_ptr<testsupport::ServiceProcess> startService()
{
    testsupport::ServiceProcess::Options options;
    options.arguments = testsupport::RestClientHarness::serviceArguments();
    auto service = std::make_unique<testsupport::ServiceProcess>(options);
    EXPECT_TRUE(service->start()) << service->getError();
    return service;
}

TEST(OnlinePlay, WithTheLocalServiceTheGameLogsInAtStart)
{
    std::unique_ptr<testsupport::ServiceProcess> service = startService();
    if (!service->isRunning()) return;
    OnlineRun run(*service);
    playtest::removeOldPictures(run.pictures);
    const RunResult result = playtest::playOnce(
        run.repository, run.storage.storageBase(), run.pictures,
        [](PlaySession& session) {
            playtest::reachMainMenu(session);
            OnlineManager* online = OnlineManager::getInstance();
            ASSERT_TRUE(session.waitUntil([online] { return online->isLoggedIn(); }, kLoginFrames))
                << "the game never logged in (state " << online->getState() << ")";
            EXPECT_TRUE(online->hasReportedLogin());
            EXPECT_FALSE(online->getUserId().empty()) << "a first run gets an account id";
            EXPECT_EQ(online->getUserId(), preferences::getFromPreferences("api_kivid", ""));
            session.frames(30);
            session.screenshot("logged-in");
            EXPECT_NE(playtest::runningMenu(), nullptr) << "the menu stays";
        },
        playtest::RunEnd::CloseWindow);
    if (playtest::cannotDraw(result)) GTEST_SKIP() << "no off-screen GL context on this machine";
    playtest::expectCleanEnd(result, "the run with the service");
}

TEST(OnlinePlay, WithTheServiceStoppedTheGameStaysOfflineAndPlaysOn)
{
    std::unique_ptr<testsupport::ServiceProcess> service = startService();
    if (!service->isRunning()) return;
    OnlineRun run(*service);
    service->stop();
    const RunResult result = playtest::playOnce(
        run.repository, run.storage.storageBase(), run.pictures,
        [](PlaySession& session) {
            playtest::reachMainMenu(session);
            OnlineManager* online = OnlineManager::getInstance();
            ASSERT_TRUE(session.waitUntil([online] { return online->hasReportedLogin(); }, kLoginFrames))
                << "no login outcome";
            EXPECT_EQ(online->getState(), OnlineManager::NotLogged);
            EXPECT_FALSE(online->isLoggedIn());
            // The game plays on: the editor opens and the menu comes back.
            playtest::createWorldFromTheMenu(session);
            playtest::leaveToTheMenu(session);
            ASSERT_NE(playtest::runningMenu(), nullptr);
            // The menu's offline sign (its first update after the menu came in shows it).
            session.frames(2);
            cocos2d::Node* sign = playtest::runningMenu()->getControl("top/OfflineSign/Back/Label");
            ASSERT_NE(sign, nullptr) << "the menu has no offline sign";
            playtest::screenStep(session, "offline-menu", sign);
        },
        playtest::RunEnd::CloseWindow);
    if (playtest::cannotDraw(result)) GTEST_SKIP() << "no off-screen GL context on this machine";
    playtest::expectCleanEnd(result, "the run without the service");
}

} // namespace
