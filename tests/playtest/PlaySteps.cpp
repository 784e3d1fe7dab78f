/*
 * Gives play-test scripts the steps and probes they share, from reading pixel colours and board
 * cells to whole journeys such as creating a world, saving it, making an account or rating a
 * world. A step looks at the game's singletons (running scene, popup stack, game mode), acts
 * through the session's window input, and then runs frames until the game shows the result. Larger
 * steps are built from smaller ones, so each expects the screen that the one before it left on
 * top. Steps report through googletest: a fatal check ends the step it stands in, and the caller
 * has to ask HasFatalFailure before going on. The steps built on Pace act with a player's timing,
 * while the others act as soon as the awaited state is there.
 */
#include "PlaySteps.h"

#include "PlayerPace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "CampaignLevels.h"
#include "PlayerPace.h"
#include "app/Game.h"
#include "foundation/Localization.h"
#include "gui/AlertOk.h"
#include "ui/UIText.h"
#include "components/control/Component_Controllable.h"
#include "components/vehicles/Component_Vehicle.h"
#include "components/workers/Component_Lemming.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "foundation/StringHash.h"
#include "gui/BasePopup.h"
#include "online/api/Api.h"
#include "gui/BaseScene.h"
#include "gui/campaign/CampaignLevelDetail.h"
#include "gui/campaign/CampaignMap.h"
#include "gui/campaign/PlayModeScreen.h"
#include "gui/dialogs/ExitScreen.h"
#include "gui/editor/CreateWorld.h"
#include "gui/editor/ElementScreen.h"
#include "gui/editor/InfoScreen.h"
#include "gui/editor/LoadWorld.h"
#include "gui/editor/SaveDialogs.h"
#include "gui/editor/SaveWorldCoordinator.h"
#include "gui/editor/WorldNameScreen.h"
#include "gui/gameplay/arcade/ArcadeScreen.h"
#include "gui/gameplay/arcade/ControllersScreen.h"
#include "gui/gameplay/scene/Gameplay.h"
#include "gui/menu/MainMenu.h"
#include "gui/online/GalleryPopups.h"
#include "gui/online/WorldDetailScreen.h"
#include "gui/online/WorldsGallery.h"
#include "gui/widgets/KRVScrollView.h"
#include "gui/widgets/VideoNode.h"
#include "modes/GameMode.h"
#include "modes/tools/GameBoardTool.h"
#include "online/OnlineManager.h"
#include "pictures/DataTexture.h"
#include "render/KRVCamera.h"
#include "story/StoryCampaign.h"
#include "story/StoryLevel.h"
#include "story/StoryManager.h"
#include "support/ServiceClient.h"
#include "support/ServiceProcess.h"
#include "support/TempStorage.h"
#include "ui/UILayout.h"
#include "world/GameBoard.h"
#include "world/Particle.h"
#include "world/ParticleGrid.h"

namespace playtest {

namespace stdfs = std::filesystem;
using cocos2d::Vec2;

// ---------------------------------------------------------------- what a player sees

bool sandy(const Pixel& p)
{
    // The margins over blue do the sorting, not the brightness alone: (200, 170, 100) passes with
    // 100 and 70 to spare, while a light grey such as (200, 200, 200) fails because its red does
    // not exceed its blue by more than 40.
    return p.r > 150 && p.g > 120 && p.r > p.b + 40 && p.g > p.b + 25;
}

bool watery(const Pixel& p)
{
    // Green is not looked at, so cyan counts as water too: (60, 180, 200) passes since 200 is
    // above 120 and above 60 + 40. White fails, having as much red as blue.
    return p.b > 120 && p.b > p.r + 40;
}

bool greenButton(const Pixel& p)
{
    // Green has to lead both other channels by more than 40: (90, 180, 60) passes, while a yellow
    // such as (200, 200, 40) fails on red.
    return p.g > 120 && p.g > p.r + 40 && p.g > p.b + 40;
}

bool orangeButton(const Pixel& p)
{
    // The channels must fall in steps of more than 40 from red to green to blue. (240, 150, 40)
    // passes; the yellow (240, 220, 40) fails, as 240 is not above 260.
    return p.r > 180 && p.g > 90 && p.r > p.g + 40 && p.g > p.b + 40;
}

bool blueButton(const Pixel& p)
{
    // Stricter than watery, because green is held down as well: (40, 120, 220) passes, while the
    // cyan (60, 200, 220) fails here, 220 not being above 240, though watery accepts it.
    return p.b > 160 && p.b > p.r + 60 && p.b > p.g + 40;
}

// ---------------------------------------------------------------- the game's state

BaseScene* currentScene()
{
    return BaseScene::getCurrent();
}

// Gives null without a scene. Many waits pass the result straight to dynamic_cast, which turns a
// null into a null, so they can ask for a popup class without testing for a popup first.
BasePopup* topPopup()
{
    BaseScene* scene = currentScene();
    return scene != nullptr ? scene->getPopupStack().getTop() : nullptr;
}

// Null while a scene transition runs, since the director's running scene is then the transition,
// and also until the menu reports that it has been entered. Waiting for a non-null result
// therefore waits for a menu that can take a click.
MainMenu* runningMenu()
{
    auto* menu = dynamic_cast<MainMenu*>(cocos2d::Director::getInstance()->getRunningScene());
    return menu != nullptr && menu->isEntered() ? menu : nullptr;
}

GameMode* currentMode()
{
    return Game::getInstance()->getGameMode();
}

// Null until there is a mode and that mode has a board. The cell readers turn this into an empty
// result, whereas steps that dereference it directly must run after a world has opened.
ParticleGrid* grid()
{
    GameMode* mode = currentMode();
    return mode != nullptr && mode->getBoard() != nullptr ? mode->getBoard()->getGrid() : nullptr;
}

// The average row of the cells: rows 2, 4 and 9 give 5. An empty set gives 0, the same as cells
// lying in row 0, so callers that must tell the two apart need to look at the size.
double Cells::meanY() const
{
    double sum = 0.0;
    for (const auto& cell : at) sum += cell.second;
    return at.empty() ? 0.0 : sum / double(at.size());
}

// The span from the leftmost to the rightmost column, with gaps counted in: cells in columns 10
// and 14 alone give 14 - 10 + 1 = 5. The cells may be in any order.
uint32_t Cells::width() const
{
    if (at.empty()) return 0;
    uint32_t low = at.front().first, high = low;
    for (const auto& cell : at) {
        low = std::min(low, cell.first);
        high = std::max(high, cell.first);
    }
    return high - low + 1;
}

// Takes the rows from fromRow up to but not including toRow, cut off at the board's height, so a
// large toRow means up to the top. Cells come row by row and left to right, an order that lets
// shownShare spread its samples by stepping through the list.
Cells cellsOf(const char* element, uint32_t fromRow, uint32_t toRow)
{
    Cells cells;
    ParticleGrid* cellGrid = grid();
    if (cellGrid == nullptr) return cells;
    const StringHash type(element);
    for (uint32_t y = fromRow; y < std::min(toRow, cellGrid->getHeight()); ++y)
        for (uint32_t x = 0; x < cellGrid->getWidth(); ++x) {
            const Particle* particle = cellGrid->getParticle(x, y);
            if (particle != nullptr && particle->getType() == type) cells.at.emplace_back(x, y);
        }
    return cells;
}

// Maps each occupied cell to the text of its element's name. Cells without a particle get no
// entry, so the size of the map is the number of particles on the board.
CellMap boardCells()
{
    CellMap cells;
    ParticleGrid* cellGrid = grid();
    if (cellGrid == nullptr) return cells;
    for (uint32_t y = 0; y < cellGrid->getHeight(); ++y)
        for (uint32_t x = 0; x < cellGrid->getWidth(); ++x)
            if (const Particle* particle = cellGrid->getParticle(x, y)) cells[{x, y}] = particle->getType().text();
    return cells;
}

std::map<std::string, size_t> countByElement(const CellMap& cells)
{
    std::map<std::string, size_t> counts;
    for (const auto& cell : cells) ++counts[cell.second];
    return counts;
}

// One line per cell, as in "12 40 Sand". readCells splits on white space, so the two must change
// together, and an element name has to be a single word.
void writeCells(const std::string& path, const CellMap& cells)
{
    std::ofstream out(path);
    for (const auto& cell : cells) out << cell.first.first << ' ' << cell.first.second << ' ' << cell.second << '\n';
}

// Reading stops at the first triple that does not parse or at the end of the file. A file that
// cannot be opened gives an empty map rather than an error.
CellMap readCells(const std::string& path)
{
    CellMap cells;
    std::ifstream in(path);
    uint32_t x = 0, y = 0;
    std::string element;
    while (in >> x >> y >> element) cells[{x, y}] = element;
    return cells;
}

// The comparison goes one way: it asks how many expected cells show the same element, and cells
// found only in the shown map do not lower the result. With 4 expected cells, 3 of them matching
// and 10 extra ones shown, the share is 0.75. An empty expectation counts as fully met, which also
// keeps the division from having a zero below it.
double sameShare(const CellMap& expected, const CellMap& shown)
{
    if (expected.empty()) return 1.0;
    size_t same = 0;
    for (const auto& cell : expected) {
        const auto found = shown.find(cell.first);
        if (found != shown.end() && found->second == cell.second) ++same;
    }
    return double(same) / double(expected.size());
}

std::string describe(const std::map<std::string, size_t>& counts)
{
    std::ostringstream text;
    for (const auto& [element, count] : counts) text << element << ": " << count << "  ";
    return text.str();
}

// ---------------------------------------------------------------- steps a player takes

Vec2 Player::cell(float x, float y) const
{
    // The camera's screen coordinates count up from the bottom, while window input and pictures
    // count down from the top, hence the flip: in a frame 648 high, a screen y of 600 becomes 48.
    // The arguments are board units and may be fractions; adding 0.5 to a cell's column and row
    // aims at its middle.
    const Vec2 screen = currentMode()->getCamera()->worldToScreen(Vec2(x, y));
    return Vec2(screen.x, session.view()->getFrameSize().height - screen.y);
}

// Samples the cells rather than reading them all: 1000 cells give a step of 5 and 200 looks, while
// anything below 400 cells gives a step of 1 and is read in full. A cell outside the window is
// judged by the nearest edge pixel, as Picture::at clamps, so the cells should be in view.
double Player::shownShare(const Picture& picture, const Cells& cells, bool (*test)(const Pixel&)) const
{
    if (cells.size() == 0) return 0.0;
    const size_t step = std::max<size_t>(1, cells.size() / 200);
    int shown = 0, looked = 0;
    for (size_t i = 0; i < cells.size(); i += step, ++looked) {
        const auto& at = cells.at[i];
        if (test(picture.at(cell(float(at.first) + 0.5f, float(at.second) + 0.5f)))) ++shown;
    }
    return double(shown) / double(looked);
}

// Converts the highest pixel row still inside the viewport, hence the minus one, into a board row.
// The result is capped at the board's last row, so that a stroke placed relative to it stays on
// the board when the camera shows space above.
float Player::visibleTopRow() const
{
    KRVCamera* camera = currentMode()->getCamera();
    const KRVCamera::Viewport& viewport = camera->getViewport();
    const float top = camera->screenToWorld(Vec2(viewport.x, viewport.y + viewport.height - 1.0f)).y;
    return std::min(top, float(grid()->getHeight()) - 1.0f);
}

// Drags through moves + 1 evenly spaced points, both ends included: from 10 to 20 in 4 moves gives
// 10, 12.5, 15, 17.5 and 20. The number of moves is the divisor, so it must be at least 1. What
// gets painted is up to the tool picked beforehand.
void Player::strokeAlongRow(float fromX, float toX, float y, int moves)
{
    std::vector<Vec2> path;
    for (int i = 0; i <= moves; ++i) path.push_back(cell(fromX + (toX - fromX) * float(i) / float(moves), y));
    Pace pace(session);
    pace.drag(path);
}

std::string screenshotFolder(const std::string& repository, const char* script)
{
    return repository + "/build/screenshots/" + script;
}

// Looks for a file starting with each step's two-digit number, for example "07-", whatever name
// follows. The error code keeps a missing folder from throwing: the listing is then empty, and
// every step is reported as having no picture.
void expectStepPictures(const std::string& folder, int steps)
{
    for (int step = 1; step <= steps; ++step) {
        char prefix[8];
        std::snprintf(prefix, sizeof(prefix), "%02d-", step);
        bool found = false;
        std::error_code ignored;
        for (const auto& entry : stdfs::directory_iterator(folder, ignored))
            if (entry.path().filename().string().rfind(prefix, 0) == 0) found = true;
        EXPECT_TRUE(found) << "no picture of step " << step << " in " << folder;
    }
}

// Clears what an earlier run left, since expectStepPictures would otherwise accept an old picture
// for a step that took none. Files of other names stay.
void removeOldPictures(const std::string& folder)
{
    std::error_code ignored;
    for (const auto& entry : stdfs::directory_iterator(folder, ignored)) {
        const std::string name = entry.path().filename().string();
        // The length test comes first because it guards the indexing and the subtraction after it.
        // "01-.png" has 7 characters, so more than 7 asks for at least one character of a step
        // name. The casts are needed as isdigit is undefined for negative char values.
        if (entry.is_regular_file() && name.size() > 7 && std::isdigit(static_cast<unsigned char>(name[0])) &&
            std::isdigit(static_cast<unsigned char>(name[1])) && name[2] == '-' &&
            name.compare(name.size() - 4, 4, ".png") == 0)
            stdfs::remove(entry.path(), ignored);
    }
}

bool startGame(PlaySession& session)
{
    if (!session.start()) {
        std::printf("[PlayTest] %s\n", session.failure().c_str());
        return false;
    }
    return true;
}

// Waits in two stages. 600 frames are 10 seconds of game time, but frames may run faster than real
// time while loading goes on at the machine's own speed, so a second stage tries one frame at a
// time with a short sleep for up to 60 real seconds.
bool waitForFirstMenu(PlaySession& session)
{
    const auto menuRuns = [] { return runningMenu() != nullptr; };
    if (session.waitUntil(menuRuns, 600)) return true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        if (session.waitUntil(menuRuns, 1)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return menuRuns();
}

// Expects the first menu of a run, the one with the intro. The number of frames spent here varies
// with the machine, so the step ends by aligning to the tick pattern; input sent before that point
// would not fall on the same tick in each run.
void waitForTheIntroPicture(PlaySession& session)
{
    ASSERT_TRUE(waitForFirstMenu(session)) << "the main menu never came";
    std::printf("[PlayTest] start to main menu: %.0f ms, %d frames\n", session.elapsedMs(), session.frameCount());
    MainMenu* menu = runningMenu();
    VideoNode* intro = menu->getIntroVideo();
    ASSERT_NE(intro, nullptr) << "the first menu of a run plays the intro";
    waitForTheClipPicture(session, *intro);
    // How many frames that took depends on the machine: the rest of the run does not.
    session.alignToTicks();
}

// Polls the middle texel of the clip's texture until it is no longer opaque black. The sleep gives
// the decoding real time to get on, which running frames alone would not. After 10 seconds it
// returns without a failure, leaving it to the caller to check what is shown; a clip that is black
// in the middle waits that long too.
void waitForTheClipPicture(PlaySession& session, const VideoNode& clip)
{
    const DataTexture* picture = clip.getFrameTexture();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (picture->at(picture->getWidth() / 2, picture->getHeight() / 2) == DataTexture::rgba(0, 0, 0, 255) &&
           std::chrono::steady_clock::now() < deadline) {
        session.frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void reachMainMenu(PlaySession& session)
{
    waitForTheIntroPicture(session);
    // A fatal check in a called step returns from that step only. Without this test the script
    // would go on clicking in a menu that never came; the same guard follows such calls in the
    // other steps.
    if (::testing::Test::HasFatalFailure()) return;
    session.frames(1);
    const Picture shown = session.screenshot("intro");
    EXPECT_NE(shown.at(576, 324), (Pixel{0, 0, 0})) << "the intro shows its clip";
    // A click skips it.
    session.click(Vec2(576.0f, 324.0f));
    ASSERT_TRUE(session.waitUntil([] { return runningMenu() && !runningMenu()->getIntroVideo(); }, 60))
        << "the intro did not end at a click";
}

// Does nothing unless the controls help is the top popup, so it can follow any step that may or
// may not bring it up. The 40 frames let it close before the next input.
void closeTheHelp(PlaySession& session)
{
    if (dynamic_cast<ControllersScreen*>(topPopup()) == nullptr) return;
    session.clickNode(topPopup()->getControl("center/ButtonClose"));
    session.frames(40);
}

bool controlling(Entity* entity)
{
    const Component_Controllable* controllable = Component_Controllable::get(entity);
    return controllable != nullptr && controllable->isControlling();
}

// Clicks OK, or Close where there is no OK, and falls back to Escape when the button is missing or
// hidden, which clickNode reports as false. It stops after four popups so that one which keeps
// coming back cannot hang the run; callers that need a clear screen check topPopup afterwards.
void closePopups(PlaySession& session)
{
    for (int i = 0; i < 4 && topPopup() != nullptr; ++i) {
        BasePopup* popup = topPopup();
        cocos2d::Node* ok = popup->getControl("center/MainPanel/ButtonOK");
        if (ok == nullptr) ok = popup->getControl("center/MainPanel/ButtonClose");
        if (!session.clickNode(ok)) session.key(cocos2d::EventKeyboard::KeyCode::KEY_ESCAPE);
        session.frames(30);
    }
}

// Starts from the running menu and ends in the editor with no popup open, having kept the dialog's
// default choice. The size checks at the end are not fatal, so a script still plays on when only
// the board's size differs.
void createWorldFromTheMenu(PlaySession& session)
{
    MainMenu* menu = runningMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(session.clickNode(menu->getControl("center/ButtonCreate"))) << "no Create button to click";
    session.frames(30);
    BasePopup* dialog = topPopup();
    ASSERT_NE(dialog, nullptr) << "Create opened nothing";
    ASSERT_EQ(dialog->getLoadedLayout(), "CreatePopUp") << "Create did not open the new-world dialog";
    session.frames(90); // the dim behind a popup fades in over a second and a half
    session.screenshot("create-dialog");
    ASSERT_TRUE(session.clickNode(dialog->getControl("center/MainPanel/ButtonCreate")))
        << "no Create button in the dialog";
    ASSERT_TRUE(session.waitUntil([] { return Gameplay::getCurrent() != nullptr; }, 240))
        << "Create did not lead to the gameplay scene";
    // The first visit's notices.
    session.frames(30);
    closePopups(session);
    ASSERT_EQ(topPopup(), nullptr) << "a popup stays over the editor";
    ASSERT_NE(currentMode(), nullptr);
    ASSERT_EQ(currentMode()->getModeId(), GameMode::CREATE);
    EXPECT_EQ(grid()->getWidth(), kNewWorldWidth);
    EXPECT_EQ(grid()->getHeight(), kNewWorldHeight);
}

// The paced counterpart for the preset whose card needs no swipe. It waits for the game mode as
// well as the scene, because cell positions and board readers go through the mode.
void createGamePresetWorld(PlaySession& session)
{
    Pace pace(session);
    pace.react();
    ASSERT_TRUE(pace.click(runningMenu()->getControl("center/ButtonCreate")));
    session.frames(60);
    BasePopup* dialog = topPopup();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(pace.click(dialog->getControl("center/Scroll/ButtonProfile1"))) << "no Game preset";
    session.frames(20);
    ASSERT_TRUE(pace.click(dialog->getControl("center/MainPanel/ButtonCreate")));
    ASSERT_TRUE(session.waitUntil([] { return Gameplay::getCurrent() != nullptr && currentMode() != nullptr; }, 240));
    session.frames(60);
}

void createPresetWorld(PlaySession& session, int index, const char* name)
{
    Pace pace(session);
    pace.react();
    ASSERT_TRUE(pace.click(runningMenu()->getControl("center/ButtonCreate")));
    session.frames(60);
    BasePopup* dialog = topPopup();
    ASSERT_NE(dialog, nullptr);
    // The row of presets is swiped along until the preset's card shows.
    auto* row = dynamic_cast<cocos2d::ui::ScrollView*>(dialog->getControl("center/Scroll"));
    cocos2d::Node* card = dialog->getControl("center/Scroll/ButtonProfile" + std::to_string(index));
    ASSERT_TRUE(swipeIntoView(session, pace, row, card)) << "the " << name << " preset is not swiped into view";
    pace.react();
    ASSERT_TRUE(pace.click(card)) << "no " << name << " preset";
    session.frames(20);
    // The choice is confirmed by name before Create is clicked. If the swipe left a neighbouring
    // card under the pointer, the step stops here instead of building a different world and
    // failing much later.
    auto* chooser = dynamic_cast<CreateWorld*>(dialog);
    ASSERT_TRUE(chooser != nullptr && chooser->getCurrent() != nullptr && chooser->getCurrent()->name == name)
        << "the click chose another preset than " << name;
    ASSERT_TRUE(pace.click(dialog->getControl("center/MainPanel/ButtonCreate")));
    ASSERT_TRUE(session.waitUntil([] { return Gameplay::getCurrent() != nullptr && currentMode() != nullptr; }, 240));
    session.frames(60);
    closeTheHelp(session);
}

// The fractions from and to are parts of the board's width. Three strokes at heights 3, 5 and 7
// are laid, and the result is the first free row above the highest wood: with wood up to row 8 it
// is 9. A result of 0 means a step failed, since a finished floor gives at least 1.
float freeWorldWithAWoodenFloor(PlaySession& session, float from, float to)
{
    Player player(session);
    reachMainMenu(session);
    if (::testing::Test::HasFatalFailure()) return 0.0f;
    createWorldFromTheMenu(session);
    if (::testing::Test::HasFatalFailure()) return 0.0f;
    const float width = float(grid()->getWidth());
    pickElement(session, "solids", "Wood");
    if (::testing::Test::HasFatalFailure()) return 0.0f;
    for (int row = 0; row < 3; ++row) {
        player.strokeAlongRow(width * from, width * to, 3.0f + float(row) * 2.0f, 10);
        session.frames(2);
    }
    uint32_t top = 0;
    for (const auto& cell : cellsOf("Wood").at) top = std::max(top, cell.second);
    return float(top) + 1.0f;
}

// Holds the button still on the entity's centre for 45 frames, which is 0.75 seconds, then allows
// half a second for control to pass over. The pointer must not move in between, and the entity has
// to be in view, as its position is worked out once before the press.
void takeOverByLongTouch(PlaySession& session, Entity* entity)
{
    ASSERT_NE(entity, nullptr);
    Player player(session);
    session.moveTo(player.cell(entity->getCenterX(), entity->getCenterY()));
    session.buttonDown(0);
    session.frames(45);
    session.buttonUp(0);
    ASSERT_TRUE(session.waitUntil([entity] { return controlling(entity); }, 30))
        << "the long touch did not take it over";
    session.frames(30);
    closeTheHelp(session);
}

void pickElement(PlaySession& session, const char* category, const char* element, const char* picture)
{
    Pace pace(session);
    pickElementAtPace(session, pace, category, element, picture);
}

// Goes from the top bar's World button through the world popup and the title dialog to OK. The
// world must not have a title yet, or Save would not ask for one. The save itself may still be
// running on return; saveOver tells when it is done.
void saveUnderANewTitle(PlaySession& session, const std::string& title, const char* picture, CellMap* frozen)
{
    Gameplay* gameplay = Gameplay::getCurrent();
    ASSERT_NE(gameplay, nullptr);
    ASSERT_TRUE(session.clickNode(gameplay->getControl("top/TopBar/World"))) << "no World button";
    ASSERT_TRUE(session.waitUntil([] { return dynamic_cast<InfoScreen*>(topPopup()) != nullptr; }, 60))
        << "the World button opened no world popup";
    session.frames(20);
    // The board is copied with the world popup open, just before Save is clicked, so the caller
    // can compare it with what was written.
    if (frozen != nullptr) *frozen = boardCells();
    ASSERT_TRUE(session.clickNode(topPopup()->getControl("center/MainPanel/ButtonSave"))) << "no Save button";
    ASSERT_TRUE(session.waitUntil([] { return dynamic_cast<WorldNameScreen*>(topPopup()) != nullptr; }, 60))
        << "Save asked no title for a world without one";
    session.frames(20);
    session.typeText(title);
    auto* dialog = dynamic_cast<WorldNameScreen*>(topPopup());
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->getTextField(), nullptr);
    EXPECT_EQ(dialog->getTextField()->getString(), title) << "the field shows the title as typed";
    session.frames(1);
    // An empty name means no picture is wanted; the pointer itself must not be null.
    if (*picture != '\0') session.screenshot(picture);
    ASSERT_TRUE(session.clickNode(dialog->getControl("center/MainPanel/ButtonOK"))) << "no OK button";
    declineAccountInvitation(session);
}

// The invitation is optional: when it is not on top after 5 frames the step returns quietly, so it
// can follow any save.
void declineAccountInvitation(PlaySession& session)
{
    session.frames(5);
    BasePopup* top = topPopup();
    if (top == nullptr || top->getLoadedLayout() != "CreateAccount2") return;
    session.frames(20);
    ASSERT_TRUE(session.clickNode(top->getControl("center/MainPanel/ButtonGuest"))) << "no guest button";
    session.frames(5);
}

// An idle coordinator alone is not enough, since a notice may still cover the board. The condition
// also holds before a save has begun, so it is to be awaited after one was asked for.
bool saveOver()
{
    return SaveWorldCoordinator::getInstance()->getCurrentState() == SaveWorldCoordinator::IDLE &&
           topPopup() == nullptr;
}

// The folder and the title are joined as they are, so worlds has to end with a slash. Each file is
// tested for existence before its size is read, because file_size throws for a missing file.
void expectSavedFiles(const std::string& worlds, const std::string& title)
{
    for (const char* suffix : {".meta", ".map", ".png"}) {
        const std::string path = worlds + title + suffix;
        EXPECT_TRUE(stdfs::is_regular_file(path) && stdfs::file_size(path) > 0) << path << " was not written";
    }
}

// Returns a pointer, and googletest's fatal checks work only in functions returning void, so each
// failure is recorded with ADD_FAILURE and answered with null. Callers test the pointer rather
// than HasFatalFailure.
LoadWorld* openWorldList(PlaySession& session)
{
    MainMenu* menu = runningMenu();
    if (menu == nullptr || !session.clickNode(menu->getControl("center/ButtonCreate"))) {
        ADD_FAILURE() << "no Create button on the menu";
        return nullptr;
    }
    session.frames(30);
    BasePopup* dialog = topPopup();
    if (dialog == nullptr || !session.clickNode(dialog->getControl("top/Node/Tabs/ButtonWorld"))) {
        ADD_FAILURE() << "no tab of the player's worlds in the new-world dialog";
        return nullptr;
    }
    if (!session.waitUntil([] { return dynamic_cast<LoadWorld*>(topPopup()) != nullptr; }, 60)) {
        ADD_FAILURE() << "the tab opened no list of worlds";
        return nullptr;
    }
    session.frames(30);
    return dynamic_cast<LoadWorld*>(topPopup());
}

// Empty when the button or its label is missing, which lets the list functions below pass over
// tiles that are not worlds. The tile itself must not be null.
std::string titleOf(cocos2d::Node* tile)
{
    cocos2d::Node* button = tile->getChildByName("ButtonWorld");
    auto* label =
        button != nullptr ? dynamic_cast<cocos2d::ui::Text*>(button->getChildByName("LabelWorldName")) : nullptr;
    return label != nullptr ? label->getString() : std::string();
}

// Hands back the button inside the tile, the node to click, and not the tile. With two worlds of
// one title the first in the list is taken.
cocos2d::Node* tileOf(LoadWorld* list, const std::string& title)
{
    for (cocos2d::Node* tile : list->getTiles())
        if (titleOf(tile) == title) return tile->getChildByName("ButtonWorld");
    return nullptr;
}

std::vector<std::string> shownTitles(LoadWorld* list)
{
    std::vector<std::string> titles;
    for (cocos2d::Node* tile : list->getTiles())
        if (!titleOf(tile).empty()) titles.push_back(titleOf(tile));
    return titles;
}

// Fits places where Back opens the plain leave question; an edited world asks a different one. The
// condition says where Yes should lead and has 240 frames, 4 seconds of game time, to come true;
// the text serves the failure messages.
void backAndYes(PlaySession& session, const std::function<bool()>& after, const char* what)
{
    session.key(cocos2d::EventKeyboard::KeyCode::KEY_ESCAPE);
    ASSERT_TRUE(session.waitUntil([] { return dynamic_cast<ExitScreen*>(topPopup()) != nullptr; }, 60))
        << "Back did not ask whether to leave (" << what << ")";
    session.frames(30);
    ASSERT_TRUE(session.clickNode(topPopup()->getControl("center/MainPanel/ButtonYes")));
    ASSERT_TRUE(session.waitUntil(after, 240)) << "Yes did not lead on (" << what << ")";
}

void leaveToTheMenu(PlaySession& session)
{
    backAndYes(
        session, [] { return runningMenu() != nullptr; }, "from the editor to the menu");
}

// Leaves the question about unsaved changes open on purpose, so that the caller can picks its own
// answer. A world without changes does not ask it, and the step then fails.
void askToLeaveAnEditedWorld(PlaySession& session)
{
    // A world with changes asks once: Back opens the question about them at once.
    session.key(cocos2d::EventKeyboard::KeyCode::KEY_ESCAPE);
    ASSERT_TRUE(session.waitUntil([] { return dynamic_cast<UnsavedChangesPopup*>(topPopup()) != nullptr; }, 60))
        << "Back did not ask about the unsaved changes (on top: " << topPopupLayout() << ")";
    EXPECT_EQ(dynamic_cast<ExitScreen*>(topPopup()), nullptr);
    session.frames(60); // the dim fades in
}

void leaveWithoutSaving(PlaySession& session)
{
    askToLeaveAnEditedWorld(session);
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(session.clickNode(topPopup()->getControl("center/MainPanel/ButtonDiscard")));
    ASSERT_TRUE(session.waitUntil([] { return runningMenu() != nullptr; }, 240)) << "Don't save did not leave";
}

// For scripts that cannot know whether the world counts as changed, for instance because it went
// on moving by itself. It waits for either question and answers the one that came: Yes on the
// plain one, Don't save on the other.
void leaveDiscardingAnyChanges(PlaySession& session)
{
    session.key(cocos2d::EventKeyboard::KeyCode::KEY_ESCAPE);
    const auto unsaved = [] { return dynamic_cast<UnsavedChangesPopup*>(topPopup()) != nullptr; };
    ASSERT_TRUE(session.waitUntil([&] { return unsaved() || dynamic_cast<ExitScreen*>(topPopup()) != nullptr; }, 60))
        << "Back asked nothing (from the editor, changed or not)";
    if (!unsaved()) {
        session.frames(30);
        ASSERT_TRUE(session.clickNode(topPopup()->getControl("center/MainPanel/ButtonYes")));
        ASSERT_TRUE(session.waitUntil([] { return runningMenu() != nullptr; }, 240)) << "Yes did not leave";
        return;
    }
    session.frames(40);
    ASSERT_TRUE(session.clickNode(topPopup()->getControl("center/MainPanel/ButtonDiscard")));
    ASSERT_TRUE(session.waitUntil([] { return runningMenu() != nullptr; }, 240)) << "Don't save did not leave";
}

// The game ends its own loop here, so a script that finishes with this step needs the run end that
// leads to finish in playOnce, not CloseWindow.
void quitFromTheMenu(PlaySession& session)
{
    backAndYes(
        session, [] { return cocos2d::Director::getInstance()->hasEnded(); }, "quitting from the menu");
}

RunResult playOnce(const std::string& repository, const std::string& storage, const std::string& pictures,
                   const std::function<void(PlaySession&)>& script, RunEnd end, int firstStep)
{
    // Everything captured by reference stays alive, since the parent waits for the child. The
    // working directory is changed inside the child, so the test's own process keeps its folder,
    // and a session that cannot start becomes an exit code that cannotDraw recognises.
    return runInOwnProcess([&]() -> int {
        stdfs::current_path(repository);
        PlaySession session(storage, pictures, firstStep);
        if (!startGame(session)) return kCannotDraw;
        script(session);
        return end == RunEnd::CloseWindow ? session.closeWindow() : session.finish();
    });
}

// Lets a test be skipped on a machine without an off-screen GL context. When CI is set and not
// empty the same result also records a failure, so a skipped run does not pass unnoticed there;
// the return value stays true so that the caller still stops.
bool cannotDraw(const RunResult& result)
{
    const bool cannot = result.exited && result.exitCode == playtest::kCannotDraw;
    const char* ci = std::getenv("CI");
    if (cannot && ci != nullptr && *ci != '\0')
        ADD_FAILURE() << "no off-screen GL context, and under CI every play test runs";
    return cannot;
}

void expectCleanEnd(const RunResult& result, const char* what)
{
    EXPECT_TRUE(result.exited && result.exitCode == 0)
        << what << " ended with " << result
        << (result.exitCode == playtest::kChecksFailed ? " (its failed checks are printed above)" : "");
}

// The top bar's element button, the category's tab, then the card: the entity tool holds the
// card's entity and the picker closes.
void pickCard(PlaySession& session, const char* category, const char* card, const char* picture)
{
    Pace pace(session);
    cocos2d::Node* button = pickerCardAtPace(session, pace, category, card);
    // The card has to be found before the category is compared, as finding it is what opens the
    // picker and its tab.
    ASSERT_NE(button, nullptr) << "the picker shows no card of " << card << " in " << category;
    ASSERT_EQ(ElementScreen::s_selectedCategory, category);
    if (*picture != '\0') session.screenshot(picture);
    ASSERT_TRUE(pace.click(button)) << "the card of " << card << " is hidden";
    ASSERT_TRUE(session.waitUntil([] { return topPopup() == nullptr; }, 60)) << "the picker stayed open";
    ASSERT_EQ(currentMode()->getTool()->getKind(), GameBoardTool::EntityPlacing) << "the entity tool is on";
}

// A click on the board: the entity tool places the card's entity centred there. Where its box
// would overlap cells the tool refuses the place, as it does for a player, who then clicks a
// little higher: so does this step, from `y` up.
Entity* placeCardAt(PlaySession& session, const char* type, float x, float y)
{
    Player player(session);
    Pace pace(session);
    EntityManager* manager = currentMode()->getBoard()->getEntityManager();
    // Entities of this type may already be on the board, so success is measured as growth of the
    // count, not as finding one.
    const int before = manager->countOfType(StringHash(type));
    // The offsets count from y and do not add up: for y = 20 the clicks go to 20, 23, 26, 30 and
    // 36. The loop stops at the first click that places something, since another click would place
    // a second entity.
    for (float up : {0.0f, 3.0f, 6.0f, 10.0f, 16.0f}) {
        pace.clickAt(player.cell(x, y + up));
        session.frames(10);
        pace.react();
        if (manager->countOfType(StringHash(type)) > before) break;
    }
    const std::vector<Entity*> found = manager->getEntitiesByType(StringHash(type));
    EXPECT_EQ(int(found.size()), before + 1) << "no click placed a " << type;
    // The last entry is taken for the new entity, which rests on the manager listing entities of a
    // type in the order they were added. A change to that order would hand callers an older
    // entity.
    return int(found.size()) > before ? found.back() : nullptr;
}

// Also false when no campaign or level is current, so a loop running until the level ends does not
// stop early during loading.
bool campaignLevelEnded()
{
    StoryCampaign* campaign = StoryManager::getInstance().getCurrentCampaign();
    return campaign != nullptr && campaign->getCurrentLevel() != nullptr && campaign->getCurrentLevel()->isEnded();
}

void scrollCardIntoView(PlaySession& session, BasePopup* playScreen, cocos2d::Node* card)
{
    auto* gallery = dynamic_cast<cocos2d::ui::ScrollView*>(playScreen->getControl("center/Scroll"));
    if (gallery == nullptr) return;
    Pace pace(session);
    EXPECT_TRUE(swipeIntoView(session, pace, gallery, card)) << "the card is not swiped into view";
}

// The campaign and the stage are names of nodes: a child of the play menu's card and a child of
// the map. The label starts the names of the pictures, and the started condition is the caller's,
// because the gameplay scene can exist before the level is ready to play.
void openCampaignLevel(PlaySession& session, const char* campaign, const char* stage, const char* label,
                       const std::function<bool()>& started)
{
    session.frames(30);
    ASSERT_TRUE(session.clickNode(runningMenu()->getControl("center/ButtonPlay")));
    ASSERT_TRUE(session.waitUntil([] { return dynamic_cast<PlayModeScreen*>(topPopup()) != nullptr; }, 180));
    session.frames(60);
    auto* playMenu = dynamic_cast<PlayModeScreen*>(topPopup());
    cocos2d::Node* card = nullptr;
    for (cocos2d::Node* each : playMenu->getCards())
        if (each->getChildByName(campaign) != nullptr) card = each;
    ASSERT_NE(card, nullptr) << "the play menu shows the campaign " << campaign;
    scrollCardIntoView(session, playMenu, card);
    session.screenshot("play-menu");
    ASSERT_TRUE(session.clickNode(card->getChildByName(campaign))) << "the card of " << campaign << " is hidden";
    // A campaign not opened before shows its detail first: its free button claims it (a reward
    // notice may follow) and opens the map.
    bool detailShown = false;
    // Up to 30 rounds of 30 frames, 15 seconds of game time, because the number of popups between
    // the card and the map varies. Each round deals with whatever is on top: the campaign's detail
    // is claimed, other notices are closed, and an empty stack or the play menu still showing
    // means waiting another round.
    for (int round = 0; round < 30 && dynamic_cast<CampaignMap*>(topPopup()) == nullptr; ++round) {
        session.frames(30);
        BasePopup* top = topPopup();
        if (top == nullptr || dynamic_cast<PlayModeScreen*>(top) != nullptr || dynamic_cast<CampaignMap*>(top))
            continue;
        if (top->layoutName() == "CampaignDetail") {
            if (!detailShown) session.screenshot(std::string(label) + "-campaign-detail");
            detailShown = true;
            // clickNode refuses a missing or hidden button, so trying the three in turn presses
            // the first one that the detail really shows.
            for (const char* button : {"ButtonBuyMarket", "ButtonBuyMana", "ButtonBuyKarma"})
                if (session.clickNode(top->getControl(std::string("center/MainPanel/") + button))) break;
        } else {
            session.clickNode(top->getControl("center/MainPanel/ButtonClose"));
        }
    }
    ASSERT_NE(dynamic_cast<CampaignMap*>(topPopup()), nullptr)
        << "the map did not open; on top: " << (topPopup() != nullptr ? topPopup()->layoutName() : "nothing");
    session.frames(60);
    session.screenshot(std::string(label) + "-map");
    ASSERT_TRUE(session.clickNode(topPopup()->getControl(std::string("center/Map/") + stage)))
        << stage << " is not on the map";
    ASSERT_TRUE(session.waitUntil([] { return dynamic_cast<CampaignLevelDetail*>(topPopup()) != nullptr; }, 180));
    session.frames(30);
    ASSERT_TRUE(session.clickNode(topPopup()->getControl("center/MainPanel/ButtonPlay")));
    ASSERT_TRUE(session.waitUntil([&] { return Gameplay::getCurrent() != nullptr && started(); }, 600))
        << "the level of " << stage << " starts";
}

// Makes the account at the service first and writes the preferences only when both requests
// succeeded, so a false result leaves no half-made account in the storage. The game reads its
// preferences from that storage, so this belongs before the session's start.
bool writeAccountHolder(const testsupport::TempStorage& storage, const testsupport::ServiceProcess& service,
                        const std::string& nickname)
{
    // The account made on this installation as the game's first start and its account screens
    // make it.
    testsupport::ServiceClient client(service);
    const std::string email = nickname + "@example.org";
    if (!client.signUp() || !client
                                 .post("/createaccount", "{\"nickname\":" + testsupport::jsonText(nickname) +
                                                             ",\"email\":" + testsupport::jsonText(email) + "}")
                                 .ok())
        return false;
    // What the game keeps of it: the installation, the account and that it is one, the name.
    const std::pair<const char*, std::string> kept[] = {
        {qz::api::KEY_GAPPID, client.gappid}, {qz::api::KEY_DEVICEID, client.deviceid},
        {qz::api::KEY_KIVID, client.kivid},   {qz::api::KEY_ACCOUNT_CREATED, "true"},
        {qz::api::KEY_PLAYER_NICK, nickname}, {qz::api::KEY_PLAYER_EMAIL, email},
    };
    // The first entry brings the opening brace and later ones a comma, while the closing brace is
    // added on writing, giving {"a": "1", "b": "2"}. Every value passes through jsonText, so the
    // account flag is stored as the text "true" and not as a JSON boolean.
    std::string json;
    for (const auto& [key, value] : kept)
        json +=
            std::string(json.empty() ? "{" : ", ") + testsupport::jsonText(key) + ": " + testsupport::jsonText(value);
    storage.writeStorageFile("preferences.dat", json + "}");
    return true;
}

// ---------------------------------------------------------------- s10-rescue: a vehicle's route

void takeTheHero(PlaySession& session, Entity* hero)
{
    ASSERT_NE(hero, nullptr);
    ASSERT_TRUE(session.waitUntil([hero] { return controlling(hero); }, 60 * 4)) << "the level hands the hero over";
    // All four rounds are played even when nothing is on top, since a notice may arrive late. The
    // arcade screen is itself part of the popup stack and has to be passed over before the closing
    // branches, or closePopups would try to close the play controls.
    for (int i = 0; i < 4; ++i) {
        session.seconds(1.0f);
        BasePopup* popup = topPopup();
        if (popup == nullptr || dynamic_cast<ArcadeScreen*>(popup) != nullptr) continue;
        if (popup->layoutName() == "NotificationsPopupIntro")
            session.clickNode(popup->getControl("top/AniNotifyPopupIntro/NotificationPanel/ButtonDone"));
        else if (dynamic_cast<ControllersScreen*>(popup) != nullptr)
            closeTheHelp(session);
        else
            closePopups(session);
        session.frames(30);
    }
    ASSERT_NE(dynamic_cast<ArcadeScreen*>(topPopup()), nullptr)
        << "the arcade screen is not on top: " << (topPopup() != nullptr ? topPopup()->layoutName() : "nothing");
}

bool walkIntoTheVehicle(PlaySession& session, Component_Vehicle* seat, cocos2d::EventKeyboard::KeyCode toward,
                        int maxFrames)
{
    // The key is injected directly because it must stay down for as long as boarding takes, which
    // a fixed number of frames cannot express. It is released on a timeout as well, so that it
    // does not stay pressed for the steps that follow.
    session.view()->injectKey(toward, true);
    const bool boarded = session.waitUntil([seat] { return seat->hasDriver(); }, maxFrames);
    session.view()->injectKey(toward, false);
    session.frames(2);
    return boarded;
}

void holdRightOverTheRocks(PlaySession& session, Entity* body, const std::function<void()>& eachFrame,
                           const std::function<bool()>& ended)
{
    using Key = cocos2d::EventKeyboard::KeyCode;
    session.view()->injectKey(Key::KEY_D, true);
    float lastX = body->x;
    int still = 0;
    // Bounded at 2400 frames, 40 seconds of game time, with the end condition asked before each
    // frame. The caller learns which of the two ended the loop by asking its condition again.
    for (int frame = 0; frame < 60 * 40 && !ended(); ++frame) {
        session.frames(1);
        // Counts frames in a row without real progress to the right: moving from 50.0 to 50.005 or
        // backwards counts as still, and any step above 0.01 resets the count. On the 21st such
        // frame J is pressed while D stays down, and the count restarts so the press has time to
        // work.
        still = body->x > lastX + 0.01f ? 0 : still + 1;
        lastX = body->x;
        if (still > 20) {
            session.key(Key::KEY_J);
            still = 0;
        }
        if (eachFrame) eachFrame();
    }
    session.view()->injectKey(Key::KEY_D, false);
}

// ---------------------------------------------------------------- s10-reward

namespace {

// Pictures are optional for the steps that take this callback. Calling an empty std::function
// throws, so the test here lets scripts pass none. The subject may be null.
void take(const StepPicture& picture, const char* step, cocos2d::Node* subject)
{
    if (picture) picture(step, subject);
}

} // namespace

// An empty text stands for no popup, which makes it usable in comparisons and failure messages
// without a null check.
std::string topPopupLayout()
{
    BasePopup* top = topPopup();
    return top != nullptr ? top->getLoadedLayout() : std::string();
}

// Waits by layout name for the popup to be on top, with the long limit because it may depend on an
// answer from the service. The control is looked up after the player's reaction time, so the node
// belongs to the popup as it stands at the click.
void pressOnTop(PlaySession& session, Pace& pace, const char* layout, const char* control)
{
    ASSERT_TRUE(session.waitUntil([layout] { return topPopupLayout() == layout; }, kServiceFrames))
        << "no " << layout << " on top (" << topPopupLayout() << ")";
    // The popup slides in; the player acts once it has come and been seen.
    session.frames(5);
    pace.react();
    cocos2d::Node* node = topPopup()->getControl(control);
    ASSERT_NE(node, nullptr) << layout << " has no " << control;
    ASSERT_TRUE(pace.click(node)) << layout << " " << control;
    session.frames(5);
}

// Clicks the field first, since typed characters go to the focused field. The path is the one the
// mail, password and new-account popups have in common.
void typeIntoTop(PlaySession& session, Pace& pace, const char* layout, const std::string& text)
{
    pressOnTop(session, pace, layout, "center/MainPanel/ContainerTextField/TextField");
    if (::testing::Test::HasFatalFailure()) return;
    pace.react();
    pace.type(text);
    session.frames(5);
}

// Logging in goes on while the menu is already running, so the menu alone does not show that the
// service was reached. The waiting runs frames, and the game's online state is read afresh before
// each.
void reachTheMenuLoggedIn(PlaySession& session)
{
    reachMainMenu(session);
    if (::testing::Test::HasFatalFailure()) return;
    OnlineManager* online = OnlineManager::getInstance();
    ASSERT_TRUE(session.waitUntil([online] { return online->isLoggedIn(); }, kServiceFrames))
        << "the game never logged in (state " << online->getState() << ")";
}

// Goes from the settings through the account invitation to the choice of login methods. The button
// that opens the settings is the node named ButtonExit in the corner of the menu. It needs a
// player who is not logged in to an account, as only the invitation's Login button is followed.
void openTheLoginMethods(PlaySession& session, Pace& pace, const StepPicture& picture)
{
    pace.react();
    ASSERT_TRUE(pace.click(runningMenu()->getControl("bottom_right/ButtonExit"))) << "no settings button";
    ASSERT_TRUE(session.waitUntil([] { return topPopupLayout() == "SettingScreen"; }, 120)) << "no settings";
    session.frames(40);
    take(picture, "settings", nullptr);
    pressOnTop(session, pace, "SettingScreen", "center/MainPanel/ButtonLogin");
    if (::testing::Test::HasFatalFailure()) return;
    session.frames(30);
    take(picture, "invitation", nullptr);
    pressOnTop(session, pace, "CreateAccount2", "center/MainPanel/ButtonLogin");
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(session.waitUntil([] { return topPopupLayout() == "LoginMethodScreen"; }, 120))
        << "no login methods (" << topPopupLayout() << ")";
    session.frames(30);
    take(picture, "login-methods", nullptr);
}

// Returns right after OK without waiting for the service's answer; the next step, such as
// createTheAccount, begins by waiting for the password screen.
void logInWithTheAddress(PlaySession& session, Pace& pace, const std::string& address, const StepPicture& picture)
{
    pressOnTop(session, pace, "LoginMethodScreen", "center/MainPanel/ButtonSocial2");
    if (::testing::Test::HasFatalFailure()) return;
    typeIntoTop(session, pace, "MailScreen", address);
    if (::testing::Test::HasFatalFailure()) return;
    take(picture, "address", nullptr);
    pressOnTop(session, pace, "MailScreen", "center/MainPanel/ButtonOk");
}

void createTheAccount(PlaySession& session, Pace& pace, const MailedPassword& mail, const std::string& nickname,
                      const StepPicture& picture)
{
    // Every address is asked for its password; the hint tells a new player to ask for one.
    ASSERT_TRUE(session.waitUntil([] { return topPopupLayout() == "PasswordScreen"; }, kServiceFrames))
        << "no password screen (" << topPopupLayout() << ")";
    session.frames(30);
    take(picture, "password-asked", topPopup()->getControl("center/MainPanel/LabelInfo"));
    pressOnTop(session, pace, "PasswordScreen", "center/MainPanel/ButtonForgot");
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(session.waitUntil([] { return topPopupLayout() == "SentPasswordScreen"; }, kServiceFrames))
        << "no notice of a mailed password (" << topPopupLayout() << ")";
    session.frames(30);
    take(picture, "password-mailed", topPopup()->getControl("center/MainPanel/LabelInfo"));
    // The player reads their mail, then logs in with the password it gives.
    std::string password;
    // The mail source is asked before each frame and must return an empty text as long as nothing
    // has come. The password is kept from the very call that found it, so a source that hands out
    // each mail once works too.
    ASSERT_TRUE(session.waitUntil(
        [&] {
            password = mail();
            return !password.empty();
        },
        kServiceFrames))
        << "no mail came";
    pace.react();
    pressOnTop(session, pace, "SentPasswordScreen", "center/MainPanel/ButtonLogin");
    if (::testing::Test::HasFatalFailure()) return;
    typeIntoTop(session, pace, "PasswordScreen", password);
    if (::testing::Test::HasFatalFailure()) return;
    take(picture, "password-typed", nullptr);
    pressOnTop(session, pace, "PasswordScreen", "center/MainPanel/ButtonLogin");
    if (::testing::Test::HasFatalFailure()) return;
    // The first login made the account: its nickname comes next.
    typeIntoTop(session, pace, "NewAccountScreen", nickname);
    if (::testing::Test::HasFatalFailure()) return;
    take(picture, "nickname", nullptr);
    pressOnTop(session, pace, "NewAccountScreen", "center/MainPanel/ButtonCreate");
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(session.waitUntil([] { return topPopupLayout() == "RegisterMailSuccessfullScreen"; }, kServiceFrames))
        << "no account made (" << topPopupLayout() << ")";
    session.frames(30);
    take(picture, "account-made", nullptr);
}

WorldsGallery* galleryOnTop()
{
    return dynamic_cast<WorldsGallery*>(topPopup());
}

// Two waits, as the popup opens before its content: first the gallery is on top and entered, then
// its waiting sign is gone, which means the first page has been answered. A search sent earlier
// could be mixed up with that page.
void openTheGallery(PlaySession& session)
{
    ASSERT_TRUE(session.clickNode(runningMenu()->getControl("center/ButtonWorlds"))) << "no gallery button";
    ASSERT_TRUE(session.waitUntil([] { return galleryOnTop() != nullptr && galleryOnTop()->isEntered(); }, 120))
        << "the gallery did not open";
    ASSERT_TRUE(session.waitUntil([] { return !galleryOnTop()->isWaitingShown(); }, kServiceFrames))
        << "the gallery's first page never came";
}

// Null while no bound cell holds the item, as when its page has not been laid out yet, so callers
// can poll it in a wait. It returns the button inside the cell, ready to be clicked.
cocos2d::Node* galleryCell(WorldsGallery* gallery, int32_t index)
{
    if (gallery == nullptr || gallery->getGrid() == nullptr) return nullptr;
    for (const KRVScrollView::CellRecord& record : gallery->getGrid()->getCells())
        if (record.bound && record.item == index) return record.cell->getChildByName("ButtonWorld");
    return nullptr;
}

// Ends at the Enter key, with the results still to come; openTheOnlyResult does the waiting.
void searchTheGallery(PlaySession& session, const std::string& term)
{
    WorldsGallery* gallery = galleryOnTop();
    ASSERT_NE(gallery, nullptr) << "no gallery on top (" << topPopupLayout() << ")";
    ASSERT_TRUE(session.clickNode(gallery->getControl("top/Node/Container/Search/Container/TextField")));
    session.frames(2);
    session.typeText(term);
    session.key(cocos2d::EventKeyboard::KeyCode::KEY_ENTER);
}

void openTheOnlyResult(PlaySession& session, const std::string& title, const StepPicture& picture)
{
    // Asks for exactly one loaded world and for its cell, so a longer list from before the search
    // does not pass for the result. It is called anew at each use instead of keeping the node,
    // because the grid may rebuild its cells in the frames between.
    auto onlyResult = [] {
        WorldsGallery* gallery = galleryOnTop();
        return gallery != nullptr && gallery->getLoadedWorlds().size() == 1 ? galleryCell(gallery, 0) : nullptr;
    };
    ASSERT_TRUE(session.waitUntil([&] { return onlyResult() != nullptr; }, kServiceFrames))
        << "the search did not find the world alone";
    EXPECT_EQ(galleryOnTop()->getLoadedWorlds().begin()->second.getTitle(), title);
    session.frames(20);
    take(picture, "found", onlyResult()->getChildByName("LabelName"));
    ASSERT_TRUE(session.clickNode(onlyResult()));
    ASSERT_TRUE(session.waitUntil([] { return dynamic_cast<WorldDetailScreen*>(topPopup()) != nullptr; }, 120))
        << "no detail popup";
    session.frames(30);
}

void playFromTheDetail(PlaySession& session)
{
    ASSERT_TRUE(session.clickNode(topPopup()->getControl("center/MainPanel/ButtonPlay")));
    // The scene, its mode and the board appear separately, and the world may first have to be
    // fetched, hence the service limit and a test of all three before anything touches the board.
    ASSERT_TRUE(session.waitUntil(
        [] {
            return Gameplay::getCurrent() != nullptr && GameMode::getCurrent() != nullptr &&
                   GameMode::getCurrent()->getBoard() != nullptr;
        },
        kServiceFrames))
        << "the world did not open";
    session.frames(60);
    closeTheHelp(session);
    session.frames(10);
}

void rateFromTheDetail(PlaySession& session, int stars, const StepPicture& picture)
{
    ASSERT_TRUE(session.clickNode(topPopup()->getControl("center/MainPanel/ButtonRate")));
    ASSERT_TRUE(session.waitUntil([] { return dynamic_cast<RateScreen*>(topPopup()) != nullptr; }, 120))
        << "no rating popup";
    session.frames(30);
    // The nodes count from 0 and the stars from 1, so 4 stars click ButtonRate3. The number given
    // must be at least 1.
    const std::string star = "center/MainPanel/Marco/ButtonRate" + std::to_string(stars - 1);
    ASSERT_TRUE(session.clickNode(topPopup()->getControl(star))) << star;
    session.frames(5);
    take(picture, "stars", nullptr);
    EXPECT_EQ(dynamic_cast<RateScreen*>(topPopup())->getRating(), stars);
    ASSERT_TRUE(session.clickNode(topPopup()->getControl("center/MainPanel/ButtonOk")));
    // The service's answer is confirmed by a notice; its OK goes back to the detail, which
    // counts the rating.
    ASSERT_TRUE(session.waitUntil(
        [] {
            // The class alone would accept any notice, a refusal included, so the title is
            // compared with the localized text of a confirmed rating.
            return dynamic_cast<AlertOk*>(topPopup()) != nullptr &&
                   topPopup()->getControl<cocos2d::ui::Text>("center/MainPanel/LabelTitle") != nullptr &&
                   topPopup()->getControl<cocos2d::ui::Text>("center/MainPanel/LabelTitle")->getString() ==
                       Localization::getInstance().get("DetailWorldScreen/RatedTitle");
        },
        kServiceFrames))
        << "the rating was not confirmed (on top: " << topPopupLayout() << ")";
    session.frames(20);
    take(picture, "rated", topPopup()->getControl("center/MainPanel/LabelTitle"));
    ASSERT_TRUE(session.clickNode(topPopup()->getControl("center/MainPanel/ButtonOK")));
    ASSERT_TRUE(session.waitUntil([] { return dynamic_cast<WorldDetailScreen*>(topPopup()) != nullptr; }, 120));
    auto* ranked = topPopup()->getControl<cocos2d::ui::Text>("center/MainPanel/ContainerStats/LabelRanked");
    ASSERT_NE(ranked, nullptr);
    // The expected text is built for a single rating of this many stars, so the step fits a world
    // that nobody has rated before. It is searched for within the label, which may show more
    // around it.
    EXPECT_NE(
        ranked->getString().find(Localization::getInstance().formatCounted("DetailWorldScreen/WorldRate", 1, stars, 1)),
        std::string::npos)
        << "the detail does not count the rating: " << ranked->getString();
}

// Draws across the middle half of the board, from column 100 to 300 on a width of 400, and 8 rows
// below the top of the view so that the stroke stays inside the window.
void paintSandInANewWorld(PlaySession& session)
{
    Player player(session);
    createWorldFromTheMenu(session);
    if (::testing::Test::HasFatalFailure()) return;
    pickElement(session, "powders", "Sand");
    if (::testing::Test::HasFatalFailure()) return;
    const float width = float(grid()->getWidth());
    player.strokeAlongRow(width * 0.25f, width * 0.75f, player.visibleTopRow() - 8.0f, 12);
}

// The id comes with the service's answer, so a filled id shows that the cloud save arrived. A
// world has to stay open during the wait, as the board is dereferenced before each frame.
void waitForTheCloudId(PlaySession& session)
{
    ASSERT_TRUE(session.waitUntil([] { return !currentGameBoard()->getWorldModel().getId().empty(); }, kServiceFrames))
        << "the cloud save gave the world no id";
}

// Ends with the click on Share; what the game answers is left for the caller to await.
void shareFromTheWorldPopup(PlaySession& session, const StepPicture& picture)
{
    ASSERT_TRUE(session.clickNode(Gameplay::getCurrent()->getControl("top/TopBar/World")));
    ASSERT_TRUE(session.waitUntil([] { return topPopup() != nullptr; }, 60)) << "no world popup";
    session.frames(30);
    take(picture, "world-popup", nullptr);
    ASSERT_TRUE(session.clickNode(topPopup()->getControl("center/MainPanel/ButtonShare"))) << "no Share button";
}

// ---- s10-maze

PitBridge bridgeThePitWithStairs(PlaySession& session, int maxFrames, const std::function<void()>& firstBuilder,
                                 const std::function<void(int)>& eachFrame)
{
    PitBridge result;
    Player player(session);
    // The mode and its entities are fetched again in every round, because the frame just run may
    // have ended the level or replaced the scene. Pointers kept from the round before could be
    // stale.
    for (int frame = 0; frame < maxFrames && !campaignLevelEnded(); ++frame) {
        session.frames(1);
        GameMode* mode = currentMode();
        EntityManager* entities =
            mode != nullptr && mode->getBoard() != nullptr ? mode->getBoard()->getEntityManager() : nullptr;
        bool anyBuilder = false;
        Component_Lemming* candidate = nullptr;
        if (entities != nullptr)
            for (Entity* entity : entities->getEntitiesByType(StringHash("Lemming"))) {
                Component_Lemming* worker = Component_Lemming::getFrom(entity);
                if (worker == nullptr) continue;
                const std::string job(worker->getJob());
                if (job == "Builder") anyBuilder = true;
                // A candidate walks to the right low down, below row 7, between columns 40 and 46.
                // The window is narrow so that the stroke lands in front of the worker; when
                // several fit, the last one listed is taken.
                if (job == "Walk" && entity->y < 7.0f && entity->x > 40.0f && entity->x < 46.0f &&
                    worker->getWalker().dir > 0)
                    candidate = worker;
            }
        // The flag is set once and stays set, so the callback runs for the first builder only, and
        // the result tells whether there was one at all.
        if (anyBuilder && !result.building) {
            result.building = true;
            if (firstBuilder) firstBuilder();
        }
        // The stairs count as a bridge once any of their cells reaches column 69, however many
        // workers built them.
        const Cells stairs = cellsOf("LemmingStair");
        const bool bridged =
            std::any_of(stairs.at.begin(), stairs.at.end(), [](const auto& cell) { return cell.first >= 69; });
        // Nothing is dropped while a builder is at work or once the bridge stands, and there are
        // at most 4 drops, so the player does not keep pouring when the attempts fail.
        if (candidate != nullptr && !anyBuilder && !bridged && result.drops < 4) {
            const Entity* body = candidate->getOwner();
            // A short stroke ahead of the worker and above it: for a body at (42, 5) it runs from
            // column 43 to 47 at height 12, in steps of one column. It paints with the tool in
            // hand, so the caller must have picked the element before.
            player.strokeAlongRow(body->x + 1.0f, body->x + 5.0f, body->y + 7.0f, 4);
            ++result.drops;
        }
        if (eachFrame) eachFrame(frame);
    }
    return result;
}

} // namespace playtest
