// The whole game, the preset worlds: from the menu's Create, a world of each kind the new-world
// dialog offers is created, painted with the brush (an element picked in the picker, one
// stroke, the painted cells seen in the picture) and saved under a title of its own, then Back
// leads to the menu. A second start on the same storage finds every saved title in the list of
// the player's worlds and opens the last one with its painting. The fifteen kinds are walked in
// three chapters of five, each with its own storage and its own second start. A world that hands
// the player a hero comes with its goal, so it saves without asking for one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "PlaySession.h"
#include "PlaySteps.h"
#include "WholeGame.h"
#include "gui/BasePopup.h"
#include "gui/editor/CreateWorld.h"
#include "gui/editor/ElementScreen.h"
#include "gui/editor/InfoScreen.h"
#include "gui/editor/LoadWorld.h"
#include "gui/editor/WorldNameScreen.h"
#include "gui/gameplay/scene/Gameplay.h"
#include "gui/menu/MainMenu.h"
#include "gui/store/MissingElementScreen.h"
#include "modes/GameMode.h"
#include "modes/tools/GameBoardTool.h"
#include "modes/worlds/BoardPredicate.h"
#include "online/api/Api.h"
#include "render/KRVCamera.h"
#include "support/RestClientHarness.h"
#include "support/ServiceProcess.h"
#include "support/TempStorage.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "world/GameBoard.h"
#include "world/ParticleGrid.h"

namespace {

namespace stdfs = std::filesystem;
using cocos2d::Vec2;
using namespace playtest;

// A kind of world from the new-world dialog, and what the walk paints in it.
struct PresetKind {
    int index;            // its place in the dialog's row
    const char* name;     // the preset's name
    const char* slug;     // its pictures' names
    const char* title;    // the title it is saved under
    const char* category; // the picker's tab
    const char* element;  // the element painted ("Color": a colour of the palette)
};

const PresetKind kKinds[] = {
    {0, "Free", "free", "Free Sand", "powders", "Sand"},
    {1, "Game", "game", "Game Sand", "powders", "Sand"},
    {2, "Music", "music", "Music Sand", "powders", "Sand"},
    {3, "Pixel Art", "pixel-art", "Pixel Dots", "Art", "Color"},
    {4, "GhostBusters", "ghosts", "Ghost Sand", "powders", "Sand"},
    {5, "Laser", "laser", "Laser Sand", "powders", "Sand"},
    {6, "Pacman", "maze", "Maze Sand", "powders", "Sand"},
    {7, "Shrek", "swamp", "Swamp Sand", "powders", "Sand"},
    {8, "Runner", "runner", "Runner Sand", "powders", "Sand"},
    {9, "HumanJobs", "workers", "Worker Sand", "powders", "Sand"},
    {10, "Zombies", "zombies", "Zombie Sand", "powders", "Sand"},
    {11, "Vehicles", "vehicles", "Car Sand", "powders", "Sand"},
    {12, "Brainiac", "brainiac", "Brain Sand", "powders", "Sand"},
    {13, "Disasters", "disasters", "Storm Sand", "powders", "Sand"},
    {14, "Dinosaurs", "dinosaurs", "Dino Sand", "powders", "Sand"},
};

// The chapter folder "<name>" under the whole game's pictures (chapters with a letter after
// their number), emptied of an earlier run's pictures.
std::string letteredChapter(const std::string& repository, const std::string& name)
{
    const std::string folder = screenshotFolder(repository, "whole-game") + "/" + name;
    std::error_code ignored;
    stdfs::create_directories(folder, ignored);
    removeOldPictures(folder);
    return folder;
}

std::string onTop()
{
    return topPopup() != nullptr ? topPopup()->getLoadedLayout() : std::string("nothing");
}

// How many step pictures ("NN-<step>.png") the folder holds.
int stepPictures(const std::string& folder)
{
    int count = 0;
    std::error_code ignored;
    for (const auto& entry : stdfs::directory_iterator(folder, ignored)) {
        const std::string name = entry.path().filename().string();
        if (name.size() > 7 && std::isdigit(static_cast<unsigned char>(name[0])) &&
            std::isdigit(static_cast<unsigned char>(name[1])) && name[2] == '-' &&
            name.compare(name.size() - 4, 4, ".png") == 0)
            ++count;
    }
    return count;
}

using CellSet = std::set<std::pair<uint32_t, uint32_t>>;

CellSet cellSet(const char* element)
{
    const Cells cells = cellsOf(element);
    return CellSet(cells.at.begin(), cells.at.end());
}

// The share of the cells (at most 200 looked at) whose pixel passes the test.
double shownShare(PlaySession& session, const Picture& picture, const std::vector<std::pair<uint32_t, uint32_t>>& at,
                  const std::function<bool(const Pixel&)>& test)
{
    if (at.empty()) return 0.0;
    Player player(session);
    const size_t step = std::max<size_t>(1, at.size() / 200);
    int shown = 0, looked = 0;
    for (size_t i = 0; i < at.size(); i += step, ++looked)
        if (test(picture.at(player.cell(float(at[i].first) + 0.5f, float(at[i].second) + 0.5f)))) ++shown;
    return double(shown) / double(looked);
}

// Whether a painted cell's pixel shows sand, against what that pixel showed before the stroke:
// sand's own colours, or a pixel turned warm and yellow where it was not (the sky behind the
// stroke and its tint at that hour change from one world to the next, so the same spot before
// painting is what the sand is told from).
bool turnedSandy(const Pixel& before, const Pixel& after)
{
    if (sandy(after)) return true;
    const int redder = (after.r - after.b) - (before.r - before.b);
    const int yellower = (after.g - after.b) - (before.g - before.b);
    return redder > 40 && yellower > 25 && after.r > after.b + 15 && after.g > after.b;
}

// The share of the cells (at most 200 looked at) whose pixel, from the first picture to the
// second, passes the test; the first cell that does not goes into `missed`.
double changedShare(PlaySession& session, const Picture& before, const Picture& after,
                    const std::vector<std::pair<uint32_t, uint32_t>>& at,
                    const std::function<bool(const Pixel&, const Pixel&)>& test, std::string& missed)
{
    if (at.empty()) return 0.0;
    Player player(session);
    const size_t step = std::max<size_t>(1, at.size() / 200);
    int shown = 0, looked = 0;
    for (size_t i = 0; i < at.size(); i += step, ++looked) {
        const Vec2 point = player.cell(float(at[i].first) + 0.5f, float(at[i].second) + 0.5f);
        if (test(before.at(point), after.at(point))) {
            ++shown;
        } else if (missed.empty()) {
            std::ostringstream line;
            line << "cell " << at[i].first << "," << at[i].second << " was " << before.at(point) << ", is "
                 << after.at(point);
            missed = line.str();
        }
    }
    return double(shown) / double(looked);
}

// The board columns the camera shows (clamped to the board).
std::pair<float, float> visibleColumns()
{
    KRVCamera* camera = currentMode()->getCamera();
    const KRVCamera::Viewport& viewport = camera->getViewport();
    const float left = camera->screenToWorld(Vec2(viewport.x, viewport.y)).x;
    const float right = camera->screenToWorld(Vec2(viewport.x + viewport.width - 1.0f, viewport.y)).x;
    const float width = float(grid()->getWidth());
    return {std::max(0.0f, left), std::min(width - 1.0f, right)};
}

// The palette of the picker (open on top): a colour clicked, the same colour clicked again
// closes the picker; the brush paints that colour. The colour chosen.
cocos2d::Color3B pickPaletteColour(PlaySession& session)
{
    auto* picker = dynamic_cast<ElementScreen*>(topPopup());
    if (picker == nullptr) {
        Gameplay* gameplay = Gameplay::getCurrent();
        EXPECT_TRUE(gameplay != nullptr && session.clickNode(gameplay->getControl("top/TopBar/Element")))
            << "no element button";
        EXPECT_TRUE(session.waitUntil([] { return dynamic_cast<ElementScreen*>(topPopup()) != nullptr; }, 60))
            << "the element button opened no picker";
        session.frames(30);
        picker = dynamic_cast<ElementScreen*>(topPopup());
    }
    if (picker == nullptr) return {};
    const std::string button = "top/PalletteColorsPanel/Colors/Button5";
    cocos2d::Node* swatch = picker->getControl(button + "/Color");
    EXPECT_NE(swatch, nullptr) << "the palette shows no colours";
    if (swatch == nullptr) return {};
    const cocos2d::Color3B colour = swatch->getColor();
    EXPECT_TRUE(session.clickNode(picker->getControl(button))) << "the colour cannot be clicked";
    session.frames(10);
    EXPECT_TRUE(session.clickNode(picker->getControl(button))) << "the colour cannot be clicked again";
    EXPECT_TRUE(session.waitUntil([] { return topPopup() == nullptr; }, 60)) << "the picker stayed open";
    EXPECT_EQ(currentMode()->getTool()->getElement(), StringHash("Color")) << "the brush paints colours";
    return colour;
}

// The top bar's World button, the world popup's Save and the name dialog with the title typed,
// OK. A world that uses elements the player has not unlocked asks first to buy them: the
// player buys them with the mana they have ("<slug>-missing-elements"), then the save goes on.
// `frozen` receives the board as the save writes it (the game stands still under popups).
void saveUnderTitle(PlaySession& session, const PresetKind& kind, CellMap* frozen)
{
    Gameplay* gameplay = Gameplay::getCurrent();
    ASSERT_NE(gameplay, nullptr);
    ASSERT_TRUE(session.clickNode(gameplay->getControl("top/TopBar/World"))) << "no World button";
    ASSERT_TRUE(session.waitUntil([] { return dynamic_cast<InfoScreen*>(topPopup()) != nullptr; }, 60))
        << "the World button opened no world popup";
    session.frames(20);
    *frozen = boardCells();
    ASSERT_TRUE(session.clickNode(topPopup()->getControl("center/MainPanel/ButtonSave"))) << "no Save button";
    const auto named = [] { return dynamic_cast<WorldNameScreen*>(topPopup()) != nullptr; };
    const auto missing = [] { return dynamic_cast<MissingElementScreen*>(topPopup()) != nullptr; };
    ASSERT_TRUE(session.waitUntil([&] { return named() || missing(); }, 60))
        << "Save asked no title for " << kind.name << "; on top: " << onTop();
    if (missing()) {
        session.frames(40);
        BasePopup* offer = topPopup();
        screenStep(session, std::string(kind.slug) + "-missing-elements",
                   offer->getControl("center/MainPanel/LabelTitle"));
        ASSERT_TRUE(session.clickNode(offer->getControl("center/MainPanel/ButtonPurchase"))) << "no purchase button";
        ASSERT_TRUE(session.waitUntil(named, 600))
            << "buying the missing elements did not lead on to the title; on top: " << onTop();
    }
    session.frames(20);
    session.typeText(kind.title);
    auto* dialog = dynamic_cast<WorldNameScreen*>(topPopup());
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->getTextField(), nullptr);
    EXPECT_EQ(dialog->getTextField()->getString(), kind.title) << "the field shows the title as typed";
    ASSERT_TRUE(session.clickNode(dialog->getControl("center/MainPanel/ButtonOK"))) << "no OK button";
    declineAccountInvitation(session);
}

// The world's hero, or null.
Entity* heroOfTheWorld()
{
    GameMode* mode = currentMode();
    EntityManager* entities = mode != nullptr ? mode->getBoard()->getEntityManager() : nullptr;
    return entities != nullptr ? entities->getControlledEntity() : nullptr;
}

// One kind of world: created from the menu, painted, saved under its title, back to the menu.
// Pictures: "<slug>-world", "<slug>-brush-chosen", "<slug>-painted", "<slug>-saved".
void createPaintAndSave(PlaySession& session, const PresetKind& kind, const std::string& worlds)
{
    createPresetWorld(session, kind.index, kind.name);
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_NE(grid(), nullptr);
    ASSERT_EQ(currentMode()->getModeId(), GameMode::CREATE) << kind.name << " opens for editing";
    EXPECT_EQ(currentMode()->getBoard()->getWorldModel().getPreset(), kind.name);
    const bool palette = std::string(kind.element) == "Color";
    // A pixel-art world opens with its palette; the others may show their first notices.
    if (!(palette && dynamic_cast<ElementScreen*>(topPopup()) != nullptr)) closePopups(session);
    session.frames(20);
    const std::string slug = kind.slug;
    screenStep(session, slug + "-world");
    std::printf("[WholeGame] %s: %u x %u\n", kind.name, grid()->getWidth(), grid()->getHeight());
    if (heroOfTheWorld() != nullptr) {
        EXPECT_FALSE(isGoalMissing(*currentMode()->getBoard())) << kind.name << " hands over a hero with a goal";
    }

    std::function<bool(const Pixel&, const Pixel&)> looksPainted = turnedSandy;
    if (palette) {
        const cocos2d::Color3B colour = pickPaletteColour(session);
        if (::testing::Test::HasFatalFailure()) return;
        looksPainted = [colour](const Pixel&, const Pixel& p) {
            return std::abs(p.r - colour.r) + std::abs(p.g - colour.g) + std::abs(p.b - colour.b) < 60;
        };
    } else {
        pickElement(session, kind.category, kind.element);
        if (::testing::Test::HasFatalFailure()) return;
    }
    ASSERT_EQ(topPopup(), nullptr) << "a popup stays over the world of " << kind.name;

    Player player(session);
    const CellSet before = cellSet(kind.element);
    const auto [left, right] = visibleColumns();
    const float row = player.visibleTopRow() - 8.0f;
    session.frames(20);
    const Picture unpainted = screenStep(session, slug + "-brush-chosen");
    player.strokeAlongRow(left + (right - left) * 0.3f, left + (right - left) * 0.7f, row, 12);
    std::vector<std::pair<uint32_t, uint32_t>> painted;
    for (const auto& cell : cellSet(kind.element))
        if (before.count(cell) == 0) painted.push_back(cell);
    EXPECT_GT(painted.size(), size_t((right - left) * 0.15f)) << "the stroke painted " << kind.element;
    const Picture picture = screenStep(session, slug + "-painted");
    // The widest worlds draw a cell in two or three pixels, and their night and sunlight tint the
    // grains: about half of them or more show the element's colours there (0.55 has been seen).
    std::string missed;
    EXPECT_GT(changedShare(session, unpainted, picture, painted, looksPainted, missed), 0.45)
        << "the painted cells show " << kind.element << " in " << kind.name << "; " << missed;

    CellMap frozen;
    saveUnderTitle(session, kind, &frozen);
    if (::testing::Test::HasFatalFailure()) return;
    const auto noGoal = [] { return topPopup() != nullptr && topPopup()->getLoadedLayout() == "PortalMissingScreen"; };
    session.waitUntil([&] { return saveOver() || noGoal(); }, 300);
    if (noGoal()) {
        // A world with a hero and no goal is not saved: the player paints the victory element,
        // the goal of a world, and saves again. Every preset with a hero brings its goal.
        ADD_FAILURE() << kind.name << " asked for a goal before its first save";
        session.frames(30);
        screenStep(session, slug + "-no-goal-yet", topPopup()->getControl("center/MainPanel/LabelTitle"));
        closePopups(session);
        ASSERT_EQ(topPopup(), nullptr) << "the notice and the world popup did not close";
        pickElement(session, "electricity", "E.Victory");
        if (::testing::Test::HasFatalFailure()) return;
        const auto [left, right] = visibleColumns();
        // Across the whole view, so that it finds free cells between whatever the world holds.
        player.strokeAlongRow(left + (right - left) * 0.05f, left + (right - left) * 0.95f, row - 2.0f, 24);
        ASSERT_GT(cellsOf("E.Victory").size(), 0u) << "the stroke painted the goal";
        session.frames(10);
        saveUnderTitle(session, kind, &frozen);
        if (::testing::Test::HasFatalFailure()) return;
    }
    if (!session.waitUntil(saveOver, kSaveFrames)) {
        screenStep(session, slug + "-save-stuck");
        FAIL() << "the save of " << kind.title << " did not end; on top: " << onTop();
    }
    EXPECT_FALSE(currentMode()->isModifiedSinceSave()) << kind.title << " counts as saved";
    EXPECT_EQ(currentMode()->getBoard()->worldTitle, kind.title);
    expectSavedFiles(worlds, kind.title);
    EXPECT_GT(countByElement(frozen)[kind.element], 0u) << "the saved board holds the painting";
    session.frames(30);
    screenStep(session, slug + "-saved");

    leaveToTheMenu(session);
    if (::testing::Test::HasFatalFailure()) return;
    session.frames(30);
}

// The first start: the menu, then each kind created, painted and saved; Quit.
void createTheKinds(PlaySession& session, const std::vector<PresetKind>& kinds, const std::string& worlds)
{
    reachMainMenu(session);
    if (::testing::Test::HasFatalFailure()) return;
    session.frames(30);
    closePopups(session);
    ASSERT_NE(runningMenu(), nullptr);
    screenStep(session, "main-menu", runningMenu()->getControl("center/ButtonCreate"));
    for (const PresetKind& kind : kinds) {
        createPaintAndSave(session, kind, worlds);
        if (::testing::Test::HasFatalFailure()) return;
    }
    screenStep(session, "back-on-the-menu", runningMenu()->getControl("center/ButtonCreate"));
    quitFromTheMenu(session);
}

// The second start: every title in the list of the player's worlds; the last one opened, its
// painting where it was saved.
void findTheKindsAgain(PlaySession& session, const std::vector<PresetKind>& kinds)
{
    reachMainMenu(session);
    if (::testing::Test::HasFatalFailure()) return;
    session.frames(30);
    closePopups(session);
    LoadWorld* list = openWorldList(session);
    ASSERT_NE(list, nullptr);
    session.frames(60);
    screenStep(session, "world-list", list->getControl("top/Node/Tabs/ButtonWorld"));
    const std::vector<std::string> titles = shownTitles(list);
    for (const PresetKind& kind : kinds)
        EXPECT_EQ(std::count(titles.begin(), titles.end(), kind.title), 1) << kind.title << " is not in the list";

    const PresetKind& last = kinds.back();
    ASSERT_TRUE(session.clickNode(tileOf(list, last.title))) << "no tile of " << last.title;
    ASSERT_TRUE(session.waitUntil([] { return grid() != nullptr && Gameplay::getCurrent() != nullptr; }, 240))
        << last.title << " did not open";
    EXPECT_EQ(currentMode()->getBoard()->worldTitle, last.title);
    session.frames(30);
    closePopups(session);
    const Cells painting = cellsOf(last.element);
    EXPECT_GT(painting.size(), 10u) << "the painting of " << last.title << " is kept";
    const Picture picture = screenStep(session, std::string(last.slug) + "-reopened");
    if (std::string(last.element) == "Sand") {
        EXPECT_GT(shownShare(session, picture, painting.at, sandy), 0.6) << "the kept sand is drawn";
    }

    leaveToTheMenu(session);
    if (::testing::Test::HasFatalFailure()) return;
    session.frames(30);
    quitFromTheMenu(session);
}

// A chapter: the local service running, a fresh storage folder, the kinds from `first` to
// `last` created in one start and found again in a second.
void walkTheKinds(const std::string& pictures, int first, int last)
{
    const std::string repository = stdfs::current_path().string();
    testsupport::ServiceProcess::Options options;
    options.arguments = testsupport::RestClientHarness::serviceArguments();
    testsupport::ServiceProcess service(options);
    ASSERT_TRUE(service.start()) << service.getError();
    testsupport::TempStorage storage("42");
    storage.writeStorageFile(qz::api::CONFIG_FILE, "{\"base-url\": \"" + service.baseUrl() +
                                                       "\", \"certs-file\": \"cacert.pem\", \"handshake-salt\": \"" +
                                                       testsupport::RestClientHarness::SALT + "\"}");
    const std::string worlds = storage.storage() + "Worlds/";
    const std::vector<PresetKind> kinds(std::begin(kKinds) + first, std::begin(kKinds) + last + 1);

    const RunResult created = playOnce(
        repository, storage.storageBase(), pictures,
        [&](PlaySession& session) { createTheKinds(session, kinds, worlds); }, RunEnd::Finish);
    if (cannotDraw(created)) GTEST_SKIP() << "no off-screen GL context on this machine";
    expectCleanEnd(created, "the start that creates the worlds");
    // The intro, the menu, three pictures a kind (one more where elements had to be bought) and
    // the menu again.
    const int steps = stepPictures(pictures);
    EXPECT_GE(steps, 2 + 3 * int(kinds.size()) + 1);
    expectStepPictures(pictures, steps);
    for (const PresetKind& kind : kinds) expectSavedFiles(worlds, kind.title);

    const RunResult found = playOnce(
        repository, storage.storageBase(), pictures, [&](PlaySession& session) { findTheKindsAgain(session, kinds); },
        RunEnd::Finish, steps + 1);
    expectCleanEnd(found, "the second start that finds them");
    expectStepPictures(pictures, steps + 3);
    writeWholeGameIndex(repository);
}

TEST(WholeGame, 03_TheFirstFivePresetWorldsAreCreatedPaintedSavedAndFoundAgain)
{
    const std::string repository = stdfs::current_path().string();
    walkTheKinds(wholeGameChapter(repository, 3, "preset-worlds"), 0, 4);
}

TEST(WholeGame, 03b_TheNextFivePresetWorldsAreCreatedPaintedSavedAndFoundAgain)
{
    const std::string repository = stdfs::current_path().string();
    walkTheKinds(letteredChapter(repository, "03b-preset-worlds-more"), 5, 9);
}

TEST(WholeGame, 03c_TheLastFivePresetWorldsAreCreatedPaintedSavedAndFoundAgain)
{
    const std::string repository = stdfs::current_path().string();
    walkTheKinds(letteredChapter(repository, "03c-preset-worlds-last"), 10, 14);
}

} // namespace
