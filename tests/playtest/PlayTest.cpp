// The whole game played from the start, as a player plays it: the program starts on a fresh
// storage folder, the intro plays and a click skips it, the main menu shows, Create opens the
// editor, sand and water are chosen in the element picker and painted with mouse drags of the
// brush, the sand falls and the water spreads while the world steps, Back leads to
// the menu and Quit ends the program with exit code 0. Each step's picture of the window goes
// to build/screenshots/play-test/NN-<step>.png, and each step is checked from those pixels and
// from the game's state. A second script closes the window in the middle of a stroke; a third
// chooses Japanese in the settings and sees the menu, the settings and, after a new start, the
// new-world dialog in Japanese (pictures under build/screenshots/play-test/japanese/).
//
// Every start of the game runs in a process of its own, as a real start does.
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cerrno>
#include <cstring>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <memory>
#include <string>
#include <utility>
#include <thread>
#include <vector>

#include "PlaySession.h"
#include "PlaySteps.h"
#include "app/Game.h"
#include "foundation/Compression.h"
#include "foundation/JSONNode.h"
#include "foundation/Localization.h"
#include "foundation/StringHash.h"
#include "gui/AlertOk.h"
#include "gui/BasePopup.h"
#include "gui/BaseScene.h"
#include "gui/dialogs/ExitScreen.h"
#include "gui/campaign/DialogScreen.h"
#include "gui/editor/CreateWorld.h"
#include "gui/editor/ElementScreen.h"
#include "gui/editor/InfoScreen.h"
#include "gui/editor/LoadWorld.h"
#include "gui/editor/SaveDialogs.h"
#include "gui/editor/SaveWorldCoordinator.h"
#include "gui/editor/WorldNameScreen.h"
#include "gui/gameplay/scene/Gameplay.h"
#include "foundation/Localization.h"
#include "gui/menu/MainMenu.h"
#include "gui/menu/SettingsLanguageScreen.h"
#include "gui/menu/SettingsScreen.h"
#include "gui/widgets/VideoNode.h"
#include "modes/GameMode.h"
#include "modes/NavigationMap.h"
#include "modes/tools/GameBoardTool.h"
#include "online/ConfigVariables.h"
#include "pictures/DataTexture.h"
#include "progress/Profile.h"
#include "progress/ProfileManager.h"
#include "render/KRVCamera.h"
#include "support/LogCapture.h"
#include "support/TempStorage.h"
#include "world/GameBoard.h"
#include "world/Particle.h"
#include "world/ParticleGrid.h"

namespace {

namespace stdfs = std::filesystem;
using cocos2d::Vec2;
using namespace playtest;

// The title the first script saves its world under.
const char* const kWorldTitle = "Sandy Pond";

// ---------------------------------------------------------------- the scripts

// What the first run leaves for the second: where the saved world's files go, and where the run
// writes the board it saved.
struct SavedWorld {
    std::string worlds;
    std::string cellsFile;
};

// The first script: from the menu to a painted world, saved under a title, back to the menu
// and Quit.
void createPaintSaveAndQuit(PlaySession& session, const SavedWorld& saved)
{
    Player player(session);
    reachMainMenu(session);
    if (::testing::Test::HasFatalFailure()) return;
    session.frames(30);
    EXPECT_EQ(topPopup(), nullptr) << "nothing over the menu";
    const Picture menuPicture = session.screenshot("main-menu");
    EXPECT_GT(menuPicture.distinctColours(), 40) << "the menu is drawn, not an empty window";
    // The three big buttons in their colours, inside each face left of its glyph.
    struct Button {
        const char* path;
        bool (*colour)(const Pixel&);
    };
    for (const Button& button : {Button{"center/ButtonCreate", greenButton}, Button{"center/ButtonPlay", orangeButton},
                                 Button{"center/ButtonWorlds", blueButton}}) {
        cocos2d::Node* node = runningMenu()->getControl(button.path);
        ASSERT_NE(node, nullptr) << button.path;
        const Pixel shown = menuPicture.at(session.windowPointOf(node, Vec2(20, 60)));
        EXPECT_TRUE(button.colour(shown)) << button.path << " shows " << shown;
    }

    createWorldFromTheMenu(session);
    if (::testing::Test::HasFatalFailure()) return;
    session.frames(10);
    const Picture editor = session.screenshot("create-mode");
    EXPECT_GT(editor.distinctColours(), 20) << "the world and the bars are drawn";
    // The world starts right under the top bar, with no empty band between them.
    cocos2d::Node* barBack = Gameplay::getCurrent()->getControl("top/TopBar/Middle");
    ASSERT_NE(barBack, nullptr);
    const float barBottom = session.windowPointOf(barBack, Vec2::ZERO).y;
    const KRVCamera::Viewport& shown = currentMode()->getCamera()->getViewport();
    const float worldTop = session.view()->getFrameSize().height - (shown.y + shown.height);
    EXPECT_NEAR(worldTop, barBottom, 2.0f) << "the world's view begins where the bar ends";
    const int below = int(barBottom) + 3;
    const int dark = editor.count(0, below, editor.getWidth(), 1, [](const Pixel& p) { return p.r + p.g + p.b < 30; });
    EXPECT_LT(dark, editor.getWidth() / 20) << "the row under the bar shows the world, not an empty band";
    ParticleGrid* cells = grid();
    ASSERT_NE(cells, nullptr);
    const float width = float(cells->getWidth());
    const float height = float(cells->getHeight());
    std::printf("[PlayTest] the editor's world: %.0f x %.0f\n", width, height);
    EXPECT_EQ(cells->getWidth(), kNewWorldWidth) << "the dialog's first size";
    EXPECT_EQ(cells->getHeight(), kNewWorldHeight);

    // Sand, chosen in the element picker and painted across the top of the world that shows.
    pickElement(session, "powders", "Sand", "element-picker");
    if (::testing::Test::HasFatalFailure()) return;
    const float top = player.visibleTopRow() - 8.0f;
    ASSERT_EQ(cellsOf("Sand").size(), 0u) << "a new world is empty";
    const auto strokeStart = std::chrono::steady_clock::now();
    player.strokeAlongRow(width * 0.15f, width * 0.85f, top, 30);
    std::printf("[PlayTest] one brush stroke (31 frames): %.0f ms\n",
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - strokeStart).count());
    const Cells painted = cellsOf("Sand");
    EXPECT_GT(painted.size(), size_t(width)) << "a band of sand along the stroke";
    EXPECT_GT(painted.width(), uint32_t(width * 0.65f)) << "from one end of the stroke to the other";
    EXPECT_GT(painted.meanY(), double(top) - 15.0) << "up where it was painted";
    const Picture sandPicture = session.screenshot("sand-painted");
    EXPECT_GT(player.shownShare(sandPicture, painted, sandy), 0.7) << "the painted band shows sand colours";

    // Two seconds of game time: the sand falls.
    session.seconds(2.0f);
    const Cells fallen = cellsOf("Sand");
    EXPECT_EQ(fallen.size(), painted.size()) << "no sand is lost while it falls";
    EXPECT_LT(fallen.meanY(), painted.meanY() - 20.0) << "the sand lies lower down";
    const Picture fallenPicture = session.screenshot("sand-fallen");
    // Most of the fallen grains show sand colours; the share moves a little with where the grains
    // come to rest (0.69 to 0.75 has been seen), so the bar stands below that.
    EXPECT_GT(player.shownShare(fallenPicture, fallen, sandy), 0.65) << "the sand is drawn where it lies now";
    EXPECT_LT(player.shownShare(fallenPicture, painted, sandy), 0.3) << "and no longer where it was painted";

    // Water, a short stroke in the middle of the top: it spreads sideways once it lands.
    pickElement(session, "liquids", "Water");
    if (::testing::Test::HasFatalFailure()) return;
    player.strokeAlongRow(width * 0.45f, width * 0.55f, top, 8);
    session.frames(1);
    const Cells poured = cellsOf("Water");
    EXPECT_GT(poured.size(), 10u) << "water along the stroke";
    const Picture waterPicture = session.screenshot("water-painted");
    EXPECT_GT(player.shownShare(waterPicture, poured, watery), 0.6) << "the water shows water colours";
    session.seconds(3.0f);
    const Cells spread = cellsOf("Water");
    EXPECT_GT(spread.width(), poured.width() + 4) << "the water spread sideways";
    EXPECT_LT(spread.meanY(), poured.meanY() - 5.0) << "and fell";
    const Picture spreadPicture = session.screenshot("water-spread");
    EXPECT_GT(player.shownShare(spreadPicture, spread, watery), 0.5) << "the water is drawn where it flowed";

    // Saved under a title typed into the name dialog.
    CellMap frozen;
    const auto saveStart = std::chrono::steady_clock::now();
    saveUnderANewTitle(session, kWorldTitle, "world-name", &frozen);
    if (::testing::Test::HasFatalFailure()) return;
    EXPECT_NE(dynamic_cast<SavingPopup*>(topPopup()), nullptr) << "the saving notice shows while the world is saved";
    ASSERT_TRUE(session.waitUntil(saveOver, kSaveFrames)) << "the save did not end";
    std::printf("[PlayTest] saving the world through its dialogs: %.0f ms\n",
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - saveStart).count());
    EXPECT_FALSE(currentMode()->isModifiedSinceSave()) << "the world counts as saved";
    EXPECT_EQ(currentMode()->getBoard()->worldTitle, kWorldTitle);
    expectSavedFiles(saved.worlds, kWorldTitle);
    EXPECT_EQ(countByElement(frozen).count("Sand"), 1u) << "the saved board holds the sand";
    writeCells(saved.cellsFile, frozen);
    std::printf("[PlayTest] saved: %s\n", describe(countByElement(frozen)).c_str());
    // The dialogs fade out.
    session.frames(30);
    const Picture savedPicture = session.screenshot("saved");
    EXPECT_GT(player.shownShare(savedPicture, cellsOf("Sand"), sandy), 0.7) << "the world goes on after the save";

    leaveToTheMenu(session);
    if (::testing::Test::HasFatalFailure()) return;
    session.frames(30);
    const Picture back = session.screenshot("back-to-menu");
    EXPECT_GT(back.distinctColours(), 40) << "the menu is drawn again";
    EXPECT_EQ(currentMode(), nullptr) << "the editor's world is gone with the editor";

    quitFromTheMenu(session);
}

// The step picture "NN-<step>.png" of a folder (empty when there is none).
std::string pictureOfStep(const std::string& folder, const std::string& step)
{
    std::error_code ignored;
    for (const auto& entry : stdfs::directory_iterator(folder, ignored)) {
        const std::string name = entry.path().filename().string();
        if (name.size() == step.size() + 7 && name.compare(3, step.size(), step) == 0 && name[2] == '-')
            return entry.path().string();
    }
    return {};
}

// The second script, a new start on the same storage: the world is in the list of the player's
// worlds with its title and picture, and opening it shows the board as it was saved.
void reopenTheSavedWorld(PlaySession& session, const SavedWorld& saved, const std::string& pictures)
{
    Player player(session);
    reachMainMenu(session);
    if (::testing::Test::HasFatalFailure()) return;
    session.frames(30);
    LoadWorld* list = openWorldList(session);
    ASSERT_NE(list, nullptr);
    session.frames(90); // the dim behind a popup fades in over a second and a half
    const Picture listPicture = session.screenshot("world-list");
    cocos2d::Node* tile = tileOf(list, kWorldTitle);
    ASSERT_NE(tile, nullptr) << "the saved world is not in the list";
    cocos2d::Node* thumbnail = tile->getChildByName("WorldThumbnail");
    ASSERT_NE(thumbnail, nullptr);
    EXPECT_FALSE(thumbnail->getChildren().empty()) << "the tile shows the world's picture";
    // The picture (half of 240 x 160) shows the sand and the water that were saved.
    const Vec2 centre = session.windowPointOf(thumbnail, Vec2::ZERO);
    const int sand = listPicture.count(int(centre.x) - 60, int(centre.y) - 40, 120, 80, sandy);
    const int water = listPicture.count(int(centre.x) - 60, int(centre.y) - 40, 120, 80, watery);
    EXPECT_GT(sand, 30) << "sand in the tile's picture";
    EXPECT_GT(water, 5) << "water in the tile's picture";

    const CellMap expected = readCells(saved.cellsFile);
    ASSERT_FALSE(expected.empty()) << "the first run left no board to compare with";
    const auto openStart = std::chrono::steady_clock::now();
    ASSERT_TRUE(session.clickNode(tile));
    ASSERT_TRUE(session.waitUntil([] { return grid() != nullptr; }, 60)) << "the world did not open";
    std::printf("[PlayTest] opening the saved world: %.0f ms\n",
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - openStart).count());
    ASSERT_EQ(currentMode()->getModeId(), GameMode::CREATE) << "one's own world opens for editing";
    const CellMap opened = boardCells();
    EXPECT_EQ(countByElement(opened), countByElement(expected))
        << "particles by element as saved: " << describe(countByElement(expected));
    EXPECT_GT(sameShare(expected, opened), 0.97) << "the particles where they were saved";
    EXPECT_EQ(currentMode()->getBoard()->worldTitle, kWorldTitle);

    ASSERT_TRUE(session.waitUntil([] { return Gameplay::getCurrent() != nullptr; }, 240))
        << "the world did not open in the gameplay scene";
    session.frames(30);
    closePopups(session);
    ASSERT_EQ(topPopup(), nullptr);
    const Picture reopened = session.screenshot("reopened");
    EXPECT_GT(player.shownShare(reopened, cellsOf("Sand"), sandy), 0.7) << "the sand is drawn where it lies";
    const Picture before = Picture::load(pictureOfStep(pictures, "saved"));
    ASSERT_FALSE(before.empty()) << "no picture of the saved world";
    const double difference = reopened.difference(before);
    std::printf("[PlayTest] reopened against saved picture: mean difference %.2f per channel\n", difference);
    EXPECT_LT(difference, 6.0) << "the reopened world looks as it did when saved";

    leaveToTheMenu(session);
    if (::testing::Test::HasFatalFailure()) return;
    session.frames(30);
    quitFromTheMenu(session);
}

// While it lives, no file of this process can grow past a few bytes, as on a full disk (the
// limit binds root too); writes past it fail instead of ending the process.
class FullDisk {
public:
    FullDisk()
    {
        ::getrlimit(RLIMIT_FSIZE, &before);
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit full = before;
        full.rlim_cur = 16;
        ::setrlimit(RLIMIT_FSIZE, &full);
    }
    ~FullDisk()
    {
        ::setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, previousHandler);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    rlimit before{};
    void (*previousHandler)(int) = nullptr;
};

// Worlds the failure script finds in storage: one whose record is damaged, one whose map is
// damaged, and a folder where the map of the world it tries to save must go.
const char* const kTornTitle = "Torn";
const char* const kBlockedTitle = "Blocked Lake";
const char* const kSafeTitle = "Dry Land";

// The failure script: the damaged worlds are left out of the list or refused when opened, a
// save that cannot be written shows its failure and leaves the world unsaved, the next save
// under another title works, and a save over it on a full disk leaves its copy as it was.
void damagedWorldsAndAFailedSave(PlaySession& session, const std::string& worlds)
{
    Player player(session);
    reachMainMenu(session);
    if (::testing::Test::HasFatalFailure()) return;
    session.frames(30);
    {
        testsupport::LogCapture log;
        LoadWorld* list = openWorldList(session);
        ASSERT_NE(list, nullptr);
        session.screenshot("damaged-world-list");
        EXPECT_EQ(shownTitles(list), std::vector<std::string>{kTornTitle})
            << "the world with the damaged record is left out, the other listed; log:\n"
            << log.raw();
        EXPECT_TRUE(log.contains("[LoadWorld] ")) << "a log line names the damaged record";
        log.clear();
        ASSERT_TRUE(session.clickNode(tileOf(list, kTornTitle)));
        session.frames(60);
        EXPECT_TRUE(log.contains("[WorldsGallery::loadWorldInEditMode] Failed to load world"))
            << "the damaged map is refused with a log line";
        EXPECT_EQ(currentMode(), nullptr) << "no game starts on a damaged map";
        BasePopup* notice = topPopup();
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->getLoadedLayout(), "ConfirmationPopup") << "the player is told the world would not open";
        session.screenshot("damaged-world-refused");
        ASSERT_TRUE(session.clickNode(notice->getControl("center/MainPanel/ButtonOK")));
        session.frames(40);
        EXPECT_EQ(dynamic_cast<LoadWorld*>(topPopup()), list) << "the list stays";
    }
    // Back out of the list and the dialog to the menu.
    for (int i = 0; i < 3 && topPopup() != nullptr; ++i) {
        session.key(cocos2d::EventKeyboard::KeyCode::KEY_ESCAPE);
        session.frames(40);
    }
    ASSERT_EQ(topPopup(), nullptr) << "Back did not close the list";
    ASSERT_NE(runningMenu(), nullptr);

    createWorldFromTheMenu(session);
    if (::testing::Test::HasFatalFailure()) return;
    pickElement(session, "powders", "Sand");
    if (::testing::Test::HasFatalFailure()) return;
    const float width = float(grid()->getWidth());
    player.strokeAlongRow(width * 0.2f, width * 0.8f, player.visibleTopRow() - 8.0f, 12);
    session.frames(30);
    ASSERT_TRUE(currentMode()->isModifiedSinceSave());

    {
        testsupport::LogCapture log;
        saveUnderANewTitle(session, kBlockedTitle, "", nullptr);
        if (::testing::Test::HasFatalFailure()) return;
        ASSERT_TRUE(session.waitUntil([] { return dynamic_cast<SavingFailedScreen*>(topPopup()) != nullptr; }, 300))
            << "the player is not told that the save failed";
        session.frames(20);
        session.screenshot("save-failed");
        EXPECT_TRUE(log.contains("[fs::writeFile] Error")) << "the failed write is logged";
    }
    EXPECT_TRUE(currentMode()->isModifiedSinceSave()) << "the world still counts as unsaved";
    EXPECT_EQ(currentMode()->getBoard()->worldTitle, "") << "the world keeps no title it was not saved under";
    EXPECT_FALSE(stdfs::exists(worlds + kBlockedTitle + ".meta")) << "no record of a world that was not saved";
    closePopups(session);
    ASSERT_EQ(topPopup(), nullptr) << "the failure notice did not close";

    // Under another title the save goes through.
    saveUnderANewTitle(session, kSafeTitle, "", nullptr);
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(session.waitUntil(saveOver, kSaveFrames)) << "the second save did not end";
    EXPECT_FALSE(currentMode()->isModifiedSinceSave());
    expectSavedFiles(worlds, kSafeTitle);
    // The dialogs fade out.
    session.frames(30);
    session.screenshot("saved-after-failure");

    // The disk is full when the world is saved over its earlier copy: the copy stays as it was.
    pickElement(session, "liquids", "Water");
    if (::testing::Test::HasFatalFailure()) return;
    player.strokeAlongRow(width * 0.4f, width * 0.6f, player.visibleTopRow() - 8.0f, 6);
    session.frames(10);
    ASSERT_TRUE(currentMode()->isModifiedSinceSave());
    const std::string map = worlds + kSafeTitle + ".map";
    const std::string meta = worlds + kSafeTitle + ".meta";
    const std::string mapBefore = testsupport::TempStorage::readAll(map);
    const std::string metaBefore = testsupport::TempStorage::readAll(meta);
    ASSERT_TRUE(session.clickNode(Gameplay::getCurrent()->getControl("top/TopBar/World")));
    ASSERT_TRUE(session.waitUntil([] { return dynamic_cast<InfoScreen*>(topPopup()) != nullptr; }, 60));
    session.frames(20);
    {
        // (The log lines stay in memory: a log written to a file could not grow either.)
        testsupport::LogCapture log;
        {
            FullDisk full;
            // The world opened from its own file is saved over it without a question.
            ASSERT_TRUE(session.clickNode(topPopup()->getControl("center/MainPanel/ButtonSave")));
            bool asked = false;
            ASSERT_TRUE(session.waitUntil(
                [&asked] {
                    asked = asked || dynamic_cast<OverwritePopup*>(topPopup()) != nullptr;
                    return asked || dynamic_cast<SavingFailedScreen*>(topPopup()) != nullptr;
                },
                300))
                << "the player is not told that the save failed";
            EXPECT_FALSE(asked) << "saving the world over its own file asks \"Overwrite?\"";
            if (asked) return;
        }
        EXPECT_TRUE(log.contains("[fs::writeFile] Error")) << "the failed write is logged";
    }
    session.frames(20);
    session.screenshot("overwrite-failed");
    EXPECT_TRUE(currentMode()->isModifiedSinceSave()) << "the world still counts as unsaved";
    EXPECT_EQ(testsupport::TempStorage::readAll(map), mapBefore) << "the saved map is as it was";
    EXPECT_EQ(testsupport::TempStorage::readAll(meta), metaBefore) << "the saved record is as it was";
    closePopups(session);
    ASSERT_EQ(topPopup(), nullptr) << "the failure notice did not close";

    // The world is still unsaved: leaving asks, and Don't save leaves its copy as it was.
    leaveWithoutSaving(session);
    if (::testing::Test::HasFatalFailure()) return;
    EXPECT_EQ(testsupport::TempStorage::readAll(map), mapBefore);
    session.frames(30);
    quitFromTheMenu(session);
}

// ---------------------------------------------------------------- storage that cannot be written

// What an earlier run left in the player's folder: a profile save of level 2 with some mana.
constexpr uint32_t kSavedMana = 4321;
constexpr int32_t kSavedLevel = 2;
const char* const kSavedProfile = "saves/profile3.sav";

std::string savedProfileBytes()
{
    return qz::tools::strings::compress(R"({"_revision": 3, "mana": 4321, "level": 2})");
}

// How a run's storage is made unwritable.
enum class Unwritable { ReadOnly, Full };

// In the run's own process: the storage base `base` becomes read-only (a read-only bind of it)
// or a tmpfs so small that it is full, in a mount namespace of the run's own, so that nothing
// outside the run sees it. False, with the reason, where this machine does not allow it. A
// full tmpfs is made with the earlier run's save in it.
bool makeUnwritable(Unwritable how, const std::string& base, const std::string& userFolder, std::string& reason)
{
    if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        reason = std::string("no mount namespace of its own here: ") + std::strerror(errno);
        return false;
    }
    if (how == Unwritable::ReadOnly) {
        if (::mount(base.c_str(), base.c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0 ||
            ::mount(nullptr, base.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
            reason = std::string("no read-only bind here: ") + std::strerror(errno);
            return false;
        }
    } else {
        if (::mount("tmpfs", base.c_str(), "tmpfs", 0, "size=256k,mode=0755") != 0) {
            reason = std::string("no tmpfs can be mounted here: ") + std::strerror(errno);
            return false;
        }
        stdfs::create_directories(base + "/" + userFolder + "/saves");
        testsupport::TempStorage::writeAll(base + "/" + userFolder + "/" + kSavedProfile, savedProfileBytes());
        // Filled up to the last byte.
        std::FILE* filler = std::fopen((base + "/filler").c_str(), "wb");
        const std::string block(4096, 'x');
        while (filler != nullptr && std::fwrite(block.data(), 1, block.size(), filler) == block.size()) {
        }
        if (filler != nullptr) std::fclose(filler);
        while ((filler = std::fopen((base + "/filler-tail").c_str(), "ab")) != nullptr) {
            const bool wrote = std::fputc('x', filler) != EOF;
            if (std::fclose(filler) != 0 || !wrote) break;
        }
    }
    const std::string probe = base + "/" + userFolder + "/probe";
    std::FILE* file = std::fopen(probe.c_str(), "wb");
    const bool written = file != nullptr && std::fwrite("probe-probe", 1, 11, file) == 11 && std::fflush(file) == 0;
    if (file != nullptr) std::fclose(file);
    if (written) {
        std::remove(probe.c_str());
        reason = "the storage folder can still be written";
        return false;
    }
    return true;
}

// The run on storage it cannot write: the main menu comes as always, the player is told once
// that nothing will be saved, the earlier run's profile is there, and Quit ends the program
// with exit code 0 although nothing could be written back.
void startWithoutStorage(PlaySession& session)
{
    reachMainMenu(session);
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(session.waitUntil([] { return dynamic_cast<AlertOk*>(topPopup()) != nullptr; }, 120))
        << "the player is not told that nothing will be saved";
    BasePopup* notice = topPopup();
    auto* info = dynamic_cast<cocos2d::ui::Text*>(notice->getControl("center/MainPanel/LabelInfo"));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getString(), Localization::getInstance().get("Generic/StorageNotWritable"));
    EXPECT_NE(info->getString().find("nothing you do in this session will be saved"), std::string::npos);
    session.frames(90); // the dim fades in
    session.screenshot("cannot-save-notice");
    const std::shared_ptr<Profile> profile = ProfileManager::currentProfile();
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->getLevel(), kSavedLevel) << "the earlier run's profile is played";
    EXPECT_GE(profile->getMana(), kSavedMana) << "its mana, and what the start grants";

    ASSERT_TRUE(session.clickNode(notice->getControl("center/MainPanel/ButtonOK")));
    session.frames(60);
    EXPECT_EQ(dynamic_cast<AlertOk*>(topPopup()), nullptr) << "told once";
    closePopups(session);
    ASSERT_NE(runningMenu(), nullptr);
    session.screenshot("menu-without-storage");
    quitFromTheMenu(session);
}

// The button held, the stroke half done, when the window closes.
void closeMidStroke(PlaySession& session, const std::string& config)
{
    Player player(session);
    reachMainMenu(session);
    if (::testing::Test::HasFatalFailure()) return;
    createWorldFromTheMenu(session);
    if (::testing::Test::HasFatalFailure()) return;
    pickElement(session, "powders", "Sand");
    if (::testing::Test::HasFatalFailure()) return;
    const float width = float(grid()->getWidth());
    const float top = player.visibleTopRow() - 8.0f;

    // Half a stroke, the button still down.
    std::vector<Vec2> path;
    for (int i = 0; i <= 10; ++i) path.push_back(player.cell(width * (0.2f + 0.03f * float(i)), top));
    session.drag(0, path, false);
    EXPECT_TRUE(currentMode()->getTool()->isStrokeActive()) << "the stroke is still being drawn";
    session.screenshot("stroke-held");
    // The configuration written at start-up goes, so that what the end writes shows.
    std::error_code ignored;
    stdfs::remove(config + "config_game.json", ignored);
    stdfs::remove(config + "config_rendering_user.json", ignored);
    session.closeWindow();
}

// White glyph pixels of a text's box in a picture.
int glyphPixels(PlaySession& session, const Picture& picture, cocos2d::Node* text)
{
    const Vec2 low = session.windowPointOf(text, Vec2::ZERO);
    const Vec2 high = session.windowPointOf(text, Vec2(text->getContentSize().width, text->getContentSize().height));
    const int x = int(std::min(low.x, high.x)), y = int(std::min(low.y, high.y));
    const int w = int(std::fabs(high.x - low.x)) + 1, h = int(std::fabs(high.y - low.y)) + 1;
    return picture.count(x, y, w, h, [](const Pixel& p) { return p.r > 200 && p.g > 200 && p.b > 200; });
}

std::string shownText(cocos2d::Node* root, const char* path)
{
    auto* text = dynamic_cast<cocos2d::ui::Text*>(root->getChildByName(path));
    return text != nullptr ? text->getString() : std::string();
}

// The language script: the settings' language list, Japanese; the menu comes back in Japanese,
// and so do the settings.
void chooseJapaneseInTheSettings(PlaySession& session)
{
    reachMainMenu(session);
    if (::testing::Test::HasFatalFailure()) return;
    session.frames(30);
    testsupport::LogCapture log;
    MainMenu* english = runningMenu();
    cocos2d::Node* playCaption = english->getControl("center/ButtonPlay/Text");
    ASSERT_NE(playCaption, nullptr);
    EXPECT_EQ(dynamic_cast<cocos2d::ui::Text*>(playCaption)->getString(), "Play");
    const Picture before = session.screenshot("menu-english");

    ASSERT_TRUE(session.clickNode(english->getControl("bottom_right/ButtonExit"))) << "no settings button";
    ASSERT_TRUE(session.waitUntil([] { return dynamic_cast<SettingsScreen*>(topPopup()) != nullptr; }, 60))
        << "the settings did not open";
    session.frames(90); // the dim fades in
    session.screenshot("settings-english");
    ASSERT_TRUE(session.clickNode(topPopup()->getControl("center/MainPanel/ButtonLanguages")));
    ASSERT_TRUE(session.waitUntil([] { return dynamic_cast<SettingsLanguageScreen*>(topPopup()) != nullptr; }, 60))
        << "the language list did not open";
    session.frames(60);
    const Picture list = session.screenshot("language-list");
    cocos2d::Node* japanese = topPopup()->getControl("center/MainPanel/Marco/BtnLngJp");
    ASSERT_NE(japanese, nullptr);
    ASSERT_TRUE(japanese->isVisible()) << "Japanese can be picked";
    EXPECT_GT(glyphPixels(session, list, japanese->getChildByName("Text")), 20) << "the button's name is drawn";

    ASSERT_TRUE(session.clickNode(japanese));
    ASSERT_TRUE(session.waitUntil([english] { return runningMenu() != nullptr && runningMenu() != english; }, 120))
        << "choosing Japanese did not build the menu again";
    session.frames(60);
    EXPECT_EQ(Localization::getInstance().getCurrentLanguage(), "ja");
    EXPECT_EQ(topPopup(), nullptr) << "the settings went with the old menu";
    const Picture after = session.screenshot("menu-japanese");
    MainMenu* menu = runningMenu();
    for (const auto& [button, words] : {std::pair<const char*, const char*>{"center/ButtonCreate", "つくる"},
                                        {"center/ButtonPlay", "あそぶ"},
                                        {"center/ButtonWorlds", "ワールド"}}) {
        cocos2d::Node* node = menu->getControl(button);
        ASSERT_NE(node, nullptr) << button;
        EXPECT_EQ(shownText(node, "Text"), words) << button;
        EXPECT_GT(glyphPixels(session, after, node->getChildByName("Text")), 40) << button << "'s caption is drawn";
    }
    // The caption's pixels are another text's than in English.
    cocos2d::Node* caption = menu->getControl("center/ButtonPlay/Text");
    const Vec2 at = session.windowPointOf(caption, Vec2::ZERO);
    int changed = 0;
    for (int y = 0; y < int(caption->getContentSize().height); ++y)
        for (int x = 0; x < int(caption->getContentSize().width); ++x)
            if (before.at(int(at.x) + x, int(at.y) - y) != after.at(int(at.x) + x, int(at.y) - y)) ++changed;
    EXPECT_GT(changed, 40) << "the caption reads differently";

    // The settings in Japanese too.
    ASSERT_TRUE(session.clickNode(menu->getControl("bottom_right/ButtonExit")));
    ASSERT_TRUE(session.waitUntil([] { return dynamic_cast<SettingsScreen*>(topPopup()) != nullptr; }, 60));
    session.frames(90);
    const Picture settings = session.screenshot("settings-japanese");
    cocos2d::Node* title = topPopup()->getControl("center/MainPanel/LabelTitle");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(dynamic_cast<cocos2d::ui::Text*>(title)->getString(), "設定");
    EXPECT_GT(glyphPixels(session, settings, title), 40) << "the title is drawn";
    EXPECT_FALSE(log.contains("no font has a glyph")) << log.raw();
    EXPECT_FALSE(log.contains("no font for Chinese and Japanese")) << log.raw();
    closePopups(session);
    ASSERT_EQ(topPopup(), nullptr);
    quitFromTheMenu(session);
}

// A new start on the same storage: the menu and the new-world dialog come up in Japanese.
void startAgainInJapanese(PlaySession& session)
{
    reachMainMenu(session);
    if (::testing::Test::HasFatalFailure()) return;
    session.frames(30);
    EXPECT_EQ(Localization::getInstance().getCurrentLanguage(), "ja") << "the choice is kept";
    const Picture menuPicture = session.screenshot("menu-next-start");
    cocos2d::Node* play = runningMenu()->getControl("center/ButtonPlay");
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(shownText(play, "Text"), "あそぶ");
    EXPECT_GT(glyphPixels(session, menuPicture, play->getChildByName("Text")), 40);
    ASSERT_TRUE(session.clickNode(runningMenu()->getControl("center/ButtonCreate")));
    ASSERT_TRUE(session.waitUntil([] { return topPopup() != nullptr; }, 60));
    session.frames(90);
    const Picture dialog = session.screenshot("create-dialog-japanese");
    cocos2d::Node* create = topPopup()->getControl("center/MainPanel/ButtonCreate");
    ASSERT_NE(create, nullptr);
    EXPECT_EQ(shownText(create, "Text"), "作成");
    EXPECT_GT(glyphPixels(session, dialog, create->getChildByName("Text")), 20);
    closePopups(session);
    for (int i = 0; i < 3 && topPopup() != nullptr; ++i) {
        session.key(cocos2d::EventKeyboard::KeyCode::KEY_ESCAPE);
        session.frames(40);
    }
    ASSERT_EQ(topPopup(), nullptr);
    quitFromTheMenu(session);
}

TEST(PlayTest, APlayerCreatesPaintsAndSavesAWorldAndFindsItAgainInTheNextRun)
{
    // The game's own resources: the repository is the bundle.
    const std::string repository = stdfs::current_path().string();
    testsupport::TempStorage storage("42");
    const std::string root = storage.storageBase();
    const std::string pictures = screenshotFolder(repository, "play-test");
    removeOldPictures(pictures);
    const SavedWorld saved{storage.storage() + "Worlds/", root + "/saved-cells.txt"};
    constexpr int kFirstRunPictures = 12;

    const RunResult run = playtest::runInOwnProcess([&]() -> int {
        stdfs::current_path(repository);
        PlaySession session(root, pictures);
        if (!startGame(session)) return playtest::kCannotDraw;
        createPaintSaveAndQuit(session, saved);
        return session.finish();
    });
    if (cannotDraw(run)) GTEST_SKIP() << "no off-screen GL context on this machine";
    expectCleanEnd(run, "the play run");
    expectStepPictures(pictures, kFirstRunPictures);
    // What the run left in the player's folder.
    const std::string config = storage.storage() + "GameResources/Config/";
    EXPECT_GT(stdfs::file_size(config + "config_game.json"), 0u);
    expectSavedFiles(saved.worlds, kWorldTitle);
    if (HasFailure()) return;

    // A new start of the program on the same folder.
    const RunResult again = playtest::runInOwnProcess([&]() -> int {
        stdfs::current_path(repository);
        PlaySession session(root, pictures, kFirstRunPictures + 1);
        if (!startGame(session)) return playtest::kCannotDraw;
        reopenTheSavedWorld(session, saved, pictures);
        return session.finish();
    });
    expectCleanEnd(again, "the run that reopens the world");
    expectStepPictures(pictures, kFirstRunPictures + 3);
}

TEST(PlayTest, DamagedWorldsAndAFailedSaveLoseNothing)
{
    const std::string repository = stdfs::current_path().string();
    testsupport::TempStorage storage("42");
    const std::string root = storage.storageBase();
    const std::string pictures = screenshotFolder(repository, "play-test/damaged");
    removeOldPictures(pictures);
    const std::string worlds = storage.storage() + "Worlds/";
    stdfs::create_directories(worlds);
    // A record cut off in the middle; a whole record whose map is not a world; a folder where the
    // map of a world saved under kBlockedTitle would go (with something in it).
    const std::map<std::string, std::string> planted = {
        {"Broken.meta", R"({"title": "Broken", "blob": "Broken.m)"},
        {std::string(kTornTitle) + ".meta",
         R"({"id": "", "version": "1.0.0", "title": "Torn", "description": "", "blob": "Torn.map", "image": "Torn.png", "tags": []})"},
        {std::string(kTornTitle) + ".map", std::string("\x78\x9c not a world at all", 22)},
    };
    for (const auto& [name, content] : planted) std::ofstream(worlds + name, std::ios::binary) << content;
    stdfs::create_directories(worlds + kBlockedTitle + ".map");
    std::ofstream(worlds + kBlockedTitle + ".map/keep.txt") << "the player's own file";

    const RunResult run = playtest::runInOwnProcess([&]() -> int {
        stdfs::current_path(repository);
        PlaySession session(root, pictures);
        if (!startGame(session)) return playtest::kCannotDraw;
        damagedWorldsAndAFailedSave(session, worlds);
        return session.finish();
    });
    if (cannotDraw(run)) GTEST_SKIP() << "no off-screen GL context on this machine";
    expectCleanEnd(run, "the run with damaged worlds");
    expectStepPictures(pictures, 7);
    // Nothing that was there is lost or changed.
    for (const auto& [name, content] : planted)
        EXPECT_EQ(testsupport::TempStorage::readAll(worlds + name), content) << name << " was changed";
    EXPECT_EQ(testsupport::TempStorage::readAll(worlds + kBlockedTitle + ".map/keep.txt"), "the player's own file");
    expectSavedFiles(worlds, kSafeTitle);
}

// Exit code of a run whose storage could not be made unwritable on this machine; the reason
// is in the file the run writes next to its storage.
constexpr int kCannotMakeUnwritable = 92;

void runWithoutStorage(Unwritable how, const char* pictureFolder)
{
    const std::string repository = stdfs::current_path().string();
    testsupport::TempStorage storage("42");
    const std::string root = storage.storageBase();
    const std::string pictures = screenshotFolder(repository, pictureFolder);
    removeOldPictures(pictures);
    if (how == Unwritable::ReadOnly) storage.writeStorageFile(kSavedProfile, savedProfileBytes());
    const std::string reasonFile = storage.root() + "/reason.txt";
    std::vector<std::string> before;
    for (const auto& entry : stdfs::recursive_directory_iterator(root)) before.push_back(entry.path().string());
    // Permissions bind everyone but root: a player who is not root gets a folder whose write
    // bits are gone; root gets a read-only bind.
    const bool byPermissions = how == Unwritable::ReadOnly && ::geteuid() != 0;
    auto setWritable = [&root](bool writable) {
        const auto bits = stdfs::perms::owner_write | stdfs::perms::group_write | stdfs::perms::others_write;
        const auto option = writable ? stdfs::perm_options::add : stdfs::perm_options::remove;
        std::error_code ignored;
        for (const auto& entry : stdfs::recursive_directory_iterator(root, ignored))
            stdfs::permissions(entry.path(), bits, option, ignored);
        stdfs::permissions(root, bits, option, ignored);
    };
    if (byPermissions) setWritable(false);

    const RunResult run = playtest::runInOwnProcess([&]() -> int {
        stdfs::current_path(repository);
        std::string reason;
        if (!byPermissions) {
            if (!makeUnwritable(how, root, "42", reason)) {
                testsupport::TempStorage::writeAll(reasonFile, reason);
                return kCannotMakeUnwritable;
            }
        }
        PlaySession session(root, pictures);
        if (!startGame(session)) return playtest::kCannotDraw;
        startWithoutStorage(session);
        return session.finish();
    });
    if (byPermissions) setWritable(true);
    if (run.exited && run.exitCode == kCannotMakeUnwritable) {
        GTEST_SKIP() << testsupport::TempStorage::readAll(reasonFile);
    }
    if (cannotDraw(run)) GTEST_SKIP() << "no off-screen GL context on this machine";
    expectCleanEnd(run, "the run without storage");
    expectStepPictures(pictures, 3);
    if (how == Unwritable::ReadOnly) {
        std::vector<std::string> after;
        for (const auto& entry : stdfs::recursive_directory_iterator(root)) after.push_back(entry.path().string());
        EXPECT_EQ(after, before) << "nothing was written";
        EXPECT_EQ(testsupport::TempStorage::readAll(storage.storage() + kSavedProfile), savedProfileBytes());
    }
}

// Read-only storage (a read-only bind, or, for a player who is not root, a folder without
// write permission): the game starts and plays from its own files.
TEST(PlayTest, OnReadOnlyStorageTheGameStartsAndSaysOnceThatNothingWillBeSaved)
{
    runWithoutStorage(Unwritable::ReadOnly, "play-test/read-only");
}

// A full disk at start: a tmpfs of 256 KB filled up (where the machine lets a test mount one).
TEST(PlayTest, OnAFullDiskTheGameStartsAndSaysOnceThatNothingWillBeSaved)
{
    runWithoutStorage(Unwritable::Full, "play-test/full-disk");
}

TEST(PlayTest, ClosingTheWindowInTheMiddleOfAStrokeEndsWithExitCodeZero)
{
    const std::string repository = stdfs::current_path().string();
    testsupport::TempStorage storage("42");
    const std::string root = storage.storageBase();
    const std::string pictures = screenshotFolder(repository, "play-test/failures");
    removeOldPictures(pictures);
    const std::string config = storage.storage() + "GameResources/Config/";

    const RunResult run = playtest::runInOwnProcess([&]() -> int {
        stdfs::current_path(repository);
        PlaySession session(root, pictures);
        if (!startGame(session)) return playtest::kCannotDraw;
        closeMidStroke(session, config);
        return session.finish();
    });
    if (cannotDraw(run)) GTEST_SKIP() << "no off-screen GL context on this machine";
    expectCleanEnd(run, "the run closed mid-stroke");
    expectStepPictures(pictures, 3);
    for (const char* file : {"config_game.json", "config_rendering_user.json"}) {
        ASSERT_TRUE(stdfs::exists(config + file)) << file << " was not written back";
        bool failed = false;
        std::unique_ptr<qz::tools::JSONNode> parsed(
            qz::tools::JSONNode::parse(testsupport::TempStorage::readAll(config + file), &failed));
        EXPECT_TRUE(!failed && parsed != nullptr) << file << " is not whole";
    }
}

TEST(PlayTest, JapaneseChosenInTheSettingsShowsOnTheMenuAndOnTheNextStart)
{
    const std::string repository = stdfs::current_path().string();
    testsupport::TempStorage storage("42");
    const std::string root = storage.storageBase();
    const std::string pictures = screenshotFolder(repository, "play-test/japanese");
    removeOldPictures(pictures);
    constexpr int kFirstRunPictures = 6;

    const RunResult run = playtest::runInOwnProcess([&]() -> int {
        stdfs::current_path(repository);
        PlaySession session(root, pictures);
        if (!startGame(session)) return playtest::kCannotDraw;
        chooseJapaneseInTheSettings(session);
        return session.finish();
    });
    if (cannotDraw(run)) GTEST_SKIP() << "no off-screen GL context on this machine";
    expectCleanEnd(run, "the run that chooses Japanese");
    expectStepPictures(pictures, kFirstRunPictures);
    if (HasFailure()) return;

    const RunResult again = playtest::runInOwnProcess([&]() -> int {
        stdfs::current_path(repository);
        PlaySession session(root, pictures, kFirstRunPictures + 1);
        if (!startGame(session)) return playtest::kCannotDraw;
        startAgainInJapanese(session);
        return session.finish();
    });
    expectCleanEnd(again, "the next start in Japanese");
    expectStepPictures(pictures, kFirstRunPictures + 3);
}

// ---------------------------------------------------------------- the first-run tutorial

// The picture's pixels in a window rectangle that pass a test, as a share.
double shareOf(const Picture& picture, int x, int y, int w, int h, const std::function<bool(const Pixel&)>& test)
{
    return double(picture.count(x, y, w, h, test)) / double(std::max(1, w * h));
}

bool darkened(const Pixel& p)
{
    return p.r + p.g + p.b < 200;
}

// A new profile with the game's own configuration: the tutorial's first step speaks over the
// dimmed menu, its Create step is then highlighted and opens the tutorial's world in the
// editor, where the M key shows and hides the mini-map in the corner of the world's view.
void meetTheTutorialAndTheMiniMap(PlaySession& session)
{
    reachMainMenu(session);
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(session.waitUntil([] { return dynamic_cast<DialogScreen*>(topPopup()) != nullptr; }, 120))
        << "a new profile sees no tutorial";
    session.frames(90); // the dim fades in
    auto* dialog = dynamic_cast<DialogScreen*>(topPopup());
    EXPECT_EQ(dialog->getText(), Localization::getInstance().get("FTUE/Menu_Welcome"));
    EXPECT_EQ(dialog->getCharacterName(), "GodPeaceful");
    const Picture first = session.screenshot("tutorial-first-step");
    const int w = first.getWidth(), h = first.getHeight();
    EXPECT_GT(shareOf(first, 0, 0, w, h / 2, darkened), 0.8) << "the menu lies dimmed under the dialog";
    EXPECT_GT(first.distinctColours(), 20) << "the speaker and the speech box are drawn";
    auto* playButton = runningMenu()->getControl<cocos2d::ui::Widget>("center/ButtonPlay");
    ASSERT_NE(playButton, nullptr);
    EXPECT_FALSE(playButton->isTouchEnabled()) << "only the step's button works";

    // Read: the dialog goes and the Create button is shown through a hole in the dim.
    session.click(Vec2(576.0f, 324.0f));
    ASSERT_TRUE(session.waitUntil([] { return topPopup() == nullptr; }, 120)) << "the dialog stayed";
    session.frames(30);
    EXPECT_NE(runningMenu()->getPostSprite(), nullptr) << "the Create button is highlighted";
    const Picture highlighted = session.screenshot("tutorial-create-highlighted");
    cocos2d::Node* create = runningMenu()->getControl("center/ButtonCreate");
    EXPECT_TRUE(greenButton(highlighted.at(session.windowPointOf(create, Vec2(20, 60)))))
        << "the step's button shows through";
    EXPECT_FALSE(orangeButton(highlighted.at(session.windowPointOf(playButton, Vec2(20, 60)))))
        << "the others stay dimmed";

    // Create: the tutorial's world in the editor.
    ASSERT_TRUE(session.clickNode(create));
    ASSERT_TRUE(session.waitUntil([] { return Gameplay::getCurrent() != nullptr && currentMode() != nullptr; }, 240))
        << "Create did not open the tutorial's world";
    session.frames(30);
    closePopups(session);
    ASSERT_EQ(currentMode()->getModeId(), GameMode::CREATE);
    EXPECT_EQ(currentMode()->getBoard()->getWorldModel().getPreset(), "OnCreate");
    EXPECT_EQ(grid()->getWidth(), 80u) << "the tutorial's own world, not an empty one";
    session.frames(10);
    const Picture without = session.screenshot("tutorial-world");
    NavigationMap* map = currentMode()->getNavigationMap();
    ASSERT_NE(map, nullptr);
    EXPECT_FALSE(map->isEnabled()) << "the mini-map starts hidden";

    // M shows the mini-map where the mode places it: the top right of the world's view.
    session.key(cocos2d::EventKeyboard::KeyCode::KEY_M);
    session.frames(2);
    ASSERT_TRUE(map->isEnabled()) << "M shows the mini-map";
    const Picture with = session.screenshot("mini-map");
    const float frameHeight = session.view()->getFrameSize().height;
    const int boxW = int(map->areaWidth / 4), boxH = int(map->areaHeight / 4);
    const int left = int(map->centerX) - boxW / 2, top = int(frameHeight - map->centerY) - boxH / 2;
    int changed = 0;
    for (int y = top; y < top + boxH; ++y)
        for (int x = left; x < left + boxW; ++x) {
            const Pixel a = without.at(x, y), b = with.at(x, y);
            if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 40) ++changed;
        }
    EXPECT_GT(changed, boxW * boxH / 2) << "the mini-map is drawn at its place";
    EXPECT_LT(with.difference(without), 20.0) << "the rest of the view stays as it was";
    session.key(cocos2d::EventKeyboard::KeyCode::KEY_M);
    session.frames(2);
    EXPECT_FALSE(map->isEnabled()) << "M again hides it";
}

TEST(PlayTest, ANewProfileMeetsTheTutorialAndTheEditorShowsItsMiniMap)
{
    const std::string repository = stdfs::current_path().string();
    testsupport::TempStorage storage("42");
    const std::string root = storage.storageBase();
    const std::string pictures = screenshotFolder(repository, "play-test/tutorial");
    removeOldPictures(pictures);

    const RunResult run = playtest::runInOwnProcess([&]() -> int {
        stdfs::current_path(repository);
        PlaySession session(root, pictures);
        session.firstRunTutorial = true;
        if (!startGame(session)) return playtest::kCannotDraw;
        meetTheTutorialAndTheMiniMap(session);
        return session.closeWindow();
    });
    if (cannotDraw(run)) GTEST_SKIP() << "no off-screen GL context on this machine";
    expectCleanEnd(run, "the tutorial run");
    expectStepPictures(pictures, 5);
}

} // namespace
