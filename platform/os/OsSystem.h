#pragma once
// POSIX stand-ins for the system services the foundation asks for: message boxes, links,
// the clipboard, the Internet connection state, the program's version and the processor
// count, and the settings that name the per-user storage folder.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform::os {

// ---- message boxes -------------------------------------------------------------------
// Writes the title and text to stderr and returns at once (never blocks). A hook installed
// by tests (or by the window stand-in) sees every box.
void showMessageBox(const std::string& title, const std::string& text);
using MessageBoxHook = std::function<void(const std::string& title, const std::string& text)>;
void setMessageBoxHook(MessageBoxHook hook);

// ---- links ---------------------------------------------------------------------------
// Whether a link may be handed to the desktop: only absolute http:// or https:// addresses
// with a host and without spaces or control characters.
bool isOpenableUrl(const std::string& url);
// What became of a link handed to the desktop. The opener's thread writes it; any thread
// reads it.
class UrlOpening {
public:
    enum State : int { Waiting, Opened, Failed };
    State get() const { return static_cast<State>(state.load()); }
    void set(State value) { state.store(value); }

private:
    std::atomic<int> state{Waiting};
};
// How long a failing xdg-open takes at most to say so: it ends at once, in failure, when it
// finds no browser, while one that runs the browser itself ends only with the browser.
constexpr int kUrlOpenerAnswerMs = 5000;
// Opens an accepted link with xdg-open, started without a shell, the URL as one argument.
// Refused links are ignored (null). The opening is Failed when xdg-open could not be started
// or ended in failure within kUrlOpenerAnswerMs, Opened when it ended well or later. Under
// tests (PIXELWORLD_TEST set) nothing is started and the link counts as opened. A launcher
// hook, when set, receives the accepted link instead: the plain one opens every link, the
// answering one says whether it opened it (a desktop without a browser, in tests).
std::shared_ptr<const UrlOpening> openUrl(const std::string& url);
using UrlLauncher = std::function<void(const std::string& url)>;
void setUrlLauncher(UrlLauncher launcher);
using AnsweringUrlLauncher = std::function<bool(const std::string& url)>;
void setAnsweringUrlLauncher(AnsweringUrlLauncher launcher);

// ---- clipboard -----------------------------------------------------------------------
// Hands the text to the clipboard handler installed by the window stand-in; without one the
// text is kept in memory, where clipboardText() reads it back.
void setClipboardText(const std::string& text);
std::string clipboardText();
using ClipboardHandler = std::function<void(const std::string& text)>;
void setClipboardHandler(ClipboardHandler handler);

// ---- network state -------------------------------------------------------------------
// True unless the environment variable QZ_NETWORK_AVAILABLE is "0" or a test override says
// otherwise.
bool isInternetConnected();
// -1 removes the override; 0 or 1 force the answer.
void setInternetConnectedOverride(int state);

// ---- program facts -------------------------------------------------------------------
struct ProgramVersion {
    int major = 0;
    int minor = 0;
    int patch = 0;
    int build = 0;
};
// The version the build was made with.
ProgramVersion programVersion();

// Number of hardware threads the system reports (0 when it cannot tell).
unsigned hardwareThreads();
// Names the calling thread for the system's thread lists (cut to 15 characters).
void nameThisThread(const char* name);

// ---- per-user storage ----------------------------------------------------------------
// Name of the game's folder below the user's data folder.
extern const char* const kGameFolderName;
// Environment variable that replaces the whole per-user base folder (tests point it at a
// temporary folder).
extern const char* const kStorageRootVariable;
// Base of the per-user storage: $QZ_STORAGE_ROOT when set, else the user's data folder plus
// the game folder, else the executable's own folder. No trailing '/'.
std::string storageBase();

// The player's 64-bit Steam id as the Steam stand-in reports it: the environment variable
// QZ_STEAM_ID, else the first line of "steam_id.txt" in the storage base, else a fixed
// default. Values that are not a decimal number are ignored.
uint64_t configuredSteamId();
extern const uint64_t kDefaultSteamId;

} // namespace platform::os
