// What a new player meets, played as the player plays it (each start of the game in a process
// of its own): the "Game" preset's hero taken over with the play key and walked with the keys;
// every button of the menu's bottom row and its counters answering; the controls help's keys
// beside their texts; leaving an edited world asks whether to save it, and Save keeps the
// strokes for the next start; the mouse wheel zooms without losing the painted spot; fire
// painted on wood sets it alight; the window carries the game's name; the tutorial's first world
// saved on the way out keeps the name the player typed, and the menu keeps it; closing the
// window over an edited world asks the same question first, and its answer decides. Pictures go
// to build/screenshots/play-test/new-player/.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "PlaySession.h"
#include "PlaySteps.h"
#include "components/control/Component_Controllable.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "foundation/Localization.h"
#include "gui/BasePopup.h"
#include "gui/campaign/DialogScreen.h"
#include "gui/dialogs/ExitScreen.h"
#include "gui/dialogs/GenericDialogs.h"
#include "gui/editor/ElementScreen.h"
#include "gui/editor/LoadWorld.h"
#include "gui/editor/SaveDialogs.h"
#include "gui/editor/WorldNameScreen.h"
#include "gui/gameplay/arcade/ArcadeScreen.h"
#include "gui/gameplay/arcade/ControllersScreen.h"
#include "gui/gameplay/scene/Gameplay.h"
#include "gui/menu/MainMenu.h"
#include "gui/widgets/VideoNode.h"
#include "modes/GameMode.h"
#include "progress/Profile.h"
#include "progress/ProfileManager.h"
#include "render/KRVCamera.h"
#include "support/LogCapture.h"
#include "support/TempStorage.h"
#include "world/GameBoard.h"
#include "world/ParticleGrid.h"

namespace {

namespace stdfs = std::filesystem;
using cocos2d::EventKeyboard;
using cocos2d::Vec2;
using namespace playtest;

const char* const kPictures = "play-test/new-player";

Entity* heroOfTheWorld()
{
    GameMode* mode = currentMode();
    return mode != nullptr ? mode->getBoard()->getEntityManager()->getActiveControllable() : nullptr;
}

std::string topLayout()
{
    return topPopup() != nullptr ? topPopup()->getLoadedLayout() : std::string("(none)");
}

// Every row of the help's page: the right edge of its last key cap lies left of its text's
// first glyph (the text is drawn from the left edge of its area).
void expectKeysBesideTheirTexts(PlaySession& session, BasePopup* help, const char* page)
{
    cocos2d::Node* node = help->getControl(std::string("center/") + page);
    ASSERT_NE(node, nullptr) << page;
    for (int row = 0; row < 8; ++row) {
        auto* label = dynamic_cast<cocos2d::ui::Text*>(node->getChildByName("LabelAction" + std::to_string(row)));
        if (label == nullptr) break;
        const float textLeft = session.windowPointOf(label, Vec2::ZERO).x;
        float capsRight = 0.0f;
        for (int k = 0; k < 4; ++k) {
            cocos2d::Node* cap = node->getChildByName("Key" + std::to_string(row) + "_" + std::to_string(k));
            if (cap == nullptr) continue;
            capsRight = std::max(capsRight, session.windowPointOf(cap, Vec2(cap->getContentSize().width, 0)).x);
        }
        EXPECT_LT(capsRight + 4.0f, textLeft)
            << page << " row " << row << " ('" << label->getString() << "'): a key cap covers its text";
    }
}

// ---------------------------------------------------------------- the hero

void takeTheHeroOver(PlaySession& session)
{
    reachMainMenu(session);
    if (::testing::Test::HasFatalFailure()) return;
    session.frames(30);
    EXPECT_EQ(session.view()->getViewName(), "Pixel World") << "the window carries the game's name";
    createGamePresetWorld(session);
    if (::testing::Test::HasFatalFailure()) return;

    // The first editor of a profile shows how to create, with every key beside its text.
    ASSERT_NE(dynamic_cast<ControllersScreen*>(topPopup()), nullptr) << "the first editor shows the controls help";
    session.screenshot("controls-help-creating");
    expectKeysBesideTheirTexts(session, topPopup(), "EditMode");
    closeTheHelp(session);
    ASSERT_EQ(topPopup(), nullptr) << topLayout();

    Entity* hero = heroOfTheWorld();
    ASSERT_NE(hero, nullptr) << "the Game world has a hero";
    EXPECT_FALSE(controlling(hero));
    cocos2d::Node* play = Gameplay::getCurrent()->getControl("top_right/ButtonPlayEdit");
    ASSERT_NE(play, nullptr);
    EXPECT_TRUE(play->isVisible()) << "the play button shows while a hero can be taken over";
    session.screenshot("game-world");

    // The play key ("Play your world").
    testsupport::LogCapture log;
    session.key(EventKeyboard::KeyCode::KEY_P);
    ASSERT_TRUE(session.waitUntil([hero] { return controlling(hero); }, 30)) << "P did not hand the hero over; log:\n"
                                                                             << log.raw();
    session.frames(60);
    // The first play shows how to play, over the arcade screen.
    ASSERT_NE(dynamic_cast<ControllersScreen*>(topPopup()), nullptr) << "the first play shows the controls help";
    session.screenshot("controls-help-playing");
    expectKeysBesideTheirTexts(session, topPopup(), "PlayMode");
    closeTheHelp(session);
    ASSERT_NE(dynamic_cast<ArcadeScreen*>(topPopup()), nullptr) << topLayout();
    EXPECT_FALSE(play->isVisible()) << "no play button while playing";

    // D walks right, the left arrow walks back.
    const float start = hero->getX();
    session.holdKey(EventKeyboard::KeyCode::KEY_D, 45);
    session.frames(20);
    const float right = hero->getX();
    EXPECT_GT(right, start + 4.0f) << "D walks the hero to the right";
    session.screenshot("hero-walked-right");
    session.holdKey(EventKeyboard::KeyCode::KEY_LEFT_ARROW, 30);
    session.frames(20);
    EXPECT_LT(hero->getX(), right - 3.0f) << "the left arrow walks it back";

    // Escape gives the world back to the editor.
    session.key(EventKeyboard::KeyCode::KEY_ESCAPE);
    ASSERT_TRUE(session.waitUntil([] { return topPopup() == nullptr; }, 60)) << topLayout();
    Entity* after = heroOfTheWorld();
    EXPECT_FALSE(controlling(after)) << "Escape ends the play";
    session.frames(30);
    session.screenshot("back-to-editing");
    // The play began with a checkpoint: Undo puts the hero back where the play began.
    ASSERT_NE(after, nullptr);
    ASSERT_TRUE(session.clickNode(Gameplay::getCurrent()->getControl("top/TopBar/Undo"))) << "no Undo button";
    session.frames(30);
    Entity* restored = heroOfTheWorld();
    ASSERT_NE(restored, nullptr);
    EXPECT_NEAR(restored->getX(), start, 1.0f) << "Undo brings the world back as it was before the play";
}

// A world without anything to take over answers the key with a log line.
void nothingToPlay(PlaySession& session)
{
    reachMainMenu(session);
    if (::testing::Test::HasFatalFailure()) return;
    createWorldFromTheMenu(session);
    if (::testing::Test::HasFatalFailure()) return;
    testsupport::LogCapture log;
    session.key(EventKeyboard::KeyCode::KEY_P);
    session.frames(5);
    EXPECT_TRUE(log.contains("[Gameplay::onPlayEditButton] nothing to play")) << log.raw();
    EXPECT_EQ(topPopup(), nullptr);
}

TEST(NewPlayer, TheGamePresetsHeroIsTakenOverWithThePlayKeyAndWalksWithTheKeys)
{
    const std::string repository = stdfs::current_path().string();
    testsupport::TempStorage storage("42");
    const std::string pictures = screenshotFolder(repository, kPictures) + "/hero";
    removeOldPictures(pictures);
    const RunResult run = playOnce(repository, storage.storageBase(), pictures, takeTheHeroOver, RunEnd::CloseWindow);
    if (cannotDraw(run)) GTEST_SKIP() << "no off-screen GL context on this machine";
    expectCleanEnd(run, "the run with the hero");
    expectStepPictures(pictures, 5);

    testsupport::TempStorage empty("42");
    const RunResult again =
        playOnce(repository, empty.storageBase(), pictures + "/nothing", nothingToPlay, RunEnd::CloseWindow);
    expectCleanEnd(again, "the run without a hero");
}

// ---------------------------------------------------------------- the menu's buttons

// Each button of the menu's bottom row, its level and its counters opens something: a screen,
// or the notice that this part of the game is not there yet; none is dead.
void everyMenuButtonAnswers(PlaySession& session)
{
    reachMainMenu(session);
    if (::testing::Test::HasFatalFailure()) return;
    session.frames(30);
    struct Button {
        const char* control;
        const char* picture;
    };
    const Button buttons[] = {
        {"bottom/ButtonSocial", "social"},
        {"bottom/ButtonQuests", "quests"},
        {"bottom/ButtonControls", "controls"},
        {"bottom/ButtonVideo", "videos"},
        {"bottom/ButtonSettings", "quit"},
        {"bottom_right/ButtonHelp", "help"},
        {"bottom_right/ButtonExit", "settings"},
        {"top_right/Shop", "counters"},
        {"top_right/Level", "level"},
        {"center/ButtonPlay", "play"},
        {"center/ButtonWorlds", "worlds"},
        {"center/ButtonCreate", "create"},
    };
    for (const Button& button : buttons) {
        SCOPED_TRACE(button.control);
        ASSERT_EQ(topPopup(), nullptr) << topLayout();
        ASSERT_TRUE(session.clickNode(runningMenu()->getControl(button.control)));
        if (std::string(button.control) == "bottom/ButtonVideo") {
            // Without a video page on the web the game's own clip plays again; a click ends it.
            ASSERT_TRUE(session.waitUntil([] { return runningMenu()->getIntroVideo() != nullptr; }, 30))
                << "no clip played";
            waitForTheClipPicture(session, *runningMenu()->getIntroVideo());
            session.seconds(1.0f);
            EXPECT_GT(session.screenshot(button.picture).distinctColours(), 20);
            session.click(Vec2(576.0f, 324.0f));
            ASSERT_TRUE(session.waitUntil([] { return runningMenu()->getIntroVideo() == nullptr; }, 60));
            continue;
        }
        ASSERT_TRUE(session.waitUntil([] { return topPopup() != nullptr; }, 30)) << "nothing opened";
        session.frames(90); // the dim fades in
        const Picture shown = session.screenshot(button.picture);
        EXPECT_GT(shown.distinctColours(), 20);
        // The new-world dialog's bar has the level and the counters: the menu's own are hidden
        // under it, not half covered.
        if (topPopup()->getLoadedLayout() == "CreatePopUp") {
            EXPECT_FALSE(runningMenu()->getControl("top_right")->isVisible()) << "the menu's counters show";
        }
        if (auto* help = dynamic_cast<ControllersScreen*>(topPopup())) {
            // Every page of the help, its keys beside their texts.
            for (const char* page : {"EditMode", "PlayMode", "BrainiacMode", "VehicleMode"}) {
                expectKeysBesideTheirTexts(session, help, page);
                session.clickNode(help->getControl("center/ArrowR"));
                session.frames(5);
            }
        }
        // The exit question answers No; the others close.
        BasePopup* popup = topPopup();
        cocos2d::Node* no = popup->getControl("center/MainPanel/ButtonNo");
        if (dynamic_cast<ExitScreen*>(popup) != nullptr && no != nullptr) {
            session.clickNode(no);
            session.frames(40);
        }
        closePopups(session);
        for (int i = 0; i < 3 && topPopup() != nullptr; ++i) {
            session.key(EventKeyboard::KeyCode::KEY_ESCAPE);
            session.frames(40);
        }
        ASSERT_NE(runningMenu(), nullptr) << "the menu is still there";
        EXPECT_TRUE(runningMenu()->getControl("top_right")->isVisible()) << "the menu's counters are back";
    }
    quitFromTheMenu(session);
}

TEST(NewPlayer, EveryButtonOfTheMenuOpensSomething)
{
    const std::string repository = stdfs::current_path().string();
    testsupport::TempStorage storage("42");
    const std::string pictures = screenshotFolder(repository, kPictures) + "/menu";
    removeOldPictures(pictures);
    const RunResult run = playOnce(repository, storage.storageBase(), pictures, everyMenuButtonAnswers, RunEnd::Finish);
    if (cannotDraw(run)) GTEST_SKIP() << "no off-screen GL context on this machine";
    expectCleanEnd(run, "the run through the menu");
    expectStepPictures(pictures, 13);
}

// ---------------------------------------------------------------- leaving an edited world

const char* const kKeptTitle = "Kept Dunes";

// The picker's tab of explosives: each card's four lines are drawn whole, at a size that reads
// (a line too long for its box would be shrunk away or cut).
void explosiveCardsReadWhole(PlaySession& session)
{
    ASSERT_TRUE(session.clickNode(Gameplay::getCurrent()->getControl("top/TopBar/Element")));
    ASSERT_TRUE(session.waitUntil([] { return dynamic_cast<ElementScreen*>(topPopup()) != nullptr; }, 60));
    session.frames(30);
    auto* picker = dynamic_cast<ElementScreen*>(topPopup());
    for (cocos2d::Node* item : picker->getTabItems())
        if (item->getName() == "explosives") session.clickNode(item->getChildByName("Button"));
    session.frames(20);
    ASSERT_EQ(ElementScreen::s_selectedCategory, "explosives");
    session.screenshot("explosive-cards");
    int lines = 0;
    for (cocos2d::Node* card : picker->getListItems()) {
        cocos2d::Node* button = card->getChildByName("ButtonGamingAsset");
        cocos2d::Node* thumbnail = button != nullptr ? button->getChildByName("ContainerThumbnail") : nullptr;
        if (thumbnail == nullptr) continue;
        for (int i = 0; i < 4; ++i) {
            auto* line = dynamic_cast<cocos2d::ui::Text*>(thumbnail->getChildByName("LabelSkill" + std::to_string(i)));
            if (line == nullptr || line->getString().empty()) continue;
            ++lines;
            const cocos2d::Label* drawn = line->getVirtualRenderer();
            EXPECT_GE(drawn->getRenderingFontSize(), line->getFontSize() * 0.85f)
                << card->getName() << ": '" << line->getString() << "' shrunk to fit its box";
            EXPECT_FALSE(drawn->hasCutWord()) << card->getName() << ": '" << line->getString() << "' is cut";
        }
    }
    EXPECT_GE(lines, 12) << "C4, TNT and Nitro show their four lines";
    // The cards show the elements' names as players spell them (the ids stay "Tnt", "Folliage").
    std::vector<std::string> names;
    for (cocos2d::Node* card : picker->getListItems()) {
        cocos2d::Node* button = card->getChildByName("ButtonGamingAsset");
        auto* name =
            button != nullptr ? dynamic_cast<cocos2d::ui::Text*>(button->getChildByName("LabelName")) : nullptr;
        if (name != nullptr) names.push_back(name->getString());
    }
    EXPECT_NE(std::find(names.begin(), names.end(), "TNT"), names.end()) << "no card named TNT";
    EXPECT_EQ(Localization::getInstance().get("ElementName/Folliage"), "Foliage");
    closePopups(session);
}

// Paints sand, leaves: Cancel stays, Don't save leaves without a file, a second world is
// painted and left with Save (its name asked), which saves it and then leaves.
void leaveAnEditedWorld(PlaySession& session, const std::string& worlds, const std::string& cellsFile)
{
    Player player(session);
    reachMainMenu(session);
    if (::testing::Test::HasFatalFailure()) return;
    createWorldFromTheMenu(session);
    if (::testing::Test::HasFatalFailure()) return;
    explosiveCardsReadWhole(session);
    if (::testing::Test::HasFatalFailure()) return;
    pickElement(session, "powders", "Sand");
    if (::testing::Test::HasFatalFailure()) return;
    const float width = float(grid()->getWidth());
    player.strokeAlongRow(width * 0.2f, width * 0.8f, player.visibleTopRow() - 8.0f, 12);
    session.seconds(2.0f);
    ASSERT_TRUE(currentMode()->isModifiedSinceSave());

    askToLeaveAnEditedWorld(session);
    if (::testing::Test::HasFatalFailure()) return;
    const Picture question = session.screenshot("unsaved-question");
    EXPECT_GT(question.distinctColours(), 20);
    BasePopup* ask = topPopup();
    for (const char* button : {"ButtonSave", "ButtonDiscard", "ButtonCancel"}) {
        cocos2d::Node* node = ask->getControl(std::string("center/MainPanel/") + button);
        ASSERT_NE(node, nullptr) << button;
        EXPECT_TRUE(node->isVisible()) << button;
    }
    // Cancel: the world stays, edited.
    ASSERT_TRUE(session.clickNode(ask->getControl("center/MainPanel/ButtonCancel")));
    session.frames(60);
    EXPECT_EQ(topPopup(), nullptr) << topLayout();
    ASSERT_NE(Gameplay::getCurrent(), nullptr) << "Cancel stays in the world";
    EXPECT_GT(cellsOf("Sand").size(), 0u);

    // Don't save: back to the menu, nothing written.
    askToLeaveAnEditedWorld(session);
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(session.clickNode(topPopup()->getControl("center/MainPanel/ButtonDiscard")));
    ASSERT_TRUE(session.waitUntil([] { return runningMenu() != nullptr; }, 240)) << "Don't save did not leave";
    EXPECT_EQ(currentMode(), nullptr);
    std::error_code ignored;
    EXPECT_TRUE(stdfs::is_empty(worlds, ignored) || !stdfs::exists(worlds)) << "Don't save wrote a world";
    session.frames(30);

    // Save: the name is asked (the world has none), the world is saved, then the scene leaves.
    createWorldFromTheMenu(session);
    if (::testing::Test::HasFatalFailure()) return;
    pickElement(session, "powders", "Sand");
    if (::testing::Test::HasFatalFailure()) return;
    player.strokeAlongRow(width * 0.3f, width * 0.7f, player.visibleTopRow() - 8.0f, 10);
    session.seconds(2.0f);
    askToLeaveAnEditedWorld(session);
    if (::testing::Test::HasFatalFailure()) return;
    const CellMap painted = boardCells();
    ASSERT_TRUE(session.clickNode(topPopup()->getControl("center/MainPanel/ButtonSave")));
    ASSERT_TRUE(session.waitUntil([] { return dynamic_cast<WorldNameScreen*>(topPopup()) != nullptr; }, 60))
        << "Save asked no name for a world without one; top: " << topLayout();
    session.frames(20);
    session.typeText(kKeptTitle);
    session.frames(1);
    session.screenshot("unsaved-name");
    ASSERT_TRUE(session.clickNode(topPopup()->getControl("center/MainPanel/ButtonOK")));
    // A first save without an account is followed by the account invitation: played as a guest.
    session.waitUntil(
        [] {
            return runningMenu() != nullptr ||
                   (topPopup() != nullptr && topPopup()->getLoadedLayout() == "CreateAccount2");
        },
        400);
    declineAccountInvitation(session);
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(session.waitUntil([] { return runningMenu() != nullptr; }, 400))
        << "the world was not left after its save; top: " << topLayout();
    expectSavedFiles(worlds, kKeptTitle);
    writeCells(cellsFile, painted);
    session.frames(30);
    session.screenshot("saved-and-left");
    quitFromTheMenu(session);
}

// The next start: the world saved on the way out opens with its sand where it lay.
void findTheKeptWorld(PlaySession& session, const std::string& cellsFile)
{
    reachMainMenu(session);
    if (::testing::Test::HasFatalFailure()) return;
    session.frames(30);
    LoadWorld* list = openWorldList(session);
    ASSERT_NE(list, nullptr);
    session.frames(60);
    session.screenshot("kept-world-listed");
    cocos2d::Node* tile = tileOf(list, kKeptTitle);
    ASSERT_NE(tile, nullptr) << "the world saved on the way out is not in the list";
    ASSERT_TRUE(session.clickNode(tile));
    ASSERT_TRUE(session.waitUntil([] { return grid() != nullptr && Gameplay::getCurrent() != nullptr; }, 240));
    const CellMap expected = readCells(cellsFile);
    const CellMap opened = boardCells();
    EXPECT_EQ(countByElement(opened), countByElement(expected)) << describe(countByElement(expected));
    EXPECT_GT(sameShare(expected, opened), 0.97) << "the strokes where they were saved";
    session.frames(30);
    closePopups(session);
    session.screenshot("kept-world-opened");
    EXPECT_FALSE(currentMode()->isModifiedSinceSave());
    // Unchanged, it is left without a question.
    session.key(EventKeyboard::KeyCode::KEY_ESCAPE);
    ASSERT_TRUE(session.waitUntil([] { return dynamic_cast<ExitScreen*>(topPopup()) != nullptr; }, 60));
    session.frames(30);
    ASSERT_TRUE(session.clickNode(topPopup()->getControl("center/MainPanel/ButtonYes")));
    ASSERT_TRUE(session.waitUntil([] { return runningMenu() != nullptr; }, 240)) << "top: " << topLayout();
    quitFromTheMenu(session);
}

// A guest's first save waits for the account invitation's answer: the world written is still
// the one shown when Save was pressed (its sand still falling then).
TEST(NewPlayer, LeavingAnEditedWorldOffersToSaveItAndSaveKeepsTheStrokesForTheNextStart)
{
    const std::string repository = stdfs::current_path().string();
    testsupport::TempStorage storage("42");
    const std::string pictures = screenshotFolder(repository, kPictures) + "/leaving";
    removeOldPictures(pictures);
    const std::string worlds = storage.storage() + "Worlds/";
    const std::string cellsFile = storage.storageBase() + "/kept-cells.txt";
    const RunResult run = playOnce(
        repository, storage.storageBase(), pictures,
        [&](PlaySession& session) { leaveAnEditedWorld(session, worlds, cellsFile); }, RunEnd::Finish);
    if (cannotDraw(run)) GTEST_SKIP() << "no off-screen GL context on this machine";
    expectCleanEnd(run, "the run that leaves edited worlds");
    if (HasFailure()) return;
    const RunResult again = playOnce(
        repository, storage.storageBase(), pictures,
        [&](PlaySession& session) { findTheKeptWorld(session, cellsFile); }, RunEnd::Finish, 20);
    expectCleanEnd(again, "the next start");
}

// ---------------------------------------------------------------- the wheel

bool notSky(const Pixel& p)
{
    return !(p.b > p.r + 30 && p.b > 120);
}

// A wall painted through the middle of the view; the wheel zooms in over it and out again: the
// wall stays on screen, the board point at the view's centre stays there, and the view comes
// back as it was.
void zoomOverThePaintedSpot(PlaySession& session)
{
    Player player(session);
    reachMainMenu(session);
    if (::testing::Test::HasFatalFailure()) return;
    createWorldFromTheMenu(session);
    if (::testing::Test::HasFatalFailure()) return;
    pickElement(session, "solids", "Wall");
    if (::testing::Test::HasFatalFailure()) return;
    KRVCamera* camera = currentMode()->getCamera();
    const KRVCamera::Viewport& view = camera->getViewport();
    const Vec2 centre(view.x + view.width * 0.5f, view.y + view.height * 0.5f);
    const Vec2 spot = camera->screenToWorld(centre);
    player.strokeAlongRow(spot.x - 8.0f, spot.x + 8.0f, spot.y, 8);
    session.frames(10);
    const Cells wall = cellsOf("Wall");
    ASSERT_GT(wall.size(), 10u);
    const Picture before = session.screenshot("zoom-before");
    EXPECT_GT(player.shownShare(before, wall, notSky), 0.9) << "the wall is drawn";
    const float zoomBefore = camera->getZoom();
    // The pointer over the wall, a little off the centre.
    const Vec2 at = player.cell(spot.x + 4.0f, spot.y);
    session.wheel(at, 6);
    session.frames(10);
    const Picture in = session.screenshot("zoom-in");
    EXPECT_GT(camera->getZoom(), zoomBefore * 1.5f) << "the wheel zoomed in";
    EXPECT_GT(player.shownShare(in, wall, notSky), 0.9) << "the painted wall is still in view";
    const Vec2 middle = camera->screenToWorld(centre);
    EXPECT_NEAR(middle.x, spot.x, 0.5f) << "the view's centre stays where it was";
    EXPECT_NEAR(middle.y, spot.y, 0.5f);
    session.wheel(at, -6);
    session.frames(10);
    const Picture out = session.screenshot("zoom-out");
    EXPECT_NEAR(camera->getZoom(), zoomBefore, zoomBefore * 0.02f);
    EXPECT_LT(out.difference(before), 4.0) << "zoomed out again, the view is as before";
}

TEST(NewPlayer, TheWheelZoomsAboutTheViewsCentreAndKeepsThePaintedSpotOnScreen)
{
    const std::string repository = stdfs::current_path().string();
    testsupport::TempStorage storage("42");
    const std::string pictures = screenshotFolder(repository, kPictures) + "/zoom";
    removeOldPictures(pictures);
    const RunResult run =
        playOnce(repository, storage.storageBase(), pictures, zoomOverThePaintedSpot, RunEnd::CloseWindow);
    if (cannotDraw(run)) GTEST_SKIP() << "no off-screen GL context on this machine";
    expectCleanEnd(run, "the run with the wheel");
    expectStepPictures(pictures, 3);
}

// ---------------------------------------------------------------- fire on wood

// A block of wood, and a stroke of fire painted on top of it: the wood catches fire and burns
// away, smoke and flames rising from it.
void fireOnWood(PlaySession& session)
{
    Player player(session);
    reachMainMenu(session);
    if (::testing::Test::HasFatalFailure()) return;
    createWorldFromTheMenu(session);
    if (::testing::Test::HasFatalFailure()) return;
    pickElement(session, "solids", "Wood");
    if (::testing::Test::HasFatalFailure()) return;
    const float width = float(grid()->getWidth());
    for (int row = 0; row < 5; ++row) {
        player.strokeAlongRow(width * 0.4f, width * 0.6f, 3.0f + float(row) * 2.0f, 10);
        session.frames(2);
    }
    const Cells wood = cellsOf("Wood");
    ASSERT_GT(wood.size(), 200u);
    uint32_t top = 0;
    for (const auto& cell : wood.at) top = std::max(top, cell.second);
    pickElement(session, "gases", "Fire");
    if (::testing::Test::HasFatalFailure()) return;
    // The brush (two cells) lays the flames on the wood's top row.
    player.strokeAlongRow(width * 0.42f, width * 0.58f, float(top) + 2.0f, 10);
    session.frames(3);
    session.screenshot("fire-painted-on-wood");
    session.seconds(5.0f);
    const Picture burning = session.screenshot("wood-burning");
    EXPECT_LT(cellsOf("Wood").size(), wood.size()) << "the wood did not catch fire";
    EXPECT_GT(cellsOf("Fire").size() + cellsOf("Smoke").size(), 0u) << "no flames or smoke over the wood";
    EXPECT_GT(burning.distinctColours(), 20);
}

TEST(NewPlayer, FirePaintedOnWoodSetsItAlight)
{
    const std::string repository = stdfs::current_path().string();
    testsupport::TempStorage storage("42");
    const std::string pictures = screenshotFolder(repository, kPictures) + "/fire";
    removeOldPictures(pictures);
    const RunResult run = playOnce(repository, storage.storageBase(), pictures, fireOnWood, RunEnd::CloseWindow);
    if (cannotDraw(run)) GTEST_SKIP() << "no off-screen GL context on this machine";
    expectCleanEnd(run, "the run with fire on wood");
    expectStepPictures(pictures, 4);
}

// ---------------------------------------------------------------- the tutorial's world

const char* const kTutorialTitle = "My First Dunes";

bool anyWorldFileNamed(const std::string& worlds, const std::string& stem)
{
    for (const char* suffix : {".meta", ".map", ".png"})
        if (stdfs::exists(worlds + stem + suffix)) return true;
    return false;
}

// A new player's first world: the tutorial's Create step, sand painted until every tool is
// handed over, then Back, the question about the changes, Save: the name is asked, typed, and
// the world is saved under it. The menu that opens keeps it.
void saveTheTutorialWorldOnTheWayOut(PlaySession& session, const std::string& worlds)
{
    reachMainMenu(session);
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(session.waitUntil([] { return dynamic_cast<DialogScreen*>(topPopup()) != nullptr; }, 180))
        << "a new profile sees no tutorial";
    session.frames(90);
    for (int i = 0; i < 6 && dynamic_cast<DialogScreen*>(topPopup()) != nullptr; ++i) {
        session.click(Vec2(576.0f, 324.0f));
        session.frames(40);
    }
    ASSERT_EQ(topPopup(), nullptr) << topLayout();
    session.frames(30);
    ASSERT_TRUE(session.clickNode(runningMenu()->getControl("center/ButtonCreate")));
    ASSERT_TRUE(session.waitUntil([] { return Gameplay::getCurrent() != nullptr && currentMode() != nullptr; }, 300))
        << "Create did not open the tutorial's world";
    session.frames(30);
    closePopups(session);
    ASSERT_EQ(currentMode()->getBoard()->getWorldModel().getPreset(), "OnCreate");

    Player painter(session);
    const float width = float(grid()->getWidth());
    const float top = painter.visibleTopRow();
    std::shared_ptr<Profile> profile = ProfileManager::getInstance().getCurrentProfile();
    ASSERT_NE(profile, nullptr);
    for (int stroke = 0; stroke < 5 && !profile->getFlags().getBool("FTUE_MAIN_MENU_CREATE_DONE", false); ++stroke) {
        const float left = width * (0.2f + 0.12f * float(stroke));
        painter.strokeAlongRow(left, left + width * 0.08f, top - 4.0f, 4);
        session.seconds(1.0f);
    }
    // Nobody looks at the frames while the tutorial waits.
    session.drawOneFrameIn(600);
    const bool handedOver = session.waitUntil(
        [profile] { return profile->getFlags().getBool("FTUE_MAIN_MENU_CREATE_DONE", false); }, 60 * 25);
    session.drawOneFrameIn(0);
    ASSERT_TRUE(handedOver) << "the tutorial's world never handed over every tool";
    session.frames(30);
    closePopups(session);

    askToLeaveAnEditedWorld(session);
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(session.clickNode(topPopup()->getControl("center/MainPanel/ButtonSave")));
    ASSERT_TRUE(session.waitUntil([] { return dynamic_cast<WorldNameScreen*>(topPopup()) != nullptr; }, 60))
        << "Save filed the tutorial's world without asking its name; top: " << topLayout();
    session.frames(20);
    session.typeText(kTutorialTitle);
    session.frames(1);
    session.screenshot("tutorial-world-named");
    ASSERT_TRUE(session.clickNode(topPopup()->getControl("center/MainPanel/ButtonOK")));
    ASSERT_TRUE(session.waitUntil([] { return runningMenu() != nullptr; }, 600))
        << "the world was not left after its save; top: " << topLayout();
    // The menu's entry and whatever it hands to the background queue.
    session.seconds(3.0f);
    expectSavedFiles(worlds, kTutorialTitle);
    EXPECT_FALSE(anyWorldFileNamed(worlds, "OnCreate")) << "a world filed under the preset's name";
    EXPECT_EQ(profile->getFlags().getText("FTUE_MAIN_SAVED_WORLD"), "");
    session.screenshot("tutorial-world-kept");
}

TEST(NewPlayer, TheTutorialsWorldSavedOnTheWayOutKeepsTheTypedNameAndStays)
{
    const std::string repository = stdfs::current_path().string();
    testsupport::TempStorage storage("42");
    const std::string pictures = screenshotFolder(repository, kPictures) + "/tutorial-world";
    removeOldPictures(pictures);
    const std::string worlds = storage.storage() + "Worlds/";
    const RunResult run = runInOwnProcess([&]() -> int {
        stdfs::current_path(repository);
        PlaySession session(storage.storageBase(), pictures);
        session.firstRunTutorial = true;
        if (!startGame(session)) return kCannotDraw;
        saveTheTutorialWorldOnTheWayOut(session, worlds);
        return session.closeWindow();
    });
    if (cannotDraw(run)) GTEST_SKIP() << "no off-screen GL context on this machine";
    expectCleanEnd(run, "the tutorial's run");
    if (HasFailure()) return;
    // The next start's menu leaves it where it is.
    const RunResult again = runInOwnProcess([&]() -> int {
        stdfs::current_path(repository);
        PlaySession session(storage.storageBase(), pictures, 10);
        session.firstRunTutorial = true;
        if (!startGame(session)) return kCannotDraw;
        reachMainMenu(session);
        session.seconds(3.0f);
        expectSavedFiles(worlds, kTutorialTitle);
        return session.closeWindow();
    });
    expectCleanEnd(again, "the next start");
}

// ---------------------------------------------------------------- closing the window

const char* const kClosedTitle = "Closed Dunes";

bool gameEnded()
{
    return cocos2d::Director::getInstance()->hasEnded();
}

size_t savedWorlds(const std::string& worlds)
{
    size_t count = 0;
    std::error_code ignored;
    for (const auto& entry : stdfs::directory_iterator(worlds, ignored))
        if (entry.path().extension() == ".meta") ++count;
    return count;
}

// A new world painted, then the window's close: the game stays and asks about the changes.
void paintThenCloseTheWindow(PlaySession& session, const char* picture)
{
    Player player(session);
    createWorldFromTheMenu(session);
    if (::testing::Test::HasFatalFailure()) return;
    pickElement(session, "powders", "Sand");
    if (::testing::Test::HasFatalFailure()) return;
    const float width = float(grid()->getWidth());
    player.strokeAlongRow(width * 0.3f, width * 0.7f, player.visibleTopRow() - 8.0f, 10);
    session.seconds(2.0f);
    ASSERT_TRUE(currentMode()->isModifiedSinceSave());
    session.pressWindowClose();
    ASSERT_TRUE(session.waitUntil([] { return dynamic_cast<UnsavedChangesPopup*>(topPopup()) != nullptr; }, 60))
        << "the window's close asked nothing; top: " << topLayout();
    session.frames(60);
    EXPECT_FALSE(gameEnded()) << "the first close is refused";
    ASSERT_NE(Gameplay::getCurrent(), nullptr);
    session.screenshot(picture);
}

// Cancel stays with the changes; closed again, Save asks the name, saves, and then the game ends
// by itself.
void closeTheWindowAndSave(PlaySession& session, const std::string& worlds)
{
    reachMainMenu(session);
    if (::testing::Test::HasFatalFailure()) return;
    paintThenCloseTheWindow(session, "close-question");
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(session.clickNode(topPopup()->getControl("center/MainPanel/ButtonCancel")));
    session.frames(60);
    EXPECT_EQ(topPopup(), nullptr) << topLayout();
    ASSERT_NE(Gameplay::getCurrent(), nullptr) << "Cancel stays in the world";
    EXPECT_FALSE(gameEnded());
    EXPECT_GT(cellsOf("Sand").size(), 0u);
    EXPECT_TRUE(currentMode()->isModifiedSinceSave());

    session.pressWindowClose();
    ASSERT_TRUE(session.waitUntil([] { return dynamic_cast<UnsavedChangesPopup*>(topPopup()) != nullptr; }, 60))
        << "the second close asked nothing; top: " << topLayout();
    session.frames(60);
    ASSERT_TRUE(session.clickNode(topPopup()->getControl("center/MainPanel/ButtonSave")));
    ASSERT_TRUE(session.waitUntil([] { return dynamic_cast<WorldNameScreen*>(topPopup()) != nullptr; }, 60))
        << "Save asked no name for a world without one; top: " << topLayout();
    session.frames(20);
    session.typeText(kClosedTitle);
    session.frames(1);
    ASSERT_TRUE(session.clickNode(topPopup()->getControl("center/MainPanel/ButtonOK")));
    declineAccountInvitation(session);
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(session.waitUntil(gameEnded, 600)) << "the game did not end after the save; top: " << topLayout();
    expectSavedFiles(worlds, kClosedTitle);
}

// Closed twice while the question is up: the game ends, nothing saved.
void closeTheWindowTwice(PlaySession& session, const std::string& worlds)
{
    reachMainMenu(session);
    if (::testing::Test::HasFatalFailure()) return;
    const size_t before = savedWorlds(worlds);
    paintThenCloseTheWindow(session, "close-question-again");
    if (::testing::Test::HasFatalFailure()) return;
    session.pressWindowClose();
    ASSERT_TRUE(session.waitUntil(gameEnded, 60)) << "a second close while the question is up did not end the game";
    EXPECT_EQ(savedWorlds(worlds), before) << "nothing was saved";
}

TEST(NewPlayer, ClosingTheWindowOverAnEditedWorldAsksFirstAndTheAnswerDecides)
{
    const std::string repository = stdfs::current_path().string();
    testsupport::TempStorage storage("42");
    const std::string pictures = screenshotFolder(repository, kPictures) + "/closing";
    removeOldPictures(pictures);
    const std::string worlds = storage.storage() + "Worlds/";
    const RunResult saved = playOnce(
        repository, storage.storageBase(), pictures,
        [&](PlaySession& session) { closeTheWindowAndSave(session, worlds); }, RunEnd::Finish);
    if (cannotDraw(saved)) GTEST_SKIP() << "no off-screen GL context on this machine";
    expectCleanEnd(saved, "the run closed after Save");
    if (HasFailure()) return;
    const RunResult twice = playOnce(
        repository, storage.storageBase(), pictures,
        [&](PlaySession& session) { closeTheWindowTwice(session, worlds); }, RunEnd::Finish, 10);
    expectCleanEnd(twice, "the run closed twice");
}

} // namespace
