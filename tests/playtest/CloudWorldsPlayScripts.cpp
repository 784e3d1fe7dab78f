// Sharing as a player does it, with the local service running: paint sand in a new world, save
// it under a title (logged in, the save also goes to the cloud), open the World popup and press
// Share; the upload's popup comes and goes. Afterwards another player's gallery search finds
// the world, and its map is the bytes the game saved. Pictures go to
// build/screenshots/play-test/cloud-worlds/.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "PlaySession.h"
#include "PlaySteps.h"
#include "gui/editor/SaveWorldCoordinator.h"
#include "gui/gameplay/scene/Gameplay.h"
#include "online/OnlineManager.h"
#include "online/api/Api.h"
#include "progress/Profile.h"
#include "progress/ProfileManager.h"
#include "gui/BasePopup.h"
#include "world/GameBoard.h"
#include "world/ParticleGrid.h"
#include "server/ServiceOptions.h"
#include "support/ServiceClient.h"
#include "support/ServiceProcess.h"
#include "support/TempStorage.h"

namespace {

namespace stdfs = std::filesystem;
using playtest::PlaySession;
using playtest::RunResult;

constexpr const char* kSharedTitle = "Shared dunes";
// Frames enough for a login or an upload on a loaded machine (they run in real time).
constexpr int kCloudFrames = 60 * 60;

TEST(CloudWorldsPlay, APaintedWorldIsSavedSharedAndFoundByAnotherPlayer)
{
    testsupport::ServiceProcess service;
    ASSERT_TRUE(service.start()) << service.getError();
    const std::string repository = stdfs::current_path().string();
    testsupport::TempStorage storage{"42"};
    const std::string pictures = playtest::screenshotFolder(repository, "play-test/cloud-worlds");
    storage.writeStorageFile(qz::api::CONFIG_FILE, "{\"base-url\": \"" + service.baseUrl() +
                                                       "\", \"handshake-salt\": \"" + service::defaultHandshakeSalt() +
                                                       "\"}");
    playtest::removeOldPictures(pictures);

    const RunResult result = playtest::playOnce(
        repository, storage.storageBase(), pictures,
        [](PlaySession& session) {
            playtest::reachTheMenuLoggedIn(session);
            if (::testing::Test::HasFatalFailure()) return;
            // The player has read the sharing terms before.
            if (auto profile = ProfileManager::currentProfile()) profile->acceptedPolicies = true;
            playtest::paintSandInANewWorld(session);
            if (::testing::Test::HasFatalFailure()) return;
            session.seconds(2.0f);
            playtest::saveUnderANewTitle(session, kSharedTitle, "", nullptr);
            if (::testing::Test::HasFatalFailure()) return;
            ASSERT_TRUE(session.waitUntil(playtest::saveOver, kCloudFrames)) << "the save did not end";
            playtest::waitForTheCloudId(session);
            if (::testing::Test::HasFatalFailure()) return;

            playtest::shareFromTheWorldPopup(session, nullptr);
            if (::testing::Test::HasFatalFailure()) return;
            playtest::declineAccountInvitation(session);
            session.frames(5);
            session.screenshot("sharing");
            ASSERT_TRUE(session.waitUntil([] { return currentGameBoard()->getWorldModel().isPublic; }, kCloudFrames))
                << "the share did not end";
            session.frames(30);
            session.screenshot("shared");
        },
        playtest::RunEnd::CloseWindow);
    if (playtest::cannotDraw(result)) GTEST_SKIP() << "no off-screen GL context on this machine";
    playtest::expectCleanEnd(result, "the share");

    testsupport::ServiceClient visitor(service);
    ASSERT_TRUE(visitor.signUp());
    const testsupport::ServiceReply found =
        visitor.post("/world/search", R"({"term":"shared dunes","difficulty":"all","from":0,"size":10})");
    ASSERT_TRUE(found.ok()) << found.body;
    const qz::tools::JSONNode* hits = found.get("hits");
    ASSERT_TRUE(hits != nullptr && hits->as_array().size() == 1) << found.body;
    const std::string blob = hits->as_array()[0]->get("blob")->as_string();
    const testsupport::ServiceReply map = visitor.get("/getplayerfile/" + blob);
    ASSERT_EQ(map.status, 200);
    EXPECT_EQ(map.body, testsupport::TempStorage::readAll(storage.storage() + "Worlds/" + kSharedTitle + ".map"));
}

} // namespace
