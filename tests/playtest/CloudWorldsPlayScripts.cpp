// Sharing as a player does it, with the local service running: paint sand in a new world, save
// it under a title (logged in, the save also goes to the cloud), open the World popup and press
// Share; the upload's popup comes and goes. Afterwards another player's gallery search finds
// the world, and its map is the bytes the game saved. A saved world deleted from My worlds (its
// ✕, the question naming it, Delete) leaves the list and this computer, and the next start's
// synchronisation with the cloud does not bring it back. Pictures go to
// build/screenshots/play-test/cloud-worlds/.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "CampaignLevels.h"
#include "PlaySession.h"
#include "PlaySteps.h"
#include "foundation/Localization.h"
#include "gui/editor/DeleteWorldScreens.h"
#include "gui/editor/LoadWorld.h"
#include "gui/editor/SaveWorldCoordinator.h"
#include "gui/gameplay/scene/Gameplay.h"
#include "online/OnlineManager.h"
#include "online/api/Api.h"
#include "progress/Profile.h"
#include "progress/ProfileManager.h"
#include "gui/BasePopup.h"
#include "world/GameBoard.h"
#include "world/ParticleGrid.h"
#include "ui/UIText.h"
#include "server/ServiceOptions.h"
#include "support/EventRecorder.h"
#include "support/ServiceClient.h"
#include "support/ServiceProcess.h"
#include "support/TempStorage.h"

namespace {

namespace stdfs = std::filesystem;
using playtest::PlaySession;
using playtest::RunResult;

// The title is also the file name: the test reads Worlds/Shared dunes.map back at its end. The
// search body spells it in lower case by hand, so a change here needs one there too.
constexpr const char* kSharedTitle = "Shared dunes";
constexpr const char* kDoomedTitle = "Doomed dunes";
// Frames enough for a login or an upload on a loaded machine (they run in real time).
constexpr int kCloudFrames = 60 * 60;

// The game has to be closed before the second player comes in: playOnce returns first, and only
// then does the visitor search the same service, which lives until the end of the test. What the
// visitor finds can therefore only come from the service, not from the running game.
TEST(CloudWorldsPlay, APaintedWorldIsSavedSharedAndFoundByAnotherPlayer)
{
    testsupport::ServiceProcess service;
    ASSERT_TRUE(service.start()) << service.getError();
    const std::string repository = stdfs::current_path().string();
    testsupport::TempStorage storage{"42"};
    const std::string pictures = playtest::screenshotFolder(repository, "play-test/cloud-worlds");
    // Written before playOnce, so that the game finds the local service's address and the matching
    // salt when it starts.
    storage.writeStorageFile(qz::api::CONFIG_FILE, "{\"base-url\": \"" + service.baseUrl() +
                                                       "\", \"handshake-salt\": \"" + service::defaultHandshakeSalt() +
                                                       "\"}");
    playtest::removeOldPictures(pictures);
    // The player has read the sharing terms before.
    playtest::writeProfileSave(storage.storage(), R"("acceptedPolicies": true)");

    // An ASSERT inside this script leaves only the script, and one inside a helper leaves only the
    // helper. That is why each step is followed by a HasFatalFailure check, without which the
    // script would play on from a screen it never reached.
    const RunResult result = playtest::playOnce(
        repository, storage.storageBase(), pictures,
        [](PlaySession& session) {
            playtest::reachTheMenuLoggedIn(session);
            if (::testing::Test::HasFatalFailure()) return;
            playtest::paintSandInANewWorld(session);
            if (::testing::Test::HasFatalFailure()) return;
            session.seconds(2.0f);
            playtest::saveUnderANewTitle(session, kSharedTitle, "", nullptr);
            if (::testing::Test::HasFatalFailure()) return;
            ASSERT_TRUE(session.waitUntil(playtest::saveOver, kCloudFrames)) << "the save did not end";
            // The local save being over is not enough to go on: the share is pressed once the
            // world has its cloud id as well.
            playtest::waitForTheCloudId(session);
            if (::testing::Test::HasFatalFailure()) return;

            playtest::shareFromTheWorldPopup(session, nullptr);
            if (::testing::Test::HasFatalFailure()) return;
            playtest::declineAccountInvitation(session);
            session.frames(5);
            session.screenshot("sharing");
            // The end of the share is read from the open board's own model, which turns public,
            // and not from the popup's closing.
            ASSERT_TRUE(session.waitUntil([] { return currentGameBoard()->getWorldModel().isPublic; }, kCloudFrames))
                << "the share did not end";
            session.frames(30);
            session.screenshot("shared");
        },
        playtest::RunEnd::CloseWindow);
    // Asked before the clean end is checked, since GTEST_SKIP leaves the test at once and a
    // machine without a GL context then counts as skipped, not failed.
    if (playtest::cannotDraw(result)) GTEST_SKIP() << "no off-screen GL context on this machine";
    playtest::expectCleanEnd(result, "the share");

    testsupport::ServiceClient visitor(service);
    ASSERT_TRUE(visitor.signUp());
    // The term is in lower case while the title begins with a capital, so the search has to match
    // without regard to case. Exactly one hit is accepted below: none fails, and so does a second
    // world that matches.
    const testsupport::ServiceReply found =
        visitor.post("/world/search", R"({"term":"shared dunes","difficulty":"all","from":0,"size":10})");
    ASSERT_TRUE(found.ok()) << found.body;
    const qz::tools::JSONNode* hits = found.get("hits");
    ASSERT_TRUE(hits != nullptr && hits->as_array().size() == 1) << found.body;
    const std::string blob = hits->as_array()[0]->get("blob")->as_string();
    const testsupport::ServiceReply map = visitor.get("/getplayerfile/" + blob);
    ASSERT_EQ(map.status, 200);
    // Compares the whole contents, so a map that was shortened or re-encoded on the way fails even
    // if it would still load.
    EXPECT_EQ(map.body, testsupport::TempStorage::readAll(storage.storage() + "Worlds/" + kSharedTitle + ".map"));
}

// The title must match in full and in case; a tile whose title merely contains it does not count.
bool titleShown(LoadWorld* list, const std::string& title)
{
    const std::vector<std::string> titles = playtest::shownTitles(list);
    return std::find(titles.begin(), titles.end(), title) != titles.end();
}

// One leftover of the three files is enough for true. The folder and the title are joined without
// a separator, so worlds must end in a slash.
bool anyFileOf(const std::string& worlds, const std::string& title)
{
    for (const char* suffix : {".meta", ".map", ".png"})
        if (stdfs::exists(worlds + title + suffix)) return true;
    return false;
}

// Saved (and copied to the cloud), left, then deleted from My worlds as a player does it.
void saveThenDeleteFromMyWorlds(PlaySession& session, const std::string& worlds)
{
    playtest::reachTheMenuLoggedIn(session);
    if (::testing::Test::HasFatalFailure()) return;
    playtest::paintSandInANewWorld(session);
    if (::testing::Test::HasFatalFailure()) return;
    session.seconds(2.0f);
    playtest::saveUnderANewTitle(session, kDoomedTitle, "", nullptr);
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(session.waitUntil(playtest::saveOver, kCloudFrames)) << "the save did not end";
    // Without a copy in the cloud, the next start would have nothing to bring back and its check
    // would pass without proving anything.
    playtest::waitForTheCloudId(session);
    if (::testing::Test::HasFatalFailure()) return;
    // Shows that the files were there before the deletion, which gives their absence afterwards
    // its meaning.
    playtest::expectSavedFiles(worlds, kDoomedTitle);
    playtest::leaveToTheMenu(session);
    if (::testing::Test::HasFatalFailure()) return;

    LoadWorld* list = playtest::openWorldList(session);
    ASSERT_NE(list, nullptr);
    cocos2d::Node* tile = playtest::tileOf(list, kDoomedTitle);
    ASSERT_NE(tile, nullptr) << "the saved world is not in My worlds";
    ASSERT_TRUE(session.clickNode(tile->getChildByName("ButtonDelete"))) << "no delete button on its tile";
    ASSERT_TRUE(session.waitUntil(
        [] { return dynamic_cast<DeleteWorldConfirmationScreen*>(playtest::topPopup()) != nullptr; }, 60))
        << "the delete button asked nothing; top: " << playtest::topPopupLayout();
    session.frames(30);
    session.screenshot("delete-question");
    BasePopup* question = playtest::topPopup();
    auto* info = question->getControl<cocos2d::ui::Text>("center/MainPanel/LabelInfo1");
    ASSERT_NE(info, nullptr);
    // The expected question is built from the game's own text, with the title put in place of its
    // ## mark. The text must contain that mark: find would otherwise return npos and replace would
    // throw.
    std::string expected = Localization::getInstance().get("DeleteWorldScreen/center.MainPanel.LabelInfo1");
    expected.replace(expected.find("##"), 2, kDoomedTitle);
    EXPECT_EQ(info->getString(), expected) << "the question names the world";

    ASSERT_TRUE(session.clickNode(question->getControl("center/MainPanel/ButtonYes")));
    // The list has to be the top popup again before its titles are read; the && keeps titleShown
    // from running while the question still covers it.
    ASSERT_TRUE(session.waitUntil([list] { return playtest::topPopup() == list && !titleShown(list, kDoomedTitle); },
                                  kCloudFrames))
        << "the world is still listed; top: " << playtest::topPopupLayout();
    EXPECT_FALSE(anyFileOf(worlds, kDoomedTitle)) << "a file of the deleted world is still on this computer";
    session.frames(30);
    session.screenshot("deleted");
}

// The next start logs in and synchronises the player's worlds with the cloud: the deleted world
// stays gone.
void theDeletedWorldStaysGone(PlaySession& session, const std::string& worlds)
{
    // Made before the login, because the synchronisation may finish while the menu is still being
    // reached, and a recorder created later would miss the event.
    testsupport::EventRecorder synced({OnlineManager::SYNC_FINISHED_EVENT});
    playtest::reachTheMenuLoggedIn(session);
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(
        session.waitUntil([&synced] { return synced.count(OnlineManager::SYNC_FINISHED_EVENT) > 0; }, kCloudFrames))
        << "the login synchronised no worlds";
    session.frames(30);
    // Means something only after the synchronisation has ended; before that, the files would be
    // absent in any case.
    EXPECT_FALSE(anyFileOf(worlds, kDoomedTitle)) << "the cloud gave the deleted world back";
    LoadWorld* list = playtest::openWorldList(session);
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(titleShown(list, kDoomedTitle));
    session.screenshot("still-deleted");
}

// Both runs share one service and one storage folder, so the second start meets exactly what the
// deletion left behind, here and in the cloud.
TEST(CloudWorldsPlay, AWorldDeletedFromMyWorldsIsGoneHereAndFromTheCloud)
{
    testsupport::ServiceProcess service;
    ASSERT_TRUE(service.start()) << service.getError();
    const std::string repository = stdfs::current_path().string();
    testsupport::TempStorage storage{"42"};
    // A subfolder of its own, cleared once before the first run, so the second run's picture joins
    // those of the first.
    const std::string pictures = playtest::screenshotFolder(repository, "play-test/cloud-worlds") + "/deleting";
    storage.writeStorageFile(qz::api::CONFIG_FILE, "{\"base-url\": \"" + service.baseUrl() +
                                                       "\", \"handshake-salt\": \"" + service::defaultHandshakeSalt() +
                                                       "\"}");
    playtest::removeOldPictures(pictures);
    // A player with an account: each login synchronises the worlds with the cloud.
    ASSERT_TRUE(playtest::writeAccountHolder(storage, service, "Tidy"));
    const std::string worlds = storage.storage() + "Worlds/";

    const RunResult deleted = playtest::playOnce(
        repository, storage.storageBase(), pictures,
        [&worlds](PlaySession& session) { saveThenDeleteFromMyWorlds(session, worlds); },
        playtest::RunEnd::CloseWindow);
    if (playtest::cannotDraw(deleted)) GTEST_SKIP() << "no off-screen GL context on this machine";
    playtest::expectCleanEnd(deleted, "the deletion");
    // Also stops on a failed EXPECT, not just a fatal one: after a deletion that went wrong, the
    // next start would only report the same trouble again.
    if (HasFailure()) return;
    const RunResult again = playtest::playOnce(
        repository, storage.storageBase(), pictures,
        [&worlds](PlaySession& session) { theDeletedWorldStaysGone(session, worlds); }, playtest::RunEnd::CloseWindow,
        20);
    // Needs no second question about drawing, as the first run has already shown that this machine
    // can.
    playtest::expectCleanEnd(again, "the next start");
}

} // namespace
