#include "app/ProgramEntry.h"

#include <execinfo.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <exception>
#include <fstream>
#include <string>

#include "app/App.h"
#include "foundation/Log.h"
#include "foundation/audio/SoundEngine.h"
#include "modes/WorldSaves.h"
#include "online/api/Api.h"
#include "platform/os/OsSystem.h"
#include "platform/steam/steam_api.h"

namespace {

const char* const kFatalTitle = "Fatal Error";

int fail(const char* debugText, const char* message)
{
    qz::tools::log("%s", debugText);
    platform::os::showMessageBox(kFatalTitle, message);
    return 1;
}

bool debuggerAttached()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("TracerPid:", 0) == 0) {
            return std::stoi(line.substr(10)) != 0;
        }
    }
    return false;
}

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
bool g_minidumpOnFatalSignal = true;

void writeText(const char* text)
{
    // Nothing to do about a short write here: the process is about to end.
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, text, std::strlen(text));
}

void onFatalSignal(int signal)
{
    writeCrashStack(signal);
    if (g_minidumpOnFatalSignal) writeCrashMinidump(static_cast<uint32_t>(signal), nullptr);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

} // namespace

void writeCrashStack(int signal)
{
    // Only calls that neither allocate nor lock: the fault may have struck inside the allocator.
    char number[12];
    char* digit = number + sizeof(number) - 1;
    *digit = '\0';
    unsigned value = signal > 0 ? static_cast<unsigned>(signal) : 0u;
    do {
        *--digit = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0 && digit > number);
    writeText("[crash] signal ");
    writeText(digit);
    writeText(", the stack of the thread that met it:\n");
    void* frames[64];
    const int count = ::backtrace(frames, 64);
    ::backtrace_symbols_fd(frames, count, STDERR_FILENO);
}

void guardFatalSignals(bool minidump)
{
    if (debuggerAttached()) return;
    g_minidumpOnFatalSignal = minidump;
    // The first walk of a stack loads the unwinder, which allocates: done here, not in a handler.
    void* warmUp[1];
    ::backtrace(warmUp, 1);
    for (int signal : kFatalSignals) {
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) continue;
        std::signal(signal, &onFatalSignal);
    }
}

void writeCrashMinidump(uint32_t exceptionCode, void* exceptionInformation)
{
    SteamAPI_SetMiniDumpComment("Minidump comment: SteamworksExample.exe\n");
    SteamAPI_WriteMiniDump(exceptionCode, exceptionInformation, 0);
}

void onSteamWarning(int, const char* text)
{
    qz::tools::log("%s", text != nullptr ? text : "");
}

bool startPlatformServices()
{
    // The accessibility shortcut keys that the game switches off while it runs on other systems
    // have no counterpart here; nothing is saved, changed or restored.
    if (!SteamAPI_Init()) {
        fail("SteamAPI_Init() failed\n", "Steam must be running to play this game (SteamAPI_Init() failed).\n");
        return false;
    }
    SteamClient()->SetWarningMessageHook(&onSteamWarning);
    if (!SteamUser()->BLoggedOn()) {
        fail("Steam user is not logged in\n",
             "We're having an issue to connect your Steam Account, please make sure to update your Steam "
             "Client to the latest version.\n");
        return false;
    }
    if (!SteamController()->Init()) {
        fail("SteamController()->Init failed.\n", "SteamController()->Init failed.\n");
        return false;
    }
    return true;
}

void stopPlatformServices()
{
    // The audio thread and the online transfers stop before the process tears down what they use.
    qz::tools::SoundEngine::getInstance().shutdown();
    qz::tools::SoundEngine::getInstance().closeDevice();
    qz::api::Api::shutdown(std::chrono::seconds(3));
    SteamAPI_Shutdown();
}

int runGame()
{
    if (!startPlatformServices()) {
        return 1;
    }
    App::getInstance()->run();
    // A world still being written when the window closed is finished before the process ends.
    worldsaves::waitForAll();
    stopPlatformServices();
    return 0;
}

int runProgram()
{
    if (debuggerAttached()) {
        return runGame();
    }
    guardFatalSignals(true);
    try {
        return runGame();
    } catch (const std::exception& error) {
        qz::tools::log("[runProgram] stopped by an exception: %s", error.what());
    } catch (...) {
        qz::tools::log("[runProgram] stopped by an exception");
    }
    return -1;
}
