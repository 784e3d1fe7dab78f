#pragma once
// What the play scripts share: what a player sees in a picture, what the game holds at a step,
// and the steps a player takes through the menu, the new-world dialog, the element picker, the
// world popup and the exit question. Each step checks with GoogleTest assertions; a script
// stops at the first fatal one (`::testing::Test::HasFatalFailure()`).

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "PlaySession.h"

class VideoNode;

class BasePopup;
class Component_Vehicle;
class BaseScene;
class Entity;
class GameMode;
class LoadWorld;
class MainMenu;
class ParticleGrid;
class WorldsGallery;

namespace testsupport {
class ServiceProcess;
class TempStorage;
} // namespace testsupport

namespace playtest {

class Pace;

// ---------------------------------------------------------------- what a player sees

bool sandy(const Pixel& p);
bool watery(const Pixel& p);
bool greenButton(const Pixel& p);
bool orangeButton(const Pixel& p);
bool blueButton(const Pixel& p);

// ---------------------------------------------------------------- the game's state

BaseScene* currentScene();
BasePopup* topPopup();
// The main menu once its transition is over.
MainMenu* runningMenu();
GameMode* currentMode();
ParticleGrid* grid();

// The cells of one element.
struct Cells {
    std::vector<std::pair<uint32_t, uint32_t>> at;
    size_t size() const { return at.size(); }
    double meanY() const;
    uint32_t width() const;
};

Cells cellsOf(const char* element, uint32_t fromRow = 0, uint32_t toRow = UINT32_MAX);

// Every particle of the board: its place and its element's name.
using CellMap = std::map<std::pair<uint32_t, uint32_t>, std::string>;

CellMap boardCells();
std::map<std::string, size_t> countByElement(const CellMap& cells);
// One "x y Element" line a particle.
void writeCells(const std::string& path, const CellMap& cells);
CellMap readCells(const std::string& path);
// The share of the first map's particles that the second has at the same place.
double sameShare(const CellMap& expected, const CellMap& shown);
std::string describe(const std::map<std::string, size_t>& counts);

// ---------------------------------------------------------------- steps a player takes

class Player {
public:
    explicit Player(PlaySession& session) : session(session) {}

    // Window pixels of a board point (cells, y up).
    cocos2d::Vec2 cell(float x, float y) const;
    // The share of a set of cells (at most 200 of them) whose pixel passes the test.
    double shownShare(const Picture& picture, const Cells& cells, bool (*test)(const Pixel&)) const;
    // The highest board row the camera shows.
    float visibleTopRow() const;
    // A mouse stroke along a board row, one move per frame, at a person's pace (PlayerPace.h).
    void strokeAlongRow(float fromX, float toX, float y, int moves);

    PlaySession& session;
};

std::string screenshotFolder(const std::string& repository, const char* script);
// Each step number from 1 to `steps` has its picture "NN-<step>.png" in the folder.
void expectStepPictures(const std::string& folder, int steps);
// Removes the step pictures of earlier runs ("NN-<step>.png" directly in the folder), so that
// the folder shows this run's steps only.
void removeOldPictures(const std::string& folder);
// The bare game with its start-up timed: false (and the run skipped) where it cannot draw.
bool startGame(PlaySession& session);
// Frames from the program's start until its first menu runs: false if none came. The loading
// before it runs on threads of its own in real time, so on a busy machine it may take more
// frames than usual; up to a minute is waited.
bool waitForFirstMenu(PlaySession& session);
// From the program's start to the main menu while its intro shows its first picture (no input).
void waitForTheIntroPicture(PlaySession& session);
// A clip shown over the menu (the intro, Videos) is decoded in real time on a thread of its own:
// frames until its first picture is on the screen (at most ten seconds of the clock).
void waitForTheClipPicture(PlaySession& session, const VideoNode& clip);
// From the program's start to the main menu with its intro skipped.
void reachMainMenu(PlaySession& session);
// Closes the popups on top, each by its OK or close button (Back where it has neither).
void closePopups(PlaySession& session);
// The controls help's close button, when the help is on top.
void closeTheHelp(PlaySession& session);
// Whether the player steers the entity now.
bool controlling(Entity* entity);

// The size the new-world dialog offers first.
constexpr uint32_t kNewWorldWidth = 240;
constexpr uint32_t kNewWorldHeight = 160;

// The menu's Create: the new-world dialog on its first preset and size, its Create button, then
// the editor on an empty world in the gameplay scene.
void createWorldFromTheMenu(PlaySession& session);
// From the main menu: Create, the "Game" preset on its first size, Create, and the gameplay
// scene running its mode (the first editor's help may still be up).
void createGamePresetWorld(PlaySession& session);
// From the main menu at a person's pace: Create, the new-world dialog's row of presets swiped
// along until the preset at `index` shows, its card (its name checked), its first size, Create;
// the gameplay scene running its mode, the help closed.
void createPresetWorld(PlaySession& session, int index, const char* name);
// From the program's start: the menu's Create on the "Free" preset, and a wooden floor three
// rows high between the two fractions of the board's width. The first row above the floor.
float freeWorldWithAWoodenFloor(PlaySession& session, float from, float to);
// A long touch on the entity takes it over; then the controls help is closed.
void takeOverByLongTouch(PlaySession& session, Entity* entity);

// The top bar's element button opens the picker; the category's tab, then the element's
// button, the tab strip and the list swiped to them, at a person's pace (pickElementAtPace): the
// brush paints with it and the picker closes. `picture` names a screenshot of the open picker
// (none when empty).
void pickElement(PlaySession& session, const char* category, const char* element, const char* picture = "");
// The top bar's element button, the category's tab, then the card (swiped to as above): the
// entity tool holds the card's entity and the picker closes.
void pickCard(PlaySession& session, const char* category, const char* card, const char* picture = "");
// A click on the board: the entity tool places the card's entity centred there. Where its box
// would overlap cells the tool refuses the place, as it does for a player, who then looks and
// clicks a little higher: so does this step, from `y` up, at a person's pace.
Entity* placeCardAt(PlaySession& session, const char* type, float x, float y);
// The top bar's World button, the world popup's Save, then the name dialog that a world without
// a title opens: the title typed, OK. `frozen` receives the board as it stood while the popup
// was open (the game stands still under popups, so that is what the save writes).
void saveUnderANewTitle(PlaySession& session, const std::string& title, const char* picture, CellMap* frozen);
// The save is over and every dialog of it closed.
bool saveOver();
// Frames a save may take: the world is written on a thread of its own in real time, and the
// play tests run their frames many times faster than the clock, most of them undrawn.
constexpr int kSaveFrames = 60 * 60;
// A player without an account is invited to make one at the first save and at each share:
// when the invitation is on top, "Play as guest" (the save or share goes on).
void declineAccountInvitation(PlaySession& session);
// The files of a saved world in the player's storage folder.
void expectSavedFiles(const std::string& worlds, const std::string& title);
// The menu's Create, then the dialog's tab of the player's worlds: the list of worlds saved on
// this computer.
LoadWorld* openWorldList(PlaySession& session);
// The title a tile of the list shows ("" when none).
std::string titleOf(cocos2d::Node* tile);
// The button of the list's tile of a world by its shown title, or null.
cocos2d::Node* tileOf(LoadWorld* list, const std::string& title);
std::vector<std::string> shownTitles(LoadWorld* list);
// Back (Escape), the exit question, Yes; then frames until `after` holds.
void backAndYes(PlaySession& session, const std::function<bool()>& after, const char* what);
// Back from the editor to the menu.
void leaveToTheMenu(PlaySession& session);
// Back from an editor whose world has changes that are not saved, and Yes: the question about
// them is on top.
void askToLeaveAnEditedWorld(PlaySession& session);
// The same, answered with Don't save: back on the menu.
void leaveWithoutSaving(PlaySession& session);
// Back from the editor to the menu, answering Don't save if the world's changes are asked about.
void leaveDiscardingAnyChanges(PlaySession& session);
// Back on the menu: Quit, the loop ends.
void quitFromTheMenu(PlaySession& session);
// The Play screen's card gallery swiped, as a player swipes it, until the card is in view.
void scrollCardIntoView(PlaySession& session, BasePopup* playScreen, cocos2d::Node* card);
// From the main menu to a campaign level, as a player goes: Play, the campaign's card (the
// card gallery scrolled to bring it into view), the campaign's detail with its free button when
// the campaign was not opened before (a reward notice after it closed), the map, the stage's
// button ("Stage01" ...) and the level detail's Play; then frames until `started` holds (the
// level's entities are on the board). Pictures: "play-menu", "<label>-campaign-detail" (when
// shown) and "<label>-map".
void openCampaignLevel(PlaySession& session, const char* campaign, const char* stage, const char* label,
                       const std::function<bool()>& started);
// How a script's start of the game ends: the window closed by the test, or the game ended by
// the script itself (Quit) and the program's end run.
enum class RunEnd { CloseWindow, Finish };
// One start of the game in a process of its own, on the storage base `storage`, from the
// repository folder, with its pictures in `pictures` numbered from `firstStep`: the script,
// then the end. kCannotDraw where the game could not draw.
RunResult playOnce(const std::string& repository, const std::string& storage, const std::string& pictures,
                   const std::function<void(PlaySession&)>& script, RunEnd end, int firstStep = 1);
// Whether the run could not draw on this machine: the test then skips, except under CI (the
// variable CI set), where it has failed already, since a play test that does not run hides faults.
bool cannotDraw(const RunResult& result);
void expectCleanEnd(const RunResult& result, const char* what);

// Whether the running campaign level has ended (won or lost).
bool campaignLevelEnded();
// Before the start: the player has made an account named `nickname` on the service from this
// installation earlier (following, writing, rating and sharing ask a guest to make one first;
// the accounts' own script makes one through the screens), and the storage's preferences hold
// what the game keeps of it. False when the service refused a step.
bool writeAccountHolder(const testsupport::TempStorage& storage, const testsupport::ServiceProcess& service,
                        const std::string& nickname);

// ---------------------------------------------------------------- s10-rescue: a vehicle's route
// Shared by the machines campaign's play tests.

// The level hands its hero over (at most 4 s): the level's goal notice and the controls help of a
// first game are read and closed; the arcade screen under them, how the player steers, stays on
// top (checked).
void takeTheHero(PlaySession& session, Entity* hero);
// The steered body walks into the vehicle with `toward` held down: true once the vehicle has a
// driver, at most `maxFrames` frames; the key is let go either way, then two frames.
bool walkIntoTheVehicle(PlaySession& session, Component_Vehicle* seat, cocos2d::EventKeyboard::KeyCode toward,
                        int maxFrames);
// The steered body (a walker or a vehicle) moved right with D held, for at most 40 s or until
// `ended` holds (by default the campaign level's end); where it stands still for more than 20
// frames, J (jump) to get it over the rock. `eachFrame` is called after every frame (a picture on
// the way); D is let go at the end.
void holdRightOverTheRocks(PlaySession& session, Entity* body, const std::function<void()>& eachFrame = {},
                           const std::function<bool()>& ended = campaignLevelEnded);

// ---------------------------------------------------------------- s10-reward
// The online scripts' shared steps: accounts made and logged in to through the settings'
// screens, the world gallery searched, a world played and rated from its detail, a world shared
// from the world popup.

// Frames enough for a login, an account request, an upload or an answer on a loaded machine
// (they run in real time).
constexpr int kServiceFrames = 60 * 60;
// Where a step may take a picture: the step's name and what the picture is about (may be null).
// Each script takes it its own way (a step picture or a screenshot), or none (an empty function).
using StepPicture = std::function<void(const char* step, cocos2d::Node* subject)>;
// The loaded layout of the top popup ("" when none).
std::string topPopupLayout();
// Waits for the popup of that layout on top, then, once the player has seen it, clicks one of
// its controls (at the player's pace).
void pressOnTop(PlaySession& session, Pace& pace, const char* layout, const char* control);
// Clicks the text field of the popup of that layout (on top) and types into it, a character at
// a time at the player's pace.
void typeIntoTop(PlaySession& session, Pace& pace, const char* layout, const std::string& text);
// From the program's start to the main menu, logged in to the service.
void reachTheMenuLoggedIn(PlaySession& session);
// From the menu: the settings, their Log in, the invitation's Log in; the login methods on top.
// Pictures: "settings", "invitation", "login-methods".
void openTheLoginMethods(PlaySession& session, Pace& pace, const StepPicture& picture);
// On the login methods: e-mail, the address typed, OK. Picture: "address".
void logInWithTheAddress(PlaySession& session, Pace& pace, const std::string& address, const StepPicture& picture);
// The player's mail: the password in the newest mail to their address ("" until it has come).
using MailedPassword = std::function<std::string()>;
// A new player on the password screen of their address: "Forgot it?", the notice that a
// password is on its way, the mail read, the notice's Log in, the mailed password typed, Log in
// (the first login makes the account), then the nickname typed, Create; the success screen on
// top. Pictures: "password-asked" and "password-mailed" (about the screens' hints),
// "password-typed", "nickname", "account-made".
void createTheAccount(PlaySession& session, Pace& pace, const MailedPassword& mail, const std::string& nickname,
                      const StepPicture& picture);
// The world gallery on top, or null.
WorldsGallery* galleryOnTop();
// From the menu: the gallery's button; the gallery shows its first page.
void openTheGallery(PlaySession& session);
// The button of the gallery's cell showing the result at `index`, or null.
cocos2d::Node* galleryCell(WorldsGallery* gallery, int32_t index);
// The gallery's search field clicked, the term typed, Enter.
void searchTheGallery(PlaySession& session, const std::string& term);
// The search finds the world of that title alone: its cell clicked, the world's detail on top.
// Picture: "found", about the cell's title.
void openTheOnlyResult(PlaySession& session, const std::string& title, const StepPicture& picture);
// The detail's Play: the world opens in the gameplay scene, the controls help closed.
void playFromTheDetail(PlaySession& session);
// The detail's Rate, the stars (1 to 5) lit, OK pressed. Picture: "stars".
void rateFromTheDetail(PlaySession& session, int stars, const StepPicture& picture);
// From the menu: a new world, the brush on sand, a row of sand painted across the middle half of
// the sky (the sand still falling).
void paintSandInANewWorld(PlaySession& session);
// The cloud save has given the board's world its id.
void waitForTheCloudId(PlaySession& session);
// In the editor: the top bar's World, then the world popup's Share. Picture: "world-popup".
void shareFromTheWorldPopup(PlaySession& session, const StepPicture& picture);

// ---- s10-maze

// The first level of "16 - Clones" from its start, as a player plays it: the workers watched
// each frame, the builder's powder dropped on the first one that walks the ledge a little
// before the pit of water (columns 50 to 69), on the next should one miss it, until a worker
// builds or the stairs reach over the pit; frames until the level ends, at most `maxFrames`.
// `firstBuilder` runs once, on the frame the first worker turns builder; `eachFrame` after
// every frame with the frames run so far. Returns the drops made and whether one built.
struct PitBridge {
    int drops = 0;
    bool building = false;
};
PitBridge bridgeThePitWithStairs(PlaySession& session, int maxFrames, const std::function<void()>& firstBuilder,
                                 const std::function<void(int)>& eachFrame = {});

} // namespace playtest
