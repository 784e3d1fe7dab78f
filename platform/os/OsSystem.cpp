/*
 * Connects the program to the desktop and its environment: messages, web links, clipboard text,
 * network state and the storage location. Replaceable hooks live in globals behind one mutex. They
 * are copied under the lock and called after it is released, so a hook may call back into these
 * functions without a deadlock. A link is checked first and then goes to a hook or to xdg-open,
 * whose outcome a detached thread reports through a shared object. The storage folder and Steam id
 * are worked out anew on each call.
 */
#include "platform/os/OsSystem.h"

#include "platform/os/OsFiles.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <pthread.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace platform::os {

const char* const kGameFolderName = "pixelworld";
const char* const kStorageRootVariable = "QZ_STORAGE_ROOT";
const uint64_t kDefaultSteamId = 76561198000000001ULL;

namespace {

std::mutex gHookMutex;
MessageBoxHook gMessageBoxHook;
UrlLauncher gUrlLauncher;
AnsweringUrlLauncher gAnsweringUrlLauncher;
ClipboardHandler gClipboardHandler;
std::string gClipboard;
// -1 leaves the decision to the environment, 0 forces offline and 1 forces online.
int gInternetOverride = -1;

bool startsWithNoCase(const std::string& text, const char* prefix)
{
    size_t i = 0;
    for (; prefix[i] != '\0'; ++i) {
        if (i >= text.size() ||
            std::tolower(static_cast<unsigned char>(text[i])) != static_cast<unsigned char>(prefix[i])) {
            return false;
        }
    }
    return true;
}

// Leaves id untouched unless the whole text is valid. Trailing spaces and line ends are tolerated,
// leading ones are not.
bool parseSteamId(std::string text, uint64_t& id)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
        text.pop_back();
    }
    // The largest 64-bit value has 20 digits, so longer text is refused.
    if (text.empty() || text.size() > 20) {
        return false;
    }
    uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        const uint64_t digit = static_cast<uint64_t>(c - '0');
        // Tests before multiplying, since unsigned overflow wraps silently. After
        // 1844674407370955161 a digit 5 still fits and gives the maximum; a digit 6 is refused.
        if (value > (UINT64_MAX - digit) / 10) {
            return false;
        }
        value = value * 10 + digit;
    }
    if (value == 0) {
        return false;
    }
    id = value;
    return true;
}

void spawnOpener(const std::string& url, const std::shared_ptr<UrlOpening>& opening)
{
    pid_t pid = 0;
    char program[] = "xdg-open";
    // argv needs writable characters, hence the copy. The address is passed as one argument, with
    // no shell here to split or expand it.
    std::string argument = url;
    char* argv[] = {program, argument.data(), nullptr};
    if (::posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0) {
        std::fprintf(stderr, "[system::openURL] could not start xdg-open\n");
        opening->set(UrlOpening::Failed);
        return;
    }
    // Reap the opener so it does not linger as a zombie, and note how it ended. The thread
    // shares the opening with whoever watches it and touches nothing else.
    const auto started = std::chrono::steady_clock::now();
    // Captures by value, because this function returns long before the opener may end and its
    // locals are gone by then.
    std::thread([pid, started, opening] {
        int status = 0;
        const bool reaped = ::waitpid(pid, &status, 0) == pid;
        const bool failed = reaped && !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        const bool quick = std::chrono::steady_clock::now() - started < std::chrono::milliseconds(kUrlOpenerAnswerMs);
        // Only an opener that ends badly within kUrlOpenerAnswerMs counts as failed. A bad exit
        // after that, or a waitpid error, is reported as opened.
        opening->set(failed && quick ? UrlOpening::Failed : UrlOpening::Opened);
    }).detach();
}

} // namespace

void showMessageBox(const std::string& title, const std::string& text)
{
    std::fprintf(stderr, "[%s] %s\n", title.c_str(), text.c_str());
    std::fflush(stderr);
    // The text has already gone to stderr, so it is not lost when no hook is set.
    MessageBoxHook hook;
    {
        std::lock_guard<std::mutex> lock(gHookMutex);
        hook = gMessageBoxHook;
    }
    if (hook) {
        hook(title, text);
    }
}

void setMessageBoxHook(MessageBoxHook hook)
{
    std::lock_guard<std::mutex> lock(gHookMutex);
    gMessageBoxHook = std::move(hook);
}

bool isOpenableUrl(const std::string& url)
{
    size_t hostStart = 0;
    if (startsWithNoCase(url, "https://")) {
        hostStart = 8;
    } else if (startsWithNoCase(url, "http://")) {
        hostStart = 7;
    } else {
        return false;
    }
    if (hostStart >= url.size() || url[hostStart] == '/') {
        return false;
    }
    for (char c : url) {
        // Without the cast, bytes of UTF-8 characters could be negative where char is signed and
        // would be refused as control characters.
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7F) {
            return false;
        }
    }
    return true;
}

// Null means the address was refused and nothing was started. Otherwise the answering launcher
// goes before the plain one, and xdg-open runs only when neither is set.
std::shared_ptr<const UrlOpening> openUrl(const std::string& url)
{
    if (!isOpenableUrl(url)) {
        return nullptr;
    }
    UrlLauncher launcher;
    AnsweringUrlLauncher answering;
    {
        std::lock_guard<std::mutex> lock(gHookMutex);
        launcher = gUrlLauncher;
        answering = gAnsweringUrlLauncher;
    }
    auto opening = std::make_shared<UrlOpening>();
    if (answering) {
        opening->set(answering(url) ? UrlOpening::Opened : UrlOpening::Failed);
    } else if (launcher) {
        launcher(url);
        // A plain launcher gives no answer, so the link counts as opened.
        opening->set(UrlOpening::Opened);
    } else if (environment("PIXELWORLD_TEST").empty()) {
        spawnOpener(url, opening);
    } else {
        // With PIXELWORLD_TEST set to anything non-empty no program is started, and the link still
        // counts as opened.
        opening->set(UrlOpening::Opened);
    }
    return opening;
}

void setUrlLauncher(UrlLauncher launcher)
{
    std::lock_guard<std::mutex> lock(gHookMutex);
    gUrlLauncher = std::move(launcher);
}

void setAnsweringUrlLauncher(AnsweringUrlLauncher launcher)
{
    std::lock_guard<std::mutex> lock(gHookMutex);
    gAnsweringUrlLauncher = std::move(launcher);
}

void setClipboardText(const std::string& text)
{
    ClipboardHandler handler;
    {
        std::lock_guard<std::mutex> lock(gHookMutex);
        // Text and handler are taken under one lock; the handler itself runs later, outside it.
        gClipboard = text;
        handler = gClipboardHandler;
    }
    if (handler) {
        handler(text);
    }
}

std::string clipboardText()
{
    std::lock_guard<std::mutex> lock(gHookMutex);
    // Gives the text last set through setClipboardText; the desktop's clipboard is not asked.
    return gClipboard;
}

void setClipboardHandler(ClipboardHandler handler)
{
    std::lock_guard<std::mutex> lock(gHookMutex);
    gClipboardHandler = std::move(handler);
}

bool isInternetConnected()
{
    {
        std::lock_guard<std::mutex> lock(gHookMutex);
        if (gInternetOverride >= 0) {
            return gInternetOverride != 0;
        }
    }
    // Only the exact value "0" means offline; an unset variable counts as connected.
    return environment("QZ_NETWORK_AVAILABLE") != "0";
}

void setInternetConnectedOverride(int state)
{
    std::lock_guard<std::mutex> lock(gHookMutex);
    // Folds the input to three values: -7 becomes -1 and 5 becomes 1.
    gInternetOverride = state < 0 ? -1 : (state != 0 ? 1 : 0);
}

unsigned hardwareThreads()
{
    // May be 0 when the number is unknown, so callers need a minimum of their own.
    return std::thread::hardware_concurrency();
}

void nameThisThread(const char* name)
{
    // Linux takes at most 15 characters and a zero, and refuses longer names outright. Cutting
    // first turns "resource-loader-2" into "resource-loader".
    char cut[16] = {};
    std::snprintf(cut, sizeof(cut), "%s", name);
    pthread_setname_np(pthread_self(), cut);
}

std::string storageBase()
{
    std::string base = environment(kStorageRootVariable);
    // An explicit root is used as it stands, while the user data folder gets the game folder name
    // appended.
    if (!base.empty()) {
        while (base.size() > 1 && base.back() == '/') {
            base.pop_back();
        }
        return base;
    }
    const std::string data = userDataDirectory();
    if (!data.empty()) {
        return data + "/" + kGameFolderName;
    }
    // No user folder known: fall back to the executable's own folder.
    const std::string exe = executablePath();
    const size_t slash = exe.rfind('/');
    // An executable directly under "/" gives slash 0 and falls through to the working directory.
    if (slash != std::string::npos && slash > 0) {
        return exe.substr(0, slash);
    }
    return currentDirectory();
}

uint64_t configuredSteamId()
{
    uint64_t id = 0;
    // An invalid variable is treated like a missing one: the file is tried next, then the default.
    if (parseSteamId(environment("QZ_STEAM_ID"), id)) {
        return id;
    }
    std::string content;
    if (readWholeFile(storageBase() + "/steam_id.txt", content)) {
        const size_t end = content.find('\n');
        // Only the first line counts. Without a line end, end is npos and substr takes everything;
        // a '\r' before it is stripped by parseSteamId.
        if (parseSteamId(content.substr(0, end), id)) {
            return id;
        }
    }
    return kDefaultSteamId;
}

} // namespace platform::os
