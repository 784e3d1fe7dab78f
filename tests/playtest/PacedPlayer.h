#pragma once
// A player at a person's pace, for the campaign routes: what a route may see, and the only way
// it acts on the game and lets time pass.
//
// A route is a function of a PacedPlayer:
//
//     void walkTheValley(PacedPlayer& player)
//     {
//         player.readOn();                               // the level's words read and closed
//         player.press(Key::D);
//         player.waitUntil([](const Screen& seen) { return seen.endScreen(); }, 60 * 30);
//         player.release(Key::D);
//     }
//     TEST(CampaignFirstSteps, Level3IsWonByWalkingTheHeroToTheFlower)
//     {
//         playCampaignLevel("1 - First Steps", 3, walkTheValley);
//     }
//
// What it enforces:
// - Sight: a route sees a Screen, a copy of what the window showed: the board's cells as drawn
//   in the camera's view, the entities drawn there (their template's name, drawn box, facing,
//   frame), and the texts, buttons and pictures of the head-up display and the popups. No game
//   object, no number the screen does not show (no AI state, no health, no timer, no flag).
// - Reaction: the Screen a route sees is the one shown kReactionFrames frames (250 ms at the
//   fixed 1/60 s) before the frame that runs now; the player keeps the copies of the frames in
//   between and serves the old one.
// - Hands: at most kChangesPerSecond key or button changes (a press and a release count one
//   each; a wheel notch counts one) in any kChangeWindow frames, counted in the session's one
//   record (InputPace.h) with the paced steps that led to the level. A change that would be one
//   too many waits, frames running, until it is allowed. Mouse moves are free.
// - Reach: a route file includes this header and nothing of the game or of PlaySession; it holds
//   no Entity* and calls no PlaySession step (PacedRoutesTest checks every file that includes
//   this header).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "InputPace.h"

namespace playtest {

class PlaySession;

namespace paced {

// A point of the board in cells (x to the right, y up, as the board's rows count).
struct Cell {
    float x = 0.0f;
    float y = 0.0f;
};

// A point of the window in pixels (x to the right, y down).
struct WindowPoint {
    float x = 0.0f;
    float y = 0.0f;
};

// A rectangle: its lower-left corner and size in board cells, or its top-left corner and size in
// window pixels.
struct Box {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    float centerX() const { return x + width * 0.5f; }
    float centerY() const { return y + height * 0.5f; }
    float right() const { return x + width; }
    float top() const { return y + height; }
    bool contains(float px, float py) const { return px >= x && px < x + width && py >= y && py < y + height; }
    bool overlaps(const Box& other) const;
};

// The keys a route may press.
enum class Key { A, D, S, W, J, K, L, P, X, Space, Enter, Escape, Left, Right, Up, Down };

// An entity as drawn: the template's name, the box its pictures cover (board cells), the way it
// faces (+1 right, -1 left) and the picture it shows.
struct SeenEntity {
    std::string type;
    Box box;
    int facing = 1;
    std::string frame;
    // The camera follows it and the play controls are up for it: the one the player steers.
    bool steered = false;
};

// A text, a button or a named picture of the head-up display or of a popup, as drawn.
struct SeenControl {
    enum class Kind { Text, Button, Picture };
    Kind kind = Kind::Text;
    // The layout's names from the popup (or the head-up display) down, joined by '/'.
    std::string path;
    // The text it shows (a button's caption, "" for a picture).
    std::string text;
    // Where it is drawn, in window pixels.
    Box window;

    WindowPoint middle() const { return {window.centerX(), window.centerY()}; }
};

// A popup, banner or screen drawn over the play, with what it shows.
struct SeenPopup {
    // Its layout's name ("MissionListScreen", "NotificationsPopupIntro", ...).
    std::string layout;
    std::vector<SeenControl> controls;

    // The first of its controls of that kind whose path ends with `suffix`, or null.
    const SeenControl* find(const std::string& suffix, SeenControl::Kind kind) const;
    const SeenControl* button(const std::string& suffix) const { return find(suffix, SeenControl::Kind::Button); }
    // Its texts one after another, a line each.
    std::string allText() const;
};

// What the window showed at one frame.
class Screen {
public:
    // The frame it was shown at, counted from the route's start.
    int frame = 0;
    // A level is being played in the gameplay scene.
    bool playing = false;
    // The board's cells the camera showed (cells; empty when no board was shown).
    Box view;

    // The element drawn in the cell ("" where nothing is drawn or the cell is out of view).
    const std::string& cell(int x, int y) const;
    // How many cells of the box (cells, lower-left corner) show the element.
    int count(const std::string& element, const Box& where) const;

    // The entities drawn in the view, back to front.
    std::vector<SeenEntity> entities;
    std::vector<const SeenEntity*> all(const std::string& type) const;
    // The first drawn of the type, or null.
    const SeenEntity* first(const std::string& type) const;
    // The one the player steers, or null.
    const SeenEntity* steered() const;

    // The head-up display's controls, then the popups from the lowest to the top one.
    std::vector<SeenControl> hud;
    std::vector<SeenPopup> popups;
    // The top popup, or null.
    const SeenPopup* top() const { return popups.empty() ? nullptr : &popups.back(); }
    const SeenPopup* popup(const std::string& layout) const;
    bool shows(const std::string& layout) const { return popup(layout) != nullptr; }
    // The victory or the defeat screen is up.
    bool endScreen() const;
    // What covers the level: the top popup unless it is the play controls (the banners that
    // come and go by themselves looked through), or null.
    const SeenPopup* cover() const;
    // Something other than the play controls covers the level: a notice, a dialogue, a help, a
    // list.
    bool covered() const { return cover() != nullptr; }
    // The head-up display's text whose path ends with `suffix` ("" when none is shown).
    std::string hudText(const std::string& suffix) const;
    // The full hearts the play controls show.
    int hearts() const;

    // The drawn cells of the view, a row after another from the cell (cellsX, cellsY), cellsWidth
    // to a row: the element's index in `elements` plus one, 0 where nothing is drawn.
    int cellsX = 0;
    int cellsY = 0;
    int cellsWidth = 0;
    int cellsHeight = 0;
    std::vector<uint16_t> cells;
    std::vector<std::string> elements;
};

class PacedPlayer {
public:
    static constexpr int kReactionFrames = InputPace::kReactionFrames;
    static constexpr int kChangesPerSecond = InputPace::kChangesPerSecond;
    static constexpr int kChangeWindow = InputPace::kChangeWindow;

    // Takes over the session's input and time; `picture` takes a named picture of the level.
    PacedPlayer(PlaySession& session, std::function<void(const char* moment)> picture);
    ~PacedPlayer();
    PacedPlayer(const PacedPlayer&) = delete;
    PacedPlayer& operator=(const PacedPlayer&) = delete;

    // ---- sight and time ----
    // What the player sees now: the screen as shown kReactionFrames frames ago.
    const Screen& screen() const;
    // Frames since the route began.
    int now() const;
    void wait(int frames);
    void waitSeconds(float seconds);
    // Frames until what the player sees passes the test (checked before each frame); false after
    // maxFrames.
    bool waitUntil(const std::function<bool(const Screen&)>& seen, int maxFrames);

    // ---- keys ----
    void press(Key key);
    void release(Key key);
    bool held(Key key) const;
    // Pressed, held for `frames` frames, released.
    void tap(Key key, int frames = 6);

    // ---- mouse (free to move; each button press and release is a change) ----
    void moveTo(const Cell& at);
    void moveTo(const WindowPoint& at);
    void buttonDown();
    void buttonUp();
    // Moved there, pressed, held for `frames` frames, released.
    void click(const Cell& at, int frames = 3);
    void click(const WindowPoint& at, int frames = 3);
    // The middle of a control the player sees.
    void click(const SeenControl& control) { click(control.middle()); }
    // Pressed at the first point, moved through the others `framesPerLeg` frames per leg (a
    // move each frame), released at the last.
    void drag(const std::vector<Cell>& path, int framesPerLeg);
    // The wheel turned at a window point, a notch a frame (positive: away from the player).
    void wheel(const WindowPoint& at, int notches);

    // ---- what a player does with what covers the level ----
    // One press on what covers the level as the player sees it, once it is seen to stand still:
    // a notice's Done, the controls help's close, a popup's OK or close, else a tap for a
    // dialogue's line or a picture; then frames until the player sees it gone or changed (at most
    // two seconds). False when nothing covers the level or an end screen is up.
    bool dismiss();
    // Dismisses until nothing covers the level or an end screen is up (at most maxFrames).
    void readOn(int maxFrames = 60 * 20);
    // Frames until what the player sees passes the test, what comes over the level on the way
    // read and closed (dismiss); false after maxFrames.
    bool waitReadingOn(const std::function<bool(const Screen&)>& seen, int maxFrames);

    // The level's picture of that moment ("play"), as the harness names it.
    void picture(const char* moment);

    // The key and button changes made so far.
    int changes() const;

private:
    struct State;
    std::unique_ptr<State> state;
};

// How a level test expects its level to end.
enum class LevelEnd { Victory, Defeat };

// The route of a level at a person's pace, from the level's start (its opening words or help
// possibly on top) until the player sees it ended, or lets go.
using PacedRoute = std::function<void(PacedPlayer&)>;

} // namespace paced

using paced::LevelEnd;

// The whole test of one level (see CampaignLevels.h), played by a paced route. `seed` 0: the
// run's seed (PIXELWORLD_PLAYTEST_SEED, else the fixed one). `tag` names the pictures of a
// second test of the same level and end ("level1-<tag>-start.png").
void playCampaignLevel(const char* campaign, int level, const paced::PacedRoute& route,
                       LevelEnd end = LevelEnd::Victory, uint32_t seed = 0, const char* tag = nullptr);

// The whole test of a play in a preset world, played by a paced route: the program started on a
// fresh storage folder, the menu reached, its Create, the new-world dialog's row of presets
// swiped along to the preset at `index` (named `preset`), its first size and Create, all at a
// person's pace; the route plays from the first sight of the world until it lets go, and the
// window is closed. The steps on the way and the route's pictures go to
// build/screenshots/<pictures>/ ("NN-<moment>.png"); `steps` of them are expected. With
// `event`, the play must have led to that event of the game's log once (a check of what the play
// left, made after the route). Skipped where the machine cannot draw.
void playPresetWorld(int index, const char* preset, const char* pictures, const paced::PacedRoute& route, int steps,
                     const char* event = nullptr);

} // namespace playtest
