#pragma once
// One start of the whole game, driven like a player drives it: the program's own start-up
// (Steam stand-in, the application delegate, the loading scene, the main menu, the game's 22
// and 60 per second steps) in an off-screen window, on a storage folder of the test's, with
// the null audio device and a random seed of the run's (the same one every time unless the run
// chooses another: PlaySession::seed). Input goes into the window's event queue, the
// path a real window's mouse and keys take; frames run at a fixed 1/60 s. Each step can save
// a picture of the whole window and read its pixels back.
//
// A session is meant to run in a process of its own (runInOwnProcess), as each start of the
// program does: the game keeps its state in singletons.

#include <chrono>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "InputPace.h"
#include "cocos2d.h"

namespace playtest {

struct Pixel {
    int r = 0, g = 0, b = 0;
    bool operator==(const Pixel& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Pixel& o) const { return !(*this == o); }
};
inline std::ostream& operator<<(std::ostream& out, const Pixel& p)
{
    return out << "(" << p.r << ", " << p.g << ", " << p.b << ")";
}

// A picture of the whole window, rows from the top.
class Picture {
public:
    Picture() = default;
    Picture(int width, int height, std::vector<uint8_t> rgba);

    bool empty() const { return width == 0 || height == 0; }
    int getWidth() const { return width; }
    int getHeight() const { return height; }
    // The pixel at a window point (pixels, y down), clamped to the picture.
    Pixel at(const cocos2d::Vec2& windowPoint) const;
    Pixel at(int x, int y) const;
    // How many pixels of a window rectangle (x, y of its top-left corner) pass a test.
    int count(int x, int y, int w, int h, const std::function<bool(const Pixel&)>& test) const;
    // Distinct colours among every 8th pixel of every 8th row, each channel cut to 5 bits.
    int distinctColours() const;
    // The mean absolute difference per channel between two pictures of the same size (255 when
    // the sizes differ).
    double difference(const Picture& other) const;
    // A picture saved as PNG (empty when it cannot be read).
    static Picture load(const std::string& path);

private:
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

// What a run reports: how the process ended.
struct RunResult {
    bool exited = false; // ended through exit (else killed by a signal)
    int exitCode = -1;
    int signal = 0;
};
std::ostream& operator<<(std::ostream& out, const RunResult& result);

// Exit code of a run whose checks failed (the failures are printed by the run itself).
constexpr int kChecksFailed = 90;
// Exit code of a run that could not draw on this machine.
constexpr int kCannotDraw = 91;

// Runs `run` in a child process and waits for it. The child ends with kChecksFailed when a
// check of the test failed in it, otherwise with what `run` returned (through exit, so static
// objects are torn down as at the end of the program).
RunResult runInOwnProcess(const std::function<int()>& run);

class PlaySession {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    // storageRoot: the folder that stands for the player's data folder (QZ_STORAGE_ROOT).
    // screenshots: the folder the step pictures go to; firstStep numbers the first of them.
    PlaySession(std::string storageRoot, std::string screenshots, int firstStep = 1);
    ~PlaySession();
    PlaySession(const PlaySession&) = delete;
    PlaySession& operator=(const PlaySession&) = delete;

    // Starts the game as the program does, up to the loop; false when it cannot start or
    // cannot draw (the reason in `failure()`).
    bool start();
    // The random seed the next start() uses: the one given to useSeed, else
    // PIXELWORLD_PLAYTEST_SEED when set, else kDefaultSeed. A start prints the seed it used.
    static constexpr uint32_t kDefaultSeed = 20261215;
    static void useSeed(uint32_t seed);
    static uint32_t seed();
    // Whether a new profile meets the first-run tutorial, as with the game's own configuration.
    // Scripts that do not play the tutorial start as under a delivered configuration that skips
    // it ("FTUEVersion" "None": the tutorial done, the starting currencies granted).
    bool firstRunTutorial = false;
    const std::string& failure() const { return failureText; }

    // ---- time ----
    // Whole frames of the loop: the queued input is dispatched, then the frame runs (timers,
    // scene changes, drawing).
    void frames(int count);
    void seconds(float gameSeconds) { frames(static_cast<int>(gameSeconds / kFrame + 0.5f)); }
    // Frames until the condition holds (checked before each); false after maxFrames.
    bool waitUntil(const std::function<bool()>& condition, int maxFrames);
    // After a wait in real time (loading, a clip decoded on its own thread): frames until a
    // whole number of kTickPeriod frames have run since the game's 22 per second step began.
    // That step meets the 60 per second frames in a pattern that repeats every kTickPeriod
    // frames; a script's input then falls at the same point of the pattern in every run, and
    // the run plays out the same however fast the machine went through the wait.
    static constexpr int kTickPeriod = 30;
    void alignToTicks();

    // ---- input (window pixels, y down) ----
    void moveTo(const cocos2d::Vec2& at);
    void buttonDown(int button);
    void buttonUp(int button);
    // Move, press, a frame, release, a frame.
    void click(const cocos2d::Vec2& at, int button = 0);
    // Press at the first point, a move and a frame for each further point; released at the
    // last point unless `release` is false.
    void drag(int button, const std::vector<cocos2d::Vec2>& path, bool release = true);
    // A key pressed for a frame and released.
    void key(cocos2d::EventKeyboard::KeyCode code);
    // A key held down over `count` frames, then released (and a frame after).
    void holdKey(cocos2d::EventKeyboard::KeyCode code, int count);
    // The mouse wheel turned at a window point by `steps` notches (positive: away from the
    // player), a frame each.
    void wheel(const cocos2d::Vec2& at, int steps);
    // Text typed into the focused field, a character a frame (as the window's character
    // events bring it).
    void typeText(const std::string& text);

    // ---- where things are ----
    cocos2d::GLView* view() const;
    // The centre of a node's box in window pixels.
    cocos2d::Vec2 windowPointOf(const cocos2d::Node* node) const;
    // A point of the node (its own units) in window pixels.
    cocos2d::Vec2 windowPointOf(const cocos2d::Node* node, const cocos2d::Vec2& local) const;
    // Clicks the middle of a visible node; false (nothing clicked) when it is missing or hidden.
    bool clickNode(const cocos2d::Node* node);

    // ---- pictures ----
    // The window's picture as the player sees it now, saved as "NN-<step>.png".
    Picture screenshot(const std::string& step);
    // The same picture saved under a path of the caller's (not numbered).
    Picture screenshotAs(const std::string& path);
    // From now on one frame in `every` is drawn (0: the run's own choice again). For a long
    // stretch of play nobody looks at: it plays out the same, and a picture is drawn afresh.
    void drawOneFrameIn(unsigned every);

    // The window's close button (or the window manager's close), pressed while the game runs:
    // the request goes into the window's input queue as the window system's does, and the game
    // answers it at the next frame (it may ask first, or end).
    void pressWindowClose();

    // ---- the end ----
    // Ends the program as a closed window does, without asking the game, and lets the loop end
    // as the program's does: the program's exit code.
    int closeWindow();
    // After the game ended its loop itself (Quit): the rest of the program's end; its exit
    // code.
    int finish();

    // Milliseconds since start() began.
    double elapsedMs() const;
    int frameCount() const { return framesRun; }
    // The record of the paced steps' input changes in this session (InputPace.h).
    InputPace& pace() { return inputPace; }

private:
    int endProgram();

    std::string storageRoot;
    std::string screenshots;
    int nextStep;
    std::string failureText;
    bool started = false;
    bool ended = false;
    int framesRun = 0;
    // The frame count when the game's 22 per second step was found scheduled (-1: not yet).
    int tickStart = -1;
    std::chrono::steady_clock::time_point startTime;
    InputPace inputPace;
};

} // namespace playtest
