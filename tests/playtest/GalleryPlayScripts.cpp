// The online gallery as players use it, with the local service running. First the sharing
// script's player paints sand in a new world, saves it and shares it. Then another player, on
// a computer of their own, opens the gallery from the main menu, searches for the world by its
// title, opens its detail popup and plays it (the board holds the shared cells), goes back to
// the menu, finds the world again in the gallery (the search is kept) and rates it four stars;
// the service then holds the rating. Pictures go to build/screenshots/play-test/gallery/.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "CampaignLevels.h"
#include "PlaySession.h"
#include "PlaySteps.h"
#include "gui/BasePopup.h"
#include "gui/editor/SaveWorldCoordinator.h"
#include "gui/gameplay/scene/Gameplay.h"
#include "gui/online/GalleryPopups.h"
#include "gui/online/WorldDetailScreen.h"
#include "gui/online/WorldsGallery.h"
#include "gui/widgets/KRVScrollView.h"
#include "modes/GameMode.h"
#include "online/OnlineManager.h"
#include "online/api/Api.h"
#include "server/ServiceOptions.h"
#include "support/ServiceClient.h"
#include "support/ServiceProcess.h"
#include "support/TempStorage.h"
#include "world/GameBoard.h"
#include "world/ParticleGrid.h"

namespace {

namespace stdfs = std::filesystem;
using playtest::PlaySession;
using playtest::RunResult;

constexpr const char* kTitle = "Gallery dunes";
constexpr int kCloudFrames = 60 * 60;

void writeConfig(testsupport::TempStorage& storage, const testsupport::ServiceProcess& service)
{
    storage.writeStorageFile(qz::api::CONFIG_FILE, "{\"base-url\": \"" + service.baseUrl() +
                                                       "\", \"handshake-salt\": \"" + service::defaultHandshakeSalt() +
                                                       "\"}");
}

TEST(GalleryPlay, AnotherPlayerFindsTheSharedWorldInTheGalleryPlaysItAndRatesIt)
{
    testsupport::ServiceProcess service;
    ASSERT_TRUE(service.start()) << service.getError();
    const std::string repository = stdfs::current_path().string();
    const std::string pictures = playtest::screenshotFolder(repository, "play-test/gallery");
    playtest::removeOldPictures(pictures);
    testsupport::TempStorage author{"42"};
    writeConfig(author, service);
    // A player with an account who has accepted the policies that sharing asks for.
    ASSERT_TRUE(playtest::writeAccountHolder(author, service, "Dunesmith"));
    playtest::writeProfileSave(author.storage(), R"("acceptedPolicies": true)");
    const std::string cellsFile = author.storage() + "shared-cells.txt";

    // The sharing player, as the cloud worlds script plays it.
    const RunResult shared = playtest::playOnce(
        repository, author.storageBase(), pictures,
        [&cellsFile](PlaySession& session) {
            playtest::reachTheMenuLoggedIn(session);
            if (::testing::Test::HasFatalFailure()) return;
            playtest::paintSandInANewWorld(session);
            if (::testing::Test::HasFatalFailure()) return;
            // The sand settles first, so the world that opens later holds it where it was saved.
            session.seconds(10.0f);
            playtest::CellMap frozen;
            playtest::saveUnderANewTitle(session, kTitle, "", &frozen);
            if (::testing::Test::HasFatalFailure()) return;
            ASSERT_TRUE(session.waitUntil(playtest::saveOver, kCloudFrames)) << "the save did not end";
            playtest::waitForTheCloudId(session);
            if (::testing::Test::HasFatalFailure()) return;
            playtest::writeCells(cellsFile, frozen);
            playtest::shareFromTheWorldPopup(session, nullptr);
            if (::testing::Test::HasFatalFailure()) return;
            ASSERT_TRUE(session.waitUntil([] { return currentGameBoard()->getWorldModel().isPublic; }, kCloudFrames))
                << "the share did not end";
            session.frames(30);
        },
        playtest::RunEnd::CloseWindow);
    if (playtest::cannotDraw(shared)) GTEST_SKIP() << "no off-screen GL context on this machine";
    playtest::expectCleanEnd(shared, "the share");
    if (::testing::Test::HasFailure()) return;

    // Another player on a computer of their own.
    testsupport::TempStorage visitor{"42"};
    writeConfig(visitor, service);
    // A player with an account, past the tutorial: every button of the menu answers.
    ASSERT_TRUE(playtest::writeAccountHolder(visitor, service, "Dunewalker"));
    playtest::writeProfileSave(visitor.storage(), playtest::kTutorialDoneFlags);
    const RunResult played = playtest::playOnce(
        repository, visitor.storageBase(), pictures,
        [&cellsFile](PlaySession& session) {
            playtest::reachTheMenuLoggedIn(session);
            if (::testing::Test::HasFatalFailure()) return;
            playtest::openTheGallery(session);
            if (::testing::Test::HasFatalFailure()) return;
            session.frames(5);
            session.screenshot("gallery");

            playtest::searchTheGallery(session, "gallery dunes");
            if (::testing::Test::HasFatalFailure()) return;
            playtest::openTheOnlyResult(session, kTitle, nullptr);
            if (::testing::Test::HasFatalFailure()) return;
            session.screenshot("detail");
            EXPECT_EQ(playtest::topPopup()
                          ->getControl<cocos2d::ui::Text>("center/MainPanel/ContainerDescription/LabelName")
                          ->getString(),
                      kTitle);

            // Play: the map comes from the service and the world opens with the shared cells.
            playtest::playFromTheDetail(session);
            if (::testing::Test::HasFatalFailure()) return;
            session.screenshot("playing");
            const playtest::CellMap expected = playtest::readCells(cellsFile);
            const playtest::CellMap shown = playtest::boardCells();
            EXPECT_GT(playtest::sameShare(expected, shown), 0.99)
                << "the shared cells: " << playtest::describe(playtest::countByElement(expected)) << " shown "
                << playtest::describe(playtest::countByElement(shown));

            // Back on the menu, the gallery again (with the search kept), the detail, four stars.
            playtest::leaveToTheMenu(session);
            if (::testing::Test::HasFatalFailure()) return;
            playtest::openTheGallery(session);
            if (::testing::Test::HasFatalFailure()) return;
            playtest::openTheOnlyResult(session, kTitle, nullptr);
            if (::testing::Test::HasFatalFailure()) return;
            playtest::rateFromTheDetail(session, 4,
                                        [&session](const char*, cocos2d::Node*) { session.screenshot("rating"); });
            if (::testing::Test::HasFatalFailure()) return;
            session.frames(120);
        },
        playtest::RunEnd::CloseWindow, 10);
    playtest::expectCleanEnd(played, "the gallery visit");

    testsupport::ServiceClient reader(service);
    ASSERT_TRUE(reader.signUp());
    const testsupport::ServiceReply found =
        reader.post("/world/search", R"({"term":"gallery dunes","difficulty":"all","from":0,"size":10})");
    ASSERT_TRUE(found.ok()) << found.body;
    const qz::tools::JSONNode* hits = found.get("hits");
    ASSERT_TRUE(hits != nullptr && hits->as_array().size() == 1) << found.body;
    EXPECT_EQ(hits->as_array()[0]->get("rating_count")->as_double(), 1.0) << found.body;
    EXPECT_EQ(hits->as_array()[0]->get("rating")->as_double(), 4.0) << found.body;
}

} // namespace
