// Screens a newcomer trips over, played from the menu as a player plays them. A world with a
// hero under the player's control and no goal: Save is refused with a notice naming what to add
// and where, the world shows again, the goal is painted with the tools and the world saves under
// the name typed before the refusal. One click on Skip tutorial ends the tutorial while its line
// speaks. With a service of the test's own: a guest who puts the account off stays in the social
// hub, and "Back to the gallery?" from another player's world leads to the gallery. Pictures go
// to build/screenshots/play-test/screens-*/.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include "PlaySession.h"
#include "PlaySteps.h"
#include "entities/Entity.h"
#include "foundation/Localization.h"
#include "gui/BasePopup.h"
#include "gui/campaign/DialogScreen.h"
#include "gui/campaign/PlayModeScreen.h"
#include "gui/editor/InfoScreen.h"
#include "gui/editor/WorldNameScreen.h"
#include "gui/gameplay/scene/Gameplay.h"
#include "gui/menu/MainMenu.h"
#include "gui/social/SocialMainScreen.h"
#include "modes/GameMode.h"
#include "online/OnlineManager.h"
#include "online/api/Api.h"
#include "render/KRVCamera.h"
#include "server/ServiceOptions.h"
#include "support/ServiceClient.h"
#include "support/ServiceProcess.h"
#include "support/TempStorage.h"
#include "ui/UIText.h"
#include "ui/UITextField.h"
#include "world/ParticleGrid.h"

namespace {

namespace stdfs = std::filesystem;
using namespace playtest;

// The text a label of the top popup shows ("" when there is none).
std::string shownText(const char* path)
{
    BasePopup* top = topPopup();
    auto* label = top != nullptr ? top->getControl<cocos2d::ui::Text>(path) : nullptr;
    return label != nullptr ? label->getString() : std::string();
}

// ---------------------------------------------------------------- a hero world and its goal

const char* const kGoalPictures = "play-test/screens-goal";
const char* const kHeroWorldTitle = "Knight's meadow";

// The first and last board columns the camera shows.
std::pair<float, float> shownColumns()
{
    KRVCamera* camera = currentMode()->getCamera();
    const KRVCamera::Viewport& viewport = camera->getViewport();
    const float left = camera->screenToWorld(cocos2d::Vec2(viewport.x, viewport.y)).x;
    const float right = camera->screenToWorld(cocos2d::Vec2(viewport.x + viewport.width - 1.0f, viewport.y)).x;
    return {std::max(0.0f, left), std::min(float(grid()->getWidth()) - 1.0f, right)};
}

bool refusalOnTop()
{
    return topPopupLayout() == "PortalMissingScreen";
}

void heroWorldSavedOnceItHasAGoal(PlaySession& session, const std::string& worlds)
{
    Player player(session);
    const float floorTop = freeWorldWithAWoodenFloor(session, 0.05f, 0.9f);
    if (::testing::Test::HasFatalFailure()) return;
    const float width = float(grid()->getWidth());
    pickCard(session, "combat", "Knight");
    if (::testing::Test::HasFatalFailure()) return;
    Entity* hero = placeCardAt(session, "Knight", width * 0.2f, floorTop + 2.0f);
    ASSERT_NE(hero, nullptr);
    session.frames(30);
    takeOverByLongTouch(session, hero);
    if (::testing::Test::HasFatalFailure()) return;
    session.screenshot("knight-taken-over");

    // Saved under a name: refused, with what to add and where.
    saveUnderANewTitle(session, kHeroWorldTitle, "", nullptr);
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(session.waitUntil(refusalOnTop, 120)) << "no refusal; on top: " << topPopupLayout();
    session.frames(30);
    session.screenshot("refused-without-a-goal");
    const Localization& texts = Localization::getInstance();
    const std::string notice = shownText("center/MainPanel/LabelInfo");
    EXPECT_EQ(notice, texts.get("PortalMissingScreen/center.MainPanel.LabelInfo"));
    EXPECT_NE(notice.find(texts.get("ElementName/E.Victory")), std::string::npos)
        << "the notice names the element to paint: " << notice;
    EXPECT_NE(notice.find(texts.get("ElementName/GoalKeeper")), std::string::npos)
        << "and the flag to place: " << notice;

    // OK: back on the world, nothing over it.
    ASSERT_TRUE(session.clickNode(topPopup()->getControl("center/MainPanel/ButtonOk"))) << "no OK on the notice";
    ASSERT_TRUE(session.waitUntil([] { return topPopup() == nullptr; }, 60))
        << "the notice did not lead back to the world; on top: " << topPopupLayout();
    session.frames(30);
    session.screenshot("back-on-the-world");

    // The goal painted with the brush, on the floor at the right of the view.
    pickElement(session, "electricity", "E.Victory");
    if (::testing::Test::HasFatalFailure()) return;
    const auto [left, right] = shownColumns();
    for (int row = 0; row < 3; ++row) {
        player.strokeAlongRow(left + (right - left) * 0.7f, left + (right - left) * 0.8f, floorTop + 1.0f + float(row),
                              8);
        session.frames(2);
    }
    ASSERT_GT(cellsOf("E.Victory").size(), 0u) << "the stroke painted no goal";
    session.frames(20);
    session.screenshot("goal-painted");
    if (!controlling(hero)) takeOverByLongTouch(session, hero);
    if (::testing::Test::HasFatalFailure()) return;

    // Saved again: the world popup shows the name typed before the refusal, and Save saves.
    Gameplay* gameplay = Gameplay::getCurrent();
    ASSERT_NE(gameplay, nullptr);
    ASSERT_TRUE(session.clickNode(gameplay->getControl("top/TopBar/World"))) << "no World button";
    ASSERT_TRUE(session.waitUntil([] { return dynamic_cast<InfoScreen*>(topPopup()) != nullptr; }, 60))
        << "the World button opened no world popup";
    session.frames(20);
    auto* title = topPopup()->getControl<cocos2d::ui::TextField>(InfoScreen::TITLE_FIELD);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getString(), kHeroWorldTitle) << "the name typed before the refusal";
    ASSERT_TRUE(session.clickNode(topPopup()->getControl("center/MainPanel/ButtonSave"))) << "no Save button";
    session.frames(20);
    declineAccountInvitation(session);
    ASSERT_FALSE(refusalOnTop()) << "refused with its goal";
    ASSERT_TRUE(session.waitUntil(saveOver, kSaveFrames)) << "the save did not end; on top: " << topPopupLayout();
    session.frames(30);
    session.screenshot("saved-with-its-goal");
    expectSavedFiles(worlds, kHeroWorldTitle);
}

TEST(ScreensPlay, AHeroWorldRefusedForItsMissingGoalSavesUnderItsTypedNameOnceTheGoalIsPainted)
{
    const std::string repository = stdfs::current_path().string();
    testsupport::TempStorage storage("42");
    const std::string pictures = screenshotFolder(repository, kGoalPictures);
    removeOldPictures(pictures);
    const std::string worlds = storage.storage() + "Worlds/";
    const RunResult run = playOnce(
        repository, storage.storageBase(), pictures,
        [&worlds](PlaySession& session) { heroWorldSavedOnceItHasAGoal(session, worlds); }, RunEnd::CloseWindow);
    if (cannotDraw(run)) GTEST_SKIP() << "no off-screen GL context on this machine";
    expectCleanEnd(run, "the hero world");
    expectStepPictures(pictures, 7);
}

// ---------------------------------------------------------------- the first-run tutorial's Skip

const char* const kSkipPictures = "play-test/screens-skip";

// A new player's menu with the tutorial's first line: one click on Skip tutorial ends the
// tutorial (the line, its button and its locks go) and the menu answers every button.
void oneClickSkipsTheTutorial(PlaySession& session)
{
    reachMainMenu(session);
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(session.waitUntil([] { return dynamic_cast<DialogScreen*>(topPopup()) != nullptr; }, 180))
        << "the tutorial's first line did not come; on top: " << topPopupLayout();
    session.frames(60);
    MainMenu* menu = runningMenu();
    ASSERT_NE(menu, nullptr);
    cocos2d::Node* skip = menu->getControl("top_left/ButtonSkipTutorial");
    ASSERT_TRUE(skip != nullptr && skip->isVisible()) << "no Skip tutorial while the tutorial speaks";
    session.screenshot("tutorial-speaking");

    ASSERT_TRUE(session.clickNode(skip));
    session.frames(60);
    EXPECT_EQ(dynamic_cast<DialogScreen*>(topPopup()), nullptr) << "the line is still up";
    EXPECT_FALSE(skip->isVisible()) << "the first click only ended the line: Skip tutorial is still offered";
    session.screenshot("tutorial-skipped");

    // Every button answers now: Play opens the play screen.
    ASSERT_TRUE(session.clickNode(menu->getControl("center/ButtonPlay")));
    EXPECT_TRUE(session.waitUntil([] { return dynamic_cast<PlayModeScreen*>(topPopup()) != nullptr; }, 120))
        << "Play did not answer; on top: " << topPopupLayout();
    session.frames(30);
    session.screenshot("play-screen");
}

TEST(ScreensPlay, OneClickOnSkipTutorialWhileTheTutorialSpeaksEndsTheTutorial)
{
    const std::string repository = stdfs::current_path().string();
    testsupport::TempStorage storage("42");
    const std::string pictures = screenshotFolder(repository, kSkipPictures);
    removeOldPictures(pictures);
    const RunResult run = runInOwnProcess([&]() -> int {
        stdfs::current_path(repository);
        PlaySession session(storage.storageBase(), pictures);
        session.firstRunTutorial = true;
        if (!startGame(session)) return kCannotDraw;
        oneClickSkipsTheTutorial(session);
        return session.closeWindow();
    });
    if (cannotDraw(run)) GTEST_SKIP() << "no off-screen GL context on this machine";
    expectCleanEnd(run, "the skipped tutorial");
    expectStepPictures(pictures, 4);
}

// ---------------------------------------------------------------- online, on a service of the test's

// The service, and a player's storage that names it.
struct OnlineRun {
    testsupport::ServiceProcess service;
    std::string repository = stdfs::current_path().string();
    testsupport::TempStorage storage{"42"};
    std::string pictures;

    explicit OnlineRun(const char* folder) : pictures(screenshotFolder(repository, folder))
    {
        removeOldPictures(pictures);
    }
    bool start()
    {
        if (!service.start()) return false;
        storage.writeStorageFile(qz::api::CONFIG_FILE, "{\"base-url\": \"" + service.baseUrl() +
                                                           "\", \"handshake-salt\": \"" +
                                                           service::defaultHandshakeSalt() + "\"}");
        return true;
    }
};

// From the program's start to the menu, the game logged in to the service (as a guest).
void menuOnline(PlaySession& session)
{
    reachMainMenu(session);
    if (::testing::Test::HasFatalFailure()) return;
    OnlineManager* online = OnlineManager::getInstance();
    ASSERT_TRUE(session.waitUntil([online] { return online->isLoggedIn(); }, kServiceFrames))
        << "the game never reached the service";
    session.frames(30);
}

// ---- a guest in the social hub

SocialMainScreen* hubOnTop()
{
    return dynamic_cast<SocialMainScreen*>(topPopup());
}

// The menu's Social, the invitation to make an account answered with "Play as guest", then
// again with its close button: each time the hub stays, showing the guest's side of it, and its
// back button leads to the menu.
void aGuestStaysInTheHub(PlaySession& session)
{
    menuOnline(session);
    if (::testing::Test::HasFatalFailure()) return;
    const std::pair<const char*, const char*> answers[] = {{"center/MainPanel/ButtonGuest", "guest"},
                                                           {"center/MainPanel/ButtonClose", "closed"}};
    for (const auto& [answer, name] : answers) {
        SCOPED_TRACE(answer);
        MainMenu* menu = runningMenu();
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(session.clickNode(menu->getControl("bottom/ButtonSocial"))) << "no Social button";
        ASSERT_TRUE(session.waitUntil([] { return topPopupLayout() == "CreateAccount2"; }, 240))
            << "the hub asked for no account; on top: " << topPopupLayout();
        session.frames(30);
        session.screenshot(std::string("invitation-") + name);
        ASSERT_TRUE(session.clickNode(topPopup()->getControl(answer)));
        session.frames(60);
        ASSERT_NE(hubOnTop(), nullptr) << "the Social screen went with the invitation; on top: " << topPopupLayout();
        EXPECT_TRUE(hubOnTop()->getControl("top_left/UserPanel_0/ButtonLogin")->isVisible())
            << "the hub offers the account for later";
        session.screenshot(std::string("hub-") + name);
        ASSERT_TRUE(session.clickNode(hubOnTop()->getControl("top/Node/ButtonBack")));
        ASSERT_TRUE(session.waitUntil([] { return topPopup() == nullptr; }, 120)) << "the hub stayed";
        session.frames(30);
    }
}

TEST(ScreensPlay, AGuestWhoPutsTheAccountOffStaysInTheSocialHub)
{
    OnlineRun run("play-test/screens-guest");
    ASSERT_TRUE(run.start()) << run.service.getError();
    const RunResult result =
        playOnce(run.repository, run.storage.storageBase(), run.pictures, aGuestStaysInTheHub, RunEnd::CloseWindow);
    if (cannotDraw(result)) GTEST_SKIP() << "no off-screen GL context on this machine";
    expectCleanEnd(result, "the guest's visit");
    expectStepPictures(run.pictures, 5);
}

// ---- back to the gallery

const char* const kGalleryWorld = "Ocean meadow";

// Another player's world in the gallery: its map one of the game's own worlds, shared under
// the title, as the game's share publishes it.
bool shareAnotherPlayersWorld(OnlineRun& run)
{
    testsupport::ServiceClient author(run.service);
    if (!author.signUp() ||
        !author.post("/createaccount", R"({"nickname":"Marina","email":"marina@example.org"})").ok())
        return false;
    const std::string map =
        testsupport::TempStorage::readAll(run.repository + "/GameResources/PresetWorlds/OnCreate.map");
    const std::string picture =
        testsupport::TempStorage::readAll(run.repository + "/GameResources/GUI/LoadScreen/NoThumbnail.png");
    const testsupport::ServiceReply blob = author.upload(std::string(kGalleryWorld) + ".map", map);
    const testsupport::ServiceReply image = author.upload(std::string(kGalleryWorld) + ".png", picture, "image/png");
    if (!blob.ok() || !image.ok()) return false;
    const std::string body = "{\"title\":\"" + std::string(kGalleryWorld) +
                             "\",\"blob\":" + testsupport::jsonText(blob.text("path")) +
                             ",\"image\":" + testsupport::jsonText(image.text("path")) +
                             ",\"tags\":[],\"revision\":1,\"version\":\"1.0.0(1)\",\"public\":";
    const auto query = [](const std::string& entity, const std::string& rest) {
        return "{\"action\":\"create\",\"entity\":\"" + entity + "\",\"game_version\":\"1.0.0(1)\"," + rest + "}";
    };
    const std::string id = author.post("/query", query("world", "\"body\":" + body + "0}")).text("_id");
    if (id.empty()) return false;
    return author
        .post("/query", query("public_worlds", "\"id\":" + testsupport::jsonText(id) + ",\"body\":" + body + "1}"))
        .ok();
}

// The gallery, the world found by its title and played from its detail; the top bar's exit
// asks "Back to the gallery?" and Yes leads there: the gallery over the menu.
void backToTheGallery(PlaySession& session)
{
    menuOnline(session);
    if (::testing::Test::HasFatalFailure()) return;
    openTheGallery(session);
    if (::testing::Test::HasFatalFailure()) return;
    searchTheGallery(session, "ocean meadow");
    if (::testing::Test::HasFatalFailure()) return;
    openTheOnlyResult(session, kGalleryWorld, nullptr);
    if (::testing::Test::HasFatalFailure()) return;
    playFromTheDetail(session);
    if (::testing::Test::HasFatalFailure()) return;
    session.screenshot("playing-the-gallery-world");

    Gameplay* gameplay = Gameplay::getCurrent();
    ASSERT_NE(gameplay, nullptr);
    ASSERT_TRUE(session.clickNode(gameplay->getControl("top/TopBar/Exit"))) << "no exit button";
    ASSERT_TRUE(session.waitUntil([] { return topPopupLayout() == "ExitScreen"; }, 120))
        << "the exit asked nothing; on top: " << topPopupLayout();
    session.frames(30);
    EXPECT_EQ(shownText("center/MainPanel/LabelInfo"), Localization::getInstance().get("ExitScreen/ExitToGallery"));
    session.screenshot("back-to-the-gallery-asked");
    ASSERT_TRUE(session.clickNode(topPopup()->getControl("center/MainPanel/ButtonYes")));
    ASSERT_TRUE(session.waitUntil([] { return runningMenu() != nullptr && galleryOnTop() != nullptr; }, 600))
        << "Yes did not lead to the gallery; on top: " << topPopupLayout();
    session.frames(60);
    session.screenshot("the-gallery-again");
}

TEST(ScreensPlay, BackToTheGalleryFromAGalleryWorldLeadsToTheGallery)
{
    OnlineRun run("play-test/screens-gallery");
    ASSERT_TRUE(run.start()) << run.service.getError();
    ASSERT_TRUE(shareAnotherPlayersWorld(run)) << "the other player's world was not shared";
    const RunResult result =
        playOnce(run.repository, run.storage.storageBase(), run.pictures, backToTheGallery, RunEnd::CloseWindow);
    if (cannotDraw(result)) GTEST_SKIP() << "no off-screen GL context on this machine";
    expectCleanEnd(result, "the gallery world's visit");
    expectStepPictures(run.pictures, 4);
}

} // namespace
