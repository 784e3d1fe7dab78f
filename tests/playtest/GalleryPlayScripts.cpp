// The online gallery as players use it, with the local service running. First the sharing
// script's player paints sand in a new world, saves it and shares it. Then another player, on
// a computer of their own, opens the gallery from the main menu, searches for the world by its
// title, opens its detail popup and plays it (the board holds the shared cells), goes back to
// the menu, finds the world again in the gallery (the search is kept) and rates it four stars;
// the service then holds the rating. Pictures go to build/screenshots/play-test/gallery/.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "PlaySession.h"
#include "PlaySteps.h"
#include "gui/BasePopup.h"
#include "gui/editor/SaveWorldCoordinator.h"
#include "gui/gameplay/scene/Gameplay.h"
#include "gui/menu/MainMenu.h"
#include "gui/online/GalleryPopups.h"
#include "gui/online/WorldDetailScreen.h"
#include "gui/online/WorldsGallery.h"
#include "gui/widgets/KRVScrollView.h"
#include "modes/GameMode.h"
#include "online/OnlineManager.h"
#include "online/api/Api.h"
#include "progress/Profile.h"
#include "progress/ProfileManager.h"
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

WorldsGallery* shownGallery()
{
    return dynamic_cast<WorldsGallery*>(playtest::topPopup());
}

// The button of the gallery cell showing the result at `index`.
cocos2d::Node* cellButton(WorldsGallery* gallery, int32_t index)
{
    if (gallery == nullptr || gallery->getGrid() == nullptr) return nullptr;
    for (const KRVScrollView::CellRecord& record : gallery->getGrid()->getCells())
        if (record.bound && record.item == index) return record.cell->getChildByName("ButtonWorld");
    return nullptr;
}

// From the menu: the gallery's button; the gallery shows its first page.
void openGallery(PlaySession& session)
{
    ASSERT_TRUE(session.clickNode(playtest::runningMenu()->getControl("center/ButtonWorlds"))) << "no gallery button";
    ASSERT_TRUE(session.waitUntil([] { return shownGallery() != nullptr && shownGallery()->isEntered(); }, 120))
        << "the gallery did not open";
    ASSERT_TRUE(session.waitUntil([] { return !shownGallery()->isWaitingShown(); }, kCloudFrames))
        << "the gallery's first page never came";
}

// The search's only result: its detail popup.
void openTheOnlyResult(PlaySession& session)
{
    ASSERT_TRUE(session.waitUntil(
        [] {
            return shownGallery() != nullptr && shownGallery()->getLoadedWorlds().size() == 1 &&
                   cellButton(shownGallery(), 0) != nullptr;
        },
        kCloudFrames))
        << "the search did not find the world alone";
    EXPECT_EQ(shownGallery()->getLoadedWorlds().begin()->second.getTitle(), kTitle);
    session.frames(10);
    ASSERT_TRUE(session.clickNode(cellButton(shownGallery(), 0)));
    ASSERT_TRUE(
        session.waitUntil([] { return dynamic_cast<WorldDetailScreen*>(playtest::topPopup()) != nullptr; }, 120))
        << "no detail popup";
    session.frames(30);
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
    const std::string cellsFile = author.storage() + "shared-cells.txt";

    // The sharing player, as the cloud worlds script plays it.
    const RunResult shared = playtest::playOnce(
        repository, author.storageBase(), pictures,
        [&cellsFile](PlaySession& session) {
            playtest::Player player(session);
            playtest::reachMainMenu(session);
            if (::testing::Test::HasFatalFailure()) return;
            OnlineManager* online = OnlineManager::getInstance();
            ASSERT_TRUE(session.waitUntil([online] { return online->isLoggedIn(); }, kCloudFrames))
                << "the game never logged in";
            playtest::playAsAccountHolder();
            if (auto profile = ProfileManager::currentProfile()) profile->acceptedPolicies = true;
            playtest::createWorldFromTheMenu(session);
            if (::testing::Test::HasFatalFailure()) return;
            playtest::pickElement(session, "powders", "Sand");
            if (::testing::Test::HasFatalFailure()) return;
            const float width = float(playtest::grid()->getWidth());
            player.strokeAlongRow(width * 0.25f, width * 0.75f, player.visibleTopRow() - 8.0f, 12);
            // The sand settles first, so the world that opens later holds it where it was saved.
            session.seconds(10.0f);
            playtest::CellMap frozen;
            playtest::saveUnderANewTitle(session, kTitle, "", &frozen);
            if (::testing::Test::HasFatalFailure()) return;
            ASSERT_TRUE(session.waitUntil(playtest::saveOver, kCloudFrames)) << "the save did not end";
            ASSERT_TRUE(
                session.waitUntil([] { return !currentGameBoard()->getWorldModel().getId().empty(); }, kCloudFrames))
                << "the cloud save gave the world no id";
            playtest::writeCells(cellsFile, frozen);
            ASSERT_TRUE(session.clickNode(Gameplay::getCurrent()->getControl("top/TopBar/World")));
            ASSERT_TRUE(session.waitUntil([] { return playtest::topPopup() != nullptr; }, 60));
            session.frames(20);
            ASSERT_TRUE(session.clickNode(playtest::topPopup()->getControl("center/MainPanel/ButtonShare")))
                << "no Share button";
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
    const RunResult played = playtest::playOnce(
        repository, visitor.storageBase(), pictures,
        [&cellsFile](PlaySession& session) {
            playtest::reachMainMenu(session);
            if (::testing::Test::HasFatalFailure()) return;
            OnlineManager* online = OnlineManager::getInstance();
            ASSERT_TRUE(session.waitUntil([online] { return online->isLoggedIn(); }, kCloudFrames))
                << "the game never logged in";
            playtest::playAsAccountHolder();
            // A player past the menu's first steps: every button of the menu answers.
            if (auto profile = ProfileManager::currentProfile())
                profile->getFlags().setBool("FLAG_FTUE_MAIN_MENU_WORLD_DONE", true);
            playtest::runningMenu()->setupButtons();
            openGallery(session);
            if (::testing::Test::HasFatalFailure()) return;
            session.frames(5);
            session.screenshot("gallery");

            WorldsGallery* gallery = shownGallery();
            ASSERT_TRUE(session.clickNode(gallery->getControl("top/Node/Container/Search/Container/TextField")));
            session.frames(2);
            session.typeText("gallery dunes");
            session.key(cocos2d::EventKeyboard::KeyCode::KEY_ENTER);
            openTheOnlyResult(session);
            if (::testing::Test::HasFatalFailure()) return;
            session.screenshot("detail");
            EXPECT_EQ(playtest::topPopup()
                          ->getControl<cocos2d::ui::Text>("center/MainPanel/ContainerDescription/LabelName")
                          ->getString(),
                      kTitle);

            // Play: the map comes from the service and the world opens with the shared cells.
            ASSERT_TRUE(session.clickNode(playtest::topPopup()->getControl("center/MainPanel/ButtonPlay")));
            ASSERT_TRUE(session.waitUntil(
                [] {
                    return Gameplay::getCurrent() != nullptr && GameMode::getCurrent() != nullptr &&
                           GameMode::getCurrent()->getBoard() != nullptr;
                },
                kCloudFrames))
                << "the world did not open";
            session.frames(60);
            playtest::closeTheHelp(session);
            session.frames(10);
            session.screenshot("playing");
            const playtest::CellMap expected = playtest::readCells(cellsFile);
            const playtest::CellMap shown = playtest::boardCells();
            EXPECT_GT(playtest::sameShare(expected, shown), 0.99)
                << "the shared cells: " << playtest::describe(playtest::countByElement(expected)) << " shown "
                << playtest::describe(playtest::countByElement(shown));

            // Back on the menu, the gallery again (with the search kept), the detail, four stars.
            playtest::leaveToTheMenu(session);
            if (::testing::Test::HasFatalFailure()) return;
            openGallery(session);
            if (::testing::Test::HasFatalFailure()) return;
            openTheOnlyResult(session);
            if (::testing::Test::HasFatalFailure()) return;
            ASSERT_TRUE(session.clickNode(playtest::topPopup()->getControl("center/MainPanel/ButtonRate")));
            ASSERT_TRUE(
                session.waitUntil([] { return dynamic_cast<RateScreen*>(playtest::topPopup()) != nullptr; }, 120))
                << "no rating popup";
            session.frames(30);
            ASSERT_TRUE(session.clickNode(playtest::topPopup()->getControl("center/MainPanel/Marco/ButtonRate3")));
            session.frames(5);
            session.screenshot("rating");
            EXPECT_EQ(dynamic_cast<RateScreen*>(playtest::topPopup())->getRating(), 4);
            ASSERT_TRUE(session.clickNode(playtest::topPopup()->getControl("center/MainPanel/ButtonOk")));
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
